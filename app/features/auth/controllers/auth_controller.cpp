/*
 * Holds the signed-in user, business and token, and runs each change to them: restore at launch,
 * sign-in, second factor, registration, business switch and sign-out. The entry points run their
 * work inside a session change, whose ticket is checked again after waits, so that an answer
 * overtaken by another change is dropped. Online answers meet in establishSession, offline
 * sign-ins and switches have their own paths, and all of them store through SessionStore's
 * adoptSession. Setters emit their signal when a value differs. Sign-out and a rejected refresh
 * both end in clearSession, followed by the login page.
 */
#include "features/auth/controllers/auth_controller.h"

#include <QDebug>
#include <type_traits>

#include "core/network/api_client.h"
#include "core/network/failure.h"
#include "core/network/failure_rules.h"
#include "core/network/session_storage.h"
#include "core/routing/auth_guard.h"
#include "core/services/diagnostics/crashlytics_service.h"
#include "core/services/lifecycle/app_lifecycle.h"
#include "core/services/lifecycle/controller_scope.h"
#include "core/services/reachability/network_service.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/session/queue_ownership.h"
#include "core/services/session/session_store_keys.h"
#include "core/services/storage/secure_storage_service.h"
#include "core/services/telemetry/analytics_service.h"
#include "core/services/telemetry/attribution_service.h"
#include "core/services/user_settings/device_info_service.h"
#include "core/sync/session_sync_control.h"
#include "core/utils/console_log.h"
#include "core/utils/error_text.h"
#include "core/utils/json.h"
#include "core/utils/spawn.h"
#include "features/auth/utils/second_factor_flag.h"
#include "features/auth/utils/session_crash_tags.h"
#include "features/notification/repo/notification_repo.h"

