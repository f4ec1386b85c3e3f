#include "features/auth/controllers/auth_controller.h"

#include <QDebug>
#include <QMap>
#include <QPointer>
#include <algorithm>
#include <vector>

#include "core/database/app_database.h"
#include "core/network/api_client.h"
#include "core/network/failure.h"
#include "core/network/failure_rules.h"
#include "core/network/session_keys.h"
#include "core/routing/auth_guard.h"
#include "core/services/analytics_service.h"
#include "core/services/app_lifecycle.h"
#include "core/services/attribution_service.h"
#include "core/services/cache_service.h"
#include "core/services/controller_scope.h"
#include "core/services/crashlytics_service.h"
#include "core/services/device_info_service.h"
#include "core/services/liveness_guard.h"
#include "core/services/network_service.h"
#include "core/services/queue_ownership.h"
#include "core/services/secure_storage_service.h"
#include "core/services/session_store_keys.h"
#include "core/sync/session_sync_control.h"
#include "core/utils/error_text.h"
#include "core/utils/json.h"
#include "core/utils/spawn.h"
#include "features/auth/utils/offline_password.h"
#include "features/auth/utils/second_factor_flag.h"
#include "features/auth/utils/session_prompts.h"
#include "features/notification/repo/notification_repo.h"

namespace pazuno {

namespace {

const QString& kLastEmail = session_key::lastLoggedInEmail;
const QString& kOfflineUser = session_key::offlineUserPrefix;
const QString& kOfflineBusiness = session_key::offlineBusinessPrefix;
const QString& kOfflineToken = session_key::offlineTokenPrefix;
const QString& kOfflineSessionToken = session_key::offlineSessionTokenPrefix;

// The code of the failure of a sign-in that kept another account's unsynced changes.
const QString kDeclinedCode = QStringLiteral("QUEUE_OWNER_KEPT");
// The code of the failure of a sign-in whose check of the local queue failed.
const QString kUncheckedCode = QStringLiteral("QUEUE_OWNER_UNCHECKED");

void log(const QString& line) { qInfo().noquote() << line; }

// The owner key of a user working in a business: the business's id, else the user's.
QString ownerKeyFor(const CurrentUser& user, const std::optional<Business>& business) {
    return SessionIdentity::ownerKey(
        {user.uid, business ? business->id : std::nullopt, user.businessId});
}

void goAfterNextFrame(const QString& location) {
    FrameScheduler::instance().addPostFrameCallback([location] {
        if (auto* navigator = registry().maybeFind<AppNavigator>()) navigator->go(location);
    });
}

}  // namespace

// ---- the writes of one session

// Everything one session writes, to memory and to the secure store, is made only while its
// ticket holds. The session keys it stored are remembered, so an abandoned session can be
// taken back where nothing newer has replaced it.
class AuthController::SessionWrites {
public:
    SessionWrites(AuthController& auth, SessionTicket ticket, std::optional<CurrentUser> user,
                  std::optional<QString> accessToken)
        : m_auth(auth),
          m_ticket(std::move(ticket)),
          m_user(std::move(user)),
          m_accessToken(std::move(accessToken)) {}

    [[nodiscard]] bool current() const { return m_auth.isCurrent(m_ticket); }
    [[nodiscard]] const SessionTicket& ticket() const { return m_ticket; }
    [[nodiscard]] const std::optional<CurrentUser>& user() const { return m_user; }
    [[nodiscard]] const std::optional<QString>& accessToken() const { return m_accessToken; }

    // Makes this session the one in memory; false (nothing set) once overtaken.
    bool setInMemory(std::optional<Business> business) {
        if (!current()) return false;
        m_auth.setCurrentUser(m_user);
        m_auth.setCurrentBusiness(std::move(business));
        m_auth.setToken(m_accessToken);
        m_inMemory = true;
        return true;
    }

    // Stores one key; false (nothing stored) once overtaken. A key the device's storage
    // could not take is remembered (storageFailure()).
    QCoro::Task<bool> store(SecureStorageService& s, QString key, QString value) {
        if (!current()) co_return false;
        if (isSessionKey(key)) m_stored.emplace_back(key, value);
        QCoro::Task<std::optional<QString>> write =
            s.setStringOrFail(std::move(key), std::move(value));
        if (auto failure = co_await write) m_storageFailure = std::move(failure);
        co_return true;
    }

    // Why the device's storage refused a key of this session, or nothing.
    [[nodiscard]] const std::optional<QString>& storageFailure() const { return m_storageFailure; }

    // True while the ticket holds; once overtaken, takes back what was set and stored.
    QCoro::Task<bool> holds() {
        if (current()) co_return true;
        QCoro::Task<> abandoning = abandon();
        co_await abandoning;
        co_return false;
    }

    // Takes back what this session set and stored, where it still holds this session's
    // values: a session change that began meanwhile owns whatever it set itself.
    QCoro::Task<> abandon() {
        if (m_inMemory && m_auth.m_token == m_accessToken &&
            (m_auth.m_currentUser ? std::optional<QString>(m_auth.m_currentUser->uid)
                                  : std::nullopt) ==
                (m_user ? std::optional<QString>(m_user->uid) : std::nullopt)) {
            m_auth.setCurrentUser(std::nullopt);
            m_auth.setCurrentBusiness(std::nullopt);
            m_auth.setToken(std::nullopt);
        }
        m_inMemory = false;
        auto* s = m_auth.store();
        if (!s) co_return;
        const auto stored = std::exchange(m_stored, {});
        for (const auto& [key, value] : stored) {
            if (s->getString(key) != value) continue;
            QCoro::Task<> removal = s->remove(key);
            co_await removal;
        }
    }

private:
    static bool isSessionKey(const QString& key) {
        return key == session_key::currentUser || key == session_key::currentBusiness ||
               key == session_key::token || key == session_key::refreshToken;
    }

