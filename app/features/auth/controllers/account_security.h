#pragma once
// The account's own settings: its profile and picture, its password (and its recovery while
// signed out), its passkeys, its trusted devices and its second factor. Each request goes to the
// server as it is; what the session holds of the account (its names, its picture, this device's
// offline password) follows a success only while the session that asked is still the current one.
//
// Owned by the session controller (AuthController::account()), whose loading flag and
// error message the profile and password requests set as the sign-in forms do.

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/network/result.h"
#include "core/services/session/session_identity.h"
#include "core/utils/clock.h"
#include "features/auth/models/security_models.h"
#include "features/auth/models/session_records.h"

namespace pazuno {

class AuthController;
class AuthRepository;
class SessionStore;

class AccountSecurity {
public:
    AccountSecurity(AuthController& auth, SessionStore& store, AuthRepository& repository,
                    Clock& clock);

    // The signed-in user read again from the server; the session stores it.
    QCoro::Task<Result<CurrentUser>> refreshProfile();
    QCoro::Task<Result<QString>> updateProfile(QString firstName, QString lastName, QString phone,
                                               std::optional<QString> phoneVerificationToken = {});
    // A success makes the new password this device's offline password for the account.
    QCoro::Task<Result<QString>> updatePassword(QString currentPassword, QString newPassword);
    // The signed-in user with the new picture; the stored session follows. Never throws.
    // upload: the session the picture was uploaded for (taken before the upload); nothing
    // changes when another session is current by now.
    QCoro::Task<> updateAvatarUrl(QString url, std::optional<SessionIdentity::Ticket> upload = {});

    // Password recovery; not a session change: nothing of the session is touched. A
    // successful reset makes the new password the address's offline sign-in password.
    QCoro::Task<Result<QString>> forgotPassword(QString email);
    QCoro::Task<Result<QString>> resetPassword(QString email, QString code, QString newPassword);

    QCoro::Task<Result<std::vector<PasskeyModel>>> listPasskeys();
    QCoro::Task<Result<QString>> deletePasskey(QString id);
    QCoro::Task<Result<std::vector<UserDevice>>> listDevices();
    QCoro::Task<Result<QString>> revokeDevice(QString deviceId);
    // Every device but this one.
    QCoro::Task<Result<QString>> revokeOtherDevices();
    QCoro::Task<Result<TotpSetupData>> setupTotp();
    QCoro::Task<Result<QStringList>> enableTotp(QString code);
    QCoro::Task<Result<QString>> disableMfa(QString password);
    QCoro::Task<Result<QStringList>> regenerateBackupCodes();

private:
    AuthController& m_auth;
    SessionStore& m_store;
    AuthRepository& m_repository;
    Clock& m_clock;
};

}  // namespace pazuno
