/*
 * Renews the session's token when a bearer request is refused and sends that request once more, or
 * ends the session when renewal is ruled out. onRequest tags the request with the session epoch;
 * onError compares the tag, runs or joins the shared refresh and maps its outcome to a retry, a
 * connectivity error or a sign-out. The flight, the sign-out guard and the holds live in one
 * process-wide state, so all instances share them. A refresh compares the epoch again after its
 * waits, since a sign-out can overtake it.
 */
#include "core/network/refresh_interceptor.h"

#include <QCoreApplication>
#include <QDebug>

#include "core/config/app_config.h"
#include "core/network/api_client.h"
#include "core/network/failure_rules.h"
#include "core/network/session_hooks.h"
#include "core/network/session_storage.h"
#include "core/services/lifecycle/app_lifecycle.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/session_identity.h"
#include "core/services/storage/secure_storage_service.h"
#include "core/utils/record_json.h"
#include "core/utils/single_flight.h"
#include "core/utils/spawn.h"

namespace pazuno {

namespace {

const QString kEndedSession = QStringLiteral("Your session has ended. Please log in.");
const QString kRevokedAccess =
    QStringLiteral("Your access to all businesses has been revoked. Contact the business owner.");
const QString kDisabledAccount =
    QStringLiteral("Your account has been disabled. Contact your administrator.");

// Requests to these never refresh or sign out (a wrong password is not an ended session).
const char* const kExcludedEndpoints[] = {
    "/auth/login",         "/auth/register",     "/auth/forgot-password",    "/auth/reset-password",
    "/auth/refresh-token", "/auth/verify-email", "/notifications/fcm-token",
};

// Shared by the interceptor instances and SessionEndHold. The two flags differ: logoutGuard is up
// from the first call for a sign-out until the guard timer fires, while signOutHeld is true only
// for the stretch in which that sign-out waits for the holds or for the limit.
struct ProcessState {
    std::unique_ptr<SingleFlight<RefreshOutcome>> flight =
        std::make_unique<SingleFlight<RefreshOutcome>>();
    // Used when a caller of refreshSession brings no client of its own; with neither, one is built
    // for that refresh.
    std::shared_ptr<HttpClient> sharedClient;
    bool logoutGuard = false;
    // The text of the sign-out under way (while the guard is up).
    QString signOutText;
    // The writes in hand, and whether a sign-out waits for them.
    int holds = 0;
    bool signOutHeld = false;
    std::unique_ptr<ClockTimer> holdTimer;
    // Null means the system clock. setClock keeps only the address, so the clock given must
    // outlive its use here.
    Clock* clock = nullptr;
    std::unique_ptr<ClockTimer> guardTimer;
};

ProcessState& state() {
    static ProcessState s;
    return s;
}

Clock& guardClock() { return state().clock ? *state().clock : Clock::system(); }

// Looks for each entry anywhere in the lowercased path, so a prefix or a difference in case does
// not matter: "/v1/Auth/Login" is excluded, and so is a longer path that holds an entry.
bool isExcluded(const QString& path) {
    const QString lower = path.toLower();
    for (const char* endpoint : kExcludedEndpoints) {
        if (lower.contains(QLatin1String(endpoint))) return true;
    }
    return false;
}

std::optional<QString> readKey(const QString& key) { return session_storage::read(key); }

void showSignOutMessage(const QString& text) {
    if (auto* notifier = registry().maybeFind<ErrorNotifier>()) {
        notifier->errorToast(text);
        return;
    }
    qWarning().noquote() << "[RefreshInterceptor] Signed out:" << text;
}

// The sign-out fallback when no session controller can take it.
QCoro::Task<> clearSessionKeys() {
    bool failed = false;
    try {
        auto* store = session_storage::store();
        if (!store) {
            failed = true;
        } else {
            for (const QString& key :
                 {session_key::token, session_key::refreshToken, session_key::currentUser,
                  session_key::currentBusiness, session_key::offlineToken,
                  session_key::offlineTokenExpires}) {
                QCoro::Task<> removal = store->remove(key);
                co_await removal;
            }
        }
    } catch (...) {
        failed = true;
    }
    if (failed) qWarning().noquote() << "RefreshInterceptor: Failed to clear session keys.";
}

// Removes the keys a refresh wrote, where they still hold what it wrote (a newer session
// may already have stored its own).
QCoro::Task<> removeOwnWrites(QStringList keys, QString token,
                              std::optional<QString> refreshToken) {
    auto* store = session_storage::store();
    if (!store) co_return;
    for (const QString& key : keys) {
        // The caller lists only the two token keys, so a key other than the access token's is the
        // refresh token's.
        const QString mine = key == session_key::token ? token : refreshToken.value_or(QString());
        // If this refresh wrote "A" and a new login has since stored "B", the key is left alone.
        if (store->getString(key) != std::optional<QString>(mine)) continue;
        QCoro::Task<> removal = store->remove(key);
        co_await removal;
    }
}

// Marks a failed request of the session that ends under it.
void markSessionEnded(TransportError& error) {
    error.request().extras.insert(extra::refreshInterceptorSessionEnded, true);
}

}  // namespace

// Counts one write in hand. While the count is above zero, logoutAndRedirect delays a sign-out for
// an ended session; one for revoked access or a disabled account goes ahead at once.
SessionEndHold::SessionEndHold() { ++state().holds; }

SessionEndHold::~SessionEndHold() {
    auto& s = state();
    // The floor matters after resetProcessState, which zeroes the count while holds may still be
    // alive. With two holds, the first release leaves 1 and returns; the second leaves 0 and
    // queues the sign-out if one is waiting.
    s.holds = std::max(0, s.holds - 1);
    if (s.holds > 0 || !s.signOutHeld) return;
    // Not from inside the write's own unwinding: the sign-out deletes its controller.
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] { RefreshInterceptor::signOutNowIfHeld(); }, Qt::QueuedConnection);
}

