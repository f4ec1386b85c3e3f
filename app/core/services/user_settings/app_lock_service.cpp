/*
 * Turns life-cycle changes, session changes and the user's switch into one locked flag that the
 * interface can watch. Going to the background records a time, coming back compares it with the
 * clock, and unlock() leaves the decision to the platform's verification. The setters signal only
 * a real change, so the paths that release the lock may overlap. init() computes just the starting
 * state; the background and sign-out paths work only once onInit() has connected them.
 */
#include "core/services/user_settings/app_lock_service.h"

#include <QDebug>

#include "core/services/session/liveness_guard.h"
#include "core/services/session/session_store_keys.h"
#include "core/services/session/session_watch.h"
#include "core/services/storage/secure_storage_service.h"
#include "core/services/user_settings/setting_not_saved.h"

namespace pazuno {

using engine::AppLifecycleState;

AppLockService::AppLockService(SecureStorageService& storage, LocalAuthClient auth, Clock& clock,
                               AppLifecycle& lifecycle, QObject* parent)
    : QObject(parent), m_storage(storage), m_auth(auth), m_clock(clock), m_lifecycle(lifecycle) {
    m_enabled = m_storage.getBool(QString::fromLatin1(enabledKey)).value_or(true);
}

AppLockService& AppLockService::to() { return registry().find<AppLockService>(); }

AppLockService& AppLockService::init() {
    // Both conditions are read at this moment only. A session stored later does not lock by
    // itself; a long enough absence does.
    setLocked(isActive() && hasSession());
    return *this;
}

void AppLockService::onInit() {
    connect(&m_lifecycle, &AppLifecycle::stateChanged, this,
            [this](AppLifecycleState state, AppLifecycleState) { onLifecycleChanged(state); });
    if (auto* session = registry().maybeFind<SessionWatch>()) {
        connect(session, &SessionWatch::currentUserChanged, this, [this, session] {
            if (!session->hasCurrentUser()) setLocked(false);
        });
    }
}

// An empty token counts as signed out, just like a missing one.
bool AppLockService::hasSession() const {
    const auto token = m_storage.getString(session_key::token);
    return token && !token->isEmpty();
}

void AppLockService::onLifecycleChanged(AppLifecycleState state) {
    if (m_unlocking) return;  // the verification prompt itself moves the window around
    switch (state) {
        case AppLifecycleState::hidden:
        case AppLifecycleState::paused:
            // Hidden at 10:00:00, paused at 10:00:50 and resumed at 10:01:00 counts as 60 seconds
            // and locks; measured from the pause it would be 10.
            if (!m_backgroundedAt) m_backgroundedAt = m_clock.now();  // the first moment counts
            break;
        case AppLifecycleState::resumed: {
            // Taking the time out also clears it when the lock does not engage, so absences never
            // add up: two of 40 seconds each stay below the limit.
            const auto since = std::exchange(m_backgroundedAt, std::nullopt);
            // The limit is inclusive: 60000 ms locks, 59999 ms does not. The stored token is
            // looked up last, after the cheaper checks have passed.
            if (since &&
                since->msecsTo(m_clock.now()) >=
                    std::chrono::duration_cast<std::chrono::milliseconds>(lockAfter).count() &&
                isActive() && hasSession()) {
                setLocked(true);
            }
            break;
        }
        case AppLifecycleState::inactive:
        case AppLifecycleState::detached:
            break;
    }
}

QCoro::Task<bool> AppLockService::unlock(QString reason) {
    if (!m_locked) co_return true;
    if (m_unlocking) co_return false;  // one prompt at a time; the open one goes on
    // Raised before the wait, so that a second call or a life-cycle change arriving during the
    // prompt already sees it.
    setUnlocking(true);
    const LivenessGuard alive(this);
    auto prompt = m_auth.authenticate(std::move(reason), LocalAuthOptions{});
    const LocalAuthResult result = co_await prompt;
    // The service may have been destroyed during the wait; from here on no member may be touched
    // unless it is alive.
    if (!alive) co_return false;
    bool answer = false;
    if (!result.error) {
        if (result.authenticated) unlocked();
        answer = result.authenticated;
    } else {
        qWarning().noquote()
            << QStringLiteral("AppLockService: unlock failed (%1)").arg(result.error->code);
        if (result.error->code == QLatin1String(LocalAuthClient::noCredentials)) {
            // Nothing to verify with on this device: the lock cannot be used at all.
            setSupported(false);
            unlocked();
            answer = true;
        }
    }
    // Cleared last, so a handler of lockedChanged still sees the prompt as open. After a failed
    // check the lock stays and a new call may prompt again.
    setUnlocking(false);
    co_return answer;
}

void AppLockService::unlocked() {
    // Forgets an absence noted before the verification, which could otherwise lock again at the
    // next resume.
    m_backgroundedAt.reset();
    setLocked(false);
}

QCoro::Task<> AppLockService::setEnabled(bool enabled) {
    if (m_enabled != enabled) {
        m_enabled = enabled;
        emit enabledChanged();
    }
    // Released without waiting for the write. Turning the switch on does not lock at once.
    if (!enabled) setLocked(false);
    const LivenessGuard alive(this);
    QCoro::Task<std::optional<QString>> write =
        m_storage.setBoolOrFail(QString::fromLatin1(enabledKey), enabled);
    const std::optional<QString> failure = co_await write;
    if (failure && alive) saySettingNotSaved();
}

void AppLockService::setSupported(bool value) {
    if (m_supported == value) return;
    m_supported = value;
    emit supportedChanged();
}

void AppLockService::setLocked(bool value) {
    if (m_locked == value) return;
    m_locked = value;
    emit lockedChanged();
}

void AppLockService::setUnlocking(bool value) {
    if (m_unlocking == value) return;
    m_unlocking = value;
    emit unlockingChanged();
}

}  // namespace pazuno
