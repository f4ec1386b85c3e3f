#pragma once
// The home dashboard's data: the model on screen (the cached copy of the last answer until
// the server's arrives), whether a load runs, the last load's failure text, and the
// low-stock products of the last successful load. Nothing is computed on the device.
//
// Loads are skipped while one runs or while the data is fresh (the shared rule of
// core/utils/freshness.h: an answer under 60 seconds old, with no write request started
// and no change kept on this device since its load began).
// A load is asked for at the first load, whenever the Dashboard entry is chosen (the one
// already chosen included) and whenever the page is shown again (a page above it closed):
// a write made meanwhile (a sale recorded over the dashboard) leaves the data stale, so
// the new figures are fetched; fresh data is not asked for again.
// A forced load (a refresh, a sync result that synced something) always goes out. The
// first load of a controller shows the signed-in owner's cached copy first.
//
// An answer is dropped when the session changed while it was on its way.

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <optional>
#include <vector>

#include "core/services/lifecycle/service_registry.h"
#include "core/utils/freshness.h"
#include "features/dashboard/models/dashboard_model.h"
#include "features/dashboard/repo/dashboard_repo.h"

namespace pazuno {

class Clock;

class DashboardController final : public QObject, public RegistryLifecycle {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)

public:
    explicit DashboardController(DashboardRepo repo, QObject* parent = nullptr);
    ~DashboardController() override;

    // The clock every reading of the present time goes through (the system's unless a
    // test set another; null puts the system's back).
    static Clock& clock();
    static void setClock(Clock* clock);

    // The first load and the two subscriptions (the shell's tab choices, the sync results).
    void onInit() override;
    void onClose() override;

    // ---- state
    [[nodiscard]] const std::optional<dashboard::DashboardModel>& dashboard() const {
        return m_dashboard;
    }
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    [[nodiscard]] QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    [[nodiscard]] const std::optional<QDateTime>& lastFetchedAt() const {
        return m_freshness.loadedAt();
    }
    // Read on the answer worker and kept compactly as it came from there (see
    // DashboardRepo::LowStockProducts); a list replaced is let go there too. The elements
    // are read again from the kept text at each call.
    [[nodiscard]] std::vector<Json> lowStockProducts() const;
    [[nodiscard]] std::size_t lowStockProductCount() const;
    [[nodiscard]] bool isFresh() const;

    // Completes when the load has finished or was skipped.
    QCoro::Task<> getDashboard(bool refresh = false);
    // For screens: a forced load, started without waiting.
    Q_INVOKABLE void refresh();
    // For screens: the page is shown again; a load unless the data is fresh or one runs.
    Q_INVOKABLE void showAgain();

signals:
    void dashboardChanged();
    void isLoadingChanged();
    void errorMessageChanged();
    void lowStockProductsChanged();

private:
    QCoro::Task<> fetchLowStockProducts(qint64 epoch);
    void showCachedDashboard();
    void saveDashboard(const dashboard::DashboardModel& model);
    void subscribeToTabs();
    void subscribeToSyncResults();
    void setLoading(bool loading);
    void setErrorMessage(std::optional<QString> message);
    void setDashboard(dashboard::DashboardModel model);

    DashboardRepo m_repo;
    std::optional<dashboard::DashboardModel> m_dashboard;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    LoadFreshness m_freshness{[]() -> Clock& { return clock(); }};
    DashboardRepo::LowStockList m_lowStockProducts;
    // Lets the held list go on the answer worker; none is held after it.
    void releaseLowStockProducts();
    QMetaObject::Connection m_syncResultWorker;
    QMetaObject::Connection m_tabWorker;
};

}  // namespace pazuno
