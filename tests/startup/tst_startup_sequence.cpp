// The start-up sequence run in-process, as the entry point runs it: the real
// secure-storage and device-authentication plug-ins answer on a local
// messenger, every folder is private to the test, time is a fake clock and the
// API base URL points at a fake server on 127.0.0.1. Pages are built for real
// on a QML engine of the test's own; the first run of a new user goes through
// the application root in a window, signing in by keyboard against the local
// model of the shop's API.

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <set>

#include "core/config/app_config.h"
#include "core/config/settings.h"
#include "core/database/app_database.h"
#include "core/network/api_client.h"
#include "core/notifications/notification_services.h"
#include "core/routing/app_router.h"
#include "core/routing/app_routes.h"
#include "core/routing/auth_guard.h"
#include "core/routing/route_bindings.h"
#include "core/routing/route_table.h"
#include "core/services/diagnostics/crash_reporter.h"
#include "core/services/diagnostics/crashlytics_service.h"
#include "core/services/lifecycle/controller_scope.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/reachability/network_service.h"
#include "core/services/remote_config/remote_config_service.h"
#include "core/services/storage/box_store.h"
#include "core/services/storage/cache_service.h"
#include "core/services/storage/secure_storage_service.h"
#include "core/services/sync/catalog_hydration_service.h"
#include "core/services/sync/offline_sync_service.h"
#include "core/services/telemetry/analytics_service.h"
#include "core/services/telemetry/attribution_service.h"
#include "core/services/user_settings/amount_visibility_service.h"
#include "core/services/user_settings/app_lock_service.h"
#include "core/services/user_settings/device_info_service.h"
#include "core/services/user_settings/locale_service.h"
#include "core/services/user_settings/rating_service.h"
#include "core/services/user_settings/theme_service.h"
#include "core/startup/global_error_hooks.h"
#include "core/startup/package_info.h"
#include "core/utils/spawn.h"
#include "startup/qml_modules.h"
#include "startup/route_binding_setup.h"
#include "startup/startup_sequence.h"
#include "core/sync/sync_lease_manager.h"
#include "core/theme/app_theme.h"
#include "core/sync/sync_result_notifier.h"
#include "core/theme/pazuno_colors.h"
#include "core/widgets/design_module.h"
#include "core/widgets/dialog_center.h"
#include "core/widgets/storage_unavailable_app.h"
#include "core/widgets/sync_indicators.h"
#include "core/widgets/toast_center.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/auth/controllers/main_controller.h"
#include "features/inventory/controllers/adjust_stock_controller.h"
#include "features/inventory/controllers/product_form_controller.h"
#include "features/sales/controllers/sales_controller.h"
#include "features/sales/receipts/receipt_pdf_service.h"
#include "features/settings/controllers/settings_controller.h"
#include "features/auth/utils/contact_verification.h"
#include "features/auth/utils/dialog_session_prompter.h"
#include "features/help/services/tutorial_service.h"
#include "features/upload/controllers/upload_controller.h"
#include "features/workspace/controllers/workspace_controller.h"
#include "l10n/l10n.h"
#include "pazuno/engine/channels.h"
#include "pazuno/plugins/firebase_core.h"
#include "pazuno/plugins/local_auth.h"
#include "pazuno/plugins/remote_config.h"
#include "pazuno/plugins/secure_storage.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/local_api/local_api.h"
#include "support/test_environment.h"
#include "support/test_registrar.h"
#include "startup_harness.h"

using namespace pazuno;
using namespace pazuno::test;
using Outcome = StartupSequence::Outcome;

