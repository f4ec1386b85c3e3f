#pragma once
// Token refresh and forced sign-out. When the server rejects a request of the
// current session as unauthenticated, the access token is renewed once with the
// stored refresh token (one refresh at a time for every caller), the request is
// retried once with the new token, and the caller receives the retry's answer.
// When the session cannot be renewed, or the server says it was revoked, the
// user is signed out once and told why. A refresh that fails for transport
// reasons keeps the session: the request then fails as a connectivity problem.
//
// Two process-wide values coordinate this with the session controller and the
// sync engine: the session epoch (held by the session identity, raised at every
// session change; requests are tagged with it and failures of an older session
// never refresh or sign out) and the refresh in flight (which callers join and the
// sync engine waits for).
//
// A write in hand (a sale, a repayment) holds a SessionEndHold from its attempt until it has
// been kept or refused. A forced sign-out that shows the ended-session text waits while any
// hold is held (at most sessionEndHoldLimit), and a request of the session refused as
// unauthenticated under it fails as Failure::Outcome::sessionEnded: the write can still be
// kept on this device under the session that made it, before the sign-out raises the epoch
// and deletes the feature controllers. A revoked access or a disabled account signs out at
// once.

#include <chrono>
#include <memory>
#include <optional>

#include "core/network/http_client.h"

namespace pazuno {

struct AppConfig;

enum class RefreshOutcomeKind { success, transient, authFailure };
// "RefreshOutcomeKind." followed by the value's name.
QString refreshOutcomeKindText(RefreshOutcomeKind kind);

struct RefreshOutcome {
    RefreshOutcomeKind kind = RefreshOutcomeKind::transient;
    std::optional<QString> token;         // with success
    std::optional<TransportError> error;  // with some transient outcomes
    std::optional<QString> message;       // with some auth failures

    static RefreshOutcome success(QString token) {
        return {RefreshOutcomeKind::success, std::move(token), {}, {}};
    }
    static RefreshOutcome transient(std::optional<TransportError> error = {}) {
        return {RefreshOutcomeKind::transient, {}, std::move(error), {}};
    }
    static RefreshOutcome authFailure(std::optional<QString> message = {}) {
        return {RefreshOutcomeKind::authFailure, {}, {}, std::move(message)};
    }
};

// Held by a write in hand; see above. Released when it goes out of scope.
class SessionEndHold {
public:
    SessionEndHold();
    ~SessionEndHold();
    SessionEndHold(const SessionEndHold&) = delete;
    SessionEndHold& operator=(const SessionEndHold&) = delete;
};

class RefreshInterceptor final : public Interceptor {
public:
    explicit RefreshInterceptor(std::shared_ptr<HttpClient> refreshClient);

    QCoro::Task<StepOutcome> onRequest(ApiRequest& request) override;
    QCoro::Task<StepOutcome> onError(TransportError& error) override;

    // The session identity's epoch (currentSessionEpoch), read here for the network
    // layer's own callers; only the session controller raises it.
    static qint64 sessionEpoch();
    [[nodiscard]] static bool hasInFlightRefresh();
    // Forgets the refresh in flight (its own waiters still get its outcome).
    static void dropInFlightRefresh();
    // Waits for the refresh in flight, if any; completes at once otherwise.
    static QCoro::Task<> waitForInFlightRefresh();

    // Renews the access token; callers arriving while one runs join it. Without a client
    // the shared refresh client is used (else a new one).
    static QCoro::Task<RefreshOutcome> refreshSession(
        std::shared_ptr<HttpClient> refreshClient = {});

    static RefreshOutcome classifyRefreshError(const TransportError& error);

    // An HTTP client for refresh requests: no base URL, no interceptors, the configuration's
    // time-outs (30 seconds each without one), only 200 to 299 as answers.
    static std::shared_ptr<HttpClient> buildRefreshClient(const AppConfig* config,
                                                          Clock& clock = Clock::system());
    static void setSharedRefreshClient(std::shared_ptr<HttpClient> client);
    // The clock behind the one-second sign-out guard.
    static void setClock(Clock& clock);
    [[nodiscard]] static bool logoutGuardActive();
    // The longest a forced sign-out waits for the writes in hand.
    static constexpr std::chrono::seconds sessionEndHoldLimit{30};
    // Whether a forced sign-out waits for a write in hand.
    [[nodiscard]] static bool signOutHeld();
    // Returns every process-wide value to its start (a fresh process; used by tests).
    static void resetProcessState();

    static QString revocationCopy(const QString& message);

private:
    static QCoro::Task<RefreshOutcome> performRefresh(HttpClient* client);
    static QCoro::Task<RefreshOutcome> refreshTokens(HttpClient* client, qint64 epoch);
    static TransportError asNetworkError(const ApiRequest& request,
                                         const std::optional<TransportError>& refreshError);
    static std::optional<QString> storedAccessToken();
    // Signs out once and shows the text (the ended-session text when empty); true when the
    // sign-out under way, this one or an earlier one, shows the ended-session text.
    static bool logoutAndRedirect(const QString& notificationMessage = {});
    static void signOut();
    static void signOutNowIfHeld();
    static void scheduleLogoutGuardReset();

    friend class SessionEndHold;

    std::shared_ptr<HttpClient> m_refreshClient;
};

}  // namespace pazuno
