#pragma once
// The signed-in session on the device: its keys in the secure store, the offline sign-in
// material kept per address, and the offline queue's owner. AuthController decides when a
// session begins and ends; this is how a session it adopts is checked and written.
//
// Ownership of the offline queue is decided before anything of a new session is set, stored
// or shown: another account's unsynced changes are removed only when the person signing in
// agrees, and a queue that could not be checked lets nothing of the new session in.
//
// Every write is made only while the session it belongs to is current (SessionWrites): the
// writer holds the session's ticket and checks it before each key. A session overtaken by
// another session change is taken back where nothing newer has replaced it.

#include <qcoro/qcorotask.h>

#include <QString>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "core/network/failure.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/session/session_identity.h"
#include "core/utils/clock.h"
#include "features/auth/models/session_records.h"

namespace pazuno {

class AuthController;
class SecureStorageService;

// Everything one session writes, to memory and to the secure store, is made only while its
// ticket holds. The session keys it stored are remembered, so an abandoned session can be
// taken back where nothing newer has replaced it.
class SessionWrites {
public:
    SessionWrites(AuthController& auth, SessionIdentity::Ticket ticket,
                  std::optional<CurrentUser> user, std::optional<QString> accessToken);

    [[nodiscard]] bool current() const;
    [[nodiscard]] const SessionIdentity::Ticket& ticket() const { return m_ticket; }
    [[nodiscard]] const std::optional<CurrentUser>& user() const { return m_user; }
    [[nodiscard]] const std::optional<QString>& accessToken() const { return m_accessToken; }

    // Makes this session the one in memory; false (nothing set) once overtaken.
    bool setInMemory(std::optional<Business> business);
    // Stores one key; false (nothing stored) once overtaken. A key the device's storage
    // could not take is remembered (storageFailure()).
    QCoro::Task<bool> store(SecureStorageService& s, QString key, QString value);
    // Why the device's storage refused a key of this session, or nothing.
    [[nodiscard]] const std::optional<QString>& storageFailure() const { return m_storageFailure; }
    // True while the ticket holds; once overtaken, takes back what was set and stored.
    QCoro::Task<bool> holds();
    // Takes back what this session set and stored, where it still holds this session's
    // values: a session change that began meanwhile owns whatever it set itself.
    QCoro::Task<> abandon();

private:
    static bool isSessionKey(const QString& key);

    AuthController& m_auth;
    // The controller may be deleted while a write is awaited (the registry cleared first):
    // nothing of it is touched then.
    LivenessGuard m_alive;
    SessionIdentity::Ticket m_ticket;
    std::optional<CurrentUser> m_user;
    std::optional<QString> m_accessToken;
    bool m_inMemory = false;
    std::vector<std::pair<QString, QString>> m_stored;
    std::optional<QString> m_storageFailure;
};

class SessionStore {
public:
    using Ticket = SessionIdentity::Ticket;
    // How a new session ended up.
    enum class Adoption {
        adopted,    // it is the session now
        declined,   // another account's unsynced changes were kept: nothing was set
        unchecked,  // the local queue could not be read or cleared: nothing was set
        overtaken,  // another session change began: what it had set is taken back
        unstored,   // the device could not store it (a full disk): what it had set is taken back
    };

    // What the device keeps for signing an address in without the server, once the password
    // was verified against it.
    struct OfflineSignIn {
        CurrentUser user;
        std::optional<Business> business;  // none stored for the address
        QString token;                     // the stored one, else a local offline token
        bool verifierNeedsUpgrade = false;
    };

    // The session as stored, for the restore at launch.
    struct StoredSession {
        CurrentUser user;
        std::optional<Business> business;
        QString token;
    };

    SessionStore(AuthController& auth, Clock& clock);

