/*
 * Loads the sales history page by page and keeps the list and its summary up to date. getSales
 * chooses between the server and the device's database for each page. A refreshing load replaces
 * the list and a later one appends to it. Each load carries a number taken from m_fetchGeneration
 * and tests a guard built on it after its waits, so a load that has been overtaken leaves the
 * list, cursors and flags alone. Server pages are also written to the local table, and sales still
 * waiting to sync are put ahead of the server's first page. Sync results, deletions and completed
 * sales come back through reload.
 */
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
#include "core/utils/freshness.h"
#include "core/utils/host_diagnostics.h"
#include "core/utils/spawn.h"
#include "core/utils/ui_utils.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/sales/controllers/offline_sale.h"
#include "features/sales/controllers/sales_hooks.h"
#include "features/sales/controllers/sales_session.h"
#include "features/sales/models/sale_search.h"
#include "features/sales/utils/sale_local_cache.h"
#include "features/team/controllers/team_controller.h"

namespace pazuno {

namespace sales_session {

SessionView sessionView() {
    // Without an auth controller the view goes back as constructed. With a controller but no user,
    // only the business can be filled, so callers must treat uid and role as optional.
    SessionView view;
    const auto* auth = registry().maybeFind<AuthController>();
    if (!auth) return view;
    if (const auto& user = auth->currentUser()) {
        // An empty uid is left unset. The ownership checks further down test session.uid first, so
        // a sale row with an empty cashier id can't pass for the session's own.
        if (!user->uid.isEmpty()) view.uid = user->uid;
        // With both names empty the joined text is a single space, which trims to nothing and lets
        // the email stand in.
        view.displayName = (user->firstName + QLatin1Char(' ') + user->lastName).trimmed();
        if (view.displayName.isEmpty()) view.displayName = user->email.trimmed();
        view.role = user->role;
    }
    if (const auto& business = auth->currentBusiness()) view.businessId = business->id;
    return view;
}

}  // namespace sales_session

using sales_session::SessionView;
using sales_session::sessionView;

SalesController::SalesController(Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock), m_repo(std::make_unique<SalesRepo>()) {}

SalesController::~SalesController() = default;

// The first load starts here without being waited for. The sync engine has to be registered by now
// for the list to follow its runs, as the connections are made only once.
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
    // Raising the number outdates every load still under way: its guard fails after the next wait
    // and it writes nothing more.
    ++m_fetchGeneration;
}

void SalesController::onSyncResult() {
    const auto* engine = registry().maybeFind<OfflineSyncService>();
    if (!engine || !engine->lastResult()) return;
    const SyncRunResult& result = *engine->lastResult();
    // A run that settled, failed and conflicted nothing has changed no sale, so it costs no
    // reload.
    if (result.synced == 0 && result.failed == 0 && result.conflicts == 0) return;
    // The summary follows whatever the run settled; the list keeps the pages scrolled to,
    // and the sales shown elsewhere read themselves again.
    if (m_hasAppendedPages) {
        spawn(getAnalytics(), QStringLiteral("[SalesController] summary after sync"));
        emit salesMayHaveChanged();
        return;
    }
    reload();
}

// A list scrolled past its first page is left as it is, and only the signal goes out, because
// getSales(true) would cut it back to one page. Unlike reload, this doesn't ask for the summary
// again.
void SalesController::followRepayment() {
    if (m_hasAppendedPages) {
        emit salesMayHaveChanged();
        return;
    }
    spawn(getSales(true), QStringLiteral("[SalesController] reload after a repayment"));
}

// The two tasks run side by side and neither waits for the other. The list load overtakes an
// earlier one through its new number; the summary has no such number and is guarded only by the
// controller's liveness.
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
    // Only the load that is still current may clear the flags. An older one ending late would
    // otherwise mark the newer one as finished, and a call for more could then start beside it.
    if (!loadGuard(load)) return;
    setLoading(false);
    // Read before the flags change, so the signal goes out only when there was something to end.
    const bool wasFetchingMore = isFetchingMore();
    m_isFetching = false;
    m_isRefreshing = false;
    if (wasFetchingMore) emit fetchingChanged();
}

