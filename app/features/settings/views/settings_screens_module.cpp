/*
 * Connects the settings pages in QML to the application's controllers and services. A page calls
 * the SettingsHub singleton, which looks the target up in the service registry or through a route
 * binding, then returns plain lists and maps, a controller, or starts an action. Services looked
 * up with maybeFind may be absent, and each such call then falls back or does nothing. Controllers
 * stay owned by C++ however often QML reads them. The password controller is the one with a
 * tracked lifetime: pages take it and release it, and the last release removes it. registerTypes
 * has to run before the QML import can resolve.
 */
#include "features/settings/views/settings_screens_module.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTimer>

#include "core/network/session_hooks.h"
#include "core/routing/navigation_module.h"
#include "core/routing/route_bindings.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/user_settings/app_lock_service.h"
#include "core/services/user_settings/locale_service.h"
#include "core/startup/package_info.h"
#include "core/theme/pazuno_colors.h"
#include "core/utils/platform_name.h"
#include "core/utils/role_helper.h"
#include "core/utils/spawn.h"
#include "core/widgets/design_module.h"
#include "core/widgets/kit_types.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/settings/bindings/account_deletion_binding.h"
#include "features/settings/bindings/settings_binding.h"
#include "features/settings/controllers/app_preferences_actions.h"
#include "features/settings/controllers/edit_profile_controller.h"
#include "features/settings/controllers/settings_tasks.h"
#include "features/settings/models/settings_hub.h"
#include "features/settings/widgets/common/language_prompt.h"
#include "features/settings/widgets/common/settings_business_plate.h"
#include "features/settings/widgets/common/settings_business_profile_hero.h"
#include "features/settings/widgets/common/settings_qr_image.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"

// Stands outside the namespace because Q_INIT_RESOURCE declares the resource's initialiser where
// it is used; inside pazuno it would name a function that does not exist and fail to link.
static void initSettingsScreenResources() { Q_INIT_RESOURCE(pazuno_settings_screens); }

