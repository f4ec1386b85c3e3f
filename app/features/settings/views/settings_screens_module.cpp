#include "features/settings/views/settings_screens_module.h"

#include <QQmlEngine>

#include "core/network/session_hooks.h"
#include "core/services/service_registry.h"
#include "core/startup/package_info.h"
#include "core/utils/role_helper.h"
#include "core/widgets/design_module.h"
#include "core/widgets/kit_types.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/settings/bindings/settings_binding.h"
#include "features/settings/models/settings_hub.h"
#include "features/settings/widgets/common/settings_business_plate.h"
#include "features/settings/widgets/common/settings_business_profile_hero.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"

static void initSettingsScreenResources() { Q_INIT_RESOURCE(pazuno_settings_screens); }

namespace pazuno {

namespace {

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

SettingsController* SettingsHubBridge::controller() const {
    if (!registry().isRegistered<SettingsController>()) SettingsBinding::dependencies();
    auto* found = &registry().find<SettingsController>();
    QQmlEngine::setObjectOwnership(found, QQmlEngine::CppOwnership);
    return found;
}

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

QString SettingsHubBridge::versionText() {
    const auto& info = appPackageInfo();
    return info ? info->version : QStringLiteral("1.0.0");
}

QString SettingsHubBridge::buildText() {
    const auto& info = appPackageInfo();
    return info ? info->buildNumber : QStringLiteral("1");
}

void SettingsHubBridge::open(const QString& route) {
    if (auto* navigator = registry().maybeFind<AppNavigator>()) navigator->push(route);
}

void SettingsHubBridge::logout() {
    if (auto* auth = registry().maybeFind<AuthController>()) {
        auto running = auth->logout(true);
        Q_UNUSED(running);
    }
}

namespace SettingsScreensModule {

QStringList registerTypes() {
    static const QStringList registered = [] {
        DesignModule::registerTypes();
        registerKitQmlTypes();
        initSettingsScreenResources();
        const int major = 1;
        const int minor = 0;
        qmlRegisterUncreatableType<SettingsController>(
            uri, major, minor, "SettingsController",
            QStringLiteral("read from the SettingsHub singleton"));
        qmlRegisterType<SettingsBusinessPlate>(uri, major, minor, "SettingsBusinessPlate");
        qmlRegisterSingletonType<SettingsHubBridge>(uri, major, minor, "SettingsHub",
                                                    [](QQmlEngine* engine, QJSEngine*) -> QObject* {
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
