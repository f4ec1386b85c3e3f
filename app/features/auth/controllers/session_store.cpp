/*
 * Decides whether a sign-in may take over this device, then saves, restores and clears what a
 * session leaves on it. Adopting a session runs in a fixed order: the offline queue's owner is
 * checked first, then the session goes into memory, then its keys go into secure storage, and a
 * late failure undoes the last two. Most steps wait on storage, the database or a dialog, so a
 * session ticket is checked again after the waits that matter, and work for a session that has
 * ended stops as overtaken. The same data feeds offline sign-in, which checks a password against a
 * stored verifier. Logout and switching business share the helpers that empty the queue, the local
 * data and the caches.
 */
#include "features/auth/controllers/session_store.h"

#include <QDebug>
#include <QHash>
#include <algorithm>

#include "core/database/app_database.h"
#include "core/database/database_operations.h"
#include "core/network/session_storage.h"
#include "core/services/reachability/network_service.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/session/queue_ownership.h"
#include "core/services/session/session_store_keys.h"
#include "core/services/storage/cache_service.h"
#include "core/services/storage/secure_storage_service.h"
#include "core/sync/session_sync_control.h"
#include "core/utils/console_log.h"
#include "core/utils/error_text.h"
#include "core/utils/json.h"
#include "core/utils/record_json.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/auth/utils/offline_password.h"
#include "features/auth/utils/second_factor_flag.h"
#include "features/auth/utils/session_prompts.h"

