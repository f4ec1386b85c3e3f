#pragma once
// AppDatabase: the application's one local database.
//
// One SQLite file ("pazuno.sqlite" in the per-user application-support folder),
// opened lazily by the first statement on the database's own worker thread,
// which runs every statement and transaction in the order submitted. Callers
// on the UI thread co_await the results; a failure arrives as a DatabaseError
// thrown at the co_await (nothing here catches on the caller's behalf).
//
// SQLite itself is loaded at run time (see sqlite_library.h): when it is
// missing or broken, the first statement fails and probe() reports the error
// value that start-up turns into the storage-unavailable screen.
//
// Every offline write (sale, repayment, stock adjustment) changes the local
// tables and appends its sync-queue entry in one transaction: all of it lands
// or none of it does.
//
// Inside a coroutine, build write records into named variables before the
// co_await (gcc 12 destroys braced temporaries of a co_await expression twice).

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "core/database/app_database_tables.h"
#include "core/database/database_error.h"
#include "core/database/database_location.h"
#include "core/database/database_operations.h"
#include "core/database/database_worker.h"
#include "core/database/queue_changes.h"
#include "core/utils/clock.h"

namespace pazuno::db {

class ProductSearchIndex;

class AppDatabase {
public:
    static constexpr int schemaVersion = 5;

    struct Options {
        // QLibrary name and version of SQLite: "sqlite3", 0 is libsqlite3.so.0.
        QString sqliteLibrary = QStringLiteral("sqlite3");
        int sqliteLibraryVersion = 0;
        // Time of the queries that depend on "now"; the system clock when null.
        Clock* clock = nullptr;
        // The platform's folders and file operations (the real ones when null).
        // Both must outlive the database.
        const KnownFolders* folders = nullptr;
        FileOps* fileOps = nullptr;
        // A fixed folder instead of the resolution (and of the legacy move).
        std::optional<DatabaseDirectory> directory;
        // How long the worker waits without a job before it checkpoints the write-ahead
        // log (when it has grown past Connection::walCheckpointPages).
        std::chrono::milliseconds idleCheckpointDelay{100};
    };

    AppDatabase();
    explicit AppDatabase(Options options);
    // Runs the statements already queued, then closes the file.
    ~AppDatabase();
    AppDatabase(const AppDatabase&) = delete;
    AppDatabase& operator=(const AppDatabase&) = delete;

    // ---- the table objects
    [[nodiscard]] SalesTable sales() const { return SalesTable(this); }
    [[nodiscard]] static QStringList tableList();

    // ---- running work on the worker
    // f(Connection&) on the worker, without a transaction of its own.
    template <class F>
    auto run(F f) -> QCoro::Task<std::invoke_result_t<F&, Connection&>> {
        using R = std::invoke_result_t<F&, Connection&>;
        JobAwaiter<R> job(m_worker->submit(std::move(f)));
        if constexpr (std::is_void_v<R>) {
            co_await job;
        } else {
            co_return co_await job;
        }
    }
    // f(Connection&) inside one transaction: all of its writes or none.
    template <class F>
    auto transaction(F f) -> QCoro::Task<std::invoke_result_t<F&, Connection&>> {
        return run([f = std::move(f)](Connection& c) mutable {
            return c.transaction([&] { return f(c); });
        });
    }

    // "SELECT 1": opens the file if needed. The error, or none when the database answers.
    QCoro::Task<std::optional<DatabaseError>> probe();
    // The path of the open file (opens it if needed).
    QCoro::Task<QString> filePath();
    // Tests only: a hook run before every statement, which may throw to inject a
    // failure between two statements. Inert unless set; pass {} to remove.
    QCoro::Task<void> setFaultHook(Connection::FaultHook hook);

    // Deletes every row of every table (reverse table order), in one transaction.
    QCoro::Task<void> clearAllLocalData();