QString refreshOutcomeKindText(RefreshOutcomeKind kind) {
    switch (kind) {
        case RefreshOutcomeKind::success:
            return QStringLiteral("RefreshOutcomeKind.success");
        case RefreshOutcomeKind::transient:
            return QStringLiteral("RefreshOutcomeKind.transient");
        case RefreshOutcomeKind::authFailure:
            return QStringLiteral("RefreshOutcomeKind.authFailure");
    }
    return QStringLiteral("RefreshOutcomeKind.transient");
}

RefreshInterceptor::RefreshInterceptor(std::shared_ptr<HttpClient> refreshClient)
    : m_refreshClient(std::move(refreshClient)) {}

qint64 RefreshInterceptor::sessionEpoch() { return currentSessionEpoch(); }
bool RefreshInterceptor::hasInFlightRefresh() { return state().flight->inFlight(); }
void RefreshInterceptor::dropInFlightRefresh() { state().flight->reset(); }

// Waits by joining the running flight and drops its outcome. Nothing is awaited between the check
// and the join, so the flight seen is the flight joined; a wait put in between could let the
// placeholder work start as a refresh of its own.
QCoro::Task<> RefreshInterceptor::waitForInFlightRefresh() {
    if (!hasInFlightRefresh()) co_return;
    // Joining a flight under way never starts the work given here.
    SingleFlight<RefreshOutcome>::Work never = []() -> QCoro::Task<RefreshOutcome> {
        co_return RefreshOutcome::transient();
    };
    QCoro::Task<RefreshOutcome> join = state().flight->run(std::move(never));
    co_await join;
}

void RefreshInterceptor::setSharedRefreshClient(std::shared_ptr<HttpClient> client) {
    state().sharedClient = std::move(client);
}
void RefreshInterceptor::setClock(Clock& clock) { state().clock = &clock; }
bool RefreshInterceptor::logoutGuardActive() { return state().logoutGuard; }
bool RefreshInterceptor::signOutHeld() { return state().signOutHeld; }