namespace pazuno {

namespace {

const QString& kLastEmail = session_key::lastLoggedInEmail;
// This and the next three are prefixes: the account's normalised email is appended to make the
// full key. The two token prefixes differ in use: kOfflineToken takes the access token in
// storeSession, while kOfflineSessionToken is looked up before it at offline sign-in and is the
// one clearOfflineToken removes.
const QString& kOfflineUser = session_key::offlineUserPrefix;
const QString& kOfflineBusiness = session_key::offlineBusinessPrefix;
const QString& kOfflineToken = session_key::offlineTokenPrefix;
const QString& kOfflineSessionToken = session_key::offlineSessionTokenPrefix;

// The codes of the failures of a sign-in that kept another account's unsynced changes and
// of one whose check of the local queue failed.
const QString kDeclinedCode = QStringLiteral("QUEUE_OWNER_KEPT");
const QString kUncheckedCode = QStringLiteral("QUEUE_OWNER_UNCHECKED");

// The owner key of a user working in a business: the business's id, else the user's.
QString ownerKeyFor(const CurrentUser& user, const std::optional<Business>& business) {
    return SessionIdentity::ownerKey(
        {user.uid, business ? business->id : std::nullopt, user.businessId});
}

// Every status other than synced counts, so rows that failed or are still waiting are protected
// alike when the owner changes.
bool isUnsynced(const db::LocalSyncQueue& row) {
    return row.syncStatus != QLatin1String(db::queue_status::synced);
}

// The queue's rows, and the local sales recorded by its unsynced sale rows (by operation id)
// when they are asked for.
struct QueueReading {
    std::vector<db::LocalSyncQueue> rows;
    // A sale whose local record was not found has no entry here, so a lookup must allow for a
    // miss.
    QHash<QString, db::LocalSale> sales;
};

QueueReading readQueue(db::Connection& c, bool withSales) {
    QueueReading read{db::ops::getAllSyncQueue(c), {}};
    if (!withSales) return read;
    for (const auto& row : read.rows) {
        // Only unsynced sale rows cost a lookup in the sales table; synced rows and other
        // operation types are skipped.
        if (!isUnsynced(row) || row.type != QLatin1String(db::operation_type::saleCreate)) continue;
        if (auto sale = db::ops::getSaleById(c, row.operationId))
            read.sales.insert(row.operationId, *std::move(sale));
    }
    return read;
}

// The cashier id a queued sale uploads with; none when its payload does not say.
std::optional<QString> queuedCashierId(const db::LocalSyncQueue& row) {
    // A payload that does not parse, or parses to something other than an object, yields no id.
    // Compared with a uid in summarise, that is unequal, so such a sale is shown as not the
    // user's.
    const auto payload = json::tryParse(row.payloadJson.toStdString());
    if (!payload || !payload->is_object()) return std::nullopt;
    return record_json::onlyText(*payload, "cashierId");
}

// What the unsynced rows show to the user signing in (uid). A sale is that user's when
// the id it uploads with and the id its local record keeps (when it has one) are both his.
UnsyncedChanges summarise(const QueueReading& read, const QString& uid) {
    UnsyncedChanges changes;
    for (const auto& row : read.rows) {
        if (!isUnsynced(row)) continue;
        // The day is the one on this device's clock: an operation stamped 22:30 UTC on 3 May
        // counts under 4 May at UTC+2. A row without a valid timestamp passes a null date.
        const QDate day =
            row.clientTimestamp.isValid() ? row.clientTimestamp.toLocalTime().date() : QDate();
        if (row.type == QLatin1String(db::operation_type::saleCreate)) {
            changes.sales.add(day);
            const auto sale = read.sales.constFind(row.operationId);
            const bool recorded = sale != read.sales.cend();
            // Doubt counts against the user. If the payload says u1 and the local record says u2,
            // the sale is not u1's; with no local record the payload alone decides; an empty uid
            // matches nothing.
            const bool users = !uid.isEmpty() && queuedCashierId(row) == uid &&
                               (!recorded || sale->cashierId == uid);
            const UnsyncedChanges::Cashier cashier{
                recorded ? sale->cashierName.value_or(QString()) : QString(), users};
            // Equal entries are listed once, so ten sales by one cashier give one name. The same
            // name can still appear twice, once as the user's and once not.
            if (!changes.cashiers.contains(cashier)) changes.cashiers << cashier;
        } else if (row.type == QLatin1String(db::operation_type::recordPayment)) {
            changes.repayments.add(day);
        } else if (row.type == QLatin1String(db::operation_type::adjustStock)) {
            changes.stockChanges.add(day);
        } else {
            changes.others.add(day);
        }
    }
    return changes;
}

}  // namespace

// ---- the writes of one session

SessionWrites::SessionWrites(AuthController& auth, SessionIdentity::Ticket ticket,
                             std::optional<CurrentUser> user, std::optional<QString> accessToken)
    : m_auth(auth),
      m_alive(&auth),
      m_ticket(std::move(ticket)),
      m_user(std::move(user)),
      m_accessToken(std::move(accessToken)) {}

// The guard is read first because m_auth is a plain reference: once the controller has gone,
// isCurrent must not be called on it.
bool SessionWrites::current() const { return m_alive && m_auth.isCurrent(m_ticket); }

// Puts the user, business and token into the controller together. There is no wait between the
// check and the setters, and m_inMemory then tells abandon that there is something to take back.
bool SessionWrites::setInMemory(std::optional<Business> business) {
    if (!current()) return false;
    m_auth.setCurrentUser(m_user);
    m_auth.setCurrentBusiness(std::move(business));
    m_auth.setToken(m_accessToken);
    m_inMemory = true;
    return true;
}

// True means only that the session was current when the write began, not that the write worked: a
// caller must also look at storageFailure, as storeSession does. A later write that succeeds does
// not clear an earlier failure.
QCoro::Task<bool> SessionWrites::store(SecureStorageService& s, QString key, QString value) {
    if (!current()) co_return false;
    // Noted before the write starts, so abandon also finds a key whose write was still under way
    // or failed. The copy has to be made here, as key and value are moved into the write below.
    if (isSessionKey(key)) m_stored.emplace_back(key, value);
    QCoro::Task<std::optional<QString>> write = s.setStringOrFail(std::move(key), std::move(value));
    if (auto failure = co_await write) m_storageFailure = std::move(failure);
    co_return true;
}

// Lets a caller ask after a wait whether to go on; when the answer is no, what this session wrote
// has already been withdrawn.
QCoro::Task<bool> SessionWrites::holds() {
    if (current()) co_return true;
    QCoro::Task<> abandoning = abandon();
    co_await abandoning;
    co_return false;
}

QCoro::Task<> SessionWrites::abandon() {
    // Memory is cleared only while it still holds this session's token and uid. If another sign-in
    // has replaced them in the meantime, its session is left alone.
    if (m_alive && m_inMemory && m_auth.m_token == m_accessToken &&
        (m_auth.m_currentUser ? std::optional<QString>(m_auth.m_currentUser->uid) : std::nullopt) ==
            (m_user ? std::optional<QString>(m_user->uid) : std::nullopt)) {
        m_auth.setCurrentUser(std::nullopt);
        m_auth.setCurrentBusiness(std::nullopt);
        m_auth.setToken(std::nullopt);
    }
    m_inMemory = false;
    auto* s = session_storage::store();
    if (!s) co_return;
    // The list is emptied before the first wait, so a second call during the removals finds
    // nothing left to do.
    const auto stored = std::exchange(m_stored, {});
    for (const auto& [key, value] : stored) {
        // A key that no longer holds the value written here belongs to a later write and stays.
        if (s->getString(key) != value) continue;
        QCoro::Task<> removal = s->remove(key);
        co_await removal;
    }
}

// Names the keys that describe the signed-in session itself. The copies kept per email are left
// out, so abandoning a session does not remove them and offline sign-in can still find them.
bool SessionWrites::isSessionKey(const QString& key) {
    return key == session_key::currentUser || key == session_key::currentBusiness ||
           key == session_key::token || key == session_key::refreshToken;
}

// ---- adopting a session

SessionStore::SessionStore(AuthController& auth, Clock& clock) : m_auth(auth), m_clock(clock) {}

QString SessionStore::noSavedSignInMessage() {
    return QStringLiteral(
        "This device has no saved sign-in for this account. Connect to the internet to sign in.");
}
QString SessionStore::otherOwnerDeclinedMessage() {
    return QStringLiteral(
        "Sign-in cancelled. The unsynced changes of the last account are still on this device.");
}
QString SessionStore::otherOwnerRemovedMessage() {
    return QStringLiteral(
        "Changes from the last account on this device had not synced and were removed.");
}
QString SessionStore::uncheckedQueueMessage() {
    return QStringLiteral("Couldn't check this device's unsynced changes. Try again.");
}
QString SessionStore::sessionNotStoredMessage() {
    return QStringLiteral(
        "Couldn't save your sign-in on this device. Free up some storage space and try again.");
}

// Turns an outcome into the failure to show. No failure does not mean success: overtaken gives
// none either, so a caller has to tell it from adopted itself. The unstored failure carries no
// code and is therefore not a queue refusal.
std::optional<Failure> SessionStore::refusal(Adoption outcome) {
    switch (outcome) {
        case Adoption::declined:
            // The other account's changes and data stay.
            return Failure(otherOwnerDeclinedMessage(), std::nullopt, kDeclinedCode);
        case Adoption::unchecked:
            // The queue may be another account's.
            return Failure(uncheckedQueueMessage(), std::nullopt, kUncheckedCode);
        case Adoption::unstored:
            return Failure(sessionNotStoredMessage());
        case Adoption::adopted:
        case Adoption::overtaken:
            break;
    }
    return std::nullopt;
}

// Matches on the code, not on the message, so the wording can change freely. A failure without a
// code compares unequal to both.
bool SessionStore::isQueueRefusal(const Failure& failure) {
    const std::optional<QString> code = failure.code();
    return code == kDeclinedCode || code == kUncheckedCode;
}

// A user and a token are both needed for a session to count as stored; the business is optional. A
// missing store reads as empty text and ends the same way as missing keys.
std::optional<SessionStore::StoredSession> SessionStore::storedSession() {
    auto* s = session_storage::store();
    const QString userText =
        s ? s->getString(session_key::currentUser).value_or(QString()) : QString();
    const QString businessText =
        s ? s->getString(session_key::currentBusiness).value_or(QString()) : QString();
    const QString tokenText = s ? s->getString(session_key::token).value_or(QString()) : QString();
    if (userText.isEmpty() || tokenText.isEmpty()) return std::nullopt;
    StoredSession stored{CurrentUser::fromJson(json::parse(userText.toUtf8())), std::nullopt,
                         tokenText};
    if (!businessText.isEmpty())
        stored.business = Business::fromJson(json::parse(businessText.toUtf8()));
    return stored;
}

std::optional<QString> SessionStore::storedRefreshToken() {
    auto* s = session_storage::store();
    return s ? s->getString(session_key::refreshToken) : std::nullopt;
}

// An absent or empty entry gives no user, while an entry that is not a JSON object throws, so a
// caller can tell "nobody saved" from "saved but unreadable" and must be ready to catch.
std::optional<CurrentUser> SessionStore::storedUser() {
    SecureStorageService* keys = session_storage::store();
    if (!keys) return std::nullopt;
    const auto text = keys->getString(session_key::currentUser);
    if (!text || text->isEmpty()) return std::nullopt;
    const Json object = json::parse(text->toStdString());
    if (!object.is_object()) throw std::runtime_error("not an object");
    return CurrentUser::fromJson(object);
}

// Takes a session over completely or reports why not. The writes must carry a user, as it is
// dereferenced without a check. Each wait is followed by the liveness check before anything else
// is touched.
QCoro::Task<SessionStore::Adoption> SessionStore::adoptSession(
    SessionWrites& writes, std::optional<Business> business, std::optional<QString> refreshToken) {
    const LivenessGuard alive(&m_auth);
    // Ownership first: while the question is open nothing of the new session exists.
    QCoro::Task<Adoption> ownership =
        enforceQueueOwnership(writes.ticket(), *writes.user(), business);
    const Adoption decided = co_await ownership;
    if (!alive) co_return Adoption::overtaken;
    // Nothing has been set or written yet at this point, so a refusal needs no undoing.
    if (decided != Adoption::adopted) co_return decided;
    if (!writes.setInMemory(business)) co_return Adoption::overtaken;
    QCoro::Task<Adoption> storing = storeSession(writes, std::move(business), refreshToken);
    const Adoption stored = co_await storing;
    if (!alive) co_return Adoption::overtaken;
    // Memory was filled before storage, so a session that was overtaken or could not be saved has
    // to be withdrawn from both.
    if (stored == Adoption::overtaken || stored == Adoption::unstored) {
        QCoro::Task<> abandoning = writes.abandon();
        co_await abandoning;
    }
    co_return stored;
}

// Does the ownership check and the storing without filling memory, for a user the controller
// already holds. Unlike adoptSession it does not abandon: when storing stops halfway, the keys
// written so far remain.
QCoro::Task<SessionStore::Adoption> SessionStore::persistOfflineCredentials(
    Ticket session, CurrentUser user, std::optional<Business> business,
    std::optional<QString> refreshToken, std::optional<QString> accessToken) {
    const LivenessGuard alive(&m_auth);
    QCoro::Task<Adoption> ownership = enforceQueueOwnership(session, user, business);
    const Adoption decided = co_await ownership;
    if (!alive) co_return Adoption::overtaken;
    if (decided != Adoption::adopted) co_return decided;
    // Lives in this coroutine's frame until storing has finished, which is what allows
    // storeSession to take it by reference.
    SessionWrites writes(m_auth, session, user, accessToken);
    QCoro::Task<Adoption> storing = storeSession(writes, business, refreshToken);
    co_return co_await storing;
}

// Replaces the user of a running session in memory and then in storage. The business and refresh
// token are taken from the session as it stands, so they are saved again along with the new user.
QCoro::Task<> SessionStore::storeUser(Ticket session, CurrentUser user,
                                      std::optional<QString> accessToken, bool syncLanguage) {
    // The user of a session that ended meanwhile changes nothing.
    if (!m_auth.isCurrent(session)) co_return;
    m_auth.setCurrentUser(user);
    if (syncLanguage) m_auth.syncPreferredLanguage();
    // The outcome is dropped: if the ownership check or a write refuses, the user already set in
    // memory stays.
    QCoro::Task<Adoption> persist =
        persistOfflineCredentials(session, std::move(user), m_auth.currentBusiness(),
                                  storedRefreshToken(), std::move(accessToken));
    co_await persist;
}

// Decides whether the queue and local data on this device may pass to this account. Suppose the
// recorded owner is A and B signs in: three unsynced rows lead to a question, and only the primary
// answer deletes them; no unsynced rows means A's local data is normally wiped without asking. If
// the owner is B already, the check goes straight to recording the owner.
QCoro::Task<SessionStore::Adoption> SessionStore::enforceQueueOwnership(
    Ticket session, CurrentUser user, std::optional<Business> business) {
    // Until the queue is known to be this account's, an error means it may be another's.
    bool queueChecked = false;
    const LivenessGuard alive(&m_auth);
    // The session controller is there and still in the session this check is for.
    const auto current = [&alive, this, &session] { return alive && m_auth.isCurrent(session); };
    try {
        auto* s = session_storage::store();
        const QString key = ownerKeyFor(user, business);
        // The secure store's owner, else its plain copy: the same owner adopts the queue, and
        // another is asked about as any other owner is. An owner neither tells may be another
        // account, or this one in another business: unsynced changes are treated as another's.
        const queue_ownership::OwnerReading known = queue_ownership::readOwner(s);
        const std::optional<QString>& stored = known.owner;
        const bool unknown = known.unknown;
        auto* database = registry().maybeFind<db::AppDatabase>();
        if (((stored && *stored != key) || unknown) && database) {
            // The local sales are read only for an unknown owner, because only that dialog uses
            // the summary; for a known other owner the count is enough.
            QCoro::Task<QueueReading> reading =
                database->run([unknown](db::Connection& c) { return readQueue(c, unknown); });
            const QueueReading read = co_await reading;
            if (!current()) co_return Adoption::overtaken;
            const auto unsynced = std::count_if(read.rows.begin(), read.rows.end(), isUnsynced);
            if (unsynced > 0) {
                // Another account's unsynced changes are never removed without consent, and
                // never uploaded under this one: a sale reaches only the shop it was rung in.
                auto* prompter = registry().maybeFind<SessionPrompter>();
                // When nobody can be asked, the answer is taken as no, and the queue stays.
                if (!prompter || !prompter->canAsk()) co_return Adoption::declined;
                QCoro::Task<PromptChoice> asking =
                    prompter->ask(unknown ? unknownOwnerQueueDialog(summarise(read, user.uid))
                                          : otherOwnerQueueDialog(static_cast<int>(unsynced)));
                const PromptChoice choice = co_await asking;
                // An answer given for a session change that is over removes nothing.
                if (!current()) co_return Adoption::overtaken;
                if (choice != PromptChoice::primary) co_return Adoption::declined;
                console_log::line(
                    QStringLiteral("[SessionStore] Signed-in account differs from the offline "
                                   "queue owner; discarding %1 unsynced operations.")
                        .arg(unsynced));
                // A failure to clear the queue is rethrown from here and lands in the catch below
                // with queueChecked still false, so the sign-in is refused and the recorded owner
                // does not change.
                QCoro::Task<> discarding = discardOfflineQueue();
                co_await discarding;
                if (auto* notifier = registry().maybeFind<ErrorNotifier>())
                    notifier->errorToast(otherOwnerRemovedMessage());
            }
            // Another owner's local data goes with its queue. An unknown owner's with
            // nothing waiting to be sent is kept, as a queue with no owner is; so is the
            // data beside an empty queue whose only owner is the plain copy's.
            const bool noOwner = known.copyOverNone && read.rows.empty();
            // By this point unsynced rows above zero have already been discarded with consent. A
            // known other owner is wiped even with none, unless the owner came from the plain copy
            // alone and the queue has no rows at all; two rows that are already synced make it
            // non-empty, and the wipe happens. An unknown owner is wiped only when unsynced rows
            // were found.
            if ((!unknown && !noOwner) || unsynced > 0) {
                if (auto* catalogue = registry().maybeFind<CatalogueRefresh>()) catalogue->reset();
                // An error in this wipe refuses the sign-in as unchecked, so the new account does
                // not start beside the old one's data. The caches after it log their own errors
                // and cannot cause that.
                QCoro::Task<> wiping = database->clearAllLocalData();
                co_await wiping;
                QCoro::Task<> caches = clearCaches();
                co_await caches;
            }
        }
        // From here the queue belongs to this account or is empty of others' unsynced work, so a
        // later error, such as failing to record the owner, is logged and the sign-in goes on.
        queueChecked = true;
        // Recording an owner for a session that has ended would claim the queue for the wrong
        // account.
        if (!current()) co_return Adoption::overtaken;
        if (!s) co_return Adoption::adopted;
        QCoro::Task<> owner = queue_ownership::recordOwner(*s, key);
        co_await owner;
    } catch (...) {
        console_log::line(QStringLiteral("[SessionStore] Offline queue ownership check failed: ") +
                          errorText(std::current_exception()));
        if (!queueChecked) co_return Adoption::unchecked;
    }
    co_return Adoption::adopted;
}

// Writes the session keys and the per-email copies that offline sign-in reads. A write that
// reports failure gives unstored; an exception, including the one for a missing store, is logged
// and the session still counts as adopted.
QCoro::Task<SessionStore::Adoption> SessionStore::storeSession(
    SessionWrites& writes, std::optional<Business> business, std::optional<QString> refreshToken) {
    try {
        auto* s = session_storage::store();
        if (!s) throw std::runtime_error("secure storage is not available");
        const CurrentUser& user = *writes.user();
        // The normalised form is the suffix of the offline keys, so openOfflineSignIn finds them
        // only when it is given the address in the same form.
        const QString email = user.normalisedEmail();
        const QString userJson = QString::fromStdString(json::dump(user.toJson()));
        const QString businessJson =
            business ? QString::fromStdString(json::dump(business->toJson())) : QString();
        const QString access = writes.accessToken().value_or(QString());
        const QString refresh = refreshToken.value_or(QString());
        // One after the other, so "last_logged_in_email" is the last key written.
        std::vector<std::pair<QString, QString>> keys;
        // Absent or empty values get no entry, so their keys are left as they were instead of
        // being blanked. A user with a business and both tokens makes eight writes; a user alone
        // makes three: the session copy, the offline copy and the last email.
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
                console_log::line(
                    QStringLiteral("[SessionStore] The session could not be stored: ") + *failure);
                co_return Adoption::unstored;
            }
        }
        console_log::line(
            QStringLiteral("[SessionStore] Successfully persisted offline credentials."));
    } catch (...) {
        console_log::line(QStringLiteral("[SessionStore] Failed to persist offline credentials: ") +
                          errorText(std::current_exception()));
    }
    co_return Adoption::adopted;
}

