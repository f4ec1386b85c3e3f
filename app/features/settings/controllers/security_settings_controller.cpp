/*
 * Keeps the security page's devices, passkeys and two-step state, and runs the requests that
 * change them. The page-facing methods check their input and start a coroutine through run(); that
 * coroutine calls the account service, shows a toast and then updates the stored lists or emits a
 * signal. Since the controller can be destroyed during any wait, guards are taken before the
 * request and tested before members are touched again. Busy objects count overlapping requests, so
 * loading changes only when the first begins and the last ends.
 */
#include "features/settings/controllers/security_settings_controller.h"

#include <QPointer>

#include "core/services/session/liveness_guard.h"
#include "core/services/user_settings/device_info_service.h"
#include "core/utils/spawn.h"
#include "core/utils/ui_utils.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/auth/utils/second_factor_flag.h"
#include "features/settings/controllers/settings_tasks.h"

namespace pazuno {

namespace {

constexpr auto kLabel = "[SecuritySettingsController]";

QString messageOf(const Failure& failure) { return friendlyError(failure, kGenericErrorCopy()); }

// The session's profile read again in the background, after its second factor changed.
void refreshProfileOf(AuthController* auth) {
    // The lambda captures only the session controller, so the reading goes on if the security page
    // closes. Callers must check that this controller is still alive first. The result is dropped,
    // failures included.
    spawn(
        [auth]() -> QCoro::Task<> {
            QCoro::Task<Result<CurrentUser>> profile = auth->account().refreshProfile();
            co_await profile;
        },
        kLabel);
}

}  // namespace

// Counts one running request for `loading` for as long as it lives.
class SecuritySettingsController::Busy {
public:
    // Two overlapping requests move the count 0, 1, 2, 1, 0; the signal goes out only at the first
    // step to 1 and the last step to 0.
    explicit Busy(SecuritySettingsController* owner) : m_owner(owner) {
        if (++m_owner->m_loading == 1) emit m_owner->loadingChanged();
    }
    ~Busy() {
        // The pointer test comes before the decrement: a coroutine may finish after the controller
        // has been destroyed, and then there is no counter left to change.
        if (m_owner && --m_owner->m_loading == 0) emit m_owner->loadingChanged();
    }
    // A copy would count down a second time for a single count up, so copying is ruled out.
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    // Becomes null by itself when the controller is destroyed.
    QPointer<SecuritySettingsController> m_owner;
};

SecuritySettingsController::SecuritySettingsController(QObject* parent)
    : QObject(parent), m_auth(registry().maybeFind<AuthController>()) {
    // Starts from what is known about the sign-in, and is off without a session controller. Later
    // changes go through setTwoFactorOn(); refreshSecurityStatus() does not touch it.
    m_twoFactorOn = m_auth && second_factor::signedInWithSecondFactor();
}

void SecuritySettingsController::onInit() { refresh(); }

QVariantList SecuritySettingsController::deviceRows() const {
    // Read once, so all rows are compared with the same id.
    const QString thisId = thisDeviceId();
    QVariantList rows;
    for (const UserDevice& device : m_devices) {
        rows << QVariantMap{
            {QStringLiteral("deviceId"), device.deviceId},
            {QStringLiteral("deviceName"), device.deviceName},
            {QStringLiteral("os"), device.os},
            {QStringLiteral("browser"), device.browser},
            {QStringLiteral("lastActive"),
             device.lastActiveAt ? settings::localStamp(*device.lastActiveAt) : QString()},
            {QStringLiteral("icon"), deviceIcon(device.os)},
            {QStringLiteral("thisDevice"), isThisDevice(device, thisId, m_devices.size())}};
    }
    return rows;
}

QVariantList SecuritySettingsController::passkeyRows() const {
    QVariantList rows;
    for (const PasskeyModel& passkey : m_passkeys) {
        rows << QVariantMap{
            {QStringLiteral("id"), passkey.id},
            {QStringLiteral("name"), passkey.name},
            {QStringLiteral("added"),
             passkey.createdAt ? settings::localStamp(*passkey.createdAt) : QString()}};
    }
    return rows;
}

// Matches parts of the lower-cased name, first hit wins: "iPadOS" contains "ipad" and gives
// "smartphone", "macOS" gives "laptop_mac", "Linux" matches nothing and gives "devices".
QString SecuritySettingsController::deviceIcon(const QString& os) {
    const QString lower = os.toLower();
    if (lower.contains(QLatin1String("android"))) return QStringLiteral("android");
    if (lower.contains(QLatin1String("ios")) || lower.contains(QLatin1String("iphone")) ||
        lower.contains(QLatin1String("ipad")))
        return QStringLiteral("smartphone");
    if (lower.contains(QLatin1String("mac"))) return QStringLiteral("laptop_mac");
    if (lower.contains(QLatin1String("win"))) return QStringLiteral("laptop_windows");
    return QStringLiteral("devices");
}

QString SecuritySettingsController::thisDeviceId() {
    auto* device = registry().maybeFind<DeviceInfoService>();
    return device ? device->deviceId() : QString();
}

bool SecuritySettingsController::isThisDevice(const UserDevice& device, const QString& thisId,
                                              size_t count) {
    // With a known id only an equal one matches. Without it, a single listed device is taken to be
    // this one; with two or more, none is marked.
    if (!thisId.isEmpty()) return device.deviceId == thisId;
    return count == 1;
}

void SecuritySettingsController::setTwoFactorOn(bool on) {
    // Remembered before the equality test, so the flag is stored even when the value shown does
    // not change.
    spawn([on] { return second_factor::remember(on); }, kLabel);
    if (on == m_twoFactorOn) return;
    m_twoFactorOn = on;
    emit twoFactorOnChanged();
}

// Asks for the profile, the devices and the passkeys one after another. A list that fails to load
// keeps its previous rows and shows no toast, and refreshed() is emitted even then; it is skipped
// only when a guard has ended or there is no session controller.
QCoro::Task<> SecuritySettingsController::refreshSecurityStatus() {
    if (!m_auth) co_return;
    // The session controller goes before this one at the program's end, when what is
    // still asked of the server is cancelled.
    const LivenessGuard self(this);
    const LivenessGuard session(m_auth);
    // Both must hold after each wait: self for the members written here, session for the next call
    // through auth.
    const auto guard = [&self, &session] { return self && session; };
    AuthController* auth = m_auth;
    Busy busy(this);
    if (auth->currentUser()) {
        QCoro::Task<Result<CurrentUser>> profile = auth->account().refreshProfile();
        co_await profile;
        if (!guard()) co_return;
    }
    QCoro::Task<Result<std::vector<UserDevice>>> listing = auth->account().listDevices();
    const Result<std::vector<UserDevice>> devices = co_await listing;
    if (!guard()) co_return;
    if (auto found = devices.valueOrNull()) {
        m_devices = std::move(*found);
        emit devicesChanged();
    }
    QCoro::Task<Result<std::vector<PasskeyModel>>> keys = auth->account().listPasskeys();
    const Result<std::vector<PasskeyModel>> passkeys = co_await keys;
    if (!guard()) co_return;
    if (auto found = passkeys.valueOrNull()) {
        m_passkeys = std::move(*found);
        emit passkeysChanged();
    }
    emit refreshed();
}

// Needs no guard of its own: after the wait it uses only locals, and Busy checks its owner itself.
// An empty answer means there was no session controller or the failure has already been shown.
QCoro::Task<std::optional<TotpSetupData>> SecuritySettingsController::initiate2faSetup() {
    if (!m_auth) co_return std::nullopt;
    Busy busy(this);
    QCoro::Task<Result<TotpSetupData>> call = m_auth->account().setupTotp();
    const Result<TotpSetupData> result = co_await call;
    if (const Failure* failure = result.failureOrNull()) {
        errorToast(messageOf(*failure));
        co_return std::nullopt;
    }
    co_return result.valueOrNull();
}

QCoro::Task<std::optional<QStringList>> SecuritySettingsController::confirmAndEnable2fa(
    QString code) {
    if (!m_auth) co_return std::nullopt;
    const LivenessGuard guard(this);
    AuthController* auth = m_auth;
    const LivenessGuard session(auth);
    Busy busy(this);
    QCoro::Task<Result<QStringList>> call = auth->account().enableTotp(code);
    const Result<QStringList> result = co_await call;
    if (const Failure* failure = result.failureOrNull()) {
        errorToast(messageOf(*failure));
        co_return std::nullopt;
    }
    // The server has made the change by now, so the toast and the result follow whatever the
    // guards say; they only decide whether the switch here is moved and the profile read again.
    if (guard) setTwoFactorOn(true);
    if (session) refreshProfileOf(auth);
    successToast(QStringLiteral("Two-step verification is on."));
    // Falls back to an empty list, so a success is never returned as the empty optional that
    // confirmCode() treats as a failure.
    co_return result.valueOrNull().value_or(QStringList());
}

QCoro::Task<bool> SecuritySettingsController::disable2fa(QString password) {
    if (!m_auth) co_return false;
    const LivenessGuard guard(this);
    AuthController* auth = m_auth;
    const LivenessGuard session(auth);
    Busy busy(this);
    QCoro::Task<Result<QString>> call = auth->account().disableMfa(password);
    const Result<QString> result = co_await call;
    if (const Failure* failure = result.failureOrNull()) {
        errorToast(messageOf(*failure));
        co_return false;
    }
    // Moved only after the server agreed; a refused password returns above and leaves the switch
    // on.
    if (guard) setTwoFactorOn(false);
    if (session) refreshProfileOf(auth);
    successToast(QStringLiteral("Two-step verification is off."));
    co_return true;
}

QCoro::Task<std::optional<QStringList>> SecuritySettingsController::regenerateBackupCodes() {
    if (!m_auth) co_return std::nullopt;
    Busy busy(this);
    QCoro::Task<Result<QStringList>> call = m_auth->account().regenerateBackupCodes();
    const Result<QStringList> result = co_await call;
    if (const Failure* failure = result.failureOrNull()) {
        errorToast(messageOf(*failure));
        co_return std::nullopt;
    }
    successToast(QStringLiteral("New backup codes are ready."));
    co_return result.valueOrNull();
}

// The id is taken by value: the coroutine keeps its own copy, which the erase after the wait still
// needs when the caller's string is gone.
QCoro::Task<> SecuritySettingsController::deletePasskey(QString id) {
    if (!m_auth) co_return;
    const LivenessGuard guard(this);
    Busy busy(this);
    QCoro::Task<Result<QString>> call = m_auth->account().deletePasskey(id);
    const Result<QString> result = co_await call;
    if (const Failure* failure = result.failureOrNull()) {
        errorToast(messageOf(*failure));
        co_return;
    }
    successToast(QStringLiteral("Passkey removed."));
    if (!guard) co_return;
    // Removes the row from the local list, so the page updates without another request. An id that
    // is no longer listed removes nothing.
    std::erase_if(m_passkeys, [&](const PasskeyModel& p) { return p.id == id; });
    emit passkeysChanged();
}

QCoro::Task<> SecuritySettingsController::revokeDevice(QString deviceId) {
    if (!m_auth) co_return;
    const LivenessGuard guard(this);
    Busy busy(this);
    QCoro::Task<Result<QString>> call = m_auth->account().revokeDevice(deviceId);
    const Result<QString> result = co_await call;
    if (const Failure* failure = result.failureOrNull()) {
        errorToast(messageOf(*failure));
        co_return;
    }
    successToast(QStringLiteral("Device removed."));
    if (!guard) co_return;
    // Compares by id and not by position, because a refresh may have replaced the list during the
    // wait.
    std::erase_if(m_devices, [&](const UserDevice& d) { return d.deviceId == deviceId; });
    emit devicesChanged();
}

QCoro::Task<> SecuritySettingsController::revokeAllOtherDevices() {
    if (!m_auth) co_return;
    const LivenessGuard guard(this);
    {
        // The inner block ends this request's count before refresh() starts its own.
        Busy busy(this);
        QCoro::Task<Result<QString>> call = m_auth->account().revokeOtherDevices();
        const Result<QString> result = co_await call;
        if (const Failure* failure = result.failureOrNull()) {
            errorToast(messageOf(*failure));
            co_return;
        }
        successToast(QStringLiteral("Signed out of all other devices."));
    }
    // The list is loaded again, since the answer is not used to work out which rows remain. A
    // failed request has returned above and leaves the rows alone.
    if (guard) refresh();
}

void SecuritySettingsController::run(std::function<QCoro::Task<>()> make) {
    spawn(std::move(make), kLabel);
}

void SecuritySettingsController::refresh() {
    run([this] { return refreshSecurityStatus(); });
}

void SecuritySettingsController::startSetup() {
    run([this]() -> QCoro::Task<> {
        const LivenessGuard guard(this);
        QCoro::Task<std::optional<TotpSetupData>> running = initiate2faSetup();
        const std::optional<TotpSetupData> setup = co_await running;
        // A failed setup has already shown its toast, so nothing is emitted.
        if (!guard || !setup) co_return;
        emit setupReady(QVariantMap{{QStringLiteral("secret"), setup->secret},
                                    {QStringLiteral("qrCodeDataUrl"), setup->qrCodeDataUrl}});
    });
}

// True means only that the request was started. The outcome comes later, as backupCodesReady or an
// error toast, so a caller must not take the return value as success.
bool SecuritySettingsController::confirmCode(const QString& code) {
    const QString trimmed = code.trimmed();
    // Counts characters after trimming: " 123456 " passes, while "123 456" has 7 and is turned
    // away without a request.
    if (trimmed.size() != 6) {
        errorToast(QStringLiteral("Enter the 6-digit code from your app."));
        return false;
    }
    run([this, trimmed]() -> QCoro::Task<> {
        const LivenessGuard guard(this);
        QCoro::Task<std::optional<QStringList>> running = confirmAndEnable2fa(trimmed);
        const std::optional<QStringList> codes = co_await running;
        // The guard is tested before the signal, as emitting uses this. Codes are empty after a
        // failure, while an empty list from a success is still emitted.
        if (guard && codes) emit backupCodesReady(*codes);
    });
    return true;
}

bool SecuritySettingsController::turnOff(const QString& password) {
    const QString trimmed = password.trimmed();
    // A blank password is refused here without a request. As in confirmCode(), true means started;
    // the outcome shows in twoFactorOn and the toast.
    if (trimmed.isEmpty()) {
        errorToast(QStringLiteral("Enter your password."));
        return false;
    }
    run([this, trimmed]() -> QCoro::Task<> {
        QCoro::Task<bool> running = disable2fa(trimmed);
        co_await running;
    });
    return true;
}

void SecuritySettingsController::newBackupCodes() {
    run([this]() -> QCoro::Task<> {
        const LivenessGuard guard(this);
        QCoro::Task<std::optional<QStringList>> running = regenerateBackupCodes();
        const std::optional<QStringList> codes = co_await running;
        // Uses the same signal as confirmCode(), so a page shows first and renewed codes through
        // one handler.
        if (guard && codes) emit backupCodesReady(*codes);
    });
}

void SecuritySettingsController::removePasskey(const QString& id) {
    // Captures a copy of the id, since the reference may not outlive this call.
    run([this, id] { return deletePasskey(id); });
}

void SecuritySettingsController::removeDevice(const QString& deviceId) {
    run([this, deviceId] { return revokeDevice(deviceId); });
}

void SecuritySettingsController::removeOtherDevices() {
    run([this] { return revokeAllOtherDevices(); });
}

}  // namespace pazuno
