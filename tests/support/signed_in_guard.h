#pragma once
// The router's guard for a session that is signed in, past its onboarding and unlocked,
// with one role for all of it: what a screen test needs to open the shell as a salesperson,
// a manager or an administrator.

#include <QString>
#include <optional>
#include <utility>

#include "core/routing/auth_guard.h"

namespace pazuno::test {

class SignedInAs final : public GuardState {
public:
    explicit SignedInAs(QString role) : m_role(std::move(role)) {}
    bool hasToken() const override { return true; }
    bool hasSeenOnboarding() const override { return true; }
    std::optional<QString> role() const override { return m_role; }
    bool isLocked() const override { return false; }

private:
    QString m_role;
};

}  // namespace pazuno::test
