/*
 * Reduces a sale, either a loaded record or a local table row, to one set of searchable fields,
 * then tests that set against the sync filter and the search text. Both sources share the matching
 * code, so their results follow the same rule.
 */
#include "features/sales/models/sale_search.h"

#include "core/database/app_database_tables.h"
#include "core/utils/extensions.h"
#include "features/sales/models/sales_record.h"

namespace pazuno {

SaleSearchFields saleSearchFields(const Sale& sale) {
    // An unnamed sale is found by the name the screens give it.
    const bool named = sale.customerName && !sale.customerName->isEmpty();
    return {named ? sale.customerName : std::optional(QStringLiteral("Walk-in customer")),
            sale.createdAt,
            sale.customerPhone,
            sale.paymentStatus,
            sale.totalAmount,
            sale.isSynced};
}

// A row's optional texts are filled in here, so a missing phone becomes an empty text, which no
// non-empty query can match.
SaleSearchFields saleSearchFields(const db::LocalSale& row) {
    return {row.customerName.value_or(QStringLiteral("Walk-in Customer")),
            row.createdAt,
            row.customerPhone.value_or(QString()),
            row.paymentStatus,
            Json(row.totalAmount),
            row.synced};
}

bool saleMatchesSearch(const SaleSearchFields& sale, const QString& syncFilter,
                       const QString& query) {
    // The sync filter is tested before the empty query, which would otherwise let through sales of
    // the wrong sync state.
    if (syncFilter == QLatin1String("Synced") && !sale.isSynced) return false;
    if (syncFilter == QLatin1String("Unsynced") && sale.isSynced) return false;
    if (query.isEmpty()) return true;
    const QString q = query.toLower();
    const auto has = [&q](const std::optional<QString>& field) {
        return field && field->toLower().contains(q);
    };
    if (has(sale.customerName) || has(sale.customerPhone) || has(sale.paymentStatus)) return true;
    // The total matches on part of its digits: "500" finds 1500.5.
    if (sale.totalAmount && sale.totalAmount->is_number() &&
        QString::fromStdString(json::dump(*sale.totalAmount)).contains(q))
        return true;
    return sale.createdAt && DateTimeExtentions::toDate(*sale.createdAt).toLower().contains(q);
}

}  // namespace pazuno
