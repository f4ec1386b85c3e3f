#pragma once
// The one holder of the signed-in session for the whole run: the current
// user, the current business and the access token, each observable. Every
// operation that opens, replaces or ends a session runs inside
// whileChangingSession: the session epoch is raised at its start (so token
// refreshes, answers and sync runs of the older session are ignored) and the
// sync engine stays suspended until it ends. Code that continues after a wait
// compares the epoch it started with and drops its result when it changed.
//
// Registered permanently right after the REST client, under its own type and
// under SessionControl (token refresh), SessionIdentity (owner-scoped storage)
// and SessionWatch (services that react to sign-out). Its init hook restores
// the stored session at once, without asking the server.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "core/network/refresh_interceptor.h"
#include "core/network/result.h"
#include "core/network/session_hooks.h"
#include "core/services/service_registry.h"
#include "core/services/session_identity.h"
#include "core/services/session_watch.h"
#include "core/utils/clock.h"
#include "core/utils/single_flight.h"
#include "features/auth/models/security_models.h"
#include "features/auth/models/session_records.h"
#include "features/auth/repo/auth_repo.h"

namespace pazuno {

class SecureStorageService;

class AuthController final : public SessionWatch,
                             public SessionControl,
                             public SessionIdentity,
                             public RegistryLifecycle {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)
    Q_PROPERTY(
        bool termsAccepted READ termsAccepted WRITE setTermsAccepted NOTIFY termsAcceptedChanged)
    Q_PROPERTY(QString token READ tokenText NOTIFY tokenChanged)
    Q_PROPERTY(bool hasCurrentUser READ hasCurrentUser NOTIFY currentUserChanged)
    // The business a switch or creation is moving to, while it moves (the switching page).
    Q_PROPERTY(QString switchingBusinessName READ switchingBusinessNameText NOTIFY
                   switchingBusinessNameChanged)

public:
    // The credentials of a sign-in that waits for its second factor.
    struct PendingMfaCredentials {
        QString email;  // normalised
        QString password;
    };

    explicit AuthController(Clock& clock = Clock::system());
    ~AuthController() override;

    // The registered instance (throws ServiceNotRegistered when none is).
    static AuthController& to();
    // Registers the controller permanently under its own type and the session interfaces.
    static AuthController& registerService(std::shared_ptr<AuthController> controller);

    void onInit() override;

    // ---- state
    [[nodiscard]] const std::optional<CurrentUser>& currentUser() const { return m_currentUser; }
    [[nodiscard]] const std::optional<Business>& currentBusiness() const {
        return m_currentBusiness;
    }
    [[nodiscard]] const std::optional<QString>& token() const { return m_token; }
    [[nodiscard]] QString tokenText() const { return m_token.value_or(QString()); }
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    [[nodiscard]] QString errorMessageText() const { return m_errorMessage.value_or(QString()); }
    [[nodiscard]] bool termsAccepted() const { return m_termsAccepted; }
    void setTermsAccepted(bool accepted);
    [[nodiscard]] const std::optional<PendingMfaCredentials>& pendingMfaCredentials() const {
        return m_pendingMfa;
    }
    void clearPendingMfaCredentials() { m_pendingMfa.reset(); }
    [[nodiscard]] AuthRepository& authRepository() { return m_repository; }
    [[nodiscard]] const std::optional<QString>& switchingBusinessName() const {
        return m_switchingBusinessName;
    }
    [[nodiscard]] QString switchingBusinessNameText() const {
        return m_switchingBusinessName.value_or(QString());
    }

    // SessionWatch / SessionIdentity
    [[nodiscard]] bool hasCurrentUser() const override { return m_currentUser.has_value(); }
    [[nodiscard]] std::optional<SignedInUser> signedInUser() const override;

    // ---- restore and revalidation
    // Restores the stored session; callers during a restore share it.
    QCoro::Task<> initAuth();
    [[nodiscard]] bool isRestoring() const { return m_initAuth.inFlight(); }

    // ---- SessionControl
    void updateTokenInMemory(const QString& token) override;
    // With userInitiated, unsynced work is asked about first (the answer may keep the
    // user signed in). The local database, queue and offline sign-in material stay.
    QCoro::Task<> logout(bool userInitiated) override;