    // ---- sync queue
    // Emits changed() after every committed write that adds, settles or discards queue
    // rows (the offline writes, the settlements, the retries and discards, the clearing).
    [[nodiscard]] QueueChanges& queueChanges() const { return *m_queueChanges; }
    // State "pending", oldest client time first.
    QCoro::Task<std::vector<LocalSyncQueue>> getPendingSyncQueue();
    // Pending and due now (next_retry_at unset or not later than now), oldest first.
    QCoro::Task<std::vector<LocalSyncQueue>> getSyncableQueue();
    // State "error" / "conflict", newest client time first.
    QCoro::Task<std::vector<LocalSyncQueue>> getErrorSyncQueue();
    QCoro::Task<std::vector<LocalSyncQueue>> getConflictSyncQueue();
    // Every row, in the order written.
    QCoro::Task<std::vector<LocalSyncQueue>> getAllSyncQueue();
    // The three below settle a verdict of the sync engine (see markSynced).
    QCoro::Task<void> markConflict(QString operationId, QString message);
    // Charges one failed attempt: the third parks the row as "error"; before
    // that it stays pending and becomes due after the back-off.
    QCoro::Task<void> incrementRetry(QString operationId, QString message);
    // Only the message of a row (a failed attempt that charged no retry).
    QCoro::Task<void> updateSyncConflictMessage(QString operationId, QString message);
    // Deletes synced rows recorded more than 14 days ago; returns how many.
    QCoro::Task<int> purgeSyncedQueueItems();
    QCoro::Task<void> resetSyncQueueItemForRetry(QString operationId);
    // Every "error" and "conflict" row back to pending; returns how many.
    QCoro::Task<int> resetAllFailedForRetry();
    // The wait after failed attempt n (1 or more): 30 s x 2^(n-1), at most
    // 1,800 s, plus 0 to 14 random seconds.
    static std::chrono::seconds retryBackoff(qint64 attempt);

    // ---- products
    QCoro::Task<void> upsertProducts(std::vector<ProductsCompanion> records);
    // Ids of products that pending queue entries still change.
    QCoro::Task<QSet<QString>> productIdsWithPendingStockChanges();
    // Products from the server: rows that pending queue entries still change keep their
    // local quantity and synced flag (read and written in one transaction), and so do rows
    // that an operation settled after requestedAt, the settlement mark taken before the
    // products were asked for. Gives the kept local quantities by id.
    QCoro::Task<QHash<QString, double>> upsertServerProducts(std::vector<ProductsCompanion> records,
                                                             SettlementLog::Mark requestedAt);
    // The mark a writer of server quantities takes before it sends its request. Any thread.
    [[nodiscard]] SettlementLog::Mark settlementMark() const { return m_settlements->mark(); }
    // At most 100 rows by name; category "All" or blank means every category.
    QCoro::Task<std::vector<LocalProduct>> getProductsPaged(QString category, qint64 offset,
                                                            QString search);
    // At most 50 rows, best matches first. Answered from the in-memory search index once
    // it is built (the first search asks for it), by the same query in SQL before.
    QCoro::Task<std::vector<LocalProduct>> searchProducts(QString query);
    // The SQL form of searchProducts, whatever the index's state.
    QCoro::Task<std::vector<LocalProduct>> searchProductsInTable(QString query);
    // Builds the search index now (at once when it is built already).
    QCoro::Task<void> buildProductSearchIndex();
    // Whether searchProducts answers from the index (as far as the UI thread knows).
    [[nodiscard]] bool isProductSearchIndexBuilt() const { return *m_searchIndexReady; }
    // Bytes the index holds (0 while not built); worker-side, so awaited.
    QCoro::Task<std::size_t> productSearchIndexBytes();
    QCoro::Task<std::optional<LocalProduct>> getProductById(QString id);
    // The one non-deleted product with this barcode; DatabaseError (NotUnique) when several.
    QCoro::Task<std::optional<LocalProduct>> getProductByBarcode(QString code);

    // ---- sales
    // At most 20 rows, newest first.
    QCoro::Task<std::vector<LocalSale>> getSalesPaged(qint64 offset);
    QCoro::Task<void> upsertSalesWithItems(std::vector<SalesCompanion> sales,
                                           SaleItemsBySale items);
    // Settles unsynced local sales that nothing will send; returns the orphans.
    QCoro::Task<QSet<QString>> healOrphanLocalSales();
    QCoro::Task<void> deleteLocalSaleAfterSync(QString operationId);
    QCoro::Task<std::optional<LocalSale>> getSaleById(QString id);
    QCoro::Task<std::vector<LocalSaleItem>> getSaleItems(QString saleId);
    // The offline sale: sale, items, stock decrements, the optional credit debt
    // and the "sale.create" queue entry, in one transaction.
    QCoro::Task<void> recordSaleTransaction(SalesCompanion sale,
                                            std::vector<SaleItemsCompanion> items,
                                            std::optional<DebtsCompanion> debt,
                                            SyncQueueCompanion queue);

