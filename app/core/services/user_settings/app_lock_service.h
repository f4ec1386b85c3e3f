#pragma once
// The app lock: after a minute in the background, a signed-in application
// asks the operating system to verify the user before it shows anything again.
//
// It engages only while `supported` and `enabled` are both true. `supported`
// starts false and nothing in this build sets it true (the device-authentication
// plug-in reports "not supported" on this platform), so the lock never engages
// here and the security page's "App lock" group with its switch, shown only when
// supported, never appears. The logic is complete nevertheless, for a platform that
// offers verification.
//
// States: unlocked -> locked (at start, or on return after at least 60 seconds
// in the background; each only while active and a session token is stored) ->
// unlocked (verified, no credential on the device, switch turned off, or
// sign-out).

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QObject>
#include <chrono>
#include <optional>

#include "core/plugins/local_auth_client.h"
#include "core/services/lifecycle/app_lifecycle.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/utils/clock.h"

class TestAppLockService;
class TestSignedOutScreens;
class TestSettingsScreens;

namespace pazuno {

class SecureStorageService;

class AppLockService : public QObject, public RegistryLifecycle {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
    Q_PROPERTY(bool supported READ supported NOTIFY supportedChanged)
    Q_PROPERTY(bool locked READ locked NOTIFY lockedChanged)
    Q_PROPERTY(bool unlocking READ unlocking NOTIFY unlockingChanged)
public:
    static constexpr auto enabledKey = "pazuno_app_lock";
    static constexpr std::chrono::seconds lockAfter{60};

    // Reads the switch (on when nothing is stored).
    AppLockService(SecureStorageService& storage, LocalAuthClient auth = LocalAuthClient(),
                   Clock& clock = Clock::system(),
                   AppLifecycle& lifecycle = AppLifecycle::instance(), QObject* parent = nullptr);

    static AppLockService& to();

    // The initial lock state: locked when active and a session is stored.
    AppLockService& init();
    // Starts watching the application life cycle and, when a SessionWatch is
    // registered, sign-out (which unlocks).
    void onInit() override;

    [[nodiscard]] bool enabled() const { return m_enabled; }
    [[nodiscard]] bool supported() const { return m_supported; }
    [[nodiscard]] bool locked() const { return m_locked; }
    [[nodiscard]] bool unlocking() const { return m_unlocking; }
    [[nodiscard]] bool isActive() const { return m_supported && m_enabled; }

    // True at once when not locked; false at once while a prompt is open. Otherwise asks
    // the platform to verify the user with reason and answers whether it did.
    QCoro::Task<bool> unlock(QString reason);
    // Stores the switch; turning it off also unlocks. A switch the device cannot keep holds
    // for this run and is said (setting_not_saved.h).
    QCoro::Task<> setEnabled(bool enabled);

    // The life-cycle callback.
    void onLifecycleChanged(engine::AppLifecycleState state);

signals:
    void enabledChanged();
    void supportedChanged();
    void lockedChanged();
    void unlockingChanged();

private:
    // Drive `supported` and the lock, which nothing engages in this build.
    friend class ::TestAppLockService;
    friend class ::TestSignedOutScreens;
    friend class ::TestSettingsScreens;

    [[nodiscard]] bool hasSession() const;
    void unlocked();
    void setSupported(bool value);
    void setLocked(bool value);
    void setUnlocking(bool value);

    SecureStorageService& m_storage;
    LocalAuthClient m_auth;
    Clock& m_clock;
    AppLifecycle& m_lifecycle;
    bool m_enabled = true;
    bool m_supported = false;
    bool m_locked = false;
    bool m_unlocking = false;
    std::optional<QDateTime> m_backgroundedAt;
};

}  // namespace pazuno