    QCoro::Task<Result<CurrentUser>> refreshProfile();
    QCoro::Task<> syncPreferredLanguage();

    // Runs the action as one session change (see the class comment). The sync engine
    // resumes whether the action returns or throws.
    template <class T>
    QCoro::Task<T> whileChangingSession(std::function<QCoro::Task<T>()> action);

    // ---- sign-in
    QCoro::Task<Result<AuthResponse>> login(QString email, QString password);
    // Completes a sign-in that waits for its second factor (one session change). The
    // offline verifier is stored only when the pending credentials are the verified user's.
    QCoro::Task<Result<AuthResponse>> verifyMfa(QString challengeToken, QString code,
                                                QString factor);

    // ---- password recovery (not a session change: nothing of the session is touched)
    QCoro::Task<Result<QString>> forgotPassword(QString email);
    // A successful reset makes the new password the address's offline sign-in password.
    QCoro::Task<Result<QString>> resetPassword(QString email, QString code, QString newPassword);

    // ---- registration
    // Creates the account and its first shop as one session change. deviceId and
    // installId are taken here; the other values come as the form gives them. An answer
    // asking for an e-mailed code (otpRequired) leaves the session untouched.
    QCoro::Task<Result<AuthResponse>> registerAccount(RegistrationRequest values);

    // ---- business swap
    // Makes the answer's user, business and token the session, replacing every local
    // record of the old business: the switching page is shown first, feature
    // controllers are deleted, the local database, caches and the old business's
    // offline session token are removed, the new session is stored and its catalogue
    // download starts; it ends on the home of the new role. An answer without a user or
    // an access token throws std::logic_error before anything changes. Runs inside the
    // caller's session change.
    QCoro::Task<> applyWorkspaceSession(AuthResponse answer);
    static QString switchingLocation();

    // ---- account and security
    QCoro::Task<Result<QString>> updateProfile(QString firstName, QString lastName, QString phone,
                                               std::optional<QString> phoneVerificationToken = {});
    QCoro::Task<Result<QString>> updatePassword(QString currentPassword, QString newPassword);
    QCoro::Task<Result<std::vector<PasskeyModel>>> listPasskeys();
    QCoro::Task<Result<QString>> deletePasskey(QString id);
    QCoro::Task<Result<std::vector<UserDevice>>> listDevices();
    QCoro::Task<Result<QString>> revokeDevice(QString deviceId);
    QCoro::Task<Result<QString>> revokeOtherDevices();
    QCoro::Task<Result<TotpSetupData>> setupTotp();
    QCoro::Task<Result<QStringList>> enableTotp(QString code);
    QCoro::Task<Result<QString>> disableMfa(QString password);
    QCoro::Task<Result<QStringList>> regenerateBackupCodes();
    // The signed-in user with the new picture; the stored session follows. Never throws.
    QCoro::Task<> updateAvatarUrl(QString url);

    // ---- the steps every sign-in ends in
    // Stores a fresh offline verifier for the address and resets its throttle.
    QCoro::Task<> rememberOfflinePassword(QString email, QString password);
    // The ownership check, then the session keys and the per-address copies. False only
    // when the person signing in declined to remove another account's unsynced changes
    // (nothing was written then).
    QCoro::Task<bool> persistOfflineCredentials(CurrentUser user, std::optional<Business> business,
                                                std::optional<QString> refreshToken,
                                                std::optional<QString> accessToken);
    // Empties the offline queue with the sync engine suspended; errors reach the caller.
    QCoro::Task<> discardOfflineQueue();
    QCoro::Task<bool> enableOfflineSessionSilently(std::optional<QString> email);

    // ---- feature controllers
    // A feature registers how its controller is deleted at sign-out and business changes;
    // they are deleted in the fixed order of featureControllerOrder().
    static void addFeatureControllerDisposer(const QString& typeName,
                                             std::function<void()> dispose);
    static void removeFeatureControllerDisposers();
    static const QStringList& featureControllerOrder();
    void disposeFeatureControllers();