// Keeps a verifier made from the password, not the password itself, so that this account can sign
// in offline later. Any error is only logged, as the sign-in it follows does not depend on it.
// Without a session ticket, only the controller's being alive is checked after the wait.
QCoro::Task<> SessionStore::rememberOfflinePassword(QString email, QString password,
                                                    std::optional<Ticket> session) {
    if (password.isEmpty()) co_return;
    try {
        auto* s = session_storage::store();
        if (!s) throw std::runtime_error("secure storage is not available");
        const LivenessGuard alive(&m_auth);
        QCoro::Task<QString> creating = OfflinePasswordVerifier::create(password);
        const QString verifier = co_await creating;
        // The password of a session that ended meanwhile is no longer this device's to keep.
        if (!alive || (session && !m_auth.isCurrent(*session))) co_return;
        // The fresh verifier and its cleared count are one write: a count left behind would
        // lock out the password just stored.
        QCoro::Task<> write = s->setString(OfflinePasswordVerifier::storageKey(email), verifier);
        co_await write;
        // The clock is taken now: nothing of this store is read after a wait.
    Clock& clock = m_clock;
    OfflineLoginThrottle throttle(*s, clock);
        QCoro::Task<> reset = throttle.reset(email);
        co_await reset;
    } catch (...) {
        console_log::line(
            QStringLiteral("[SessionStore] Failed to store offline sign-in verifier: ") +
            errorText(std::current_exception()));
    }
}

