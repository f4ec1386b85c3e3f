#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "core/services/diagnostics/crashlytics_service.h"
#include "core/services/lifecycle/service_registry.h"
#include "support/fake_clock.h"
#include "support/test_environment.h"

using pazuno::CrashlyticsService;
using pazuno::ReportedError;
using pazuno::UiErrorDetails;
using pazuno::test::await;
using pazuno::test::FakeClock;

class TestCrashlyticsService : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<FakeClock> m_clock;
    const QString T = "2026-01-05T09:00:00.000Z";

    [[nodiscard]] QString logFile() const { return m_root->filePath("logs/pazuno.log"); }
    [[nodiscard]] QString tempFolder() const { return m_root->filePath("tmp"); }

    std::shared_ptr<CrashlyticsService> makeService() {
        CrashlyticsService::Options options;
        options.logDirectory = [dir = m_root->filePath("logs")] { return dir; };
        options.clock = m_clock.get();
        options.temporaryFolder = tempFolder();
        return std::make_shared<CrashlyticsService>(std::move(options));
    }
    CrashlyticsService& registerService() {
        QTest::ignoreMessage(QtInfoMsg,
                             "CrashlyticsService (Linux): errors written to the log file.");
        return CrashlyticsService::registerService(makeService());
    }
    // Everything queued so far is on file.
    QString logText() {
        if (auto* s = pazuno::registry().maybeFind<CrashlyticsService>(); s && s->writer()) {
            s->writer()->waitForIdle();
        }
        QFile f(logFile());
        if (!f.open(QIODevice::ReadOnly)) return "<missing>";
        return QString::fromUtf8(f.readAll());
    }
    QString platformEntry() const { return T + " [KEY] platform=linux\n"; }

