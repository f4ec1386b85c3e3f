#pragma once
// The binding of the debt pages ("/debts", "/debts/:id") and of the signed-in shell:
// registers the list's controller and the repayment form's controller for creation at
// their first look-up, each built again after a deletion (sign-out and a business
// switch delete the list's). It creates nothing itself, and a second run changes
// nothing.

namespace pazuno {

struct DebtBinding {
    static void dependencies();
};

}  // namespace pazuno
