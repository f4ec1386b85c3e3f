/*
 * Work resumed after a wait is matched to its session in two steps, the epoch first and then the
 * user id, so a ticket from an older epoch fails without the user being looked up.
 */
#include "core/services/session/session_identity.h"

#include <atomic>

namespace pazuno {

namespace {
// Starts at 1 so that a zero-initialised ticket never matches.
std::atomic<qint64> g_sessionEpoch{1};
}  // namespace

qint64 currentSessionEpoch() { return g_sessionEpoch.load(std::memory_order_relaxed); }

// Relaxed order keeps the count exact across threads but publishes no other session data along
// with it.
void advanceSessionEpoch() { g_sessionEpoch.fetch_add(1, std::memory_order_relaxed); }

SessionIdentity::Ticket SessionIdentity::currentSession() const {
    const auto user = signedInUser();
    return {currentSessionEpoch(), user ? std::optional<QString>(user->userId) : std::nullopt};
}

bool SessionIdentity::isCurrent(const Ticket& ticket) const {
    if (ticket.epoch != currentSessionEpoch()) return false;
    // A ticket without a user passes on its epoch alone, even if someone has signed in since it
    // was taken.
    if (!ticket.userId) return true;
    const auto user = signedInUser();
    return user && user->userId == *ticket.userId;
}

SessionIdentity::Ticket currentSessionTicket() {
    if (const auto* session = registry().maybeFind<SessionIdentity>())
        return session->currentSession();
    return {currentSessionEpoch(), std::nullopt};
}

bool isCurrentSession(const SessionIdentity::Ticket& ticket) {
    if (const auto* session = registry().maybeFind<SessionIdentity>())
        return session->isCurrent(ticket);
    return ticket.epoch == currentSessionEpoch() && !ticket.userId;
}

QString SessionIdentity::ownerKey(const QString& userId, const std::optional<QString>& businessId) {
    return userId + QLatin1Char('|') + businessId.value_or(QString());
}

QString SessionIdentity::ownerKey(const SignedInUser& user) {
    // Presence decides, not content: a current id that is present but empty gives "u1|" even when
    // the user record holds "b7".
    return ownerKey(user.userId,
                    user.currentBusinessId ? user.currentBusinessId : user.userBusinessId);
}

}  // namespace pazuno