bool SalesController::isOnline() const {
    // Without a network service the device counts as offline, which sends loads to the local
    // table.
    const auto* network = registry().maybeFind<NetworkService>();
    return network && network->isOnline();
}

// Only the filters sent in the server query count here. The search text and the sync filter don't,
// as isShown applies them to sales already loaded.
bool SalesController::unfiltered() const { return !m_startDate && !m_endDate && !m_salespersonId; }

// The list and the set of device copies are swapped together, so the set speaks of the sales now
// listed. The freshness mark is the one taken when the first page's load began, not one taken now:
// the rows may be as old as that moment.
void SalesController::replaceSales(std::vector<Sale> sales, QSet<QString> deviceIds) {
    m_sales = std::move(sales);
    m_deviceCopies = std::move(deviceIds);
    m_listWrites = m_loadWrites;
    emit salesChanged();
}

// Puts a copy read from the server in the place of the listed one. A sale that isn't listed is not
// added, and a sale without an id is ignored.
void SalesController::replaceListedSale(const Sale& fresh) {
    if (!fresh.id) return;
    for (Sale& listed : m_sales) {
        if (listed.id != fresh.id) continue;
        // Done before the equality test: even when nothing visible differs, the listed sale is now
        // backed by the server's answer and no longer counts as a device copy.
        m_deviceCopies.remove(*fresh.id);
        // Equality of sales leaves the notes out, so they are compared separately; without that, a
        // change of notes alone would be lost here.
        if (listed == fresh && listed.notes == fresh.notes) return;
        listed = fresh;
        emit salesChanged();
        return;
    }
}

