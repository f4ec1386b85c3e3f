#pragma once
// The one place where the signed-in user's role text is interpreted. The stored
// role is lower-cased and compared with the exact name: nothing is trimmed and no
// other spelling counts (" admin", "owner" and "sales" are neither administrator
// nor manager). An absent user is neither.
//
// The tests take any user record with a QString `role` member (the session's
// CurrentUser), or the role text itself.

#include <QString>
#include <optional>

#include "core/utils/enums.h"

namespace pazuno {

class RoleHelper {
public:
    RoleHelper() = delete;

    static bool isAdmin(const std::optional<QString>& role) { return is(role, Role::admin); }
    static bool isManager(const std::optional<QString>& role) { return is(role, Role::manager); }
    static bool isManagerOrAdmin(const std::optional<QString>& role) {
        return isManager(role) || isAdmin(role);
    }

    template <class User>
    static bool isAdmin(const User* user) {
        return user && isAdmin(std::optional<QString>(user->role));
    }
    template <class User>
    static bool isManager(const User* user) {
        return user && isManager(std::optional<QString>(user->role));
    }
    template <class User>
    static bool isManagerOrAdmin(const User* user) {
        return isManager(user) || isAdmin(user);
    }

private:
    static bool is(const std::optional<QString>& role, Role wanted) {
        return role && role->toLower() == roleName(wanted);
    }
};

}  // namespace pazuno
