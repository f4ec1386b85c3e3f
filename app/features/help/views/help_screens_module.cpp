/*
 * Connects QML to the tutorial service and registers the module's types. HelpBridge holds a
 * guarded pointer to the service, forwards its signal and turns its answers into values QML can
 * read; without a service it gives empty answers. Controllers handed to QML stay owned by C++, and
 * each openPlayer() that returns one needs a matching closePlayer(). registerTypes() has to run
 * before an engine loads a screen that imports the module.
 */
#include "features/help/views/help_screens_module.h"

#include <QQmlEngine>
#include <QUrl>

#include "core/config/settings.h"
#include "core/network/session_hooks.h"
#include "core/plugins/url_launcher.h"
#include "core/routing/navigation_module.h"
#include "core/routing/route_bindings.h"
#include "core/services/lifecycle/record_controllers.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/utils/spawn.h"
#include "core/widgets/design_module.h"
#include "core/widgets/kit_types.h"
#include "features/help/bindings/help_binding.h"
#include "features/help/services/tutorial_service.h"

// Kept outside the namespace because Q_INIT_RESOURCE declares a function and does not link when
// used inside one.
static void initHelpScreenResources() { Q_INIT_RESOURCE(pazuno_help_screens); }

namespace pazuno {

namespace {
const QString kHelpTask = QStringLiteral("[HelpBridge]");
}  // namespace

// The service is looked up once, so it must be registered before the engine creates this bridge.
// The pointer turns null if the service is deleted, and the answers below then become the empty
// ones.
HelpBridge::HelpBridge(QObject* parent) : QObject(parent), m_service(TutorialService::maybe()) {
    if (m_service) connect(m_service, &TutorialService::changed, this, &HelpBridge::changed);
}

int HelpBridge::revision() const { return m_service ? m_service->revision() : 0; }

bool HelpBridge::available() const { return m_service != nullptr; }

QString HelpBridge::supportEmail() { return settings::value(settings::supportEmail); }

HelpController* HelpBridge::controller() const {
    auto* found = &boundController<HelpController>(&HelpBinding::dependencies);
    // An object without a parent that an invokable returns would otherwise belong to the QML
    // engine, whose garbage collector could delete it while C++ still uses it.
    QQmlEngine::setObjectOwnership(found, QQmlEngine::CppOwnership);
    return found;
}

bool HelpBridge::shouldOffer(const QString& id) const {
    return m_service && m_service->shouldOffer(id);
}

QVariantMap HelpBridge::tutorial(const QString& id) const {
    if (!m_service) return {};
    const auto found = m_service->find(id);
    if (!found) return {};
    return tutorialCard(*found, QString(),
                        m_service->progressOf(id).completedAt.has_value());
}

void HelpBridge::watchFromPrompt(const QString& id) const {
    if (!m_service) return;
    // dismiss() updates the progress in memory before its first wait, so shouldOffer() is already
    // false when the page is pushed.
    spawn(m_service->dismiss(id), kHelpTask);
    openTutorial(id);
}

void HelpBridge::skip(const QString& id) const {
    if (!m_service) return;
    spawn(m_service->dismiss(id), kHelpTask);
    // Dismissing does not affect visibility, so the tutorial can still be found here for the
    // event.
    if (const auto found = m_service->find(id))
        spawn(m_service->track(QStringLiteral("tutorial_skipped"), *found), kHelpTask);
}

void HelpBridge::openTutorial(const QString& id) {
    if (id.isEmpty()) return;
    // The id is percent-encoded to stay one path segment: "a/b" becomes "/help/a%2Fb". Without a
    // navigator nothing happens.
    if (auto* navigator = registry().maybeFind<AppNavigator>())
        navigator->push(QStringLiteral("/help/") + QString::fromLatin1(QUrl::toPercentEncoding(id)));
}

void HelpBridge::emailSupport() {
    QUrl mail;
    mail.setScheme(QStringLiteral("mailto"));
    mail.setPath(supportEmail());
    // The address goes in as a parameter, which the coroutine copies into its own frame; a capture
    // would die with this temporary lambda. The launcher lives in that frame too, until the launch
    // ends.
    [](QUrl url) -> QCoro::Task<> {
        const UrlLauncher launcher;
        QCoro::Task<UrlLaunchResult> launching = launcher.launch(url);
        co_await launching;
    }(mail);
}

TutorialPlayerController* HelpBridge::openPlayer(const QString& id) const {
    if (!m_service) return nullptr;
    const auto found = m_service->find(id);
    if (!found) return nullptr;
    auto& controller = RecordControllers<TutorialPlayerController>::open(
        id, [&] { return std::make_shared<TutorialPlayerController>(*found, *m_service); });
    // The controller is held by a shared pointer, so a deletion by the QML engine would free it a
    // second time.
    QQmlEngine::setObjectOwnership(&controller, QQmlEngine::CppOwnership);
    return &controller;
}

void HelpBridge::closePlayer(TutorialPlayerController* controller) {
    RecordControllers<TutorialPlayerController>::close(controller);
}

namespace HelpScreensModule {

QStringList registerTypes() {
    // The static list is filled on the first call, and later calls return it without registering
    // again.
    static const QStringList registered = [] {
        DesignModule::registerTypes();
        registerKitQmlTypes();
        NavigationModule::registerTypes();
        // The module's QML files are in this resource, so it is initialised before
        // registerQmlFolder() is pointed at the folder.
        initHelpScreenResources();
        const int major = 1;
        const int minor = 0;
        qmlRegisterUncreatableType<HelpController>(uri, major, minor, "HelpController",
                                                   QStringLiteral("read from the Help singleton"));
        qmlRegisterUncreatableType<TutorialPlayerController>(
            uri, major, minor, "TutorialPlayerController",
            QStringLiteral("read from the Help singleton"));
        qmlRegisterSingletonType<HelpBridge>(uri, major, minor, "Help",
                                             [](QQmlEngine* engine, QJSEngine*) -> QObject* {
                                                 // The engine is the parent, so each engine has its
                                                 // own bridge, deleted with it.
                                                 return new HelpBridge(engine);
                                             });
        const QStringList names =
            DesignModule::registerQmlFolder(uri, QString::fromLatin1(resourceFolder));
        qmlRegisterModule(uri, major, minor);
        return names;
    }();
    return registered;
}

}  // namespace HelpScreensModule

}  // namespace pazuno