    // ---- debts
    QCoro::Task<void> upsertDebts(std::vector<DebtsCompanion> records);
    // Debts from the server: rows that queued changes (a credit sale or a repayment not
    // yet synced) still hold keep their local balance, status, update time and unsynced
    // mark (read and written in one transaction). Gives those kept rows as stored.
    QCoro::Task<std::vector<LocalDebt>> upsertServerDebts(std::vector<DebtsCompanion> records);
    // The debt's local row while queued changes still hold it; none otherwise.
    QCoro::Task<std::optional<LocalDebt>> getQueuedDebt(QString id);
    // At most 20 rows, most recently updated first.
    QCoro::Task<std::vector<LocalDebt>> getDebtsPaged(qint64 offset, QString search,
                                                      QString status);
    QCoro::Task<std::optional<LocalDebt>> getDebtById(QString id);
    QCoro::Task<std::vector<LocalDebtTransaction>> getDebtTransactions(QString debtId);
    QCoro::Task<std::vector<LocalDebt>> getAllDebts();
    // The offline repayment: the repayment row, the debt's new balance and
    // status (updated now, unsynced) and the queue entry, in one transaction.
    QCoro::Task<void> recordDebtPaymentTransaction(QString debtId, QString newStatus,
                                                   SyncQueueCompanion queue,
                                                   DebtTransactionsCompanion repayment,
                                                   double newBalance);
    // The payload's "debtId" as text, or none.
    static std::optional<QString> payloadString(const QString& payloadJson) {
        return ops::payloadDebtId(payloadJson);
    }

    // ---- stock
    // The offline stock adjustment: the product's quantity changes by the
    // movement (type "add": + |change_qty|; else - |change_qty|, not below 0),
    // computed from the stored quantity inside the transaction, together with the
    // movement row and the queue entry. Returns the new quantity, or none when the
    // product is not in the table (the movement and the entry are written anyway).
    QCoro::Task<std::optional<double>> recordStockAdjustmentTransaction(
        StockMovementsCompanion movement, QString productId, SyncQueueCompanion queue);
    // The stored quantity after an online stock adjustment the server accepted: the server's
    // figure, or, for a product that queued changes still touch (or that a settlement touched
    // since the request), the stored quantity plus or minus the amount. Synced only when
    // nothing is queued for it. Returns the stored figure; none when the product has no row.
    QCoro::Task<std::optional<double>> applyServerStockChange(ServerStockChange change);

    // ---- settling queued operations
    // The settlements of the sync engine's verdicts. Each is its own transaction, run with
    // PRAGMA synchronous=NORMAL (set before BEGIN and restored after COMMIT, in the same
    // job, so no other write runs meanwhile): in WAL mode its commit skips the fsync and
    // becomes durable with the next write of the shop's own data, which stays FULL. A
    // settlement lost to a power cut only makes the next run send the operation again,
    // which the server answers "duplicate"; no recorded sale is ever at risk.
    //
    // markSynced also removes an applied sale's placeholders in the same transaction, and
    // records the products the operation touched in the settlement log.
    QCoro::Task<void> markSynced(QString operationId, std::optional<QString> serverId);
    // Deletes the entry and, for an unsynced offline sale, its local rows;
    // returns the ids of the products that sale touched (each once, in item order).
    QCoro::Task<QStringList> discardSyncOperation(QString operationId);
    QCoro::Task<void> clearSyncQueue();

    // ---- offline lease row
    QCoro::Task<std::optional<LocalSyncLease>> getSyncLease();
    QCoro::Task<void> updateSyncLease(QDateTime lastSyncedAt, bool locked, qint64 durationDays);

private:
    [[nodiscard]] QDateTime now() const { return m_clock->now(); }
    // f(Connection&) on the worker as a settlement: synchronous=NORMAL around it.
    template <class F>
    auto settle(F f) -> QCoro::Task<std::invoke_result_t<F&, Connection&>>;
    // The write's own result, after queueChanges() has announced it (a failed write
    // announces nothing).
    template <class T>
    QCoro::Task<T> changingQueue(QCoro::Task<T> write);

    Options m_options;
    Clock* m_clock;
    // Touched on the worker thread only; the flags belong to the UI thread.
    std::shared_ptr<ProductSearchIndex> m_searchIndex;
    bool m_searchIndexRequested = false;
    std::shared_ptr<bool> m_searchIndexReady = std::make_shared<bool>(false);
    std::shared_ptr<SettlementLog> m_settlements = std::make_shared<SettlementLog>();
    std::unique_ptr<QueueChanges> m_queueChanges = std::make_unique<QueueChanges>();
    std::unique_ptr<DatabaseWorker> m_worker;
};

// Opens the database file as AppDatabase does on its first statement: folder
// (with the legacy move), library, file, setup routine, migration.
std::unique_ptr<Connection> openAppDatabase(const AppDatabase::Options& options);

}  // namespace pazuno::db
