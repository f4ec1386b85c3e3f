#pragma once
// The queries and write transactions of the local database, as synchronous
// functions on the worker's connection. AppDatabase runs each of them as one
// job on the worker; code that already runs on the worker (a transaction of
// its own through AppDatabase::transaction) may call them directly, and a
// function that opens a transaction then joins the caller's.
//
// "now" is always passed in by the caller (taken from the injected Clock when
// the call is made), never read here.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/database/app_database_tables.h"
#include "core/database/settlement_log.h"

namespace pazuno::db {

// Item records of sales, by sale id, in the caller's order.
using SaleItemsBySale = std::vector<std::pair<QString, std::vector<SaleItemsCompanion>>>;

// The server's answer to an online stock adjustment of one product.
struct ServerStockChange {
    QString productId;
    double amount = 0;  // base units, above zero
    bool addition = true;
    // The quantity the answer gives (or implies when it gives none).
    double serverQuantity = 0;
    // The settlement mark taken before the request was sent.
    SettlementLog::Mark requestedAt = 0;
};

namespace queue_status {
inline constexpr auto pending = "pending";
inline constexpr auto synced = "synced";
inline constexpr auto conflict = "conflict";
inline constexpr auto error = "error";
}  // namespace queue_status

namespace operation_type {
inline constexpr auto saleCreate = "sale.create";
inline constexpr auto adjustStock = "inventory.adjustStock";
inline constexpr auto recordPayment = "debt.recordPayment";
}  // namespace operation_type

namespace ops {

// ---- sync queue
std::vector<LocalSyncQueue> getPendingSyncQueue(Connection& c);
std::vector<LocalSyncQueue> getSyncableQueue(Connection& c, const QDateTime& now);
std::vector<LocalSyncQueue> getErrorSyncQueue(Connection& c);
std::vector<LocalSyncQueue> getConflictSyncQueue(Connection& c);
std::vector<LocalSyncQueue> getAllSyncQueue(Connection& c);
std::optional<LocalSyncQueue> getSyncQueueEntry(Connection& c, const QString& operationId);
void markConflict(Connection& c, const QString& operationId, const QString& message);
// The back-off is computed by the caller for retry n (see AppDatabase::retryBackoff).
void incrementRetry(Connection& c, const QString& operationId, const QString& message,
                    const QDateTime& now,
                    const std::function<std::chrono::seconds(qint64 attempt)>& backoff);
void updateSyncConflictMessage(Connection& c, const QString& operationId, const QString& message);
int purgeSyncedQueueItems(Connection& c, const QDateTime& now);
void resetSyncQueueItemForRetry(Connection& c, const QString& operationId);
int resetAllFailedForRetry(Connection& c);

// ---- products
void upsertProducts(Connection& c, const std::vector<ProductsCompanion>& records);
QSet<QString> productIdsWithPendingStockChanges(Connection& c);
// The products whose stock a queue entry of this type and payload changes, each once in
// payload order ("sale.create": its items' "productId", "inventory.adjustStock": its
// "productId"; numbers as their decimal text, empty ids left out). A payload that is not
// a JSON object gives none; a sale whose "items" is not a list fails (DatabaseError).
QStringList stockProductIds(const QString& type, const QString& payloadJson);
// Server products written in one transaction with the read of the pending ids: a row
// that queued changes still touch, or that a settlement touched after requestedAt (the
// mark taken before the products were asked for), keeps its local quantity and synced
// flag. Gives the local quantity of every row so kept, by id.
QHash<QString, double> upsertServerProducts(Connection& c, std::vector<ProductsCompanion> records,
                                            const SettlementLog& settlements,
                                            SettlementLog::Mark requestedAt);
// The stored quantity after an online stock adjustment, in one transaction: the server's
// figure, unless queued changes still touch the product or a settlement touched it since
// the request (then the stored quantity plus or minus the amount, not below 0). Synced only
// when nothing is queued for it. None (and nothing written) when the product has no row.
std::optional<double> applyServerStockChange(Connection& c, const ServerStockChange& change,
                                             const SettlementLog& settlements);
// Deletes the row of that id (nothing when there is none).
void deleteProduct(Connection& c, const QString& id);
// Sets only the sizes column of the row of that id (nothing when there is none).
void setProductUnitsJson(Connection& c, const QString& id, const std::optional<QString>& unitsJson);
std::vector<LocalProduct> getProductsPaged(Connection& c, const QString& category, qint64 offset,
                                           const QString& search);
std::vector<LocalProduct> searchProducts(Connection& c, const QString& query);
std::optional<LocalProduct> getProductById(Connection& c, const QString& id);
// The rows of these ids in the order given (an id without a row is left out), read a
// few dozen at a time in one statement.
std::vector<LocalProduct> getProductsByIds(Connection& c, const std::vector<QString>& ids);
std::optional<LocalProduct> getProductByBarcode(Connection& c, const QString& code);
// Escapes backslash, "%" and "_" for LIKE ... ESCAPE '\'.
QString escapeLike(const QString& text);

// ---- sales
// The history's page size.
inline constexpr int salesPageSize = 20;
std::vector<LocalSale> getSalesPaged(Connection& c, qint64 offset);
// Where a history page goes on from: after the row of this time and id, in the history's
// order (newest first, equal times by id).
struct SalesPageCursor {
    QDateTime createdAt;
    QString id;
};
// The next page of the history after `after` (from the newest without it): the rows that
// `keep` accepts (every row without it), at most `limit`. The same rows in the same order
// as the offset pages, each found through the index on the time without counting the rows
// before it.
std::vector<LocalSale> getSalesPageAfter(Connection& c, const std::optional<SalesPageCursor>& after,
                                         const std::function<bool(const LocalSale&)>& keep = {},
                                         int limit = salesPageSize);
void upsertSalesWithItems(Connection& c, const std::vector<SalesCompanion>& sales,
                          const SaleItemsBySale& items);
QSet<QString> healOrphanLocalSales(Connection& c);
void deleteLocalSaleAfterSync(Connection& c, const QString& operationId);
void deleteLocalSalePlaceholders(Connection& c, const QString& saleId);
// Unsynced local sales, newest first.
std::vector<LocalSale> getUnsyncedSales(Connection& c);
// Unsynced local sales whose queue entry still waits to be sent (pending), newest first;
// never one the server refused or that failed (parked as a conflict or an error).
std::vector<LocalSale> getSalesWaitingToSync(Connection& c);
// A sale deleted on the server: its local row(s) and items.
void deleteLocalSale(Connection& c, const QString& saleId);
std::optional<LocalSale> getSaleById(Connection& c, const QString& id);
std::vector<LocalSaleItem> getSaleItems(Connection& c, const QString& saleId);
void recordSaleTransaction(Connection& c, const SalesCompanion& sale,
                           const std::vector<SaleItemsCompanion>& items,
                           const std::optional<DebtsCompanion>& debt,
                           const SyncQueueCompanion& queue);

// ---- debts
void upsertDebts(Connection& c, const std::vector<DebtsCompanion>& records);
std::vector<LocalDebt> getDebtsPaged(Connection& c, qint64 offset, const QString& search,
                                     const QString& status);
std::optional<LocalDebt> getDebtById(Connection& c, const QString& id);
std::vector<LocalDebtTransaction> getDebtTransactions(Connection& c, const QString& debtId);
std::vector<LocalDebt> getAllDebts(Connection& c);
void recordDebtPaymentTransaction(Connection& c, const QString& debtId, const QString& newStatus,
                                  const SyncQueueCompanion& queue,
                                  const DebtTransactionsCompanion& repayment, double newBalance,
                                  const QDateTime& now);
void refreshDebtSyncedFlag(Connection& c, const QString& debtId);
// Ids of the debts that queue entries not yet synced still change: a credit sale's
// operation id and the debt a repayment names.
QSet<QString> debtIdsWithQueuedChanges(Connection& c);
// Debts from the server, in one transaction with the read of the queue: a debt that
// queued changes still hold keeps its local balance, status, update time and unsynced
// mark. Gives those kept rows as stored.
std::vector<LocalDebt> upsertServerDebts(Connection& c, std::vector<DebtsCompanion> records);
// The local row of the debt when queued changes still hold it; none otherwise.
std::optional<LocalDebt> getQueuedDebt(Connection& c, const QString& id);
// The payload's "debtId" as text, or none; never fails.
std::optional<QString> payloadDebtId(const QString& payloadJson);

// ---- stock
std::optional<double> recordStockAdjustmentTransaction(Connection& c,
                                                       const StockMovementsCompanion& movement,
                                                       const QString& productId,
                                                       const SyncQueueCompanion& queue);

// ---- settling
// Marks the entry synced (re-keying an offline sale, refreshing a repayment's debt) and
// gives the products whose stock the entry changed, for the settlement log; the caller
// records them once the transaction has committed.
QSet<QString> markSynced(Connection& c, const QString& operationId,
                         const std::optional<QString>& serverId);
void rekeySyncedSale(Connection& c, const QString& operationId, const QString& serverId);
QStringList discardSyncOperation(Connection& c, const QString& operationId);
void clearSyncQueue(Connection& c);
void clearAllLocalData(Connection& c);

// ---- lease
std::optional<LocalSyncLease> getSyncLease(Connection& c);
void updateSyncLease(Connection& c, const QDateTime& lastSyncedAt, bool locked,
                     qint64 durationDays);

}  // namespace ops
}  // namespace pazuno::db