// Clearing signOutHeld also disarms a sign-out that a released hold has already queued:
// signOutNowIfHeld finds the flag down and returns.
void RefreshInterceptor::resetProcessState() {
    auto& s = state();
    s.flight->reset();
    s.sharedClient.reset();
    s.logoutGuard = false;
    s.signOutText.clear();
    s.holds = 0;
    s.signOutHeld = false;
    s.holdTimer.reset();
    s.guardTimer.reset();
    s.clock = nullptr;
}

// Takes its limits from the configuration, or from AppConfig's defaults when there is none. No
// interceptor is added here, so a refused refresh does not come back into onError and ask for
// another refresh.
std::shared_ptr<HttpClient> RefreshInterceptor::buildRefreshClient(const AppConfig* config,
                                                                   Clock& clock) {
    HttpClientOptions options;
    options.connectTimeout = config ? config->connectTimeout : AppConfig::defaultTimeout;
    options.sendTimeout = config ? config->sendTimeout : AppConfig::defaultTimeout;
    options.receiveTimeout = config ? config->receiveTimeout : AppConfig::defaultTimeout;
    options.deadline = config ? config->requestDeadline : AppConfig::defaultRequestDeadline;
    options.maxResponseBytes =
        config ? config->maxResponseBytes : AppConfig::defaultMaxResponseBytes;
    options.contentType = QStringLiteral("application/json");
    return std::make_shared<HttpClient>(std::move(options), clock);
}

// Tags a request only once. The retry in onError copies the extras, so it keeps the epoch of the
// first send; writing the tag anew would pass off a request of an old session as one of the
// current session.
QCoro::Task<StepOutcome> RefreshInterceptor::onRequest(ApiRequest& request) {
    if (!request.extras.contains(extra::refreshInterceptorSessionEpoch)) {
        request.extras.insert(extra::refreshInterceptorSessionEpoch,
                              QVariant::fromValue<qint64>(sessionEpoch()));
    }
    co_return StepOutcome::next();
}

// Maps the server's message to one of three fixed texts, so the server's own words are not shown.
// The choice also steers the sign-out: logoutAndRedirect compares the text with kEndedSession to
// decide whether it may be held.
QString RefreshInterceptor::revocationCopy(const QString& m) {
    const auto revocation = failure_rules::revocationOf(m);
    if (revocation == failure_rules::Revocation::accessRevoked) return kRevokedAccess;
    if (revocation == failure_rules::Revocation::accountDisabled) return kDisabledAccount;
    return kEndedSession;
}

// Reads the status first, then the message. A 400, 401 or 403 ends the session whatever the text
// says, and so does another status whose text is a revocation message. A 503 with ordinary text
// stays transient and takes the error along, for asNetworkError to use.
RefreshOutcome RefreshInterceptor::classifyRefreshError(const TransportError& error) {
    const std::optional<int> status = error.status();
    const QString message =
        error.response() ? failure_rules::serverMessageOf(error.response()->data) : QString();
    if (status && (*status == 400 || *status == 401 || *status == 403))
        return RefreshOutcome::authFailure(message);
    if (failure_rules::isRevocationMessage(message)) return RefreshOutcome::authFailure(message);
    return RefreshOutcome::transient(error);
}

// An empty stored value counts as no token, so onError goes on to a refresh instead of retrying
// with a blank bearer.
std::optional<QString> RefreshInterceptor::storedAccessToken() {
    auto token = readKey(session_key::token);
    if (!token || token->isEmpty()) return std::nullopt;
    return token;
}