    AuthController& m_auth;
    SessionTicket m_ticket;
    std::optional<CurrentUser> m_user;
    std::optional<QString> m_accessToken;
    bool m_inMemory = false;
    std::vector<std::pair<QString, QString>> m_stored;
    std::optional<QString> m_storageFailure;
};

// ---- texts

QString AuthController::suspendedMessage() {
    return QStringLiteral("Your account is suspended. Contact Pazuno support for help.");
}
QString AuthController::noSavedSignInMessage() {
    return QStringLiteral(
        "This device has no saved sign-in for this account. Connect to the internet to sign in.");
}
QString AuthController::otherOwnerDeclinedMessage() {
    return QStringLiteral(
        "Sign-in cancelled. The unsynced changes of the last account are still on this device.");
}
QString AuthController::otherOwnerRemovedMessage() {
    return QStringLiteral(
        "Changes from the last account on this device had not synced and were removed.");
}
QString AuthController::uncheckedQueueMessage() {
    return QStringLiteral("Couldn't check this device's unsynced changes. Try again.");
}
QString AuthController::sessionNotStoredMessage() {
    return QStringLiteral(
        "Couldn't save your sign-in on this device. Free up some storage space and try again.");
}

// ---- life cycle

AuthController::AuthController(Clock& clock) : m_clock(clock) {
    connect(this, &AuthController::tokenChanged, this, &SessionWatch::accessTokenChanged);
}
AuthController::~AuthController() = default;

AuthController& AuthController::to() { return registry().find<AuthController>(); }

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
    connect(this, &SessionWatch::currentUserChanged, this, [this] {
        auto* crash = registry().maybeFind<CrashlyticsService>();
        if (!crash || !m_currentUser || m_currentUser->uid.isEmpty()) return;
        const QString uid = m_currentUser->uid;
        const QString role = m_currentUser->role;
        spawn([crash, uid] { return crash->setUserIdentifier(uid); },
              QStringLiteral("[AuthController] Crash reporter user"));
        if (!role.isEmpty())
            spawn([crash, role] { return crash->setCustomKey(QStringLiteral("user_role"), role); },
                  QStringLiteral("[AuthController] Crash reporter role"));
    });
    connect(this, &AuthController::currentBusinessChanged, this, [this] {
        auto* crash = registry().maybeFind<CrashlyticsService>();
        if (!crash || !m_currentBusiness || m_currentBusiness->id.value_or(QString()).isEmpty())
            return;
        const QString id = *m_currentBusiness->id;
        spawn([crash, id] { return crash->setCustomKey(QStringLiteral("business_id"), id); },
              QStringLiteral("[AuthController] Crash reporter business"));
    });
    spawn([this] { return initAuth(); }, QStringLiteral("[AuthController] Session restore"));
}

// ---- state

void AuthController::setCurrentUser(std::optional<CurrentUser> user) {
    if (m_currentUser == user) return;
    m_currentUser = std::move(user);
    emit currentUserChanged();
}

void AuthController::setCurrentBusiness(std::optional<Business> business) {
    if (m_currentBusiness == business) return;
    m_currentBusiness = std::move(business);
    emit currentBusinessChanged();
}

void AuthController::setToken(std::optional<QString> token) {
    if (m_token == token) return;
    m_token = std::move(token);
    emit tokenChanged(m_token.value_or(QString()));
}

void AuthController::setLoading(bool loading) {
    if (m_isLoading == loading) return;
    m_isLoading = loading;
    emit isLoadingChanged(loading);
}

void AuthController::setErrorMessage(std::optional<QString> message) {
    if (m_errorMessage == message) return;
    m_errorMessage = std::move(message);
    emit errorMessageChanged();
}

void AuthController::setSwitchingBusinessName(std::optional<QString> name) {
    if (m_switchingBusinessName == name) return;
    m_switchingBusinessName = std::move(name);
    emit switchingBusinessNameChanged();
}

void AuthController::setTermsAccepted(bool accepted) {
    if (m_termsAccepted == accepted) return;
    m_termsAccepted = accepted;
    emit termsAcceptedChanged(accepted);
}

std::optional<SessionIdentity::SignedInUser> AuthController::signedInUser() const {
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

std::optional<QString> AuthController::sessionRole() const {
    if (m_currentUser) return m_currentUser->role;
    SecureStorageService* keys = session_keys::store();
    if (!keys) return std::nullopt;
    try {
        const auto text = keys->getString(session_key::currentUser);
        if (!text || text->isEmpty()) return std::nullopt;
        const Json object = json::parse(text->toStdString());
        if (!object.is_object()) throw std::runtime_error("not an object");
        return CurrentUser::fromJson(object).role;
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("GoAuthGuard: the cached user is unreadable (%1)")
                                    .arg(QString::fromUtf8(error.what()));
    }
    return std::nullopt;
}

SecureStorageService* AuthController::store() const {
    if (auto* registered = registry().maybeFind<SecureStorageService>()) return registered;
    return SecureStorageService::instance();
}

void AuthController::clearPendingMfaCredentials(const QString& challengeToken) {
    if (m_pendingMfa && m_pendingMfa->challengeToken == challengeToken) m_pendingMfa.reset();
}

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
    if (auto* sync = registry().maybeFind<SessionSyncControl>()) {
        QCoro::Task<> suspension = sync->suspendForSessionChange();
        co_await suspension;
    }
}

void AuthController::endSessionChange() {
    if (auto* sync = registry().maybeFind<SessionSyncControl>()) sync->resumeAfterSessionChange();
}

QCoro::Task<> AuthController::clearSession() {
    QCoro::Task<> change = beginSessionChange();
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
    if (auto* s = store()) {
        std::vector<QCoro::Task<>> removals;
        for (const QString& key : {session_key::currentUser, session_key::currentBusiness,
                                   session_key::token, session_key::refreshToken,
                                   session_key::offlineToken, session_key::offlineTokenExpires,
                                   second_factor::storageKey})
            if (s->getString(key)) removals.push_back(s->remove(key));
        for (auto& removal : removals) co_await removal;
    } else {
        log(QStringLiteral("AuthController: SecureStorage not available during clear."));
    }
    if (!guard) co_return;
    QCoro::Task<> caches = clearCaches();
    co_await caches;
    co_await change;
    if (!guard) co_return;
    endSessionChange();
}

QCoro::Task<> AuthController::clearCaches() {
    auto* cache = registry().maybeFind<CacheService>();
    if (!cache) co_return;
    try {
        QCoro::Task<> clearing = cache->clearAll();
        co_await clearing;
    } catch (...) {
        log(QStringLiteral("[AuthController] Failed to clear caches: ") +
            errorText(std::current_exception()));
    }
}

// ---- restore and revalidation

QCoro::Task<> AuthController::initAuth() {
    SingleFlight<void>::Work work = [this]() -> QCoro::Task<> { return runInitAuth(); };
    QCoro::Task<> flight = m_initAuth.run(std::move(work));
    co_await flight;
}

