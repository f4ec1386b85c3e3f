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
//
// A write that belongs to a session (the session in memory, its stored keys, its offline
// password, a profile or picture it edited) is made only while that session is current:
// the writer takes a SessionTicket before its first wait and checks it after every wait.
// How a session is checked against the offline queue's owner and written to the device is
// SessionStore's (session_store.h); the account's own settings (profile, password,
// passkeys, devices, second factor) are AccountSecurity's, reached through account().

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
#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/session_identity.h"
#include "core/services/session/session_watch.h"
#include "core/utils/clock.h"
#include "core/utils/single_flight.h"
#include "features/auth/controllers/account_security.h"
#include "features/auth/controllers/session_store.h"
#include "features/auth/models/security_models.h"
#include "features/auth/models/session_records.h"
#include "features/auth/repo/auth_repo.h"

namespace pazuno {

class AuthController final : public SessionWatch,
                             public SessionControl,
                             public SessionIdentity,
                             public RegistryLifecycle {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY errorMessageChanged)
    Q_PROPERTY(
        bool termsAccepted READ termsAccepted WRITE setTermsAccepted NOTIFY termsAcceptedChanged)
    Q_PROPERTY(bool hasCurrentUser READ hasCurrentUser NOTIFY currentUserChanged)
    // The business a switch or creation is moving to, while it moves (the switching page).
    Q_PROPERTY(QString switchingBusinessName READ switchingBusinessNameText NOTIFY
                   switchingBusinessNameChanged)

public:
    // The credentials of a sign-in that waits for its second factor.
    struct PendingMfaCredentials {
        QString email;  // normalised
        QString password;
        QString challengeToken;  // the challenge they wait for
    };

    // The session a write belongs to (the session identity's ticket).
    using SessionTicket = SessionIdentity::Ticket;
    // How a new session ended up.
    using Adoption = SessionStore::Adoption;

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
    // Forgets the pending credentials when they wait for this challenge (its screen closed).
    void clearPendingMfaCredentials(const QString& challengeToken);
    [[nodiscard]] AuthRepository& authRepository() { return m_repository; }
    // The account's profile, password (and its recovery), passkeys, devices and second factor.
    [[nodiscard]] AccountSecurity& account() { return m_account; }
    [[nodiscard]] const std::optional<QString>& switchingBusinessName() const {
        return m_switchingBusinessName;
    }
    [[nodiscard]] QString switchingBusinessNameText() const {
        return m_switchingBusinessName.value_or(QString());
    }

    // SessionWatch / SessionIdentity
    [[nodiscard]] bool hasCurrentUser() const override { return m_currentUser.has_value(); }
    [[nodiscard]] std::optional<QString> currentRole() const override;
    // The signed-in user's role, else the role in the stored user record.
    [[nodiscard]] std::optional<QString> sessionRole() const override;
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

    // Carries the user's preferred language over to this device; nothing to carry while the
    // Hausa locale is switched off application-wide. Returns at once.
    void syncPreferredLanguage();

    // Runs the action as one session change (see the class comment). The sync engine
    // resumes whether the action returns or throws. The second form hands the action the
    // change's ticket, taken as the change begins.
    template <class T>
    QCoro::Task<T> whileChangingSession(std::function<QCoro::Task<T>()> action);
    template <class T>
    QCoro::Task<T> whileChangingSession(std::function<QCoro::Task<T>(SessionTicket)> action);

    // ---- sign-in
    QCoro::Task<Result<AuthResponse>> login(QString email, QString password);
    // Completes a sign-in that waits for its second factor (one session change). The
    // offline verifier is stored only when the pending credentials are the verified user's.
    QCoro::Task<Result<AuthResponse>> verifyMfa(QString challengeToken, QString code,
                                                QString factor);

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
    // caller's session change, whose ticket it is given: false when another session change
    // overtook it (what it had set is taken back; the other change decides the page).
    // When the local queue cannot be checked for the new owner, the old session stays in
    // memory and in the store, and the error is thrown once the old role's home is shown.
    QCoro::Task<bool> applyWorkspaceSession(AuthResponse answer, SessionTicket change);
    static QString switchingLocation();

    // ---- feature controllers
    // Ends the registered ControllerScope: the feature controllers of the session, in its
    // order. Nothing when no scope is registered.
    void disposeFeatureControllers();