// Builds an error around the caller's request but without a response, so the 401 that led here is
// not what the caller sees. A refresh that got no response passes on its own kind and detail. One
// that did, say a 503, becomes a plain connectionError, because that response belongs to the
// refresh call and not to this request.
TransportError RefreshInterceptor::asNetworkError(
    const ApiRequest& request, const std::optional<TransportError>& refreshError) {
    if (refreshError && !refreshError->response() &&
        refreshError->kind() != TransportErrorKind::badResponse) {
        return TransportError(refreshError->kind(), request, std::nullopt, refreshError->detail(),
                              refreshError->message(), refreshError->stackTrace());
    }
    return TransportError(TransportErrorKind::connectionError, request, std::nullopt,
                          ErrorDetail::ofText(QStringLiteral(
                              "Session refresh unavailable. Please check your connection.")),
                          QStringLiteral("Session refresh unavailable (server unreachable)."),
                          refreshError ? refreshError->stackTrace() : QString());
}

// Takes the caller's client, else the shared one, else a new one. Callers go through the same
// flight: when two requests are refused together, the second joins the refresh started by the
// first, and the client it brought is not used.
QCoro::Task<RefreshOutcome> RefreshInterceptor::refreshSession(
    std::shared_ptr<HttpClient> refreshClient) {
    // The client is kept alive by the flight's work for as long as the refresh runs.
    std::shared_ptr<HttpClient> client = refreshClient ? refreshClient : state().sharedClient;
    if (!client) client = buildRefreshClient(registry().maybeFind<AppConfig>(), guardClock());
    SingleFlight<RefreshOutcome>::Work work = [client]() -> QCoro::Task<RefreshOutcome> {
        RefreshOutcome outcome = co_await performRefresh(client.get());
        co_return outcome;
    };
    QCoro::Task<RefreshOutcome> flight = state().flight->run(std::move(work));
    RefreshOutcome outcome = co_await flight;
    co_return outcome;
}

// Turns an exception into a transient outcome, so those who joined the flight get a result and an
// unexpected failure does not sign the user out. The epoch is read here, as the work starts, and
// refreshTokens measures its later checks against it.
QCoro::Task<RefreshOutcome> RefreshInterceptor::performRefresh(HttpClient* client) {
    try {
        RefreshOutcome outcome = co_await refreshTokens(client, sessionEpoch());
        co_return outcome;
    } catch (...) {
    }
    co_return RefreshOutcome::transient();
}

