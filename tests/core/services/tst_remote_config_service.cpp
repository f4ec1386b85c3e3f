// RemoteConfigService: its defaults, the bounded set-up, the background fetch, live
// updates and the maintenance switch moving the router. End to end through the
// real plug-ins and a fake service on 127.0.0.1, or over a scripted channel where a
// call must be held or an update pushed.

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include "core/config/settings.h"
#include "core/plugins/firebase_core_client.h"
#include "core/services/remote_config/maintenance_navigator.h"
#include "core/services/remote_config/remote_config_service.h"
#include "pazuno/engine/channels.h"
#include "pazuno/plugins/firebase_core.h"
#include "pazuno/plugins/remote_config.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/test_environment.h"
#include "support/test_registrar.h"

using namespace pazuno;
using test::FakeApiServer;
using test::FakeResponse;
using test::Fault;

namespace {

// The project id in the path has to match the projectId that EndToEnd gives to initializeApp;
// change one alone and the routes set on the fake service no longer fit the request.
const QString fetchPath = QStringLiteral("/v1/projects/pazuno-test/namespaces/firebase:fetch");
const QString channelName = QString::fromLatin1(engine::channel::remoteConfig);

class FakeNavigator final : public MaintenanceNavigator {
public:
    [[nodiscard]] QString currentLocation() const override { return location; }
    void go(const QString& to) override {
        went << to;
        location = to;
    }
    QString location;
    QStringList went;
};

// A template answer with these entries (texts).
FakeResponse template_(const QVariantMap& entries) {
    const QJsonObject body{{"entries", QJsonObject::fromVariantMap(entries)}, {"state", "UPDATE"}};
    return {200, QJsonDocument(body).toJson(QJsonDocument::Compact), {}};
}

// The real plug-ins on a messenger of their own and the fake service they fetch from.
struct EndToEnd {
    // Initialises the Firebase app before a service exists, over the same messenger the service
    // will use. A failure ends the whole run through qFatal, because a QVERIFY here would only
    // leave the constructor and let the test go on without an app.
    EndToEnd() {
        plugins::firebase_core::registerWith(&registrar);
        plugins::remote_config::registerWith(&registrar);
        FirebaseOptions app;
        app.apiKey = QStringLiteral("AIzaTestKey");
        app.appId = QStringLiteral("1:1:web:1");
        app.projectId = QStringLiteral("pazuno-test");
        const auto error =
            test::await(FirebaseCoreClient(&registrar.m_messenger).initializeApp(app));
        if (error) qFatal("%s", qPrintable(*error));
    }

    // The options hold pointers to the messenger and the clock, and a callback into this object,
    // so the fixture must outlive the service. The tests get this by declaring the fixture first,
    // since locals are destroyed in reverse order.
    std::unique_ptr<RemoteConfigService> service(
        std::chrono::milliseconds fetchTimeout = std::chrono::seconds(10)) {
        RemoteConfigService::Options options;
        options.messenger = &registrar.m_messenger;
        options.clock = &clock;
        options.navigator = [this] { return &navigator; };
        RemoteConfigSettings settings;
        settings.fetchTimeout = fetchTimeout;
        // With no minimum interval a test can fetch again straight after the background fetch;
        // theBackgroundFetchBringsTheValues does so twice and expects a refresh each time.
        settings.minimumFetchInterval = std::chrono::seconds(0);
        settings.endpoint = server.origin().toString();
        // Nothing answers the stream here: the connection is refused at once.
        settings.realtimeEndpoint = QStringLiteral("http://127.0.0.1:9");
        options.settings = settings;
        return std::make_unique<RemoteConfigService>(options);
    }

    // init, then waits for the background fetch.
    static void start(RemoteConfigService& service) {
        QSignalSpy fetched(&service, &RemoteConfigService::backgroundFetchFinished);
        QCOMPARE(test::await(service.init()), &service);
        // wait() needs a fresh signal and would time out if the fetch were already over, so the
        // count is looked at first. That count is reliable because the spy was attached before
        // init().
        QVERIFY(fetched.count() == 1 || fetched.wait(5000));
    }

