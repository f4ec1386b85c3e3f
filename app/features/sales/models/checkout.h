#pragma once
// Checkout: one sale as the till hands it over. The till makes it once from the
// cart and the checkout form (PosController::checkoutRecord), it is checked once
// (refusal), and it travels typed to where the sale is recorded
// (SalesController::createSale). JSON exists only at its two edges, both
// written here: the body of POST "/sales" (saleBody) and the stored
// "sale.create" payload (queuePayload), keys in the order the server and the
// rows stored by earlier builds use.

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "core/utils/json.h"
#include "features/sales/models/sale_item.h"

namespace pazuno {

// The customer fields as typed, trimmed; an empty text was not given.
struct CheckoutCustomer {
    QString name;
    QString phone;
    QString email;

    friend bool operator==(const CheckoutCustomer&, const CheckoutCustomer&) = default;
};

// What decides whether two checkouts are the same attempt (the notes, the operation
// id and the time stamp take no part). Compared within one session only.
struct CheckoutFingerprint {
    std::vector<SaleItem> lines;
    std::optional<QString> customerName;
    QString customerPhone;
    QString customerEmail;
    QString paymentMethod;
    QString paymentStatus;
    double amountPaid = 0;

    friend bool operator==(const CheckoutFingerprint&, const CheckoutFingerprint&) = default;
};

struct Checkout {
    static inline const QString walkInCustomer = QStringLiteral("Walk-in Customer");

    CheckoutCustomer customer;
    QString paymentMethod = QStringLiteral("cash");  // trimmed, lower-case; "cash" when blank
    QString paymentStatus = QStringLiteral("paid");  // trimmed, lower-case; "paid" when blank
    // "paid": the total; "pending": 0; any other status: the amount typed, 0 when it
    // does not read as an amount.
    double amountPaid = 0;
    double total = 0;             // the cart's total
    QString notes;                // trimmed; empty: none
    std::vector<SaleItem> lines;  // in cart order
    QString operationId;          // the checkout's id (idempotency key, local id, queue id)
    QDateTime createdAt;          // UTC; set when the recording starts

    // The name the sale is recorded under: the typed name; "Walk-in Customer" for an
    // unnamed sale that is not paid in full; none for an unnamed paid sale.
    [[nodiscard]] std::optional<QString> customerName() const;
    // Why the sale may not be recorded as it stands (the first rule broken), or none: an
    // empty cart; a line whose unit price, quantity or count is negative or not finite, or
    // a total that is not finite; the credit and part-payment rules.
    [[nodiscard]] std::optional<QString> refusal() const;
    [[nodiscard]] CheckoutFingerprint fingerprint() const;
    // A credit or part-paid sale to a named customer with something left to pay.
    [[nodiscard]] bool leavesDebt() const;
    [[nodiscard]] double outstanding() const { return total - amountPaid; }

    // The body of POST "/sales".
    [[nodiscard]] Json saleBody() const;
    // The stored "sale.create" payload: the body with the cashier's user id (null when
    // nobody is known) as its last key.
    [[nodiscard]] Json queuePayload(const std::optional<QString>& cashierId) const;
};

}  // namespace pazuno