private slots:
    void init() {
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(tempFolder()));
        m_clock = std::make_unique<FakeClock>(QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC));
    }
    void cleanup() { pazuno::registry().clear(); }

    // Before registration reports are queued (console only); the eleventh is dropped and
    // the ten kept are written in order right after the "platform" key.
    void recordsEarlyErrorsAfterRegistration() {
        QCOMPARE(CrashlyticsService::pendingEarlyErrors(), 0);
        for (int i = 1; i <= 11; ++i) {
            const QString text = QString("early %1").arg(i);
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable("[CrashlyticsService] Early error (queued): " + text));
            CrashlyticsService::reportUncaught(
                ReportedError::fromText(text), {}, i != 1,
                i == 1 ? QString("Firebase initialization failed") : QString());
        }
        QCOMPARE(CrashlyticsService::pendingEarlyErrors(), 10);

        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression("^\\[CrashlyticsService\\] (NON-)?FATAL Error: early"));
        QTest::failOnWarning(QRegularExpression("early 11"));
        for (int i = 2; i <= 10; ++i) {
            QTest::ignoreMessage(
                QtWarningMsg, QRegularExpression("^\\[CrashlyticsService\\] FATAL Error: early"));
        }
        registerService();
        QCOMPARE(CrashlyticsService::pendingEarlyErrors(), 0);

        QString expected =
            platformEntry() + T + " [ERROR] Firebase initialization failed\n  error: early 1\n";
        for (int i = 2; i <= 10; ++i)
            expected += T + QString(" [FATAL] Error\n  error: early %1\n").arg(i);
        QCOMPARE(logText(), expected);
    }

    // One golden file covering every level the service writes.
    void writesEveryLevel() {
        auto& crash = registerService();
        QTest::ignoreMessage(
            QtWarningMsg,
            "[CrashlyticsService] NON-FATAL Error: Bearer ***REDACTED***\nReason: null");
        crash.recordError("Bearer abc.def", "#0 sync\n", QString(), false,
                          {"Method: POST", "Path: /sales", "Phone: +234 803 123 4567"});
        QTest::ignoreMessage(
            QtWarningMsg,
            "[CrashlyticsService] FATAL Error: disk full\nReason: Local database failed to open");
        await(crash.recordError("disk full", QString(), "Local database failed to open", true));
        crash.log("[Nav] /sales for ada@shop.ng");
        crash.setCustomKey("user_role", "admin");
        crash.setCustomKey("online", false);
        crash.setCustomKey("screen", QVariant());
        crash.setUserIdentifier("   ");  // ignored
        crash.setUserIdentifier("u-42");
        crash.clearUserIdentifier();
        QTest::ignoreMessage(
            QtWarningMsg, "[CrashlyticsService] UI framework error details: RenderFlex overflowed");
        crash.recordUiError(
            {ReportedError::fromText("x"), "#0 build", QString(), "RenderFlex overflowed"});

        const QString expected =
            platformEntry() + T +
            " [ERROR] Error\n  error: Bearer ***REDACTED***\n  info: Method: POST\n"
            "  info: Path: /sales\n  info: Phone: <number>\n  #0 sync\n" +
            T + " [FATAL] Local database failed to open\n  error: disk full\n" + T +
            " [LOG] [Nav] /sales for <email>\n" + T + " [KEY] user_role=admin\n" + T +
            " [KEY] online=false\n" + T + " [KEY] screen=null\n" + T +
            " [USER] User identifier set: u-42\n" + T + " [USER] User identifier cleared\n" + T +
            " [FATAL] UI framework error\n  error: RenderFlex overflowed\n  #0 build\n";
        QCOMPARE(logText(), expected);
    }

    void refusesSensitiveKeys_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("refused");
        for (const char* key :
             {"Token", "accessTOKEN", "PIN", "pin_attempts", "password", "client_secret",
              "Authorization", "author", "credit_limit", "card_last4", "shipping"}) {
            QTest::newRow(key) << key << true;  // "shipping" holds "pin": a plain substring test
        }
        for (const char* key : {"user_role", "business_id", "screen", "environment"}) {
            QTest::newRow(key) << key << false;
        }
    }
    void refusesSensitiveKeys() {
        QFETCH(QString, key);
        QFETCH(bool, refused);
        auto& crash = registerService();
        if (refused) {
            QTest::ignoreMessage(
                QtWarningMsg,
                qPrintable(
                    QString("Crashlytics warning: Ignored sensitive custom key \"%1\"").arg(key)));
        }
        await(crash.setCustomKey(key, "v4lue"));
        QCOMPARE(logText(),
                 platformEntry() + (refused ? QString() : T + " [KEY] " + key + "=v4lue\n"));
    }

    // Remote-configuration fetch failures are expected offline: a breadcrumb, never an error.
    void logsTransientPlatformErrorsAsBreadcrumbs_data() {
        QTest::addColumn<bool>("viaUiHook");
        QTest::newRow("uncaught hook") << false;
        QTest::newRow("UI hook") << true;
    }
    void logsTransientPlatformErrorsAsBreadcrumbs() {
        QFETCH(bool, viaUiHook);
        registerService();
        const auto channelError =
            ReportedError::fromChannelError({pazuno::remoteConfigPluginId, "fetch failed", {}});
        const auto cloudError = ReportedError::fromException(std::make_exception_ptr(
            pazuno::PlatformException("internal", "no network", pazuno::remoteConfigPluginId)));
        for (const auto& error : {channelError, cloudError}) {
            QVERIFY(CrashlyticsService::isTransientPlatformError(error));
            QTest::ignoreMessage(
                QtInfoMsg,
                qPrintable("[CrashlyticsService] Ignored transient error: " + error.text));
            if (viaUiHook) {
                CrashlyticsService::reportUncaughtUiError({error, "#0", "building", "x"});
            } else {
                CrashlyticsService::reportUncaught(error, "#0");
            }
        }
        QVERIFY(!CrashlyticsService::isTransientPlatformError(
            ReportedError::fromChannelError({"network", "", {}})));
        QCOMPARE(logText(),
                 platformEntry() + T +
                     " [LOG] Transient platform error: PlatformException(firebase_remote_config, "
                     "fetch failed)\n" +
                     T +
                     " [LOG] Transient platform error: PlatformException(internal, no network)\n");
    }

    void reportsUiErrorsWithTheirContext() {
        const UiErrorDetails details{ReportedError::fromText("StateError"), "#0 layout",
                                     "while laying out", "Bad state"};
        QTest::ignoreMessage(QtWarningMsg, "[CrashlyticsService] Early error (queued): StateError");
        CrashlyticsService::reportUncaughtUiError(
            details);  // before registration: queued, context as reason
        QTest::ignoreMessage(
            QtWarningMsg, "[CrashlyticsService] FATAL Error: StateError\nReason: while laying out");
        registerService();
        QTest::ignoreMessage(QtWarningMsg,
                             "[CrashlyticsService] UI framework error details: Bad state");
        CrashlyticsService::reportUncaughtUiError(details);
        QCOMPARE(logText(), platformEntry() + T +
                                " [FATAL] while laying out\n  error: StateError\n  #0 layout\n" +
                                T + " [FATAL] while laying out\n  error: Bad state\n  #0 layout\n");
    }

    void snapshotsTheLogIntoAPrivateFolder() {
        auto& crash = registerService();
        QCOMPARE(await(crash.diagnosticLogDirectory()),
                 std::optional<QString>(m_root->filePath("logs")));

        // Nothing on file yet: nothing shared and no folder made.
        crash.writer()->waitForIdle();
        QFile::remove(logFile());
        QCOMPARE(await(crash.diagnosticLogSnapshot()), QStringList());
        QCOMPARE(QDir(tempFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());

        crash.log("before the snapshot");  // not awaited: the snapshot still sees it
        const QStringList copies = await(crash.diagnosticLogSnapshot());
        QCOMPARE(copies.size(), 1);
        const QFileInfo copy(copies.first());
        QCOMPARE(copy.fileName(), QString("pazuno.log"));
        QCOMPARE(copy.dir().dirName(), QString("pazuno_diagnostics"));
        const QFileInfo privateRoot(copy.dir().absolutePath() + "/..");
        QCOMPARE(QFileInfo(privateRoot.canonicalFilePath()).dir().canonicalPath(),
                 QFileInfo(tempFolder()).canonicalFilePath());
        QVERIFY(QFileInfo(privateRoot.canonicalFilePath()).fileName().startsWith("pazuno-"));
        QCOMPARE(QFile::permissions(privateRoot.canonicalFilePath()) &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther | QFile::WriteOther),
                 QFile::Permissions());
        QFile f(copies.first());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().endsWith("[LOG] before the snapshot\n"));
    }

    void worksWithoutAWriter() {
        CrashlyticsService unregistered;
        QTest::ignoreMessage(QtInfoMsg, "Crashlytics Breadcrumb: call <number>");
        await(unregistered.log("call 08031234567"));
        QTest::ignoreMessage(QtInfoMsg, "Crashlytics CustomKey [screen] set");
        await(unregistered.setCustomKey("screen", "/sales"));
        QCOMPARE(await(unregistered.diagnosticLogSnapshot()), QStringList());
        QCOMPARE(await(unregistered.diagnosticLogDirectory()), std::nullopt);
    }
};

PAZUNO_TEST_MAIN(TestCrashlyticsService)
#include "tst_crashlytics_service.moc"
