/*
 * Checks how AppConfig is built from the process environment: the base URL picked for an
 * Environment, the three time-outs, and the answer limit and deadline with their compiled
 * defaults. Tests put values in with qputenv, call AppConfig::fromEnvironment and compare the
 * fields. Environment variables are shared by the whole process, so whatever a test sets must be
 * unset again, in cleanup() or in the test itself, before the next row runs.
 */
#include <QtTest>

#include "core/config/app_config.h"
#include "core/config/settings.h"
#include "support/test_environment.h"

using namespace pazuno;

Q_DECLARE_METATYPE(pazuno::Environment)

class TestAppConfig : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after every data row, even when a QCOMPARE has failed and returned early,
    // so the two address variables can't leak into the next row.
    void cleanup() {
        qunsetenv("PAZUNO_API_BASE_URL");
        qunsetenv("PAZUNO_STAGING_API_BASE_URL");
    }

    void environmentChoosesTheBaseUrl_data() {
        QTest::addColumn<Environment>("environment");
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QString>("text");
        // dev shares the staging address; only prod takes the one from PAZUNO_API_BASE_URL.
        QTest::newRow("dev") << Environment::dev << "https://staging.example/api/v2"
                             << "Environment.dev";
        QTest::newRow("staging") << Environment::staging << "https://staging.example/api/v2"
                                 << "Environment.staging";
        QTest::newRow("prod") << Environment::prod << "http://127.0.0.1:9/api/v2"
                              << "Environment.prod";
    }

    void environmentChoosesTheBaseUrl() {
        QFETCH(Environment, environment);
        QFETCH(QString, baseUrl);
        QFETCH(QString, text);
        qputenv("PAZUNO_API_BASE_URL", "http://127.0.0.1:9/api/v2");
        qputenv("PAZUNO_STAGING_API_BASE_URL", "https://staging.example/api/v2");
        const AppConfig config = AppConfig::fromEnvironment(environment);
        QCOMPARE(config.environment, environment);
        QCOMPARE(config.baseUrl, baseUrl);
        QCOMPARE(environmentText(environment), text);
        for (const auto timeout :
             {config.connectTimeout, config.receiveTimeout, config.sendTimeout}) {
            QCOMPARE(timeout, std::chrono::milliseconds(30'000));
        }
        // selectedUrl() takes no environment, so it yields the PAZUNO_API_BASE_URL value in the
        // dev and staging rows too.
        QCOMPARE(selectedUrl(), QStringLiteral("http://127.0.0.1:9/api/v2"));
    }

    // The answer limit and the deadline are positive whole numbers; anything else keeps
    // the compiled default, so a typo never lifts a limit.
    void limitsComeFromTheirSettings_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("mib");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("unset") << QByteArray() << qint64(32) << qint64(120);
        // Surrounding blanks are tolerated: " 4 " gives 4 * 1024 * 1024 = 4194304 bytes and 4000
        // ms.
        QTest::newRow("set") << QByteArray(" 4 ") << qint64(4) << qint64(4);
        QTest::newRow("zero") << QByteArray("0") << qint64(32) << qint64(120);
        QTest::newRow("negative") << QByteArray("-1") << qint64(32) << qint64(120);
        QTest::newRow("fraction") << QByteArray("1.5") << qint64(32) << qint64(120);
        QTest::newRow("words") << QByteArray("lots") << qint64(32) << qint64(120);
        QTest::newRow("empty") << QByteArray("") << qint64(32) << qint64(120);
        // Positive and whole, yet expected to fall back to 32 and 120, so size alone can
        // disqualify a value.
        QTest::newRow("absurd") << QByteArray("99999999999") << qint64(32) << qint64(120);
    }
    void limitsComeFromTheirSettings() {
        QFETCH(QByteArray, value);
        QFETCH(qint64, mib);
        QFETCH(qint64, seconds);
        // A null value stands for the "unset" row and leaves both variables absent.
        if (!value.isNull()) {
            qputenv("PAZUNO_MAX_RESPONSE_MIB", value);
            qputenv("PAZUNO_REQUEST_DEADLINE_SECONDS", value);
        }
        const AppConfig config = AppConfig::fromEnvironment(Environment::prod);
        // Unset before comparing: a failed QCOMPARE returns at once, and cleanup() doesn't cover
        // these two.
        qunsetenv("PAZUNO_MAX_RESPONSE_MIB");
        qunsetenv("PAZUNO_REQUEST_DEADLINE_SECONDS");
        QCOMPARE(config.maxResponseBytes, mib * 1024 * 1024);
        QCOMPARE(config.requestDeadline, std::chrono::milliseconds(seconds * 1000));
    }

    void compiledBaseUrlsEndInTheApiPath() {
        for (const char* name : {settings::apiBaseUrl, settings::stagingApiBaseUrl}) {
            QVERIFY(settings::defaultValue(name).endsWith(QLatin1String("/api/v2")));
        }
        // Relies on cleanup() having removed the address variables; with one still set, the
        // compiled default wouldn't be the answer.
        QCOMPARE(selectedUrl(), settings::defaultValue(settings::apiBaseUrl));
    }
};

PAZUNO_TEST_MAIN(TestAppConfig)
#include "tst_app_config.moc"