namespace {


// Every registration the sequence makes, in its order, with a test of its presence in
// the registry and whether the registry refuses to delete it.
struct Entry {
    QString name;
    std::function<bool()> isRegistered;
    std::function<bool()> remove;
    bool permanent;
};

template <class T>
Entry entry(const char* name, bool permanent) {
    return {QString::fromLatin1(name), [] { return registry().isRegistered<T>(); },
            [] { return registry().remove<T>(); }, permanent};
}

const QList<Entry>& table() {
    static const QList<Entry> entries{
        entry<CrashlyticsService>("CrashlyticsService", true),
        entry<SecureStorageService>("SecureStorageService", true),
        entry<DeviceInfoService>("DeviceInfoService", true),
        entry<db::AppDatabase>("AppDatabase", true),
        entry<LocaleService>("LocaleService", false),
        entry<AppConfig>("AppConfig", true),
        entry<ApiClient>("ApiClient", true),
        entry<AuthController>("AuthController", true),
        entry<UploadController>("UploadController", true),
        entry<AttributionService>("AttributionService", true),
        entry<AnalyticsService>("AnalyticsService", false),
        entry<ThemeService>("ThemeService", false),
        entry<ToastCenter>("ToastCenter", true),
        entry<DialogCenter>("DialogCenter", true),
        entry<SessionPrompter>("SessionPrompter", true),
        entry<ContactVerifier>("ContactVerifier", true),
        entry<CacheService>("CacheService", false),
        entry<NetworkService>("NetworkService", false),
        entry<SyncLeaseManager>("SyncLeaseManager", true),
        entry<OfflineSyncService>("OfflineSyncService", true),
        entry<CatalogHydrationService>("CatalogHydrationService", true),
        entry<RemoteConfigService>("RemoteConfigService", false),
        entry<RatingService>("RatingService", false),
        entry<AmountVisibilityService>("AmountVisibilityService", false),
        entry<AppLockService>("AppLockService", false),
        entry<TutorialService>("TutorialService", true),
        entry<ReceiptPdfService>("ReceiptPdfService", true),
    };
    return entries;
}

QStringList namesUpTo(const QString& last) {
    QStringList names;
    for (const auto& e : table()) {
        names << e.name;
        if (e.name == last) break;
    }
    return names;
}

// The table's services in the order the registry itself holds them (oldest first).
QStringList registryOrder() {
    QStringList names;
    for (const std::string& typeName : registry().typeNamesInOrder()) {
        QString name = QString::fromStdString(typeName);
        name = name.mid(name.lastIndexOf(QLatin1String("::")) + 1).remove(QLatin1Char(':'));
        for (const auto& e : table())
            if (e.name == name) names << name;
    }
    return names;
}

// What the registry holds, in the table's order.
QStringList registeredInRegistry() {
    QStringList names;
    for (const auto& e : table())
        if (e.isRegistered()) names << e.name;
    return names;
}

const QString title = QStringLiteral("Pazuno couldn't open its data");


}  // namespace

