/*
 * Turns one checkout and its cashier into local database rows and into the Sale put on screen; it
 * builds values and writes nothing itself. The checkout's operation id ties the results together:
 * it becomes the id of the sale, of its debt and of the shown Sale, the saleId of the item rows
 * and the operationId of the queue entry. So the checkout must have its operation id and time
 * stamp before either public function is called, and must stay the same between the two calls.
 */
#include "features/sales/controllers/offline_sale.h"

#include "core/database/database_operations.h"
#include "core/network/api_types.h"

namespace pazuno {

namespace {

// None for an empty text (the column is written as NULL).
std::optional<QString> given(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Discount and tax are written as zero, so totalAmount is the checkout's total as it stands. The
// one signed-in user fills both the cashier and the salesperson column.
db::SalesCompanion saleRow(const Checkout& checkout, const SaleCashier& cashier,
                           const QString& receiptNumber) {
    db::SalesCompanion row;
    row.id = checkout.operationId;
    row.receiptNumber = receiptNumber;
    row.customerName = db::Value<QString>::fromOptional(checkout.customerName());
    row.customerPhone = db::Value<QString>::fromOptional(given(checkout.customer.phone));
    row.totalAmount = checkout.total;
    row.discountAmount = 0.0;
    row.taxAmount = 0.0;
    row.amountPaid = checkout.amountPaid;
    row.paymentMethod = checkout.paymentMethod;
    row.paymentStatus = checkout.paymentStatus;
    row.cashierId = db::Value<QString>::fromOptional(cashier.id);
    row.cashierName = cashier.name;
    row.salespersonId = db::Value<QString>::fromOptional(cashier.id);
    row.createdAt = checkout.createdAt;
    row.synced = false;
    return row;
}

db::SaleItemsCompanion itemRow(const SaleItem& line, const QString& saleId) {
    db::SaleItemsCompanion row;
    // A new id on each call: building the rows of one checkout twice gives different item ids
    // under the same sale id.
    row.id = generateUuidV4();
    row.saleId = saleId;
    row.productId = line.productId;
    row.productName = line.productName;
    row.unitPrice = line.unitPrice;
    row.quantity = line.quantity;
    row.subtotal = line.totalRevenue();
    row.unit = db::Value<QString>::fromOptional(given(line.unit));
    row.unitQuantity = line.unitQuantity;
    return row;
}

// Shares the sale's id.
db::DebtsCompanion debtRow(const Checkout& checkout) {
    db::DebtsCompanion row;
    row.id = checkout.operationId;
    // Needs a checkout with a customer name, as the optional is read without a test;
    // offlineSaleRows comes here only after leavesDebt.
    row.customerName = checkout.customerName()->trimmed();
    row.customerPhone = db::Value<QString>::fromOptional(given(checkout.customer.phone));
    row.totalAmount = checkout.total;
    row.outstandingBalance = checkout.outstanding();
    row.status = checkout.paymentStatus;
    row.createdAt = checkout.createdAt;
    row.updatedAt = checkout.createdAt;
    row.synced = false;
    return row;
}

db::SyncQueueCompanion queueRow(const Checkout& checkout, const SaleCashier& cashier) {
    db::SyncQueueCompanion row;
    row.id = generateUuidV4();
    row.operationId = checkout.operationId;
    row.type = QString::fromLatin1(db::operation_type::saleCreate);
    row.clientTimestamp = checkout.createdAt;
    // The payload is turned into text now, so later changes to the checkout do not reach the
    // queued entry.
    row.payloadJson = QString::fromStdString(json::dump(checkout.queuePayload(cashier.id)));
    row.syncStatus = QString::fromLatin1(db::queue_status::pending);
    return row;
}

Item saleLine(const SaleItem& line) {
    Item item;
    item.productId = line.productId;
    item.productName = line.productName;
    item.quantity = Json(line.quantity);
    item.unitPrice = Json(line.unitPrice);
    // The cost price travels with the shown line, while itemRow leaves it out of the stored one.
    item.costPrice = Json(line.costPrice);
    item.unit = given(line.unit);
    item.unitQuantity = Json(line.unitQuantity);
    return item;
}

}  // namespace

OfflineSaleRows offlineSaleRows(const Checkout& checkout, const SaleCashier& cashier,
                                const QString& receiptNumber) {
    OfflineSaleRows rows;
    rows.sale = saleRow(checkout, cashier, receiptNumber);
    for (const SaleItem& line : checkout.lines)
        rows.items.push_back(itemRow(line, checkout.operationId));
    if (checkout.leavesDebt()) rows.debt = debtRow(checkout);
    rows.queue = queueRow(checkout, cashier);
    return rows;
}

Sale offlineSale(const Checkout& checkout, const SaleCashier& cashier) {
    Sale sale;
    sale.id = checkout.operationId;
    sale.businessId = cashier.businessId;
    // With nobody signed in this is an empty text, where the row's cashierId is none.
    sale.createdBy = cashier.id.value_or(QString());
    sale.createdByDetails = CreatedByDetails{cashier.id.value_or(QString()), cashier.name, cashier.role};
    for (const SaleItem& line : checkout.lines) sale.items.push_back(saleLine(line));
    sale.subtotal = Json(checkout.total);
    sale.totalAmount = Json(checkout.total);
    // Cost and profit are not worked out here, so zero does not mean a sale without profit.
    sale.totalCost = Json(0);
    sale.profit = Json(0);
    sale.amountPaid = Json(checkout.amountPaid);
    // What its local debt holds: a credit or part-paid sale shows its balance due at once.
    if (checkout.leavesDebt()) sale.outstandingBalance = Json(checkout.outstanding());
    // The name as stored: none for an unnamed sale, which the screens call a walk-in.
    sale.customerName = checkout.customerName();
    // An empty phone is passed on as it is, not turned into none as in the rows.
    sale.customerPhone = checkout.customer.phone;
    sale.customerEmail = checkout.customer.email;
    sale.notes = checkout.notes;
    sale.paymentStatus = checkout.paymentStatus;
    sale.paymentMethod = checkout.paymentMethod;
    sale.createdAt = checkout.createdAt;
    sale.isSynced = false;
    sale.syncStatus = QStringLiteral("pending");
    return sale;
}

}  // namespace pazuno
