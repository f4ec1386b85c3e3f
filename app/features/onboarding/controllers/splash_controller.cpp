/*
 * Decides where the application starts and goes there once the splash has been up long enough.
 * initApp spawns runInitApp, which awaits resolveInitialRoute, waits out the minimum display time
 * and navigates after a frame. Session restores are shared through a static map keyed by session,
 * so overlapping splashes join one restore. Each dependency comes from the options when given,
 * else from the registry. Coroutines check a LivenessGuard after waiting, before they touch the
 * controller again.
 */
#include "features/onboarding/controllers/splash_controller.h"

#include <QDebug>
#include <map>
#include <memory>

#include "core/network/session_hooks.h"
#include "core/notifications/notification_setup.h"
#include "core/routing/auth_guard.h"
#include "core/services/lifecycle/app_lifecycle.h"
#include "core/services/remote_config/maintenance_state.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/storage/secure_storage_service.h"
#include "core/services/storage/setting_keys.h"
#include "core/utils/clock.h"
#include "core/utils/completer.h"
#include "core/utils/error_text.h"
#include "core/utils/spawn.h"
#include "features/auth/controllers/auth_controller.h"

namespace pazuno {

namespace {

// The session restore a splash started and that has not finished yet, shared by every
// splash: nothing, or whether it failed (with its error text).
struct RestoreInFlight {
    Completer<std::optional<QString>> done;
};
// By session: the restore in flight.
std::map<const void*, std::shared_ptr<RestoreInFlight>>& restoresInFlight() {
    static std::map<const void*, std::shared_ptr<RestoreInFlight>> inFlight;
    return inFlight;
}

// Runs the restore and turns an exception into text, so that the flight completes on failure too;
// otherwise a wait without a limit would never end. The parameters are taken by value because the
// coroutine's frame must keep the restore function alive while its task runs.
QCoro::Task<> runRestore(std::function<QCoro::Task<>()> restore, const void* key,
                         std::shared_ptr<RestoreInFlight> flight) {
    std::optional<QString> failure;
    try {
        auto running = restore();
        co_await running;
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("unknown error");
    }
    auto& all = restoresInFlight();
    // The entry goes before the flight completes, so whoever that resumes finds no finished
    // restore to join and a later splash starts a new one.
    if (auto found = all.find(key); found != all.end() && found->second == flight) all.erase(found);
    flight->done.complete(failure);
}

}  // namespace

SplashController::SplashController(Options options, QObject* parent)
    : QObject(parent),
      m_options(std::move(options)),
      m_status(QString::fromLatin1(initialStatus)) {}

SplashController::~SplashController() = default;

Clock& SplashController::clock() const {
    return m_options.clock ? *m_options.clock : Clock::system();
}

void SplashController::setStatus(const QString& status) {
    if (m_status == status) return;
    m_status = status;
    emit statusChanged();
}

bool SplashController::inMaintenance() const {
    // A function in the options wins; without one and without a registered MaintenanceState the
    // answer is no.
    if (m_options.inMaintenance) return m_options.inMaintenance();
    auto* state = registry().maybeFind<MaintenanceState>();
    return state && state->maintenanceOn();
}

bool SplashController::hasUser() const {
    if (m_options.session.hasUser) return m_options.session.hasUser();
    auto* auth = registry().maybeFind<AuthController>();
    return auth && auth->currentUser().has_value();
}

std::optional<QString> SplashController::role() const {
    if (m_options.session.role) return m_options.session.role();
    auto* auth = registry().maybeFind<AuthController>();
    // Without a controller or a user there is no role, and homeLocation gets an empty optional.
    if (!auth || !auth->currentUser()) return std::nullopt;
    return auth->currentUser()->role;
}

bool SplashController::introductionSeen() const {
    if (m_options.introductionSeen) return m_options.introductionSeen();
    auto* store = registry().maybeFind<SecureStorageService>();
    if (!store) store = SecureStorageService::instance();
    // A missing store or a missing value counts as not seen, so the introduction is shown.
    return store && store->getBool(setting_key::onboardingSeen).value_or(false);
}

QCoro::Task<> SplashController::subscribeToTopicOnce() { co_return; }

QCoro::Task<> SplashController::subscribeAfterNotificationSetup(NotificationSetup& setup) {
    const LivenessGuard guard(this);
    auto settingUp = setup.completeSetup();
    co_await settingUp;
    if (!guard) co_return;
    Completer<bool> subscribed;
    // The subscription runs as a task of its own, so the wait below can give up after 3000 ms
    // without ending it. The completer is reached only when the subscription ends without an
    // exception.
    spawn(
        [this, subscribed]() mutable -> QCoro::Task<> {
            auto subscribing =
                m_options.subscribeToTopic ? m_options.subscribeToTopic() : subscribeToTopicOnce();
            co_await subscribing;
            subscribed.complete(true);
        },
        QStringLiteral("[SplashController] topic subscription"));
    auto waiting = subscribed.wait(&clock(), topicSubscriptionLimit);
    const bool ended = co_await waiting;
    if (!guard) co_return;
    if (!ended) qInfo().noquote() << "subscribeToTopicOnce timed out";
}

QCoro::Task<QString> SplashController::resolveInitialRoute() {
    // Maintenance is checked first, so neither the notification set-up nor a session restore
    // starts while it is on.
    if (inMaintenance()) co_return QStringLiteral("/maintenance");

    // The notification set-up, and the topic subscription after it, never hold the
    // splash up.
    if (auto* notifications = registry().maybeFind<NotificationSetup>())
        spawn(subscribeAfterNotificationSetup(*notifications),
              QStringLiteral("[SplashController] notification set-up"));

    setStatus(QString::fromLatin1(checkingStatus));

    std::function<QCoro::Task<>()> restore = m_options.session.restore;
    if (!restore) {
        // Without a registered AuthController the default restore ends at once, and the user check
        // below then decides the route.
        restore = []() -> QCoro::Task<> {
            if (auto* auth = registry().maybeFind<AuthController>()) {
                auto running = auth->initAuth();
                co_await running;
            }
        };
    }
    // The default restore is keyed by the address of the registered controller. A restore given in
    // the options without a key stays under null, which all such splashes share.
    const void* key = m_options.session.key;
    if (!key && !m_options.session.restore) key = registry().maybeFind<AuthController>();
    std::shared_ptr<RestoreInFlight>& recorded = restoresInFlight()[key];
    std::shared_ptr<RestoreInFlight> flight = recorded;
    if (!flight) {
        flight = std::make_shared<RestoreInFlight>();
        // The flight is recorded before the restore is spawned, because a restore that finishes at
        // once erases its own entry. The local copy keeps the flight alive after that, while the
        // reference into the map must not be used again.
        recorded = flight;
        spawn(runRestore(restore, key, flight),
              QStringLiteral("[SplashController] session restore"));
    }

    if (!hasUser()) {
        const LivenessGuard guard(this);
        auto waiting = flight->done.wait(&clock(), authTimeout);
        const bool finished = co_await waiting;
        // The controller is gone, so no member may be read; runInitApp sees the same through its
        // own guard and drops this route.
        if (!guard) co_return QStringLiteral("/auth/login");
        // Running out of the 4000 ms is not a failure: the restore goes on and the route follows
        // from what is known now. A restore that did fail throws, which runInitApp turns into
        // "/auth/login".
        if (!finished) {
            qInfo().noquote() << "initAuth timed out in splash";
        } else if (const auto& failure = flight->done.value()) {
            throw std::runtime_error(failure->toStdString());
        }
        // Asked again because the restore may have brought a user in during the wait.
        if (!hasUser()) {
            co_return introductionSeen() ? QStringLiteral("/auth/login")
                                         : QStringLiteral("/onboarding");
        }
    } else if (!flight->done.isCompleted()) {
        // A user is already in memory: the restore goes on in the background.
        spawn(
            [flight]() -> QCoro::Task<> {
                // No limit is needed since the route does not depend on this task. A failure is
                // rethrown so that it ends in the spawned task and leaves the route alone.
                auto waiting = flight->done.wait();
                co_await waiting;
                if (const auto& failure = flight->done.value())
                    throw std::runtime_error(failure->toStdString());
            },
            QStringLiteral("[SplashController] background session restore"));
    }
    co_return GoAuthGuard::homeLocation(role());
}

void SplashController::initApp(QObject* page) {
    spawn(runInitApp(page), QStringLiteral("[SplashController] start route"));
}

QCoro::Task<> SplashController::runInitApp(QObject* page) {
    const LivenessGuard guard(this);
    const LivenessGuard pageShown(page);
    // Taken before the route is resolved, so that time counts toward the minimum: 300 ms of
    // resolving leaves a delay of 600 ms, and 900 ms or more leaves none.
    const qint64 started = clock().monotonicMs();
    QString location;
    try {
        auto resolving = resolveInitialRoute();
        location = co_await resolving;
    } catch (...) {
        qWarning().noquote() << "Splash init error: " + errorText(std::current_exception());
        location = QStringLiteral("/auth/login");
    }
    // Needed before clock() below, which reads a member.
    if (!guard) co_return;
    const qint64 elapsed = clock().monotonicMs() - started;
    if (elapsed < minimumDisplay.count()) {
        try {
            co_await clock().delay(std::chrono::milliseconds(minimumDisplay.count() - elapsed));
        } catch (...) {
            co_return;  // the application is going away
        }
    }
    if (!guard) co_return;
    // The guards are captured by value because the callback runs after this coroutine has ended.
    // If the controller or the page is gone by then, it neither navigates nor emits.
    FrameScheduler::instance().addPostFrameCallback([this, guard, pageShown, location] {
        if (!guard || !pageShown) return;
        const QString target = inMaintenance() ? QStringLiteral("/maintenance") : location;
        if (m_options.navigate) {
            m_options.navigate(target);
        } else if (auto* navigator = registry().maybeFind<AppNavigator>()) {
            navigator->go(target);
        }
        // Emitted even when there was neither a navigate function nor a registered navigator.
        emit navigated(target);
    });
}

}  // namespace pazuno
