// The application library's entry point. The engine calls pazuno_app_main once,
// on the UI thread, after it has created its view.

#include "core/services/app_lifecycle.h"
#include "core/services/platform_channel.h"
#include "pazuno/engine/app_host.h"

#include <QDebug>
#include <QUrl>

#include <memory>

namespace {
std::unique_ptr<pazuno::HostFrameScheduler> g_frameScheduler;
}

extern "C" __attribute__((visibility("default"))) int pazuno_app_main(pazuno::engine::AppHost* host) {
    if (!host) return 1;
    pazuno::PlatformChannel::setDefaultMessenger(&host->messenger());
    g_frameScheduler = std::make_unique<pazuno::HostFrameScheduler>(*host);
    pazuno::FrameScheduler::setInstance(g_frameScheduler.get());
    auto& lifecycle = pazuno::AppLifecycle::instance();
    lifecycle.setState(host->lifecycleState());
    host->addLifecycleListener([&lifecycle](pazuno::engine::AppLifecycleState s) { lifecycle.setState(s); });

    if (!host->setRoot(QUrl(QStringLiteral("qrc:/qml/Pazuno/App/RootPage.qml")))) {
        qWarning().noquote() << "[App] the root page could not be created";
        return 1;
    }
    return 0;
}
