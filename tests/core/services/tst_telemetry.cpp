/*
 * Checks what analytics calls print and which route changes reach the screen tracker's report. A
 * message handler collects the console lines, and a fake router plays the part of navigation by
 * storing a pattern and then calling its listeners. Services are found through the shared
 * registry, so a test registers the ones it needs and the registry is emptied after each test. The
 * last test runs the whole path: route change, tracker, default report, then both the console and
 * the log file on disk.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "core/services/diagnostics/crashlytics_service.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/telemetry/analytics_service.h"
#include "core/services/telemetry/screen_tracker.h"
#include "support/fake_clock.h"
#include "support/test_environment.h"

using namespace pazuno;

namespace {

// Collects the console lines printed while it lives.
class Console {
public:
    // Qt takes a plain function as handler, so the instance is reached through a static pointer.
    // It is set before the handler is installed, so the first message already has a target. Keep
    // one instance alive at a time, since they would share that pointer.
    Console() {
        s_current = this;
        m_previous = qInstallMessageHandler(&Console::handle);
    }
    ~Console() {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QStringList lines;

private:
    // Captured messages are not passed on to the previous handler, and their type is dropped, so
    // tests compare text alone.
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) {
        if (s_current) s_current->lines << message;
    }
    static inline Console* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
};

class FakeRouter final : public RouteStateSource {
public:
    // Throws until the router is ready, which lets a test attach a tracker before there is a route
    // to read.
    QString fullPathPattern() const override {
        if (!ready) throw std::runtime_error("router not ready");
        return pattern;
    }
    // Ids start at 1 and grow, and the map is ordered by key, so listeners run in the order they
    // were added.
    int addStateListener(std::function<void()> listener) override {
        listeners.insert(++nextId, std::move(listener));
        return nextId;
    }
    void removeStateListener(int id) override { listeners.remove(id); }
    // The pattern is stored before the listeners run, because they read it back through
    // fullPathPattern(). They are also called when the pattern is unchanged, which leaves
    // filtering repeats to the tracker.
    void go(const QString& newPattern) {
        ready = true;
        pattern = newPattern;
        for (const auto& l : std::as_const(listeners)) l();
    }
    bool ready = false;
    QString pattern;
    QMap<int, std::function<void()>> listeners;
    int nextId = 0;
};

}  // namespace

class TestTelemetry : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { registry().clear(); }

    void analyticsPrintsOneLinePerCall() {
        Console console;
        registry().put<AnalyticsService>(std::make_shared<AnalyticsService>());
        auto& analytics = registry().find<AnalyticsService>();
        Json parameters = Json::object();
        parameters["total"] = 1500;
        parameters["method"] = "cash";
        // Arrays and nested objects are printed inline, in the order the keys were added. The
        // phone digits come out as <number>, while the numeric total 1500 stays readable.
        parameters["items"] = Json::array({1, 2.5});
        parameters["customer"] = Json{{"phone", "08031234567"}};
        parameters["note"] = nullptr;
        pazuno::test::await(analytics.logEvent(QStringLiteral("sale_completed"), parameters));
        pazuno::test::await(analytics.logEvent(QStringLiteral("tutorial_opened")));
        pazuno::test::await(analytics.logScreenView(QStringLiteral("/sales")));
        pazuno::test::await(analytics.logLogin());
        pazuno::test::await(analytics.setUserId(QStringLiteral("biz-7")));
        pazuno::test::await(analytics.setUserId(std::nullopt));
        // Six calls give seven lines: the mock mode notice comes first and is not repeated by
        // later calls.
        QCOMPARE(console.lines, QStringList({
                                    "AnalyticsService: Analytics is not available on this "
                                    "platform. Running in mock mode.",
                                    "AnalyticsEvent [sale_completed]: {total: 1500, method: cash, "
                                    "items: [1, 2.5], customer: {phone: "
                                    "<number>}, note: null}",
                                    "AnalyticsEvent [tutorial_opened]: null",
                                    "AnalyticsScreenView: /sales",
                                    "AnalyticsLogin: loginMethod=api",
                                    "AnalyticsUserId: biz-7",
                                    "AnalyticsUserId: null",
                                }));
    }

    void tryLogNeedsARegisteredService() {
        Console console;
        // With no service registered the call must neither throw nor print.
        AnalyticsService::tryLog(QStringLiteral("before"));
        registry().put<AnalyticsService>(std::make_shared<AnalyticsService>());
        AnalyticsService::tryLog(QStringLiteral("after"), Json{{"n", 1}});
        // Looks at the last line because the service may print its own notice before the event.
        QCOMPARE(console.lines.last(), QStringLiteral("AnalyticsEvent [after]: {n: 1}"));
        QVERIFY(!console.lines.join(u'\n').contains(QLatin1String("[before]")));
    }

    void trackerReportsEachNewPatternOnce() {
        FakeRouter router;
        QStringList reported;
        // Attaching reads a router that still throws, so the tracker has to absorb the exception
        // and wait for the first state change.
        auto tracker = ScreenTracker::attach(router, [&](const QString& p) { reported << p; });
        QVERIFY(reported.isEmpty());  // not ready: nothing, and no failure
        router.go(QStringLiteral("/sales"));
        router.go(QStringLiteral("/sales/:id"));
        router.go(QStringLiteral("/sales/:id"));  // another sale's detail
        // An empty pattern is not reported and does not become the last screen. Five changes
        // therefore give three reports: the repeat and the empty one drop out.
        router.go(QString());
        router.go(QStringLiteral("/debts"));
        QCOMPARE(reported, QStringList({"/sales", "/sales/:id", "/debts"}));
        QCOMPARE(tracker->lastScreen(), QStringLiteral("/debts"));
        // Destroying the tracker must take its listener off the router, or a later go() would call
        // into a dead object.
        tracker.reset();
        QVERIFY(router.listeners.isEmpty());
    }

    void defaultReportGoesToTheErrorLogAndAnalytics() {
        QTemporaryDir dir;
        pazuno::test::FakeClock clock;
        CrashlyticsService::Options options;
        // The lambda keeps its own copy of the path, since the options are moved into the service
        // below.
        options.logDirectory = [path = dir.filePath(QStringLiteral("logs"))] { return path; };
        options.clock = &clock;
        options.temporaryFolder = dir.filePath(QStringLiteral("tmp"));
        Console console;
        auto& crash = CrashlyticsService::registerService(
            std::make_shared<CrashlyticsService>(std::move(options)));
        registry().put<AnalyticsService>(std::make_shared<AnalyticsService>());

        FakeRouter router;
        // Set directly instead of through go(), so the route is already readable when the tracker
        // attaches. The go() that follows repeats the same pattern and must add nothing.
        router.ready = true;
        router.pattern = QStringLiteral("/sales/:id");
        auto tracker = ScreenTracker::attach(router);
        router.go(QStringLiteral("/sales/:id"));
        QCOMPARE(console.lines.filter(QStringLiteral("AnalyticsScreenView")),
                 QStringList{"AnalyticsScreenView: /sales/:id"});
        // The file is read only after the writer has finished its pending work, otherwise the
        // lines might not be there yet.
        crash.writer()->waitForIdle();
        QFile log(dir.filePath(QStringLiteral("logs/pazuno.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        QCOMPARE(text.count(QStringLiteral("[KEY] screen=/sales/:id")), 1);
        QCOMPARE(text.count(QStringLiteral("[LOG] [Nav] /sales/:id")), 1);
    }
};

PAZUNO_TEST_MAIN(TestTelemetry)
#include "tst_telemetry.moc"
