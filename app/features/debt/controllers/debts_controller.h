#pragma once
// DebtsController: the state of the debt list screens, offline first.
//
// Every first load shows the local debts table at once; while the server is
// reachable its first page and summary follow and replace what the table gave, and
// each server debt is written back into the table, so the next offline visit sees it.
// A debt that still has a repayment (or its credit sale) queued on this device keeps
// its local balance and status, in the table and in the list, until the queue entry
// settles: the server does not know about it yet. Offline, list, paging and summary
// come from the local table alone; after a failed server page, further pages come
// from the table too, until the next first load.
//
// The page coming to the front again (its entry chosen, a page above it closed) loads
// again, unforced, unless the list is fresh by the shared rule (core/utils/freshness.h:
// its last load had the server's pages, under 60 seconds ago, with no write since that
// load began) or a load runs; so does a sync run that synced something while the page is
// shown. Such a load keeps what the user had: it asks for as many debts as are listed
// (page after page; offline, from the local table) and takes them in place of the listed
// ones at once: a debt still among them keeps its place in the list with its new figures,
// one that left it goes, and one new to it comes first (the newest change). The view
// keeps its rows, its current row and its scroll place. The user's refresh, a search and
// a status filter start again from the first page.
//
// Every load takes a new generation; an answer for an older one changes nothing, and
// an answer that arrives in another session than the one that asked is dropped.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <memory>
#include <optional>
#include <vector>

#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/liveness_guard.h"
#include "core/utils/clock.h"
#include "core/utils/freshness.h"
#include "features/debt/models/debts_model.h"
#include "features/debt/repo/debt_repo.h"