// Returns either the saved sign-in or the message to show, and throws when there is no secure
// store. It puts nothing into memory: the caller does the adopting. The email must already be
// normalised, because it is used in keys and compared as it stands.
QCoro::Task<std::variant<SessionStore::OfflineSignIn, QString>> SessionStore::openOfflineSignIn(
    QString email, QString password) {
    auto* s = session_storage::store();
    if (!s) throw std::runtime_error("secure storage is not available");
    // Gives the value of the first key that is present, so the order of the list is the order of
    // preference. A present key with empty text also ends the search, which is why emptiness is
    // tested again below.
    auto first = [s](std::initializer_list<QString> keys) -> std::optional<QString> {
        for (const QString& key : keys)
            if (auto value = s->getString(key)) return value;
        return std::nullopt;
    };
    const auto userJson = first({session_key::currentUser, kOfflineUser + email});
    const auto businessJson = first({session_key::currentBusiness, kOfflineBusiness + email});
    const auto storedToken = first({session_key::token, kOfflineSessionToken + email,
                                    kOfflineToken + email, session_key::offlineToken});
    console_log::line(
        QStringLiteral("[SessionStore] SecureStorage check -> userJson: %1, token: %2")
            .arg(userJson ? "true" : "false", storedToken ? "true" : "false"));
    if (!userJson || userJson->isEmpty()) co_return noSavedSignInMessage();
    const CurrentUser user = CurrentUser::fromJson(json::parse(userJson->toUtf8()));
    console_log::line(QStringLiteral("[SessionStore] Found a cached user."));
    if (user.normalisedEmail() != email) {
        console_log::line(
            QStringLiteral("[SessionStore] Offline login mismatch: entered email does not "
                           "match the cached user."));
        co_return noSavedSignInMessage();
    }
    // The clock is taken now: nothing of this store is read after a wait.
    Clock& clock = m_clock;
    OfflineLoginThrottle throttle(*s, clock);
    // Tested before the password, so an attempt during a lock is neither verified nor counted as
    // another failure.
    if (const auto locked = throttle.lockedFor(email))
        co_return OfflineLoginThrottle::lockText(*locked);
    // A saved user without a verifier means the account was stored here but no password was
    // remembered for it, so there is nothing to check against.
    const auto verifier = s->getString(OfflinePasswordVerifier::storageKey(email));
    if (!verifier)
        co_return QStringLiteral(
            "Offline sign-in is not set up for this account on this device yet. Connect to "
            "the internet and sign in once.");
    QCoro::Task<bool> checking = OfflinePasswordVerifier::verify(password, *verifier);
    if (!(co_await checking)) {
        // The failure is counted before the answer is given. A true result means the limit is
        // reached, and the message then sends the user online instead of inviting another try.
        QCoro::Task<bool> counting = throttle.recordFailure(email);
        const bool deleted = co_await counting;
        co_return deleted ? QStringLiteral(
                                "Too many wrong passwords. Connect to the internet to "
                                "sign in.")
                          : QStringLiteral("Incorrect email or password.");
    }
    // A correct password clears the earlier failures, so they do not add up with later ones
    // towards a lock.
    QCoro::Task<> reset = throttle.reset(email);
    co_await reset;
    // The last field only reports that the verifier is due for renewal; replacing it is left to
    // the caller.
    OfflineSignIn found{user, std::nullopt, storedToken.value_or(QString()),
                        OfflinePasswordVerifier::needsUpgrade(*verifier)};
    if (businessJson && !businessJson->isEmpty())
        found.business = Business::fromJson(json::parse(businessJson->toUtf8()));
    // A session needs a token that is not empty, so a local one is made up when none was saved:
    // uid u7 at clock 1700000000000 gives "offline_session_u7_1700000000000".
    if (found.token.isEmpty())
        found.token =
            QStringLiteral("offline_session_") + user.uid + u'_' + QString::number(clock.nowMs());
    co_return found;
}

