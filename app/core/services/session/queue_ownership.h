#pragma once
// Who owns the offline queue, read from the secure store: the owner recorded under
// "offline_queue_owner" and the session kept there (its token, user and business records),
// so the answer is the one a restart would find, not only what is in memory. A plain copy
// of the owner tells it when the secure store cannot be read, or was begun anew. The owner key
// itself is SessionIdentity::ownerKey. The sync engine asks whether the stored session owns
// the queue before every run and attempt; the session controller reads and records the owner
// as it decides at a sign-in whether the queue is the new session's.

#include <qcoro/qcorotask.h>

#include <QString>
#include <optional>

namespace pazuno {

class SecureStorageService;

namespace queue_ownership {

// The owner recorded for the queue in the secure store, or nothing when none is. Throws what
// the store throws.
[[nodiscard]] std::optional<QString> recordedOwner(const SecureStorageService& store);

// Whether the queue's owner cannot be known: there is no store; or the owner recorded is
// the empty text (see keepOwnerUnknown); or none is recorded in memory and the secure store
// could not be read at start (the keyring did not answer, the store's key was lost), so an
// owner may well be recorded in it. Such a queue may be another account's.
[[nodiscard]] bool ownerUnknown(const SecureStorageService* store);

// When the secure store could not be read at start and no owner is known, records the empty
// text as the owner: a store that was set aside and begun anew (its key lost) then still
// says at the next start that the queue's owner is unknown, until a sign-in records one.
QCoro::Task<> keepOwnerUnknown(SecureStorageService& store);

// Records the owner of the queue; a real owner (not the empty text) first in its plain copy
// (session_key::offlineQueueOwnerCopy, a file of its own), which outlives a secure store
// that cannot be read. A copy that cannot be written is removed (see SecureStorageService),
// so no copy ever names an earlier owner.
QCoro::Task<> recordOwner(SecureStorageService& store, QString ownerKey);

// The queue's owner as the device knows it: the one recorded in the secure store; else,
// when that one cannot be read (ownerUnknown), the plain copy; else, when the store was read
// whole and records none, the plain copy too (copyOverNone), which then decides only for a
// queue that has rows (an empty queue with no recorded owner is the signing-in account's).
// unknown when the owner cannot be read and there is no copy.
struct OwnerReading {
    std::optional<QString> owner;  // none: no owner recorded (and none unknown)
    bool unknown = false;
    bool copyOverNone = false;
};
[[nodiscard]] OwnerReading readOwner(const SecureStorageService* store);

// Whether the session kept in the store owns the queue: a session is stored (a token and a
// user), and the queue's owner (the one recorded; when none is, the plain copy's) is that
// session's key (its user's "uid", and the "id" of its business record, else its user's
// "businessId"), or there is none at all. False when a record is unreadable (a business
// record that is not an object included), when the owner is unknown (ownerUnknown) and on
// any error.
[[nodiscard]] bool storedSessionOwnsQueue(const SecureStorageService& store);

}  // namespace queue_ownership

}  // namespace pazuno
