/*
 * Checks how the first open of an installation is reported, using a fake HTTP server, a fake clock
 * and a real preferences file in a temporary folder. Each start() builds a new service over that
 * same file, so the install id, the reported mark and the stored referrer are what one start
 * passes to the next. The server's answer follows the status field, which a case may change
 * between starts. Results are read from the requests the server received and from the mark in the
 * file. init() and cleanup() rebuild everything around each case.
 */
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "core/network/api_client.h"
#include "core/network/refresh_interceptor.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/storage/plain_preferences.h"
#include "core/services/telemetry/attribution_service.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/test_environment.h"

using namespace pazuno;
using namespace std::chrono_literals;
using pazuno::test::FakeApiServer;
using pazuno::test::FakeResponse;

class TestAttribution : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // The service receives this as a raw pointer, so no service may still be running when
    // cleanup() resets it.
    std::unique_ptr<pazuno::test::FakeClock> clock;
    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<ApiClient> api;
    // Read by the route at each request, so a new value applies from the next report on. Below 300
    // it answers with success, otherwise with an error.
    int status = 201;
    // Counts calls of the reader, including those that find no referrer.
    int referrerReads = 0;
    std::optional<InstallReferrer> referrer;

    QString preferencesPath() const { return dir->filePath(QStringLiteral("preferences.ini")); }

    // Opens the file separately from the service, so a case can prepare or check stored values
    // without going through it.
    std::unique_ptr<PlainPreferences> preferences() {
        QString error;
        return PlainPreferences::open(preferencesPath(), &error);
    }

    // One start of the application: a new service over the same preferences.
    std::shared_ptr<AttributionService> start(bool withPreferences = true) {
        AttributionService::Options options;
        options.clock = clock.get();
        options.referrerReader = [this] {
            ++referrerReads;
            return referrer;
        };
        // The path is copied into the callback, so opening the preferences doesn't depend on this
        // fixture's folder object.
        const QString path = preferencesPath();
        options.openPreferences =
            [path, withPreferences](QString* error) -> std::unique_ptr<PlainPreferences> {
            // A failed opening is a null result plus an error text; the service repeats that text
            // in its log message.
            if (!withPreferences) {
                *error = QStringLiteral("disk is read-only");
                return nullptr;
            }
            return PlainPreferences::open(path, error);
        };
        auto service =
            std::make_shared<AttributionService>(QStringLiteral("2.12.0"), std::move(options));
        // init() is awaited here, so callers can use installId() as soon as they have the service.
        pazuno::test::await(service->init());
        return service;
    }

    int reports() const { return server->count("POST", QStringLiteral("/attribution/install")); }

    // A missing key or a value that is not a bool counts as unmarked. The type is tested before
    // std::get, which would throw on another type.
    bool marked() {
        const auto value =
            preferences()->value(QString::fromLatin1(AttributionService::reportedKey));
        return value && std::holds_alternative<bool>(*value) && std::get<bool>(*value);
    }

