#pragma once
// The settings hub's QML module, `import Pazuno.Settings`. The `SettingsHub` singleton
// hands the screens the registered SettingsController (running the route's binding
// first when nothing did), the lists they show for the signed-in user's role, the
// running application's version, navigation to a row's
// page and the user's own sign-out.

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariant>
#include <QVariantMap>

#include "features/settings/controllers/account_deletion_controller.h"
#include "features/settings/controllers/change_password_controller.h"
#include "features/settings/controllers/security_settings_controller.h"
#include "features/settings/controllers/settings_controller.h"

class QQuickItem;

namespace pazuno {

class SettingsHubBridge final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(QString buildText READ buildText CONSTANT)
    Q_PROPERTY(QString supportNumber READ supportNumber CONSTANT)
    // The operating system this build runs on ("Windows", "macOS" or "Linux").
    Q_PROPERTY(QString platformName READ platformName CONSTANT)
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

    // "1.0.0" and "1" when the package information is absent (an empty build number
    // stays empty).
    [[nodiscard]] static QString versionText();
    [[nodiscard]] static QString buildText();

    // The password page's controller: the registered one, or one registered now. `page`
    // holds it until it releases it.
    Q_INVOKABLE pazuno::ChangePasswordController* changePassword(QQuickItem* page) const;
    // The page closed: once no other page holds the controller, its texts are cleared and
    // it is deleted, so the next visit starts with empty fields. A page opened before the
    // last one went away keeps it.
    Q_INVOKABLE static void releaseChangePassword(QQuickItem* page);
    // The deletion form's controller, registered by its route's binding.
    Q_INVOKABLE pazuno::AccountDeletionController* accountDeletion() const;
    // The security pages' shared controller, registered (and started) at first use.
    Q_INVOKABLE pazuno::SecuritySettingsController* security() const;

    // The signed-in user as the account pages show it: {name, email, role, roleLabel}.
    Q_INVOKABLE static QVariantMap account();
    // "Owner", "Manager", "Salesperson", "Team member" or the role capitalised.
    Q_INVOKABLE static QString roleLabel(const QString& role);
    // Puts the text on the clipboard (only ever on the user's request).
    Q_INVOKABLE static void copyText(const QString& text);

    [[nodiscard]] static QString supportNumber();
    // Whether the error-log service can share its log (the wide preferences page).
    Q_INVOKABLE static bool canShareDiagnostics();
    // The support actions; their toasts show only while `page` is still visible.
    Q_INVOKABLE static void callSupport(QQuickItem* page, bool wide);
    Q_INVOKABLE static void chatWithSupport(QQuickItem* page);
    Q_INVOKABLE static void shareDiagnostics(QQuickItem* page);
    // ThemeService::Mode as a number (0 light, 1 dark, 2 system), through the controller.
    Q_INVOKABLE void setThemeMode(int mode) const;

    // The colours of a theme miniature: {background, plate, onPlate, surface, border,
    // textMuted, brand} of the light or the dark set.
    Q_INVOKABLE static QVariantMap previewColors(bool dark);
    // Whether the Hausa question may be asked (never in this build).
    Q_INVOKABLE static bool shouldOfferHausa(bool remoteSwitch);

    // Pushes the route on top of the shell.
    Q_INVOKABLE static void open(const QString& route);
    // The user's own sign-out (it may first ask about unsynced work, and stop there).
    Q_INVOKABLE static void logout();

    // The registered app lock (its `supported` and `enabled`), or null without one: the
    // security page's "App lock" group shows only while it is there and supported.
    Q_INVOKABLE static QObject* appLock();
    // Stores the app lock's switch.
    Q_INVOKABLE static void setAppLockEnabled(bool enabled);

    [[nodiscard]] static QString platformName();
};

namespace SettingsScreensModule {
inline constexpr auto uri = "Pazuno.Settings";
inline constexpr auto resourceFolder = ":/qml/Pazuno/Settings";
// Registers the module once per process (with the design module it builds on).
QStringList registerTypes();
}  // namespace SettingsScreensModule

}  // namespace pazuno