    test::TestRegistrar registrar{QStringLiteral("firebase")};
    FakeApiServer server{QString()};
    test::FakeClock clock;
    FakeNavigator navigator;
};

// A channel whose answers a test writes: fixed replies, calls held until released,
// and pushed events.
struct Scripted {
    // One handler answers the calls on the channel. It logs the call first, then parks it if its
    // method is held, then replies; a held call therefore still shows up in count() and
    // argumentsOf().
    Scripted() {
        messenger.setMethodHandler(
            channelName, [this](const engine::MethodCall& call, engine::MethodResponder responder) {
                calls << call;
                if (held.contains(call.method)) {
                    // The responder is moved out, so the call stays open after the handler
                    // returns; aSlowSetUpIsBoundedToTwoSeconds keeps setDefaults open this way.
                    waiting.push_back(std::move(responder));
                    return;
                }
                if (call.method == QLatin1String("getAll")) {
                    QVariantMap all;
                    for (auto it = remote.begin(); it != remote.end(); ++it)
                        all.insert(it.key(), QVariantMap{{"value", *it}, {"source", "remote"}});
                    return responder.success(all);
                }
                if (call.method == QLatin1String("fetchAndActivate") ||
                    call.method == QLatin1String("activate"))
                    return responder.success(true);
                responder.success(true);
            });
    }
    // The handler captures this object, so it is taken off the messenger before the members it
    // uses are destroyed.
    ~Scripted() { messenger.setMethodHandler(channelName, nullptr); }

    // Leaves options.settings unset, so the logged calls show the service's own settings;
    // theClientGetsTheDefaultsAndItsSettings reads them back.
    std::unique_ptr<RemoteConfigService> service() {
        RemoteConfigService::Options options;
        options.messenger = &messenger;
        options.clock = &clock;
        options.navigator = [this] { return &navigator; };
        return std::make_unique<RemoteConfigService>(options);
    }
    // The event names the changed keys but carries no values. A test has to put the new value in
    // remote before pushing, as getAll is the call that hands values out.
    void pushUpdate(const QStringList& keys) {
        messenger.sendEvent(channelName, QVariantMap{{"type", "update"}, {"changedKeys", keys}});
    }
    // Returns the arguments of the first matching call. Without one it gives an invalid QVariant,
    // whose toMap() is an empty map, so a missing call shows up as a failed comparison.
    [[nodiscard]] QVariant argumentsOf(const QString& method) const {
        for (const auto& c : calls)
            if (c.method == method) return c.arguments;
        return {};
    }
    [[nodiscard]] int count(const QString& method) const {
        int n = 0;
        for (const auto& c : calls) n += c.method == method;
        return n;
    }

    engine::LocalMessenger messenger;
    test::FakeClock clock;
    FakeNavigator navigator;
    QMap<QString, QString> remote;
    QStringList held;
    std::vector<engine::MethodResponder> waiting;
    QList<engine::MethodCall> calls;
};

// The same defaults are spelled out again in theClientGetsTheDefaultsAndItsSettings, so a changed
// default has to be edited in both places.
void verifyDefaults(const RemoteConfigService& s) {
    QCOMPARE(s.isMaintenanceMode(), false);
    QCOMPARE(s.maintenanceOn(), false);
    QCOMPARE(s.maintenanceTitle(), "We're doing some maintenance");
    QCOMPARE(s.maintenanceMessage(), "We're making a few improvements to Pazuno.");
    QCOMPARE(s.tutorialsCatalogJson(), "");
    QCOMPARE(s.hausaPromptEnabled(), false);
}

}  // namespace

// QtTest runs each private slot as a test, and a slot with the _data suffix fills the table for
// its namesake. Each test builds its own messenger and clock, so their order does not matter.
class TestRemoteConfigService : public QObject {
    Q_OBJECT
private slots:
    // No handler is registered on the messenger, so the calls find no plug-in. init() must still
    // resolve and the background fetch must still report its end. The version stays 0, where a
    // plug-in without a server gives 1.
    void withoutAPlugInTheDefaultsStay() {
        engine::LocalMessenger nothing;
        test::FakeClock clock;
        RemoteConfigService::Options options;
        options.messenger = &nothing;
        options.clock = &clock;
        RemoteConfigService service(options);
        verifyDefaults(service);
        QSignalSpy fetched(&service, &RemoteConfigService::backgroundFetchFinished);
        QCOMPARE(test::await(service.init()), &service);
        QVERIFY(fetched.count() == 1 || fetched.wait(5000));
        verifyDefaults(service);
        QCOMPARE(service.configVersion(), 0);
    }

    void withoutAServerTheDefaultsStay() {
        EndToEnd e;
        // The service drops every connection without an answer.
        auto service = e.service();
        e.server.route("POST", fetchPath, FakeResponse{});
        e.server.setFault(fetchPath, Fault{.drop = true});
        EndToEnd::start(*service);
        verifyDefaults(*service);
        // Refreshed once, from the defaults, when the set-up finished.
        QCOMPARE(service->configVersion(), 1);
    }