class TestStartupSequence : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // As the entry point does before the sequence starts: every page may use the kit.
        DesignModule::registerTypes();
    }
    void init() {
        QCOMPARE(CrashlyticsService::pendingEarlyErrors(), 0);
        m_harness = std::make_unique<Harness>();
    }
    void cleanup() {
        // Services first: they hold the harness's messenger and clock.
        registry().clear();
        SecureStorageService::setInstance(nullptr);
        setAppPackageInfo(std::nullopt);
        NotificationServices::reset();
        m_harness.reset();
    }

    void registersEveryServiceInOrderAndShowsTheRoot() {
        auto& h = *m_harness;
        QCOMPARE(h.run(), Outcome::application);

        QStringList all;
        for (const auto& e : table()) all << e.name;
        QCOMPARE(h.sequence->registered(), all);
        QCOMPARE(registeredInRegistry(), all);
        QCOMPARE(registryOrder(), all);
        QVERIFY(registry().isRegistered<CrashReporter>());
        QCOMPARE(SecureStorageService::instance(), &registry().find<SecureStorageService>());
        // The tutorial service's first load was not waited for; it reads the shipped
        // catalogue on its own.
        QTRY_VERIFY(!registry().find<TutorialService>().catalog().tutorials.empty());
        // The device identity came through the real secure-storage plug-in.
        QVERIFY(!DeviceInfoService::to().deviceId().isEmpty());

        QCOMPARE(h.view.shown, QList<QUrl>{h.options().rootPage});
        QCOMPARE(h.view.root->objectName(), QStringLiteral("root"));

        QCOMPARE(appPackageInfo(), std::optional<PackageInfo>(PackageInfo{"2.12.0", "77"}));
        // The configuration of production, pointed at the test's server by its setting.
        QCOMPARE(AppConfig::fromEnvironment(Environment::prod).baseUrl,
                 h.server.baseUrl().toString());
        QCOMPARE(registry().find<ApiClient>().config().baseUrl, h.server.baseUrl().toString());
        // Its answers are bounded in size and its requests in time, as the settings say.
        const HttpClientOptions& rest = registry().find<ApiClient>().httpClient().options();
        QCOMPARE(rest.maxResponseBytes, qint64(32) * 1024 * 1024);
        QCOMPARE(rest.deadline, std::chrono::milliseconds(120'000));
        QVERIFY(NetworkService::to().isOnline());

        // The notification handlers are a flag, not a registry entry; their set-up runs
        // after the first frame (without the library here, it ends with one line).
        QVERIFY(NotificationServices::handlersRegistered());

        // After the first frame: the first open goes to the server, with the version.
        const auto reports = h.firstOpenReports();
        QTRY_VERIFY(NotificationServices::setupFinished());
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports.first().json().value("appVersion", ""), "2.12.0");

        const QString log = h.log();
        QVERIFY2(log.contains(QStringLiteral("[KEY] environment=prod\n")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("[KEY] online=true\n")), qPrintable(log));
        // The key follows every later change of reachability.
        auto& network = NetworkService::to();
        for (int i = 0; i < NetworkService::failureThreshold; ++i)
            network.reportTransportFailure(h.clock.now());
        QVERIFY(!network.isOnline());
        QVERIFY2(h.log().contains(QStringLiteral("[KEY] online=false\n")), qPrintable(h.log()));
        QVERIFY2(log.contains(QStringLiteral("[KEY] app_version=2.12.0\n")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("[KEY] build_number=77\n")), qPrintable(log));
        QVERIFY2(!log.contains(QStringLiteral("FATAL")), qPrintable(log));

        // Permanent entries refuse deletion; the others may go.
        for (const auto& e : table()) {
            QCOMPARE(e.remove(), !e.permanent);
            QCOMPARE(e.isRegistered(), e.permanent);
        }
        QVERIFY(!registry().remove<CrashReporter>());
    }

    // A fault of work nobody awaits reaches the error log the start-up registered, as a
    // non-fatal entry.
    // Online at start, the sync engine's first run comes after the first frame of the
    // page the start shows, not inside the start's first build.
    void theFirstSyncRunWaitsForTheFirstPage() {
        struct HeldFrames final : FrameScheduler {
            void addPostFrameCallback(std::function<void()> callback) override {
                callbacks.push_back(std::move(callback));
            }
            void scheduleFrame() override {}
            void draw() {
                auto due = std::exchange(callbacks, {});
                for (auto& callback : due) callback();
            }
            std::vector<std::function<void()>> callbacks;
        } frames;
        FrameScheduler::setInstance(&frames);
        const auto restore = qScopeGuard([] { FrameScheduler::setInstance(nullptr); });
        auto& h = *m_harness;
        QCOMPARE(h.run(), Outcome::application);
        QVERIFY(registry().find<NetworkService>().isOnline());
        auto& engine = registry().find<OfflineSyncService>();
        QTest::qWait(200);
        QVERIFY(!engine.isSyncing());
        QVERIFY(!engine.lastResult().has_value());

        frames.draw();
        QTRY_VERIFY(engine.lastResult().has_value());
    }

    void aBackgroundFaultReachesTheErrorLog() {
        auto& h = *m_harness;
        QCOMPARE(h.run(), Outcome::application);
        QTest::ignoreMessage(QtWarningMsg, "[Till] printing failed: the drawer jammed");
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^\\[CrashlyticsService\\] NON-FATAL Error: the "
                                                "drawer jammed"));
        spawn([]() -> QCoro::Task<> { throw std::runtime_error("the drawer jammed"); },
              QStringLiteral("[Till] printing"));
        const QString entry = QStringLiteral(
            " [ERROR] Background task failed: [Till] printing\n  error: the drawer jammed\n");
        QVERIFY2(h.log().contains(entry), qPrintable(h.log()));
        QVERIFY2(!h.log().contains(QStringLiteral("[FATAL]")), qPrintable(h.log()));
    }

    // The window closes while a step still waits: the sequence ends at its next step,
    // registering and showing nothing more, and says it was stopped.
    void aStopEndsTheSequenceAtItsNextStep() {
        auto& h = *m_harness;
        auto options = h.options();
        // A clock of its own holds the step open until the test moves it on.
        test::FakeClock gate;
        bool reading = false;
        options.readPackageInfo = [&]() -> QCoro::Task<std::optional<PackageInfo>> {
            reading = true;
            co_await gate.delay(std::chrono::seconds(1));
            co_return PackageInfo{QStringLiteral("2.12.0"), QStringLiteral("77")};
        };
        h.sequence = std::make_unique<StartupSequence>(h.view, options);
        auto run = h.sequence->run();
        QTRY_VERIFY(reading);
        QTRY_VERIFY(h.sequence->registered().contains(QStringLiteral("UploadController")));
        QVERIFY(h.sequence->running());
        h.sequence->stop();
        gate.advance(std::chrono::seconds(1));
        QCOMPARE(test::await(std::move(run)), Outcome::stopped);
        QVERIFY(!h.sequence->running());
        QCOMPARE(h.sequence->registered().last(), QStringLiteral("UploadController"));
        QVERIFY(!registry().isRegistered<AttributionService>());
        QVERIFY(h.view.shown.isEmpty());
    }

    void withoutPackageInformationNoVersionKeys() {
        auto& h = *m_harness;
        auto options = h.options();
        options.readPackageInfo = []() -> QCoro::Task<std::optional<PackageInfo>> {
            throw std::runtime_error("no version resource");
        };
        h.sequence = std::make_unique<StartupSequence>(h.view, options);
        QCOMPARE(test::await(h.sequence->run()), Outcome::application);
        QVERIFY(!appPackageInfo());
        const auto reports = h.firstOpenReports();
        QCOMPARE(reports.size(), 1);
        QVERIFY(!reports.first().json().contains("appVersion"));
        const QString log = h.log();
        QVERIFY2(log.contains(QStringLiteral("[KEY] platform=")), qPrintable(log));
        QVERIFY2(!log.contains(QStringLiteral("app_version")), qPrintable(log));
        QVERIFY2(!log.contains(QStringLiteral("build_number")), qPrintable(log));
    }

    void aFailedFirebaseAppIsReportedAndTheStartGoesOn() {
        auto& h = *m_harness;
        qputenv("PAZUNO_FIREBASE_API_KEY", "");
        const auto restore = qScopeGuard([] { qunsetenv("PAZUNO_FIREBASE_API_KEY"); });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Firebase Initialization Error: "));
        QCOMPARE(h.run(), Outcome::application);
        QVERIFY(registry().isRegistered<RemoteConfigService>());
        QCOMPARE(RemoteConfigService::to().maintenanceTitle(), "We're doing some maintenance");
        const QString log = h.log();
        QVERIFY2(log.contains(QStringLiteral("Firebase initialization failed")), qPrintable(log));
        QVERIFY2(!log.contains(QStringLiteral("FATAL")), qPrintable(log));
    }

    void aRemoteConfigurationServiceThatNeverAnswersDoesNotHoldTheStart() {
        auto& h = *m_harness;
        const QString fetch = QStringLiteral("/v1/projects/") +
                              settings::value(settings::firebaseProjectId) +
                              QStringLiteral("/namespaces/firebase:fetch");
        h.server.setFault(fetch, test::Fault{.hang = true});
        qputenv("PAZUNO_REMOTE_CONFIG_ENDPOINT", h.server.origin().toString().toUtf8());
        const auto restore =
            qScopeGuard([] { qputenv("PAZUNO_REMOTE_CONFIG_ENDPOINT", "http://127.0.0.1:9"); });
        QCOMPARE(h.run(), Outcome::application);
        QVERIFY(registry().isRegistered<RemoteConfigService>());
        // The fetch is still held by the server when the root page shows.
        QTRY_COMPARE(h.server.heldCount(), 1);
        QCOMPARE(h.server.count("POST", fetch), 1);
        QCOMPARE(RemoteConfigService::to().configVersion(), 1);
    }

    void aStoreThatCannotOpenShowsTheStoragePage_data() {
        QTest::addColumn<std::function<void(Harness&)>>("breakStore");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("lastRegistered");

        QTest::newRow("key-value stores") << std::function<void(Harness&)>([](Harness& h) {
            // The box folder would have to be made under a plain file.
            QFile blocker(h.path("blocker"));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            h.boxes = std::make_unique<BoxStore>(h.path("blocker/boxes"));
        }) << QString::fromLatin1(StartupSequence::localStorageFailed)
                                          << QStringLiteral("CrashlyticsService");
        QTest::newRow("database") << std::function<void(Harness&)>([](Harness& h) {
            h.database.sqliteLibrary = QStringLiteral("pazuno_no_such_sqlite");
        }) << QString::fromLatin1(StartupSequence::localDatabaseFailed)
                                  << QStringLiteral("AppDatabase");
        QTest::newRow("cache") << std::function<void(Harness&)>([](Harness& h) {
            // A box file that cannot be read.
            QVERIFY(QDir().mkpath(h.path("boxes/products.gs")));
        }) << QString::fromLatin1(StartupSequence::cacheStorageFailed)
                               << QStringLiteral("ContactVerifier");
        QTest::newRow("offline queue") << std::function<void(Harness&)>([](Harness& h) {
            // The file opens and answers, but its queue table is gone.
            db::AppDatabase damaged(h.database);
            test::await(damaged.run([](db::Connection& c) {
                c.execute(R"(DROP TABLE "sync_queue")");
                return true;
            }));
        }) << QString::fromLatin1(StartupSequence::offlineQueueFailed)
                                       << QStringLiteral("SyncLeaseManager");
    }

    void aStoreThatCannotOpenShowsTheStoragePage() {
        QFETCH(std::function<void(Harness&)>, breakStore);
        QFETCH(QString, reason);
        QFETCH(QString, lastRegistered);
        auto& h = *m_harness;
        breakStore(h);

        QCOMPARE(h.run(), Outcome::storageUnavailable);

        // The stand-alone page instead of the root, built in full.
        QCOMPARE(h.view.shown, QList<QUrl>{StorageUnavailableApp::pageUrl()});
        QCOMPARE(h.view.text(QStringLiteral("title")), title);
        QVERIFY(h.view.text(QStringLiteral("explanation"))
                    .startsWith(QStringLiteral("The app keeps your business data on this device")));
        QObject* icon = h.view.root->findChild<QObject*>(QStringLiteral("storageIcon"));
        QVERIFY(icon);
        // The application's outlined icon and its fonts, never the system's fallback font.
        QVERIFY2(QByteArray(icon->metaObject()->className()).startsWith("PazunoIcon"),
                 icon->metaObject()->className());
        const auto familyOf = [&](const char* name) {
            return h.view.root->findChild<QObject*>(QString::fromLatin1(name))
                ->property("font").value<QFont>().family();
        };
        QCOMPARE(familyOf("title"), font_family::heading);
        QCOMPARE(familyOf("explanation"), font_family::body);
        // In the light theme's colours, whatever the theme mode.
        const PazunoColors& light = PazunoColors::light();
        QCOMPARE(h.view.root->property("color").value<QColor>(), light.background);
        QCOMPARE(h.view.root->findChild<QObject*>(QStringLiteral("title"))
                     ->property("color")
                     .value<QColor>(),
                 light.textPrimary);

        const QString log = h.log();
        QVERIFY2(log.contains(QStringLiteral("[FATAL] ") + reason + QLatin1Char('\n')),
                 qPrintable(log));

        // What came before the failing step stays registered; nothing after it is.
        const QStringList expected = namesUpTo(lastRegistered);
        QCOMPARE(h.sequence->registered(), expected);
        QCOMPARE(registeredInRegistry(), expected);
        QCOMPARE(registryOrder(), expected);

        // Past the key-value stores, the notification set-up still runs after the first
        // frame of the storage page.
        if (reason != QLatin1String(StartupSequence::localStorageFailed)) {
            QVERIFY(NotificationServices::handlersRegistered());
            QTRY_VERIFY(NotificationServices::setupFinished());
        } else {
            QVERIFY(!NotificationServices::handlersRegistered());
        }
    }

    void qmlErrorsReachTheErrorLog_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<int>("reported");

        QTest::newRow("binding error")
            << QByteArray("import QtQuick\nItem { property var o: null; width: o.x }\n") << 1;
        QTest::newRow("error thrown by a handler")
            << QByteArray(
                   "import QtQuick\nItem { Component.onCompleted: { throw new "
                   "Error(\"boom\") } }\n")
            << 1;
        QTest::newRow("console lines")
            << QByteArray(
                   "import QtQuick\nItem { Component.onCompleted: { console.warn(\"w\"); "
                   "console.error(\"e\") } }\n")
            << 0;
    }

    void qmlErrorsReachTheErrorLog() {
        QFETCH(QByteArray, document);
        QFETCH(int, reported);
        auto& h = *m_harness;
        startup::installGlobalErrorHooks();

        const QUrl url(QStringLiteral("qrc:/test/Broken.qml"));
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(document, url);
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));

        // Reported from the event loop. No crash service yet: the error waits in its early
        // queue...
        QCoreApplication::processEvents();
        QCOMPARE(CrashlyticsService::pendingEarlyErrors(), reported);

        // ...and is written when the service is registered.
        CrashlyticsService::Options options;
        options.logDirectory = [dir = h.path("logs")] { return dir; };
        options.clock = &h.clock;
        CrashlyticsService::registerService(std::make_shared<CrashlyticsService>(options));
        QCOMPARE(CrashlyticsService::pendingEarlyErrors(), 0);
        const QString log = h.log();
        QCOMPARE(log.count(QStringLiteral("[FATAL] QML error in ") + url.toString()), reported);
    }

    // What start-up joins for the running program, signed in through the local API: the
    // sync indicators and notices lead to the sync issues on the router (and a notice shown
    // there offers no way back to them); a write to the offline queue moves the engine's
    // counts without a run; sign-out deletes the product form and the adjust-stock form.
    void theProgramJoinsItsPieces() {
        auto& h = *m_harness;
        test::LocalApi api(h.server);
        const QString password = QStringLiteral("Counter-Demo-7");
        test::seedDemoShop(api, password);
        QCOMPARE(h.run(), Outcome::application);
        auto& auth = registry().find<AuthController>();
        QVERIFY(test::await(auth.login(QStringLiteral("admin@demo.pazuno.test"), password))
                    .isSuccess());
        auto& router = AppRouter::router();
        // The router lives for the process: whatever happens here, it leaves on sign-in.
        const auto backToSignIn =
            qScopeGuard([&router] { router.go(QString::fromLatin1(AppRouter::initialLocation)); });
        router.go(QStringLiteral("/sales"));
        QCOMPARE(router.location(), QStringLiteral("/sales"));

        // The notices: a manual run that leaves a row to review offers "View Issues" away
        // from the sync issues, and only "OK" on them; an automatic one's warning toast
        // opens them with a tap only away from them.
        struct Shown final : SyncNoticePresenter {
            [[nodiscard]] bool hasScreen() const override { return true; }
            void show(const SyncNotice& notice) override { notices << notice; }
            QList<SyncNotice> notices;
        } shown;
        SyncResultNotifier::setPresenter(&shown);
        const auto restorePresenter =
            qScopeGuard([] { SyncResultNotifier::setPresenter(nullptr); });
        SyncRunResult review;
        review.conflicts = 1;
        review.needsReview = 1;
        review.message = QStringLiteral("1 operation hit a conflict.");
        SyncResultNotifier::onRunCompleted(review, SyncTrigger::manual);
        SyncResultNotifier::onRunCompleted(review, SyncTrigger::automatic);
        QCOMPARE(shown.notices.size(), 2);
        QCOMPARE(shown.notices[0].confirmLabel, QStringLiteral("View Issues"));
        QVERIFY(shown.notices[0].confirmOpensIssues);
        QVERIFY(shown.notices[1].tapOpensIssues);
        // "View Issues", the toast's tap, the banner's "Review" and the sheet's "Review sync
        // issues" all end here: the route pushed on the router, once.
        SyncIndicatorSources::instance().openSyncIssues();
        QCOMPARE(router.currentName(), QString::fromLatin1(AppRoutes::syncIssues));
        QVERIFY(router.canPop());
        SyncIndicatorSources::instance().openSyncIssues();
        router.pop();
        QCOMPARE(router.location(), QStringLiteral("/sales"));
        router.push(QString::fromLatin1(AppRoutes::syncIssues));
        SyncResultNotifier::onRunCompleted(review, SyncTrigger::manual);
        SyncResultNotifier::onRunCompleted(review, SyncTrigger::automatic);
        QCOMPARE(shown.notices.size(), 4);
        QCOMPARE(shown.notices[2].confirmLabel, QStringLiteral("OK"));
        QVERIFY(!shown.notices[2].confirmOpensIssues);
        QVERIFY(!shown.notices[3].tapOpensIssues);

        // The counts follow the queue: an offline sale written to the database shows as
        // waiting at once, and nothing is sent for it.
        auto& engine = registry().find<OfflineSyncService>();
        QTRY_VERIFY(!engine.isSyncing());
        QTest::qWait(50);  // what the run's end queued, before the counts are read
        const int batches = h.server.count("POST", QStringLiteral("/sync/batch"));
        const int pending = engine.pendingCount();
        db::SalesCompanion sale;
        sale.id = QStringLiteral("kept-1");
        sale.receiptNumber = QStringLiteral("REC-1");
        sale.totalAmount = 500.0;
        sale.amountPaid = 500.0;
        sale.paymentMethod = QStringLiteral("cash");
        sale.paymentStatus = QStringLiteral("paid");
        sale.createdAt = h.clock.now();
        sale.synced = false;
        db::SyncQueueCompanion entry;
        entry.id = QStringLiteral("q-kept-1");
        entry.operationId = QStringLiteral("kept-1");
        entry.type = QStringLiteral("sale.create");
        entry.clientTimestamp = h.clock.now();
        entry.payloadJson = QStringLiteral("{}");
        entry.syncStatus = QStringLiteral("pending");
        test::await(registry().find<db::AppDatabase>().recordSaleTransaction(
            std::move(sale), {}, std::nullopt, std::move(entry)));
        QTRY_COMPARE(engine.pendingCount(), pending + 1);
        QTest::qWait(50);  // no run may start
        QVERIFY(!engine.isSyncing());
        QCOMPARE(h.server.count("POST", QStringLiteral("/sync/batch")), batches);

        // Sign-out deletes the forms of the session with the other feature controllers.
        RouteBindings::app().apply({QStringLiteral("InventoryBinding")});
        registry().find<inventory::ProductFormController>();
        registry().find<inventory::AdjustStockController>();
        test::await(auth.logout(false));
        QVERIFY(!registry().isRegistered<inventory::ProductFormController>());
        QVERIFY(!registry().isRegistered<inventory::AdjustStockController>());
    }

    // The running program's session scope holds its feature controllers in their order,
    // the workspaces screen's last, and a sign-out deletes the real controllers in it.
    void signOutEndsTheSessionsControllersInTheirOrder() {
        auto& h = *m_harness;
        test::LocalApi api(h.server);
        const QString password = QStringLiteral("Counter-Demo-7");
        test::seedDemoShop(api, password);
        QCOMPARE(h.run(), Outcome::application);
        QCOMPARE(registry().find<ControllerScope>().names(),
                 QStringList({"DashboardController", "InventoryController",
                              "ProductFormController", "AdjustStockController", "SalesController",
                              "PosController", "SalesHistoryController", "SyncIssuesController",
                              "DebtsController", "DebtPaymentDialogController", "TeamController",
                              "NotificationController", "NotificationSettingsController",
                              "AccountDeletionController", "BusinessController",
                              "SettingsController", "ChangePasswordController", "HelpController",
                              "MainController",
                              "AddMemberDialogController", "SecuritySettingsController",
                              "WorkspaceController"}));
        auto& auth = registry().find<AuthController>();
        QVERIFY(test::await(auth.login(QStringLiteral("admin@demo.pazuno.test"), password))
                    .isSuccess());

        // Built in another order than the scope's, as the screens would build them.
        RouteBindings::app().apply({QStringLiteral("WorkspaceBinding"),
                                    QStringLiteral("SettingsBinding"),
                                    QStringLiteral("ShellBinding"),
                                    QStringLiteral("InventoryBinding")});
        QStringList deleted;
        QObject watching;
        const auto watch = [&](QObject& controller, const char* name) {
            QObject::connect(&controller, &QObject::destroyed, &watching,
                             [&deleted, name] { deleted << QString::fromLatin1(name); });
        };
        watch(registry().find<WorkspaceController>(), "WorkspaceController");
        watch(registry().find<MainController>(), "MainController");
        watch(registry().find<SettingsController>(), "SettingsController");
        watch(registry().find<SalesController>(), "SalesController");
        watch(registry().find<inventory::AdjustStockController>(), "AdjustStockController");
        watch(registry().find<inventory::ProductFormController>(), "ProductFormController");

        test::await(auth.logout(false));
        QCOMPARE(deleted, QStringList({"ProductFormController", "AdjustStockController",
                                       "SalesController", "SettingsController", "MainController",
                                       "WorkspaceController"}));
        QVERIFY(!registry().isPrepared<WorkspaceController>());
        QVERIFY(!registry().isPrepared<MainController>());
        QVERIFY(!registry().isPrepared<SettingsController>());
    }

    // Sign-out leaves no controller of the session alive. Every binding and held
    // controller of the route table is run and every controller registered is built, as
    // the screens would, and then every member of the session's scope through the
    // registry: a member no binding registers fails here. After the sign-out only the
    // signed-out pages' own controllers (those their bindings register) may be left, and
    // none of the scope's. A controller registered without an entry in the scope is
    // caught here, whatever its name, and so is one the start-up registers before anyone
    // signs in.
    void signOutLeavesNoControllerOfTheSessionAlive() {
        auto& h = *m_harness;
        test::LocalApi api(h.server);
        const QString password = QStringLiteral("Counter-Demo-7");
        test::seedDemoShop(api, password);
        const auto isController = [](const std::string& name) {
            return QString::fromStdString(name).endsWith(QLatin1String("Controller"));
        };
        const auto registered = [] {
            const std::vector<std::string> names = registry().registeredTypeNames();
            return std::set<std::string>(names.begin(), names.end());
        };
        // The signed-out pages' own controllers: what their bindings register in a registry
        // nothing else has written to yet (the start-up registers the session's too).
        QVERIFY(registered().empty());
        std::set<std::string> ofSignedOutPages;
        {
            RouteBindings bindings;
            registerRouteBindings(bindings);
            for (const RouteDefinition& route : RouteTable::app().routes())
                if (GoAuthGuard::publicLocations().contains(route.pattern))
                    bindings.apply(route.bindings);
            for (const std::string& name : registered())
                if (isController(name)) ofSignedOutPages.insert(name);
            registry().clear();
        }
        QVERIFY(!ofSignedOutPages.empty());

        QCOMPARE(h.run(), Outcome::application);
        const auto controllersAlive = [&isController] {
            QStringList names;
            for (const std::string& name : registry().temporaryTypeNamesInOrder())
                if (isController(name)) names << ControllerScope::typeName(name);
            names.sort();
            return names;
        };
        const auto applyPages = [](bool signedIn) {
            const RouteTable& table = RouteTable::app();
            if (signedIn) RouteBindings::app().apply(table.shellBindings());
            for (const RouteDefinition& route : table.routes()) {
                if (GoAuthGuard::publicLocations().contains(route.pattern) == signedIn) continue;
                RouteBindings::app().apply(route.bindings);
                if (!route.heldController.isEmpty())
                    RouteBindings::app().acquire(route.heldController);
            }
        };

        // Signed out, only the signed-out pages' controllers are built; what the start-up
        // registered for the session's pages waits for someone to sign in.
        applyPages(false);
        registry().buildEvery(
            [&](const std::string& name) { return ofSignedOutPages.count(name) > 0; });
        const QStringList signedOut = controllersAlive();
        auto& auth = registry().find<AuthController>();
        QVERIFY(test::await(auth.login(QStringLiteral("admin@demo.pazuno.test"), password))
                    .isSuccess());
        applyPages(true);
        registry().buildEvery(isController);
        ControllerScope& scope = registry().find<ControllerScope>();
        const QStringList unbuilt = scope.buildEach();
        QVERIFY2(unbuilt.isEmpty(), qPrintable(QStringLiteral("no binding registers: ") +
                                               unbuilt.join(QStringLiteral(", "))));
        const QStringList ofTheSession = controllersAlive();
        for (const QString& member : scope.names())
            QVERIFY2(ofTheSession.contains(member), qPrintable(member));
        QVERIFY2(ofTheSession.size() > signedOut.size() + 10, qPrintable(ofTheSession.join(' ')));

        test::await(auth.logout(false));
        QStringList left;
        for (const QString& name : controllersAlive())
            if (!signedOut.contains(name) || scope.names().contains(name)) left << name;
        QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("alive after sign-out: ") +
                                            left.join(QStringLiteral(", "))));
    }

    // A new user's first run, as it looks on screen: the application root in a window,
    // every service in its order, the reachability probe and the first-open report after
    // the first frame, the sign-in screen, sign-in by keyboard; only then does the
    // catalogue (products and newest sales) arrive in the local database.
    void aNewUserSignsInAndTheCatalogueArrives() {
        auto& h = *m_harness;
        test::LocalApi api(h.server);
        const QString password = QStringLiteral("Counter-Demo-7");
        const test::DemoShop shop = test::seedDemoShop(api, password);
        // The owner of the demo shop, under an address the sign-in form accepts (the demo
        // accounts' ".local" is longer than the form's top-level domains of 2 to 4 letters).
        const QString email = QStringLiteral("owner@cornershop.ng");
        test::LocalApi::AccountSeed owner;
        owner.email = email;
        owner.password = password;
        owner.firstName = QStringLiteral("Bola");
        owner.lastName = QStringLiteral("Ige");
        owner.phone = QStringLiteral("+2348030000001");
        owner.memberships = {{shop.businessId, QStringLiteral("admin"), true}};
        api.addAccount(owner);
        // The update check of the application root stays off: nothing leaves the machine.
        qputenv("PAZUNO_UPDATE_CHECK_DELAY_SECONDS", "-1");
        const auto restore = qScopeGuard([] { qunsetenv("PAZUNO_UPDATE_CHECK_DELAY_SECONDS"); });
        startup::registerApplicationQml(QStringLiteral(PAZUNO_ASSET_DIR));
        WindowView view;
        QVERIFY(QTest::qWaitForWindowExposed(&view.window));
        auto options = h.options();
        options.rootPage = QUrl(QStringLiteral("qrc:/qml/Pazuno/App/MainApp.qml"));
        h.sequence = std::make_unique<StartupSequence>(view, options);

        QCOMPARE(test::await(h.sequence->run()), Outcome::application);
        QStringList all;
        for (const auto& e : table()) all << e.name;
        QCOMPARE(registryOrder(), all);
        QCOMPARE(view.shown, QList<QUrl>{options.rootPage});
        QVERIFY(view.find(QStringLiteral("mainApp")));

        // After the first frame: the probe of the API's origin and the first-open report.
        auto probed = [&h] {
            const auto requests = h.server.requests();
            return std::any_of(requests.cbegin(), requests.cend(), [](const auto& r) {
                return r.method == "HEAD" && r.path == QLatin1String("/");
            });
        };
        QTRY_VERIFY(probed());
        QCOMPARE(h.firstOpenReports().size(), 1);

        // Nobody is signed in: the sign-in screen, and nothing of the shop asked for yet.
        auto& router = AppRouter::router();
        QCOMPARE(router.location(), QStringLiteral("/auth/login"));
        QCOMPARE(h.server.count("GET", QStringLiteral("/inventory")), 0);
        QCOMPARE(h.server.count("GET", QStringLiteral("/sales")), 0);

        auto input = [&](const char* field) {
            QQuickItem* item = view.find(QString::fromLatin1(field));
            return item ? item->property("input").value<QQuickItem*>() : nullptr;
        };
        QTRY_VERIFY(input("emailField") && input("emailField")->hasActiveFocus());
        view.type(email);
        QCOMPARE(input("emailField")->property("text").toString(), email);
        QTest::keyClick(&view.window, Qt::Key_Tab);
        QTRY_VERIFY(input("passwordField")->hasActiveFocus());
        view.type(password);
        QCOMPARE(input("passwordField")->property("text").toString(), password);
        QTest::keyClick(&view.window, Qt::Key_Return);

        QTRY_COMPARE(h.server.count("POST", QStringLiteral("/auth/login")), 1);
        QTRY_VERIFY_WITH_TIMEOUT(router.location() != QLatin1String("/auth/login"), 10000);
        auto* hydration = CatalogHydrationService::to();
        QVERIFY(hydration);
        QTRY_VERIFY_WITH_TIMEOUT(hydration->lastHydratedAt().has_value(), 10000);

        // The whole demo catalogue and its sales are on the device, under the session.
        const auto inventory = h.server.requests("GET", QStringLiteral("/inventory"));
        QVERIFY(!inventory.isEmpty());
        QVERIFY(inventory.first().header("Authorization").startsWith("Bearer "));
        QVERIFY(h.server.count("GET", QStringLiteral("/sales")) >= 1);
        auto count = [](const char* table) {
            const std::string sql = std::string("SELECT COUNT(*) FROM \"") + table + "\"";
            return test::await(registry().find<db::AppDatabase>().run(
                [sql](db::Connection& c) { return std::get<qint64>(*c.scalar(sql)); }));
        };
        QCOMPARE(count("products"), qint64(32));  // the demo shop's catalogue
        QCOMPARE(count("sales"), qint64(api.sales(shop.businessId).size()));
        QVERIFY(count("sale_items") > 0);
    }

private:
    std::unique_ptr<Harness> m_harness;
};

int main(int argc, char** argv) {
    pazuno::test::isolateEnvironment();
    QGuiApplication app(argc, argv);
    TestStartupSequence tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_startup_sequence.moc"
