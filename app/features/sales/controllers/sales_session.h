#pragma once
// The signed-in user as SalesController reads it, shared by its two files: the history
// (the cashier of a row read from this device) and the checkout (the cashier of a sale
// kept on this device).

#include <QString>
#include <optional>

namespace pazuno::sales_session {

struct SessionView {
    std::optional<QString> uid;
    QString displayName;  // "first last", else e-mail; empty when unknown
    std::optional<QString> role;
    std::optional<QString> businessId;
};

// From the registered AuthController; all unknown without one.
SessionView sessionView();

}  // namespace pazuno::sales_session