// Adds the sales whose id isn't listed yet, and every sale without an id. With A and B listed and
// B and C coming in, only C is added and salesAppended carries 2, the index of the first new row.
// When all are known, nothing is signalled and the list doesn't count as having appended pages.
void SalesController::appendSales(const std::vector<Sale>& more, bool fromDevice) {
    QSet<QString> ids;
    for (const Sale& s : m_sales) {
        if (s.id) ids.insert(*s.id);
    }
    const int first = int(m_sales.size());
    for (const Sale& sale : more) {
        if (sale.id) {
            if (ids.contains(*sale.id)) continue;
            ids.insert(*sale.id);
            if (fromDevice) m_deviceCopies.insert(*sale.id);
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
    // A refresh goes ahead even while another load runs, since the new number below outdates that
    // one. A call for more gives way instead: it returns when the last page is in or a load is
    // already under way.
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
    // A call for more can also be a first page, when no cursor has been received and the page
    // number hasn't moved.
    const bool firstPage = refresh || (!m_nextCursor && m_currentPage == 1);
    // Taken before anything is read, so that a write made during the load isn't taken as already
    // included. replaceSales puts this mark on the list.
    if (firstPage) m_loadWrites = LoadFreshness::loadBegins();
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
            // A list already paging through the table stays there even when the connection is
            // back: its position is a local row, which means nothing to the server. Only a refresh
            // returns to server pages.
            QCoro::Task<int> local = loadSalesFromLocalDb(load, false);
            static_cast<void>(co_await local);
        } else if (!online) {
            // The list came from the server and the connection is gone. Only an unfiltered list
            // goes on from the table; a filtered one keeps what it has and shows the message.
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
        // The flags are cleared before the exception travels on. If m_isFetching stayed set, every
        // later call for more would return at once.
        if (guard) endLoad(load);
        throw;
    }
    if (!guard) co_return;
    // The end-to-end tests read from the outside when the list (and its search) is shown.
    if (loadGuard(load) && hostDiagnostics()) {
        if (firstPage)
            qInfo().noquote() << QStringLiteral("[App] sales history: %1 shown")
                                     .arg(filteredSales().size());
        else
            qInfo().noquote() << QStringLiteral("[App] sales history: %1 loaded")
                                     .arg(m_sales.size());
    }
    endLoad(load);
}

// Fetches one page from the server. For an unfiltered first page the device's rows fill the list
// while the request is out, and the answer then replaces them. On failure the table takes over
// where it can, and the server's message is shown beside its rows.
QCoro::Task<void> SalesController::loadServerPage(qint64 load, bool firstPage, bool noFilter) {
    const LivenessGuard guard = loadGuard(load);
    SalesHistoryQuery query;
    query.cursor = m_nextCursor;
    query.limit = pageSize;
    // The page number is sent only while there is no cursor; once the server has given one, the
    // cursor alone sets the position.
    if (!m_nextCursor) query.page = m_currentPage;
    if (m_startDate) query.startDate = DateTimeExtentions::toDateOnly(*m_startDate);
    if (m_endDate) query.endDate = DateTimeExtentions::toDateOnly(*m_endDate);
    query.salespersonId = m_salespersonId;
    // The request runs while the local rows are read and shown.
    QCoro::Task<Result<SalesRecordModel>> request = m_repo->getSalesHistory(std::move(query));
    if (firstPage && noFilter) {
        m_isRefreshing = true;
        // Called without advancing: these rows are only a preview, so the cursors, the page number
        // and m_hasMore stay as they are for the server's answer.
        QCoro::Task<int> local = loadSalesFromLocalDb(load, true, false);
        static_cast<void>(co_await local);
        // With rows to show, the loading state ends early and m_isRefreshing alone marks that the
        // answer is still on its way. An empty table leaves the loading state on.
        if (guard && !m_sales.empty()) setLoading(false);
    }
    const Result<SalesRecordModel> result = co_await request;
    if (!guard) co_return;

    if (const Failure* failure = result.failureOrNull()) {
        const QString message = failure->message();
        // The table is read a second time, now as the list's source, so that scrolling goes on
        // from its rows. The preview above had left paging untouched.
        if (firstPage && noFilter) {
            QCoro::Task<int> local = loadSalesFromLocalDb(load, true);
            static_cast<void>(co_await local);
        } else if (noFilter && !firstPage && failure->isNetworkError()) {
            // Only a network failure moves a later page over to the table. After any other failure
            // the list stays where it was, and the same page can be asked for again.
            QCoro::Task<void> more = continueSalesFromLocalDb(load);
            co_await more;
        } else if (firstPage && !noFilter) {
            // The list still holds sales of the previous filter, which must not stand under the
            // new one.
            if (guard) replaceSales({}, {});
        }
        // Set after the local reads, and only if this load is still current, so an overtaken load
        // can't put its error over a newer list.
        if (guard) setErrorMessage(message);
        co_return;
    }

    const SalesRecordModel answer = *result.valueOrNull();
    const std::vector<Sale> pageSales = answer.data ? answer.data->items : std::vector<Sale>{};
    if (firstPage) {
        QCoro::Task<std::vector<Sale>> unsyncedTask = getUnsyncedLocalSales();
        // Sales the server may not know yet come first. If X waits on this device and the server
        // sends X and Y, the result is X, Y: the first copy of an id wins, so X keeps its local
        // sync status, and only X counts as a device copy.
        std::vector<Sale> merged = co_await unsyncedTask;
        if (!guard) co_return;
        QSet<QString> ids;
        for (const Sale& s : merged) {
            if (s.id) ids.insert(*s.id);
        }
        // The unsynced sales are this device's own copies.
        QSet<QString> deviceIds = ids;
        for (const Sale& sale : pageSales) {
            if (sale.id) {
                if (ids.contains(*sale.id)) continue;
                ids.insert(*sale.id);
            }
            merged.push_back(sale);
        }
        replaceSales(std::move(merged), std::move(deviceIds));
        m_pagingLocalDb = false;
    } else {
        appendSales(pageSales, false);
    }
    if (!pageSales.empty()) {
        if (auto* database = registry().maybeFind<db::AppDatabase>()) {
            // The page is already shown at this point, so a failed write costs only the offline
            // copy and is logged, not shown as an error.
            try {
                QCoro::Task<void> write = cacheServerSales(*database, pageSales);
                co_await write;
            } catch (const std::exception& e) {
                qWarning().noquote() << "Failed to upsert sales to local DB: " << e.what();
            }
        }
    }
    // The position moves only after the write has ended. Until then m_isFetching holds off a call
    // for more, which would otherwise ask for the same page again.
    if (!guard) co_return;
    m_nextCursor = answer.data ? answer.data->nextCursor : std::nullopt;
    // An answer without data ends the paging, so the list doesn't keep asking.
    m_hasMore = answer.data ? answer.data->hasNext : false;
    if (m_hasMore) ++m_currentPage;
    emit pagingChanged();
}

namespace {

// What one database read brings out for the code that builds the sales. rows and items run in
// parallel: items[i] holds the lines of rows[i], so whoever adds a row must add its lines too.
// orphans is filled only by the read of unsynced sales.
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
        // Synced rows get no balance from here. saleFromLocal sets none either, which lets
        // takenCopy keep the balance the shown copy already has.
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

// Reads the whole queue in one go instead of asking once for each row as saleEntriesOf does; the
// result has the same shape and the same two conditions.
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
    // A synced row has no entry in the map, as saleEntriesOf skips it, so an old conflict message
    // can't show on a settled sale.
    sale.syncError = queued ? entry->conflictMessage : std::nullopt;
}

}  // namespace

