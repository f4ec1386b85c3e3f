/*
 * Loads, pages, searches and reloads a list of debts and its summary from a server and a local
 * table, in coroutines whose answers may arrive out of order. Each load raises the request
 * generation and notes the session epoch, then builds a guard from both and asks it after an
 * await, before the list or the paging state changes. Server pages pass through storeServerPage
 * before they reach the list. The cursor, the page number, the more flag and the local paging flag
 * form one shared state: loadMore continues from wherever the last load left it.
 */
#include "features/debt/controllers/debts_controller.h"

#include <algorithm>

#include <QDebug>
#include <QHash>
#include <QSet>

#include "core/database/app_database.h"
#include "core/network/refresh_interceptor.h"
#include "core/services/reachability/network_service.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/session/session_identity.h"
#include "core/services/sync/offline_sync_service.h"
#include "core/services/user_settings/locale_service.h"
#include "core/utils/host_diagnostics.h"
#include "core/utils/spawn.h"
#include "core/utils/ui_utils.h"
#include "features/auth/controllers/main_controller.h"
#include "l10n/app_localizations.h"

namespace pazuno {

namespace {

QString offlineMoreText() {
    return appStrings()->text(
        QStringLiteral("You're offline. Reconnect to load more debts."),
        QStringLiteral("Ba ka kan layi. Sake haɗawa don loda ƙarin basussuka."));
}

// The query must already be in lower case, since only the text is lowered here. A missing text
// does not match, not even an empty query.
bool containsLower(const std::optional<QString>& text, const QString& query) {
    return text && text->toLower().contains(query);
}

}  // namespace

// The clock is kept by reference, so it must outlive the controller. The search timer and the
// freshness rule both run on it.
DebtsController::DebtsController(Clock& clock, QObject* parent)
    : QObject(parent),
      m_clock(clock),
      m_repo(std::make_unique<DebtRepo>()),
      m_freshness([&clock]() -> Clock& { return clock; }) {}

DebtsController::~DebtsController() = default;

void DebtsController::onInit() {
    spawn([this] { return fetchInitialData(); }, QStringLiteral("[DebtsController] first load"));
    // Every choice of the Debts entry, the one already chosen included.
    m_tabWorker = MainController::whenEntryChosen(this, QStringLiteral("Debts"), [this] { showAgain(); });
    // Without a sync engine in the registry the controller still works; the list is then just not
    // reloaded after a sync run.
    if (auto* engine = registry().maybeFind<OfflineSyncService>())
        m_syncWorker = connect(engine, &OfflineSyncService::lastResultChanged, this,
                               &DebtsController::onSyncResult);
}

void DebtsController::onClose() {
    QObject::disconnect(m_tabWorker);
    QObject::disconnect(m_syncWorker);
    endWork();
    if (m_searchTimer) m_searchTimer->cancel();
    // Raising the generation makes the guard of every load still waiting fail, so a late answer
    // finds its number outdated and leaves the list alone.
    ++m_requestGeneration;
}

// A missing network service counts as offline, which sends the loads to the local table.
bool DebtsController::isOnline() {
    const auto* network = registry().maybeFind<NetworkService>();
    return network && network->isOnline();
}

// The epoch is read from the member, not passed in, so a load must set both m_requestGeneration
// and m_generationEpoch before it asks for its guard.
LivenessGuard DebtsController::loadGuard(qint64 generation) const {
    return LivenessGuard(this).load(m_requestGeneration, generation).session(m_generationEpoch);
}

// The flag is one of the load state members, passed by reference. The signal goes out only on a
// real change, so calling this again with the same value costs the view nothing.
void DebtsController::setFlag(bool& flag, bool value) {
    if (flag == value) return;
    flag = value;
    emit loadStateChanged();
}

void DebtsController::setErrorMessage(std::optional<QString> message) {
    if (m_errorMessage == message) return;
    m_errorMessage = std::move(message);
    emit loadStateChanged();
}

void DebtsController::replaceDebts(std::vector<Debt> debts) {
    m_debts = std::move(debts);
    emit debtsChanged();
}

// Pages can overlap when the server's list shifts between two requests: if a new debt pushes the
// last one of page 1 down, page 2 brings it again. Such a repeat is skipped and the copy already
// listed stays, with its place and its figures.
void DebtsController::appendDebts(const std::vector<Debt>& more) {
    QSet<QString> ids;
    for (const Debt& debt : m_debts) ids.insert(debt.id);
    bool appended = false;
    for (const Debt& debt : more) {
        if (ids.contains(debt.id)) continue;
        ids.insert(debt.id);
        m_debts.push_back(debt);
        appended = true;
    }
    if (appended) emit debtsChanged();
}

// ---- the search and the filter

void DebtsController::setSearchQuery(const QString& query) {
    if (m_searchQuery == query) return;
    // The query takes effect at once for filteredDebts, which narrows the debts already loaded;
    // only the new load waits for the timer.
    m_searchQuery = query;
    emit searchQueryChanged();
    if (!m_searchTimer) m_searchTimer = m_clock.createTimer();
    m_searchTimer->start(searchDebounce, [this, guard = LivenessGuard(this)] {
        // The timer may fire after the controller has closed, so its life is checked before a load
        // is started on it.
        if (!guard) return;
        spawn([this] { return fetchInitialData(); }, QStringLiteral("[DebtsController] search"));
    });
}

void DebtsController::setStatusFilter(const QString& status) {
    if (m_statusFilter == status) return;
    m_statusFilter = status;
    emit statusFilterChanged();
    // Unlike the search text, a filter is a single choice, so its load starts without a delay.
    spawn([this] { return fetchInitialData(); }, QStringLiteral("[DebtsController] status filter"));
}

// Filters only what is loaded and changes nothing. Both the query and the filter are trimmed and
// lowered first, so a filter of " Paid " matches a debt whose status is "PAID".
std::vector<Debt> DebtsController::filteredDebts() const {
    const QString query = m_searchQuery.trimmed().toLower();
    const QString filter = m_statusFilter.trimmed().toLower();
    std::vector<Debt> out;
    for (const Debt& debt : m_debts) {
        bool matches = query.isEmpty() || debt.customerName.toLower().contains(query) ||
                       containsLower(debt.customerPhone, query) ||
                       containsLower(debt.customerEmail, query) ||
                       debt.description.toLower().contains(query) ||
                       debt.id.toLower().contains(query);
        for (const DebtItem& item : debt.items) {
            // Checked at the top of the loop, so a debt that matched by one of its own fields does
            // not look at its items, and the first matching item ends the search.
            if (matches) break;
            matches = item.name.toLower().contains(query);
        }
        if (!matches) continue;
        if (!filter.isEmpty() && filter != QLatin1String("all") && debt.status.toLower() != filter)
            continue;
        out.push_back(debt);
    }
    return out;
}

// ---- loading

QCoro::Task<void> DebtsController::refreshData() {
    QCoro::Task<void> load = fetchInitialData();
    co_await load;
}

void DebtsController::refresh() {
    spawn([this] { return refreshData(); }, QStringLiteral("[DebtsController] refresh"));
}

void DebtsController::showAgain() {
    // A running load is left to finish: another one would raise the generation and throw its
    // answer away.
    if (workEnded() || m_isLoading || m_freshness.isFresh()) return;
    // With nothing listed there are no places to keep, so the first load is used, which also shows
    // the local rows while the server is asked.
    if (m_debts.empty()) {
        spawn([this] { return fetchInitialData(); }, QStringLiteral("[DebtsController] shown again"));
        return;
    }
    reloadInPlace();
}

void DebtsController::reloadInPlace() {
    if (workEnded()) return;
    spawn([this] { return reloadListed(); }, QStringLiteral("[DebtsController] loaded again"));
}

void DebtsController::setPageShown(bool shown) {
    if (m_pageShown == shown) return;
    m_pageShown = shown;
    emit pageShownChanged();
}

void DebtsController::onSyncResult() {
    const auto* engine = registry().maybeFind<OfflineSyncService>();
    // A run that synced nothing gives no reason to load again.
    if (!engine || !engine->lastResult() || engine->lastResult()->synced <= 0) return;
    // Hidden, the list loads again when it is shown: the run's verdicts made it stale.
    if (m_pageShown) showAgain();
}

void DebtsController::requestMore() {
    spawn([this] { return loadMore(); }, QStringLiteral("[DebtsController] next page"));
}

QCoro::Task<void> DebtsController::fetchInitialData() {
    // Raised before anything else, so that an older load still waiting is stale from here on.
    const qint64 g = ++m_requestGeneration;
    m_generationEpoch = currentSessionEpoch();
    const LivenessGuard guard = loadGuard(g);
    // Taken before the request starts: a write made while the answer is on its way must count
    // against the freshness of this load.
    const qint64 writes = LoadFreshness::loadBegins();
    bool fromServer = false;
    m_isInitialLoad = true;
    m_isLoading = true;
    m_errorMessage.reset();
    m_nextCursor.reset();
    m_currentPage = 1;
    m_hasMore = true;
    emit loadStateChanged();

    if (isOnline()) {
        // The server's page is on its way while the local rows are read and shown.
        QCoro::Task<Result<PaginatedDebts>> request =
            m_repo->getDebts(std::nullopt, 1, m_searchQuery, m_statusFilter);
        setFlag(m_isRefreshing, true);
        // Shows the table's first page without touching the paging state, which the server's page
        // is about to set. With advance on, the table would move m_currentPage to 2 and the
        // server's page would then move it to 3, skipping a page.
        QCoro::Task<int> local = loadDebtsFromLocalDb(g, true, false);
        static_cast<void>(co_await local);
        if (!guard) {
            static_cast<void>(co_await request);
            co_return;
        }
        // Only fills a gap: a summary already shown stays until the new one arrives, instead of
        // falling back to the table's totals for a moment.
        if (!m_summary) {
            QCoro::Task<void> localSummary = loadSummaryFromLocalDb();
            co_await localSummary;
            // Only the owner is checked, not the generation. A load overtaken by now goes on, but
            // fetchDebts waits for its answer and drops it, while the summary does not depend on
            // the generation and may still be taken.
            if (!guard.ownerAlive()) co_return;
        }
        if (!m_debts.empty()) setFlag(m_isInitialLoad, false);
        // Both tasks are started before either is awaited, so the summary and the page are fetched
        // side by side.
        QCoro::Task<void> summary = fetchSummary();
        QCoro::Task<bool> page = fetchDebts(g, std::move(request));
        fromServer = co_await page;
        co_await summary;
    } else {
        // With advance on, the table also takes over the paging, so loadMore keeps reading from it
        // even if the connection returns.
        QCoro::Task<int> local = loadDebtsFromLocalDb(g, true, true);
        static_cast<void>(co_await local);
        if (!guard.ownerAlive()) co_return;
        QCoro::Task<void> localSummary = loadSummaryFromLocalDb();
        co_await localSummary;
    }
    // A stale load must leave the flags alone: they now belong to the newer load, which may still
    // be running.
    if (!guard) co_return;
    // Only the server's figures stand for a while; the local table alone is read again.
    if (fromServer) m_freshness.loaded(writes);
    m_isInitialLoad = false;
    m_isLoading = false;
    m_isRefreshing = false;
    emit loadStateChanged();
    // The end-to-end tests read from the outside when the list (and its search) is shown.
    if (hostDiagnostics())
        qInfo().noquote() << QStringLiteral("[App] debts: %1 shown").arg(filteredDebts().size());
}

// Waits for a request the caller has already started. On failure the table's first page takes the
// list and the paging over, and the message is set after that, so rows and error stand together.
QCoro::Task<bool> DebtsController::fetchDebts(qint64 g,
                                              QCoro::Task<Result<PaginatedDebts>> request) {
    const LivenessGuard guard = loadGuard(g);
    const Result<PaginatedDebts> result = co_await request;
    if (!guard) co_return false;
    if (const Failure* failure = result.failureOrNull()) {
        const QString message = failure->message();
        QCoro::Task<int> local = loadDebtsFromLocalDb(g, true, true);
        static_cast<void>(co_await local);
        if (guard) setErrorMessage(message);
        co_return false;
    }
    const PaginatedDebts page = *result.valueOrNull();
    QCoro::Task<std::vector<Debt>> stored = storeServerPage(page.debts);
    std::vector<Debt> shown = co_await stored;
    // Asked again because writing the page was another wait, in which a new search or filter may
    // have started. The rows stay written in the table; only the list is spared.
    if (!guard) co_return false;
    replaceDebts(std::move(shown));
    m_pagingLocally = false;
    m_nextCursor = page.nextCursor;
    m_hasMore = page.hasMore;
    // m_currentPage is the next page to ask for, not the last one loaded: after page 1 with more
    // to come it is 2, and on the last page it stays as it is.
    if (m_hasMore) ++m_currentPage;
    emit loadStateChanged();
    co_return true;
}

// Without a database, or when the write throws, the debts come back with the server's own figures,
// so a failing table does not cost the user the list.
QCoro::Task<std::vector<Debt>> DebtsController::storeServerPage(std::vector<Debt> page) {
    if (page.empty()) co_return page;
    auto* database = registry().maybeFind<db::AppDatabase>();
    if (!database) co_return page;
    try {
        std::vector<db::DebtsCompanion> rows;
        rows.reserve(page.size());
        for (const Debt& debt : page) rows.push_back(debtToCompanion(debt));
        QCoro::Task<std::vector<db::LocalDebt>> write = database->upsertServerDebts(std::move(rows));
        const std::vector<db::LocalDebt> kept = co_await write;
        // The rows the table gives back after the write are laid over the page by id, which is how
        // a debt with queued changes gets its local figures back.
        for (const db::LocalDebt& row : kept) {
            for (Debt& debt : page) {
                if (debt.id == row.id) debt = withLocalFigures(debt, row);
            }
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "Failed to upsert debts to local DB: " << e.what();
    }
    co_return page;
}

// With isInitial the rows replace the list, otherwise they are appended. With advance the paging
// state moves on as well. A stale load or a database error gives 0 and leaves the list and the
// paging as they were.
QCoro::Task<int> DebtsController::loadDebtsFromLocalDb(qint64 g, bool isInitial, bool advance) {
    const LivenessGuard guard = loadGuard(g);
    try {
        auto& database = registry().find<db::AppDatabase>();
        // Works because m_currentPage is the next page: when it is 3, two pages are listed and the
        // offset is two page sizes.
        const qint64 offset = isInitial ? 0 : qint64(m_currentPage - 1) * pageSize;
        QCoro::Task<std::vector<db::LocalDebt>> read =
            database.getDebtsPaged(offset, m_searchQuery, m_statusFilter);
        const std::vector<db::LocalDebt> rows = co_await read;
        if (!guard) co_return 0;
        std::vector<Debt> debts;
        debts.reserve(rows.size());
        for (const db::LocalDebt& row : rows) debts.push_back(debtFromLocal(row));
        if (isInitial) {
            replaceDebts(std::move(debts));
            if (advance) m_pagingLocally = true;
        } else {
            appendDebts(debts);
        }
        if (advance) {
            m_nextCursor.reset();
            // A full page is taken as a sign of more. When the table holds an exact multiple of
            // the page size, one further read comes back empty and ends the paging.
            m_hasMore = rows.size() == std::size_t(pageSize);
            if (m_hasMore) ++m_currentPage;
            emit loadStateChanged();
        }
        co_return int(rows.size());
    } catch (const std::exception& e) {
        qWarning().noquote() << "Local DB debt fetch error: " << e.what();
        co_return 0;
    }
}

QCoro::Task<void> DebtsController::fetchSummary() {
    // Bound to the session but not to a load generation, so a search or a reload does not discard
    // a summary under way.
    const LivenessGuard guard = LivenessGuard(this).session();
    QCoro::Task<Result<DebtSummary>> request = m_repo->getDebtSummary();
    const Result<DebtSummary> result = co_await request;
    if (!guard) co_return;
    if (const auto summary = result.valueOrNull()) {
        m_summary = *summary;
        emit summaryChanged();
        co_return;
    }
    QCoro::Task<void> local = loadSummaryFromLocalDb();
    co_await local;
}

// Totals the whole table, whatever the search or the status filter. On a database error the
// summary shown before stays.
QCoro::Task<void> DebtsController::loadSummaryFromLocalDb() {
    const LivenessGuard guard = LivenessGuard(this).session();
    try {
        auto& database = registry().find<db::AppDatabase>();
        QCoro::Task<std::vector<db::LocalDebt>> read = database.getAllDebts();
        const std::vector<db::LocalDebt> rows = co_await read;
        if (!guard) co_return;
        DebtSummary summary;
        summary.debtorCount = qint64(rows.size());
        for (const db::LocalDebt& row : rows) summary.totalOutstanding += row.outstandingBalance;
        m_summary = summary;
        emit summaryChanged();
    } catch (const std::exception& e) {
        qWarning().noquote() << "Local DB debt summary error: " << e.what();
    }
}

QCoro::Task<void> DebtsController::loadMore() {
    // One page at a time: a second call while a page is loading would ask for the same
    // m_currentPage again.
    if (!m_hasMore || m_isLoading || m_isInitialLoad) co_return;
    const qint64 g = ++m_requestGeneration;
    m_generationEpoch = currentSessionEpoch();
    const LivenessGuard guard = loadGuard(g);
    setFlag(m_isLoading, true);
    if (m_pagingLocally) {
        QCoro::Task<int> local = loadDebtsFromLocalDb(g, false, true);
        static_cast<void>(co_await local);
    } else if (!isOnline()) {
        // The cursor and the page number are kept, so once back online the next call asks for the
        // very page that was refused here.
        setErrorMessage(offlineMoreText());
        setFlag(m_isLoading, false);
        co_return;
    } else {
        QCoro::Task<Result<PaginatedDebts>> request =
            m_repo->getDebts(m_nextCursor, m_currentPage, m_searchQuery, m_statusFilter);
        const Result<PaginatedDebts> result = co_await request;
        if (!guard) co_return;
        // A failure leaves the cursor and the page number alone, so the same page can be asked for
        // again. A network error becomes part of the list's state; other failures are only shown
        // as a toast.
        if (const Failure* failure = result.failureOrNull()) {
            if (failure->isNetworkError())
                setErrorMessage(failure->message());
            else
                errorToast(failure->message());
        } else {
            const PaginatedDebts page = *result.valueOrNull();
            QCoro::Task<std::vector<Debt>> stored = storeServerPage(page.debts);
            const std::vector<Debt> shown = co_await stored;
            if (!guard) co_return;
            appendDebts(shown);
            m_nextCursor = page.nextCursor;
            m_hasMore = page.hasMore;
            if (m_hasMore) ++m_currentPage;
            emit loadStateChanged();
        }
    }
    // When a newer load has taken over, m_isLoading is its flag and must not be cleared here.
    if (!guard) co_return;
    setFlag(m_isLoading, false);
    if (hostDiagnostics())
        qInfo().noquote() << QStringLiteral("[App] debts: %1 shown").arg(filteredDebts().size());
}

// ---- loading the listed debts again

QCoro::Task<void> DebtsController::reloadListed() {
    const qint64 g = ++m_requestGeneration;
    m_generationEpoch = currentSessionEpoch();
    const LivenessGuard guard = loadGuard(g);
    const qint64 writes = LoadFreshness::loadBegins();
    // At least one page, even for a short list. With two and a half pages listed, the loop below
    // asks for three, as long as the server has them.
    const std::size_t extent = std::max<std::size_t>(m_debts.size(), std::size_t(pageSize));
    m_isLoading = true;
    m_isRefreshing = true;
    m_errorMessage.reset();
    emit loadStateChanged();
    // The summary follows on its own (the last answer wins, as at a first load).
    if (isOnline())
        spawn([this] { return fetchSummary(); }, QStringLiteral("[DebtsController] summary"));
    else
        spawn([this] { return loadSummaryFromLocalDb(); },
              QStringLiteral("[DebtsController] local summary"));

    bool fromServer = false;
    std::optional<QString> failed;
    if (isOnline()) {
        std::vector<Debt> reloaded;
        QSet<QString> ids;
        // The walk keeps its cursor and page in local variables. Until it ends, the members still
        // describe the debts listed, so a reload that is overtaken leaves nothing half changed.
        std::optional<QString> cursor;
        int page = 1;
        bool more = false;
        for (;;) {
            QCoro::Task<Result<PaginatedDebts>> request =
                m_repo->getDebts(cursor, page, m_searchQuery, m_statusFilter);
            const Result<PaginatedDebts> result = co_await request;
            if (!guard) co_return;
            if (const Failure* failure = result.failureOrNull()) {
                failed = failure->message();
                // The debts gathered so far are dropped, but storeServerPage has already handed
                // their pages to the local table, which is read next.
                break;
            }
            const PaginatedDebts answer = *result.valueOrNull();
            QCoro::Task<std::vector<Debt>> stored = storeServerPage(answer.debts);
            const std::vector<Debt> shown = co_await stored;
            if (!guard) co_return;
            for (const Debt& debt : shown) {
                if (ids.contains(debt.id)) continue;
                ids.insert(debt.id);
                reloaded.push_back(debt);
            }
            more = answer.hasMore;
            cursor = answer.nextCursor;
            // An empty answer ends the walk even if the server reports more; otherwise the loop
            // could go on without gaining a debt.
            if (!more || answer.debts.empty() || reloaded.size() >= extent) break;
            ++page;
        }
        if (!failed) {
            takeReloaded(std::move(reloaded));
            m_pagingLocally = false;
            m_nextCursor = cursor;
            m_hasMore = more;
            // Again the next page to ask for: after three pages with more to come it is 4, without
            // more it stays 3.
            m_currentPage = more ? page + 1 : page;
            fromServer = true;
        }
    }
    if (!fromServer) {
        // Offline, or the server failed on the way: this device's table, as far.
        QCoro::Task<std::optional<std::vector<Debt>>> local = readLocalExtent(g, extent);
        const std::optional<std::vector<Debt>> reloaded = co_await local;
        if (!guard) co_return;
        // When the table could not be read either, the listed debts stay as they are and only the
        // flags and the message change.
        if (reloaded) takeReloaded(*reloaded);
        if (failed) m_errorMessage = failed;
    }
    if (fromServer) m_freshness.loaded(writes);
    m_isLoading = false;
    m_isRefreshing = false;
    emit loadStateChanged();
    if (hostDiagnostics())
        qInfo().noquote() << QStringLiteral("[App] debts: %1 shown").arg(filteredDebts().size());
}

QCoro::Task<std::optional<std::vector<Debt>>> DebtsController::readLocalExtent(qint64 g,
                                                                              std::size_t extent) {
    const LivenessGuard guard = loadGuard(g);
    std::vector<Debt> debts;
    int pages = 0;
    bool full = false;
    try {
        auto& database = registry().find<db::AppDatabase>();
        do {
            QCoro::Task<std::vector<db::LocalDebt>> read = database.getDebtsPaged(
                qint64(pages) * pageSize, m_searchQuery, m_statusFilter);
            const std::vector<db::LocalDebt> rows = co_await read;
            if (!guard) co_return std::nullopt;
            for (const db::LocalDebt& row : rows) debts.push_back(debtFromLocal(row));
            ++pages;
            full = rows.size() == std::size_t(pageSize);
        } while (full && debts.size() < extent);
    } catch (const std::exception& e) {
        qWarning().noquote() << "Local DB debt fetch error: " << e.what();
        co_return std::nullopt;
    }
    // Set only after the whole read succeeded, so an error on the way leaves the paging as it was.
    // After two full pages m_currentPage is 3, and loadMore reads on at an offset of two page
    // sizes; after a short third page it is 3 too, but m_hasMore is false.
    m_pagingLocally = true;
    m_nextCursor.reset();
    m_hasMore = full;
    m_currentPage = full ? pages + 1 : pages;
    co_return debts;
}

// Merges by id. With A, B, C listed and C, D, A reloaded, the kept debts are A and C in their old
// order, D is new and goes first, B is gone: the result is D, A, C with the new figures.
void DebtsController::takeReloaded(std::vector<Debt> reloaded) {
    QHash<QString, std::size_t> placeOf;
    for (std::size_t i = 0; i < reloaded.size(); ++i) placeOf.insert(reloaded[i].id, i);
    std::vector<bool> taken(reloaded.size(), false);
    std::vector<Debt> listed;
    listed.reserve(reloaded.size());
    for (const Debt& debt : m_debts) {
        const auto at = placeOf.constFind(debt.id);
        // The taken mark also stops an id listed twice from using a debt that has already been
        // moved out of reloaded.
        if (at == placeOf.cend() || taken[*at]) continue;
        taken[*at] = true;
        listed.push_back(std::move(reloaded[*at]));
    }
    std::vector<Debt> next;
    next.reserve(reloaded.size());
    // Only debts not taken are read here, since the taken ones were moved away above. New ones
    // keep the order in which they were reloaded.
    for (std::size_t i = 0; i < reloaded.size(); ++i)
        if (!taken[i]) next.push_back(std::move(reloaded[i]));
    for (Debt& debt : listed) next.push_back(std::move(debt));
    // Without a difference in order or figures no signal is sent, so the view has nothing to
    // rebuild.
    if (next == m_debts) return;
    replaceDebts(std::move(next));
}

// ---- changes from the detail screen

void DebtsController::updateDebtInList(const Debt& debt) {
    for (Debt& listed : m_debts) {
        if (listed.id != debt.id) continue;
        // The debt keeps its place even if its status no longer fits the filter; filteredDebts
        // then leaves it out.
        listed = debt;
        emit debtsChanged();
        spawn([this] { return fetchSummary(); }, QStringLiteral("[DebtsController] summary"));
        return;
    }
}

void DebtsController::removeDebtFromList(const QString& debtId) {
    const auto before = m_debts.size();
    std::erase_if(m_debts, [&](const Debt& d) { return d.id == debtId; });
    if (m_debts.size() != before) emit debtsChanged();
    // The summary can change even when the debt was not among the loaded pages, so this does not
    // depend on a row having been removed.
    spawn([this] { return fetchSummary(); }, QStringLiteral("[DebtsController] summary"));
}

}  // namespace pazuno
