/*
 * Checks one sale before it is recorded and writes it as JSON. refusal gives the first broken rule
 * as a message for the user. saleBody builds the request body, and queuePayload extends that same
 * body, so a field added to saleBody reaches the stored payload as well. The recorded customer
 * name is worked out in one place, customerName, for the body, the fingerprint and the debt test.
 */
#include "features/sales/models/checkout.h"

#include <cmath>

#include "core/utils/record_json.h"
#include "core/widgets/pazuno_money.h"
#include "features/sales/models/sales_record.h"

namespace pazuno {

using sale_json::wholeIfPossible;

namespace {

// One line of the body of POST "/sales": unitPrice last, after the selling unit.
Json bodyLine(const SaleItem& line) {
    Json out = Json::object();
    out["productId"] = line.productId.toStdString();
    out["productName"] = line.productName.toStdString();
    out["quantity"] = wholeIfPossible(line.quantity);
    out["costPrice"] = wholeIfPossible(line.costPrice);
    if (!line.unit.isEmpty()) out["unit"] = line.unit.toStdString();
    out["unitQuantity"] = wholeIfPossible(line.unitQuantity);
    out["unitPrice"] = wholeIfPossible(line.unitPrice);
    return out;
}

void putText(Json& object, const char* key, const QString& text) {
    if (!text.isEmpty()) object[key] = text.toStdString();
}

bool isCredit(const QString& status) {
    return status == QLatin1String("pending") || status == QLatin1String("partial");
}

}  // namespace

std::optional<QString> Checkout::customerName() const {
    if (!customer.name.isEmpty()) return customer.name;
    // An unnamed credit sale gets the walk-in name here. refusal therefore tests the typed name:
    // on this result its missing-name rule could not fire.
    if (paymentStatus != QLatin1String("paid")) return walkInCustomer;
    return std::nullopt;
}

std::optional<QString> Checkout::refusal() const {
    if (lines.empty()) return QStringLiteral("Cart is empty. Add a product to continue.");
    // A line that would record a negative or unwritable figure (JSON has no infinity).
    const auto sound = [](double figure) { return std::isfinite(figure) && figure >= 0; };
    for (const SaleItem& line : lines) {
        if (!sound(line.unitPrice) || !sound(line.quantity) || !sound(line.unitQuantity))
            return QStringLiteral("%1 has an invalid price or quantity. Remove it from the cart "
                                  "and add it again.")
                .arg(line.productName.isEmpty() ? QStringLiteral("A cart line")
                                                : line.productName);
    }
    // Every line can be finite while the total is not: 1e200 times 1e200 overflows a double to
    // infinity.
    if (!sound(total))
        return QStringLiteral("The cart total is too large to record. Remove a line and try "
                              "again.");
    if (isCredit(paymentStatus)) {
        if (customer.name.isEmpty()) return QStringLiteral("Credit sales need a customer name.");
        // Lower-casing first means "WALK-IN CUSTOMER" is refused too.
        if (customer.name.toLower() == QLatin1String("walk-in customer"))
            return QStringLiteral("Credit sales need a customer name, not Walk-in Customer.");
        if (customer.phone.isEmpty())
            return QStringLiteral("Credit sales need a customer phone number.");
    }
    if (paymentStatus == QLatin1String("partial")) {
        // An amount that does not read as one is held as 0.
        if (amountPaid <= 0) return QStringLiteral("Enter the amount the customer paid now.");
        // With a total of 5000, a payment of 2000 passes, while 0 is refused above and 5000 is
        // refused here.
        if (amountPaid >= total)
            return QStringLiteral(
                       "Amount paid now must be less than the total of %1. For full payment, "
                       "choose Paid in full.")
                .arg(PazunoMoney::format(total));
    }
    return std::nullopt;
}

CheckoutFingerprint Checkout::fingerprint() const {
    // The values fill the struct by position, so they must follow its declaration order; several
    // are strings, and a swapped pair would still compile. Because customerName() is used, an
    // unnamed credit sale equals one typed as "Walk-in Customer".
    return {lines,         customerName(), customer.phone, customer.email,
            paymentMethod, paymentStatus,  amountPaid};
}

bool Checkout::leavesDebt() const {
    const std::optional<QString> debtor = customerName();
    // A total of 5000 with 2000 paid leaves 3000, so a partial sale counts as a debt. The walk-in
    // name also passes this test; refusal is what turns such a sale away.
    return isCredit(paymentStatus) && outstanding() > 0 && debtor && !debtor->trimmed().isEmpty();
}

Json Checkout::saleBody() const {
    Json body = Json::object();
    body["paymentMethod"] = paymentMethod.toStdString();
    body["paymentStatus"] = paymentStatus.toStdString();
    body["amountPaid"] = wholeIfPossible(amountPaid);
    body["totalAmount"] = wholeIfPossible(total);
    Json items = Json::array();
    for (const SaleItem& line : lines) items.push_back(bodyLine(line));
    body["items"] = std::move(items);
    body["createdAt"] = sale_json::isoText(createdAt).toStdString();
    if (const auto name = customerName()) body["customerName"] = name->toStdString();
    putText(body, "customerPhone", customer.phone);
    putText(body, "customerEmail", customer.email);
    putText(body, "notes", notes);
    return body;
}

Json Checkout::queuePayload(const std::optional<QString>& cashierId) const {
    Json payload = saleBody();
    payload["cashierId"] = record_json::orNull(cashierId);
    return payload;
}

}  // namespace pazuno
