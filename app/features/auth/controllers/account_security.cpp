/*
 * Sends the account requests to the repository and carries a success over into the session the
 * controller holds. The methods that change something afterwards take a liveness guard, and where
 * session data is involved a ticket, before their first wait. After the wait the guard decides
 * whether members may be touched at all, and the ticket whether the answer still belongs to the
 * account on screen. The passkey, device and second-factor methods have no such follow-up and pass
 * the repository's task straight on.
 */
#include "features/auth/controllers/account_security.h"

#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/user_settings/device_info_service.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/auth/controllers/session_store.h"
#include "features/auth/repo/auth_repo.h"

namespace pazuno {

AccountSecurity::AccountSecurity(AuthController& auth, SessionStore& store,
                                 AuthRepository& repository, Clock& clock)
    : m_auth(auth), m_store(store), m_repository(repository), m_clock(clock) {}

QCoro::Task<Result<CurrentUser>> AccountSecurity::refreshProfile() {
    // The guard watches the controller because it owns this object: once it is gone, m_store and
    // m_auth must not be used, so the answer is returned without them.
    const LivenessGuard alive(&m_auth);
    const SessionIdentity::Ticket session = m_auth.currentSession();
    QCoro::Task<Result<CurrentUser>> fetch = m_repository.getProfile();
    Result<CurrentUser> result = co_await fetch;
    if (!alive) co_return result;
    if (result.isSuccess()) {
        // The ticket dates from before the request, while the token is read now, as a refresh may
        // have replaced it during the wait.
        QCoro::Task<> storing =
            m_store.storeUser(session, *result.valueOrNull(), m_auth.token(), true);
        co_await storing;
    }
    co_return result;
}

QCoro::Task<Result<QString>> AccountSecurity::updateProfile(
    QString firstName, QString lastName, QString phone,
    std::optional<QString> phoneVerificationToken) {
    const LivenessGuard alive(&m_auth);
    const SessionIdentity::Ticket session = m_auth.currentSession();
    m_auth.setLoading(true);
    m_auth.setErrorMessage(std::nullopt);
    QCoro::Task<Result<QString>> call =
        m_repository.updateProfile(firstName, lastName, phone, phoneVerificationToken);
    Result<QString> result = co_await call;
    // The loading flag is left alone here, since the controller that held it no longer exists.
    if (!alive) co_return result;
    if (const Failure* failure = result.failureOrNull()) {
        m_auth.setErrorMessage(failure->message());
    } else if (m_auth.currentUser() && m_auth.isCurrent(session)) {
        // The names of a session that ended meanwhile never reach another account.
        CurrentUser updated = *m_auth.currentUser();
        updated.firstName = firstName;
        updated.lastName = lastName;
        updated.phone = phone;
        // The answer carries a text and no user, so the changed copy is built here and stamped
        // with this device's clock.
        updated.updatedAt = m_clock.now().toLocalTime();
        // The last argument is false for a copy edited on this device; refreshProfile passes true
        // for a user read from the server.
        QCoro::Task<> storing = m_store.storeUser(session, updated, m_auth.token(), false);
        co_await storing;
        if (!alive) co_return result;
    }
    m_auth.setLoading(false);
    co_return result;
}

QCoro::Task<Result<QString>> AccountSecurity::updatePassword(QString currentPassword,
                                                             QString newPassword) {
    const LivenessGuard alive(&m_auth);
    const SessionIdentity::Ticket session = m_auth.currentSession();
    // The address is copied before the request, because the current user may be another one, or
    // none, when the answer arrives. It stays empty when nobody is signed in, and the offline
    // password is then left as it was.
    const QString email = m_auth.currentUser() ? m_auth.currentUser()->email : QString();
    m_auth.setLoading(true);
    m_auth.setErrorMessage(std::nullopt);
    QCoro::Task<Result<QString>> call = m_repository.updatePassword(currentPassword, newPassword);
    Result<QString> result = co_await call;
    if (!alive) co_return result;
    if (const Failure* failure = result.failureOrNull()) {
        m_auth.setErrorMessage(failure->message());
    } else if (!email.isEmpty() && m_auth.isCurrent(session)) {
        // The new password is the offline password of the account that changed it, and
        // only while that account is still signed in here.
        QCoro::Task<> remember = m_store.rememberOfflinePassword(email, newPassword, session);
        co_await remember;
        if (!alive) co_return result;
    }
    m_auth.setLoading(false);
    co_return result;
}

QCoro::Task<> AccountSecurity::updateAvatarUrl(QString url,
                                               std::optional<SessionIdentity::Ticket> upload) {
    if (!m_auth.currentUser()) co_return;
    // Without an upload ticket the session of this moment is used, so the check below can then
    // turn away nothing but an older upload's ticket.
    const SessionIdentity::Ticket session = upload.value_or(m_auth.currentSession());
    if (!m_auth.isCurrent(session)) co_return;
    // A failed store is swallowed: the picture is already uploaded, and callers rely on this
    // method not throwing.
    try {
        CurrentUser updated = *m_auth.currentUser();
        updated.avatarUrl = url;
        QCoro::Task<> storing = m_store.storeUser(session, updated, m_auth.token(), false);
        co_await storing;
    } catch (...) {
    }
}

QCoro::Task<Result<QString>> AccountSecurity::forgotPassword(QString email) {
    const LivenessGuard alive(&m_auth);
    m_auth.setLoading(true);
    m_auth.setErrorMessage(std::nullopt);
    QCoro::Task<Result<QString>> call = m_repository.forgotPassword(email);
    Result<QString> result = co_await call;
    if (!alive) co_return result;
    if (const Failure* failure = result.failureOrNull()) m_auth.setErrorMessage(failure->message());
    m_auth.setLoading(false);
    co_return result;
}

QCoro::Task<Result<QString>> AccountSecurity::resetPassword(QString email, QString code,
                                                            QString newPassword) {
    const LivenessGuard alive(&m_auth);
    m_auth.setLoading(true);
    m_auth.setErrorMessage(std::nullopt);
    QCoro::Task<Result<QString>> call = m_repository.resetPassword(email, code, newPassword);
    Result<QString> result = co_await call;
    if (!alive) co_return result;
    if (const Failure* failure = result.failureOrNull()) {
        m_auth.setErrorMessage(failure->message());
    } else {
        // No ticket is passed, unlike in updatePassword: recovery runs while signed out, so there
        // is no session the new password would have to belong to.
        QCoro::Task<> remember = m_store.rememberOfflinePassword(email, newPassword);
        co_await remember;
        if (!alive) co_return result;
    }
    m_auth.setLoading(false);
    co_return result;
}

// This and the methods below are plain functions that return the repository's task. They leave the
// controller's loading flag and error message alone, so the caller has to read a failure from the
// result.
QCoro::Task<Result<std::vector<PasskeyModel>>> AccountSecurity::listPasskeys() {
    return m_repository.listPasskeys();
}
QCoro::Task<Result<QString>> AccountSecurity::deletePasskey(QString id) {
    return m_repository.deletePasskey(std::move(id));
}
QCoro::Task<Result<std::vector<UserDevice>>> AccountSecurity::listDevices() {
    return m_repository.listDevices();
}
QCoro::Task<Result<QString>> AccountSecurity::revokeDevice(QString deviceId) {
    return m_repository.revokeDevice(std::move(deviceId));
}
QCoro::Task<Result<QString>> AccountSecurity::revokeOtherDevices() {
    auto* device = registry().maybeFind<DeviceInfoService>();
    return m_repository.revokeOtherDevices(device ? device->deviceId() : QString());
}
QCoro::Task<Result<TotpSetupData>> AccountSecurity::setupTotp() { return m_repository.setupTotp(); }
QCoro::Task<Result<QStringList>> AccountSecurity::enableTotp(QString code) {
    return m_repository.enableTotp(std::move(code));
}
QCoro::Task<Result<QString>> AccountSecurity::disableMfa(QString password) {
    return m_repository.disableMfa(std::move(password));
}
QCoro::Task<Result<QStringList>> AccountSecurity::regenerateBackupCodes() {
    return m_repository.regenerateBackupCodes();
}

}  // namespace pazuno
