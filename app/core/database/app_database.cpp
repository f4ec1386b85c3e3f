#include "core/database/app_database.h"

#include <QDebug>
#include <QDir>
#include <QRandomGenerator>
#include <algorithm>

#include "core/database/product_search_index.h"
#include "core/database/schema.h"
#include "core/services/session/liveness_guard.h"
#include "core/utils/freshness.h"
#include "core/utils/private_files.h"

namespace pazuno::db {

namespace {

// The support folder is ours alone (0700); the database and its companions are 0600
// wherever they are, including the files of an older install. The main file is created
// owner-only before SQLite opens it: SQLite gives the "-wal" and "-shm" files it makes
// later the main file's mode. A file that cannot be tightened does not stop the start.
void makeDatabasePrivate(const DatabaseDirectory& location) {
    if (location.inAppData && !files::makePrivateFolder(location.directory))
        qWarning().noquote() << QStringLiteral("[AppDatabase] Could not make %1 private")
                                    .arg(QDir::toNativeSeparators(location.directory));
    for (const char* suffix : databaseFileSuffixes) {
        const QString path = QDir(location.directory)
                                 .filePath(QLatin1String(databaseFileName) + QLatin1String(suffix));
        const bool ok = *suffix ? files::makePrivateFile(path) : files::createPrivateFile(path);
        if (!ok)
            qWarning().noquote() << QStringLiteral("[AppDatabase] Could not make %1 private")
                                        .arg(QDir::toNativeSeparators(path));
    }
}

// synchronous=NORMAL for the life of one settlement job, then the level it found. SQLite
// ignores the pragma inside a transaction, so it is set before the job's transaction
// begins and put back after it ends, whether it committed or not.
class RelaxedSync {
public:
    explicit RelaxedSync(Connection& c) : m_c(c) {
        if (c.inTransaction()) return;
        const auto level = c.scalar("PRAGMA synchronous");
        if (!level || !std::holds_alternative<qint64>(*level)) return;
        const qint64 found = std::get<qint64>(*level);
        if (found <= normal) return;
        c.execute("PRAGMA synchronous = NORMAL");
        m_restore = found;
    }
    ~RelaxedSync() {
        if (!m_restore) return;
        try {
            m_c.execute(*m_restore >= 3 ? "PRAGMA synchronous = EXTRA"
                                        : "PRAGMA synchronous = FULL");
        } catch (const std::exception& e) {
            qWarning().noquote() << "[AppDatabase] Could not restore synchronous:" << e.what();
        }
    }
    RelaxedSync(const RelaxedSync&) = delete;
    RelaxedSync& operator=(const RelaxedSync&) = delete;

private:
    static constexpr qint64 normal = 1;
    Connection& m_c;
    std::optional<qint64> m_restore;
};

}  // namespace

template <class F>
auto AppDatabase::settle(F f) -> QCoro::Task<std::invoke_result_t<F&, Connection&>> {
    return run([f = std::move(f)](Connection& c) mutable {
        RelaxedSync relaxed(c);
        return c.transaction([&] { return f(c); });
    });
}

template <class T>
QCoro::Task<T> AppDatabase::changingQueue(QCoro::Task<T> write) {
    QueueChanges* changes = m_queueChanges.get();
    const LivenessGuard notifier(changes);
    // Committed: the figures loaded before it no longer stand (see freshness.h).
    if constexpr (std::is_void_v<T>) {
        co_await write;
        noteShopWrite();
        if (notifier) emit changes->changed();
    } else {
        T result = co_await write;
        noteShopWrite();
        if (notifier) emit changes->changed();
        co_return result;
    }
}

std::unique_ptr<Connection> openAppDatabase(const AppDatabase::Options& options) {
    FileOps& files = options.fileOps ? *options.fileOps : FileOps::real();
    const KnownFolders& folders = options.folders ? *options.folders : KnownFolders::system();
    DatabaseDirectory location;
    try {
        location =
            options.directory ? *options.directory : resolveDatabaseDirectory(folders, files);
        files.makePath(location.directory);
    } catch (const FileSystemError& e) {
        throw DatabaseError(DatabaseError::Kind::OpenFailed,
                            QStringLiteral("No folder for the database: %1").arg(e.message()));
    }

    auto api = SqliteApi::load(options.sqliteLibrary, options.sqliteLibraryVersion);
    makeDatabasePrivate(location);
    auto connection = std::make_unique<Connection>(
        api, QDir(location.directory).filePath(QLatin1String(databaseFileName)));
    try {
        if (location.inAppData) {
            configureWindowsSqlite(*connection);
        } else {
            configureWindowsSqliteBusyTimeout(*connection);
        }
        schema::migrate(*connection);
    } catch (const DatabaseError& e) {
        throw DatabaseError(
            DatabaseError::Kind::OpenFailed,
            QStringLiteral("Could not prepare %1: %2").arg(connection->path(), e.message()),
            e.sqliteCode());
    }
    return connection;
}

AppDatabase::AppDatabase() : AppDatabase(Options{}) {}

AppDatabase::AppDatabase(Options options)
    : m_options(std::move(options)),
      m_clock(m_options.clock ? m_options.clock : &Clock::system()),
      m_searchIndex(std::make_shared<ProductSearchIndex>()) {
    // The log is copied into the database in a quiet moment, not inside a caller's commit.
    m_worker = std::make_unique<DatabaseWorker>(
        [options = m_options] { return openAppDatabase(options); },
        DatabaseWorker::IdleWork{m_options.idleCheckpointDelay,
                                 [](Connection& c) { c.checkpointIfDue(); }});
}

AppDatabase::~AppDatabase() = default;

QStringList AppDatabase::tableList() {
    QStringList names;
    for (const char* name : tableNames) names << QString::fromLatin1(name);
    return names;
}

QCoro::Task<std::optional<DatabaseError>> AppDatabase::probe() {
    try {
        auto selectOne = run([](Connection& c) { c.scalar("SELECT 1"); });
        co_await selectOne;
        co_return std::nullopt;
    } catch (const DatabaseError& e) {
        co_return e;
    } catch (const std::exception& e) {
        co_return DatabaseError(DatabaseError::Kind::OpenFailed, QString::fromUtf8(e.what()));
    }
}

QCoro::Task<QString> AppDatabase::filePath() {
    return run([](Connection& c) { return c.path(); });
}

QCoro::Task<void> AppDatabase::setFaultHook(Connection::FaultHook hook) {
    return run([hook = std::move(hook)](Connection& c) { c.setFaultHook(hook); });
}

QCoro::Task<void> AppDatabase::clearAllLocalData() {
    return changingQueue(run([](Connection& c) { ops::clearAllLocalData(c); }));
}

// ---------------------------------------------------------------- sync queue

QCoro::Task<std::vector<LocalSyncQueue>> AppDatabase::getPendingSyncQueue() {
    return run([](Connection& c) { return ops::getPendingSyncQueue(c); });
}

QCoro::Task<std::vector<LocalSyncQueue>> AppDatabase::getSyncableQueue() {
    return run([now = now()](Connection& c) { return ops::getSyncableQueue(c, now); });
}

QCoro::Task<std::vector<LocalSyncQueue>> AppDatabase::getErrorSyncQueue() {
    return run([](Connection& c) { return ops::getErrorSyncQueue(c); });
}

QCoro::Task<std::vector<LocalSyncQueue>> AppDatabase::getConflictSyncQueue() {
    return run([](Connection& c) { return ops::getConflictSyncQueue(c); });
}

QCoro::Task<std::vector<LocalSyncQueue>> AppDatabase::getAllSyncQueue() {
    return run([](Connection& c) { return ops::getAllSyncQueue(c); });
}

QCoro::Task<void> AppDatabase::markConflict(QString operationId, QString message) {
    return changingQueue(settle(
        [operationId, message](Connection& c) { ops::markConflict(c, operationId, message); }));
}

QCoro::Task<void> AppDatabase::incrementRetry(QString operationId, QString message) {
    return changingQueue(settle([operationId, message, now = now()](Connection& c) {
        ops::incrementRetry(c, operationId, message, now, &AppDatabase::retryBackoff);
    }));
}

QCoro::Task<void> AppDatabase::updateSyncConflictMessage(QString operationId, QString message) {
    return settle([operationId, message](Connection& c) {
        ops::updateSyncConflictMessage(c, operationId, message);
    });
}

QCoro::Task<int> AppDatabase::purgeSyncedQueueItems() {
    // Only synced rows go, which no figure counts: nothing to announce.
    return run([now = now()](Connection& c) { return ops::purgeSyncedQueueItems(c, now); });
}

QCoro::Task<void> AppDatabase::resetSyncQueueItemForRetry(QString operationId) {
    return changingQueue(
        run([operationId](Connection& c) { ops::resetSyncQueueItemForRetry(c, operationId); }));
}

QCoro::Task<int> AppDatabase::resetAllFailedForRetry() {
    return changingQueue(run([](Connection& c) { return ops::resetAllFailedForRetry(c); }));
}

std::chrono::seconds AppDatabase::retryBackoff(qint64 attempt) {
    constexpr qint64 first = 30;
    constexpr qint64 cap = 1800;
    const qint64 doublings =
        std::clamp<qint64>(attempt - 1, 0, 16);  // 30 s x 2^16 is far past the cap
    const qint64 base = std::min(first << doublings, cap);
    // A fresh draw each time, so that devices that failed together do not retry together.
    const qint64 jitter = QRandomGenerator::global()->bounded(15);
    return std::chrono::seconds(base + jitter);
}

// ---------------------------------------------------------------- products

QCoro::Task<void> AppDatabase::upsertProducts(std::vector<ProductsCompanion> records) {
    return run([records = std::move(records)](Connection& c) { ops::upsertProducts(c, records); });
}

QCoro::Task<QHash<QString, double>> AppDatabase::upsertServerProducts(
    std::vector<ProductsCompanion> records, SettlementLog::Mark requestedAt) {
    return run([records = std::move(records), requestedAt,
                settlements = m_settlements](Connection& c) mutable {
        return ops::upsertServerProducts(c, std::move(records), *settlements, requestedAt);
    });
}

QCoro::Task<QSet<QString>> AppDatabase::productIdsWithPendingStockChanges() {
    return run([](Connection& c) { return ops::productIdsWithPendingStockChanges(c); });
}

QCoro::Task<std::vector<LocalProduct>> AppDatabase::getProductsPaged(QString category,
                                                                     qint64 offset,
                                                                     QString search) {
    return run([category, offset, search](Connection& c) {
        return ops::getProductsPaged(c, category, offset, search);
    });
}

QCoro::Task<std::vector<LocalProduct>> AppDatabase::searchProducts(QString query) {
    auto search = run([query, index = m_searchIndex](Connection& c) {
        if (index->isBuilt()) {
            try {
                return index->search(c, query);
            } catch (const DatabaseError&) {
                // The connection was opened again and lost the change log: read afresh.
                index->build(c);
                return index->search(c, query);
            }
        }
        return ops::searchProducts(c, query);
    });
    if (!m_searchIndexRequested) {
        // Built on the worker after this search, which the SQL answers.
        [](QCoro::Task<void> build) -> QCoro::Task<> {
            try {
                co_await build;
            } catch (...) {
                // The SQL search keeps answering.
            }
        }(buildProductSearchIndex());
    }
    return search;
}

QCoro::Task<std::vector<LocalProduct>> AppDatabase::searchProductsInTable(QString query) {
    return run([query](Connection& c) { return ops::searchProducts(c, query); });
}

QCoro::Task<void> AppDatabase::buildProductSearchIndex() {
    m_searchIndexRequested = true;
    auto ready = m_searchIndexReady;  // outlives this object if it goes meanwhile
    auto build = run([index = m_searchIndex](Connection& c) {
        if (!index->isBuilt()) index->build(c);
    });
    co_await build;
    *ready = true;
}

QCoro::Task<std::size_t> AppDatabase::productSearchIndexBytes() {
    return run([index = m_searchIndex](Connection&) { return index->memoryBytes(); });
}

QCoro::Task<std::optional<LocalProduct>> AppDatabase::getProductById(QString id) {
    return run([id](Connection& c) { return ops::getProductById(c, id); });
}

QCoro::Task<std::optional<LocalProduct>> AppDatabase::getProductByBarcode(QString code) {
    return run([code](Connection& c) { return ops::getProductByBarcode(c, code); });
}

// ---------------------------------------------------------------- sales

QCoro::Task<std::vector<LocalSale>> AppDatabase::getSalesPaged(qint64 offset) {
    return run([offset](Connection& c) { return ops::getSalesPaged(c, offset); });
}

QCoro::Task<void> AppDatabase::upsertSalesWithItems(std::vector<SalesCompanion> sales,
                                                    SaleItemsBySale items) {
    return run([sales = std::move(sales), items = std::move(items)](Connection& c) {
        ops::upsertSalesWithItems(c, sales, items);
    });
}

QCoro::Task<QSet<QString>> AppDatabase::healOrphanLocalSales() {
    return run([](Connection& c) { return ops::healOrphanLocalSales(c); });
}

QCoro::Task<void> AppDatabase::deleteLocalSaleAfterSync(QString operationId) {
    return run([operationId](Connection& c) { ops::deleteLocalSaleAfterSync(c, operationId); });
}

QCoro::Task<std::optional<LocalSale>> AppDatabase::getSaleById(QString id) {
    return run([id](Connection& c) { return ops::getSaleById(c, id); });
}

QCoro::Task<std::vector<LocalSaleItem>> AppDatabase::getSaleItems(QString saleId) {
    return run([saleId](Connection& c) { return ops::getSaleItems(c, saleId); });
}

QCoro::Task<void> AppDatabase::recordSaleTransaction(SalesCompanion sale,
                                                     std::vector<SaleItemsCompanion> items,
                                                     std::optional<DebtsCompanion> debt,
                                                     SyncQueueCompanion queue) {
    return changingQueue(run([sale = std::move(sale), items = std::move(items),
                              debt = std::move(debt), queue = std::move(queue)](Connection& c) {
        ops::recordSaleTransaction(c, sale, items, debt, queue);
    }));
}

// ---------------------------------------------------------------- debts

QCoro::Task<void> AppDatabase::upsertDebts(std::vector<DebtsCompanion> records) {
    return run([records = std::move(records)](Connection& c) { ops::upsertDebts(c, records); });
}

QCoro::Task<std::vector<LocalDebt>> AppDatabase::upsertServerDebts(
    std::vector<DebtsCompanion> records) {
    return run([records = std::move(records)](Connection& c) mutable {
        return ops::upsertServerDebts(c, std::move(records));
    });
}

QCoro::Task<std::optional<LocalDebt>> AppDatabase::getQueuedDebt(QString id) {
    return run([id](Connection& c) { return ops::getQueuedDebt(c, id); });
}

QCoro::Task<std::vector<LocalDebt>> AppDatabase::getDebtsPaged(qint64 offset, QString search,
                                                               QString status) {
    return run([offset, search, status](Connection& c) {
        return ops::getDebtsPaged(c, offset, search, status);
    });
}

QCoro::Task<std::optional<LocalDebt>> AppDatabase::getDebtById(QString id) {
    return run([id](Connection& c) { return ops::getDebtById(c, id); });
}

QCoro::Task<std::vector<LocalDebtTransaction>> AppDatabase::getDebtTransactions(QString debtId) {
    return run([debtId](Connection& c) { return ops::getDebtTransactions(c, debtId); });
}

QCoro::Task<std::vector<LocalDebt>> AppDatabase::getAllDebts() {
    return run([](Connection& c) { return ops::getAllDebts(c); });
}

QCoro::Task<void> AppDatabase::recordDebtPaymentTransaction(QString debtId, QString newStatus,
                                                            SyncQueueCompanion queue,
                                                            DebtTransactionsCompanion repayment,
                                                            double newBalance) {
    return changingQueue(run([debtId, newStatus, queue = std::move(queue),
                              repayment = std::move(repayment), newBalance,
                              now = now()](Connection& c) {
        ops::recordDebtPaymentTransaction(c, debtId, newStatus, queue, repayment, newBalance, now);
    }));
}

// ---------------------------------------------------------------- stock

QCoro::Task<std::optional<double>> AppDatabase::recordStockAdjustmentTransaction(
    StockMovementsCompanion movement, QString productId, SyncQueueCompanion queue) {
    return changingQueue(
        run([movement = std::move(movement), productId, queue = std::move(queue)](Connection& c) {
            return ops::recordStockAdjustmentTransaction(c, movement, productId, queue);
        }));
}

QCoro::Task<std::optional<double>> AppDatabase::applyServerStockChange(ServerStockChange change) {
    return run([change = std::move(change), settlements = m_settlements](Connection& c) {
        return ops::applyServerStockChange(c, change, *settlements);
    });
}

// ---------------------------------------------------------------- settling

QCoro::Task<void> AppDatabase::markSynced(QString operationId, std::optional<QString> serverId) {
    return changingQueue(run([operationId, serverId, settlements = m_settlements](Connection& c) {
        QSet<QString> touched;
        {
            RelaxedSync relaxed(c);
            touched = ops::markSynced(c, operationId, serverId);
        }
        // Committed: a server figure asked for before now no longer stands for these products.
        settlements->record(touched);
    }));
}

QCoro::Task<QStringList> AppDatabase::discardSyncOperation(QString operationId) {
    return changingQueue(
        run([operationId](Connection& c) { return ops::discardSyncOperation(c, operationId); }));
}

QCoro::Task<void> AppDatabase::clearSyncQueue() {
    return changingQueue(run([](Connection& c) { ops::clearSyncQueue(c); }));
}

// ---------------------------------------------------------------- lease

QCoro::Task<std::optional<LocalSyncLease>> AppDatabase::getSyncLease() {
    return run([](Connection& c) { return ops::getSyncLease(c); });
}

QCoro::Task<void> AppDatabase::updateSyncLease(QDateTime lastSyncedAt, bool locked,
                                               qint64 durationDays) {
    return run([lastSyncedAt, locked, durationDays](Connection& c) {
        ops::updateSyncLease(c, lastSyncedAt, locked, durationDays);
    });
}

}  // namespace pazuno::db