QCoro::Task<RefreshOutcome> RefreshInterceptor::refreshTokens(HttpClient* client, qint64 epoch) {
    const std::optional<QString> refreshToken = readKey(session_key::refreshToken);
    // Without a refresh token there is nothing to send, so the session counts as over and no call
    // is made.
    if (!refreshToken || refreshToken->isEmpty()) co_return RefreshOutcome::authFailure();

    QString baseUrl;
    if (auto* api = registry().maybeFind<ApiClient>())
        baseUrl = api->config().baseUrl;
    else if (auto* config = registry().maybeFind<AppConfig>())
        baseUrl = config->baseUrl;
    if (baseUrl.isEmpty()) co_return RefreshOutcome::authFailure();
    // A base ending in "/api/" is cut to "/api", so joining the path does not give a double slash.
    if (baseUrl.endsWith(u'/')) baseUrl.chop(1);

    // Outside the pipeline: no bearer, no request id, no reachability check, no breadcrumb.
    ApiRequest request =
        client->newRequest("POST", baseUrl + QStringLiteral("/auth/refresh-token"));
    request.baseUrl.clear();
    request.headers.set("Content-Type", "application/json");
    request.contentType = QStringLiteral("application/json");
    Json body = Json::object();
    body["refreshToken"] = refreshToken->toStdString();
    request.body = body;

    std::optional<ApiResponse> response;
    std::optional<TransportError> failure;
    try {
        QCoro::Task<ApiResponse> call = client->fetch(std::move(request));
        response = co_await call;
    } catch (const TransportError& e) {
        failure = e;
    }
    if (failure) {
        // When the epoch has moved on, the failure says nothing about the present session: a 401
        // for the old refresh token must not sign the new session out, so it is not classified.
        if (sessionEpoch() == epoch) co_return classifyRefreshError(*failure);
        co_return RefreshOutcome::transient();
    }

    // The answer belongs to a session that is gone: store nothing.
    if (sessionEpoch() != epoch || readKey(session_key::refreshToken) != refreshToken) {
        co_return RefreshOutcome::transient();
    }
    const Json& data = response->data;
    const Json* success = record_json::present(data, "success");
    const Json* payload = record_json::present(data, "data");
    const Json* token = payload ? record_json::present(*payload, "token") : nullptr;
    // All of these must hold. A 201, or a "success" sent as the text "true", falls through to the
    // transient outcome at the end, which keeps the session.
    if (response->status == 200 && success && success->is_boolean() && success->get<bool>() &&
        payload && payload->is_object() && token && token->is_string() &&
        !token->get<std::string>().empty()) {
        const QString newToken = QString::fromStdString(token->get<std::string>());
        const Json* newRefresh = record_json::present(*payload, "refreshToken");
        // The server may leave this out or send it empty; the stored refresh token then stays as
        // it is.
        const std::optional<QString> newRefreshToken =
            newRefresh && newRefresh->is_string() && !newRefresh->get<std::string>().empty()
                ? std::optional<QString>(QString::fromStdString(newRefresh->get<std::string>()))
                : std::nullopt;
        if (auto* store = session_storage::store()) {
            // A sign-out (or any session change) may happen during each write: after every
            // wait the epoch is checked again, and a refresh that was overtaken takes back
            // what it wrote, so an ended session is never revived on disk or in memory.
            QStringList written;
            QCoro::Task<> tokenWrite = store->setString(session_key::token, newToken);
            co_await tokenWrite;
            written << session_key::token;
            if (sessionEpoch() == epoch && newRefreshToken) {
                QCoro::Task<> refreshWrite =
                    store->setString(session_key::refreshToken, *newRefreshToken);
                co_await refreshWrite;
                written << session_key::refreshToken;
            }
            // The undo covers just the writes that finished. Overtaken during the first one, the
            // list holds only the access token's key, and the refresh token is not touched.
            if (sessionEpoch() != epoch) {
                QCoro::Task<> undo = removeOwnWrites(written, newToken, newRefreshToken);
                co_await undo;
                co_return RefreshOutcome::transient();
            }
        }
        if (sessionEpoch() != epoch) co_return RefreshOutcome::transient();
        // A throw here must not reach performRefresh, which would report a completed refresh as
        // transient. The outcome carries the new token for the retry in either case.
        try {
            if (auto* session = registry().maybeFind<SessionControl>())
                session->updateTokenInMemory(newToken);
        } catch (...) {
        }
        co_return RefreshOutcome::success(newToken);
    }
    // An explicit false is the server's refusal and ends the session even without an error status;
    // its message goes along so that onError can pick the text to show.
    if (success && success->is_boolean() && !success->get<bool>()) {
        co_return RefreshOutcome::authFailure(failure_rules::serverMessageOf(data));
    }
    co_return RefreshOutcome::transient();
}

// Keeps the guard up for one more second, so that late refusals of requests sent before the
// sign-out neither start a second one nor show a second message.
void RefreshInterceptor::scheduleLogoutGuardReset() {
    auto& s = state();
    s.guardTimer = guardClock().createTimer();
    s.guardTimer->start(std::chrono::seconds(1), [] {
        state().logoutGuard = false;
        state().signOutText.clear();
    });
}