QCoro::Task<> AuthController::runInitAuth() {
    bool clear = false;
    bool revalidate = false;
    try {
        auto* s = store();
        if (s && queue_ownership::ownerUnknown(s))
            spawn([s] { return queue_ownership::keepOwnerUnknown(*s); },
                  QStringLiteral("[AuthController] Keeping the queue's owner unknown"));
        const QString userText =
            s ? s->getString(session_key::currentUser).value_or(QString()) : QString();
        const QString businessText =
            s ? s->getString(session_key::currentBusiness).value_or(QString()) : QString();
        const QString tokenText =
            s ? s->getString(session_key::token).value_or(QString()) : QString();
        if (userText.isEmpty() || tokenText.isEmpty()) {
            clear = true;
        } else {
            setCurrentUser(CurrentUser::fromJson(json::parse(userText.toUtf8())));
            if (!businessText.isEmpty())
                setCurrentBusiness(Business::fromJson(json::parse(businessText.toUtf8())));
            setToken(tokenText);
            auto* network = registry().maybeFind<NetworkService>();
            if (network && network->isOnline())
                revalidate = true;
            else
                log(QStringLiteral(
                    "[AuthController] Device is offline. Using cached user session."));
        }
    } catch (...) {
        log(QStringLiteral("Failed to load offline user session: ") +
            errorText(std::current_exception()));
        clear = true;
    }
    if (clear) {
        spawn([this] { return clearSession(); },
              QStringLiteral("[AuthController] Clearing the session"));
        co_return;
    }
    if (revalidate) {
        QCoro::Task<> revalidation = revalidateSessionOnline();
        co_await revalidation;
    }
}

QCoro::Task<> AuthController::revalidateSessionOnline() {
    const SessionTicket session = currentSession();
    try {
        QCoro::Task<RefreshOutcome> refresh = RefreshInterceptor::refreshSession();
        const RefreshOutcome outcome = co_await refresh;
        if (!isCurrent(session)) co_return;
        switch (outcome.kind) {
            case RefreshOutcomeKind::authFailure: {
                log(QStringLiteral(
                        "[AuthController] Silent token refresh rejected (auth error): ") +
                    outcome.message.value_or(QString()));
                QCoro::Task<> clearing = clearSession();
                co_await clearing;
                goAfterNextFrame(QStringLiteral("/auth/login"));
                co_return;
            }
            case RefreshOutcomeKind::transient:
                log(QStringLiteral("[AuthController] Refresh failed transiently (") +
                    (outcome.error ? transportErrorKindName(outcome.error->kind())
                                   : QStringLiteral("no response")) +
                    QStringLiteral("). Keeping cached session."));
                co_return;
            case RefreshOutcomeKind::success:
                break;
        }
        const QString newToken = outcome.token.value_or(QString());
        setToken(newToken);
        const std::optional<QString> email =
            m_currentUser ? std::optional<QString>(m_currentUser->email) : std::nullopt;
        QCoro::Task<bool> offline = enableOfflineSessionSilently(email);
        co_await offline;
        if (!isCurrent(session)) co_return;
        QCoro::Task<Result<CurrentUser>> fetch = m_repository.getProfile();
        const Result<CurrentUser> profile = co_await fetch;
        if (const Failure* failure = profile.failureOrNull()) {
            log(QStringLiteral("Profile re-fetch after refresh failed: ") + failure->message());
            co_return;
        }
        QCoro::Task<> storing = storeUser(session, *profile.valueOrNull(), newToken, true);
        co_await storing;
    } catch (...) {
        log(QStringLiteral("[AuthController] Session revalidation error (session kept): ") +
            errorText(std::current_exception()));
    }
}

QCoro::Task<> AuthController::storeUser(SessionTicket session, CurrentUser user,
                                        std::optional<QString> accessToken, bool syncLanguage) {
    // The user of a session that ended meanwhile changes nothing.
    if (!isCurrent(session)) co_return;
    setCurrentUser(user);
    if (syncLanguage)
        spawn([this] { return syncPreferredLanguage(); },
              QStringLiteral("[AuthController] Language sync"));
    auto* s = store();
    QCoro::Task<Adoption> persist = persistOfflineCredentials(
        session, std::move(user), m_currentBusiness,
        s ? s->getString(session_key::refreshToken) : std::nullopt, std::move(accessToken));
    co_await persist;
}

QCoro::Task<Result<CurrentUser>> AuthController::refreshProfile() {
    const SessionTicket session = currentSession();
    QCoro::Task<Result<CurrentUser>> fetch = m_repository.getProfile();
    Result<CurrentUser> result = co_await fetch;
    if (result.isSuccess()) {
        QCoro::Task<> storing = storeUser(session, *result.valueOrNull(), m_token, true);
        co_await storing;
    }
    co_return result;
}

QCoro::Task<> AuthController::syncPreferredLanguage() {
    // The application-wide switch that enables the Hausa locale is off in this build, so
    // there is no language to carry over.
    if (!m_currentUser || m_languageSynced) co_return;
    co_return;
}

// ---- the steps every sign-in ends in

QCoro::Task<AuthController::Adoption> AuthController::enforceQueueOwnership(
    SessionTicket session, CurrentUser user, std::optional<Business> business) {
    // Until the queue is known to be this account's, an error means it may be another's.
    bool queueChecked = false;
    try {
        auto* s = store();
        const QString key = ownerKeyFor(user, business);
        const std::optional<QString> stored =
            s ? queue_ownership::recordedOwner(*s) : std::optional<QString>();
        // An owner that could not be read may be another account: unsynced changes are
        // treated as that account's.
        const bool unknown = queue_ownership::ownerUnknown(s);
        auto* database = registry().maybeFind<db::AppDatabase>();
        if (((stored && *stored != key) || unknown) && database) {
            QCoro::Task<std::vector<db::LocalSyncQueue>> reading = database->getAllSyncQueue();
            const std::vector<db::LocalSyncQueue> rows = co_await reading;
            if (!isCurrent(session)) co_return Adoption::overtaken;
            const auto unsynced = std::count_if(rows.begin(), rows.end(), [](const auto& row) {
                return row.syncStatus != QLatin1String("synced");
            });
            if (unsynced > 0) {
                // Another account's unsynced changes are never removed without consent.
                auto* prompter = registry().maybeFind<SessionPrompter>();
                if (!prompter || !prompter->canAsk()) co_return Adoption::declined;
                QCoro::Task<PromptChoice> asking =
                    prompter->ask(otherOwnerQueueDialog(static_cast<int>(unsynced)));
                const PromptChoice choice = co_await asking;
                // An answer given for a session change that is over removes nothing.
                if (!isCurrent(session)) co_return Adoption::overtaken;
                if (choice != PromptChoice::primary) co_return Adoption::declined;
                log(QStringLiteral("[AuthController] Signed-in account differs from the offline "
                                   "queue owner; discarding %1 unsynced operations.")
                        .arg(unsynced));
                QCoro::Task<> discarding = discardOfflineQueue();
                co_await discarding;
                if (auto* notifier = registry().maybeFind<ErrorNotifier>())
                    notifier->errorToast(otherOwnerRemovedMessage());
            }
            // Another owner's local data goes with its queue. An unknown owner's with
            // nothing waiting to be sent is kept, as a queue with no owner is.
            if (!unknown || unsynced > 0) {
                if (auto* catalogue = registry().maybeFind<CatalogueRefresh>()) catalogue->reset();
                QCoro::Task<> wiping = database->clearAllLocalData();
                co_await wiping;
                QCoro::Task<> caches = clearCaches();
                co_await caches;
            }
        }
        queueChecked = true;
        if (!isCurrent(session)) co_return Adoption::overtaken;
        if (!s) co_return Adoption::adopted;
        QCoro::Task<> owner = queue_ownership::recordOwner(*s, key);
        co_await owner;
    } catch (...) {
        log(QStringLiteral("[AuthController] Offline queue ownership check failed: ") +
            errorText(std::current_exception()));
        if (!queueChecked) co_return Adoption::unchecked;
    }
    co_return Adoption::adopted;
}

