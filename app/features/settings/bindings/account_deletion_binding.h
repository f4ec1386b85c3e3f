#pragma once
// The account-deletion route's binding: registers the form's controller, created at the
// page's first build and deleted when the page leaves (the route holds it).

namespace pazuno {

class AccountDeletionBinding {
public:
    static void dependencies();
};

}  // namespace pazuno