// Starts a sign-out unless one is under way; an empty message stands for the ended-session text.
// The result tells the caller whether to mark its failed request: true when the sign-out under way
// is for an ended session, false for revoked access or a disabled account, also when an earlier
// call started it.
bool RefreshInterceptor::logoutAndRedirect(const QString& notificationMessage) {
    auto& s = state();
    if (s.logoutGuard) return s.signOutText == kEndedSession;
    s.logoutGuard = true;
    const QString text = notificationMessage.isEmpty() ? kEndedSession : notificationMessage;
    s.signOutText = text;
    // Queued before the holds are looked at, so the message can appear while the sign-out still
    // waits. The text is captured by value because the guard reset clears the shared copy.
    FrameScheduler::instance().addPostFrameCallback([text] { showSignOutMessage(text); });
    if (text == kEndedSession && s.holds > 0) {
        // A write in hand is kept first; the sign-out follows as soon as it is, or at the
        // limit.
        s.signOutHeld = true;
        s.holdTimer = guardClock().createTimer();
        s.holdTimer->start(sessionEndHoldLimit, [] { signOutNowIfHeld(); });
        return true;
    }
    signOut();
    return text == kEndedSession;
}

// Reached from the last released hold and from the limit timer, whichever comes first. The flag
// goes down before the sign-out starts, so the later of the two returns at once and the session is
// signed out once.
void RefreshInterceptor::signOutNowIfHeld() {
    auto& s = state();
    if (!s.signOutHeld) return;
    s.signOutHeld = false;
    if (s.holdTimer) s.holdTimer->cancel();
    signOut();
}

// Hands the sign-out to the session controller. A lookup that finds none and one that throws both
// lead to the fallback, which clears the stored keys and goes to the login page. Both ways
// schedule the guard reset, so the guard must already be up when this is called.
void RefreshInterceptor::signOut() {
    SessionControl* session = nullptr;
    try {
        session = registry().maybeFind<SessionControl>();
    } catch (...) {
        session = nullptr;
    }
    if (session) {
        // Not awaited: the guard is released one second after the sign-out ends, however
        // it ends.
        const QString context = QStringLiteral("[RefreshInterceptor] forced sign-out");
        spawn(
            [session, context]() -> QCoro::Task<> {
                try {
                    QCoro::Task<> logout = session->logout(false);
                    co_await logout;
                } catch (...) {
                    reportBackgroundFailure(std::current_exception(), context);
                }
                // Stands after the catch so that a failed logout gets here too. If the guard
                // stayed up, onError would pass later refusals on without a refresh or a sign-out.
                scheduleLogoutGuardReset();
            },
            context);
        return;
    }
    spawn(clearSessionKeys(), QStringLiteral("[RefreshInterceptor] clearing the session keys"));
    FrameScheduler::instance().addPostFrameCallback([] {
        if (auto* navigator = registry().maybeFind<AppNavigator>())
            navigator->go(QStringLiteral("/auth/login"));
    });
    scheduleLogoutGuardReset();
}

