/*
 * Converts debts between JSON, the record structs and the rows of the local table. Debt::fromJson
 * reads its own keys and hands each nested list to recordsOf, which calls fromJson of the element
 * type, so an exception from a nested record ends the reading of the whole debt. The toJson
 * methods mirror this, with the two item types sharing their common keys through the helper
 * templates. The local table holds only part of a debt, so the functions at the end work out the
 * paid amount again from total and balance. Nothing here keeps state between calls.
 */
#include "features/debt/models/debts_model.h"

#include <cmath>

#include "core/utils/extensions.h"
#include "core/utils/record_json.h"
#include "features/sales/models/sales_record.h"

namespace pazuno {

using namespace record_json;

namespace {

Json dateText(const QDateTime& value) { return sale_json::isoText(value).toStdString(); }

// What both kinds of item read alike: the product id, the name ("name", else
// "productName"), the quantity as sent (1 when absent), the unit and its count.
template <class Item>
void readItemBasics(Item& item, const Json& object) {
    item.productId = optionalText(object, "productId");
    // The argument of value_or is evaluated even when "name" is there, so "productName" has its
    // kind checked either way: a good name next to a numeric "productName" still throws.
    item.name = optionalText(object, "name")
                    .value_or(optionalText(object, "productName").value_or(QString()));
    // Kept as JSON rather than as a double, so an integer 2 is written back as 2 and a real 2.5 as
    // 2.5.
    item.quantity = optionalRawNumber(object, "quantity").value_or(Json(1));
    item.unit = optionalText(object, "unit");
    item.unitQuantity = optionalRawNumber(object, "unitQuantity");
}

// Their keys before the prices, and after them.
template <class Item>
Json writeItemHead(const Item& item) {
    // Head and tail are separate so that each item type can put its own price keys between them
    // and keep the table order.
    Json out = Json::object();
    if (item.productId) out["productId"] = item.productId->toStdString();
    out["name"] = item.name.toStdString();
    out["quantity"] = item.quantity;
    return out;
}
template <class Item>
void writeItemTail(const Item& item, Json& out) {
    // Left out when there is no value, not written as null, so an item that came without a unit is
    // written without one.
    if (item.unit) out["unit"] = item.unit->toStdString();
    if (item.unitQuantity) out["unitQuantity"] = *item.unitQuantity;
}

// Builds one T per object element, in the order sent. skipOthers spares only elements that are not
// objects; an object that T::fromJson refuses still throws.
template <class T>
std::vector<T> recordsOf(const Json& object, const char* key, bool skipOthers) {
    std::vector<T> out;
    for (const Json* element : objectElements(object, key, skipOthers))
        out.push_back(T::fromJson(*element));
    return out;
}

}  // namespace

// Since the fallback is the clock, reading the same JSON twice can give records that do not
// compare equal when one of their dates is unreadable.
QDateTime parseDebtDate(const Json* value) {
    // An unreadable date stands for the moment it was read, so one date never costs the
    // debt its page; absent and null too.
    return readTimeStamp(value, {.plainKeys = false,
                                 .fractions = TimeStampRule::Fraction::unreadable,
                                 .secondsZone = Qt::UTC,
                                 .unreadable = TimeStampRule::Unreadable::now})
        .value_or(QDateTime::currentDateTime());
}

QDateTime parseDebtDate(const Json& value) { return parseDebtDate(&value); }

// ---- DebtItem

DebtItem DebtItem::fromJson(const Json& object) {
    requireObject(object, "item");
    DebtItem item;
    readItemBasics(item, object);
    // "price" wins when both are sent, even as 0: {"price": 0, "unitPrice": 250} gives 0, while
    // {"unitPrice": 250} gives 250. The value is written back as "price" in either case.
    item.price = optionalNumber(object, "price").value_or(
        optionalNumber(object, "unitPrice").value_or(0.0));
    return item;
}

Json DebtItem::toJson() const {
    Json out = writeItemHead(*this);
    out["price"] = price;
    writeItemTail(*this, out);
    return out;
}

// ---- DebtTransaction

DebtTransaction DebtTransaction::fromJson(const Json& object) {
    requireObject(object, "transaction");
    DebtTransaction t;
    t.id = requiredText(object, "id");
    t.type = requiredText(object, "type");
    // The amount and both balances have no default, so a ledger entry without one of them is
    // refused rather than shown with a 0 that was not sent.
    t.amount = requiredNumber(object, "amount");
    t.previousBalance = requiredNumber(object, "previousBalance");
    t.newBalance = requiredNumber(object, "newBalance");
    t.paymentMethod = optionalText(object, "paymentMethod");
    t.reference = optionalText(object, "reference");
    t.notes = optionalText(object, "notes");
    t.processedBy = lenientText(object, "processedBy").value_or(QString());
    t.processedByName = lenientText(object, "processedByName").value_or(QString());
    t.processedByRole = lenientText(object, "processedByRole").value_or(QString());
    // The pointer overload is used so that a missing key can be passed on as null; it becomes the
    // current time and does not throw.
    t.createdAt = parseDebtDate(field(object, "createdAt"));
    return t;
}

Json DebtTransaction::toJson() const {
    Json out = Json::object();
    out["id"] = id.toStdString();
    out["type"] = type.toStdString();
    out["amount"] = amount;
    out["previousBalance"] = previousBalance;
    out["newBalance"] = newBalance;
    out["paymentMethod"] = orNull(paymentMethod);
    out["reference"] = orNull(reference);
    out["notes"] = orNull(notes);
    out["processedBy"] = processedBy.toStdString();
    out["processedByName"] = processedByName.toStdString();
    out["processedByRole"] = processedByRole.toStdString();
    out["createdAt"] = dateText(createdAt);
    return out;
}

// ---- DebtPayment

DebtPayment DebtPayment::fromJson(const Json& object) {
    requireObject(object, "payment");
    DebtPayment p;
    p.amount = requiredNumber(object, "amount");
    p.date = parseDebtDate(field(object, "date"));
    p.method = optionalText(object, "method");
    return p;
}

Json DebtPayment::toJson() const {
    Json out = Json::object();
    out["amount"] = amount;
    out["date"] = dateText(date);
    out["method"] = orNull(method);
    return out;
}

// ---- DebtSaleRecordItem

DebtSaleRecordItem DebtSaleRecordItem::fromJson(const Json& object) {
    requireObject(object, "sale item");
    DebtSaleRecordItem item;
    readItemBasics(item, object);
    // The preference is the reverse of DebtItem: with "price" 500 and "unitPrice" 250, this record
    // takes 250 and a DebtItem takes 500.
    item.unitPrice = optionalNumber(object, "unitPrice").value_or(
        optionalNumber(object, "price").value_or(0.0));
    // The count in units wins over the quantity: quantity 2, unitQuantity 24 and unitPrice 50 give
    // 24 × 50 = 1200, not 100. Both were read as numbers by readItemBasics, which must therefore
    // run first, and quantity is at least filled with its default. A "totalPrice" that was sent is
    // kept as it is, even if it differs from this product.
    const Json& count = item.unitQuantity ? *item.unitQuantity : item.quantity;
    item.totalPrice =
        optionalNumber(object, "totalPrice").value_or(count.get<double>() * item.unitPrice);
    return item;
}

Json DebtSaleRecordItem::toJson() const {
    Json out = writeItemHead(*this);
    out["unitPrice"] = unitPrice;
    out["totalPrice"] = totalPrice;
    writeItemTail(*this, out);
    return out;
}

// ---- DebtSaleRecord

DebtSaleRecord DebtSaleRecord::fromJson(const Json& object) {
    requireObject(object, "linked sale");
    DebtSaleRecord r;
    r.saleId = optionalText(object, "saleId").value_or(QString());
    // More tolerant than the lists of the debt itself: a stray text or null among the items of a
    // linked sale is dropped, whereas in Debt::fromJson such an element throws.
    r.items = recordsOf<DebtSaleRecordItem>(object, "items", /*skipOthers=*/true);
    r.totalAmount = optionalNumber(object, "totalAmount").value_or(0.0);
    r.amountPaid = optionalNumber(object, "amountPaid").value_or(0.0);
    r.outstandingAmount = optionalNumber(object, "outstandingAmount").value_or(0.0);
    r.paymentStatus = optionalText(object, "paymentStatus").value_or(QStringLiteral("pending"));
    r.paymentMethod = optionalText(object, "paymentMethod");
    r.saleDate = parseDebtDate(field(object, "saleDate"));
    r.linkedAt = parseDebtDate(field(object, "linkedAt"));
    r.createdBy = optionalText(object, "createdBy").value_or(QString());
    r.createdByName = optionalText(object, "createdByName").value_or(QString());
    return r;
}

Json DebtSaleRecord::toJson() const {
    Json out = Json::object();
    out["saleId"] = saleId.toStdString();
    out["items"] = objectList(items);
    out["totalAmount"] = totalAmount;
    out["amountPaid"] = amountPaid;
    out["outstandingAmount"] = outstandingAmount;
    out["paymentStatus"] = paymentStatus.toStdString();
    out["paymentMethod"] = orNull(paymentMethod);
    out["saleDate"] = dateText(saleDate);
    out["linkedAt"] = dateText(linkedAt);
    out["createdBy"] = createdBy.toStdString();
    out["createdByName"] = createdByName.toStdString();
    return out;
}

// ---- Debt

Debt Debt::fromJson(const Json& object) {
    requireObject(object, "debt");
    Debt d;
    // The id, the customer name and the three main amounts are what a debt cannot do without; the
    // other keys fall back to a default, an empty list, no value or, for dates, the current time.
    d.id = requiredText(object, "id");
    d.businessId = optionalText(object, "businessId").value_or(QString());
    d.customerName = requiredText(object, "customerName");
    d.customerPhone = optionalText(object, "customerPhone");
    d.customerEmail = optionalText(object, "customerEmail");
    d.totalAmount = requiredNumber(object, "totalAmount");
    d.outstandingAmount = requiredNumber(object, "outstandingAmount");
    d.paidAmount = requiredNumber(object, "paidAmount");
    d.overpaymentAmount = optionalNumber(object, "overpaymentAmount").value_or(0.0);
    // The check for presence must come before parseDebtDate, which turns an absent value into the
    // current time: without it, a debt with no due date would appear to be due now. A due date
    // that is present but unreadable does become the current time.
    if (const Json* due = present(object, "dueDate")) d.dueDate = parseDebtDate(due);
    d.description = optionalText(object, "description").value_or(QString());
    d.status = optionalText(object, "status").value_or(QStringLiteral("pending"));
    d.source = optionalText(object, "source").value_or(QStringLiteral("manual"));
    for (const Json* element : arrayElements(object, "saleIds")) {
        // A null element is refused too, since it is not text.
        if (!element->is_string()) wrongKind("saleIds", "text", *element);
        d.saleIds << jsonText(*element);
    }
    // With skipOthers false in these four lists, one element that is not an object fails the whole
    // debt.
    d.linkedSales = recordsOf<DebtSaleRecord>(object, "linkedSales", false);
    d.payments = recordsOf<DebtPayment>(object, "payments", false);
    d.transactions = recordsOf<DebtTransaction>(object, "transactions", false);
    d.items = recordsOf<DebtItem>(object, "items", false);
    d.createdAt = parseDebtDate(field(object, "createdAt"));
    d.updatedAt = parseDebtDate(field(object, "updatedAt"));
    return d;
}

Json Debt::toJson() const {
    Json out = Json::object();
    out["id"] = id.toStdString();
    out["businessId"] = businessId.toStdString();
    out["customerName"] = customerName.toStdString();
    out["customerPhone"] = orNull(customerPhone);
    out["customerEmail"] = orNull(customerEmail);
    out["totalAmount"] = totalAmount;
    out["outstandingAmount"] = outstandingAmount;
    out["paidAmount"] = paidAmount;
    out["overpaymentAmount"] = overpaymentAmount;
    // Written as null when there is none, which fromJson reads back as no due date.
    out["dueDate"] = dueDate ? dateText(*dueDate) : Json(nullptr);
    out["description"] = description.toStdString();
    out["status"] = status.toStdString();
    out["source"] = source.toStdString();
    // Starts as an array so that a debt without sales gives [] and not null.
    Json ids = Json::array();
    for (const QString& saleId : saleIds) ids.push_back(saleId.toStdString());
    out["saleIds"] = std::move(ids);
    out["linkedSales"] = objectList(linkedSales);
    out["payments"] = objectList(payments);
    out["transactions"] = objectList(transactions);
    out["items"] = objectList(items);
    out["createdAt"] = dateText(createdAt);
    out["updatedAt"] = dateText(updatedAt);
    return out;
}

// ---- DebtSummary

DebtSummary DebtSummary::fromJson(const Json& object) {
    requireObject(object, "summary");
    // Reads a count that may be sent as a real and drops the fraction towards zero, so 12.9 gives
    // 12. The fallback key is looked at only when the first gives no number, so unlike with the
    // value_or chains above, a fallback of the wrong kind goes unnoticed when the first is there.
    const auto whole = [&](const char* key, const char* fallbackKey) {
        const auto value = optionalNumber(object, key);
        return static_cast<qint64>(std::trunc(value ? *value : optionalNumber(object, fallbackKey)
                                                                   .value_or(0.0)));
    };
    DebtSummary s;
    s.debtorCount = whole("debtorCount", "totalDebts");
    s.totalOutstanding = optionalNumber(object, "totalOutstanding").value_or(0.0);
    s.overdueCount = whole("overdueCount", "overdueDebts");
    return s;
}

// ---- the local table

db::DebtsCompanion debtToCompanion(const Debt& debt) {
    db::DebtsCompanion row;
    row.id = debt.id;
    row.customerName = debt.customerName;
    row.customerPhone = db::Value<QString>::fromOptional(debt.customerPhone);
    // debtFromLocal takes the e-mail back out of this same column, so the two functions must
    // change together.
    row.customerAddress = db::Value<QString>::fromOptional(debt.customerEmail);
    row.totalAmount = debt.totalAmount;
    row.outstandingBalance = debt.outstandingAmount;
    row.status = debt.status;
    row.createdAt = debt.createdAt;
    row.updatedAt = debt.updatedAt;
    row.synced = true;
    return row;
}

Debt debtFromLocal(const db::LocalDebt& row) {
    // Fields not set below keep the defaults of the struct, so a debt that goes through
    // debtToCompanion and back is not equal to the original if it had items, payments or a due
    // date.
    Debt d;
    d.id = row.id;
    d.customerName = row.customerName;
    d.customerPhone = row.customerPhone;
    d.customerEmail = row.customerAddress;
    d.totalAmount = row.totalAmount;
    d.outstandingAmount = row.outstandingBalance;
    // With a total of 1000 and a balance of 300 this gives 700. A balance above the total, such as
    // 1200, would give -200 and is held at 0.
    d.paidAmount = std::max(0.0, row.totalAmount - row.outstandingBalance);
    d.status = row.status;
    d.createdAt = row.createdAt;
    d.updatedAt = row.updatedAt;
    return d;
}

Debt withLocalFigures(const Debt& debt, const db::LocalDebt& row) {
    // Starts from a copy, so lists, dates and total stay as in debt. The ids are not compared: the
    // caller must pass the row that belongs to this debt.
    Debt local = debt;
    local.outstandingAmount = row.outstandingBalance;
    // Uses the total of debt, not that of the row, so that paid and outstanding add up to the
    // total shown: 1000 with a local balance of 250 gives 750 paid.
    local.paidAmount = std::max(0.0, debt.totalAmount - row.outstandingBalance);
    local.overpaymentAmount = 0;
    local.status = row.status;
    return local;
}

}  // namespace pazuno
