/*
 * Converts roles to and from their wire names, with roleName as the one table.
 */
#include "core/utils/enums.h"

namespace pazuno {

QString roleName(Role role) {
    switch (role) {
        case Role::admin:
            return QStringLiteral("admin");
        case Role::manager:
            return QStringLiteral("manager");
        case Role::salesperson:
            // Leaves the switch, so a value outside the enum also reads as "salesperson".
            break;
    }
    return QStringLiteral("salesperson");
}

QString roleText(Role role) { return QStringLiteral("Role.") + roleName(role); }

std::optional<Role> roleFromName(const QString& name) {
    // Comparing against roleName keeps both directions in step.
    for (Role role : {Role::admin, Role::manager, Role::salesperson})
        if (roleName(role) == name) return role;
    return std::nullopt;
}

}  // namespace pazuno