// Reads one page from the local table. reset replaces the list, otherwise the page is appended;
// advance makes the table the source for the pages that follow. The result is the number of rows
// read, not of sales added, and 0 also stands for a missing database, an overtaken load or a
// failed read.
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
                    // "All" leaves the sync filter out of the read. isShown applies it afterwards,
                    // so changing that filter needs no new read.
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
        // An overtaken load drops what it read: the list and the local cursor already belong to a
        // newer one.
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
            QSet<QString> deviceIds;
            for (const Sale& sale : sales)
                if (sale.id) deviceIds.insert(*sale.id);
            replaceSales(std::move(sales), std::move(deviceIds));
            // A preview replaces the list too but doesn't set this, or the next page would be
            // taken from the table although the server's answer is on its way.
            if (advance) m_pagingLocalDb = true;
        } else {
            appendSales(sales, true);
        }
        if (advance) {
            // The server's cursor is dropped, as the list now goes on after a local row. On a
            // reset the local cursor goes as well, so an empty first page can't leave the position
            // of the former list behind.
            m_nextCursor.reset();
            if (reset) m_localCursor.reset();
            if (!page.rows.empty())
                m_localCursor = db::ops::SalesPageCursor{page.rows.back().createdAt,
                                                         page.rows.back().id};
            // A full page may have more behind it, a short one is the last. When the table holds
            // exactly two full pages, both reads leave this true, and a third comes back empty and
            // ends the paging.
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

// Moves a list that began with server pages over to the table. The server's position can't be
// translated into a local row, so reading starts again at the top, and appendSales drops the sales
// already listed.
QCoro::Task<void> SalesController::continueSalesFromLocalDb(qint64 load) {
    const LivenessGuard guard = loadGuard(load);
    m_pagingLocalDb = true;
    m_currentPage = 1;
    m_localCursor.reset();
    while (true) {
        // Each round compares the list's size, since rows read aren't always rows added. If the
        // first two local pages hold only listed sales and the third holds a new one, the loop
        // runs three times and stops there; otherwise one scroll could seem to bring nothing.
        const std::size_t before = m_sales.size();
        QCoro::Task<int> local = loadSalesFromLocalDb(load, false);
        const int read = co_await local;
        if (!guard || read == 0 || m_sales.size() > before) co_return;
        // The table has come to its end without a new sale, so there is nothing left to read.
        if (!m_hasMore) co_return;
    }
}

// The sales of this device that still wait to sync, with the state of their queue entries. A
// failed read gives an empty list, so the server's page is then shown without them instead of not
// at all.
QCoro::Task<std::vector<Sale>> SalesController::getUnsyncedLocalSales() {
    const LivenessGuard guard(this);
    auto* database = registry().maybeFind<db::AppDatabase>();
    if (!database) co_return std::vector<Sale>{};
    try {
        QCoro::Task<LocalPage> read = database->run([](db::Connection& c) {
            LocalPage page;
            // Comes first in the same run, so that the queue and the rows read after it already
            // reflect whatever it changed.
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
            // Three cases: a row without an entry that was reported as an orphan shows an error,
            // any other row without an entry is pending, and a queued row carries its entry's own
            // status and message.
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
        // The lines are read before the row is moved into the page, as they need its id. The page
        // ends up with one row or none, so callers test for an empty page before they take the
        // front.
        page.items.push_back(db::ops::getSaleItems(c, row->id));
        page.rows.push_back(std::move(*row));
        page.entries = saleEntriesOf(c, page.rows);
        page.balances = debtBalancesOf(c, page.rows);
    }
    return page;
}

}  // namespace

// An empty result can mean an unknown id, no database, a failed read or an ended session. A caller
// that must tell "not there" from "could not look" uses localStanding.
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
    // The entry and the sale are fetched in one database run, so they belong to the same moment
    // and a sync can't settle the sale between two separate reads.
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
            // For a sale queued under A that the server recorded as S, the row is looked up under
            // S. In every other case, also when a synced entry has no server id, the given id is
            // used.
            if (entry && entry->syncStatus == QLatin1String(db::queue_status::synced) &&
                entry->serverId && !entry->serverId->isEmpty())
                id = *entry->serverId;
            out.page = readLocalSale(c, id);
            return out;
        });
        const Read result = co_await read;
        if (!guard) co_return LocalStanding{};
        // readable is set only here, after the read has succeeded. With it set, a missing entry or
        // sale means that the table really has none.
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

