/*
 * Holds the one sale on display and carries out the actions on it: deleting, printing, saving and
 * sharing its receipt. A sale arrives as a map, or as an id that is looked up in the loaded
 * history, then in the local store, then on the server. Once found it goes through setSale, which
 * publishes it and, while it is unsynced, follows the local queue for changes to its sync state.
 * The slow work runs in spawned coroutines that check a guard after a wait before they touch this
 * object. m_sale is shared by all of them, so each copies the id or the sale it needs first.
 */
#include "features/sales/controllers/sale_detail_controller.h"

#include <QClipboard>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>

#include "core/network/failure_rules.h"
#include "core/network/refresh_interceptor.h"
#include "core/routing/app_router.h"
#include "core/routing/auth_guard.h"
#include "core/routing/main_app_slots.h"
#include "core/services/lifecycle/app_lifecycle.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/session/session_identity.h"
#include "core/services/session/session_watch.h"
#include "core/services/user_settings/locale_service.h"
#include "core/services/user_settings/rating_service.h"
#include "core/database/app_database.h"
#include "core/utils/host_diagnostics.h"
#include "core/utils/role_helper.h"
#include "core/utils/spawn.h"
#include "core/utils/ui_utils.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/sales/controllers/sales_controller.h"
#include "features/sales/receipts/receipt_pdf_service.h"
#include "features/sales/repo/sales_repo.h"
#include "features/sales/screens/sale_display.h"
#include "l10n/app_localizations.h"

