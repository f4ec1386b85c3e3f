/*
 * Runs the network service and the API client against a fake HTTP server, a fake platform channel
 * and a hand-driven clock, and checks when the service holds itself online or offline. A HEAD on
 * "/" is a probe and traffic on "/echo" stands for ordinary API calls, so the server's request log
 * shows what was sent. Timers move only when a test advances the clock, while replies arrive
 * through the Qt event loop. Tests therefore wait with QTRY checks or await until a request has
 * landed before they move time. The service, config and client are rebuilt for each test, because
 * the registry and other process-wide state outlive a single one.
 */
#include <QSignalSpy>
#include <QtTest>

#include "core/network/api_client.h"
#include "core/network/failure.h"
#include "core/network/network_reachability_interceptor.h"
#include "core/network/refresh_interceptor.h"
#include "core/network/transport_outcome.h"
#include "core/plugins/connectivity.h"
#include "core/services/lifecycle/app_lifecycle.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/reachability/network_service.h"
#include "support/fake_api_server.h"
#include "support/fake_channel.h"
#include "support/fake_clock.h"
#include "support/test_environment.h"

using namespace pazuno;
using namespace std::chrono_literals;
using pazuno::test::FakeApiServer;
using pazuno::test::FakeResponse;
using pazuno::test::Fault;
using pazuno::test::Outcome;
using pazuno::test::outcomeOf;

// Both enums travel through QTest::addColumn and QFETCH, which store values in QVariant-like form
// and need the types known to the meta-type system.
Q_DECLARE_METATYPE(pazuno::TransportErrorKind)
Q_DECLARE_METATYPE(pazuno::ErrorDetail::Type)

class TestNetworkService : public QObject {
    Q_OBJECT

    std::unique_ptr<pazuno::test::FakeClock> clock;
    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<engine::LocalMessenger> messenger;
    std::unique_ptr<pazuno::test::FakeChannel> connectivityChannel;
    // Shared with the registry: closedServiceStaysStill removes the registry's entry and still
    // inspects the closed object through this pointer.
    std::shared_ptr<NetworkService> service;
    std::unique_ptr<ApiClient> api;

    int probes() const { return server->count("HEAD", QStringLiteral("/")); }
    // Whatever is not a probe counts here, so a stray request on another path would also break the
    // "nothing was sent" checks.
    int echoes() const { return server->requests().size() - probes(); }

    // Probes that fail: the server holds them until the 8-second limit runs out. (A dropped
    // connection would not do: the network layer resends a HEAD once by itself.)
    void holdProbes() { server->setFault(QStringLiteral("/"), {.hang = true}); }

    // Runs one probe that times out.
    // Offline through a failed probe; the recovery timer then waits its first 5 seconds.
    void enterOffline() {
        holdProbes();
        clock->advance(1ms);  // after the last answer, or that answer would count as news
        const int before = probes();
        // The argument true asks for a probe of its own even if one is already under way, as
        // freshCheckOutranksTheOlderProbe relies on.
        auto probe = service->checkReachability(true);
        // The HEAD must have reached the server before time moves, so that the 8-second advance
        // ends a probe that is really being held.
        QTRY_COMPARE(probes(), before + 1);
        clock->advance(NetworkService::probeTimeout);
        QVERIFY(!pazuno::test::await(std::move(probe)));
        QVERIFY(!service->isOnline());
        // Later probes are answered again from here on. A test that wants recovery probes to fail
        // must call holdProbes() once more.
        server->clearFault(QStringLiteral("/"));
    }

    // init() starts the first probe by itself. Waiting for its end gives tests a fixed start:
    // online, one probe counted, none under way.
    void initWithFirstProbe() {
        QVERIFY(pazuno::test::await(service->init()) == service.get());
        QTRY_COMPARE(probes(), 1);
        QTRY_VERIFY(!service->isProbing());
    }

private slots:
    // Qt Test calls this before each test function and each data row, so rows of one table share
    // no service or server.
    void init() {
        registry().clear();
        // Static state survives the objects built here, so it is cleared by hand or one test's
        // refresh state would leak into the next.
        RefreshInterceptor::resetProcessState();
        clock = std::make_unique<pazuno::test::FakeClock>();
        server = std::make_unique<FakeApiServer>();
        server->route("HEAD", "/", FakeResponse{200, {}, {}});
        server->route("*", "/echo", FakeResponse::ok(Json::object()));
        AppConfig config = AppConfig::fromEnvironment(Environment::prod);
        config.baseUrl = server->baseUrl().toString();
        // The server picks its own address, so the production config is copied and only its base
        // URL is replaced before it is registered.
        registry().put<AppConfig>(std::make_shared<AppConfig>(config),
                                  {.tag = {}, .permanent = true});
        messenger = std::make_unique<engine::LocalMessenger>();
        connectivityChannel = std::make_unique<pazuno::test::FakeChannel>(
            *messenger, QString::fromLatin1(engine::channel::connectivity));
        // Gives the platform query a neutral answer, so the tests' outcome hangs on probes and
        // requests and not on a reported connection type.
        connectivityChannel->answer("check", engine::ChannelReply::success(QStringList{"unknown"}));
        service = std::make_shared<NetworkService>(*clock,
                                                   std::make_shared<Connectivity>(messenger.get()));
        // The client and the interceptor below are constructed without a service; registering this
        // one is what lets their reports reach it.
        registry().put<NetworkService>(service);
        api = std::make_unique<ApiClient>(config, *clock);
    }