// The cost is a fixed zero and isn't taken from the row, in line with the cost and profit in
// saleFromLocal. The unit quantity stays unset when the row has none.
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

// Looks for a name in this order: the one stored with the sale, the signed-in user's if the sale
// is theirs, the team list's, and last the word "Cashier". The stored name wins, so a later change
// of the account's name doesn't alter old sales.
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
    // A row without a cashier id is put under the session's user, yet it doesn't count as their
    // own below, so its role is "staff" whatever the session's role is.
    const QString createdBy = row.cashierId ? *row.cashierId : session.uid.value_or(QString());
    sale.createdBy = createdBy;
    const bool own = session.uid && row.cashierId == session.uid;
    sale.createdByDetails = CreatedByDetails{
        createdBy, cashierDisplayName(row),
        own ? session.role.value_or(QStringLiteral("staff")) : QStringLiteral("staff")};
    for (const db::LocalSaleItem& item : items) sale.items.push_back(itemFromLocal(item));
    sale.subtotal = Json(row.totalAmount);
    sale.totalAmount = Json(row.totalAmount);
    // Fixed zeros: for a sale built from the table, cost and profit are not worked out and must
    // not be read as real figures.
    sale.totalCost = Json(0);
    sale.profit = Json(0);
    sale.amountPaid = Json(row.amountPaid);
    sale.customerName = row.customerName;
    sale.customerPhone = row.customerPhone.value_or(QString());
    // Left empty here and in the notes; takenCopy treats empty as "not known" and fills both from
    // the copy being shown.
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

// Looks for a newer copy of a shown sale in the loaded list. No result means either that the sale
// isn't listed or that nothing in it has changed; in both cases the shown copy stays.
std::optional<Sale> SalesController::reloadedCopyOf(const Sale& shown) const {
    if (!shown.id || shown.id->isEmpty()) return std::nullopt;
    const auto loaded = std::find_if(m_sales.begin(), m_sales.end(),
                                     [&shown](const Sale& sale) { return sale.id == shown.id; });
    if (loaded == m_sales.end()) return std::nullopt;
    return takenCopy(*loaded, shown, listedFromDevice(*shown.id));
}

