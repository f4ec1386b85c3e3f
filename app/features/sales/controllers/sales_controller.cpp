#include "features/sales/controllers/sales_controller.h"

#include <QDebug>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/database/app_database.h"
#include "core/network/failure_rules.h"
#include "core/network/refresh_interceptor.h"
#include "core/routing/main_app_slots.h"
#include "core/services/reachability/network_service.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/session/session_identity.h"
#include "core/services/storage/secure_storage_service.h"
#include "core/services/sync/offline_sync_service.h"
#include "core/services/telemetry/analytics_service.h"
#include "core/sync/sync_lease_manager.h"
#include "core/utils/extensions.h"
#include "core/utils/host_diagnostics.h"
#include "core/utils/spawn.h"
#include "core/utils/ui_utils.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/sales/controllers/offline_sale.h"
#include "features/sales/controllers/sales_hooks.h"
#include "features/sales/models/sale_search.h"
#include "features/sales/utils/sale_local_cache.h"
#include "features/team/controllers/team_controller.h"

namespace pazuno {

namespace {

struct SessionView {
    std::optional<QString> uid;
    QString displayName;  // "first last", else e-mail; empty when unknown
    std::optional<QString> role;
    std::optional<QString> businessId;
};

SessionView sessionView() {
    SessionView view;
    const auto* auth = registry().maybeFind<AuthController>();
    if (!auth) return view;
    if (const auto& user = auth->currentUser()) {
        if (!user->uid.isEmpty()) view.uid = user->uid;
        view.displayName = (user->firstName + QLatin1Char(' ') + user->lastName).trimmed();
        if (view.displayName.isEmpty()) view.displayName = user->email.trimmed();
        view.role = user->role;
    }
    if (const auto& business = auth->currentBusiness()) view.businessId = business->id;
    return view;
}

QString lowerTrim(const std::optional<QString>& text) {
    return text ? text->trimmed().toLower() : QString();
}

}  // namespace

SalesController::SalesController(Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock), m_repo(std::make_unique<SalesRepo>()) {}

SalesController::~SalesController() = default;

void SalesController::onInit() {
    m_startDate.reset();
    m_endDate.reset();
    reload();
    if (auto* engine = registry().maybeFind<OfflineSyncService>()) {
        m_syncResultConnection = connect(engine, &OfflineSyncService::lastResultChanged, this,
                                         &SalesController::onSyncResult);
        m_syncRunningConnection = connect(engine, &OfflineSyncService::isSyncingChanged, this,
                                          &SalesController::isSyncRunningChanged);
    }
}

void SalesController::onClose() {
    disconnect(m_syncResultConnection);
    disconnect(m_syncRunningConnection);
    if (m_searchTimer) m_searchTimer->cancel();
    ++m_fetchGeneration;
}

void SalesController::onSyncResult() {
    const auto* engine = registry().maybeFind<OfflineSyncService>();
    if (!engine || !engine->lastResult()) return;
    const SyncRunResult& result = *engine->lastResult();
    if (result.synced == 0 && result.failed == 0 && result.conflicts == 0) return;
    // The summary follows whatever the run settled; the list keeps the pages scrolled to.
    if (m_hasAppendedPages) {
        spawn(getAnalytics(), QStringLiteral("[SalesController] summary after sync"));
        return;
    }
    reload();
}

void SalesController::reload() {
    spawn(getSales(true), QStringLiteral("[SalesController] reload"));
    spawn(getAnalytics(), QStringLiteral("[SalesController] summary"));
}

// ---- state helpers

void SalesController::setLoading(bool loading) {
    if (m_isLoading == loading) return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

void SalesController::setErrorMessage(std::optional<QString> message) {
    if (m_errorMessage == message) return;
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

void SalesController::setProcessing(bool processing) {
    if (m_isProcessingSale == processing) return;
    m_isProcessingSale = processing;
    emit isProcessingSaleChanged();
}

void SalesController::endLoad(qint64 load) {
    if (!loadGuard(load)) return;
    setLoading(false);
    const bool wasFetchingMore = isFetchingMore();
    m_isFetching = false;
    m_isRefreshing = false;
    if (wasFetchingMore) emit fetchingChanged();
}

bool SalesController::isOnline() const {
    const auto* network = registry().maybeFind<NetworkService>();
    return network && network->isOnline();
}

bool SalesController::unfiltered() const { return !m_startDate && !m_endDate && !m_salespersonId; }

void SalesController::replaceSales(std::vector<Sale> sales) {
    m_sales = std::move(sales);
    emit salesChanged();
}

void SalesController::appendSales(const std::vector<Sale>& more) {
    QSet<QString> ids;
    for (const Sale& s : m_sales) {
        if (s.id) ids.insert(*s.id);
    }
    const int first = int(m_sales.size());
    for (const Sale& sale : more) {
        if (sale.id) {
            if (ids.contains(*sale.id)) continue;
            ids.insert(*sale.id);
        }
        m_sales.push_back(sale);
    }
    if (int(m_sales.size()) > first) {
        m_hasAppendedPages = true;
        emit salesAppended(first);
    }
}

// ---- the history

QCoro::Task<void> SalesController::getSales(bool refresh) {
    if (refresh) {
        m_nextCursor.reset();
        m_currentPage = 1;
        m_hasMore = true;
        m_hasAppendedPages = false;
        m_pagingLocalDb = false;
        emit pagingChanged();
    } else if (!m_hasMore || m_isFetching) {
        co_return;
    }
    const qint64 load = ++m_fetchGeneration;
    const bool firstPage = refresh || (!m_nextCursor && m_currentPage == 1);
    const bool wasFetchingMore = isFetchingMore();
    m_isFetching = true;
    if (wasFetchingMore != isFetchingMore()) emit fetchingChanged();
    if (firstPage) setLoading(true);
    setErrorMessage(std::nullopt);
    const bool online = isOnline();
    const bool noFilter = unfiltered();
    const LivenessGuard guard(this);
    try {
        if (!online && firstPage) {
            QCoro::Task<int> local = loadSalesFromLocalDb(load, true);
            static_cast<void>(co_await local);
        } else if (!firstPage && m_pagingLocalDb) {
            QCoro::Task<int> local = loadSalesFromLocalDb(load, false);
            static_cast<void>(co_await local);
        } else if (!online) {
            if (noFilter) {
                QCoro::Task<void> more = continueSalesFromLocalDb(load);
                co_await more;
            } else {
                setErrorMessage(QStringLiteral("You are offline. Reconnect to load more sales."));
            }
        } else {
            QCoro::Task<void> server = loadServerPage(load, firstPage, noFilter);
            co_await server;
        }
    } catch (...) {
        if (guard) endLoad(load);
        throw;
    }
    if (!guard) co_return;
    // The end-to-end tests read from the outside when the list (and its search) is shown.
    if (firstPage && loadGuard(load) && hostDiagnostics())
        qInfo().noquote() << QStringLiteral("[App] sales history: %1 shown")
                                 .arg(filteredSales().size());
    endLoad(load);
}

QCoro::Task<void> SalesController::loadServerPage(qint64 load, bool firstPage, bool noFilter) {
    const LivenessGuard guard = loadGuard(load);
    SalesHistoryQuery query;
    query.cursor = m_nextCursor;
    query.limit = pageSize;
    if (!m_nextCursor) query.page = m_currentPage;
    if (m_startDate) query.startDate = DateTimeExtentions::toDateOnly(*m_startDate);
    if (m_endDate) query.endDate = DateTimeExtentions::toDateOnly(*m_endDate);
    query.salespersonId = m_salespersonId;
    // The request runs while the local rows are read and shown.
    QCoro::Task<Result<SalesRecordModel>> request = m_repo->getSalesHistory(std::move(query));
    if (firstPage && noFilter) {
        m_isRefreshing = true;
        QCoro::Task<int> local = loadSalesFromLocalDb(load, true, false);
        static_cast<void>(co_await local);
        if (guard && !m_sales.empty()) setLoading(false);
    }
    const Result<SalesRecordModel> result = co_await request;
    if (!guard) co_return;

    if (const Failure* failure = result.failureOrNull()) {
        const QString message = failure->message();
        if (firstPage && noFilter) {
            QCoro::Task<int> local = loadSalesFromLocalDb(load, true);
            static_cast<void>(co_await local);
        } else if (noFilter && !firstPage && failure->isNetworkError()) {
            QCoro::Task<void> more = continueSalesFromLocalDb(load);
            co_await more;
        } else if (firstPage && !noFilter) {
            if (guard) replaceSales({});
        }
        if (guard) setErrorMessage(message);
        co_return;
    }

    const SalesRecordModel answer = *result.valueOrNull();
    const std::vector<Sale> pageSales = answer.data ? answer.data->items : std::vector<Sale>{};
    if (firstPage) {
        QCoro::Task<std::vector<Sale>> unsyncedTask = getUnsyncedLocalSales();
        std::vector<Sale> merged = co_await unsyncedTask;
        if (!guard) co_return;
        QSet<QString> ids;
        for (const Sale& s : merged) {
            if (s.id) ids.insert(*s.id);
        }
        for (const Sale& sale : pageSales) {
            if (sale.id) {
                if (ids.contains(*sale.id)) continue;
                ids.insert(*sale.id);
            }
            merged.push_back(sale);
        }
        replaceSales(std::move(merged));
        m_pagingLocalDb = false;
    } else {
        appendSales(pageSales);
    }
    if (!pageSales.empty()) {
        if (auto* database = registry().maybeFind<db::AppDatabase>()) {
            try {
                QCoro::Task<void> write = cacheServerSales(*database, pageSales);
                co_await write;
            } catch (const std::exception& e) {
                qWarning().noquote() << "Failed to upsert sales to local DB: " << e.what();
            }
        }
    }
    if (!guard) co_return;
    m_nextCursor = answer.data ? answer.data->nextCursor : std::nullopt;
    m_hasMore = answer.data ? answer.data->hasNext : false;
    if (m_hasMore) ++m_currentPage;
    emit pagingChanged();
}

namespace {

struct LocalPage {
    std::vector<db::LocalSale> rows;
    std::vector<std::vector<db::LocalSaleItem>> items;
    QHash<QString, db::LocalSyncQueue> entries;  // unsynced "sale.create" rows by operation id
    QSet<QString> orphans;
    QHash<QString, double> balances;  // what the local debt of an unsynced sale holds, by id
};

// The balance each unsynced sale's local debt (which shares the sale's id) holds.
QHash<QString, double> debtBalancesOf(db::Connection& c, const std::vector<db::LocalSale>& rows) {
    QHash<QString, double> out;
    for (const db::LocalSale& row : rows) {
        if (row.synced) continue;
        if (const std::optional<db::LocalDebt> debt = db::ops::getDebtById(c, row.id))
            out.insert(row.id, debt->outstandingBalance);
    }
    return out;
}

// The balance due of a local sale that left a debt, as its synced copy carries it.
void applyLocalBalance(Sale& sale, const db::LocalSale& row, const QHash<QString, double>& balances) {
    if (const auto balance = balances.constFind(row.id); balance != balances.constEnd())
        sale.outstandingBalance = Json(*balance);
}

// The unsynced "sale.create" entries of these rows, by operation id (the sale's id).
QHash<QString, db::LocalSyncQueue> saleEntriesOf(db::Connection& c,
                                                 const std::vector<db::LocalSale>& rows) {
    QHash<QString, db::LocalSyncQueue> out;
    for (const db::LocalSale& row : rows) {
        if (row.synced) continue;
        std::optional<db::LocalSyncQueue> entry = db::ops::getSyncQueueEntry(c, row.id);
        if (entry && entry->type == QLatin1String(db::operation_type::saleCreate) &&
            entry->syncStatus != QLatin1String(db::queue_status::synced))
            out.insert(row.id, std::move(*entry));
    }
    return out;
}

QHash<QString, db::LocalSyncQueue> unsyncedSaleEntries(db::Connection& c) {
    QHash<QString, db::LocalSyncQueue> out;
    for (db::LocalSyncQueue& entry : db::ops::getAllSyncQueue(c)) {
        if (entry.type == QLatin1String(db::operation_type::saleCreate) &&
            entry.syncStatus != QLatin1String(db::queue_status::synced))
            out.insert(entry.operationId, std::move(entry));
    }
    return out;
}

// A local sale's sync state: synced, else its queue entry's status and message, else
// "pending" (recorded, not queued yet).
void applyLocalSyncState(Sale& sale, const db::LocalSale& row,
                         const QHash<QString, db::LocalSyncQueue>& entries) {
    sale.isSynced = row.synced;
    const auto entry = entries.constFind(row.id);
    const bool queued = entry != entries.constEnd();
    sale.syncStatus = row.synced ? QStringLiteral("synced")
                      : queued   ? entry->syncStatus
                                 : QStringLiteral("pending");
    sale.syncError = queued ? entry->conflictMessage : std::nullopt;
}

}  // namespace

QCoro::Task<int> SalesController::loadSalesFromLocalDb(qint64 load, bool reset, bool advance) {
    const LivenessGuard guard = loadGuard(load);
    auto* database = registry().maybeFind<db::AppDatabase>();
    if (!database) co_return 0;
    try {
        // Pages go on after the last row read (the time's index finds it). Where the table
        // is the list's source, a search text asks it with the list's own search rule; the
        // rows shown while the server's page is on its way are the loaded list's, which
        // the search filters like any other.
        const std::optional<db::ops::SalesPageCursor> after =
            reset ? std::nullopt : m_localCursor;
        const QString query = advance ? m_searchQuery : QString();
        QCoro::Task<LocalPage> read = database->run([after, query](db::Connection& c) {
            LocalPage page;
            std::function<bool(const db::LocalSale&)> keep;
            if (!query.isEmpty()) {
                keep = [&query](const db::LocalSale& row) {
                    return saleMatchesSearch(saleSearchFields(row), QStringLiteral("All"), query);
                };
            }
            page.rows = db::ops::getSalesPageAfter(c, after, keep, pageSize);
            for (const db::LocalSale& row : page.rows)
                page.items.push_back(db::ops::getSaleItems(c, row.id));
            page.entries = saleEntriesOf(c, page.rows);
            page.balances = debtBalancesOf(c, page.rows);
            return page;
        });
        const LocalPage page = co_await read;
        if (!guard) co_return 0;
        std::vector<Sale> sales;
        for (std::size_t i = 0; i < page.rows.size(); ++i) {
            const db::LocalSale& row = page.rows[i];
            Sale sale = saleFromLocal(row, page.items[i]);
            applyLocalBalance(sale, row, page.balances);
            applyLocalSyncState(sale, row, page.entries);
            sales.push_back(std::move(sale));
        }
        if (reset) {
            replaceSales(std::move(sales));
            if (advance) m_pagingLocalDb = true;
        } else {
            appendSales(sales);
        }
        if (advance) {
            m_nextCursor.reset();
            if (reset) m_localCursor.reset();
            if (!page.rows.empty())
                m_localCursor = db::ops::SalesPageCursor{page.rows.back().createdAt,
                                                         page.rows.back().id};
            m_hasMore = page.rows.size() == std::size_t(pageSize);
            if (m_hasMore) ++m_currentPage;
            emit pagingChanged();
        }
        co_return int(page.rows.size());
    } catch (const std::exception& e) {
        qWarning().noquote() << "Local DB sales fetch error: " << e.what();
        co_return 0;
    }
}

QCoro::Task<void> SalesController::continueSalesFromLocalDb(qint64 load) {
    const LivenessGuard guard = loadGuard(load);
    m_pagingLocalDb = true;
    m_currentPage = 1;
    m_localCursor.reset();
    while (true) {
        const std::size_t before = m_sales.size();
        QCoro::Task<int> local = loadSalesFromLocalDb(load, false);
        const int read = co_await local;
        if (!guard || read == 0 || m_sales.size() > before) co_return;
        if (!m_hasMore) co_return;
    }
}

QCoro::Task<std::vector<Sale>> SalesController::getUnsyncedLocalSales() {
    const LivenessGuard guard(this);
    auto* database = registry().maybeFind<db::AppDatabase>();
    if (!database) co_return std::vector<Sale>{};
    try {
        QCoro::Task<LocalPage> read = database->run([](db::Connection& c) {
            LocalPage page;
            page.orphans = db::ops::healOrphanLocalSales(c);
            page.entries = unsyncedSaleEntries(c);
            page.rows = db::ops::getUnsyncedSales(c);
            for (const db::LocalSale& row : page.rows)
                page.items.push_back(db::ops::getSaleItems(c, row.id));
            page.balances = debtBalancesOf(c, page.rows);
            return page;
        });
        const LocalPage page = co_await read;
        std::vector<Sale> out;
        if (!guard) co_return out;
        for (std::size_t i = 0; i < page.rows.size(); ++i) {
            const db::LocalSale& row = page.rows[i];
            Sale sale = saleFromLocal(row, page.items[i]);
            applyLocalBalance(sale, row, page.balances);
            sale.isSynced = false;
            const auto entry = page.entries.constFind(row.id);
            if (entry == page.entries.constEnd() && page.orphans.contains(row.id)) {
                sale.syncStatus = QStringLiteral("error");
                sale.syncError = QStringLiteral("Not queued for sync");
            } else if (entry == page.entries.constEnd()) {
                sale.syncStatus = QStringLiteral("pending");
            } else {
                sale.syncStatus = entry->syncStatus;
                sale.syncError = entry->conflictMessage;
            }
            out.push_back(std::move(sale));
        }
        co_return out;
    } catch (const std::exception& e) {
        qWarning().noquote() << "Failed to load unsynced sales: " << e.what();
        co_return std::vector<Sale>{};
    }
}

namespace {

// The sale row of this id with its items and its unsynced "sale.create" entry.
LocalPage readLocalSale(db::Connection& c, const QString& saleId) {
    LocalPage page;
    if (auto row = db::ops::getSaleById(c, saleId)) {
        page.items.push_back(db::ops::getSaleItems(c, row->id));
        page.rows.push_back(std::move(*row));
        page.entries = saleEntriesOf(c, page.rows);
        page.balances = debtBalancesOf(c, page.rows);
    }
    return page;
}

}  // namespace

QCoro::Task<std::optional<Sale>> SalesController::findLocalSale(QString saleId) {
    const LivenessGuard guard(this);
    auto* database = registry().maybeFind<db::AppDatabase>();
    if (!database || saleId.isEmpty()) co_return std::nullopt;
    try {
        QCoro::Task<LocalPage> read =
            database->run([saleId](db::Connection& c) { return readLocalSale(c, saleId); });
        const LocalPage page = co_await read;
        if (!guard || page.rows.empty()) co_return std::nullopt;
        const db::LocalSale& row = page.rows.front();
        Sale sale = saleFromLocal(row, page.items.front());
        applyLocalBalance(sale, row, page.balances);
        applyLocalSyncState(sale, row, page.entries);
        co_return sale;
    } catch (const std::exception& e) {
        qWarning().noquote() << "[SalesController] Local DB sale lookup error: " << e.what();
        co_return std::nullopt;
    }
}

QCoro::Task<SalesController::LocalStanding> SalesController::localStanding(QString saleId) {
    const LivenessGuard guard(this);
    auto* database = registry().maybeFind<db::AppDatabase>();
    if (!database || saleId.isEmpty()) co_return LocalStanding{};
    struct Read {
        std::optional<db::LocalSyncQueue> entry;
        LocalPage page;
    };
    try {
        QCoro::Task<Read> read = database->run([saleId](db::Connection& c) {
            Read out;
            out.entry = db::ops::getSyncQueueEntry(c, saleId);
            QString id = saleId;
            // A synced sale lives on under the server's id.
            const auto& entry = out.entry;
            if (entry && entry->syncStatus == QLatin1String(db::queue_status::synced) &&
                entry->serverId && !entry->serverId->isEmpty())
                id = *entry->serverId;
            out.page = readLocalSale(c, id);
            return out;
        });
        const Read result = co_await read;
        if (!guard) co_return LocalStanding{};
        LocalStanding standing{.readable = true, .entry = result.entry, .sale = std::nullopt};
        if (!result.page.rows.empty()) {
            const db::LocalSale& row = result.page.rows.front();
            Sale sale = saleFromLocal(row, result.page.items.front());
            applyLocalBalance(sale, row, result.page.balances);
            applyLocalSyncState(sale, row, result.page.entries);
            standing.sale = std::move(sale);
        }
        co_return standing;
    } catch (const std::exception& e) {
        qWarning().noquote() << "[SalesController] Local DB sale lookup error: " << e.what();
        co_return LocalStanding{};
    }
}

Item SalesController::itemFromLocal(const db::LocalSaleItem& row) {
    Item item;
    item.productId = row.productId;
    item.productName = row.productName;
    item.quantity = sale_json::wholeIfPossible(row.quantity);
    item.unitPrice = Json(row.unitPrice);
    item.costPrice = Json(0.0);
    item.unit = row.unit;
    if (row.unitQuantity) item.unitQuantity = sale_json::wholeIfPossible(*row.unitQuantity);
    return item;
}

QString SalesController::cashierDisplayName(const db::LocalSale& row) const {
    if (row.cashierName && !row.cashierName->trimmed().isEmpty()) return row.cashierName->trimmed();
    const SessionView session = sessionView();
    if (session.uid && row.cashierId == session.uid) {
        if (const auto* auth = registry().maybeFind<AuthController>();
            auth && auth->currentUser()) {
            const QString full =
                (auth->currentUser()->firstName + QLatin1Char(' ') + auth->currentUser()->lastName)
                    .trimmed();
            if (!full.isEmpty()) return full;
        }
    }
    if (!row.cashierId || row.cashierId->isEmpty()) return QStringLiteral("Cashier");
    // Another member's sale: their name from the team list, when a team controller is
    // registered (looking it up builds it, which starts the list's load).
    if (registry().isRegistered<TeamController>()) {
        if (auto name = registry().find<TeamController>().memberName(*row.cashierId)) return *name;
    }
    return QStringLiteral("Cashier");
}

Sale SalesController::saleFromLocal(const db::LocalSale& row,
                                    const std::vector<db::LocalSaleItem>& items) const {
    const SessionView session = sessionView();
    Sale sale;
    sale.id = row.id;
    sale.businessId = session.businessId.value_or(QString());
    const QString createdBy = row.cashierId ? *row.cashierId : session.uid.value_or(QString());
    sale.createdBy = createdBy;
    const bool own = session.uid && row.cashierId == session.uid;
    sale.createdByDetails = CreatedByDetails{
        createdBy, cashierDisplayName(row),
        own ? session.role.value_or(QStringLiteral("staff")) : QStringLiteral("staff")};
    for (const db::LocalSaleItem& item : items) sale.items.push_back(itemFromLocal(item));
    sale.subtotal = Json(row.totalAmount);
    sale.totalAmount = Json(row.totalAmount);
    sale.totalCost = Json(0);
    sale.profit = Json(0);
    sale.amountPaid = Json(row.amountPaid);
    sale.customerName = row.customerName;
    sale.customerPhone = row.customerPhone.value_or(QString());
    sale.customerEmail = QString();
    sale.notes = QString();
    sale.paymentStatus = row.paymentStatus;
    sale.paymentMethod = row.paymentMethod;
    sale.createdAt = row.createdAt;
    return sale;
}

std::vector<Sale> SalesController::filteredSales() const {
    std::vector<Sale> out;
    for (const Sale& sale : m_sales)
        if (isShown(sale)) out.push_back(sale);
    return out;
}

std::optional<Sale> SalesController::reloadedCopyOf(const Sale& shown) const {
    if (!shown.id || shown.id->isEmpty()) return std::nullopt;
    const auto loaded = std::find_if(m_sales.begin(), m_sales.end(),
                                     [&shown](const Sale& sale) { return sale.id == shown.id; });
    if (loaded == m_sales.end()) return std::nullopt;
    Sale fresh = *loaded;
    const auto blank = [](const std::optional<QString>& text) {
        return !text || text->isEmpty();
    };
    if (blank(fresh.notes)) fresh.notes = shown.notes;
    if (blank(fresh.customerEmail)) fresh.customerEmail = shown.customerEmail;
    if (blank(fresh.debtId)) fresh.debtId = shown.debtId;
    if (!fresh.outstandingBalance || fresh.outstandingBalance->is_null())
        fresh.outstandingBalance = shown.outstandingBalance;
    if (fresh == shown) return std::nullopt;  // equal, notes aside: nothing changes
    return fresh;
}

void SalesController::followReloadedSale(QObject* receiver, QPointer<SalesController>& followed,
                                         std::function<const std::optional<Sale>&()> shown,
                                         std::function<void(Sale)> take) {
    auto* sales = registry().maybeFind<SalesController>();
    if (!sales || sales == followed) return;
    followed = sales;
    // The connections go with the list's controller, so it outlives every call.
    const auto follow = [sales, shown = std::move(shown), take = std::move(take)] {
        const std::optional<Sale>& current = shown();
        if (!current) return;
        if (std::optional<Sale> fresh = sales->reloadedCopyOf(*current)) take(std::move(*fresh));
    };
    connect(sales, &SalesController::salesChanged, receiver, follow);
    connect(sales, &SalesController::salesAppended, receiver, [follow](int) { follow(); });
}

bool SalesController::isShown(const Sale& sale) const {
    return saleMatchesSearch(saleSearchFields(sale), m_syncFilter, m_searchQuery);
}

void SalesController::setSyncFilter(const QString& filter) {
    if (m_syncFilter == filter) return;
    m_syncFilter = filter;
    emit syncFilterChanged();
    emit salesChanged();
}

void SalesController::setSearchQuery(const QString& query) {
    if (m_searchQuery == query) return;
    m_searchQuery = query;
    emit searchQueryChanged();
    if (!m_searchTimer) m_searchTimer = m_clock.createTimer();
    m_searchTimer->start(searchDebounce, [this, guard = LivenessGuard(this)] {
        if (guard) spawn(getSales(true), QStringLiteral("[SalesController] search reload"));
    });
}

void SalesController::setDateFilter(std::optional<QDateTime> start, std::optional<QDateTime> end) {
    if (m_startDate == start && m_endDate == end) return;
    m_startDate = std::move(start);
    m_endDate = std::move(end);
    emit dateFilterChanged();
}

void SalesController::setSalespersonId(std::optional<QString> id) {
    m_salespersonId = std::move(id);
}

QCoro::Task<void> SalesController::getAnalytics() {
    const LivenessGuard guard(this);
    QCoro::Task<Result<SalesAnalytics>> call = m_repo->getAnalytics();
    const Result<SalesAnalytics> result = co_await call;
    if (!guard) co_return;
    if (const Failure* failure = result.failureOrNull()) {
        if (!failure_rules::wasCancelled(*failure))
            qInfo().noquote() << "Error fetching analytics: " + failure->message();
    } else {
        m_analytics = result.valueOrNull();
    }
    if (auto* database = registry().maybeFind<db::AppDatabase>()) {
        try {
            QCoro::Task<UnsyncedTotals> read = database->run([](db::Connection& c) {
                UnsyncedTotals totals;
                for (const db::LocalSale& row : db::ops::getSalesWaitingToSync(c)) {
                    ++totals.count;
                    totals.revenue += row.totalAmount;
                }
                return totals;
            });
            const UnsyncedTotals totals = co_await read;
            if (!guard) co_return;
            m_unsyncedTotals = totals;
        } catch (const std::exception& e) {
            qWarning().noquote() << "[SalesController] Failed to count unsynced sales: "
                                 << e.what();
        }
    }
    if (!guard) co_return;
    emit analyticsChanged();
}

QCoro::Task<bool> SalesController::deleteSale(QString saleId) {
    const LivenessGuard guard(this);
    // The window's overlay until the deletion has ended, beside any the caller holds.
    LoadingHold overlay;
    setLoading(true);
    setErrorMessage(std::nullopt);
    QCoro::Task<Result<QString>> call = m_repo->deleteSale(saleId);
    const Result<QString> result = co_await call;
    if (!guard) co_return result.isSuccess();
    bool deleted = false;
    if (const Failure* failure = result.failureOrNull()) {
        setErrorMessage(failure->message());
        errorToast(failure->message());
    } else {
        deleted = true;
        // The sale's local rows go too, or the offline history would bring it back.
        if (auto* database = registry().maybeFind<db::AppDatabase>()) {
            try {
                QCoro::Task<void> removal = database->run(
                    [saleId](db::Connection& c) { db::ops::deleteLocalSale(c, saleId); });
                co_await removal;
            } catch (const std::exception& e) {
                qWarning().noquote()
                    << "[SalesController] local copy of a deleted sale kept:" << e.what();
            }
            if (!guard) co_return true;
        }
        reload();
        if (auto* catalogue = registry().maybeFind<SaleCatalogueHooks>())
            catalogue->reloadProductsAfterSale();
        AnalyticsService::tryLog(QStringLiteral("delete_sale"));
        successToast(*result.valueOrNull());
    }
    overlay.release();
    setLoading(false);
    co_return deleted;
}

void SalesController::syncAllPending() {
    auto* engine = registry().maybeFind<OfflineSyncService>();
    if (!engine) {
        errorToast(
            QStringLiteral("Sync isn't available right now. Restart the app and try again."));
        return;
    }
    if (!isOnline()) {
        errorToast(QStringLiteral("You're offline. Connect to the internet and try again."));
        return;
    }
    if (engine->isManualSyncRunning()) {
        infoToast(QStringLiteral("Sync is already running."));
        return;
    }
    infoToast(QStringLiteral("Syncing in the background…"));
    engine->startManualSync();
}

bool SalesController::isSyncRunning() const {
    const auto* engine = registry().maybeFind<OfflineSyncService>();
    return engine && engine->isSyncing();
}

// ---- the cart

void SalesController::setCart(std::vector<SaleItem> items) {
    m_cartItems = std::move(items);
    ++m_cartRevision;
    calculateTotal();
}

void SalesController::calculateTotal() {
    double total = 0;
    for (const SaleItem& line : m_cartItems) total += line.totalRevenue();
    m_cartTotal = total;
    emit cartChanged();
}

std::optional<SaleItem> SalesController::mergeCartLines(const SaleItem& existing,
                                                        const SaleItem& incoming,
                                                        const QString& baseUnit) {
    if (existing.quantity <= 0 || incoming.quantity <= 0) return std::nullopt;
    auto perBase = [](const SaleItem& line) {
        return line.unitPrice * line.unitQuantity / line.quantity;
    };
    if (std::fabs(perBase(existing) - perBase(incoming)) >= 0.005) return std::nullopt;
    auto unitKey = [](const QString& unit) { return unit.trimmed().toLower(); };
    if (unitKey(existing.unit) == unitKey(incoming.unit)) {
        return existing.copyWith(existing.quantity + incoming.quantity,
                                 existing.unitQuantity + incoming.unitQuantity);
    }
    const double base = existing.quantity + incoming.quantity;
    double price = perBase(incoming);
    if (incoming.unitQuantity == incoming.quantity)
        price = incoming.unitPrice;
    else if (existing.unitQuantity == existing.quantity)
        price = existing.unitPrice;
    return existing.copyWith(base, base, baseUnit, price);
}

void SalesController::addToCart(const SaleItem& line, double stock, const QString& baseUnit) {
    std::vector<SaleItem> items = m_cartItems;
    auto existing = std::find_if(items.begin(), items.end(), [&](const SaleItem& item) {
        return item.productId == line.productId;
    });
    const double wanted = line.quantity + (existing != items.end() ? existing->quantity : 0.0);
    if (wanted > stock) {
        errorToast(
            QStringLiteral("Only %1 left in stock.").arg(NumExtensions::toCleanQuantity(stock)));
        return;
    }
    if (existing == items.end()) {
        items.push_back(line);
        setCart(std::move(items));
        successToast(QStringLiteral("%1 added to the cart.").arg(line.productName));
        return;
    }
    const auto merged = mergeCartLines(*existing, line, baseUnit);
    if (!merged) {
        errorToast(QStringLiteral("%1 is already in the cart at a different price. Edit that line "
                                  "to change it.")
                       .arg(line.productName));
        return;
    }
    *existing = *merged;
    setCart(std::move(items));
    successToast(
        QStringLiteral("Added %1 %2 %3 to the cart.")
            .arg(NumExtensions::toCleanQuantity(line.unitQuantity), line.unit, line.productName));
}

void SalesController::replaceCartLine(const SaleItem& line) {
    std::vector<SaleItem> items = m_cartItems;
    for (SaleItem& item : items) {
        if (item.productId == line.productId) {
            item = line;
            setCart(std::move(items));
            return;
        }
    }
}

void SalesController::removeFromCart(const QString& productId) {
    std::vector<SaleItem> items;
    for (const SaleItem& item : m_cartItems) {
        if (item.productId != productId) items.push_back(item);
    }
    if (items.size() != m_cartItems.size()) setCart(std::move(items));
}

void SalesController::clearCart() { setCart({}); }

// ---- checkout

std::optional<Sale> SalesController::checkDuplicateSale(const QString& customerName,
                                                        const std::vector<SaleItem>& lines,
                                                        double cartTotal) const {
    if (lines.empty()) return std::nullopt;
    const QDateTime now = m_clock.now();
    QSet<QString> products;
    for (const SaleItem& line : lines) products.insert(line.productId);
    QString customer = customerName.trimmed().toLower();
    if (customer.isEmpty()) customer = QStringLiteral("walk-in customer");
    for (const Sale& sale : m_sales) {
        if (!sale.createdAt) continue;
        const qint64 minutes = std::llabs(sale.createdAt->secsTo(now)) / 60;
        if (minutes > 30 && sale.isSynced) continue;
        if (std::fabs(sale_json::toDouble(sale.totalAmount) - cartTotal) > 0.5) continue;
        QString name = lowerTrim(sale.customerName);
        if (name.isEmpty()) name = QStringLiteral("walk-in customer");
        if (name != customer) continue;
        QSet<QString> saleProducts;
        for (const Item& item : sale.items) saleProducts.insert(item.productId.value_or(QString()));
        if (saleProducts.size() != products.size()) continue;
        if (!products.contains(saleProducts)) continue;
        return sale;
    }
    return std::nullopt;
}

namespace {

SaleCashier currentCashier() {
    const SessionView session = sessionView();
    return {session.uid,
            session.displayName.isEmpty() ? QStringLiteral("Cashier") : session.displayName,
            session.role.value_or(QStringLiteral("staff")), session.businessId.value_or(QString())};
}

// The offline lease's refusal of a sale kept on this device, or none when it allows it.
QCoro::Task<std::optional<QString>> offlineLeaseRefusal() {
    auto* lease = registry().maybeFind<SyncLeaseManager>();
    if (!lease) co_return std::nullopt;
    QCoro::Task<bool> check = lease->checkLeaseStatus();
    static_cast<void>(co_await check);
    if (!lease->isLocked()) co_return std::nullopt;
    const QString message = lease->statusMessage();
    co_return !message.isEmpty()
        ? message
        : QStringLiteral("This device has been offline too long. Reconnect to the internet "
                         "before recording more sales.");
}

// The sale, its lines, the debt and the queue entry in one local transaction; the sale
// to show once it has committed.
QCoro::Task<Sale> writeOfflineSale(Checkout checkout, QDateTime now) {
    auto& database = registry().find<db::AppDatabase>();
    const SaleCashier cashier = currentCashier();
    OfflineSaleRows rows =
        offlineSaleRows(checkout, cashier, QStringLiteral("REC-%1").arg(now.toMSecsSinceEpoch()));
    QCoro::Task<void> write =
        database.recordSaleTransaction(std::move(rows.sale), std::move(rows.items),
                                       std::move(rows.debt), std::move(rows.queue));
    co_await write;
    co_return offlineSale(checkout, cashier);
}

// The stored stock already holds the decrement; the loaded catalogue follows (its
// failure changes nothing).
void lowerLoadedStock(const std::vector<SaleItem>& lines) {
    auto* catalogue = registry().maybeFind<SaleCatalogueHooks>();
    if (!catalogue) return;
    std::vector<std::pair<QString, double>> sold;
    for (const SaleItem& line : lines) sold.emplace_back(line.productId, line.quantity);
    try {
        catalogue->applySoldQuantities(sold);
    } catch (...) {
    }
}

}  // namespace

QCoro::Task<std::optional<Sale>> SalesController::createSale(Checkout checkout) {
    // A sign-out of an ended session waits until this sale is kept or refused.
    const SessionEndHold hold;
    LivenessGuard guard(this);
    m_lastFailure.reset();
    m_lastSaleRecorded = false;
    setProcessing(true);
    setErrorMessage(std::nullopt);
    checkout.operationId = checkout.operationId.trimmed();
    if (checkout.operationId.isEmpty()) checkout.operationId = generateUuidV4();
    if (!checkout.createdAt.isValid()) checkout.createdAt = m_clock.now().toUTC();
    const qint64 epoch = *guard.session().epoch();

    if (!isOnline()) {
        QCoro::Task<std::optional<Sale>> offline = saveOfflineSale(std::move(checkout), epoch);
        co_return co_await offline;
    }
    QCoro::Task<Result<Sale>> call = m_repo->checkout(checkout.saleBody(), checkout.operationId);
    const Result<Sale> result = co_await call;
    if (!guard.ownerAlive()) co_return std::nullopt;
    if (const Failure* failure = result.failureOrNull()) {
        if (failure_rules::writeApplied(*failure)) {
            QCoro::Task<std::optional<Sale>> kept = keepRecordedSale(std::move(checkout), epoch);
            co_return co_await kept;
        }
        if (failure_rules::sessionEnded(*failure)) {
            // The session ended under the sale (its token could not be renewed): the sale
            // is kept here for the session that made it, whose queue it joins, and syncs
            // once the same account signs in again. The sign-out waits for it.
            QCoro::Task<std::optional<Sale>> kept = saveOfflineSale(
                std::move(checkout), epoch,
                QStringLiteral("Your session has ended. The sale is saved on this phone and "
                               "will sync after you sign in again."));
            co_return co_await kept;
        }
        if (failure_rules::isRecordedNetwork(*failure)) {
            QCoro::Task<std::optional<Sale>> offline =
                saveAfterLostAttempt(std::move(checkout), *failure, epoch);
            co_return co_await offline;
        }
        refuseSale(*failure);
        co_return std::nullopt;
    }
    if (auto* catalogue = registry().maybeFind<SaleCatalogueHooks>())
        catalogue->reloadProductsAfterSale();
    reload();
    countCompletedSale();
    AnalyticsService::tryLog(QStringLiteral("create_sale"));
    finishRecordedSale(QStringLiteral("Sale recorded."));
    co_return result.valueOrNull();
}

QCoro::Task<std::optional<Sale>> SalesController::saveAfterLostAttempt(Checkout checkout,
                                                                       Failure failure,
                                                                       qint64 sessionEpoch) {
    const LivenessGuard guard(this);
    // The server may have recorded the sale under its own id (no answer in time, a dropped
    // reply, a gateway time-out), and until a sync run settles it the list would show it
    // twice. A silent run follows as soon as the server answers again.
    const bool mayHaveLanded = failure_rules::mayHaveBeenApplied(failure);
    QCoro::Task<std::optional<Sale>> offline = saveOfflineSale(std::move(checkout), sessionEpoch);
    std::optional<Sale> saved = co_await offline;
    if (saved && mayHaveLanded && guard) {
        if (auto* engine = registry().maybeFind<OfflineSyncService>())
            engine->syncWhenServerAnswers();
    }
    co_return saved;
}

QCoro::Task<std::optional<Sale>> SalesController::keepRecordedSale(Checkout checkout,
                                                                   qint64 sessionEpoch) {
    const LivenessGuard guard = LivenessGuard(this).session(sessionEpoch);
    // The server answered with success, so the sale is recorded; what it sent could not be
    // read, so its figures are unknown here. The sale is kept on this device as an offline
    // sale is (sale, lines, stock, debt, queue entry), under the same id: the history and
    // the sale's page show it at once, and the sync's "duplicate" answer settles it under
    // the server's id. Nothing asks the server for it again under another key. No lease
    // check: the server has just answered. A sign-out or business switch meanwhile: the
    // queue is no longer this session's, and the server keeps the sale on its own.
    std::optional<Sale> local;
    bool keepFailed = false;
    if (guard) {
        try {
            QCoro::Task<Sale> write = writeOfflineSale(checkout, m_clock.now());
            local = co_await write;
            lowerLoadedStock(checkout.lines);
        } catch (...) {
            // Recorded on the server all the same: the history brings it from there.
            if (!local) {
                keepFailed = true;
                friendlyError(std::current_exception(), keepFailedText());
            }
        }
    }
    if (!guard.ownerAlive()) co_return local;
    if (local) {
        if (auto* engine = registry().maybeFind<OfflineSyncService>())
            engine->syncWhenServerAnswers();
    }
    if (auto* catalogue = registry().maybeFind<SaleCatalogueHooks>())
        catalogue->reloadProductsAfterSale();
    reload();
    countCompletedSale();
    AnalyticsService::tryLog(QStringLiteral("create_sale"));
    finishRecordedSale(local ? QStringLiteral("Sale recorded, but the details could not be read. "
                                              "It is kept on this phone until it syncs.")
                             : QStringLiteral("Sale recorded, but the details could not be read."));
    // The storage failure is told after the sale's own message, so it is the one left shown.
    if (keepFailed) errorToast(keepFailedText());
    co_return local;
}

void SalesController::refuseSale(const Failure& failure) {
    m_lastFailure = failure;
    setErrorMessage(failure.message());
    errorToast(failure.message());
    setProcessing(false);
}

void SalesController::countCompletedSale() {
    if (auto* storage = registry().maybeFind<SecureStorageService>())
        spawn(storage->incrementCompletedTransactionsCount(),
              QStringLiteral("[SalesController] sales counter"));
}

QString SalesController::keepFailedText() {
    return QStringLiteral("Couldn't keep the recorded sale on this phone.");
}

void SalesController::finishRecordedSale(const QString& message) {
    m_lastSaleRecorded = true;
    successToast(message);
    m_cartItems.clear();
    ++m_cartRevision;
    calculateTotal();
    setProcessing(false);
}

QCoro::Task<std::optional<Sale>> SalesController::saveOfflineSale(Checkout checkout,
                                                                  qint64 sessionEpoch,
                                                                  QString savedMessage) {
    const LivenessGuard guard = LivenessGuard(this).session(sessionEpoch);
    std::optional<Sale> local;
    try {
        QCoro::Task<std::optional<QString>> lease = offlineLeaseRefusal();
        const std::optional<QString> refusal = co_await lease;
        if (!guard.ownerAlive()) co_return std::nullopt;
        if (refusal) {
            errorToast(*refusal);
            setProcessing(false);
            co_return std::nullopt;
        }
        // A sign-out or business switch during the wait: this cart belonged to the session
        // that ended, and its queue is no longer the one being filled.
        if (!guard) throw std::runtime_error("the session changed while the sale was being saved");
        QCoro::Task<Sale> write = writeOfflineSale(checkout, m_clock.now());
        local = co_await write;
        lowerLoadedStock(checkout.lines);
    } catch (...) {
        // After the transaction the sale is saved: nothing later undoes that.
        if (!local) {
            const QString failedText =
                QStringLiteral("Couldn't save the sale. Check your storage and try again.");
            friendlyError(std::current_exception(), failedText);
            errorToast(failedText);
        }
    }
    if (!local) {
        if (guard.ownerAlive()) setProcessing(false);
        co_return std::nullopt;
    }
    if (!guard.ownerAlive()) co_return local;
    // The history lists the sale at once, unsynced, and the summary counts it.
    reload();
    countCompletedSale();
    finishRecordedSale(!savedMessage.isEmpty()
                           ? savedMessage
                           : QStringLiteral(
                                 "Sale saved on this phone. It will sync when you're back online."));
    co_return local;
}

}  // namespace pazuno
