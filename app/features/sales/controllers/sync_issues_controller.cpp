/*
 * Reads the two lists of stuck queue entries from the local database and runs the retry and
 * discard actions on them. Each action is a coroutine: it changes the queue, reloads the lists
 * through loadConflicts and then reports to the screen's context. An await may outlast the
 * controller, the session or the screen, so a LivenessGuard or a QPointer is checked before
 * members or the screen are touched again. A finished sync run reloads the lists too, through the
 * connection made in onInit.
 */
#include "features/sales/controllers/sync_issues_controller.h"

#include <QDebug>
#include <QPointer>

#include "core/database/app_database.h"
#include "core/network/refresh_interceptor.h"
#include "core/services/reachability/network_service.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/session/session_identity.h"
#include "core/services/sync/offline_sync_service.h"
#include "core/services/user_settings/locale_service.h"
#include "core/utils/spawn.h"
#include "features/inventory/controllers/inventory_controller.h"
#include "features/sales/controllers/sales_controller.h"
#include "l10n/app_localizations.h"

namespace pazuno {

namespace {

QString text(const QString& english, const QString& hausa) {
    return appStrings()->text(english, hausa);
}

// loadConflicts rethrows a database error. A load started here has no awaiting caller, so the task
// goes to spawn with a label that names it.
void reloadDetached(QCoro::Task<void> task) {
    spawn(std::move(task), QStringLiteral("[SyncIssuesController] loading the sync issues"));
}

// A QPointer turns null when its QObject is destroyed, so a message for a screen that has gone is
// dropped.
void show(const QPointer<SyncIssuesContext>& context, const QString& message) {
    if (context) context->showSnackBar(message);
}

}  // namespace

SyncIssuesController::SyncIssuesController(QObject* parent) : QObject(parent) {}

void SyncIssuesController::onInit() {
    reloadDetached(loadConflicts());
    if (auto* engine = registry().maybeFind<OfflineSyncService>()) {
        // The connection is kept so that onClose can end it: without that, a sync run finishing
        // after the close would still start a reload.
        m_resultConnection = connect(engine, &OfflineSyncService::lastResultChanged, this,
                                     [this] { reloadDetached(loadConflicts()); });
    }
}

void SyncIssuesController::onClose() { disconnect(m_resultConnection); }

void SyncIssuesController::setLoading(bool loading) {
    // The flag starts as true, so the first load emits nothing when it sets it; the first signal
    // comes when that load ends.
    if (m_isLoading == loading) return;
    m_isLoading = loading;
    emit isLoadingChanged();
}

QCoro::Task<void> SyncIssuesController::loadConflicts() {
    LivenessGuard guard(this);
    guard.session();
    setLoading(true);
    try {
        QCoro::Task<std::vector<db::LocalSyncQueue>> conflictRead =
            registry().find<db::AppDatabase>().getConflictSyncQueue();
        std::vector<db::LocalSyncQueue> conflicts = co_await conflictRead;
        // The controller or the database may have gone while the first read ran.
        auto* database = registry().maybeFind<db::AppDatabase>();
        // A controller that has gone must not be touched, not even to lower its loading flag. If
        // only the database went, the flag still has to fall. An ended session does not stop the
        // method here for the same reason; it is tested just before the rows are stored.
        if (!guard.ownerAlive()) co_return;
        if (!database) {
            setLoading(false);
            co_return;
        }
        QCoro::Task<std::vector<db::LocalSyncQueue>> errorRead = database->getErrorSyncQueue();
        std::vector<db::LocalSyncQueue> errors = co_await errorRead;
        if (!guard.ownerAlive()) co_return;
        // Rows read for a session that has since ended belong to nobody on screen.
        if (guard) {
            m_conflicts = std::move(conflicts);
            m_errors = std::move(errors);
            emit issuesChanged();
        }
    } catch (...) {
        // The flag falls before the error travels on, so a failed read does not leave the screen
        // loading. The lists keep their former rows.
        if (guard.ownerAlive()) setLoading(false);
        throw;
    }
    setLoading(false);
}

Json SyncIssuesController::parsePayload(const QString& payloadJson) {
    std::optional<Json> parsed = json::tryParse(payloadJson.toStdString());
    // Text that parses is not enough: [1] is valid JSON but an array, so it gives {} just as
    // broken text does.
    if (!parsed || !parsed->is_object()) return Json::object();
    return std::move(*parsed);
}

bool SyncIssuesController::_ensureOnline(SyncIssuesContext* context) {
    const auto* network = registry().maybeFind<NetworkService>();
    if (network && network->isOnline()) return true;
    if (context)
        context->showSnackBar(
            text(QStringLiteral("You're offline. Connect to the internet and try again."),
                 QStringLiteral("Ba ku kan layi. Ku haɗa da intanet sannan ku sake gwadawa.")));
    return false;
}

QCoro::Task<void> SyncIssuesController::refreshAfterChange() {
    const LivenessGuard guard(this);
    // Without an engine only the counts are skipped; the lists are still reloaded.
    if (auto* engine = registry().maybeFind<OfflineSyncService>()) {
        QCoro::Task<> counts = engine->updateCounts();
        co_await counts;
    }
    if (!guard) co_return;
    QCoro::Task<void> reload = loadConflicts();
    co_await reload;
}

QCoro::Task<void> SyncIssuesController::retryOperation(QString operationId,
                                                       QPointer<SyncIssuesContext> context) {
    LivenessGuard guard(this);
    if (!_ensureOnline(context)) co_return;
    guard.session();
    auto& database = registry().find<db::AppDatabase>();
    QCoro::Task<void> reset = database.resetSyncQueueItemForRetry(operationId);
    co_await reset;
    if (!guard) co_return;
    QCoro::Task<void> refresh = refreshAfterChange();
    co_await refresh;
    if (!guard) co_return;
    show(context, text(QStringLiteral("Retrying. This runs in the background."),
                       QStringLiteral("Ana sake gwadawa. Wannan yana gudana a bayan fage.")));
    // The run starts last, when the entry is already back to pending. Started before the reset, it
    // could read the queue too early and pass the entry by.
    if (auto* engine = registry().maybeFind<OfflineSyncService>()) engine->startManualSync(true);
}

QCoro::Task<void> SyncIssuesController::retryAll(QPointer<SyncIssuesContext> context) {
    LivenessGuard guard(this);
    if (!_ensureOnline(context)) co_return;
    guard.session();
    auto* engine = registry().maybeFind<OfflineSyncService>();
    // Here the engine itself resets the entries, while retryOperation resets its one entry through
    // the database. Without an engine nothing can be reset, so the user is told and the queue
    // stays as it was.
    if (!engine) {
        show(context,
             text(QStringLiteral("Sync isn't available right now. Restart the app and try again."),
                  QStringLiteral("Daidaitawa ba ta samuwa yanzu. Sake buɗe manhajar sannan ku "
                                 "sake gwadawa.")));
        co_return;
    }
    QCoro::Task<int> resetAll = engine->retryAllFailed();
    const int reset = co_await resetAll;
    if (!guard) co_return;
    QCoro::Task<void> reload = loadConflicts();
    co_await reload;
    // When nothing was reset the lists are still reloaded, but no message is shown. Otherwise the
    // count picks the wording: 1 gives "Retrying 1 item", 3 gives "Retrying 3 items".
    if (!guard || reset <= 0) co_return;
    const QString n = QString::number(reset);
    show(context,
         reset == 1 ? text(QStringLiteral("Retrying 1 item. This runs in the background."),
                           QStringLiteral("Ana sake gwada abu 1. Wannan yana gudana a bayan fage."))
                    : text(QStringLiteral("Retrying ") + n +
                               QStringLiteral(" items. This runs in the background."),
                           QStringLiteral("Ana sake gwada abubuwa ") + n +
                               QStringLiteral(". Wannan yana gudana a bayan fage.")));
}

QCoro::Task<void> SyncIssuesController::discardOperation(QString operationId,
                                                         QPointer<SyncIssuesContext> context) {
    LivenessGuard guard(this);
    guard.session();
    auto& database = registry().find<db::AppDatabase>();
    QCoro::Task<QStringList> discard = database.discardSyncOperation(operationId);
    // The product ids come from the discard call itself, because the entry is gone from the queue
    // once it has finished.
    const QStringList productIds = co_await discard;
    if (!guard) co_return;

    // The local stock of a discarded sale stays changed until the server's copy is read:
    // re-read each product now, all at once; a failed read (offline) keeps the local one.
    if (auto* inventory = registry().maybeFind<inventory::InventoryController>()) {
        for (const QString& id : productIds)
            spawn(inventory->refreshSingleProduct(id),
                  QStringLiteral("[SyncIssuesController] re-reading a product"));
    }
    // This reload is not awaited either, so a slow or failing server holds back neither the
    // refreshed lists nor the closing message.
    if (auto* sales = registry().maybeFind<SalesController>())
        spawn(sales->getSales(true), QStringLiteral("[SyncIssuesController] reloading the sales"));

    QCoro::Task<void> refresh = refreshAfterChange();
    co_await refresh;
    if (!guard) co_return;
    show(context, text(QStringLiteral("Removed from the sync queue."),
                       QStringLiteral("An cire shi daga jerin daidaitawa.")));
}

}  // namespace pazuno