namespace pazuno {

class DebtsController : public QObject, public RegistryLifecycle, public WorkOwner {
    Q_OBJECT
    Q_PROPERTY(bool isInitialLoad READ isInitialLoad NOTIFY loadStateChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadStateChanged)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY loadStateChanged)
    Q_PROPERTY(bool isFetchingMore READ isFetchingMore NOTIFY loadStateChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY loadStateChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY loadStateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY loadStateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY loadStateChanged)
    Q_PROPERTY(int debtCount READ debtCount NOTIFY debtsChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(QString statusFilter READ statusFilter NOTIFY statusFilterChanged)
    Q_PROPERTY(bool pageShown READ pageShown WRITE setPageShown NOTIFY pageShownChanged)
public:
    static constexpr int pageSize = DebtRepo::pageSize;
    static constexpr std::chrono::milliseconds searchDebounce{500};

    explicit DebtsController(Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~DebtsController() override;

    // The first load and the Debts entry's choices; onClose makes every load still running
    // stale.
    void onInit() override;
    void onClose() override;

    // The first page and the summary anew.
    QCoro::Task<void> fetchInitialData();
    // The same, for the refresh button, pull to refresh and "Try again".
    QCoro::Task<void> refreshData();
    Q_INVOKABLE void refresh();
    // The page is in front again: unless the list is fresh or a load runs, the listed
    // debts loaded again (reloadListed), or a first load when nothing is listed.
    Q_INVOKABLE void showAgain();
    // The listed debts loaded again in place (see above), whatever the freshness; after
    // the user's own write from a debt's page (a repayment kept on this device).
    QCoro::Task<void> reloadListed();
    Q_INVOKABLE void reloadInPlace();
    // Whether the list's page is the one in view (its screen says so): a sync run that
    // synced something loads the list again only then.
    [[nodiscard]] bool pageShown() const { return m_pageShown; }
    void setPageShown(bool shown);
    [[nodiscard]] bool isFresh() const { return m_freshness.isFresh(); }
    // The next page, appended (from the local table when paging locally).
    QCoro::Task<void> loadMore();
    Q_INVOKABLE void requestMore();
    // A different status starts a first load; the same one does nothing.
    Q_INVOKABLE void setStatusFilter(const QString& status);
    // Replaces the listed debt with the same id and asks for the summary again; nothing
    // when it is not listed.
    void updateDebtInList(const Debt& debt);
    // Removes the listed debt(s) with that id; the summary is asked for in any case.
    void removeDebtFromList(const QString& debtId);

    [[nodiscard]] const std::vector<Debt>& debts() const { return m_debts; }
    // The loaded debts matching the search (name, phone, e-mail, description, id, item
    // names) and the status filter ("" or "all": every status), in list order.
    [[nodiscard]] std::vector<Debt> filteredDebts() const;
    [[nodiscard]] const std::optional<DebtSummary>& summary() const { return m_summary; }
    [[nodiscard]] bool isInitialLoad() const { return m_isInitialLoad; }
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] bool isRefreshing() const { return m_isRefreshing; }
    [[nodiscard]] bool isFetchingMore() const { return m_isLoading && !m_isRefreshing; }
    [[nodiscard]] bool hasMore() const { return m_hasMore; }
    [[nodiscard]] int currentPage() const { return m_currentPage; }
    [[nodiscard]] bool isPagingLocally() const { return m_pagingLocally; }
    [[nodiscard]] const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    [[nodiscard]] QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    [[nodiscard]] bool hasError() const { return m_errorMessage.has_value(); }
    [[nodiscard]] int debtCount() const { return int(m_debts.size()); }
    [[nodiscard]] QString searchQuery() const { return m_searchQuery; }
    // Follows the search field on every change; a first load starts once the text has
    // rested for 500 ms.
    void setSearchQuery(const QString& query);
    [[nodiscard]] QString statusFilter() const { return m_statusFilter; }

signals:
    void debtsChanged();
    void summaryChanged();
    void loadStateChanged();
    void searchQueryChanged();
    void statusFilterChanged();
    void pageShownChanged();

private:
    // True when the server's page was taken.
    QCoro::Task<bool> fetchDebts(qint64 generation, QCoro::Task<Result<PaginatedDebts>> request);
    QCoro::Task<void> fetchSummary();
    QCoro::Task<int> loadDebtsFromLocalDb(qint64 generation, bool isInitial = true,
                                          bool advance = true);
    QCoro::Task<void> loadSummaryFromLocalDb();
    // Writes a server page into the local table; gives the page with the local figures of
    // the debts that queued changes still hold. Errors are logged; the page is kept.
    QCoro::Task<std::vector<Debt>> storeServerPage(std::vector<Debt> page);
    void appendDebts(const std::vector<Debt>& more);
    // The debts loaded again in place of the listed ones (see above).
    void takeReloaded(std::vector<Debt> reloaded);
    // The first `extent` (or more, by whole pages) debts of the local table; the paging
    // state follows. None on an error (logged) or when the load is no longer current.
    QCoro::Task<std::optional<std::vector<Debt>>> readLocalExtent(qint64 generation,
                                                                  std::size_t extent);
    void onSyncResult();
    void replaceDebts(std::vector<Debt> debts);
    void setErrorMessage(std::optional<QString> message);
    void setFlag(bool& flag, bool value);
    // Alive while the controller is open, the load is the newest and its session current.
    [[nodiscard]] LivenessGuard loadGuard(qint64 generation) const;
    [[nodiscard]] static bool isOnline();

    Clock& m_clock;
    std::unique_ptr<DebtRepo> m_repo;
    std::unique_ptr<ClockTimer> m_searchTimer;

    std::vector<Debt> m_debts;
    std::optional<DebtSummary> m_summary;
    QString m_searchQuery;
    QString m_statusFilter;
    int m_currentPage = 1;
    bool m_hasMore = true;
    bool m_isLoading = false;
    bool m_isRefreshing = false;
    bool m_isInitialLoad = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_nextCursor;
    qint64 m_requestGeneration = 0;
    qint64 m_generationEpoch = 0;
    bool m_pagingLocally = false;
    LoadFreshness m_freshness;
    QMetaObject::Connection m_tabWorker;
    QMetaObject::Connection m_syncWorker;
    bool m_pageShown = false;
};

}  // namespace pazuno