// Ends the stored session but keeps the per-email copies, the password verifier and the last
// email, so the account can still sign in offline afterwards.
QCoro::Task<> SessionStore::removeSessionKeys() {
    auto* s = session_storage::store();
    if (!s) {
        console_log::line(
            QStringLiteral("[SessionStore] SecureStorage not available during clear."));
        co_return;
    }
    std::vector<QCoro::Task<>> removals;
    // QCoro tasks begin running when they are created, so the removals are all under way before
    // the loop below waits for them. Keys that are not present are skipped.
    for (const QString& key :
         {session_key::currentUser, session_key::currentBusiness, session_key::token,
          session_key::refreshToken, session_key::offlineToken, session_key::offlineTokenExpires,
          second_factor::storageKey})
        if (s->getString(key)) removals.push_back(s->remove(key));
    for (auto& removal : removals) co_await removal;
}

// Asks for an offline token as an extra after sign-in. A missing sync service, a refusal and an
// error all end as false without a message to the user, so the sign-in itself is not held up by
// them.
QCoro::Task<bool> SessionStore::enableOfflineSessionSilently(std::optional<QString> email) {
    auto* sync = registry().maybeFind<SessionSyncControl>();
    if (!sync) co_return false;
    try {
        QCoro::Task<bool> request = sync->requestOfflineToken(email.value_or(QString()));
        const bool obtained = co_await request;
        if (obtained)
            console_log::line(
                QStringLiteral("[SessionStore] Auto-enabled offline session upon authentication."));
        else
            qWarning().noquote() << "[SessionStore] Auto offline session request was refused.";
        co_return obtained;
    } catch (...) {
        qWarning().noquote() << QStringLiteral(
                                    "[SessionStore] Auto offline session request failed: ") +
                                    errorText(std::current_exception());
    }
    co_return false;
}