// Each path ends in next(), with the error kept, replaced or marked, or in resolve() with the
// answer of the retry. The checks run from cheap to costly, and the refresh starts only after all
// of them have let the request through.
QCoro::Task<StepOutcome> RefreshInterceptor::onError(TransportError& error) {
    // 1. What the server said.
    bool authCode = false;
    QString message;
    if (error.response()) {
        const Json& body = error.response()->data;
        // An authentication code in the body counts like a 401, so an answer with another status
        // can also lead to a refresh.
        if (const auto words = failure_rules::serverWordsOf(body))
            authCode = failure_rules::isAuthenticationCode(*words);
        message = failure_rules::serverMessageOf(body);
    }
    const ApiRequest& request = error.request();
    // 2-5. Only an unauthenticated answer to a bearer request of this session goes further.
    if (!(error.status() == 401 || authCode)) co_return StepOutcome::next();
    if (isExcluded(request.path)) co_return StepOutcome::next();
    const auto authorization = request.headers.value("Authorization");
    if (!authorization || authorization->isEmpty()) co_return StepOutcome::next();
    const QVariant tag = request.extras.value(extra::refreshInterceptorSessionEpoch);
    // A request tagged 4 that fails while the epoch is 5 belongs to an earlier session, and its
    // refusal must not refresh or end the present one. A request without a usable tag is let
    // through to the next checks.
    if (tag.isValid() && (tag.typeId() == QMetaType::LongLong || tag.typeId() == QMetaType::Int) &&
        tag.toLongLong() != sessionEpoch()) {
        co_return StepOutcome::next();
    }
    // 6. The server revoked the session: no refresh can help.
    if (failure_rules::isRevocationMessage(message)) {
        if (logoutAndRedirect(revocationCopy(message))) markSessionEnded(error);
        co_return StepOutcome::next();
    }
    // 7-8. A request refused while the session's sign-out waits for the writes in hand ends
    // with the session.
    if (state().logoutGuard) {
        if (state().signOutHeld) markSessionEnded(error);
        co_return StepOutcome::next();
    }
    // A retry refused again stops here, in its own pass through the pipeline. The call of onError
    // that sent it then receives the error and decides about the sign-out, so the refresh does not
    // repeat in a loop.
    if (request.extraIsTrue(extra::refreshInterceptorRetried)) co_return StepOutcome::next();

    // 9. Refresh, unless another refresh already stored a newer token than this request carried.
    RefreshOutcome outcome;
    const std::optional<QString> stored = storedAccessToken();
    // Say the request carried "Bearer A". If "A" is still stored, a refresh is due; if "B" is
    // stored, it goes out again with "B" at once and the refresh token is not spent a second time.
    // With nothing stored, the refresh is tried as well.
    if (!stored || *authorization == "Bearer " + stored->toUtf8()) {
        QCoro::Task<RefreshOutcome> refresh = refreshSession(m_refreshClient);
        outcome = co_await refresh;
    } else {
        outcome = RefreshOutcome::success(*stored);
    }

    switch (outcome.kind) {
        case RefreshOutcomeKind::transient:
            // 10. The session stays; the caller sees a connectivity failure.
            error = asNetworkError(request, outcome.error);
            co_return StepOutcome::next();
        case RefreshOutcomeKind::success: {
            // 11. Retry once through the whole pipeline with the new token.
            ApiRequest retry = request;
            retry.headers.set("Authorization",
                              "Bearer " + outcome.token.value_or(QString()).toUtf8());
            retry.extras.insert(extra::refreshInterceptorRetried, true);
            auto* plain = registry().maybeFind<HttpClient>();
            if (!plain) co_return StepOutcome::next();
            std::optional<ApiResponse> answer;
            std::optional<TransportError> retryError;
            bool otherFailure = false;
            try {
                QCoro::Task<ApiResponse> call = plain->fetch(std::move(retry));
                answer = co_await call;
            } catch (const TransportError& e) {
                retryError = e;
            } catch (...) {
                otherFailure = true;
            }
            if (answer) co_return StepOutcome::resolve(std::move(*answer));
            // Without a TransportError to hand on, the caller gets the first refusal.
            if (otherFailure || !retryError) co_return StepOutcome::next();
            // A 401 despite the new token ends the session, except on "/sync/batch", where it is
            // only passed on. logoutAndRedirect stands last, so it runs only when both conditions
            // hold. This is settled before the error is replaced, because `request` refers into
            // it.
            const bool ended = retryError->status() == 401 &&
                               !request.path.toLower().contains(QLatin1String("/sync/batch")) &&
                               logoutAndRedirect();
            error = std::move(*retryError);
            if (ended) markSessionEnded(error);
            co_return StepOutcome::next();
        }
        case RefreshOutcomeKind::authFailure: {
            // 12. The session is over.
            const QString m = outcome.message.value_or(QString());
            // Only a revocation message picks its own text. Other words from the server give an
            // empty string, which logoutAndRedirect turns into the ended-session text, and that
            // sign-out may then be held for writes.
            if (logoutAndRedirect(failure_rules::isRevocationMessage(m) ? revocationCopy(m)
                                                                        : QString()))
                markSessionEnded(error);
            co_return StepOutcome::next();
        }
    }
    co_return StepOutcome::next();
}

}  // namespace pazuno