    void theBackgroundFetchBringsTheValues() {
        EndToEnd e;
        e.server.route("POST", fetchPath,
                       template_({{"is_maintenance_mode", "false"},
                                  {"maintenance_title", "Title"},
                                  {"maintenance_message", "Message"},
                                  {"tutorials_catalog", "{\"videos\": []}"},
                                  {"hausa_prompt_enabled", "true"}}));
        auto service = e.service();
        QSignalSpy versions(service.get(), &RemoteConfigService::configVersionChanged);
        EndToEnd::start(*service);
        QCOMPARE(service->maintenanceTitle(), "Title");
        QCOMPARE(service->maintenanceMessage(), "Message");
        QCOMPARE(service->tutorialsCatalogJson(), "{\"videos\": []}");
        QCOMPARE(service->hausaPromptEnabled(), true);
        QCOMPARE(service->isMaintenanceMode(), false);
        // One refresh at set-up, one after the fetch: each raises the version by one.
        QCOMPARE(service->configVersion(), 2);
        QCOMPARE(versions.count(), 2);

        // A key removed on the server falls back to its default; the version still rises
        // when nothing else changed.
        e.server.route("POST", fetchPath, template_({{"hausa_prompt_enabled", "true"}}));
        test::await(service->fetchAndActivate());
        QCOMPARE(service->maintenanceTitle(), "We're doing some maintenance");
        QCOMPARE(service->configVersion(), 3);
        test::await(service->fetchAndActivate());
        QCOMPARE(service->configVersion(), 4);
    }

    void maintenanceAtStartMovesTheRouterAfterTheBackgroundFetch() {
        EndToEnd e;
        e.server.route("POST", fetchPath, template_({{"is_maintenance_mode", "true"}}));
        e.navigator.location = QStringLiteral("/sales");
        auto service = e.service();
        // ignoreMessage has to be set before the message is logged, and the test fails if the
        // message does not come; this makes it a check that the redirect was announced.
        QTest::ignoreMessage(QtInfoMsg, "Redirecting to Maintenance Mode (mid-session)");
        EndToEnd::start(*service);
        QVERIFY(service->maintenanceOn());
        QCOMPARE(e.navigator.went, QStringList{"/maintenance"});
        // fetchAndActivate alone moves nothing (the maintenance page navigates itself).
        e.server.route("POST", fetchPath, template_({{"is_maintenance_mode", "false"}}));
        test::await(service->fetchAndActivate());
        QVERIFY(!service->maintenanceOn());
        QCOMPARE(e.navigator.went, QStringList{"/maintenance"});
    }