// True lets the logout go ahead and false keeps the user signed in. The loop counts and asks
// afresh after each attempt to sync: with three pending, a sync that sends two and turns one into
// an issue leads to a second question about none pending and one issue, and a sync that sends all
// three ends the loop.
QCoro::Task<bool> SessionStore::resolveQueueBeforeLogout() {
    auto* sync = registry().maybeFind<SessionSyncControl>();
    if (!sync) co_return true;
    try {
        for (;;) {
            // A sync still running would change the numbers while the user is reading them, so
            // they are taken only once it is idle.
            QCoro::Task<> idle = sync->waitUntilIdle();
            co_await idle;
            QCoro::Task<SessionSyncControl::OutstandingWork> counting = sync->outstandingWork();
            const SessionSyncControl::OutstandingWork work = co_await counting;
            if (work.pending == 0 && work.issues == 0) co_return true;
            QCoro::Task<LogoutQueueDecision> asking = showLogoutQueuePrompt(
                registry().maybeFind<SessionPrompter>(), work.pending, work.issues);
            const LogoutQueueDecision decision = co_await asking;
            switch (decision) {
                // The rows stay on the device with their recorded owner, and enforceQueueOwnership
                // deals with them at the next sign-in.
                case LogoutQueueDecision::keepQueue:
                    co_return true;
                case LogoutQueueDecision::cancel:
                    co_return false;
                case LogoutQueueDecision::discard: {
                    QCoro::Task<> discarding = discardOfflineQueue();
                    co_await discarding;
                    co_return true;
                }
                // Opening the list of issues needs the session, so this choice also calls off the
                // logout.
                case LogoutQueueDecision::reviewIssues:
                    if (auto* navigator = registry().maybeFind<AppNavigator>())
                        navigator->push(QStringLiteral("/sales/sync-issues"));
                    co_return false;
                case LogoutQueueDecision::syncNow:
                    // Leaves the switch only, not the loop: the sync runs below and the queue is
                    // then counted again.
                    break;
            }
            auto* network = registry().maybeFind<NetworkService>();
            if (network && network->isOnline()) {
                QCoro::Task<> syncing = sync->syncNow();
                co_await syncing;
                QCoro::Task<> settled = sync->waitUntilIdle();
                co_await settled;
                // Brings the displayed counts up to date after the sync; the decision itself rests
                // on outstandingWork at the top of the loop.
                QCoro::Task<> recount = sync->updateCounts();
                co_await recount;
            } else if (auto* notifier = registry().maybeFind<ErrorNotifier>()) {
                notifier->errorToast(QStringLiteral("Connect to the internet to sync."));
            }
        }
    } catch (...) {
        console_log::line(
            QStringLiteral("[SessionStore] Offline queue check before logout failed; logging "
                           "out and keeping the queue: ") +
            errorText(std::current_exception()));
    }
    co_return true;
}

