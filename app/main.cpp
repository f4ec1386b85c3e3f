// The application library's entry point. The engine calls pazuno_app_main once,
// on the UI thread, after it has created its view.

#include <QDebug>
#include <QUrl>
#include <memory>

#include "core/services/app_lifecycle.h"
#include "core/services/platform_channel.h"
#include "pazuno/engine/app_host.h"

namespace {
std::unique_ptr<pazuno::HostFrameScheduler> g_frameScheduler;

// With PAZUNO_HOST_DIAGNOSTICS=1 (the end-to-end test), reports what the entry point
// received so the road of the arguments can be checked. Never written otherwise: the
// arguments are the user's.
void reportArguments(const QStringList& arguments) {
    if (qEnvironmentVariable("PAZUNO_HOST_DIAGNOSTICS") != QLatin1String("1")) return;
    qInfo().noquote() << "[App] entry-point arguments:" << arguments.size();
    for (qsizetype i = 0; i < arguments.size(); ++i)
        qInfo().noquote() << QStringLiteral("[App] entry-point argument %1 = %2")
                                 .arg(i)
                                 .arg(QString::fromLatin1(
                                     arguments.at(i).toUtf8().toPercentEncoding()));
}
}  // namespace

extern "C" __attribute__((visibility("default"))) int pazuno_app_main(
    pazuno::engine::AppHost* host) {
    if (!host) return 1;
    reportArguments(host->arguments());
    pazuno::PlatformChannel::setDefaultMessenger(&host->messenger());
    g_frameScheduler = std::make_unique<pazuno::HostFrameScheduler>(*host);
    pazuno::FrameScheduler::setInstance(g_frameScheduler.get());
    auto& lifecycle = pazuno::AppLifecycle::instance();
    lifecycle.setState(host->lifecycleState());
    host->addLifecycleListener([&lifecycle](pazuno::engine::AppLifecycleState s) {
        if (s == pazuno::engine::AppLifecycleState::detached) {
            // The engine is going away with its messenger and frames: nothing may reach them
            // from here on.
            pazuno::PlatformChannel::setDefaultMessenger(nullptr);
            pazuno::FrameScheduler::setInstance(nullptr);
        }
        lifecycle.setState(s);
    });

    if (!host->setRoot(QUrl(QStringLiteral("qrc:/qml/Pazuno/App/RootPage.qml")))) {
        qWarning().noquote() << "[App] the root page could not be created";
        return 1;
    }
    return 0;
}
