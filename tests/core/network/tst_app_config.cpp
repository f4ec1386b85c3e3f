#include <QtTest>

#include "core/config/app_config.h"
#include "core/config/settings.h"
#include "support/test_environment.h"

using namespace pazuno;

Q_DECLARE_METATYPE(pazuno::Environment)

class TestAppConfig : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        qunsetenv("PAZUNO_API_BASE_URL");
        qunsetenv("PAZUNO_STAGING_API_BASE_URL");
    }

    void environmentChoosesTheBaseUrl_data() {
        QTest::addColumn<Environment>("environment");
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QString>("text");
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
        QCOMPARE(selectedUrl(), QStringLiteral("http://127.0.0.1:9/api/v2"));
    }

    void compiledBaseUrlsEndInTheApiPath() {
        for (const char* name : {settings::apiBaseUrl, settings::stagingApiBaseUrl}) {
            QVERIFY(settings::defaultValue(name).endsWith(QLatin1String("/api/v2")));
        }
        QCOMPARE(selectedUrl(), settings::defaultValue(settings::apiBaseUrl));
    }
};

PAZUNO_TEST_MAIN(TestAppConfig)
#include "tst_app_config.moc"