// Empties the queue with syncing held off, so that no upload runs on rows that are being deleted.
// Both the ownership check and logout use it, and without a database there is nothing to do.
QCoro::Task<> SessionStore::discardOfflineQueue() {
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
        // Held back so that syncing is resumed after a failure too, then rethrown: a caller must
        // not go on as if the queue were empty.
        error = std::current_exception();
    }
    if (sync) sync->resumeAfterSessionChange();
    if (error) std::rethrow_exception(error);
}

// Clears what belongs to the business being left, in the order local data, caches, offline token.
// The ticket is checked after each wait, so a change overtaken by another stops before it clears
// anything more. The steps log their own errors, so true means that the change is still current,
// not that each one succeeded.
QCoro::Task<bool> SessionStore::leaveBusiness(Ticket change, QString email) {
    const LivenessGuard alive(&m_auth);
    QCoro::Task<> wiping = clearLocalData();
    co_await wiping;
    if (!alive || !m_auth.isCurrent(change)) co_return false;
    QCoro::Task<> caches = clearCaches();
    co_await caches;
    if (!alive || !m_auth.isCurrent(change)) co_return false;
    QCoro::Task<> offlineToken = clearOfflineToken(std::move(email));
    co_await offlineToken;
    co_return alive && m_auth.isCurrent(change);
}

