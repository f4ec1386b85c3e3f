// The application library's entry point. The engine calls pazuno_app_main once,
// on the UI thread, after it has created its view. It connects the application
// code to the engine and starts the start-up sequence, which runs on in the
// event loop and shows the first page when it is done.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>
#include <memory>

#include "core/network/http_client.h"
#include "core/plugins/platform_channel.h"
#include "core/routing/app_router.h"
#include "core/services/lifecycle/app_lifecycle.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/sync/offline_sync_service.h"
#include "core/utils/clock.h"
#include "core/utils/host_diagnostics.h"
#include "core/utils/spawn.h"
#include "core/widgets/remote_images.h"
#include "l10n/l10n.h"
#include "pazuno/engine/app_host.h"
#include "startup/qml_modules.h"
#include "startup/startup_sequence.h"

namespace {

// How long a start-up closed half-way may take to reach its next step.
constexpr int kStartupWindDown = 3000;  // ms
// How long the tasks still running when the services close may take to end.
constexpr int kTaskWindDown = 3000;  // ms

bool diagnosticsEnabled() { return pazuno::hostDiagnostics(); }

// With PAZUNO_HOST_DIAGNOSTICS=1 (the end-to-end test), reports what the entry point
// received so the road of the arguments can be checked. Never written otherwise: the
// arguments are the user's.
void reportArguments(const QStringList& arguments) {
    if (!diagnosticsEnabled()) return;
    qInfo().noquote() << "[App] entry-point arguments:" << arguments.size();
    for (qsizetype i = 0; i < arguments.size(); ++i)
        qInfo().noquote() << QStringLiteral("[App] entry-point argument %1 = %2")
                                 .arg(i)
                                 .arg(QString::fromLatin1(
                                     arguments.at(i).toUtf8().toPercentEncoding()));
}

// Start-up's pages on the engine's view, until the engine goes away.
class HostStartupView final : public pazuno::StartupView {
public:
    explicit HostStartupView(pazuno::engine::AppHost& host) : m_host(&host) {}
    void detach() {
        m_preloading.reset();
        m_host = nullptr;
    }

    // Starts loading a page's QML (the page and every type it names) on the engine's loader
    // thread while the services start, so that showing it finds its types ready or waits
    // only for what is still loading. Nothing is created here; the load is let go once a
    // page is shown.
    void preload(const QUrl& page) {
        if (!m_host) return;
        m_preloading = std::make_unique<QQmlComponent>(&m_host->qmlEngine(), page,
                                                       QQmlComponent::Asynchronous);
    }