namespace pazuno {

namespace {

// The texts are resolved to one language here, so the maps hold finished strings: after a language
// change the list has to be asked for again.
QVariantList rowsOf(const settings::Card& card, bool hausa) {
    QVariantList rows;
    for (const settings::NavRow& row : card.rows) {
        rows << QVariantMap{{QStringLiteral("id"), row.id},
                            {QStringLiteral("title"), row.title.in(hausa)},
                            {QStringLiteral("subtitle"), row.subtitle.in(hausa)},
                            {QStringLiteral("icon"), row.icon},
                            {QStringLiteral("route"), row.route}};
    }
    return rows;
}

// A card without rows is still listed, with an empty "rows" list; choosing which cards are visible
// is left to the callers.
QVariantList cardsOf(const QList<settings::Card>& cards, bool hausa) {
    QVariantList list;
    for (const settings::Card& card : cards) {
        list << QVariantMap{{QStringLiteral("id"), card.id},
                            {QStringLiteral("title"), card.title.in(hausa)},
                            {QStringLiteral("rows"), rowsOf(card, hausa)}};
    }
    return list;
}

}  // namespace

// A parentless QObject returned from an invokable would otherwise fall to the QML engine, whose
// garbage collector could delete it while the registry still holds it. Setting C++ ownership on
// each look-up also covers a controller that was built anew.
SettingsController* SettingsHubBridge::controller() const {
    auto* found = &boundController<SettingsController>(&SettingsBinding::dependencies);
    QQmlEngine::setObjectOwnership(found, QQmlEngine::CppOwnership);
    return found;
}

// Without an AuthController the answer is false. With one but nobody signed in, RoleHelper is
// handed a null user. The pointer aims into the controller's own optional, so it must not be kept
// beyond this call.
bool SettingsHubBridge::isAdministrator() {
    auto* auth = registry().maybeFind<AuthController>();
    return auth && RoleHelper::isAdmin(auth->currentUser() ? &*auth->currentUser() : nullptr);
}

QVariantList SettingsHubBridge::categories() const {
    const bool hausa = AppLocalizationsX::l10n(this)->isHausa();
    QVariantList list;
    for (const settings::Category& category : settings::categories()) {
        list << QVariantMap{{QStringLiteral("id"), category.id},
                            {QStringLiteral("title"), category.title.in(hausa)},
                            {QStringLiteral("subtitle"), category.subtitle.in(hausa)},
                            {QStringLiteral("icon"), category.icon}};
    }
    return list;
}

// Category and search text are read from the controller at the moment of the call, while the role
// comes from the caller. The returned list is a snapshot and does not follow later changes by
// itself.
QVariantList SettingsHubBridge::wideCards(bool administrator) const {
    const bool hausa = AppLocalizationsX::l10n(this)->isHausa();
    const SettingsController* settingsState = controller();
    return cardsOf(settings::visibleWideCards(settingsState->selectedCategory(),
                                              settingsState->searchQuery(), administrator, hausa),
                   hausa);
}

QVariantList SettingsHubBridge::narrowCards(bool administrator) const {
    const bool hausa = AppLocalizationsX::l10n(this)->isHausa();
    return cardsOf(settings::visibleNarrowCards(administrator), hausa);
}

// Exposed as a CONSTANT property, so bindings do not follow a later change: the package
// information has to be there before a page first reads this, or the fallback stays on screen.
QString SettingsHubBridge::versionText() {
    const auto& info = appPackageInfo();
    return info ? info->version : QStringLiteral("1.0.0");
}

QString SettingsHubBridge::buildText() {
    const auto& info = appPackageInfo();
    return info ? info->buildNumber : QStringLiteral("1");
}

QString SettingsHubBridge::platformName() { return platformDisplayName(); }

// The lock is optional, so ownership is set only when one was found; QML sees null otherwise.
QObject* SettingsHubBridge::appLock() {
    auto* lock = registry().maybeFind<AppLockService>();
    if (lock) QQmlEngine::setObjectOwnership(lock, QQmlEngine::CppOwnership);
    return lock;
}

// The support check is repeated here, so a call from a page that still shows the switch has no
// effect on an unsupported system. The outcome is not returned to the caller.
void SettingsHubBridge::setAppLockEnabled(bool enabled) {
    auto* lock = registry().maybeFind<AppLockService>();
    if (!lock || !lock->supported()) return;
    spawn(lock->setEnabled(enabled), QStringLiteral("[Settings] app lock switch"));
}

namespace {

// Marks a controller as C++ owned on its way to QML, for the same reason as in controller(), and
// passes the pointer through so that it can wrap a return value.
template <class T>
T* owned(T* found) {
    QQmlEngine::setObjectOwnership(found, QQmlEngine::CppOwnership);
    return found;
}

// Whether the page is still on screen (it may have been destroyed meanwhile).
app_preferences::StillShown shownWhile(QQuickItem* page) {
    // The QPointer turns null when the page is destroyed, so the returned check can be called at
    // any later time. A null page gives a check that answers false from the start.
    QPointer<QQuickItem> watched(page);
    return [watched] { return watched && watched->isVisible(); };
}

}  // namespace

namespace {

// The password pages that hold the controller (a page being built may look it up before
// the one it replaces is gone).
QList<QPointer<QQuickItem>>& passwordPages() {
    // Pages destroyed without a release leave null entries behind. They are dropped on each
    // access, so isEmpty() and contains() see living pages only.
    static QList<QPointer<QQuickItem>> pages;
    pages.removeAll(QPointer<QQuickItem>());
    return pages;
}

}  // namespace

// The page is recorded before the look-up, so a removal still waiting from an earlier release
// finds the list occupied and keeps the controller. Asking twice records the page once; a null
// page gets the controller without holding it.
ChangePasswordController* SettingsHubBridge::changePassword(QQuickItem* page) const {
    if (page && !passwordPages().contains(page)) passwordPages().append(page);
    return owned(&boundController<ChangePasswordController>(&SettingsBinding::dependencies));
}

void SettingsHubBridge::releaseChangePassword(QQuickItem* page) {
    passwordPages().removeAll(page);
    // isPrepared is asked before find, so closing a page never looks up a controller that is not
    // there just to clear it.
    if (!passwordPages().isEmpty() || !registry().isPrepared<ChangePasswordController>()) return;
    // The texts go at once; the controller itself once the closing page is gone (its
    // bindings still read it while it is being destroyed), unless a page took it meanwhile.
    QPointer<ChangePasswordController> released(&registry().find<ChangePasswordController>());
    released->clear();
    // A zero delay runs the removal on a later pass of the event loop, after the current call has
    // unwound.
    QTimer::singleShot(0, [released] {
        // Everything is checked again because things may have moved on: if page A closes and page
        // B opens before the timer fires, the list holds B and nothing is removed. The pointer
        // comparison spares a different controller registered in the meantime.
        if (released && passwordPages().isEmpty() &&
            registry().isPrepared<ChangePasswordController>() &&
            registry().maybeFind<ChangePasswordController>() == released.data())
            registry().remove<ChangePasswordController>();
    });
}

// Comes from the deletion flow's own binding, whereas the other controllers here are bound by
// SettingsBinding.
AccountDeletionController* SettingsHubBridge::accountDeletion() const {
    return owned(
        &boundController<AccountDeletionController>(&AccountDeletionBinding::dependencies));
}

SecuritySettingsController* SettingsHubBridge::security() const {
    return owned(&boundController<SecuritySettingsController>(&SettingsBinding::dependencies));
}

// Signed out, this still returns all four keys: name, email and role are empty and roleLabel is
// "Team member", so the page needs no null checks.
QVariantMap SettingsHubBridge::account() {
    auto* auth = registry().maybeFind<AuthController>();
    const CurrentUser* user = auth && auth->currentUser() ? &*auth->currentUser() : nullptr;
    // Trimming removes the joining space when one part is missing: "Amina" and an empty last name
    // give "Amina".
    const QString name =
        user ? (user->firstName + u' ' + user->lastName).trimmed() : QString();
    const QString role = user ? user->role : QString();
    return {{QStringLiteral("name"), name},
            {QStringLiteral("email"), user ? user->email : QString()},
            {QStringLiteral("role"), role},
            {QStringLiteral("roleLabel"), roleLabel(role)}};
}

QString SettingsHubBridge::roleLabel(const QString& role) { return settings::settingsRoleLabel(role); }

void SettingsHubBridge::copyText(const QString& text) {
    if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

QString SettingsHubBridge::supportNumber() { return app_preferences::supportNumber(); }

bool SettingsHubBridge::canShareDiagnostics() {
    return app_preferences::fileLogService() != nullptr;
}

// The visibility check is made now and copied into the task, so no raw page pointer is kept past
// this call. The two support actions below work the same way.
void SettingsHubBridge::callSupport(QQuickItem* page, bool wide) {
    auto shown = shownWhile(page);
    spawn([wide, shown] { return app_preferences::callSupport(wide, shown); }, "[AppPreferences]");
}

void SettingsHubBridge::chatWithSupport(QQuickItem* page) {
    auto shown = shownWhile(page);
    spawn([shown] { return app_preferences::chatWithSupport(shown); }, "[AppPreferences]");
}

void SettingsHubBridge::shareDiagnostics(QQuickItem* page) {
    auto shown = shownWhile(page);
    spawn([shown] { return app_preferences::shareDiagnostics(shown); }, "[AppPreferences]");
}

// The cast checks nothing, so the number must already be a valid ThemeService::Mode value.
void SettingsHubBridge::setThemeMode(int mode) const {
    SettingsController* settingsState = controller();
    if (!settingsState) return;
    spawn(settingsState->setThemeMode(static_cast<ThemeService::Mode>(mode)),
          "[SettingsController]");
}

// Reads the fixed light or dark set rather than the active theme, so both miniatures can be shown
// side by side.
QVariantMap SettingsHubBridge::previewColors(bool dark) {
    const PazunoColors& set = dark ? PazunoColors::dark() : PazunoColors::light();
    return {{QStringLiteral("background"), set.background}, {QStringLiteral("plate"), set.plate},
            {QStringLiteral("onPlate"), set.onPlate},       {QStringLiteral("surface"), set.surface},
            {QStringLiteral("border"), set.border},         {QStringLiteral("textMuted"), set.textMuted},
            {QStringLiteral("brand"), set.brand}};
}

// The pazuno:: prefix is needed: inside the class the member of the same name hides the free
// function.
bool SettingsHubBridge::shouldOfferHausa(bool remoteSwitch) {
    return pazuno::shouldOfferHausa(remoteSwitch, registry().maybeFind<LocaleService>());
}

// Without a registered navigator the tap has no effect.
void SettingsHubBridge::open(const QString& route) {
    if (auto* navigator = registry().maybeFind<AppNavigator>()) navigator->push(route);
}

void SettingsHubBridge::logout() {
    if (auto* auth = registry().maybeFind<AuthController>())
        spawn(auth->logout(true), QStringLiteral("[SettingsHub] sign-out"));
}

namespace SettingsScreensModule {

QStringList registerTypes() {
    // The static's initialiser runs the whole registration on the first call; later calls return
    // the stored names without registering again.
    static const QStringList registered = [] {
        DesignModule::registerTypes();
        registerKitQmlTypes();
        NavigationModule::registerTypes();
        // Has to come before registerQmlFolder below, which is given a ":/" resource path.
        initSettingsScreenResources();
        const int major = 1;
        const int minor = 0;
        // Uncreatable types can be named and read in QML but not instantiated there; the text is
        // the error QML reports on an attempt. The types registered with qmlRegisterType are the
        // ones a page may create itself.
        qmlRegisterUncreatableType<SettingsController>(
            uri, major, minor, "SettingsController",
            QStringLiteral("read from the SettingsHub singleton"));
        qmlRegisterType<SettingsBusinessPlate>(uri, major, minor, "SettingsBusinessPlate");
        qmlRegisterType<SettingsQrImage>(uri, major, minor, "SettingsQrImage");
        qmlRegisterType<LanguagePrompt>(uri, major, minor, "LanguagePrompt");
        qmlRegisterType<EditProfileController>(uri, major, minor, "EditProfileController");
        qmlRegisterUncreatableType<ChangePasswordController>(
            uri, major, minor, "ChangePasswordController",
            QStringLiteral("read from the SettingsHub singleton"));
        qmlRegisterUncreatableType<AccountDeletionController>(
            uri, major, minor, "AccountDeletionController",
            QStringLiteral("read from the SettingsHub singleton"));
        qmlRegisterUncreatableType<SecuritySettingsController>(
            uri, major, minor, "SecuritySettingsController",
            QStringLiteral("read from the SettingsHub singleton"));
        qmlRegisterSingletonType<SettingsHubBridge>(uri, major, minor, "SettingsHub",
                                                    [](QQmlEngine* engine, QJSEngine*) -> QObject* {
                                                        // The engine is the parent, so each QML engine has
                                                        // its own bridge, which goes away with it.
                                                        return new SettingsHubBridge(engine);
                                                    });
        const QStringList names =
            DesignModule::registerQmlFolder(uri, QString::fromLatin1(resourceFolder));
        qmlRegisterModule(uri, major, minor);
        return names;
    }();
    return registered;
}

}  // namespace SettingsScreensModule

}  // namespace pazuno