QCoro::Task<AuthController::Adoption> AuthController::persistOfflineCredentials(
    SessionTicket session, CurrentUser user, std::optional<Business> business,
    std::optional<QString> refreshToken, std::optional<QString> accessToken) {
    QCoro::Task<Adoption> ownership = enforceQueueOwnership(session, user, business);
    const Adoption decided = co_await ownership;
    if (decided != Adoption::adopted) co_return decided;
    SessionWrites writes(*this, session, user, accessToken);
    QCoro::Task<Adoption> storing = storeSession(writes, business, refreshToken);
    co_return co_await storing;
}

QCoro::Task<AuthController::Adoption> AuthController::storeSession(
    SessionWrites& writes, std::optional<Business> business, std::optional<QString> refreshToken) {
    try {
        auto* s = store();
        if (!s) throw std::runtime_error("secure storage is not available");
        const CurrentUser& user = *writes.user();
        const QString email = user.normalisedEmail();
        const QString userJson = QString::fromStdString(json::dump(user.toJson()));
        const QString businessJson =
            business ? QString::fromStdString(json::dump(business->toJson())) : QString();
        const QString access = writes.accessToken().value_or(QString());
        const QString refresh = refreshToken.value_or(QString());
        // One after the other, so "last_logged_in_email" is the last key written.
        std::vector<std::pair<QString, QString>> keys;
        keys.emplace_back(session_key::currentUser, userJson);
        if (business) keys.emplace_back(session_key::currentBusiness, businessJson);
        if (!access.isEmpty()) keys.emplace_back(session_key::token, access);
        if (!refresh.isEmpty()) keys.emplace_back(session_key::refreshToken, refresh);
        keys.emplace_back(kOfflineUser + email, userJson);
        if (business) keys.emplace_back(kOfflineBusiness + email, businessJson);
        if (!access.isEmpty()) keys.emplace_back(kOfflineToken + email, access);
        keys.emplace_back(kLastEmail, email);
        for (const auto& [key, value] : keys) {
            // A sign-out (or another sign-in) between two writes ends this session's writes.
            QCoro::Task<bool> write = writes.store(*s, key, value);
            if (!(co_await write)) co_return Adoption::overtaken;
            // A session the device cannot keep would be gone at the next start, with the
            // offline sign-in that should have stood in for it: it is not taken at all.
            if (const auto& failure = writes.storageFailure()) {
                log(QStringLiteral("[AuthController] The session could not be stored: ") +
                    *failure);
                co_return Adoption::unstored;
            }
        }
        log(QStringLiteral("[AuthController] Successfully persisted offline credentials."));
    } catch (...) {
        log(QStringLiteral("[AuthController] Failed to persist offline credentials: ") +
            errorText(std::current_exception()));
    }
    co_return Adoption::adopted;
}

QCoro::Task<AuthController::Adoption> AuthController::adoptSession(
    SessionWrites& writes, std::optional<Business> business, std::optional<QString> refreshToken) {
    // Ownership first: while the question is open nothing of the new session exists.
    QCoro::Task<Adoption> ownership =
        enforceQueueOwnership(writes.ticket(), *writes.user(), business);
    const Adoption decided = co_await ownership;
    if (decided != Adoption::adopted) co_return decided;
    if (!writes.setInMemory(business)) co_return Adoption::overtaken;
    QCoro::Task<Adoption> storing = storeSession(writes, std::move(business), refreshToken);
    const Adoption stored = co_await storing;
    if (stored == Adoption::overtaken || stored == Adoption::unstored) {
        QCoro::Task<> abandoning = writes.abandon();
        co_await abandoning;
    }
    co_return stored;
}

