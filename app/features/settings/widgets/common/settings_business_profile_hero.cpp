/*
 * Pure text rules for the plate and the role chip, free of services and state, so equal inputs
 * give equal wording.
 */
#include "features/settings/widgets/common/settings_business_profile_hero.h"

namespace pazuno::settings {

QString settingsRoleLabel(const std::optional<QString>& role) {
    // " Admin " becomes "admin" and so gives "Owner"; an unlisted "CASHIER" ends as "Cashier".
    const QString text = role ? role->toLower().trimmed() : QString();
    if (text == u"admin") return QStringLiteral("Owner");
    if (text == u"manager") return QStringLiteral("Manager");
    if (text == u"salesperson") return QStringLiteral("Salesperson");
    if (text.isEmpty()) return QStringLiteral("Team member");
    return text.left(1).toUpper() + text.mid(1);
}

QString plateName(const std::optional<QString>& profileName,
                  const std::optional<QString>& sessionName) {
    // Presence decides, not content: an empty profile name beside the session name "Ade Stores"
    // gives "Your shop".
    const std::optional<QString>& name = profileName ? profileName : sessionName;
    if (!name || name->isEmpty()) return QStringLiteral("Your shop");
    return *name;
}

QString plateOwnerName(const std::optional<CurrentUser>& user) {
    if (!user) return {};
    return (user->firstName + u' ' + user->lastName).trimmed();
}

std::optional<QString> plateSecondLine(const QString& ownerName,
                                       const std::optional<QString>& phone) {
    // An empty name counts as missing here, but an empty phone is returned as it is.
    if (!ownerName.isEmpty()) return ownerName;
    return phone;
}

}  // namespace pazuno::settings
