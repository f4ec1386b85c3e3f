/*
 * Loads the dashboard and keeps what the page shows of it. Construction starts nothing: onInit
 * starts the first load and connects the two triggers, and onClose disconnects them. Every trigger
 * ends in getDashboard, which shows the cached copy if nothing is on screen, awaits the server,
 * stores and caches the answer, and then fetches the low-stock list if the answer counts such
 * products. Members may be touched after a co_await only once the LivenessGuard has been asked,
 * because the controller can be deleted meanwhile.
 */
#include "features/dashboard/controllers/dashboard_controller.h"

#include <QDebug>
#include <QPointer>

#include "core/network/answer_worker.h"
#include "core/network/refresh_interceptor.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/session/session_identity.h"
#include "core/services/storage/cache_service.h"
#include "core/services/sync/offline_sync_service.h"
#include "core/utils/clock.h"
#include "core/utils/spawn.h"
#include "features/auth/controllers/main_controller.h"

namespace pazuno {

using dashboard::DashboardModel;

namespace {
Clock* g_clock = nullptr;
}  // namespace

Clock& DashboardController::clock() { return g_clock ? *g_clock : Clock::system(); }
// The pointer is not owned: a clock set here must stay alive until another one, or null, replaces
// it.
void DashboardController::setClock(Clock* clock) { g_clock = clock; }

DashboardController::DashboardController(DashboardRepo repo, QObject* parent)
    : QObject(parent), m_repo(std::move(repo)) {}

DashboardController::~DashboardController() = default;

void DashboardController::onInit() {
    spawn([this] { return getDashboard(); }, QStringLiteral("[Dashboard]"));
    subscribeToTabs();
    subscribeToSyncResults();
}

// Only the triggers end here. A load already under way runs on and relies on its guard when it
// resumes.
void DashboardController::onClose() {
    QObject::disconnect(m_syncResultWorker);
    QObject::disconnect(m_tabWorker);
}

void DashboardController::subscribeToTabs() {
    // Every choice of the Dashboard entry, the one already chosen included.
    m_tabWorker = MainController::whenEntryChosen(this, QStringLiteral("Dashboard"), [this] {
        spawn([this] { return getDashboard(); }, QStringLiteral("[Dashboard]"));
    });
}

void DashboardController::subscribeToSyncResults() {
    auto* engine = registry().maybeFind<OfflineSyncService>();
    if (!engine) return;
    QPointer<OfflineSyncService> watched(engine);
    m_syncResultWorker =
        connect(engine, &OfflineSyncService::lastResultChanged, this, [this, watched] {
            if (!watched) return;
            const auto& result = watched->lastResult();
            // A sync that sent nothing changed no figures: synced 0 is ignored, synced 3 forces a
            // load.
            if (!result || result->synced <= 0) return;
            spawn([this] { return getDashboard(true); }, QStringLiteral("[Dashboard]"));
        });
}

bool DashboardController::isFresh() const { return m_freshness.isFresh(); }

void DashboardController::showAgain() {
    spawn([this] { return getDashboard(); }, QStringLiteral("[Dashboard]"));
}

void DashboardController::refresh() {
    spawn([this] { return getDashboard(true); }, QStringLiteral("[Dashboard]"));
}

QCoro::Task<> DashboardController::getDashboard(bool refresh) {
    // Nothing is awaited between this test and setLoading(true), so a second unforced call finds
    // the flag set and leaves. A forced call skips both conditions.
    if (!refresh && (m_isLoading || isFresh())) co_return;
    LivenessGuard guard(this);
    // Taken before the request goes out and handed to loaded() afterwards, so that a write begun
    // while the answer was on its way leaves the data stale.
    const qint64 writes = LoadFreshness::loadBegins();
    const qint64 epoch = *guard.session().epoch();
    setLoading(true);
    setErrorMessage(std::nullopt);
    try {
        showCachedDashboard();
        QCoro::Task<Result<DashboardModel>> loading = m_repo.getDashboard();
        const Result<DashboardModel> result = co_await loading;
        // This comes before the session test because that branch calls setLoading, which needs a
        // living controller.
        if (!guard.ownerAlive()) co_return;
        // An answer for a session that has ended is nobody's to show.
        if (!guard) {
            setLoading(false);
            co_return;
        }
        if (const auto model = result.valueOrNull()) {
            setDashboard(*model);
            m_freshness.loaded(writes);
            saveDashboard(*model);
            // The list is awaited, so isLoading stays true until it has arrived too. With no low
            // stock a list held from an earlier load is let go, and the signal is sent only if
            // there was one.
            const bool lowStock =
                model->data && dashboard::valueOf(model->data->lowStockProducts) > 0;
            if (lowStock) {
                QCoro::Task<> fetching = fetchLowStockProducts(epoch);
                co_await fetching;
                if (!guard.ownerAlive()) co_return;
            } else if (m_lowStockProducts) {
                releaseLowStockProducts();
                emit lowStockProductsChanged();
            }
        } else {
            // The model is left as it is, so earlier figures stay on screen beside the message.
            setErrorMessage(result.failureOrNull()->message());
        }
    } catch (const std::exception& e) {
        if (!guard.ownerAlive()) co_return;
        setErrorMessage(QString::fromUtf8(e.what()));
    }
    if (guard.ownerAlive()) setLoading(false);
}

QCoro::Task<> DashboardController::fetchLowStockProducts(qint64 epoch) {
    // Tied to the epoch read when the load began, not to the present one, so both requests of a
    // load are judged against the same session.
    const LivenessGuard guard = LivenessGuard(this).session(epoch);
    QCoro::Task<Result<DashboardRepo::LowStockList>> fetching = m_repo.getLowStockProducts();
    Result<DashboardRepo::LowStockList> result = co_await fetching;
    if (!guard) co_return;
    if (auto list = std::move(result).valueOrNull()) {
        releaseLowStockProducts();
        m_lowStockProducts = std::move(*list);
        emit lowStockProductsChanged();
    } else {
        // A failure here is only logged: the dashboard itself has loaded, so errorMessage stays
        // clear and the previous list is kept.
        qInfo().noquote() << QStringLiteral("Failed to fetch low-stock list details: ") +
                                 result.failureOrNull()->message();
    }
}

std::vector<Json> DashboardController::lowStockProducts() const {
    return m_lowStockProducts ? m_lowStockProducts->elements() : std::vector<Json>();
}

std::size_t DashboardController::lowStockProductCount() const {
    return m_lowStockProducts ? m_lowStockProducts->size() : 0;
}

void DashboardController::releaseLowStockProducts() {
    releaseOnAnswerWorker(std::move(m_lowStockProducts));
    // A move need not leave the member empty, and the other methods test it to see whether a list
    // is held.
    m_lowStockProducts.reset();
}

void DashboardController::showCachedDashboard() {
    // A model already on screen is at least as new as the cached one, so it is not replaced.
    // Showing the copy does not mark the data as loaded, and an unreadable copy is logged while
    // the load goes on to the server.
    if (m_dashboard) return;
    auto* cache = registry().maybeFind<CacheService>();
    if (!cache) return;
    try {
        if (const auto cached = cache->getDashboard())
            setDashboard(DashboardModel::fromJson(*cached));
    } catch (const std::exception& e) {
        qInfo().noquote() << QStringLiteral("Ignoring unreadable cached dashboard: ") +
                                 QString::fromUtf8(e.what());
    }
}

void DashboardController::saveDashboard(const DashboardModel& model) {
    auto* cache = registry().maybeFind<CacheService>();
    if (!cache) return;
    // Stored for the owner signed in now (read as the write starts); the write runs on by
    // itself and its failure is of no concern to the screen.
    spawn([cache, json = model.toJson()] { return cache->saveDashboard(json); },
          QStringLiteral("[Dashboard] cache"));
}

void DashboardController::setLoading(bool loading) {
    if (m_isLoading == loading) return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

void DashboardController::setErrorMessage(std::optional<QString> message) {
    // An unchanged message sends no signal. A load clears the message first, though, so the same
    // failure twice in a row is announced both times.
    if (m_errorMessage == message) return;
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

void DashboardController::setDashboard(DashboardModel model) {
    m_dashboard = std::move(model);
    emit dashboardChanged();
}

}  // namespace pazuno