    static QString suspendedMessage();

signals:
    void currentBusinessChanged();
    // Every change of the token, which the signal does not carry (token() reads it in
    // C++); SessionWatch::accessTokenChanged follows it.
    void tokenChanged();
    void isLoadingChanged(bool loading);
    void errorMessageChanged();
    void termsAcceptedChanged(bool accepted);
    void switchingBusinessNameChanged();

private:
    // The session's store sets the session in memory; the account's settings report through
    // the loading flag and the error message.
    friend class SessionWrites;
    friend class SessionStore;
    friend class AccountSecurity;

    QCoro::Task<> runInitAuth();
    QCoro::Task<> revalidateSessionOnline();
    QCoro::Task<> beginSessionChange();
    void endSessionChange();
    QCoro::Task<> clearSession();
    QCoro::Task<> endSession();

    QCoro::Task<Result<AuthResponse>> loginInsideChange(SessionTicket change, QString email,
                                                        QString password);
    QCoro::Task<Result<AuthResponse>> registerInsideChange(SessionTicket change,
                                                           RegistrationRequest values);
    // Which way into a session an answer came.
    enum class Entry { signIn, secondFactor, registration };
    // The shared end of a sign-in, a second factor and a registration: the
    // suspended-business refusal, the phone completion, the ownership question, the session
    // set and stored, the offline verifier, the offline session token and the catalogue
    // download.
    QCoro::Task<Result<AuthResponse>> establishSession(SessionTicket change, AuthResponse answer,
                                                       QString password, Entry entry);
    // The failure of a sign-in that did not become the session.
    Result<AuthResponse> notAdopted(Adoption outcome);
    QCoro::Task<bool> swapSession(SessionTicket change, AuthResponse answer);
    // Shows the switching page and waits until the router stands on it.
    QCoro::Task<> leaveTabShell();
    void setSwitchingBusinessName(std::optional<QString> name);
    QCoro::Task<Result<AuthResponse>> verifyMfaInsideChange(SessionTicket change,
                                                            QString challengeToken, QString code,
                                                            QString factor);
    QCoro::Task<Result<AuthResponse>> attemptOfflineLogin(SessionTicket change, QString email,
                                                          QString password);
    Result<AuthResponse> offlineFailure(const QString& text);

    void setCurrentUser(std::optional<CurrentUser> user);
    void setCurrentBusiness(std::optional<Business> business);
    void setToken(std::optional<QString> token);
    void setLoading(bool loading);
    void setErrorMessage(std::optional<QString> message);

    Clock& m_clock;
    AuthRepository m_repository;
    std::optional<CurrentUser> m_currentUser;
    std::optional<Business> m_currentBusiness;
    std::optional<QString> m_token;
    bool m_termsAccepted = false;
    std::optional<QString> m_errorMessage;
    bool m_isLoading = false;
    SingleFlight<void> m_initAuth;
    std::optional<PendingMfaCredentials> m_pendingMfa;
    std::optional<QString> m_switchingBusinessName;
    SessionStore m_sessionStore{*this, m_clock};
    AccountSecurity m_account{*this, m_sessionStore, m_repository, m_clock};
};

template <class T>
QCoro::Task<T> AuthController::whileChangingSession(std::function<QCoro::Task<T>()> action) {
    std::function<QCoro::Task<T>(SessionTicket)> ignoringTicket =
        [action = std::move(action)](SessionTicket) { return action(); };
    QCoro::Task<T> change = whileChangingSession<T>(std::move(ignoringTicket));
    if constexpr (std::is_void_v<T>)
        co_await change;
    else
        co_return co_await change;
}

template <class T>
QCoro::Task<T> AuthController::whileChangingSession(
    std::function<QCoro::Task<T>(SessionTicket)> action) {
    // The epoch is raised before the begin's first wait: the ticket is this change's.
    QCoro::Task<> begin = beginSessionChange();
    const SessionTicket ticket{currentSessionEpoch(), std::nullopt};
    co_await begin;
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        try {
            QCoro::Task<> running = action(ticket);
            co_await running;
        } catch (...) {
            error = std::current_exception();
        }
        endSessionChange();
        if (error) std::rethrow_exception(error);
    } else {
        std::optional<T> result;
        try {
            QCoro::Task<T> running = action(ticket);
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
