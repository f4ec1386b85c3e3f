/*
 * Turns sales from the server into rows for the local database and writes them. saleCacheRecords
 * is a plain conversion that touches no database, and cacheServerSales runs it and passes both
 * record sets to one upsert. Sale rows and item rows travel in separate lists, tied together by
 * the sale id.
 */
#include "features/sales/utils/sale_local_cache.h"

namespace pazuno {

using sale_json::toDouble;

SaleCacheRecords saleCacheRecords(const std::vector<Sale>& sales, const QDateTime& now) {
    SaleCacheRecords out;
    for (const Sale& sale : sales) {
        if (!sale.id || sale.id->isEmpty()) continue;
        const QString& id = *sale.id;
        const double total = toDouble(sale.totalAmount);
        db::SalesCompanion row;
        row.id = id;
        row.receiptNumber = id;
        row.remoteId = id;
        row.customerName = db::Value<QString>::fromOptional(sale.customerName);
        row.customerPhone = db::Value<QString>::fromOptional(sale.customerPhone);
        row.totalAmount = total;
        row.discountAmount = 0.0;
        row.taxAmount = 0.0;
        row.amountPaid = toDouble(sale.amountPaid, total);
        row.paymentMethod = sale.paymentMethod.value_or(QStringLiteral("cash"));
        row.paymentStatus = sale.paymentStatus.value_or(QStringLiteral("paid"));
        // The id in the creator details wins over the plain createdBy value; with neither, the
        // cashier id is written as null.
        const std::optional<QString> detailsId =
            sale.createdByDetails ? sale.createdByDetails->id : std::nullopt;
        row.cashierId = db::Value<QString>::fromOptional(detailsId ? detailsId : sale.createdBy);
        if (sale.createdByDetails && sale.createdByDetails->name)
            row.cashierName = *sale.createdByDetails->name;
        row.createdAt = sale.createdAt.value_or(now);
        row.synced = true;
        out.sales.push_back(std::move(row));

        // A sale without lines adds no entry to out.items, so the two lists can differ in length
        // and must be matched by id, not by position.
        if (sale.items.empty()) continue;
        std::vector<db::SaleItemsCompanion> lines;
        for (std::size_t i = 0; i < sale.items.size(); ++i) {
            const Item& item = sale.items[i];
            const double unitPrice = toDouble(item.unitPrice);
            const double quantity = toDouble(item.quantity);
            db::SaleItemsCompanion line;
            // The position in the sale makes the line id: sale "s1" with two lines gives "s1:0"
            // and "s1:1". The same lines in the same order therefore get the same ids on each run.
            line.id = id + QLatin1Char(':') + QString::number(i);
            line.saleId = id;
            line.productId = item.productId.value_or(QString());
            line.productName = item.productName.value_or(QStringLiteral("Product"));
            line.unitPrice = unitPrice;
            line.quantity = quantity;
            // The unit quantity takes precedence as the multiplier: price 200, quantity 36 and
            // unit quantity 3 give 600, while without a unit quantity the same line gives 7200.
            line.subtotal =
                unitPrice * (item.unitQuantity ? toDouble(item.unitQuantity) : quantity);
            line.unit = db::Value<QString>::fromOptional(item.unit);
            line.unitQuantity = item.unitQuantity ? db::Value<double>(toDouble(item.unitQuantity))
                                                  : db::Value<double>::null();
            lines.push_back(std::move(line));
        }
        out.items.emplace_back(id, std::move(lines));
    }
    return out;
}

// The sales are taken by value, so the coroutine owns them; the database is only referenced and
// must outlive the task.
QCoro::Task<void> cacheServerSales(db::AppDatabase& database, std::vector<Sale> sales) {
    SaleCacheRecords records = saleCacheRecords(sales, QDateTime::currentDateTime());
    if (records.sales.empty()) co_return;
    QCoro::Task<void> write =
        database.upsertSalesWithItems(std::move(records.sales), std::move(records.items));
    co_await write;
}

}  // namespace pazuno