    // Tears down in the reverse order of init(): the client and service go first, while the
    // messenger, server and clock they were given still exist.
    void cleanup() {
        api.reset();
        registry().clear();  // closes the service
        service.reset();
        connectivityChannel.reset();
        messenger.reset();
        server.reset();
        clock.reset();
        // The lifecycle object is a process-wide singleton. A test that stops between paused and
        // resumed would otherwise leave the next one paused.
        AppLifecycle::instance().setState(AppLifecycleState::resumed);
    }

    void startsOnlineUntilAProbeFails() {
        holdProbes();
        QSignalSpy changes(service.get(), &NetworkService::isOnlineChanged);
        pazuno::test::await(service->init());
        QVERIFY(service->isOnline());  // before the first probe has answered
        QTRY_COMPARE(probes(), 1);
        // Checks the limit from both sides: at 7.999 seconds the service is still online, and the
        // last millisecond turns it offline with a single change signal.
        clock->advance(NetworkService::probeTimeout - 1ms);
        QVERIFY(service->isOnline());
        clock->advance(1ms);
        QTRY_VERIFY(!service->isOnline());
        QCOMPARE(changes.size(), 1);
        QCOMPARE(probes(), 1);
        // The probe is a HEAD on the API's origin, not on its path.
        QCOMPARE(server->requests().first().path, QStringLiteral("/"));
    }

