#pragma once
// The three roles of a shop's users. On the wire and in stored records a role is
// its name in lower case ("admin", "manager", "salesperson").

#include <QString>
#include <optional>

namespace pazuno {

enum class Role { admin, manager, salesperson };

// "admin", "manager", "salesperson".
QString roleName(Role role);
// "Role.admin" and so on, for logs.
QString roleText(Role role);
// The role whose name is exactly the text; nothing for any other text.
std::optional<Role> roleFromName(const QString& name);

}  // namespace pazuno