QCoro::Task<> AuthController::discardOfflineQueue() {
    auto* database = registry().maybeFind<db::AppDatabase>();
    if (!database) co_return;
    auto* sync = registry().maybeFind<SessionSyncControl>();
    if (sync) {
        QCoro::Task<> suspension = sync->suspendForSessionChange();
        co_await suspension;
    }
    std::exception_ptr error;
    try {
        QCoro::Task<> clearing = database->clearSyncQueue();
        co_await clearing;
        if (sync) {
            QCoro::Task<> counting = sync->updateCounts();
            co_await counting;
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (sync) sync->resumeAfterSessionChange();
    if (error) std::rethrow_exception(error);
}

QCoro::Task<bool> AuthController::enableOfflineSessionSilently(std::optional<QString> email) {
    auto* sync = registry().maybeFind<SessionSyncControl>();
    if (!sync) co_return false;
    try {
        QCoro::Task<bool> request = sync->requestOfflineToken(email.value_or(QString()));
        const bool obtained = co_await request;
        if (obtained)
            log(QStringLiteral(
                "[AuthController] Auto-enabled offline session upon authentication."));
        else
            qWarning().noquote() << "[AuthController] Auto offline session request was refused.";
        co_return obtained;
    } catch (...) {
        qWarning().noquote() << QStringLiteral(
                                    "[AuthController] Auto offline session request failed: ") +
                                    errorText(std::current_exception());
    }
    co_return false;
}

QCoro::Task<> AuthController::rememberOfflinePassword(QString email, QString password,
                                                      std::optional<SessionTicket> session) {
    if (password.isEmpty()) co_return;
    try {
        auto* s = store();
        if (!s) throw std::runtime_error("secure storage is not available");
        QCoro::Task<QString> creating = OfflinePasswordVerifier::create(password);
        const QString verifier = co_await creating;
        // The password of a session that ended meanwhile is no longer this device's to keep.
        if (session && !isCurrent(*session)) co_return;
        // The fresh verifier and its cleared count are one write: a count left behind would
        // lock out the password just stored.
        QCoro::Task<> write = s->setString(OfflinePasswordVerifier::storageKey(email), verifier);
        co_await write;
        OfflineLoginThrottle throttle(*s, m_clock);
        QCoro::Task<> reset = throttle.reset(email);
        co_await reset;
    } catch (...) {
        log(QStringLiteral("[AuthController] Failed to store offline sign-in verifier: ") +
            errorText(std::current_exception()));
    }
}

// ---- sign-in

QCoro::Task<Result<AuthResponse>> AuthController::login(QString email, QString password) {
    std::function<QCoro::Task<Result<AuthResponse>>(SessionTicket)> action =
        [this, email, password](SessionTicket change) {
            return loginInsideChange(change, email, password);
        };
    QCoro::Task<Result<AuthResponse>> change = whileChangingSession<Result<AuthResponse>>(action);
    Result<AuthResponse> result = co_await change;
    co_return result;
}

Result<AuthResponse> AuthController::notAdopted(Adoption outcome) {
    setLoading(false);
    if (outcome == Adoption::declined) {
        // Signed out exactly as before: the other account's changes and data stay.
        setErrorMessage(otherOwnerDeclinedMessage());
        return Failure(otherOwnerDeclinedMessage(), std::nullopt, kDeclinedCode);
    }
    if (outcome == Adoption::unchecked) {
        // Signed out as before: the queue may be another account's.
        setErrorMessage(uncheckedQueueMessage());
        return Failure(uncheckedQueueMessage(), std::nullopt, kUncheckedCode);
    }
    if (outcome == Adoption::unstored) {
        // Signed out as before: nothing of the session was kept.
        setErrorMessage(sessionNotStoredMessage());
        return Failure(sessionNotStoredMessage());
    }
    // Another session change overtook this one: its answer changes nothing.
    return Failure(failure_text::generic());
}

QCoro::Task<Result<AuthResponse>> AuthController::loginInsideChange(SessionTicket change,
                                                                    QString email,
                                                                    QString password) {
    setLoading(true);
    setErrorMessage(std::nullopt);
    const QString normalised = normaliseEmail(email);

    auto* network = registry().maybeFind<NetworkService>();
    if (!network || !network->isOnline()) {
        log(QStringLiteral(
            "[AuthController] Device is offline. Proceeding directly to offline login..."));
        QCoro::Task<Result<AuthResponse>> offline =
            attemptOfflineLogin(change, normalised, password);
        Result<AuthResponse> result = co_await offline;
        co_return result;
    }

    LoginRequest request{email, password, {}, {}, {}, {}};
    if (auto* device = registry().maybeFind<DeviceInfoService>()) {
        request.deviceId = device->deviceId();
        request.deviceName = device->deviceName();
        request.os = device->os();
        request.browser = device->browser();
    }
    QCoro::Task<Result<AuthResponse>> call = m_repository.login(request);
    const Result<AuthResponse> result = co_await call;
    if (!isCurrent(change)) co_return notAdopted(Adoption::overtaken);

    if (const Failure* failure = result.failureOrNull()) {
        const std::optional<int> status = failure->statusCode();
        log(QStringLiteral("[AuthController] Online login failed: ") + failure->message() +
            QStringLiteral(", statusCode: ") +
            (status ? QString::number(*status) : QStringLiteral("null")));
        if (!failure_rules::signInDidNotReachServer(*failure)) {
            setErrorMessage(failure->message());
            setLoading(false);
            co_return result;
        }
        if (network) network->markServerUnreachable(QStringLiteral("sign-in could not reach it"));
        log(
            QStringLiteral("[AuthController] Connection/network issue detected. Falling back to "
                           "offline login..."));
        QCoro::Task<Result<AuthResponse>> offline =
            attemptOfflineLogin(change, normalised, password);
        const Result<AuthResponse> offlineResult = co_await offline;
        if (offlineResult.isSuccess()) co_return offlineResult;
        // A refusal of the other account's changes, a queue that could not be checked, or
        // an overtaken attempt, is what happened; a plain offline failure gives way to the
        // online one.
        const std::optional<QString> code = offlineResult.failureOrNull()->code();
        if (code == kDeclinedCode || code == kUncheckedCode || !isCurrent(change))
            co_return offlineResult;
        setErrorMessage(failure->message());
        setLoading(false);
        co_return result;
    }

    AuthResponse answer = *result.valueOrNull();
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

QCoro::Task<Result<AuthResponse>> AuthController::establishSession(SessionTicket change,
                                                                   AuthResponse answer,
                                                                   QString password,
                                                                   Entry entry) {
    // A refused answer sets nothing: its tokens were never stored.
    if (answer.business && answer.business->status == QStringLiteral("suspended")) {
        setErrorMessage(suspendedMessage());
        setLoading(false);
        co_return Failure(suspendedMessage());
    }
    // A user without a phone takes the business's.
    if (answer.user && answer.user->phone.isEmpty() && answer.business &&
        !answer.business->phone.value_or(QString()).isEmpty()) {
        answer.user->phone = *answer.business->phone;
    }
    SessionWrites writes(*this, change, answer.user, answer.token);
    if (answer.user) {
        // The second factor's answer may leave the refresh token out; the stored one then
        // stays the session's.
        std::optional<QString> refresh = answer.refreshToken;
        if (entry == Entry::secondFactor && !refresh)
            if (auto* s = store()) refresh = s->getString(session_key::refreshToken);
        QCoro::Task<Adoption> adopting = adoptSession(writes, answer.business, refresh);
        const Adoption adopted = co_await adopting;
        if (adopted != Adoption::adopted) co_return notAdopted(adopted);
        if (entry != Entry::secondFactor) {
            QCoro::Task<> remember =
                rememberOfflinePassword(answer.user->email, password, change);
            co_await remember;
        } else {
            // The password typed at the first step only becomes this device's offline
            // password when it is the verified user's.
            const std::optional<PendingMfaCredentials> pending = m_pendingMfa;
            if (pending && pending->email == normaliseEmail(answer.user->email)) {
                QCoro::Task<> remember =
                    rememberOfflinePassword(answer.user->email, pending->password, change);
                co_await remember;
            }
            m_pendingMfa.reset();
        }
        QCoro::Task<bool> holding = writes.holds();
        if (!(co_await holding)) co_return notAdopted(Adoption::overtaken);
    } else if (!writes.setInMemory(answer.business)) {
        co_return notAdopted(Adoption::overtaken);
    }
    if (entry != Entry::secondFactor)
        if (auto* analytics = registry().maybeFind<AnalyticsService>())
            spawn([analytics] { return analytics->logLogin(); },
                  QStringLiteral("[AuthController] Login event"));
    // Push messages do not exist on this platform: there is no push token to register.
    if (answer.user || entry != Entry::secondFactor) {
        const std::optional<QString> email =
            answer.user ? std::optional<QString>(answer.user->email) : std::nullopt;
        QCoro::Task<bool> offlineSession = enableOfflineSessionSilently(email);
        co_await offlineSession;
    }
    if (answer.user) {
        QCoro::Task<bool> stillCurrent = writes.holds();
        if (!(co_await stillCurrent)) co_return notAdopted(Adoption::overtaken);
        QCoro::Task<> flag = second_factor::remember(entry == Entry::secondFactor);
        co_await flag;
    }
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
    QCoro::Task<Result<AuthResponse>> change = whileChangingSession<Result<AuthResponse>>(action);
    Result<AuthResponse> result = co_await change;
    co_return result;
}

QCoro::Task<Result<AuthResponse>> AuthController::verifyMfaInsideChange(SessionTicket change,
                                                                        QString challengeToken,
                                                                        QString code,
                                                                        QString factor) {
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
        setErrorMessage(failure->message());
        setLoading(false);
        co_return result;
    }
    QCoro::Task<Result<AuthResponse>> establishing =
        establishSession(change, *result.valueOrNull(), QString(), Entry::secondFactor);
    Result<AuthResponse> established = co_await establishing;
    co_return established;
}

QCoro::Task<Result<QString>> AuthController::forgotPassword(QString email) {
    setLoading(true);
    setErrorMessage(std::nullopt);
    QCoro::Task<Result<QString>> call = m_repository.forgotPassword(email);
    Result<QString> result = co_await call;
    if (const Failure* failure = result.failureOrNull()) setErrorMessage(failure->message());
    setLoading(false);
    co_return result;
}

QCoro::Task<Result<QString>> AuthController::resetPassword(QString email, QString code,
                                                           QString newPassword) {
    setLoading(true);
    setErrorMessage(std::nullopt);
    QCoro::Task<Result<QString>> call = m_repository.resetPassword(email, code, newPassword);
    Result<QString> result = co_await call;
    if (const Failure* failure = result.failureOrNull()) {
        setErrorMessage(failure->message());
    } else {
        QCoro::Task<> remember = rememberOfflinePassword(email, newPassword);
        co_await remember;
    }
    setLoading(false);
    co_return result;
}

Result<AuthResponse> AuthController::offlineFailure(const QString& text) {
    setLoading(false);
    setErrorMessage(text);
    return Failure(text);
}

Result<AuthResponse> AuthController::noSavedSignIn() {
    return offlineFailure(noSavedSignInMessage());
}

QCoro::Task<Result<AuthResponse>> AuthController::attemptOfflineLogin(SessionTicket change,
                                                                      QString email,
                                                                      QString password) {
    log(QStringLiteral("[AuthController] Attempting offline login."));
    try {
        auto* s = store();
        if (!s) throw std::runtime_error("secure storage is not available");
        auto first = [s](std::initializer_list<QString> keys) -> std::optional<QString> {
            for (const QString& key : keys)
                if (auto value = s->getString(key)) return value;
            return std::nullopt;
        };
        const auto userJson = first({session_key::currentUser, kOfflineUser + email});
        const auto businessJson = first({session_key::currentBusiness, kOfflineBusiness + email});
        const auto storedToken = first({session_key::token, kOfflineSessionToken + email,
                                        kOfflineToken + email, session_key::offlineToken});
        log(QStringLiteral("[AuthController] SecureStorage check -> userJson: %1, token: %2")
                .arg(userJson ? "true" : "false", storedToken ? "true" : "false"));
        if (!userJson || userJson->isEmpty()) co_return noSavedSignIn();
        const CurrentUser user = CurrentUser::fromJson(json::parse(userJson->toUtf8()));
        log(QStringLiteral("[AuthController] Found a cached user."));
        if (user.normalisedEmail() != email) {
            log(
                QStringLiteral("[AuthController] Offline login mismatch: entered email does not "
                               "match the cached user."));
            co_return noSavedSignIn();
        }
        OfflineLoginThrottle throttle(*s, m_clock);
        if (const auto locked = throttle.lockedFor(email))
            co_return offlineFailure(OfflineLoginThrottle::lockText(*locked));
        const auto verifier = s->getString(OfflinePasswordVerifier::storageKey(email));
        if (!verifier)
            co_return offlineFailure(QStringLiteral(
                "Offline sign-in is not set up for this account on this device yet. Connect to "
                "the internet and sign in once."));
        QCoro::Task<bool> checking = OfflinePasswordVerifier::verify(password, *verifier);
        if (!(co_await checking)) {
            QCoro::Task<bool> counting = throttle.recordFailure(email);
            const bool deleted = co_await counting;
            co_return offlineFailure(
                deleted ? QStringLiteral("Too many wrong passwords. Connect to the internet to "
                                         "sign in.")
                        : QStringLiteral("Incorrect email or password."));
        }
        QCoro::Task<> reset = throttle.reset(email);
        co_await reset;
        const std::optional<Business> business =
            businessJson && !businessJson->isEmpty()
                ? std::optional<Business>(Business::fromJson(json::parse(businessJson->toUtf8())))
                : m_currentBusiness;
        QString token = storedToken.value_or(QString());
        if (token.isEmpty())
            token = QStringLiteral("offline_session_") + user.uid + u'_' +
                    QString::number(m_clock.nowMs());
        // Like an online sign-in: the other account's changes are asked about before
        // anything of this session is set.
        SessionWrites writes(*this, change, user, token);
        QCoro::Task<Adoption> adopting =
            adoptSession(writes, business, s->getString(session_key::refreshToken));
        const Adoption adopted = co_await adopting;
        if (adopted != Adoption::adopted) co_return notAdopted(adopted);
        if (OfflinePasswordVerifier::needsUpgrade(*verifier)) {
            QCoro::Task<> upgrade = rememberOfflinePassword(email, password, change);
            co_await upgrade;
        }
        QCoro::Task<bool> holding = writes.holds();
        if (!(co_await holding)) co_return notAdopted(Adoption::overtaken);
        setLoading(false);
        log(QStringLiteral("[AuthController] Offline login successful."));
        AuthResponse session;
        session.success = true;
        session.user = user;
        session.business = m_currentBusiness;
        session.token = token;
        co_return Success<AuthResponse>{session};
    } catch (...) {
        log(QStringLiteral("[AuthController] Offline login exception: ") +
            errorText(std::current_exception()));
    }
    co_return noSavedSignIn();
}

// ---- sign-out

QCoro::Task<> AuthController::logout(bool userInitiated) {
    if (userInitiated) {
        QCoro::Task<bool> resolving = resolveQueueBeforeLogout();
        if (!(co_await resolving)) co_return;
    }
    std::function<QCoro::Task<>()> action = [this] { return endSession(); };
    QCoro::Task<> change = whileChangingSession<void>(action);
    co_await change;
}

QCoro::Task<bool> AuthController::resolveQueueBeforeLogout() {
    auto* sync = registry().maybeFind<SessionSyncControl>();
    if (!sync) co_return true;
    try {
        for (;;) {
            QCoro::Task<> idle = sync->waitUntilIdle();
            co_await idle;
            QCoro::Task<SessionSyncControl::OutstandingWork> counting = sync->outstandingWork();
            const SessionSyncControl::OutstandingWork work = co_await counting;
            if (work.pending == 0 && work.issues == 0) co_return true;
            QCoro::Task<LogoutQueueDecision> asking = showLogoutQueuePrompt(
                registry().maybeFind<SessionPrompter>(), work.pending, work.issues);
            const LogoutQueueDecision decision = co_await asking;
            switch (decision) {
                case LogoutQueueDecision::keepQueue:
                    co_return true;
                case LogoutQueueDecision::cancel:
                    co_return false;
                case LogoutQueueDecision::discard: {
                    QCoro::Task<> discarding = discardOfflineQueue();
                    co_await discarding;
                    co_return true;
                }
                case LogoutQueueDecision::reviewIssues:
                    if (auto* navigator = registry().maybeFind<AppNavigator>())
                        navigator->push(QStringLiteral("/sales/sync-issues"));
                    co_return false;
                case LogoutQueueDecision::syncNow:
                    break;
            }
            auto* network = registry().maybeFind<NetworkService>();
            if (network && network->isOnline()) {
                QCoro::Task<> syncing = sync->syncNow();
                co_await syncing;
                QCoro::Task<> settled = sync->waitUntilIdle();
                co_await settled;
                QCoro::Task<> recount = sync->updateCounts();
                co_await recount;
            } else if (auto* notifier = registry().maybeFind<ErrorNotifier>()) {
                notifier->errorToast(QStringLiteral("Connect to the internet to sync."));
            }
        }
    } catch (...) {
        log(QStringLiteral("[AuthController] Offline queue check before logout failed; logging "
                           "out and keeping the queue: ") +
            errorText(std::current_exception()));
    }
    co_return true;
}

QCoro::Task<> AuthController::endSession() {
    // The push-token hook of the notification requests, while a session token exists (it
    // sends nothing on this platform); its answer changes nothing.
    std::optional<QString> sessionToken = m_token;
    if ((!sessionToken || sessionToken->isEmpty()) && store())
        sessionToken = store()->getString(session_key::token);
    if (sessionToken && !sessionToken->isEmpty()) {
        try {
            NotificationRepo notifications(registry().find<ApiClient>());
            QCoro::Task<Result<QString>> deregistering = notifications.deregisterFcmToken();
            co_await deregistering;
        } catch (...) {
            log(QStringLiteral("AuthController.logout: FCM deregister error: ") +
                errorText(std::current_exception()));
        }
    }
    disposeFeatureControllers();
    QCoro::Task<> clearing = clearSession();
    co_await clearing;
    AnalyticsService::tryLog(QStringLiteral("logout"));
    goAfterNextFrame(QStringLiteral("/auth/login"));
}

// ---- registration

QCoro::Task<Result<AuthResponse>> AuthController::registerAccount(RegistrationRequest values) {
    std::function<QCoro::Task<Result<AuthResponse>>(SessionTicket)> action =
        [this, values](SessionTicket change) { return registerInsideChange(change, values); };
    QCoro::Task<Result<AuthResponse>> change = whileChangingSession<Result<AuthResponse>>(action);
    Result<AuthResponse> result = co_await change;
    co_return result;
}

QCoro::Task<Result<AuthResponse>> AuthController::registerInsideChange(SessionTicket change,
                                                                       RegistrationRequest values) {
    setLoading(true);
    setErrorMessage(std::nullopt);
    values.deviceId.reset();
    if (auto* device = registry().maybeFind<DeviceInfoService>())
        values.deviceId = device->deviceId();
    values.installId = AttributionService::currentInstallId();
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
    if (answer.otpRequired) {
        // An e-mailed code is needed to restore the account: no session yet.
        setLoading(false);
        co_return Success<AuthResponse>{answer};
    }
    AnalyticsService::tryLog(QStringLiteral("register_success"));
    QCoro::Task<Result<AuthResponse>> establishing =
        establishSession(change, std::move(answer), password, Entry::registration);
    Result<AuthResponse> established = co_await establishing;
    co_return established;
}

// ---- business swap

QString AuthController::switchingLocation() { return QStringLiteral("/business/switching"); }

QCoro::Task<bool> AuthController::applyWorkspaceSession(AuthResponse answer, SessionTicket change) {
    // Checked before anything changes: a bad answer leaves the session as it was.
    if (!answer.user || answer.token.value_or(QString()).isEmpty())
        throw std::logic_error("Workspace session is missing user or token");
    // An answer that arrives after another session change (a sign-out) changes nothing.
    if (!isCurrent(change)) co_return false;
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
        error = std::current_exception();
    }
    if (!guard) co_return false;
    setSwitchingBusinessName(std::nullopt);
    // An overtaking change (a sign-out) decides where the user goes.
    if (isCurrent(change))
        if (auto* navigator = registry().maybeFind<AppNavigator>())
            navigator->go(GoAuthGuard::homeLocation(
                m_currentUser ? std::optional<QString>(m_currentUser->role) : std::nullopt));
    if (error) std::rethrow_exception(error);
    co_return swapped;
}

QCoro::Task<bool> AuthController::swapSession(SessionTicket change, AuthResponse answer) {
    if (!isCurrent(change)) co_return false;
    const CurrentUser user = *answer.user;
    // The shell has gone: nothing rebuilds against the controllers deleted here.
    disposeFeatureControllers();
    auto* catalogue = registry().maybeFind<CatalogueRefresh>();
    if (catalogue) catalogue->reset();
    if (auto* database = registry().maybeFind<db::AppDatabase>()) {
        try {
            QCoro::Task<> wiping = database->clearAllLocalData();
            co_await wiping;
        } catch (...) {
            log(QStringLiteral("[AuthController] Failed to clear local data on switch: ") +
                errorText(std::current_exception()));
        }
    }
    if (!isCurrent(change)) co_return false;
    QCoro::Task<> caches = clearCaches();
    co_await caches;
    if (!isCurrent(change)) co_return false;
    QCoro::Task<> offlineToken = clearOfflineToken(user.email);
    co_await offlineToken;
    if (!isCurrent(change)) co_return false;
    setErrorMessage(std::nullopt);
    auto* s = store();
    std::optional<QString> refresh = answer.refreshToken;
    if (!refresh && s) refresh = s->getString(session_key::refreshToken);
    // The owner key changes; the database is already empty, so nothing is asked.
    SessionWrites writes(*this, change, user, answer.token);
    QCoro::Task<Adoption> adopting = adoptSession(writes, answer.business, refresh);
    const Adoption adopted = co_await adopting;
    // Nothing of the new session was set: the old one stays, and the caller learns why.
    if (adopted == Adoption::unchecked)
        throw std::runtime_error(uncheckedQueueMessage().toStdString());
    if (adopted == Adoption::unstored)
        throw std::runtime_error(sessionNotStoredMessage().toStdString());
    if (adopted != Adoption::adopted) co_return false;
    // Push messages do not exist on this platform: there is no push token to register.
    const QString businessId =
        answer.business && answer.business->id ? *answer.business->id : user.businessId;
    QCoro::Task<bool> offlineSession = enableOfflineSessionSilently(user.email);
    if (!(co_await offlineSession))
        log(QStringLiteral("[AuthController] No offline session for business ") + businessId +
            QStringLiteral(" after switch; sync will request one before sending."));
    QCoro::Task<bool> holding = writes.holds();
    if (!(co_await holding)) co_return false;
    if (auto* hydration = registry().maybeFind<CatalogueRefresh>()) hydration->startHydration(true);
    AnalyticsService::tryLog(QStringLiteral("workspace_switch"),
                             Json{{"business_id", businessId.toStdString()}});
    co_return true;
}

QCoro::Task<> AuthController::clearOfflineToken(QString email) {
    try {
        auto* s = store();
        if (!s) co_return;
        QStringList keys{session_key::offlineToken, session_key::offlineTokenExpires};
        const QString address = normaliseEmail(email);
        if (!address.isEmpty()) keys << kOfflineSessionToken + address;
        for (const QString& key : keys) {
            QCoro::Task<> removal = s->remove(key);
            co_await removal;
        }
    } catch (...) {
        log(QStringLiteral("[AuthController] Failed to clear offline token: ") +
            errorText(std::current_exception()));
    }
}

QCoro::Task<> AuthController::leaveTabShell() {
    auto* navigator = registry().maybeFind<AppNavigator>();
    if (navigator) navigator->go(switchingLocation());
    for (int frame = 0; frame < 30; ++frame) {
        QCoro::Task<> drawn = FrameScheduler::nextFrame();
        co_await drawn;
        navigator = registry().maybeFind<AppNavigator>();
        if (navigator && navigator->currentLocation() == switchingLocation()) break;
    }
    QCoro::Task<> settled = FrameScheduler::nextFrame();
    co_await settled;
}

// ---- feature controllers

void AuthController::disposeFeatureControllers() {
    auto* scope = registry().maybeFind<ControllerScope>();
    if (!scope) return;
    for (const ControllerScope::Fault& fault : scope->disposeAll())
        log(QStringLiteral("[AuthController] Deleting ") + fault.name +
            QStringLiteral(" failed: ") + fault.error);
}

// ---- account and security

QCoro::Task<Result<QString>> AuthController::updateProfile(
    QString firstName, QString lastName, QString phone,
    std::optional<QString> phoneVerificationToken) {
    const SessionTicket session = currentSession();
    setLoading(true);
    setErrorMessage(std::nullopt);
    QCoro::Task<Result<QString>> call =
        m_repository.updateProfile(firstName, lastName, phone, phoneVerificationToken);
    Result<QString> result = co_await call;
    if (const Failure* failure = result.failureOrNull()) {
        setErrorMessage(failure->message());
    } else if (m_currentUser && isCurrent(session)) {
        // The names of a session that ended meanwhile never reach another account.
        CurrentUser updated = *m_currentUser;
        updated.firstName = firstName;
        updated.lastName = lastName;
        updated.phone = phone;
        updated.updatedAt = m_clock.now().toLocalTime();
        QCoro::Task<> storing = storeUser(session, updated, m_token, false);
        co_await storing;
    }
    setLoading(false);
    co_return result;
}

QCoro::Task<Result<QString>> AuthController::updatePassword(QString currentPassword,
                                                            QString newPassword) {
    const SessionTicket session = currentSession();
    const QString email = m_currentUser ? m_currentUser->email : QString();
    setLoading(true);
    setErrorMessage(std::nullopt);
    QCoro::Task<Result<QString>> call = m_repository.updatePassword(currentPassword, newPassword);
    Result<QString> result = co_await call;
    if (const Failure* failure = result.failureOrNull()) {
        setErrorMessage(failure->message());
    } else if (!email.isEmpty() && isCurrent(session)) {
        // The new password is the offline password of the account that changed it, and
        // only while that account is still signed in here.
        QCoro::Task<> remember = rememberOfflinePassword(email, newPassword, session);
        co_await remember;
    }
    setLoading(false);
    co_return result;
}

QCoro::Task<> AuthController::updateAvatarUrl(QString url, std::optional<SessionTicket> upload) {
    if (!m_currentUser) co_return;
    const SessionTicket session = upload.value_or(currentSession());
    if (!isCurrent(session)) co_return;
    try {
        CurrentUser updated = *m_currentUser;
        updated.avatarUrl = url;
        QCoro::Task<> storing = storeUser(session, updated, m_token, false);
        co_await storing;
    } catch (...) {
    }
}

QCoro::Task<Result<std::vector<PasskeyModel>>> AuthController::listPasskeys() {
    return m_repository.listPasskeys();
}
QCoro::Task<Result<QString>> AuthController::deletePasskey(QString id) {
    return m_repository.deletePasskey(std::move(id));
}
QCoro::Task<Result<std::vector<UserDevice>>> AuthController::listDevices() {
    return m_repository.listDevices();
}
QCoro::Task<Result<QString>> AuthController::revokeDevice(QString deviceId) {
    return m_repository.revokeDevice(std::move(deviceId));
}
QCoro::Task<Result<QString>> AuthController::revokeOtherDevices() {
    auto* device = registry().maybeFind<DeviceInfoService>();
    return m_repository.revokeOtherDevices(device ? device->deviceId() : QString());
}
QCoro::Task<Result<TotpSetupData>> AuthController::setupTotp() { return m_repository.setupTotp(); }
QCoro::Task<Result<QStringList>> AuthController::enableTotp(QString code) {
    return m_repository.enableTotp(std::move(code));
}
QCoro::Task<Result<QString>> AuthController::disableMfa(QString password) {
    return m_repository.disableMfa(std::move(password));
}
QCoro::Task<Result<QStringList>> AuthController::regenerateBackupCodes() {
    return m_repository.regenerateBackupCodes();
}

}  // namespace pazuno
