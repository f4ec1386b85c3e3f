#pragma once
// The local copy of sales the server returned, so the history and the sale
// detail stay available offline. Each sale with an id becomes one synced row
// of the sales table under the server's id (at once its id, receipt number and
// remote id) and, when it has lines, the complete set of its item rows
// ("<sale id>:<n>"), all in one transaction. An unsynced offline sale is
// stored under its operation id and is never matched here.

#include <qcoro/qcorotask.h>

#include <vector>

#include "core/database/app_database.h"
#include "features/sales/models/sales_record.h"

namespace pazuno {

// The write records of the sales, in order; sales without an id are left out.
// now: the creation time of a sale that has none.
struct SaleCacheRecords {
    std::vector<db::SalesCompanion> sales;
    db::SaleItemsBySale items;
};
SaleCacheRecords saleCacheRecords(const std::vector<Sale>& sales, const QDateTime& now);

// Writes them; nothing (no transaction) when no sale has an id. A database error
// reaches the caller and leaves the tables as they were.
QCoro::Task<void> cacheServerSales(db::AppDatabase& database, std::vector<Sale> sales);

}  // namespace pazuno