// Decides whether a newly read copy takes the place of the shown one. If the shown sale has a debt
// id and the device's copy has none, the id is carried over, and when nothing else differs there
// is no result. A copy from the server is taken with its blanks, since an empty field there is the
// server's own word.
std::optional<Sale> SalesController::takenCopy(Sale fresh, const Sale& shown, bool fromDevice) {
    if (fromDevice) {
        // This device's table keeps none of these for a sale the server recorded: what the
        // shown copy has of them is the last the server said.
        const auto blank = [](const std::optional<QString>& text) {
            return !text || text->isEmpty();
        };
        if (blank(fresh.notes)) fresh.notes = shown.notes;
        if (blank(fresh.customerEmail)) fresh.customerEmail = shown.customerEmail;
        if (blank(fresh.debtId)) fresh.debtId = shown.debtId;
        if (!fresh.outstandingBalance || fresh.outstandingBalance->is_null())
            fresh.outstandingBalance = shown.outstandingBalance;
    }
    if (fresh == shown) return std::nullopt;  // equal, notes aside: nothing changes
    return fresh;
}

QCoro::Task<std::optional<SalesController::ReadCopy>> SalesController::readSaleAgain(
    QString saleId) {
    // Bound to the session as well as to the controller, so a sale read for one account isn't
    // handed on after another has signed in.
    const LivenessGuard guard = LivenessGuard(this).session();
    if (saleId.isEmpty()) co_return std::nullopt;
    if (isOnline()) {
        QCoro::Task<Result<Sale>> request = m_repo->getSaleDetail(saleId);
        const Result<Sale> result = co_await request;
        if (!guard) co_return std::nullopt;
        if (const auto sale = result.valueOrNull()) {
            // The list gets the same copy, so it doesn't fall behind the page that asked for it.
            replaceListedSale(*sale);
            co_return ReadCopy{*sale, false};
        }
        const Failure& failure = *result.failureOrNull();
        // Only a failure to reach the server leads on to the local copy. Any other failure ends
        // the read, as a local copy would then hide what the server said.
        if (!failure.isNetworkError()) {
            if (!failure_rules::wasCancelled(failure))
                qWarning().noquote() << "[SalesController] sale not read again:"
                                     << failure.message();
            co_return std::nullopt;
        }
    }
    QCoro::Task<std::optional<Sale>> local = findLocalSale(saleId);
    std::optional<Sale> copy = co_await local;
    if (!guard || !copy) co_return std::nullopt;
    co_return ReadCopy{std::move(*copy), true};
}

bool SalesController::isShown(const Sale& sale) const {
    return saleMatchesSearch(saleSearchFields(sale), m_syncFilter, m_searchQuery);
}

// No load is needed: the filter works on the sales already in memory, so telling the views to ask
// again is enough.
void SalesController::setSyncFilter(const QString& filter) {
    if (m_syncFilter == filter) return;
    m_syncFilter = filter;
    emit syncFilterChanged();
    emit salesChanged();
}

void SalesController::setSearchQuery(const QString& query) {
    // The same text again neither signals nor restarts the wait.
    if (m_searchQuery == query) return;
    m_searchQuery = query;
    emit searchQueryChanged();
    if (!m_searchTimer) m_searchTimer = m_clock.createTimer();
    // The loaded sales are filtered by the new text at once; the reload waits for the debounce
    // time. It matters most when the table is the list's source, as the text then goes into the
    // read itself and finds sales not loaded so far. The callback tests its own guard because it
    // runs later.
    m_searchTimer->start(searchDebounce, [this, guard = LivenessGuard(this)] {
        if (guard) spawn(getSales(true), QStringLiteral("[SalesController] search reload"));
    });
}

// Only stores the range and signals it. The list keeps its old sales until the next
// getSales(true), which sends the dates to the server.
void SalesController::setDateFilter(std::optional<QDateTime> start, std::optional<QDateTime> end) {
    if (m_startDate == start && m_endDate == end) return;
    m_startDate = std::move(start);
    m_endDate = std::move(end);
    emit dateFilterChanged();
}

