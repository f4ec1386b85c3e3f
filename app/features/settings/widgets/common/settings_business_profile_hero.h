#pragma once
// The wording of the settings hub's business plate and of the settings pages' role
// chip.

#include <QString>
#include <optional>

#include "features/auth/models/session_records.h"

namespace pazuno::settings {

// The role as people read it (English in every language): lower-cased then trimmed;
// "admin" → "Owner", "manager" → "Manager", "salesperson" → "Salesperson", absent or
// empty → "Team member", else the first character upper-cased.
[[nodiscard]] QString settingsRoleLabel(const std::optional<QString>& role);

// The plate's title: the loaded profile's name when the profile has one (an empty one
// counts), else the session business's name; "Your shop" when that is absent or empty.
// `profileName` is absent while no profile is loaded.
[[nodiscard]] QString plateName(const std::optional<QString>& profileName,
                                const std::optional<QString>& sessionName);

// The user's first and last name, trimmed; empty without a user.
[[nodiscard]] QString plateOwnerName(const std::optional<CurrentUser>& user);

// The plate's second line: the owner's name, else the phone; absent when both are.
[[nodiscard]] std::optional<QString> plateSecondLine(const QString& ownerName,
                                                     const std::optional<QString>& phone);

}  // namespace pazuno::settings
