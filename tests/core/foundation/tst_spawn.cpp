// spawn: a task nobody awaits runs to its end; an unexpected error is one console warning
// and one non-fatal entry in the real error log, an expected ending and a normal end
// leave no trace.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QPointer>
#include <QtTest>
#include <functional>
#include <memory>

#include "core/services/diagnostics/crashlytics_service.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/utils/completer.h"
#include "core/utils/spawn.h"
#include "support/fake_clock.h"
#include "support/test_environment.h"

using namespace pazuno;
using pazuno::test::FakeClock;

namespace {

class SessionEnded : public ExpectedEnding {
public:
    SessionEnded() : ExpectedEnding("the session ended while waiting") {}
};

// How the task ends once the gate opens.
enum class Ending { Normal, Fault, ForeignFault, Expected, Stopped };

// Throws (or not) as `ending` says; `started` is set before any wait.
void endAs(Ending ending) {
    switch (ending) {
        case Ending::Normal:
            return;
        case Ending::Fault:
            throw std::runtime_error("the shelf for ada@shop.ng is missing");
        case Ending::ForeignFault:
            throw 42;
        case Ending::Expected:
            throw SessionEnded();
        case Ending::Stopped:
            throw DelayStopped();
    }
}

}  // namespace

class TestSpawn : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<FakeClock> m_clock;

    CrashlyticsService& registerLog() {
        CrashlyticsService::Options options;
        options.logDirectory = [dir = m_root->filePath("logs")] { return dir; };
        options.clock = m_clock.get();
        options.temporaryFolder = m_root->filePath("tmp");
        QTest::ignoreMessage(QtInfoMsg,
                             "CrashlyticsService (Linux): errors written to the log file.");
        return CrashlyticsService::registerService(
            std::make_shared<CrashlyticsService>(std::move(options)));
    }
    // The log's entries after the "platform" key, once everything queued is on file.
    QString entries() {
        CrashlyticsService::to().writer()->waitForIdle();
        QFile f(m_root->filePath("logs/pazuno.log"));
        if (!f.open(QIODevice::ReadOnly)) return "<missing>";
        QString text = QString::fromUtf8(f.readAll());
        const QString platform = "2026-01-05T09:00:00.000Z [KEY] platform=linux\n";
        if (!text.startsWith(platform)) return "<no platform key>" + text;
        return text.mid(platform.size());
    }