private slots:
    void init() {
        registry().clear();
        // This state belongs to the process, not to an object, so without the reset it would carry
        // over from one case to the next.
        RefreshInterceptor::resetProcessState();
        dir = std::make_unique<QTemporaryDir>();
        clock = std::make_unique<pazuno::test::FakeClock>();
        server = std::make_unique<FakeApiServer>();
        status = 201;
        referrerReads = 0;
        referrer.reset();
        server->route("POST", "/attribution/install", [this](const pazuno::test::RecordedRequest&) {
            return status < 300 ? FakeResponse::json(status, Json{{"success", true}})
                                : FakeResponse::error(status, "attribution says no");
        });
        AppConfig config = AppConfig::fromEnvironment(Environment::prod);
        // Only the address of the production settings is replaced, which sends the requests to the
        // local server. The server must therefore exist before the config is made.
        config.baseUrl = server->baseUrl().toString();
        registry().put<AppConfig>(std::make_shared<AppConfig>(config),
                                  {.tag = {}, .permanent = true});
        api = std::make_unique<ApiClient>(config);
        // The empty deleter lets the registry share the client while api stays its only owner.
        registry().put<ApiClient>(std::shared_ptr<ApiClient>(api.get(), [](ApiClient*) {}));
    }

    void cleanup() {
        // The registry is emptied before the client is destroyed, because its pointer to the
        // client doesn't keep it alive.
        registry().clear();
        api.reset();
        server.reset();
        clock.reset();
        dir.reset();
    }

    void acceptedOnceAndNeverAgain() {
        auto first = start();
        const QString id = first->installId();
        // The pattern is a random UUID in lower case: the third group starts with the version
        // digit 4 and the fourth with 8, 9, a or b.
        QVERIFY(QRegularExpression(
                    QStringLiteral(
                        "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
                    .match(id)
                    .hasMatch());
        // Two callers at once share one report.
        auto a = first->reportFirstOpen();
        // Both calls are made before either is awaited, so the second one arrives while the first
        // is still in progress.
        auto b = first->reportFirstOpen();
        pazuno::test::await(std::move(a));
        pazuno::test::await(std::move(b));
        QCOMPARE(reports(), 1);
        const auto sent = server->requests("POST", QStringLiteral("/attribution/install")).first();
        // Comparing the dumped text also fixes the order of the keys, and shows that no referrer
        // keys are sent when there is no referrer.
        QCOMPARE(json::dump(sent.json()),
                 json::dump(Json{{"installId", id.toStdString()}, {"appVersion", "2.12.0"}}));
        QVERIFY(sent.hasHeader("X-Idempotency-Key"));
        QVERIFY(marked());

        // Once marked, neither the same service nor a restarted one sends anything, so the count
        // stays at 1.
        pazuno::test::await(first->reportFirstOpen());
        auto restarted = start();
        QCOMPARE(restarted->installId(), id);  // stable across starts
        pazuno::test::await(restarted->reportFirstOpen());
        QCOMPARE(reports(), 1);
    }

    void transientFailuresAreRetriedAndLeftUnmarked_data() {
        QTest::addColumn<int>("failing");
        QTest::newRow("503") << 503;
        QTest::newRow("500") << 500;
        QTest::newRow("429") << 429;
        QTest::newRow("408") << 408;
    }

    void transientFailuresAreRetriedAndLeftUnmarked() {
        QFETCH(int, failing);
        status = failing;
        auto service = start();
        QTest::ignoreMessage(
            QtInfoMsg,
            QRegularExpression(QStringLiteral("^\\[Attribution\\] First open not recorded: ")));
        auto running = service->reportFirstOpen();
        QTRY_COMPARE(reports(), 1);
        // One attempt at once and one after each of these three waits makes the four reports
        // counted below.
        for (const qint64 waitMs : {2000, 10000, 30000}) {
            QTRY_COMPARE(clock->nextDueInMs(), waitMs);  // the answer is in and the wait has begun
            const int before = reports();
            // Stopping 1 ms short shows that the retry isn't early: for the first wait, 1999 ms
            // send nothing and the last one sends the report.
            clock->advance(std::chrono::milliseconds(waitMs - 1));
            QCOMPARE(reports(), before);
            clock->advance(1ms);
            QTRY_COMPARE(reports(), before + 1);
        }
        pazuno::test::await(std::move(running));
        QCOMPARE(reports(), 4);
        // No timer is left after the fourth failure, so this start has given up and the next one
        // has to try again.
        QCOMPARE(clock->pendingTimers(), 0);
        QVERIFY(!marked());

        // The next start tries again.
        status = 201;
        auto restarted = start();
        pazuno::test::await(restarted->reportFirstOpen());
        QCOMPARE(reports(), 5);
        QVERIFY(marked());
    }

    // None of these answers is retried within the same start. 409, 400 and 404 are final and set
    // the mark; 401 and 403 leave it unset, so a later start may succeed.
    void otherAnswersEndAfterOneAttempt_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("marks");
        QTest::newRow("409 refused for good") << 409 << true;
        QTest::newRow("400 refused for good") << 400 << true;
        QTest::newRow("404 refused for good") << 404 << true;
        QTest::newRow("401 ends unmarked") << 401 << false;
        QTest::newRow("403 ends unmarked") << 403 << false;
    }

    void otherAnswersEndAfterOneAttempt() {
        QFETCH(int, answer);
        QFETCH(bool, marks);
        status = answer;
        auto service = start();
        pazuno::test::await(service->reportFirstOpen());
        QCOMPARE(reports(), 1);
        QCOMPARE(clock->pendingTimers(), 0);
        QCOMPARE(marked(), marks);
        auto restarted = start();
        pazuno::test::await(restarted->reportFirstOpen());
        // A marked install stays at one report; an unmarked one sends a second after the restart.
        QCOMPARE(reports(), marks ? 1 : 2);
    }

    // An introduction already seen when the id is first created means the app was opened before,
    // so the install is marked without any request. The id is still made.
    void introductionCompletedBeforeTheIdIsNeverReported() {
        QVERIFY(!preferences()->set(QStringLiteral("has_seen_onboarding"), true));
        auto service = start();
        QVERIFY(!service->installId().isEmpty());
        pazuno::test::await(service->reportFirstOpen());
        pazuno::test::await(start()->reportFirstOpen());
        QCOMPARE(reports(), 0);
        QVERIFY(marked());
    }

    // The counterpart of the case above: the flag only matters when it is there before the id, so
    // setting it afterwards doesn't suppress the report.
    void introductionCompletedAfterTheIdStillReports() {
        auto first = start();  // the id exists
        QVERIFY(!preferences()->set(QStringLiteral("has_seen_onboarding"), true));
        auto second = start();
        QCOMPARE(second->installId(), first->installId());
        pazuno::test::await(second->reportFirstOpen());
        QCOMPARE(reports(), 1);
    }

    // With nowhere to keep the mark, a successful report can't be remembered, so even two calls on
    // one service send two.
    void withoutPreferencesEveryStartReports() {
        QTest::ignoreMessage(QtInfoMsg,
                             "[Attribution] Plain preferences are unavailable: disk is read-only");
        auto service = start(false);
        pazuno::test::await(service->reportFirstOpen());
        pazuno::test::await(service->reportFirstOpen());
        QCOMPARE(reports(), 2);
    }

    void referrerIsReadOnceAndKept() {
        // The first number is sent as installBeginTs. The second is zero, which counts as unknown,
        // so referrerClickTs is left out of the body.
        referrer = InstallReferrer{1700000000, 0, QStringLiteral("utm_source=flyer")};
        status = 401;  // leave the report unmarked so the next start sends it again
        pazuno::test::await(start()->reportFirstOpen());
        status = 201;
        pazuno::test::await(start()->reportFirstOpen());
        // The second start sends the same referrer without asking the reader again, so it must
        // come from the preferences.
        QCOMPARE(referrerReads, 1);
        const auto sent = server->requests("POST", QStringLiteral("/attribution/install"));
        QCOMPARE(sent.size(), 2);
        for (const auto& request : sent) {
            const Json body = request.json();
            QCOMPARE(body.value("installReferrer", ""), std::string("utm_source=flyer"));
            QCOMPARE(body.value("installBeginTs", 0LL), 1700000000LL);
            QVERIFY(!body.contains("referrerClickTs"));
        }
    }

    // Texts are left out when empty and times unless they are positive: -1 is dropped and 1 is
    // kept. A referrer may have up to 4000 characters; a longer one is omitted whole, not cut.
    void installReportBody_data() {
        QTest::addColumn<QString>("referrerText");
        QTest::addColumn<qint64>("click");
        QTest::addColumn<qint64>("begin");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QStringList>("keys");
        const QStringList all{"installId", "installReferrer", "referrerClickTs", "installBeginTs",
                              "appVersion"};
        QTest::newRow("everything known") << "ref" << qint64(5) << qint64(6) << "2.12.0" << all;
        QTest::newRow("referrer of 4000 characters kept")
            << QString(4000, u'r') << qint64(5) << qint64(6) << "2.12.0" << all;
        QTest::newRow("referrer of 4001 characters left out")
            << QString(4001, u'r') << qint64(5) << qint64(6) << "2.12.0"
            << QStringList{"installId", "referrerClickTs", "installBeginTs", "appVersion"};
        QTest::newRow("empty referrer, zero stamps, empty version")
            << "" << qint64(0) << qint64(0) << "" << QStringList{"installId"};
        QTest::newRow("null referrer and version")
            << QString() << qint64(-1) << qint64(1) << QString()
            << QStringList{"installId", "installBeginTs"};
    }

    void installReportBody() {
        QFETCH(QString, referrerText);
        QFETCH(qint64, click);
        QFETCH(qint64, begin);
        QFETCH(QString, version);
        QFETCH(QStringList, keys);
        InstallReport report;
        report.installId = QStringLiteral("id-1");
        // A null text leaves the field untouched while an empty one is assigned, so the rows cover
        // both an absent and an empty value.
        if (!referrerText.isNull()) report.installReferrer = referrerText;
        report.referrerClickTs = click;
        report.installBeginTs = begin;
        if (!version.isNull()) report.appVersion = version;
        QStringList seen;
        const Json body = report.toJson();
        // Keys are collected in the order of the body, so the comparison checks their sequence as
        // well as their presence.
        for (auto it = body.begin(); it != body.end(); ++it)
            seen << QString::fromStdString(it.key());
        QCOMPARE(seen, keys);
    }

    // The static lookup goes through the registry: a service that is running but not registered
    // gives no id.
    void currentInstallIdOnlyOnceRegistered() {
        auto service = start();
        QCOMPARE(AttributionService::currentInstallId(), std::nullopt);
        registry().put<AttributionService>(service, {.tag = {}, .permanent = true});
        QCOMPARE(AttributionService::currentInstallId(),
                 std::optional<QString>(service->installId()));
    }
};

PAZUNO_TEST_MAIN(TestAttribution)
#include "tst_attribution.moc"