    bool show(const QUrl& page, const pazuno::AppLocale& locale) override {
        if (!m_host) return false;
        pazuno::LocalizationScope::install(m_host->qmlEngine(), locale);
        const bool shown = m_host->setRoot(page);
        m_preloading.reset();
        return shown;
    }

private:
    pazuno::engine::AppHost* m_host;
    std::unique_ptr<QQmlComponent> m_preloading;
};

std::unique_ptr<pazuno::HostFrameScheduler> g_frameScheduler;
std::unique_ptr<HostStartupView> g_view;
// Lives for the process: the sequence's coroutine refers to it while it runs.
std::unique_ptr<pazuno::StartupSequence> g_startup;
// Set once the engine has gone: no page refers to a service any more.
bool g_engineGone = false;

// Closes every app-wide service, the newest first, once. It runs before the process leaves
// main, while the locale's tables, the log's redaction and the event loop still exist.
// The requests still waiting on the server are cancelled first, while every service is
// there: the coroutines that resume with that cancellation (at once, inside the call) find
// everything they touch alive. Closed with the network client, they would resume after
// every service registered later had gone. Left to the registry's own static destructor,
// the services would die after those tables.
void closeServices() {
    static bool closed = false;
    if (closed) return;
    closed = true;
    pazuno::Clock::stopDelays();
    if (auto* http = pazuno::registry().maybeFind<pazuno::HttpClient>()) http->close();
    pazuno::registry().clear();
}

QString outcomeText(pazuno::StartupSequence::Outcome outcome) {
    switch (outcome) {
        case pazuno::StartupSequence::Outcome::application:
            return QStringLiteral("application root");
        case pazuno::StartupSequence::Outcome::storageUnavailable:
            return QStringLiteral("storage unavailable");
        case pazuno::StartupSequence::Outcome::stopped:
            return QStringLiteral("stopped");
        case pazuno::StartupSequence::Outcome::failed:
            break;
    }
    return QStringLiteral("failed");
}

// With diagnostics on (the end-to-end test, the cold-start benchmark), says when the first
// frame showing each new location of the router has been drawn.
void reportPageFrames() {
    auto& router = pazuno::AppRouter::router();
    auto report = [](const QString& location) {
        pazuno::FrameScheduler::instance().addPostFrameCallback(
            [location] { qInfo().noquote() << "[App] first frame of" << location; });
    };
    // Named as the route lines name it, so a test can pair the two.
    auto last = std::make_shared<QString>(pazuno::diagnosticLocation(router.location()));
    report(*last);
    QObject::connect(&router, &pazuno::AppRouter::changed, &router, [&router, last, report] {
        const QString location = pazuno::diagnosticLocation(router.location());
        if (location.isEmpty() || location == *last) return;
        *last = location;
        report(location);
    });
}

// The name a test knows the keyboard's holder by: its own object name or that of the
// nearest named item around it (a field's editor sits inside the named field; a popup's
// own item answers to the popup's name), else its class.
QString focusName(QObject* object) {
    for (QObject* o = object; o;) {
        if (!o->objectName().isEmpty()) return o->objectName();
        auto* item = qobject_cast<QQuickItem*>(o);
        if (!item) {
            o = o->parent();
            continue;
        }
        QObject* owner = item->parent();
        if (owner && !qobject_cast<QQuickItem*>(owner) && !owner->objectName().isEmpty())
            return owner->objectName();
        o = item->parentItem();
    }
    return QString::fromLatin1(object->metaObject()->className());
}

// With diagnostics on, names the item that holds the keyboard each time it moves, so a
// test typing into the window knows the page or dialog has taken the keyboard before it
// types. Names only, never what a field holds.
void reportKeyboardFocus() {
    if (!diagnosticsEnabled()) return;
    QObject::connect(qGuiApp, &QGuiApplication::focusObjectChanged, qGuiApp,
                     [](QObject* object) {
                         if (object)
                             qInfo().noquote() << "[App] focus:" << focusName(object);
                     });
}

// With diagnostics on, says how each published sync run ended and what it left pending, so
// a test driving the window knows when the queue is idle ("pending=0") instead of waiting
// for an upload that should not come.
void reportSyncRuns() {
    auto* engine = pazuno::registry().maybeFind<pazuno::OfflineSyncService>();
    if (!engine) return;
    // And when a run starts and ends, so a test knows the engine is idle before it acts.
    QObject::connect(engine, &pazuno::OfflineSyncService::isSyncingChanged, engine,
                     [](bool syncing) {
                         qInfo().noquote() << (syncing ? QStringLiteral("[App] sync running")
                                                       : QStringLiteral("[App] sync idle"));
                     });
    QObject::connect(engine, &pazuno::OfflineSyncService::lastResultChanged, engine, [engine] {
        if (const auto& result = engine->lastResult())
            qInfo().noquote() << QStringLiteral("[App] sync run: pending=%1 synced=%2 %3")
                                     .arg(result->pending)
                                     .arg(result->synced)
                                     .arg(result->message);
    });
}

// Fire and forget: the sequence never throws, and this catches what it might still let out.
QCoro::Task<> runStartup(pazuno::StartupSequence& sequence) {
    try {
        auto run = sequence.run();
        const auto outcome = co_await run;
        if (diagnosticsEnabled()) {
            qInfo().noquote() << "[App] start-up registered:"
                              << sequence.registered().join(QStringLiteral(", "));
            qInfo().noquote() << "[App] start-up finished:" << outcomeText(outcome);
            if (outcome == pazuno::StartupSequence::Outcome::application) {
                reportPageFrames();
                reportSyncRuns();
            }
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "[App] start-up failed:" << e.what();
    } catch (...) {
        qWarning().noquote() << "[App] start-up failed";
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int pazuno_app_main(
    pazuno::engine::AppHost* host) {
    if (!host) return 1;
    if (g_startup) return 1;  // the application code starts once per process
    reportArguments(host->arguments());
    reportKeyboardFocus();
    pazuno::PlatformChannel::setDefaultMessenger(&host->messenger());
    g_frameScheduler = std::make_unique<pazuno::HostFrameScheduler>(*host);
    pazuno::FrameScheduler::setInstance(g_frameScheduler.get());
    // The bundled fonts and the design system's QML module, before any page exists.
    pazuno::startup::registerApplicationQml(host->assetFolder());
    // Pictures from the server come over http(s) only, cached in a private folder.
    static pazuno::RemoteImageNetworkFactory imageNetwork;
    host->qmlEngine().setNetworkAccessManagerFactory(&imageNetwork);
    g_view = std::make_unique<HostStartupView>(*host);
    auto& lifecycle = pazuno::AppLifecycle::instance();
    lifecycle.setState(host->lifecycleState());
    host->addLifecycleListener([&lifecycle](pazuno::engine::AppLifecycleState s) {
        if (s == pazuno::engine::AppLifecycleState::detached) {
            // The engine is going away with its messenger, view and frames: nothing may
            // reach them from here on.
            pazuno::PlatformChannel::setDefaultMessenger(nullptr);
            pazuno::FrameScheduler::setInstance(nullptr);
            if (g_view) g_view->detach();
            // Coroutines waiting to try again (the install report, for one) end now rather
            // than wait for timers that will never fire.
            pazuno::Clock::stopDelays();
            g_engineGone = true;
            // Closed while still starting: the sequence ends at its next step. What its
            // step waits for (a database job, a plug-in's answer) arrives through the event
            // loop, so the loop runs a little longer, until the sequence has ended.
            if (g_startup && g_startup->running()) {
                g_startup->stop();
                QDeadlineTimer deadline(kStartupWindDown);
                while (g_startup->running() && !deadline.hasExpired())
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            }
        }
        lifecycle.setState(s);
    });

    pazuno::StartupSequence::Options options;
    // The services reach the plug-ins through the default messenger, which is dropped when
    // the engine goes away: none of them may keep the engine's own.
    options.messenger = nullptr;
    options.rootPage = QUrl(QStringLiteral("qrc:/qml/Pazuno/App/MainApp.qml"));
    options.assetFolder = host->assetFolder();
    g_view->preload(options.rootPage);
    g_startup = std::make_unique<pazuno::StartupSequence>(*g_view, std::move(options));
    // The services are closed when the loop ends after the window (and the engine with its
    // pages) has gone; should the loop end another way, when the application object goes,
    // which is after the window's teardown and still inside main.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     QCoreApplication::instance(), [] {
                         if (!g_engineGone) return;
                         closeServices();
                         // What the tasks still wait for ends with the services; the loop
                         // still runs here, so each resumes, sees its owner gone and ends.
                         const bool finished =
                             pazuno::finishRunningTasks(QDeadlineTimer(kTaskWindDown));
                         if (diagnosticsEnabled() || !finished)
                             qInfo().noquote() << "[App] tasks still running at exit:"
                                               << pazuno::runningTasks();
                     });
    qAddPostRoutine(&closeServices);
    runStartup(*g_startup);
    return 0;
}
