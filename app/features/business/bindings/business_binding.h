#pragma once
// The binding of "/business/profile", "/business/analytics" and "/business/referrals":
// BusinessController registered lazily, built at its first lookup and again after its
// page (or a sign-out, or a business switch) deleted it. A living controller (the settings
// hub's plate made one) is left in place.

namespace pazuno {

class BusinessController;

struct BusinessBinding {
    static void dependencies();
    // The registered controller (built at this lookup), the binding run first when no
    // route has: the profile screens and the settings hub's plate make one this way.
    static BusinessController& controller();
};

}  // namespace pazuno