    // An address without a stored sign-in on this device.
    static QString noSavedSignInMessage();
    static QString otherOwnerDeclinedMessage();
    static QString otherOwnerRemovedMessage();
    static QString uncheckedQueueMessage();
    // A sign-in whose session the device could not store (a full disk).
    static QString sessionNotStoredMessage();
    // The failure a sign-in ends in when its session was not taken: another account's
    // unsynced changes kept, the queue unchecked, the session unstored. None for an adopted
    // or overtaken one.
    static std::optional<Failure> refusal(Adoption outcome);
    // A refusal over the offline queue (kept or unchecked): it stands over any other failure.
    static bool isQueueRefusal(const Failure& failure);

    // The stored session's user and token (none when either is missing), with its business
    // when one is stored. Throws when a stored record is unreadable.
    static std::optional<StoredSession> storedSession();
    // The stored session's user, or none. Throws when it is unreadable.
    static std::optional<CurrentUser> storedUser();
    // The stored refresh token, or none (also without a secure store).
    static std::optional<QString> storedRefreshToken();

    // Decides the queue's ownership, then sets the session in memory and stores it; an
    // overtaken or unstored adoption takes back what it had set.
    QCoro::Task<Adoption> adoptSession(SessionWrites& writes, std::optional<Business> business,
                                       std::optional<QString> refreshToken);
    // The ownership check, then the session keys and the per-address copies, each written
    // only while the ticket holds. declined: the person signing in kept another account's
    // unsynced changes (nothing was written); unchecked: the local queue could not be
    // checked (nothing was written); overtaken: the writes stopped.
    QCoro::Task<Adoption> persistOfflineCredentials(Ticket session, CurrentUser user,
                                                    std::optional<Business> business,
                                                    std::optional<QString> refreshToken,
                                                    std::optional<QString> accessToken);
    // Makes the user the session's and stores the session with the stored refresh token,
    // while the ticket's session is current.
    QCoro::Task<> storeUser(Ticket session, CurrentUser user, std::optional<QString> accessToken,
                            bool syncLanguage);

    // Stores a fresh offline verifier for the address and resets its throttle; with a
    // ticket, only while that session is current.
    QCoro::Task<> rememberOfflinePassword(QString email, QString password,
                                          std::optional<Ticket> session = {});
    // The address's stored sign-in once the password matches it and its throttle allows it,
    // else the text that tells why not (a wrong password is counted).
    QCoro::Task<std::variant<OfflineSignIn, QString>> openOfflineSignIn(QString email,
                                                                        QString password);
    // Asks the sync engine for the offline session token; false when refused or failed.
    QCoro::Task<bool> enableOfflineSessionSilently(std::optional<QString> email);

    // Before a sign-out the user asked for: unsynced work is waited for, counted and asked
    // about. False when the user stays signed in.
    QCoro::Task<bool> resolveQueueBeforeLogout();
    // Empties the offline queue with the sync engine suspended; errors reach the caller.
    QCoro::Task<> discardOfflineQueue();
    // Removes the session keys, the offline session token and the second-factor flag.
    QCoro::Task<> removeSessionKeys();
    // Removes what the device holds of the business being left: its local records (the
    // catalogue download starts again), the caches and the offline session token. A failure
    // to empty the database is logged and the change goes on. False once another session
    // change overtook the ticket's (the rest is left).
    QCoro::Task<bool> leaveBusiness(Ticket change, QString email);
    QCoro::Task<> clearCaches();

private:
    QCoro::Task<> clearLocalData();
    QCoro::Task<> clearOfflineToken(QString email);
    // Asks before another account's unsynced changes are removed, then records the owner.
    // A database error while the queue is read, emptied or wiped is unchecked: the owner
    // stays, and nothing of the new session may be set.
    QCoro::Task<Adoption> enforceQueueOwnership(Ticket session, CurrentUser user,
                                                std::optional<Business> business);
    // The session keys and the per-address copies, each only while the writes' ticket holds.
    QCoro::Task<Adoption> storeSession(SessionWrites& writes, std::optional<Business> business,
                                       std::optional<QString> refreshToken);

    AuthController& m_auth;
    Clock& m_clock;
};

}  // namespace pazuno