    void anyAnswerMeansReachable_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("200") << 200;
        QTest::newRow("404") << 404;
        QTest::newRow("500") << 500;
        QTest::newRow("redirect, not followed") << 301;
    }

    void anyAnswerMeansReachable() {
        QFETCH(int, status);
        initWithFirstProbe();
        enterOffline();
        // Replaces the default 200 route. The Location header goes out with each status, but only
        // the 301 row gives it a meaning; the count below proves the probe stops at the first
        // answer.
        server->route("HEAD", "/", FakeResponse{status, {}, {{"Location", "/elsewhere"}}});
        QVERIFY(pazuno::test::await(service->checkReachability(true)));
        QVERIFY(service->isOnline());
        QCOMPARE(server->count("HEAD", QStringLiteral("/elsewhere")), 0);

        // A request answered with any status brings the service back as well.
        enterOffline();
        // The 200 row would ask for an error with a success status, so it uses 500 here; the other
        // rows reuse their own status.
        server->route("GET", "/echo",
                      FakeResponse::error(status == 200 ? 500 : status, "server says no"));
        clock->advance(5s);  // the slot opens
        outcomeOf(api->get(QStringLiteral("/echo")));
        QVERIFY(service->isOnline());
    }

    // "counted" is the number of consecutive failures expected after one error, "probe" whether
    // the error starts a probe. The kind alone does not settle it: K::other counts when the detail
    // is protocol and is ignored when the detail is plain text.
    void errorStepReportsByKind_data() {
        QTest::addColumn<TransportErrorKind>("kind");
        QTest::addColumn<ErrorDetail::Type>("detail");
        QTest::addColumn<int>("counted");
        QTest::addColumn<bool>("probe");
        using K = TransportErrorKind;
        using D = ErrorDetail::Type;
        QTest::newRow("connection error") << K::connectionError << D::socket << 1 << true;
        QTest::newRow("connect time-out") << K::connectTimeout << D::text << 1 << true;
        QTest::newRow("bad certificate") << K::badCertificate << D::tls << 1 << true;
        QTest::newRow("connection closed while reading") << K::other << D::protocol << 1 << true;
        QTest::newRow("receive time-out: probe only") << K::receiveTimeout << D::text << 0 << true;
        QTest::newRow("send time-out: probe only") << K::sendTimeout << D::text << 0 << true;
        QTest::newRow("cancelled: nothing") << K::cancelled << D::text << 0 << false;
        QTest::newRow("transform time-out: nothing")
            << K::transformTimeout << D::text << 0 << false;
        QTest::newRow("other without a cause: nothing") << K::other << D::text << 0 << false;
    }

    void errorStepReportsByKind() {
        QFETCH(TransportErrorKind, kind);
        QFETCH(ErrorDetail::Type, detail);
        QFETCH(int, counted);
        QFETCH(bool, probe);
        initWithFirstProbe();
        ApiRequest request;
        // The error is handed straight to the interceptor and never passes through ApiClient, so
        // the start time has to be put on the request by hand.
        request.extras.insert(extra::networkRequestStartedAt, clock->now());
        TransportError error(kind, request, std::nullopt, ErrorDetail{detail, QStringLiteral("x")});
        NetworkReachabilityInterceptor interceptor;
        pazuno::test::await(interceptor.onError(error));
        QCOMPARE(service->consecutiveFailures(), counted);
        QCOMPARE(service->isProbing(), probe);
        // Holds for each row: a single counted failure is not enough to go offline, it only raises
        // the count and leaves the verdict to the probe.
        QVERIFY(service->isOnline());
    }

    // Two requests leave at time 0 and both fail at 1 ms. The first failure counts; the second
    // request had started before that failure, so it adds nothing and the count stays 1. A third
    // request starts at 1 ms and fails too, which makes two and takes the service offline.
    void failuresUnderWayTogetherCountOnce() {
        initWithFirstProbe();
        server->setFault(QStringLiteral("/echo"), {.drop = true});
        server->setFault(QStringLiteral("/"), {.hang = true});  // probes stay undecided
        auto a = api->get(QStringLiteral("/echo"));
        auto b = api->get(QStringLiteral("/echo"));
        clock->advance(1ms);  // both failures are seen after they were sent
        outcomeOf(std::move(a));
        outcomeOf(std::move(b));
        QCOMPARE(service->consecutiveFailures(), 1);
        QVERIFY(service->isOnline());
        QTRY_COMPARE(probes(), 2);  // the second failure only started a probe
        // A later request that fails again is the second counted failure.
        outcomeOf(api->get(QStringLiteral("/echo")));
        QVERIFY(!service->isOnline());
    }

    void offlineRefusesAtOnceExceptOneSlotPerInterval() {
        initWithFirstProbe();
        enterOffline();
        const int before = echoes();
        // The counter is static and carries over from earlier tests, so only the difference is
        // compared.
        const qint64 writes = ApiClient::mutationCount();
        clock->advance(1s);
        const Outcome refused = outcomeOf(api->post(QStringLiteral("/echo"), Json::object()));
        const TransportError& error = std::get<TransportError>(refused);
        QCOMPARE(error.kind(), TransportErrorKind::connectionError);
        QCOMPARE(error.detail().text, QStringLiteral("No internet connection detected."));
        QVERIFY(!error.request().headers.contains(
            "X-Request-ID"));  // the pipeline stopped at its first step
        QCOMPARE(Failure::fromException(error).message(),
                 QStringLiteral("No internet connection detected."));
        QCOMPARE(ApiClient::mutationCount() - writes, 1);  // a refused write still counts
        QVERIFY(
            std::holds_alternative<TransportError>(outcomeOf(api->get(QStringLiteral("/echo")))));
        QCOMPARE(echoes(), before);  // nothing was sent

        // The slot at the end of the interval: a read goes out and serves as the probe.
        holdProbes();
        const int probesBefore = probes();
        // One second has already passed since going offline, so 1 + 4 reaches the 5-second mark at
        // which the recovery timer fires.
        clock->advance(4s);  // the recovery probe starts and is held
        QTRY_COMPARE(probes(), probesBefore + 1);
        // Only "/" is held; "/echo" still answers. The read therefore succeeds while the probe
        // hangs, and that success alone brings the service back.
        const Outcome read = outcomeOf(api->get(QStringLiteral("/echo")));
        QVERIFY(std::holds_alternative<ApiResponse>(read));
        QVERIFY(service->isOnline());
        QCOMPARE(echoes(), before + 1);
        QVERIFY(!service->nextProbeAt());
        // The held probe fails later, but a request succeeded after it started: the service
        // stays online and schedules nothing more.
        QCOMPARE(clock->pendingTimers(), 1);  // the held probe's own time-out
        clock->advance(NetworkService::probeTimeout);
        QTRY_VERIFY(!service->isProbing());
        QVERIFY(service->isOnline());
        QVERIFY(!service->nextProbeAt());
        QCOMPARE(clock->pendingTimers(), 0);
    }

    void offlineWriteWaitsForTheProbe() {
        initWithFirstProbe();
        enterOffline();
        holdProbes();
        // Already includes the recovery probe about to start, so the same number serves below to
        // show that the write added none.
        const int probesBefore = probes() + 1;
        clock->advance(5s);  // recovery probe under way
        QTRY_COMPARE(probes(), probesBefore);
        auto write = api->post(QStringLiteral("/echo"), Json{{"total", 1}});
        // Gives the write a turn of the event loop; without it, a count of zero would only show
        // that nothing had run yet.
        QCoreApplication::processEvents();
        QCOMPARE(server->count("POST", QStringLiteral("/echo")), 0);  // it joined the probe
        // Answers the held HEAD with 204. The probe succeeds, and only then is the waiting POST
        // sent, which is why it is last in the log.
        server->releaseHeld(204);
        const Outcome o = outcomeOf(std::move(write));
        QVERIFY(std::holds_alternative<ApiResponse>(o));
        QCOMPARE(probes(), probesBefore);  // no probe of its own
        const auto log = server->requests();
        QCOMPARE(log.last().method, QByteArray("POST"));
        QVERIFY(service->isOnline());
    }

    void offlineWriteRefusedWhenTheProbeFails() {
        initWithFirstProbe();
        enterOffline();
        holdProbes();
        const int probesBefore = probes();
        clock->advance(5s);  // the recovery probe starts and is held
        QTRY_COMPARE(probes(), probesBefore + 1);
        auto write = api->post(QStringLiteral("/echo"), Json::object());
        clock->advance(NetworkService::probeTimeout);  // the probe it joined fails
        const Outcome first = outcomeOf(std::move(write));
        QVERIFY(std::holds_alternative<TransportError>(first));
        QCOMPARE(std::get<TransportError>(first).kind(), TransportErrorKind::connectionError);
        const int probesAfter = probes();
        // The clock has not moved since the probe failed, so the next slot is still ahead and this
        // write is refused with no probe to join.
        const Outcome second = outcomeOf(api->post(QStringLiteral("/echo"), Json::object()));
        QVERIFY(std::holds_alternative<TransportError>(second));
        QCOMPARE(probes(), probesAfter);  // refused without a probe until the next slot
        QCOMPARE(server->count("POST", QStringLiteral("/echo")), 0);
    }

    void recoveryProbesBackOffAndRestart() {
        initWithFirstProbe();
        enterOffline();
        holdProbes();
        int seen = probes();
        // The wait doubles from 5 seconds and is capped at 60; the repeated 60 proves the cap.
        // Each wait runs from the failure of the probe before: a probe sent at 5 s fails at 13 s,
        // so the next is due 10 seconds later, at 23 s.
        for (const int seconds : {5, 10, 20, 40, 60, 60}) {
            // Exactly one timer at a time: the recovery timer between probes, the probe's own
            // time-out while one is held.
            QCOMPARE(clock->pendingTimers(), 1);
            QCOMPARE(clock->nextDueInMs(), qint64(seconds) * 1000);
            clock->advance(std::chrono::seconds(seconds) - 1ms);
            QCOMPARE(probes(), seen);
            clock->advance(1ms);
            QTRY_COMPARE(probes(), seen + 1);
            seen = probes();
            clock->advance(NetworkService::probeTimeout);  // this recovery probe fails
            QTRY_COMPARE(clock->pendingTimers(), 1);
        }
        // Back online, then offline again: the schedule starts over at 5 seconds.
        server->clearFault(QStringLiteral("/"));
        // The last failed probe left a 60-second wait. This advance reaches its end, and the probe
        // is now answered.
        clock->advance(60s);
        QTRY_VERIFY(service->isOnline());
        QCOMPARE(clock->pendingTimers(), 0);
        enterOffline();
        QCOMPARE(clock->nextDueInMs(), 5000);
    }

    void freshCheckOutranksTheOlderProbe() {
        initWithFirstProbe();
        // The fault applies once, so the first probe hangs and the second is answered.
        server->setFault(QStringLiteral("/"), {.hang = true, .times = 1});
        auto older = service->checkReachability(true);
        // The older probe must have used up the fault before the next starts, or the fresh one
        // could be the one held.
        QTRY_COMPARE(server->heldCount(), 1);
        QVERIFY(pazuno::test::await(service->checkReachability(true)));
        clock->advance(NetworkService::probeTimeout);
        QVERIFY(!pazuno::test::await(std::move(older)));  // its own waiter gets its result
        QVERIFY(service->isOnline());                     // but it changes nothing
    }

    void requestSucceedingDuringAFailingProbeKeepsOnline() {
        server->setFault(QStringLiteral("/"), {.hang = true});
        pazuno::test::await(service->init());
        QTRY_COMPARE(server->heldCount(), 1);
        QVERIFY(std::holds_alternative<ApiResponse>(outcomeOf(api->get(QStringLiteral("/echo")))));
        clock->advance(NetworkService::probeTimeout);  // the probe times out
        // Neither the probe's time-out nor a recovery timer is left: the failure was dropped
        // because a request succeeded after the probe began.
        QTRY_COMPARE(clock->pendingTimers(), 0);
        QVERIFY(service->isOnline());
    }

    void connectivityChangeAndResumeProbeAtOnce() {
        initWithFirstProbe();
        // Even "none" only leads to a probe; the probe decides.
        connectivityChannel->emitEvent(QStringList{"none"});
        QTRY_COMPARE(probes(), 2);
        QVERIFY(service->isOnline());

        enterOffline();
        const int before = probes();
        // Pausing first makes the next call a real change to resumed. The clock stands still here,
        // so the new probe comes from the resume and not from the 5-second timer.
        AppLifecycle::instance().setState(AppLifecycleState::paused);
        AppLifecycle::instance().setState(AppLifecycleState::resumed);
        QTRY_COMPARE(probes(), before + 1);
        QTRY_VERIFY(service->isOnline());
    }

    void closedServiceStaysStill() {
        initWithFirstProbe();
        enterOffline();
        QCOMPARE(clock->pendingTimers(), 1);
        registry().remove<NetworkService>();  // the close hook
        QVERIFY(service->isDisposed());
        QCOMPARE(clock->pendingTimers(), 0);
        service->reportReachable();
        QVERIFY(!service->isOnline());
        // Long enough for several recovery waits (5, 10, 20 and 40 seconds). The count stays at 2:
        // the first probe and the one that failed in enterOffline().
        clock->advance(120s);
        QCOMPARE(probes(), 2);
    }

    void probeUrlIsTheOrigin_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("origin");
        QTest::newRow("path dropped") << "https://api.pazuno.app/api/v2"
                                      << "https://api.pazuno.app";
        QTest::newRow("default port dropped") << "https://api.pazuno.app:443/api/v2"
                                              << "https://api.pazuno.app";
        QTest::newRow("other port kept") << "http://127.0.0.1:8080/api/v2"
                                         << "http://127.0.0.1:8080";
        QTest::newRow("IPv6 loopback with a port") << "http://[::1]:8080/api/v2"
                                                   << "http://[::1]:8080";
        QTest::newRow("IPv6 address, default port") << "https://[2001:db8::5]/api/v2"
                                                    << "https://[2001:db8::5]";
        // The expected value comes from the same function applied to selectedUrl(), so this row
        // checks that a base without a host falls back to that origin.
        QTest::newRow("no host: the production origin")
            << "/api/v2" << NetworkService::probeUrlFor(selectedUrl());
    }

    void probeUrlIsTheOrigin() {
        QFETCH(QString, base);
        QFETCH(QString, origin);
        QCOMPARE(NetworkService::probeUrlFor(base), origin);
    }

    void connectivityClientReadsThePlatform() {
        Connectivity client(messenger.get());
        connectivityChannel->answer("check",
                                    engine::ChannelReply::success(QStringList{"wifi", "vpn"}));
        const auto kinds = pazuno::test::await(client.checkConnectivity());
        QCOMPARE(kinds, QList<ConnectivityKind>({ConnectivityKind::wifi, ConnectivityKind::vpn}));
        // A platform failure does not surface as an error: the client turns it into the single
        // kind unknown, which counts as connected below, unlike none.
        connectivityChannel->answer("check",
                                    engine::ChannelReply::failure("unavailable", "no backend"));
        QCOMPARE(pazuno::test::await(client.checkConnectivity()),
                 QList<ConnectivityKind>{ConnectivityKind::unknown});
        QVERIFY(Connectivity::isConnected({ConnectivityKind::unknown}));
        QVERIFY(!Connectivity::isConnected({ConnectivityKind::none}));
        QList<ConnectivityKind> heard;
        const int id = client.addListener([&](const QList<ConnectivityKind>& k) { heard = k; });
        connectivityChannel->emitEvent(QStringList{"ethernet"});
        QTRY_COMPARE(heard, QList<ConnectivityKind>{ConnectivityKind::ethernet});
        // The listener writes to a local by reference, and that local is destroyed before the
        // client, so it is removed before the scope ends.
        client.removeListener(id);
    }
};

PAZUNO_TEST_MAIN(TestNetworkService)
#include "tst_network_service.moc"
