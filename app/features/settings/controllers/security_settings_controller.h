#pragma once
// The state shared by the security page and the trusted-devices page: whether two-step
// verification is on, the devices signed in to the account and its passkeys, and the
// operations on them (each through the session controller, each showing its own toast).
// One instance serves both pages and outlives them; sign-out and a business switch
// delete it with the other feature controllers.
//
// Two-step verification starts "on" when this session's sign-in passed a second factor
// (the account has it then); turning it on or off here updates that flag.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

#include "core/services/lifecycle/service_registry.h"
#include "features/auth/models/security_models.h"

namespace pazuno {

class AuthController;

class SecuritySettingsController final : public QObject, public RegistryLifecycle {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool twoFactorOn READ twoFactorOn NOTIFY twoFactorOnChanged)
    // [{deviceId, deviceName, os, browser, lastActive, icon}] in the server's order.
    Q_PROPERTY(QVariantList devices READ deviceRows NOTIFY devicesChanged)
    Q_PROPERTY(int deviceCount READ deviceCount NOTIFY devicesChanged)
    // [{id, name, added}] in the server's order.
    Q_PROPERTY(QVariantList passkeys READ passkeyRows NOTIFY passkeysChanged)
public:
    explicit SecuritySettingsController(QObject* parent = nullptr);

    // Loads the profile, the devices and the passkeys once, without waiting.
    void onInit() override;

    [[nodiscard]] bool loading() const { return m_loading > 0; }
    [[nodiscard]] bool twoFactorOn() const { return m_twoFactorOn; }
    [[nodiscard]] const std::vector<UserDevice>& devices() const { return m_devices; }
    [[nodiscard]] const std::vector<PasskeyModel>& passkeys() const { return m_passkeys; }
    [[nodiscard]] int deviceCount() const { return int(m_devices.size()); }
    [[nodiscard]] QVariantList deviceRows() const;
    [[nodiscard]] QVariantList passkeyRows() const;

    // The icon of a device by its operating system (first test that holds).
    static QString deviceIcon(const QString& os);
    // This installation's device identifier (empty without the device service).
    static QString thisDeviceId();
    // Whether the row is this device: same identifier, or the only row when this
    // installation has none.
    static bool isThisDevice(const UserDevice& device, const QString& thisId, size_t count);

    QCoro::Task<> refreshSecurityStatus();
    QCoro::Task<std::optional<TotpSetupData>> initiate2faSetup();
    QCoro::Task<std::optional<QStringList>> confirmAndEnable2fa(QString code);
    QCoro::Task<bool> disable2fa(QString password);
    QCoro::Task<std::optional<QStringList>> regenerateBackupCodes();
    QCoro::Task<> deletePasskey(QString id);
    QCoro::Task<> revokeDevice(QString deviceId);
    QCoro::Task<> revokeAllOtherDevices();

    // For the pages: each runs the operation and reports through the signals below.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void startSetup();
    // A code that is not 6 characters once trimmed is refused here (toast, false).
    Q_INVOKABLE bool confirmCode(const QString& code);
    // A blank password is refused here (toast, false).
    Q_INVOKABLE bool turnOff(const QString& password);
    Q_INVOKABLE void newBackupCodes();
    Q_INVOKABLE void removePasskey(const QString& id);
    Q_INVOKABLE void removeDevice(const QString& deviceId);
    Q_INVOKABLE void removeOtherDevices();

signals:
    void loadingChanged();
    void twoFactorOnChanged();
    void devicesChanged();
    void passkeysChanged();
    void refreshed();
    // The set-up answer: {secret, qrCodeDataUrl}.
    void setupReady(const QVariantMap& setup);
    void backupCodesReady(const QStringList& codes);

private:
    class Busy;
    void setTwoFactorOn(bool on);
    void run(std::function<QCoro::Task<>()> make);
    AuthController* m_auth = nullptr;
    int m_loading = 0;
    bool m_twoFactorOn = false;
    std::vector<UserDevice> m_devices;
    std::vector<PasskeyModel> m_passkeys;
};

}  // namespace pazuno