namespace pazuno {

namespace {

QString text(const QString& english, const QString& hausa) {
    return appStrings()->text(english, hausa);
}

// The pointer leads into the sales controller's own list, so it must be used before that list can
// change; the callers pass it straight to setSale, which copies. An empty id finds nothing.
const Sale* loadedSale(const QString& id) {
    auto* sales = registry().maybeFind<SalesController>();
    if (!sales || id.isEmpty()) return nullptr;
    for (const Sale& sale : sales->sales())
        if (sale.id == id) return &sale;
    return nullptr;
}

}  // namespace

SaleDetailController::SaleDetailController(QObject* parent)
    : QObject(parent),
      m_follower(
          this, [this]() -> const std::optional<Sale>& { return m_sale; },
          [this](Sale fresh) {
              // A fresher copy is published much as in setSale, but the state is left alone and
              // the follower is not told again.
              m_sale = std::move(fresh);
              emit saleChanged();
              traceShown();
              followQueue(true);
          }) {
    // canDelete depends on who is signed in, so a change of user has to be passed on to whatever
    // shows the delete action.
    if (auto* watch = registry().maybeFind<SessionWatch>())
        connect(watch, &SessionWatch::currentUserChanged, this, &SaleDetailController::roleChanged);
}

SalesController& SaleDetailController::salesController() {
    return registry().find<SalesController>();
}

QObject* SaleDetailController::salesControllerObject() const {
    // A lookup that throws becomes null here, so the exception does not travel on to the caller.
    try {
        return &salesController();
    } catch (const std::exception& error) {
        qWarning().noquote() << "[SaleDetail] no sales controller:" << error.what();
        return nullptr;
    }
}

std::optional<Sale> SaleDetailController::saleFromVariant(const QVariant& value) {
    // A value that is not a map, an empty map and an unreadable sale all give nothing, so callers
    // treat them alike as no sale handed over.
    if (!value.canConvert<QVariantMap>()) return std::nullopt;
    const QVariantMap map = value.toMap();
    if (map.isEmpty()) return std::nullopt;
    try {
        return Sale::fromJson(json::parse(QJsonDocument::fromVariant(map).toJson()));
    } catch (const std::exception& error) {
        qWarning().noquote() << "[SaleDetail] the handed-over sale is unreadable:" << error.what();
        return std::nullopt;
    }
}

void SaleDetailController::setSale(const Sale& sale) {
    m_sale = sale;
    // Sent before the state changes, so a listener that reacts to the state showing already finds
    // the sale.
    emit saleChanged();
    setState(QStringLiteral("showing"));
    traceShown();
    m_follower.shownNow();
    followQueue(true);
}

void SaleDetailController::followQueue(bool readNow) {
    // Only an unsynced sale with an id is worth following. This runs again after each change of
    // the sale, so the watch ends by itself once the sale is synced.
    const bool waiting = m_sale && !m_sale->isSynced && m_sale->id && !m_sale->id->isEmpty();
    if (!waiting) {
        disconnect(m_queueWatch);
        m_queueWatch = {};
        return;
    }
    // An existing connection is kept: a second one would call readSyncState twice for each queue
    // change.
    if (!m_queueWatch) {
        auto* database = registry().maybeFind<db::AppDatabase>();
        if (!database) return;
        m_queueWatch = connect(&database->queueChanges(), &db::QueueChanges::changed, this,
                               &SaleDetailController::readSyncState);
    }
    // applyStanding passes false because it has just used a reading; true would only ask for one
    // more round.
    if (readNow) readSyncState();
}

void SaleDetailController::readSyncState() {
    // One read runs at a time. Three changes during a read set the same flag, and so cost one
    // further round, not three.
    if (m_following) {
        m_followAgain = true;
        return;
    }
    m_following = true;
    spawn([this] { return followSyncState(); },
          QStringLiteral("[SaleDetail] following the sale's sync"));
}

QCoro::Task<> SaleDetailController::followSyncState() {
    LivenessGuard guard(this);
    // From here the guard also fails when the session changes, while ownerAlive() asks only
    // whether this controller still exists.
    guard.session();
    do {
        // Cleared before the read, not after it, so that a change arriving during the wait sets it
        // again and is not lost.
        m_followAgain = false;
        if (!m_sale || m_sale->isSynced || !m_sale->id) break;
        // A copy, because m_sale may be replaced or emptied during the wait; the id is compared
        // again afterwards.
        const QString id = *m_sale->id;
        QCoro::Task<SalesController::LocalStanding> read = salesController().localStanding(id);
        const SalesController::LocalStanding standing = co_await read;
        // With the controller gone no member may be touched, not even m_following, so this returns
        // at once instead of leaving the loop.
        if (!guard.ownerAlive()) co_return;
        if (!guard) break;  // another session's data
        // A read that failed tells nothing; another sale shown meanwhile is read anew.
        if (!standing.readable || !m_sale || m_sale->id != id || m_sale->isSynced) continue;
        applyStanding(standing);
    } while (m_followAgain);
    // The breaks lead here too. Left true, later queue changes would only set m_followAgain and no
    // new read would start.
    m_following = false;
}

// Needs m_sale to be set, which the caller has checked. With neither a queue entry nor a stored
// sale, the sale was discarded; otherwise the entry decides, and the stored sale only in its
// absence.
void SaleDetailController::applyStanding(const SalesController::LocalStanding& standing) {
    if (!standing.entry && !standing.sale) {
        // Discarded from the sync issues: nothing of it is left to show or act on.
        m_sale.reset();
        disconnect(m_queueWatch);
        m_queueWatch = {};
        emit saleChanged();
        setState(QStringLiteral("discarded"));
        traceShown();
        return;
    }
    // Only the sync state changes: the shown sale keeps what the local copy lacks (its
    // notes, the cashier's details).
    Sale updated = *m_sale;
    if (standing.entry &&
        standing.entry->syncStatus == QLatin1String(db::queue_status::synced)) {
        updated.isSynced = true;
        updated.syncStatus = QStringLiteral("synced");
        updated.syncError.reset();
        // The stored copy's id is taken over, so that later actions such as deleting use the same
        // id as the local record.
        if (standing.sale && standing.sale->id) updated.id = standing.sale->id;
    } else if (standing.entry) {
        updated.isSynced = false;
        updated.syncStatus = standing.entry->syncStatus;
        // The queue's conflict message becomes the sync error of the shown sale.
        updated.syncError = standing.entry->conflictMessage;
    } else {
        // Recorded here but not queued (yet): as the history reads it.
        updated.isSynced = standing.sale->isSynced;
        // The stored sale is certain to exist here, since the case with neither entry nor sale has
        // returned above.
        updated.syncStatus = standing.sale->syncStatus;
        updated.syncError = standing.sale->syncError;
    }
    // A queue change that concerns other sales ends here, without signals or trace lines.
    if (updated == *m_sale) return;
    m_sale = std::move(updated);
    emit saleChanged();
    traceShown();
    // Drops the queue connection if this reading made the sale synced, and keeps it otherwise.
    followQueue(false);
}

void SaleDetailController::traceShown() const {
    if (!hostDiagnostics()) return;
    if (!m_sale) {
        if (m_state == QLatin1String("discarded"))
            qInfo().noquote() << QStringLiteral("[App] sale: discarded");
        return;
    }
    const QString number = saleReceiptNumber(*m_sale);
    qInfo().noquote() << QStringLiteral("[App] sale: %1 %2")
                             .arg(number, saleSyncChip(*m_sale).label);
    // The amount is taken from the receipt's own view, so the trace repeats the receipt's wording
    // instead of working out the balance separately.
    const QString due = saleReceiptView(*m_sale, std::nullopt)
                            .value(QStringLiteral("balanceDue"))
                            .toString();
    qInfo().noquote() << QStringLiteral("[App] sale due: %1 %2")
                             .arg(number, due.isEmpty() ? QStringLiteral("nothing") : due);
}

void SaleDetailController::receiptShown() const {
    if (!hostDiagnostics() || !m_sale) return;
    const QString number = saleReceiptNumber(*m_sale);
    // The number is captured by value, so the callback needs nothing from this controller, which
    // may be gone by the next frame.
    FrameScheduler::instance().addPostFrameCallback(
        [number] { qInfo().noquote() << QStringLiteral("[App] receipt shown: ") + number; });
}

void SaleDetailController::lookUpRatingAfterFirstFrame() {
    // The guard travels with the callback because the controller can be destroyed before the frame
    // is drawn; m_rating is then left untouched.
    FrameScheduler::instance().addPostFrameCallback([this, alive = LivenessGuard(this)] {
        if (alive) m_rating = registry().maybeFind<RatingService>();
    });
}

// The reverse of saleFromVariant, through the same JSON form; an empty map stands for no sale.
QVariantMap SaleDetailController::saleMap() const {
    if (!m_sale) return {};
    return QJsonDocument::fromJson(json::dumpBytes(m_sale->toJson())).toVariant().toMap();
}

QString SaleDetailController::title() const {
    if (m_sale && m_sale->customerName) return *m_sale->customerName;
    return text(QStringLiteral("Sale details"), QStringLiteral("Bayanan ciniki"));
}

// Without an auth controller or a signed-in user the answer is no. deleteConfirmed asks again, so
// the rule does not rest on a hidden button.
bool SaleDetailController::canDelete() const {
    const auto* auth = registry().maybeFind<AuthController>();
    return auth && auth->currentUser() && RoleHelper::isManagerOrAdmin(auth->currentUser()->role);
}

void SaleDetailController::setState(const QString& state, const QString& error) {
    // State and error are compared together, so a new error text under the same state is still
    // announced.
    if (state == m_state && error == m_loadError) return;
    m_state = state;
    m_loadError = error;
    emit stateChanged();
}

// Starting a delete passes an empty error, which clears the message of an earlier failed try.
void SaleDetailController::setDeleting(bool deleting, const QString& error) {
    m_deleting = deleting;
    m_deleteError = error;
    emit deletingChanged();
}

void SaleDetailController::open(const QVariant& extra, const QString& id) {
    std::optional<Sale> handed = saleFromVariant(extra);
    // A map is the route's sale only when it carries the path id.
    if (handed && !id.isEmpty() && handed->id != id) handed.reset();
    if (handed) {
        setSale(*handed);
        return;
    }
    // Remembered so that retry can load the same sale again after a failure.
    m_routeId = id;
    if (id.isEmpty()) return;
    salesController();  // the history's sales are what a route id is looked up in first
    if (const Sale* loaded = loadedSale(id)) {
        setSale(*loaded);
        return;
    }
    retry();
}

void SaleDetailController::retry() {
    // With a sale on display there is nothing to load, and without a route id nothing to load it
    // by.
    if (m_sale || m_routeId.isEmpty()) return;
    spawn([this, saleId = m_routeId] { return fetchSaleById(saleId); },
          QStringLiteral("[SaleDetail] loading the sale"));
}

void SaleDetailController::show(const QVariant& map) {
    const std::optional<Sale> given = saleFromVariant(map);
    // An unreadable map leaves the sale on display as it is.
    if (!given) return;
    // The same sale handed over again is ignored, which spares the signals and another read of the
    // queue.
    if (m_sale && m_sale->id == given->id && *m_sale == *given) return;
    setSale(*given);
}

// The id is taken by value, so it lives in the coroutine across both waits. m_fetching turns away
// a second load of the same id only; a different id may start.
QCoro::Task<void> SaleDetailController::fetchSaleById(QString id) {
    if (id.isEmpty() || id == m_fetching) co_return;
    if (const Sale* loaded = loadedSale(id)) {
        setSale(*loaded);
        co_return;
    }
    LivenessGuard guard(this);
    guard.session();
    m_fetching = id;
    setState(QStringLiteral("loading"));
    // The local store is asked before the server, so a sale recorded on this device opens without
    // a network call.
    QCoro::Task<std::optional<Sale>> local = salesController().findLocalSale(id);
    const std::optional<Sale> stored = co_await local;
    if (!guard.ownerAlive()) co_return;
    // The sale is tested again because another way in may have set one during the wait, and the
    // slower answer must not replace it.
    if (!guard || m_sale) {
        m_fetching.clear();  // another session's data, or a sale handed over meanwhile
        co_return;
    }
    if (stored) {
        m_fetching.clear();
        setSale(*stored);
        co_return;
    }
    SalesRepo repo;
    QCoro::Task<Result<Sale>> call = repo.getSaleDetail(id);
    const Result<Sale> result = co_await call;
    // The screen went, or another session took over, while the server answered.
    if (!guard.ownerAlive()) co_return;
    // Cleared before the outcome is looked at, so that retry can start again after a failure.
    m_fetching.clear();
    if (!guard || m_sale) co_return;
    if (const Failure* failure = result.failureOrNull()) {
        // A cancelled call is kept out of the log, but still goes on to the error state below.
        if (!failure_rules::wasCancelled(*failure))
            qWarning().noquote() << "Failed to load sale: " + failure->message();
        // Not found has its own state, without an error text, so the screen can tell it from a
        // failure such as a lost connection.
        if (failure_rules::isNotFound(failure->statusCode()))
            setState(QStringLiteral("notFound"));
        else
            setState(QStringLiteral("error"), failure->message());
        co_return;
    }
    // The value is present, because the failure case has returned above.
    setSale(*result.valueOrNull());
}

void SaleDetailController::deleteConfirmed() {
    // m_deleting is set before the work is spawned, so a second confirmation during the call stops
    // here.
    if (!m_sale || !m_sale->id || m_sale->id->isEmpty() || m_deleting) return;
    if (!canDelete()) return;
    setDeleting(true, {});
    // The application's overlay covers the window while the server deletes, whoever else
    // holds it too, and goes in every case: left up, it would take every key and tap.
    const QString context = QStringLiteral("[SaleDetail] delete");
    spawn(
        [this, guard = LivenessGuard(this), id = *m_sale->id, context,
         overlay = std::make_shared<LoadingHold>()]() -> QCoro::Task<> {
            SalesController* sales = &salesController();
            // The sales controller gets a guard of its own: its lifetime is separate from this
            // screen's, and its error text is read after the wait.
            const LivenessGuard salesAlive(sales);
            bool removed = false;
            try {
                QCoro::Task<bool> call = sales->deleteSale(id);
                removed = co_await call;
            } catch (...) {
                // An exception is reported and leaves removed false, so it takes the same path to
                // a message as a refused delete.
                reportBackgroundFailure(std::current_exception(), context);
            }
            // Comes before the guard check, so the overlay also goes when the detail was closed
            // meanwhile.
            overlay->release();
            if (!guard) co_return;  // the detail was closed while the server answered
            if (removed) {
                // The deleting state ends before deleted() is sent, so a listener that closes the
                // screen does not find it still busy.
                setDeleting(false, {});
                emit deleted();
                co_return;
            }
            // The sales controller's own text is preferred; if it is empty or the controller is
            // gone, a general one is used.
            QString message = salesAlive ? sales->errorMessageText() : QString();
            if (message.isEmpty())
                message = text(QStringLiteral("Couldn't delete this sale. Try again."),
                               QStringLiteral("Ba a iya goge wannan ciniki ba. Sake gwadawa."));
            setDeleting(false, message);
        },
        context);
}

void SaleDetailController::printReceipt() {
    if (!m_sale || m_printing) return;
    m_printing = true;
    // The sale is copied into the task, so the receipt shows what was on display at the tap even
    // if the sale changes meanwhile.
    spawn(
        [this, guard = LivenessGuard(this), sale = *m_sale,
         overlay = std::make_shared<LoadingHold>()]() -> QCoro::Task<> {
            try {
                QCoro::Task<> print = ReceiptPdfService::to().printReceipt(sale);
                co_await print;
            } catch (const ReceiptViewerUnavailable&) {
                // This handler must stand before the general one, which would otherwise catch the
                // case first and show the less exact message.
                errorToast(text(QString::fromUtf8(ReceiptPdfService::viewerUnavailableText),
                                QString::fromUtf8(ReceiptPdfService::viewerUnavailableHausa)));
            } catch (...) {
                errorToast(friendlyError(
                    std::current_exception(),
                    text(QStringLiteral("Couldn't open the receipt. Try again."),
                         QStringLiteral("Ba a iya buɗe rasit ba. Ku sake gwadawa."))));
            }
            // The overlay belongs to the whole window: it goes even when the screen went.
            overlay->release();
            // The flag belongs to this object, so it is written only if the object still exists;
            // it is cleared after a failure as well.
            if (guard) m_printing = false;
        },
        QStringLiteral("[SaleDetail] print"));
}

void SaleDetailController::saveReceipt() {
    if (!m_sale) return;
    // Captures the sale but not this, so the task can outlive the screen without a guard.
    spawn(
        [sale = *m_sale]() -> QCoro::Task<> {
            try {
                QCoro::Task<std::optional<ReceiptFile>> save = ReceiptPdfService::to().save(sale);
                const std::optional<ReceiptFile> file = co_await save;
                // An empty result means that no file was saved, and it passes without a message.
                if (file)
                    successToast(
                        text(QStringLiteral("Receipt saved."), QStringLiteral("An ajiye rasit.")));
            } catch (...) {
                errorToast(friendlyError(
                    std::current_exception(),
                    text(QStringLiteral("Couldn't save the receipt. Try again."),
                         QStringLiteral("Ba a iya ajiye rasit ba. Ku sake gwadawa."))));
            }
        },
        QStringLiteral("[SaleDetail] save receipt"));
}

QCoro::Task<> SaleDetailController::shareReceipt(Sale sale) {
    LoadingHold overlay;
    QCoro::Task<std::optional<ReceiptFile>> sharing =
        ReceiptPdfService::to().share(std::move(sale));
    const std::optional<ReceiptFile> kept = co_await sharing;
    overlay.release();
    // An empty result ends here without a message; a returned file leads to the clipboard and the
    // notice below.
    if (!kept) co_return;
    // Nothing here takes shared files: the path is on the clipboard, to paste into a mail
    // or a chat's attachment dialog.
    if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(kept->path);
    // The notice names only the folder, in the platform's own separators, while the clipboard
    // holds the full path of the file.
    const QString folder = QDir::toNativeSeparators(QFileInfo(kept->path).absolutePath());
    infoToast(text(QStringLiteral("No app here to share with. The receipt is saved in %1 and "
                                  "its path is copied.")
                       .arg(folder),
                   QStringLiteral("Babu manhajar tura fayil a nan. An ajiye rasit a %1 kuma an "
                                  "kwafi hanyarsa.")
                       .arg(folder)));
}

void SaleDetailController::share(Sale sale) {
    // Static, so one share at a time holds for the whole application and not just for this
    // controller.
    static bool sharing = false;
    if (sharing) return;
    sharing = true;
    spawn(
        [shared = std::move(sale)]() -> QCoro::Task<> {
            try {
                QCoro::Task<> share = shareReceipt(shared);
                co_await share;
            } catch (...) {
                errorToast(friendlyError(
                    std::current_exception(),
                    text(QStringLiteral("Couldn't share the receipt. Try again."),
                         QStringLiteral("Ba a iya tura rasit ba. Ku sake gwadawa."))));
            }
            // Reached after success and failure alike, because the handler above catches
            // everything; a flag left set would block sharing until the application ends.
            sharing = false;
        },
        QStringLiteral("[SaleDetail] share receipt"));
}

void SaleDetailController::shareShownReceipt() {
    if (m_sale) share(*m_sale);
}

void SaleDetailController::goHome() {
    AppRouter* router = AppRouter::current();
    if (!router) router = &AppRouter::router();
    // The home page depends on the role of the session, so it is worked out at each call.
    router->go(GoAuthGuard::homeLocation(AppRouter::sessionRole()));
}

}  // namespace pazuno