private slots:
    void init() {
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(m_root->filePath("tmp")));
        m_clock = std::make_unique<FakeClock>(QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC));
        registerLog();
    }
    void cleanup() { registry().clear(); }

    void endings_data() {
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<bool>("afterWait");  // the end comes after the task was suspended
        QTest::addColumn<QString>("text");    // the error text logged; empty: nothing

        const QString fault = "the shelf for <email> is missing";
        QTest::newRow("fault at once") << Ending::Fault << false << fault;
        QTest::newRow("fault after a wait") << Ending::Fault << true << fault;
        QTest::newRow("not a std::exception")
            << Ending::ForeignFault << true << QString("unknown error");
        QTest::newRow("session ended") << Ending::Expected << true << QString();
        QTest::newRow("application stopping") << Ending::Stopped << true << QString();
        QTest::newRow("normal end") << Ending::Normal << true << QString();
    }
    // Each form of spawn (a starter, a started task, a task with a value) under each ending.
    void endings() {
        QFETCH(Ending, ending);
        QFETCH(bool, afterWait);
        QFETCH(QString, text);
        QTest::failOnWarning(QRegularExpression(".*"));

        Completer<bool> gate;
        int finished = 0;
        auto body = [&]() -> QCoro::Task<> {
            if (afterWait) co_await gate.wait();
            ++finished;
            endAs(ending);
        };
        auto valued = [&]() -> QCoro::Task<int> {
            co_await body();
            co_return 7;
        };

        const QStringList contexts{"[Shelf] starter", "[Shelf] started", "[Shelf] valued"};
        if (!text.isEmpty()) {
            for (const QString& context : contexts) {
                QTest::ignoreMessage(QtWarningMsg, qPrintable(context + " failed: " + text));
                QTest::ignoreMessage(QtWarningMsg,
                                     qPrintable("[CrashlyticsService] NON-FATAL Error: " + text +
                                                "\nReason: Background task failed: " + context));
            }
        }
        spawn([&] { return body(); }, contexts[0]);
        spawn(body(), contexts[1]);
        spawn(valued(), contexts[2]);
        if (afterWait) {
            QCOMPARE(finished, 0);  // spawn returned while the tasks wait
            gate.complete(true);
        }
        QTRY_COMPARE(finished, 3);
        QCoreApplication::processEvents();

        QString expected;
        if (!text.isEmpty()) {
            for (const QString& context : contexts)
                expected += "2026-01-05T09:00:00.000Z [ERROR] Background task failed: " + context +
                            "\n  error: " + text + "\n";
        }
        QCOMPARE(entries(), expected);
    }

    // A starter that throws before it returns a task is handled like a task that failed.
    void starterThatThrows() {
        QTest::ignoreMessage(QtWarningMsg, "[Shelf] open failed: no shelf");
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^\\[CrashlyticsService\\] NON-FATAL"));
        spawn([]() -> QCoro::Task<> { throw std::runtime_error("no shelf"); }, "[Shelf] open");
        QCOMPARE(entries(),
                 "2026-01-05T09:00:00.000Z [ERROR] Background task failed: [Shelf] open\n"
                 "  error: no shelf\n");
    }

    // Before the error log exists a fault is still a console warning, and nothing breaks.
    void withoutTheLog() {
        registry().clear();
        QTest::ignoreMessage(QtWarningMsg, "[Shelf] early failed: too soon");
        spawn(
            []() -> QCoro::Task<> {
                throw std::runtime_error("too soon");
                co_return;
            },
            "[Shelf] early");
    }

    // At the end of the process the services close while tasks still wait: what they wait
    // for ends, but each resumption arrives through the event loop. finishRunningTasks runs
    // the loop until every spawned task has ended, so no coroutine is left suspended and
    // never freed; a wait that never ends holds it only until the deadline.
    void runningTasksAreLetFinishAtTheEnd() {
        QTest::failOnWarning(QRegularExpression(".*"));
        // Counts the task frames destroyed.
        struct Frame {
            int& destroyed;
            ~Frame() { ++destroyed; }
        };
        Completer<bool> closing;
        Completer<bool> never;
        auto owner = std::make_unique<QObject>();
        QPointer<QObject> alive(owner.get());
        int destroyed = 0;
        auto waitsForTheService = [&]() -> QCoro::Task<> {
            Frame frame{destroyed};
            co_await closing.wait();
            if (!alive) throw SessionEnded();
        };
        auto waitsForever = [&]() -> QCoro::Task<> {
            Frame frame{destroyed};
            co_await never.wait();
        };
        spawn([&] { return waitsForTheService(); }, "[Shelf] starter");
        spawn(waitsForTheService(), "[Shelf] started");
        spawn(waitsForever(), "[Shelf] never");
        QCOMPARE(runningTasks(), 3);

        owner.reset();
        closing.complete(false);
        QCOMPARE(destroyed, 0);  // nothing resumes until the loop runs
        QVERIFY(!finishRunningTasks(QDeadlineTimer(100)));
        QCOMPARE(destroyed, 2);
        QCOMPARE(runningTasks(), 1);

        never.complete(true);
        QVERIFY(finishRunningTasks(QDeadlineTimer(10000)));
        QCOMPARE(destroyed, 3);
        QCOMPARE(runningTasks(), 0);
        QVERIFY(finishRunningTasks(QDeadlineTimer(0)));  // none left: at once
    }
};

PAZUNO_TEST_MAIN(TestSpawn)
#include "tst_spawn.moc"
