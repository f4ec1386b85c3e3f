#pragma once
// The guard's view of the running session: the stored token and introduction
// flag from the secure store's in-memory mirror (the registered service, else the
// process's instance), the app lock from the registered AppLockService (unlocked
// when none is registered), and the user's role from the session layer, which
// knows the user records: its current user, else the stored one.

#include <functional>
#include <optional>

#include "core/routing/auth_guard.h"

namespace pazuno {

class SessionGuardState final : public GuardState {
public:
    // The signed-in user's role, or nothing when no user is known.
    using UserRole = std::function<std::optional<QString>()>;

    explicit SessionGuardState(UserRole userRole = {});

    // Throws when no secure storage service exists yet.
    [[nodiscard]] bool hasToken() const override;
    [[nodiscard]] bool hasSeenOnboarding() const override;
    [[nodiscard]] std::optional<QString> role() const override;
    [[nodiscard]] bool isLocked() const override;

private:
    UserRole m_userRole;
};

}  // namespace pazuno
