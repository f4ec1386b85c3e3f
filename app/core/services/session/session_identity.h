#pragma once
// What the core needs to know of the signed-in session: who is signed in and for
// which business, and which session a piece of work belongs to. The session
// controller implements it and registers itself under this type as well as its own;
// a caller that may run before (or without) it asks the registry and treats "not
// registered" as "nobody signed in".
//
// A piece of work that must not outlive its session takes a Ticket before its first wait
// (currentSessionTicket(), or currentSession() inside the session controller) and asks
// isCurrentSession()/isCurrent() after every wait; these are defined once, here.
//
// The session epoch is the number of the current session; every session change
// (sign-in, sign-out, business switch) raises it as it begins. It lives here, once
// for the process, so that it is there with or without a session controller:
// requests are tagged with it, and work that began under an older epoch changes
// nothing when it resumes.
//
// The owner key (SessionIdentity::ownerKey) is built here and nowhere else. Who owns the
// offline queue is read from the secure store (what survives a restart, not only what is in
// memory) by the piece beside this one, core/services/session/queue_ownership.h.

#include <QString>
#include <optional>

#include "core/services/lifecycle/service_registry.h"

namespace pazuno {

// The number of the current session; only equality matters.
[[nodiscard]] qint64 currentSessionEpoch();
// Raised by the session controller at the start of every session change.
void advanceSessionEpoch();

class SessionIdentity {
public:
    struct SignedInUser {
        QString userId;
        // The id of the business the session works in, when there is one with an id.
        std::optional<QString> currentBusinessId;
        // The business id held in the user record.
        std::optional<QString> userBusinessId;
    };

    // The session a piece of work belongs to: the epoch it began under and, for work
    // of a signed-in session, its user (none for a session change, which sets its own).
    struct Ticket {
        qint64 epoch = 0;
        std::optional<QString> userId;
    };

    virtual ~SessionIdentity() = default;

    // The owner key of a user and business: the user id, "|", and the business id, or
    // nothing after the separator without one ("u1|b7", "u1|"). The same form keys the
    // offline queue, the cache and the catalogue download; devices keep it stored under
    // "offline_queue_owner", so its form never changes.
    [[nodiscard]] static QString ownerKey(const QString& userId,
                                          const std::optional<QString>& businessId);
    // The current business's id, else the user record's business id.
    [[nodiscard]] static QString ownerKey(const SignedInUser& user);

    // The signed-in user (a current user with a non-empty token), or nothing.
    [[nodiscard]] virtual std::optional<SignedInUser> signedInUser() const = 0;
    // The ticket of the session now: the epoch and the signed-in user, if any.
    [[nodiscard]] Ticket currentSession() const;
    // No session change began since the ticket was taken, and the signed-in user is still
    // the ticket's (when it names one).
    [[nodiscard]] bool isCurrent(const Ticket& ticket) const;
};

// The same two questions for code outside the session controller: the registered identity
// answers them; without one, the epoch alone does (and a ticket naming a user is over).
[[nodiscard]] SessionIdentity::Ticket currentSessionTicket();
[[nodiscard]] bool isCurrentSession(const SessionIdentity::Ticket& ticket);

// The owner key of whoever is signed in now, or nothing when nobody is (or no
// session controller is registered).
inline std::optional<QString> signedInOwnerKey() {
    const auto* session = registry().maybeFind<SessionIdentity>();
    if (!session) return std::nullopt;
    const auto user = session->signedInUser();
    if (!user) return std::nullopt;
    return SessionIdentity::ownerKey(*user);
}

}  // namespace pazuno