namespace pazuno {

namespace {

// Sets the field and tells of it, when the value changes.
template <class T, class Tell>
void assign(T& field, std::type_identity_t<T> value, Tell tell) {
    // Setting an equal value is silent: storing the same token twice emits tokenChanged once.
    if (field == value) return;
    // The field is written before the signal goes out, so a slot that reads the getter finds the
    // new value.
    field = std::move(value);
    tell();
}

// The navigator is looked up when the callback runs, not when it is queued, so one that has been
// unregistered in between is skipped. The location is captured by copy because the caller's string
// may be gone by then.
void goAfterNextFrame(const QString& location) {
    FrameScheduler::instance().addPostFrameCallback([location] {
        if (auto* navigator = registry().maybeFind<AppNavigator>()) navigator->go(location);
    });
}

}  // namespace

// ---- texts

QString AuthController::suspendedMessage() {
    return QStringLiteral("Your account is suspended. Contact Pazuno support for help.");
}

// ---- life cycle

AuthController::AuthController(Clock& clock) : m_clock(clock) {
    // Observers that know this object just as a SessionWatch hear of token changes through this
    // relay.
    connect(this, &AuthController::tokenChanged, this, &SessionWatch::accessTokenChanged);
}
AuthController::~AuthController() = default;

AuthController& AuthController::to() { return registry().find<AuthController>(); }

// One shared object is registered under four types, so whichever interface a caller asks for, it
// reaches the same session state.
AuthController& AuthController::registerService(std::shared_ptr<AuthController> controller) {
    // The interfaces first: the init hook's restore may already be read through them.
    registry().put<SessionControl>(std::static_pointer_cast<SessionControl>(controller),
                                   {.permanent = true});
    registry().put<SessionIdentity>(std::static_pointer_cast<SessionIdentity>(controller),
                                    {.permanent = true});
    registry().put<SessionWatch>(std::static_pointer_cast<SessionWatch>(controller),
                                 {.permanent = true});
    return registry().put<AuthController>(controller, {.permanent = true});
}

void AuthController::onInit() {
    // Crash reporting is attached before the restore starts, so that it is in place when the
    // restore sets the cached user.
    followSessionInCrashReports(*this);
    spawn([this] { return initAuth(); }, QStringLiteral("[AuthController] Session restore"));
}

// ---- state

void AuthController::setCurrentUser(std::optional<CurrentUser> user) {
    assign(m_currentUser, std::move(user), [this] { emit currentUserChanged(); });
}

void AuthController::setCurrentBusiness(std::optional<Business> business) {
    assign(m_currentBusiness, std::move(business), [this] { emit currentBusinessChanged(); });
}

void AuthController::setToken(std::optional<QString> token) {
    assign(m_token, std::move(token), [this] { emit tokenChanged(); });
}

void AuthController::setLoading(bool loading) {
    assign(m_isLoading, loading, [this, loading] { emit isLoadingChanged(loading); });
}

void AuthController::setErrorMessage(std::optional<QString> message) {
    assign(m_errorMessage, std::move(message), [this] { emit errorMessageChanged(); });
}

void AuthController::setSwitchingBusinessName(std::optional<QString> name) {
    assign(m_switchingBusinessName, std::move(name),
           [this] { emit switchingBusinessNameChanged(); });
}

void AuthController::setTermsAccepted(bool accepted) {
    assign(m_termsAccepted, accepted, [this, accepted] { emit termsAcceptedChanged(accepted); });
}

std::optional<SessionIdentity::SignedInUser> AuthController::signedInUser() const {
    // A user without a token counts as signed out, as does a token without a user. Callers
    // therefore get either a complete identity or none.
    if (!m_currentUser || m_token.value_or(QString()).isEmpty()) return std::nullopt;
    SignedInUser who;
    who.userId = m_currentUser->uid;
    if (m_currentBusiness && m_currentBusiness->id) who.currentBusinessId = m_currentBusiness->id;
    who.userBusinessId = m_currentUser->businessId;
    return who;
}

std::optional<QString> AuthController::currentRole() const {
    if (!m_currentUser) return std::nullopt;
    return m_currentUser->role;
}

// The user in memory wins; the stored one answers while none has been set. A stored user that
// cannot be read gives no role instead of an exception.
std::optional<QString> AuthController::sessionRole() const {
    if (m_currentUser) return m_currentUser->role;
    try {
        if (const std::optional<CurrentUser> stored = SessionStore::storedUser())
            return stored->role;
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("GoAuthGuard: the cached user is unreadable (%1)")
                                    .arg(QString::fromUtf8(error.what()));
    }
    return std::nullopt;
}

// The challenge has to match: when challenge A is cleared after B was issued, B's waiting password
// stays.
void AuthController::clearPendingMfaCredentials(const QString& challengeToken) {
    if (m_pendingMfa && m_pendingMfa->challengeToken == challengeToken) m_pendingMfa.reset();
}

// Changes memory alone and writes nothing to storage. An empty token is ignored, so this cannot be
// used to sign out.
void AuthController::updateTokenInMemory(const QString& token) {
    if (token.isEmpty()) return;
    setToken(token);
}

// ---- session change

QCoro::Task<> AuthController::beginSessionChange() {
    // Both at once, before any wait: the change takes effect even for a caller that does
    // not await it.
    advanceSessionEpoch();
    RefreshInterceptor::dropInFlightRefresh();
    // The sync service is optional. Without it a session change consists of the two steps above
    // and finishes without waiting.
    if (auto* sync = registry().maybeFind<SessionSyncControl>()) {
        QCoro::Task<> suspension = sync->suspendForSessionChange();
        co_await suspension;
    }
}

// The counterpart of beginSessionChange. It has to come after the old session's data is gone, or
// sync would run again in the middle of the change.
void AuthController::endSessionChange() {
    if (auto* sync = registry().maybeFind<SessionSyncControl>()) sync->resumeAfterSessionChange();
}

// Signs out in memory first and on disk afterwards. A QCoro task starts running when it is called,
// so the epoch has moved on and the user, business and token are gone before this method first
// waits. Whoever looks at the session during the storage work already finds nobody signed in.
QCoro::Task<> AuthController::clearSession() {
    QCoro::Task<> change = beginSessionChange();
    // Has to be read before the next line empties the user, as it decides whether the crash
    // reporter has anyone to forget.
    const bool hadUser = m_currentUser.has_value();
    setCurrentUser(std::nullopt);
    setCurrentBusiness(std::nullopt);
    setToken(std::nullopt);
    setTermsAccepted(false);
    setErrorMessage(std::nullopt);
    // A password waiting for its second factor never outlives the session it was for.
    m_pendingMfa.reset();
    // Nobody to forget when nobody was signed in (the restore at launch finds no session).
    if (auto* crash = registry().maybeFind<CrashlyticsService>(); crash && hadUser)
        spawn([crash] { return crash->setUserIdentifier(QString()); },
              QStringLiteral("[AuthController] Crash reporter user"));
    // The controller may go (at the end of the process) while a clearing still waits.
    const LivenessGuard guard(this);
    QCoro::Task<> removing = m_sessionStore.removeSessionKeys();
    co_await removing;
    if (!guard) co_return;
    QCoro::Task<> caches = m_sessionStore.clearCaches();
    co_await caches;
    // The suspension begun at the top is awaited here, so sync is not resumed before it has
    // finished suspending.
    co_await change;
    if (!guard) co_return;
    endSessionChange();
}

// ---- restore and revalidation

QCoro::Task<> AuthController::initAuth() {
    // Restores go through m_initAuth, so that overlapping calls share one run instead of each
    // reading and setting the session.
    SingleFlight<void>::Work work = [this]() -> QCoro::Task<> { return runInitAuth(); };
    QCoro::Task<> flight = m_initAuth.run(std::move(work));
    co_await flight;
}

// Sets the cached session first and asks the server afterwards, so the user can work at once. What
// to do next is noted in two flags, because a catch handler cannot await: a missing or unreadable
// session ends in clear, a cached one with a connection in revalidate, and a cached one without a
// connection in neither.
QCoro::Task<> AuthController::runInitAuth() {
    bool clear = false;
    bool revalidate = false;
    try {
        auto* s = session_storage::store();
        if (s && queue_ownership::ownerUnknown(s))
            spawn([s] { return queue_ownership::keepOwnerUnknown(*s); },
                  QStringLiteral("[AuthController] Keeping the queue's owner unknown"));
        const std::optional<SessionStore::StoredSession> stored = SessionStore::storedSession();
        if (!stored) {
            clear = true;
        } else {
            setCurrentUser(stored->user);
            if (stored->business) setCurrentBusiness(stored->business);
            // The token comes last, so that whoever reacts to tokenChanged already finds the user
            // and the business.
            setToken(stored->token);
            auto* network = registry().maybeFind<NetworkService>();
            // A missing network service counts as offline: the cached session is then used without
            // asking the server.
            if (network && network->isOnline())
                revalidate = true;
            else
                console_log::line(QStringLiteral(
                    "[AuthController] Device is offline. Using cached user session."));
        }
    } catch (...) {
        console_log::line(QStringLiteral("Failed to load offline user session: ") +
                          errorText(std::current_exception()));
        clear = true;
    }
    if (clear) {
        // The clearing is spawned and not awaited, so the restore ends without waiting for storage
        // and caches.
        spawn([this] { return clearSession(); },
              QStringLiteral("[AuthController] Clearing the session"));
        co_return;
    }
    if (revalidate) {
        QCoro::Task<> revalidation = revalidateSessionOnline();
        co_await revalidation;
    }
}

// Refreshes the token and then reads the profile again. A refresh the server rejects ends the
// session; a transient failure, a failed profile request or an exception leaves the cached one in
// use, so a bad connection does not sign anyone out.
QCoro::Task<> AuthController::revalidateSessionOnline() {
    const SessionTicket session = currentSession();
    try {
        QCoro::Task<RefreshOutcome> refresh = RefreshInterceptor::refreshSession();
        const RefreshOutcome outcome = co_await refresh;
        // The session may have changed during the refresh. Its outcome, even a rejection, then
        // says nothing about the present one, and acting on it could sign out the wrong account.
        if (!isCurrent(session)) co_return;
        switch (outcome.kind) {
            case RefreshOutcomeKind::authFailure: {
                console_log::line(
                    QStringLiteral(
                        "[AuthController] Silent token refresh rejected (auth error): ") +
                    outcome.message.value_or(QString()));
                QCoro::Task<> clearing = clearSession();
                co_await clearing;
                goAfterNextFrame(QStringLiteral("/auth/login"));
                co_return;
            }
            case RefreshOutcomeKind::transient:
                console_log::line(QStringLiteral("[AuthController] Refresh failed transiently (") +
                                  (outcome.error ? transportErrorKindName(outcome.error->kind())
                                                 : QStringLiteral("no response")) +
                                  QStringLiteral("). Keeping cached session."));
                co_return;
            case RefreshOutcomeKind::success:
                break;
        }
        const QString newToken = outcome.token.value_or(QString());
        // The new token is in place before the calls below. It stays there even if the profile
        // request then fails.
        setToken(newToken);
        const std::optional<QString> email =
            m_currentUser ? std::optional<QString>(m_currentUser->email) : std::nullopt;
        // The yes-or-no answer is ignored: failing to get an offline session does not stop the
        // profile from being read.
        QCoro::Task<bool> offline = m_sessionStore.enableOfflineSessionSilently(email);
        co_await offline;
        if (!isCurrent(session)) co_return;
        QCoro::Task<Result<CurrentUser>> fetch = m_repository.getProfile();
        const Result<CurrentUser> profile = co_await fetch;
        if (const Failure* failure = profile.failureOrNull()) {
            // A cancelled request is not worth a log line; in either case the cached user stays.
            if (!failure_rules::wasCancelled(*failure))
                console_log::line(QStringLiteral("Profile re-fetch after refresh failed: ") +
                                  failure->message());
            co_return;
        }
        // The profile is stored under the ticket taken before the refresh, together with the token
        // that refresh returned.
        QCoro::Task<> storing =
            m_sessionStore.storeUser(session, *profile.valueOrNull(), newToken, true);
        co_await storing;
    } catch (...) {
        console_log::line(
            QStringLiteral("[AuthController] Session revalidation error (session kept): ") +
            errorText(std::current_exception()));
    }
}

void AuthController::syncPreferredLanguage() {
    // The application-wide switch that enables the Hausa locale is off in this build, so
    // there is no language to carry over.
}

// ---- sign-in

QCoro::Task<Result<AuthResponse>> AuthController::login(QString email, QString password) {
    // The lambda is no coroutine itself; it calls one that takes its strings by value. The running
    // sign-in therefore owns its copies and does not depend on how long the lambda lives.
    std::function<QCoro::Task<Result<AuthResponse>>(SessionTicket)> action =
        [this, email, password](SessionTicket change) {
            return loginInsideChange(change, email, password);
        };
    return whileChangingSession<Result<AuthResponse>>(std::move(action));
}

// Turns an outcome other than adopted into the failure for the caller. A refusal is also set as
// the error message; an overtaken change returns a generic failure and leaves the message alone,
// as that may already belong to the newer change.
Result<AuthResponse> AuthController::notAdopted(Adoption outcome) {
    setLoading(false);
    // Signed out as before: nothing of the session was set or kept.
    if (std::optional<Failure> refusal = SessionStore::refusal(outcome)) {
        setErrorMessage(refusal->message());
        return *refusal;
    }
    // Another session change overtook this one: its answer changes nothing.
    return Failure(failure_text::generic());
}

// Tries the server first and falls back to the offline sign-in when there is no connection or the
// request did not get through. The same ticket is used for both attempts, so a change that
// overtakes the first also stops the second.
QCoro::Task<Result<AuthResponse>> AuthController::loginInsideChange(SessionTicket change,
                                                                    QString email,
                                                                    QString password) {
    setLoading(true);
    setErrorMessage(std::nullopt);
    const QString normalised = normaliseEmail(email);

    auto* network = registry().maybeFind<NetworkService>();
    // Here too a missing network service counts as offline, and the server is not asked.
    if (!network || !network->isOnline()) {
        console_log::line(QStringLiteral(
            "[AuthController] Device is offline. Proceeding directly to offline login..."));
        QCoro::Task<Result<AuthResponse>> offline =
            attemptOfflineLogin(change, normalised, password);
        Result<AuthResponse> result = co_await offline;
        co_return result;
    }

    // The address goes to the server as typed, while the normalised form serves the offline
    // sign-in and the waiting second factor. The device fields stay empty when there is no device
    // service.
    LoginRequest request{email, password, {}, {}, {}, {}};
    if (auto* device = registry().maybeFind<DeviceInfoService>()) {
        request.deviceId = device->deviceId();
        request.deviceName = device->deviceName();
        request.os = device->os();
        request.browser = device->browser();
    }
    QCoro::Task<Result<AuthResponse>> call = m_repository.login(request);
    const Result<AuthResponse> result = co_await call;
    // Checked before the answer is looked at, so that an overtaken attempt cannot put its error
    // message over the newer session.
    if (!isCurrent(change)) co_return notAdopted(Adoption::overtaken);

    if (const Failure* failure = result.failureOrNull()) {
        const std::optional<int> status = failure->statusCode();
        console_log::line(QStringLiteral("[AuthController] Online login failed: ") +
                          failure->message() + QStringLiteral(", statusCode: ") +
                          (status ? QString::number(*status) : QStringLiteral("null")));
        // An answer from the server is final: after a refused password the offline sign-in is not
        // tried, or a password kept on this device could overrule the server.
        if (!failure_rules::signInDidNotReachServer(*failure)) {
            setErrorMessage(failure->message());
            setLoading(false);
            co_return result;
        }
        if (network) network->markServerUnreachable(QStringLiteral("sign-in could not reach it"));
        console_log::line(
            QStringLiteral("[AuthController] Connection/network issue detected. Falling back to "
                           "offline login..."));
        // This call sets its own error message when it fails, which is why the online one is set
        // again further down.
        QCoro::Task<Result<AuthResponse>> offline =
            attemptOfflineLogin(change, normalised, password);
        const Result<AuthResponse> offlineResult = co_await offline;
        if (offlineResult.isSuccess()) co_return offlineResult;
        // A refusal of the other account's changes, a queue that could not be checked, or
        // an overtaken attempt, is what happened; a plain offline failure gives way to the
        // online one.
        if (SessionStore::isQueueRefusal(*offlineResult.failureOrNull()) || !isCurrent(change))
            co_return offlineResult;
        // Puts the online failure's message back over the one the offline attempt has just set, so
        // that the message shown and the result returned agree.
        setErrorMessage(failure->message());
        setLoading(false);
        co_return result;
    }

    AuthResponse answer = *result.valueOrNull();
    // The password is right but there is no session yet. The password is kept in memory, because
    // the second step's answer does not carry it and the offline password is made from it.
    if (answer.mfaRequired) {
        m_pendingMfa =
            PendingMfaCredentials{normalised, password, answer.challengeToken.value_or(QString())};
        setLoading(false);
        co_return Success<AuthResponse>{answer};
    }
    // Any earlier sign-in that waited for its second factor is over now.
    m_pendingMfa.reset();
    QCoro::Task<Result<AuthResponse>> establishing =
        establishSession(change, std::move(answer), password, Entry::signIn);
    Result<AuthResponse> established = co_await establishing;
    co_return established;
}

// The common end of sign-in, registration and second factor. It refuses a suspended business,
// adopts the session, remembers the offline password, asks for an offline session and starts
// loading the catalogue. Waits in between give another change the chance to overtake this one, so
// writes.holds() is asked repeatedly before going on.
QCoro::Task<Result<AuthResponse>> AuthController::establishSession(SessionTicket change,
                                                                   AuthResponse answer,
                                                                   QString password, Entry entry) {
    // A refused answer sets nothing: its tokens were never stored.
    if (answer.business && answer.business->status == QStringLiteral("suspended")) {
        setErrorMessage(suspendedMessage());
        setLoading(false);
        co_return Failure(suspendedMessage());
    }
    // A user without a phone takes the business's.
    if (answer.user && answer.user->phone.isEmpty() && answer.business &&
        !answer.business->phone.value_or(QString()).isEmpty()) {
        // Filled in before the user is handed to SessionWrites, so the adopted user and the
        // returned answer agree. For example, a user with an empty phone and a business with 0800
        // gives a user with 0800; a user's own number is left as it is.
        answer.user->phone = *answer.business->phone;
    }
    SessionWrites writes(*this, change, answer.user, answer.token);
    if (answer.user) {
        // The second factor's answer may leave the refresh token out; the stored one then
        // stays the session's.
        std::optional<QString> refresh = answer.refreshToken;
        // Applies to the second factor alone. A sign-in or registration without a refresh token
        // passes none on, so that a stored token is not carried into what may be another account.
        if (entry == Entry::secondFactor && !refresh) refresh = SessionStore::storedRefreshToken();
        QCoro::Task<Adoption> adopting =
            m_sessionStore.adoptSession(writes, answer.business, refresh);
        const Adoption adopted = co_await adopting;
        if (adopted != Adoption::adopted) co_return notAdopted(adopted);
        if (entry != Entry::secondFactor) {
            // The password is remembered after the adoption has succeeded, so a refused sign-in
            // leaves no offline password behind.
            QCoro::Task<> remember =
                m_sessionStore.rememberOfflinePassword(answer.user->email, password, change);
            co_await remember;
        } else {
            // The password typed at the first step only becomes this device's offline
            // password when it is the verified user's.
            const std::optional<PendingMfaCredentials> pending = m_pendingMfa;
            // The waiting address was normalised at the first step, so the verified one has to be
            // normalised too; otherwise a difference in spelling alone would make them unequal.
            if (pending && pending->email == normaliseEmail(answer.user->email)) {
                QCoro::Task<> remember = m_sessionStore.rememberOfflinePassword(
                    answer.user->email, pending->password, change);
                co_await remember;
            }
            m_pendingMfa.reset();
        }
        QCoro::Task<bool> holding = writes.holds();
        if (!(co_await holding)) co_return notAdopted(Adoption::overtaken);
    } else if (!writes.setInMemory(answer.business)) {
        // An answer without a user has nothing to adopt into storage: the values are set in memory
        // alone, and a false from that call ends the attempt here.
        co_return notAdopted(Adoption::overtaken);
    }
    if (entry != Entry::secondFactor)
        if (auto* analytics = registry().maybeFind<AnalyticsService>())
            spawn([analytics] { return analytics->logLogin(); },
                  QStringLiteral("[AuthController] Login event"));
    // Push messages do not exist on this platform: there is no push token to register.
    if (answer.user || entry != Entry::secondFactor) {
        // Without a user, the offline session is requested with no address.
        const std::optional<QString> email =
            answer.user ? std::optional<QString>(answer.user->email) : std::nullopt;
        QCoro::Task<bool> offlineSession = m_sessionStore.enableOfflineSessionSilently(email);
        co_await offlineSession;
    }
    if (answer.user) {
        QCoro::Task<bool> stillCurrent = writes.holds();
        if (!(co_await stillCurrent)) co_return notAdopted(Adoption::overtaken);
        // Called for each kind of entry that brings a user, with true for the second factor and
        // false for the others.
        QCoro::Task<> flag = second_factor::remember(entry == Entry::secondFactor);
        co_await flag;
    }
    // The last check before success is reported. Without it an overtaken sign-in could start
    // loading the catalogue for a session that has been replaced.
    QCoro::Task<bool> holding = writes.holds();
    if (!(co_await holding)) co_return notAdopted(Adoption::overtaken);
    if (auto* catalogue = registry().maybeFind<CatalogueRefresh>()) catalogue->startHydration(true);
    setLoading(false);
    co_return Success<AuthResponse>{answer};
}

QCoro::Task<Result<AuthResponse>> AuthController::verifyMfa(QString challengeToken, QString code,
                                                            QString factor) {
    std::function<QCoro::Task<Result<AuthResponse>>(SessionTicket)> action =
        [this, challengeToken, code, factor](SessionTicket change) {
            return verifyMfaInsideChange(change, challengeToken, code, factor);
        };
    return whileChangingSession<Result<AuthResponse>>(std::move(action));
}

QCoro::Task<Result<AuthResponse>> AuthController::verifyMfaInsideChange(SessionTicket change,
                                                                        QString challengeToken,
                                                                        QString code,
                                                                        QString factor) {
    // Loading stays on until one of the exits below, or establishSession, turns it off again.
    setLoading(true);
    setErrorMessage(std::nullopt);
    std::optional<QString> deviceId;
    std::optional<QString> deviceName;
    if (auto* device = registry().maybeFind<DeviceInfoService>()) {
        deviceId = device->deviceId();
        deviceName = device->deviceName();
    }
    QCoro::Task<Result<AuthResponse>> call =
        m_repository.verifyMfa(challengeToken, code, factor, deviceId, deviceName);
    const Result<AuthResponse> result = co_await call;
    if (!isCurrent(change)) co_return notAdopted(Adoption::overtaken);
    if (const Failure* failure = result.failureOrNull()) {
        // The waiting password is kept after a wrong code, so the user can try again and still end
        // up with an offline password.
        setErrorMessage(failure->message());
        setLoading(false);
        co_return result;
    }
    // The password is passed empty because it was typed at the first step; establishSession takes
    // it from m_pendingMfa instead.
    QCoro::Task<Result<AuthResponse>> establishing =
        establishSession(change, *result.valueOrNull(), QString(), Entry::secondFactor);
    Result<AuthResponse> established = co_await establishing;
    co_return established;
}

// Ends an offline attempt: the same text becomes the error message on screen and the failure the
// caller receives.
Result<AuthResponse> AuthController::offlineFailure(const QString& text) {
    setLoading(false);
    setErrorMessage(text);
    return Failure(text);
}

// Signs in from what this device has stored. SessionStore either opens a saved sign-in or returns
// the text of its refusal; an opened one is then adopted under the ticket like an online answer.
// An exception on the way is logged and reported as having no saved sign-in.
QCoro::Task<Result<AuthResponse>> AuthController::attemptOfflineLogin(SessionTicket change,
                                                                      QString email,
                                                                      QString password) {
    console_log::line(QStringLiteral("[AuthController] Attempting offline login."));
    try {
        QCoro::Task<std::variant<SessionStore::OfflineSignIn, QString>> opening =
            m_sessionStore.openOfflineSignIn(email, password);
        const auto opened = co_await opening;
        if (const auto* refusal = std::get_if<QString>(&opened)) co_return offlineFailure(*refusal);
        // These names refer into opened, which lives in the coroutine's frame and so stays valid
        // across the waits below. They are bound by position: reordering the members of
        // OfflineSignIn would change what each name means.
        const auto& [user, stored, token, verifierNeedsUpgrade] =
            std::get<SessionStore::OfflineSignIn>(opened);
        const std::optional<Business> business = stored ? stored : m_currentBusiness;
        // Like an online sign-in: the other account's changes are asked about before
        // anything of this session is set.
        SessionWrites writes(*this, change, user, token);
        // An offline sign-in brings no new refresh token, so the stored one is passed on and the
        // next refresh has something to use.
        QCoro::Task<Adoption> adopting =
            m_sessionStore.adoptSession(writes, business, SessionStore::storedRefreshToken());
        const Adoption adopted = co_await adopting;
        if (adopted != Adoption::adopted) co_return notAdopted(adopted);
        // The password has just been accepted, and this is the moment it is at hand in plain form,
        // so an outdated verifier can be replaced now.
        if (verifierNeedsUpgrade) {
            QCoro::Task<> upgrade = m_sessionStore.rememberOfflinePassword(email, password, change);
            co_await upgrade;
        }
        QCoro::Task<bool> holding = writes.holds();
        if (!(co_await holding)) co_return notAdopted(Adoption::overtaken);
        setLoading(false);
        console_log::line(QStringLiteral("[AuthController] Offline login successful."));
        AuthResponse session;
        session.success = true;
        session.user = user;
        session.business = m_currentBusiness;
        session.token = token;
        co_return Success<AuthResponse>{session};
    } catch (...) {
        console_log::line(QStringLiteral("[AuthController] Offline login exception: ") +
                          errorText(std::current_exception()));
    }
    co_return offlineFailure(SessionStore::noSavedSignInMessage());
}

// ---- sign-out

QCoro::Task<> AuthController::logout(bool userInitiated) {
    // The question about unsent changes comes before the session change starts, so a user who
    // backs out keeps the session untouched. A forced sign-out is not asked and cannot be held up
    // here.
    if (userInitiated) {
        QCoro::Task<bool> resolving = m_sessionStore.resolveQueueBeforeLogout();
        if (!(co_await resolving)) co_return;
    }
    std::function<QCoro::Task<>()> action = [this] { return endSession(); };
    QCoro::Task<> change = whileChangingSession<void>(action);
    co_await change;
}

// The steps depend on their order: the push request needs the token, the feature controllers go
// while the session is still set, and the login page is opened once everything is cleared.
QCoro::Task<> AuthController::endSession() {
    // The push-token hook of the notification requests, while a session token exists (it
    // sends nothing on this platform); its answer changes nothing.
    std::optional<QString> sessionToken = m_token;
    // Memory may hold no token, for example when the restore has not set one; the stored token is
    // then used to decide whether the request is made.
    if ((!sessionToken || sessionToken->isEmpty()) && session_storage::store())
        sessionToken = session_storage::store()->getString(session_key::token);
    if (sessionToken && !sessionToken->isEmpty()) {
        // A failure here is logged and the sign-out goes on, so that an unreachable server cannot
        // keep someone signed in.
        try {
            NotificationRepo notifications(registry().find<ApiClient>());
            QCoro::Task<Result<QString>> deregistering = notifications.deregisterFcmToken();
            co_await deregistering;
        } catch (...) {
            console_log::line(QStringLiteral("AuthController.logout: FCM deregister error: ") +
                              errorText(std::current_exception()));
        }
    }
    // Deleted before the user and business are emptied, so these controllers do not react to a
    // session vanishing under them.
    disposeFeatureControllers();
    QCoro::Task<> clearing = clearSession();
    co_await clearing;
    AnalyticsService::tryLog(QStringLiteral("logout"));
    goAfterNextFrame(QStringLiteral("/auth/login"));
}

// ---- registration

QCoro::Task<Result<AuthResponse>> AuthController::registerAccount(RegistrationRequest values) {
    // The form's values are captured by copy and passed on by value, so the request does not
    // depend on the page that started it staying open.
    std::function<QCoro::Task<Result<AuthResponse>>(SessionTicket)> action =
        [this, values](SessionTicket change) { return registerInsideChange(change, values); };
    return whileChangingSession<Result<AuthResponse>>(std::move(action));
}

QCoro::Task<Result<AuthResponse>> AuthController::registerInsideChange(SessionTicket change,
                                                                       RegistrationRequest values) {
    setLoading(true);
    setErrorMessage(std::nullopt);
    // Whatever device id the caller filled in is dropped; the id comes from the device service, or
    // is left out when there is none.
    values.deviceId.reset();
    if (auto* device = registry().maybeFind<DeviceInfoService>())
        values.deviceId = device->deviceId();
    values.installId = AttributionService::currentInstallId();
    // Copied before values is moved into the request, because establishSession needs the password
    // afterwards.
    const QString password = values.password;
    QCoro::Task<Result<AuthResponse>> call = m_repository.registerAccount(std::move(values));
    const Result<AuthResponse> result = co_await call;
    if (!isCurrent(change)) co_return notAdopted(Adoption::overtaken);
    if (const Failure* failure = result.failureOrNull()) {
        setErrorMessage(failure->message());
        setLoading(false);
        co_return result;
    }
    AuthResponse answer = *result.valueOrNull();
    // Neither an event is logged nor anything stored on this path; the caller sees otpRequired in
    // the answer and has to continue from there.
    if (answer.otpRequired) {
        // An e-mailed code is needed to restore the account: no session yet.
        setLoading(false);
        co_return Success<AuthResponse>{answer};
    }
    // Logged once the server has created the account, so it is counted even if adopting the
    // session on this device then fails.
    AnalyticsService::tryLog(QStringLiteral("register_success"));
    QCoro::Task<Result<AuthResponse>> establishing =
        establishSession(change, std::move(answer), password, Entry::registration);
    Result<AuthResponse> established = co_await establishing;
    co_return established;
}

// ---- business swap

QString AuthController::switchingLocation() { return QStringLiteral("/business/switching"); }

// Switches to another business while the switching page is shown. The tab shell is left first,
// then the session is swapped, and at the end the user is sent to the home page of the current
// role, whether or not the swap worked. Returns false when another change overtook the switch, and
// throws when the answer is incomplete or the new session could not be adopted.
QCoro::Task<bool> AuthController::applyWorkspaceSession(AuthResponse answer, SessionTicket change) {
    // Checked before anything changes: a bad answer leaves the session as it was.
    if (!answer.user || answer.token.value_or(QString()).isEmpty())
        throw std::logic_error("Workspace session is missing user or token");
    // An answer that arrives after another session change (a sign-out) changes nothing.
    if (!isCurrent(change)) co_return false;
    // Set before the navigation, so the name is already there when the switching page is built.
    setSwitchingBusinessName(answer.business ? answer.business->name : std::nullopt);
    const LivenessGuard guard(this);
    bool swapped = false;
    std::exception_ptr error;
    try {
        QCoro::Task<> leaving = leaveTabShell();
        co_await leaving;
        if (!guard) co_return false;
        QCoro::Task<bool> swapping = swapSession(change, std::move(answer));
        swapped = co_await swapping;
    } catch (...) {
        // Held back and not thrown on at once: the name still has to be reset and the user taken
        // off the switching page, or a failed swap would leave them there.
        error = std::current_exception();
    }
    if (!guard) co_return false;
    setSwitchingBusinessName(std::nullopt);
    // An overtaking change (a sign-out) decides where the user goes.
    if (isCurrent(change))
        if (auto* navigator = registry().maybeFind<AppNavigator>())
            navigator->go(GoAuthGuard::homeLocation(
                m_currentUser ? std::optional<QString>(m_currentUser->role) : std::nullopt));
    // Thrown last, when the user is back on a usable page, so the caller can report why the switch
    // failed.
    if (error) std::rethrow_exception(error);
    co_return swapped;
}

// Expects an answer with a user and a token, which applyWorkspaceSession has checked. A false
// means the switch was given up without an error to show, while an exception carries a text for
// the user.
QCoro::Task<bool> AuthController::swapSession(SessionTicket change, AuthResponse answer) {
    // Checked again because leaving the shell took several frames, during which a sign-out may
    // have come through.
    if (!isCurrent(change)) co_return false;
    const CurrentUser user = *answer.user;
    // The shell has gone: nothing rebuilds against the controllers deleted here.
    disposeFeatureControllers();
    QCoro::Task<bool> leaving = m_sessionStore.leaveBusiness(change, user.email);
    // Stops before anything of the new session is written, with the error message and tokens in
    // memory as they were.
    if (!(co_await leaving)) co_return false;
    setErrorMessage(std::nullopt);
    std::optional<QString> refresh = answer.refreshToken;
    // The answer may leave the refresh token out. The stored one then goes on serving, as the same
    // person stays signed in.
    if (!refresh) refresh = SessionStore::storedRefreshToken();
    // The owner key changes; the database is already empty, so nothing is asked.
    SessionWrites writes(*this, change, user, answer.token);
    QCoro::Task<Adoption> adopting = m_sessionStore.adoptSession(writes, answer.business, refresh);
    const Adoption adopted = co_await adopting;
    // Nothing of the new session was set: the old one stays, and the caller learns why.
    if (adopted == Adoption::unchecked)
        throw std::runtime_error(SessionStore::uncheckedQueueMessage().toStdString());
    if (adopted == Adoption::unstored)
        throw std::runtime_error(SessionStore::sessionNotStoredMessage().toStdString());
    // What remains is an outcome such as an overtaken change, which is no error to show, so it is
    // reported as false.
    if (adopted != Adoption::adopted) co_return false;
    // Push messages do not exist on this platform: there is no push token to register.
    const QString businessId =
        answer.business && answer.business->id ? *answer.business->id : user.businessId;
    QCoro::Task<bool> offlineSession = m_sessionStore.enableOfflineSessionSilently(user.email);
    // Not having an offline session does not undo the switch; the new session is already adopted.
    if (!(co_await offlineSession))
        console_log::line(QStringLiteral("[AuthController] No offline session for business ") +
                          businessId +
                          QStringLiteral(" after switch; sync will request one before sending."));
    QCoro::Task<bool> holding = writes.holds();
    if (!(co_await holding)) co_return false;
    if (auto* hydration = registry().maybeFind<CatalogueRefresh>()) hydration->startHydration(true);
    AnalyticsService::tryLog(QStringLiteral("workspace_switch"),
                             Json{{"business_id", businessId.toStdString()}});
    co_return true;
}

// Opens the switching page and waits until the router reports it as current, so that the shell's
// pages are gone before their controllers are deleted. The wait is bounded: if the page is current
// after the second frame, three frames pass in all; if it never becomes current, 31 frames pass
// and the switch goes on regardless.
QCoro::Task<> AuthController::leaveTabShell() {
    auto* navigator = registry().maybeFind<AppNavigator>();
    if (navigator) navigator->go(switchingLocation());
    for (int frame = 0; frame < 30; ++frame) {
        QCoro::Task<> drawn = FrameScheduler::nextFrame();
        co_await drawn;
        // Looked up anew after each frame, since the pointer from before the wait may no longer be
        // valid.
        navigator = registry().maybeFind<AppNavigator>();
        if (navigator && navigator->currentLocation() == switchingLocation()) break;
    }
    // One more frame after the location has changed, to give the old shell time to be taken down.
    QCoro::Task<> settled = FrameScheduler::nextFrame();
    co_await settled;
}

// ---- feature controllers

void AuthController::disposeFeatureControllers() {
    // Without a scope there is nothing to delete, and the callers carry on.
    auto* scope = registry().maybeFind<ControllerScope>();
    if (!scope) return;
    // Failures come back as a list and are logged one by one, so a controller that fails to delete
    // does not stop the sign-out or the switch.
    for (const ControllerScope::Fault& fault : scope->disposeAll())
        console_log::line(QStringLiteral("[AuthController] Deleting ") + fault.name +
                          QStringLiteral(" failed: ") + fault.error);
}

}  // namespace pazuno
