#pragma once
// The dashboard's binding, run by the shell route, the business profile route and the
// settings routes: DashboardController registered lazily, built at its first lookup and
// again after deletion (sign-out and a business switch delete it).

namespace pazuno {

struct DashboardBinding {
    static void dependencies();
};

}  // namespace pazuno