// Brings the summary together from the server's figures and the totals of sales still waiting on
// this device. The local part runs even when the server fails, so offline sales are counted
// without a connection.
QCoro::Task<void> SalesController::getAnalytics() {
    const LivenessGuard guard(this);
    QCoro::Task<Result<SalesAnalytics>> call = m_repo->getAnalytics();
    const Result<SalesAnalytics> result = co_await call;
    if (!guard) co_return;
    if (const Failure* failure = result.failureOrNull()) {
        // The last figures received stay in place after a failure.
        if (!failure_rules::wasCancelled(*failure))
            qInfo().noquote() << "Error fetching analytics: " + failure->message();
    } else {
        m_analytics = result.valueOrNull();
    }
    if (auto* database = registry().maybeFind<db::AppDatabase>()) {
        try {
            QCoro::Task<UnsyncedTotals> read = database->run([](db::Connection& c) {
                UnsyncedTotals totals;
                // Two waiting sales of 100 and 250.5 give a count of 2 and a revenue of 350.5. The
                // sums are kept apart from the server's figures and not added to them here.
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
    // Sent once, after both parts, so a listener doesn't see new server figures beside old local
    // totals.
    emit analyticsChanged();
}

QCoro::Task<bool> SalesController::deleteSale(QString saleId) {
    const LivenessGuard guard(this);
    // The window's overlay until the deletion has ended, beside any the caller holds.
    LoadingHold overlay;
    setLoading(true);
    setErrorMessage(std::nullopt);
    // The debt the sale left, as the list knows it: the deletion changes it on the server.
    std::optional<QString> debtId;
    // Looked up before the request, as the list may have been replaced by the time the answer
    // comes. A sale that isn't listed leaves this empty, and keepChangedDebt then does nothing.
    for (const Sale& sale : m_sales)
        if (sale.id == saleId) debtId = sale.debtId;
    QCoro::Task<Result<QString>> call = m_repo->deleteSale(saleId);
    const Result<QString> result = co_await call;
    // The controller or its session is gone, so no state is touched, but the caller still learns
    // what the server did.
    if (!guard) co_return result.isSuccess();
    bool deleted = false;
    if (const Failure* failure = result.failureOrNull()) {
        setErrorMessage(failure->message());
        errorToast(failure->message());
    } else {
        deleted = true;
        keepChangedDebt(debtId);
        // The sale's local rows go too, or the offline history would bring it back.
        if (auto* database = registry().maybeFind<db::AppDatabase>()) {
            try {
                // Must end before the reload below, whose preview reads the same table and would
                // show the deleted sale again.
                QCoro::Task<void> removal = database->run(
                    [saleId](db::Connection& c) { db::ops::deleteLocalSale(c, saleId); });
                co_await removal;
            } catch (const std::exception& e) {
                qWarning().noquote()
                    << "[SalesController] local copy of a deleted sale kept:" << e.what();
            }
            // The server has already deleted the sale, so the answer is true whatever became of
            // the local rows.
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

void SalesController::keepChangedDebt(const std::optional<QString>& debtId) {
    // A sale without a debt has nothing to pass on.
    if (!debtId || debtId->isEmpty()) return;
    if (auto* debts = registry().maybeFind<SaleDebtHooks>()) debts->debtChangedOnServer(*debtId);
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
    // Only a run started by hand turns the request away; a background run doesn't.
    if (engine->isManualSyncRunning()) {
        infoToast(QStringLiteral("Sync is already running."));
        return;
    }
    infoToast(QStringLiteral("Syncing in the background…"));
    // Returns without waiting. The outcome arrives through onSyncResult, which brings the list and
    // the summary up to date.
    engine->startManualSync();
}

bool SalesController::isSyncRunning() const {
    const auto* engine = registry().maybeFind<OfflineSyncService>();
    // Without an engine the answer is simply false.
    return engine && engine->isSyncing();
}

}  // namespace pazuno