// The catalogue is reset first, and even when there is no database. Errors stop here, unlike the
// wipe in enforceQueueOwnership, where they refuse the sign-in.
QCoro::Task<> SessionStore::clearLocalData() {
    if (auto* catalogue = registry().maybeFind<CatalogueRefresh>()) catalogue->reset();
    auto* database = registry().maybeFind<db::AppDatabase>();
    if (!database) co_return;
    try {
        QCoro::Task<> wiping = database->clearAllLocalData();
        co_await wiping;
    } catch (...) {
        console_log::line(QStringLiteral("[SessionStore] Failed to clear local data on switch: ") +
                          errorText(std::current_exception()));
    }
}

QCoro::Task<> SessionStore::clearOfflineToken(QString email) {
    try {
        auto* s = session_storage::store();
        if (!s) co_return;
        QStringList keys{session_key::offlineToken, session_key::offlineTokenExpires};
        // Normalised to match the form used when keys are built. With no address left, only the
        // two keys shared by the whole device are removed.
        const QString address = normaliseEmail(email);
        if (!address.isEmpty()) keys << kOfflineSessionToken + address;
        // The keys go one at a time, and an error ends the loop, leaving the remaining ones in
        // place. The access token copy under kOfflineToken is not among them.
        for (const QString& key : keys) {
            QCoro::Task<> removal = s->remove(key);
            co_await removal;
        }
    } catch (...) {
        console_log::line(QStringLiteral("[SessionStore] Failed to clear offline token: ") +
                          errorText(std::current_exception()));
    }
}

// Does its best and reports nothing: the ownership check and leaveBusiness both carry on when the
// caches could not be emptied.
QCoro::Task<> SessionStore::clearCaches() {
    auto* cache = registry().maybeFind<CacheService>();
    if (!cache) co_return;
    try {
        QCoro::Task<> clearing = cache->clearAll();
        co_await clearing;
    } catch (...) {
        console_log::line(QStringLiteral("[SessionStore] Failed to clear caches: ") +
                          errorText(std::current_exception()));
    }
}

}  // namespace pazuno
