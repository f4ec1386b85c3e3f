#pragma once
// The settings hub's QML module, `import Pazuno.Settings`. The `SettingsHub` singleton
// hands the screens the registered SettingsController (running the route's binding
// first when nothing did), the lists they show for the signed-in user's role, the
// running application's version, navigation to a row's
// page and the user's own sign-out.

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "features/settings/controllers/settings_controller.h"

namespace pazuno {

class SettingsHubBridge final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(QString buildText READ buildText CONSTANT)
public:
    using QObject::QObject;

    // The registered controller, built at this look-up when the last one was deleted.
    Q_INVOKABLE pazuno::SettingsController* controller() const;
    // Whether the signed-in user is an administrator (read when a page is built).
    Q_INVOKABLE static bool isAdministrator();

    // [{id, title, subtitle, icon}] of the sidebar, in the language shown.
    Q_INVOKABLE QVariantList categories() const;
    // [{id, title, rows: [{id, title, subtitle, icon, route}]}] of the wide hub's cards
    // column, for the controller's category and search.
    Q_INVOKABLE QVariantList wideCards(bool administrator) const;
    Q_INVOKABLE QVariantList narrowCards(bool administrator) const;

    // "1.0.0" and "1" when the package information is absent.
    [[nodiscard]] static QString versionText();
    [[nodiscard]] static QString buildText();

    // Pushes the route on top of the shell.
    Q_INVOKABLE static void open(const QString& route);
    // The user's own sign-out (it may first ask about unsynced work, and stop there).
    Q_INVOKABLE static void logout();
};

namespace SettingsScreensModule {
inline constexpr auto uri = "Pazuno.Settings";
inline constexpr auto resourceFolder = ":/qml/Pazuno/Settings";
// Registers the module once per process (with the design module it builds on).
QStringList registerTypes();
}  // namespace SettingsScreensModule

}  // namespace pazuno
