#pragma once
// The team's role wording and role colours, a member's initials, and the QML module
// `import Pazuno.Team` that draws them: the role, status and shared pills over the one
// pill shape (TeamPill), the initials avatar and the team pages' section heading. The
// role pill is a shared contract: the list of the account's businesses shows it too.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace pazuno {

// The role as people read it (English in every language): admin or owner → "Shop
// owner", manager → "Manager", salesperson or sales → "Salesperson", absent or blank →
// "Team member", anything else capitalised after trimming and lower-casing.
[[nodiscard]] QString teamRoleLabel(const std::optional<QString>& role);

// Which colour family the role pill takes: "owner", "manager", "sales" or "neutral".
[[nodiscard]] QString teamRoleTone(const std::optional<QString>& role);

// One or two upper-case initials of a name: the first user-perceived character of each of
// its first two words (runs of white space apart); "T" when it has no word.
[[nodiscard]] QString teamInitials(const QString& name);

// The `TeamBrand` singleton of the QML module.
class TeamBrandBridge final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // `role` may be undefined or null (an absent role).
    Q_INVOKABLE static QString roleLabel(const QVariant& role);
    Q_INVOKABLE static QString roleTone(const QVariant& role);
    Q_INVOKABLE static QString initials(const QString& name) { return teamInitials(name); }
};

namespace TeamBrandModule {
inline constexpr auto uri = "Pazuno.Team";
inline constexpr auto resourceFolder = ":/qml/Pazuno/Team";
// Registers the module once per process (with the design module it builds on).
QStringList registerTypes();
}  // namespace TeamBrandModule

}  // namespace pazuno