    static QString suspendedMessage();
    static QString noSavedSignInMessage();
    static QString otherOwnerDeclinedMessage();
    static QString otherOwnerRemovedMessage();

signals:
    void currentBusinessChanged();
    // Every value the token takes (the router's refresh source listens to it).
    void tokenChanged(const QString& token);
    void isLoadingChanged(bool loading);
    void errorMessageChanged();
    void termsAcceptedChanged(bool accepted);
    void switchingBusinessNameChanged();

private:
    QCoro::Task<> runInitAuth();
    QCoro::Task<> revalidateSessionOnline();
    QCoro::Task<> beginSessionChange();
    void endSessionChange();
    QCoro::Task<> clearSession();
    QCoro::Task<> clearCaches();
    QCoro::Task<> endSession();
    QCoro::Task<bool> resolveQueueBeforeLogout();
    // Makes the user the session's and stores the session with the stored refresh token.
    QCoro::Task<> storeUser(CurrentUser user, std::optional<QString> accessToken,
                            bool syncLanguage);
    // False when the person signing in declined.
    QCoro::Task<bool> enforceQueueOwnership(CurrentUser user, std::optional<Business> business);

    QCoro::Task<Result<AuthResponse>> loginInsideChange(QString email, QString password);
    QCoro::Task<Result<AuthResponse>> registerInsideChange(RegistrationRequest values);
    // The shared end of a sign-in and a registration: the suspended-business refusal, the
    // phone completion, the session set and stored (after the ownership question), the
    // offline verifier, the offline session token and the catalogue download.
    QCoro::Task<Result<AuthResponse>> establishSession(AuthResponse answer, QString password);
    QCoro::Task<> swapSession(AuthResponse answer);
    // Removes the offline session token of the business being left.
    QCoro::Task<> clearOfflineToken(QString email);
    // Shows the switching page and waits until the router stands on it.
    QCoro::Task<> leaveTabShell();
    void setSwitchingBusinessName(std::optional<QString> name);
    QCoro::Task<Result<AuthResponse>> verifyMfaInsideChange(QString challengeToken, QString code,
                                                            QString factor);
    QCoro::Task<Result<AuthResponse>> attemptOfflineLogin(QString email, QString password);
    Result<AuthResponse> offlineFailure(const QString& text);
    Result<AuthResponse> noSavedSignIn();
    // Refuses the answer of a suspended business, keeping nothing of it.
    QCoro::Task<Result<AuthResponse>> refuseSuspendedSignIn();
    // Makes the answer's user (phone completed from the business), business and token the
    // session's.
    void adoptSessionOf(AuthResponse& answer);
    // Undoes what a refused sign-in stored: the session in memory and its two tokens.
    QCoro::Task<> forgetRefusedSignIn();

    void setCurrentUser(std::optional<CurrentUser> user);
    void setCurrentBusiness(std::optional<Business> business);
    void setToken(std::optional<QString> token);
    void setLoading(bool loading);
    void setErrorMessage(std::optional<QString> message);
    [[nodiscard]] SecureStorageService* store() const;

    Clock& m_clock;
    AuthRepository m_repository;
    std::optional<CurrentUser> m_currentUser;
    std::optional<Business> m_currentBusiness;
    std::optional<QString> m_token;
    bool m_termsAccepted = false;
    std::optional<QString> m_errorMessage;
    bool m_isLoading = false;
    SingleFlight<void> m_initAuth;
    bool m_languageSynced = false;
    std::optional<PendingMfaCredentials> m_pendingMfa;
    std::optional<QString> m_switchingBusinessName;
};

template <class T>
QCoro::Task<T> AuthController::whileChangingSession(std::function<QCoro::Task<T>()> action) {
    QCoro::Task<> begin = beginSessionChange();
    co_await begin;
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        try {
            QCoro::Task<> running = action();
            co_await running;
        } catch (...) {
            error = std::current_exception();
        }
        endSessionChange();
        if (error) std::rethrow_exception(error);
    } else {
        std::optional<T> result;
        try {
            QCoro::Task<T> running = action();
            result.emplace(co_await running);
        } catch (...) {
            error = std::current_exception();
        }
        endSessionChange();
        if (error) std::rethrow_exception(error);
        co_return std::move(*result);
    }
}

}  // namespace pazuno
