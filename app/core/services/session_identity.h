#pragma once
// What storage needs to know of the signed-in session: who is signed in and
// for which business. The session controller implements it and registers
// itself under this type as well as its own; a caller that may run before (or
// without) it asks the registry and treats "not registered" as "nobody signed in".

#include <QString>
#include <optional>

#include "core/services/service_registry.h"

namespace pazuno {

class SessionIdentity {
public:
    struct SignedInUser {
        QString userId;
        // The id of the business the session works in, when there is one with an id.
        std::optional<QString> currentBusinessId;
        // The business id held in the user record.
        std::optional<QString> userBusinessId;
    };

    virtual ~SessionIdentity() = default;
    // The signed-in user (a current user with a non-empty token), or nothing.
    [[nodiscard]] virtual std::optional<SignedInUser> signedInUser() const = 0;
};

// The owner key: the user id, "|", and the current business's id, else the
// user record's business id, else nothing ("u1|b7", "u1|"). The same form keys
// the sync queue, the cache and the catalogue download.
inline QString ownerKeyOf(const SessionIdentity::SignedInUser& user) {
    return user.userId + QLatin1Char('|') +
           user.currentBusinessId.value_or(user.userBusinessId.value_or(QString()));
}

// The owner key of whoever is signed in now, or nothing when nobody is (or no
// session controller is registered).
inline std::optional<QString> signedInOwnerKey() {
    const auto* session = registry().maybeFind<SessionIdentity>();
    if (!session) return std::nullopt;
    const auto user = session->signedInUser();
    if (!user) return std::nullopt;
    return ownerKeyOf(*user);
}

}  // namespace pazuno