    void aSlowFetchTimesOutAndKeepsTheValues() {
        EndToEnd e;
        e.server.route("POST", fetchPath, template_({{"maintenance_title", "Late"}}));
        // The request is taken but not answered, so the client's time-out has to end the fetch.
        // The 200 ms used below also lie inside the 5000 ms that start() waits; with 10 s that
        // wait would run out first.
        e.server.setFault(fetchPath, Fault{.hang = true});
        // The service's own time-out is 10 s; the test shortens it to keep the run quick.
        auto service = e.service(std::chrono::milliseconds(200));
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression("^Error fetching Remote Config: \\[fetch-timeout\\]"));
        EndToEnd::start(*service);
        verifyDefaults(*service);
        QCOMPARE(e.server.count("POST", fetchPath), 1);
    }

    void aDamagedAnswerKeepsTheLastGoodValues() {
        EndToEnd e;
        e.server.route("POST", fetchPath, template_({{"maintenance_title", "Good"}}));
        auto service = e.service();
        EndToEnd::start(*service);
        QCOMPARE(service->maintenanceTitle(), "Good");
        // Status 200 with JSON cut off inside the entries object: the answer must be turned down
        // for its body, not its status.
        e.server.route("POST", fetchPath,
                       FakeResponse{200, "{\"entries\": {\"maintenance_title\"", {}});
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression("^Error fetching Remote Config: \\[invalid-response\\]"));
        const int version = service->configVersion();
        test::await(service->fetchAndActivate());
        QCOMPARE(service->maintenanceTitle(), "Good");
        QCOMPARE(service->configVersion(), version);
    }

    void theClientGetsTheDefaultsAndItsSettings() {
        Scripted s;
        auto service = s.service();
        test::await(service->init());
        const QVariantMap defaults = s.argumentsOf("setDefaults").toMap().value("defaults").toMap();
        QCOMPARE(defaults,
                 (QVariantMap{{"is_maintenance_mode", false},
                              {"maintenance_title", "We're doing some maintenance"},
                              {"tutorials_catalog", ""},
                              {"maintenance_message", "We're making a few improvements to Pazuno."},
                              {"hausa_prompt_enabled", false}}));
        const QVariantMap settings = s.argumentsOf("setConfigSettings").toMap();
        // Compared as doubles, so the check does not depend on the numeric type in the message.
        // Scripted sets no values, so 10 and 3600 seconds come from the service.
        QCOMPARE(settings.value("fetchTimeoutSeconds").toDouble(), 10.0);
        QCOMPARE(settings.value("minimumFetchIntervalSeconds").toDouble(), 3600.0);
        // The endpoints are settings (the test environment's, or the compiled ones).
        QCOMPARE(settings.value("endpoint").toString(),
                 pazuno::settings::value(pazuno::settings::remoteConfigEndpoint));
        QCOMPARE(s.count("ensureInitialized"), 1);
        QTRY_COMPARE(s.count("listen"), 1);
    }

    // Time is driven by the fake clock, so the two seconds pass without waiting. The bound is
    // pinned from both sides: at 1999 ms nothing has been given up, at 2000 ms init() resolves
    // although setDefaults is still unanswered.
    void aSlowSetUpIsBoundedToTwoSeconds() {
        Scripted s;
        s.held = QStringList{"setDefaults"};
        s.remote.insert("maintenance_title", "Remote");
        auto service = s.service();
        QSignalSpy fetched(service.get(), &RemoteConfigService::backgroundFetchFinished);
        auto init = service->init();
        // The limit must be armed before the clock is advanced, or the time would pass with no
        // timer to fire.
        QVERIFY(s.clock.pendingTimers() > 0);
        s.clock.advance(std::chrono::milliseconds(1999));
        QCoreApplication::processEvents();
        QCOMPARE(fetched.count(), 0);
        QCOMPARE(s.count("fetchAndActivate"), 0);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^Error initializing Remote Config: "));
        // The warning is expected from this step on; had it come during the first 1999 ms, it
        // would not have been matched and the test would fail.
        s.clock.advance(std::chrono::milliseconds(1));
        QCOMPARE(test::await(std::move(init)), service.get());
        // Not refreshed by the set-up; the background fetch still runs and refreshes.
        QVERIFY(fetched.count() == 1 || fetched.wait(5000));
        QCOMPARE(service->maintenanceTitle(), "Remote");
        QCOMPARE(service->configVersion(), 1);
    }

    // went lists only the moves caused by the live update. One follows when the switch is on away
    // from the maintenance page, or off while on it; an empty location gets none.
    void liveUpdatesMoveTheRouter_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("maintenance");
        QTest::addColumn<QStringList>("went");
        QTest::newRow("on, on the sales screen") << "/sales" << true << QStringList{"/maintenance"};
        QTest::newRow("on, on a detail page") << "/sales/42" << true << QStringList{"/maintenance"};
        QTest::newRow("off, on the maintenance page")
            << "/maintenance" << false << QStringList{"/splash"};
        QTest::newRow("off, elsewhere") << "/sales" << false << QStringList{};
        QTest::newRow("on, already there") << "/maintenance" << true << QStringList{};
        QTest::newRow("on, no route shown yet") << "" << true << QStringList{};
    }
    void liveUpdatesMoveTheRouter() {
        QFETCH(QString, location);
        QFETCH(bool, maintenance);
        QFETCH(QStringList, went);
        Scripted s;
        s.navigator.location = location;
        // At start the switch agrees with where the router is: the background fetch moves
        // nothing.
        s.remote.insert("is_maintenance_mode",
                        location == QLatin1String("/maintenance") ? "true" : "false");
        auto service = s.service();
        QSignalSpy fetched(service.get(), &RemoteConfigService::backgroundFetchFinished);
        test::await(service->init());
        QVERIFY(fetched.count() == 1 || fetched.wait(5000));
        // The update is pushed only once the service listens; an event sent earlier could be lost.
        QTRY_COMPARE(s.count("listen"), 1);
        QCOMPARE(s.navigator.went, QStringList{});

        // In the row "off, on the maintenance page" remote goes from "true" to "false" and the
        // router to /splash. In "on, already there" it stays "true": the version still rises by
        // one, but no move follows.
        s.remote.insert("is_maintenance_mode", maintenance ? "true" : "false");
        const int version = service->configVersion();
        s.pushUpdate({"is_maintenance_mode"});
        QTRY_COMPARE(service->configVersion(), version + 1);
        QCOMPARE(s.count("activate"), 1);
        QCOMPARE(service->isMaintenanceMode(), maintenance);
        QCOMPARE(s.navigator.went, went);
    }
};

PAZUNO_TEST_MAIN(TestRemoteConfigService)
#include "tst_remote_config_service.moc"
