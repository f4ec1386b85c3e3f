#include <QElapsedTimer>
#include <QThread>
#include <QtTest>
#include <algorithm>
#include <ctime>

#include "core/config/settings.h"
#include "core/services/lifecycle/app_lifecycle.h"
#include "core/utils/clock.h"
#include "core/utils/ui_stall_probe.h"
#include "support/fake_clock.h"
#include "support/test_environment.h"

using namespace std::chrono_literals;
namespace settings = pazuno::settings;
using pazuno::UiStallProbe;
using pazuno::test::FakeClock;

namespace {
// Keeps the callbacks it is given until the test draws or drops them.
class HeldFrames final : public pazuno::FrameScheduler {
public:
    std::vector<std::function<void()>> held;
    void addPostFrameCallback(std::function<void()> callback) override {
        held.push_back(std::move(callback));
    }
    void scheduleFrame() override {}
};
}  // namespace

class TestSettingsClock : public QObject {
    Q_OBJECT
private slots:
    void settingsPreferTheEnvironment() {
        qunsetenv("PAZUNO_API_BASE_URL");
        const QString compiled = settings::value(settings::apiBaseUrl);
        QVERIFY(compiled.endsWith("/api/v2"));
        qputenv("PAZUNO_API_BASE_URL", "http://127.0.0.1:9/api/v2");
        QCOMPARE(settings::value(settings::apiBaseUrl), QString("http://127.0.0.1:9/api/v2"));
        QCOMPARE(settings::defaultValue(settings::apiBaseUrl), compiled);
        qunsetenv("PAZUNO_API_BASE_URL");
        QCOMPARE(settings::value(settings::apiBaseUrl), compiled);
        QCOMPARE(settings::environmentName(settings::downloadHost),
                 QString("PAZUNO_DOWNLOAD_HOST"));
    }

    // The README's table of settings names every setting with its compiled default, and
    // nothing else: whoever adds a setting documents it there.
    void readmeListsEverySetting() {
        QFile readme(QStringLiteral(PAZUNO_README_PATH));
        QVERIFY(readme.open(QIODevice::ReadOnly | QIODevice::Text));
        static const QRegularExpression row(
            QStringLiteral(R"(^\| `PAZUNO_([A-Z0-9_]+)` \| `([^`]*)` \| \S.*\|$)"));
        QMap<QString, QString> documented;
        for (const QString& line : QString::fromUtf8(readme.readAll()).split(u'\n')) {
            const auto match = row.match(line);
            if (match.hasMatch()) documented.insert(match.captured(1), match.captured(2));
        }
        const QStringList names = pazuno::settings::names();
        QVERIFY(!names.isEmpty());
        for (const QString& name : names) {
            QVERIFY2(documented.contains(name), qPrintable(name + " is not in the README"));
            QCOMPARE(documented.value(name), pazuno::settings::defaultValue(name.toLatin1()));
        }
        QCOMPARE(QStringList(documented.keys()), names);
    }

    // The UI thread's probe reports a wait of the event loop over its threshold, and only
    // such waits.
    void theStallProbeReportsALongWait() {
        QList<qint64> reported;
        UiStallProbe probe(std::chrono::milliseconds(60),
                           [&reported](qint64 ms) { reported << ms; });
        QTest::qWait(30);  // the probe's first real waits
        probe.clear();
        reported.clear();
        QElapsedTimer busy;
        busy.start();
        while (busy.elapsed() < 150) {
        }
        QTRY_VERIFY(!reported.isEmpty());
        QVERIFY2(reported.front() >= 120,
                 qPrintable(QString::number(reported.value(0, -1))));
        QCOMPARE(probe.longest(), *std::max_element(reported.begin(), reported.end()));
        for (const qint64 ms : reported) QVERIFY(ms > 60);
    }

    // Each long wait notes how much of it the thread spent on the processor: nearly all of
    // a wait the thread worked through, little of one it slept through (a late wake-up, not
    // the program's work).
    void theStallProbeTellsWorkFromSleep_data() {
        QTest::addColumn<bool>("working");
        QTest::newRow("working") << true;
        QTest::newRow("asleep") << false;
    }
    void theStallProbeTellsWorkFromSleep() {
#if !defined(Q_OS_UNIX)
        QSKIP("the thread's processor time is read on Unix only");
#endif
        QFETCH(bool, working);
        UiStallProbe probe(std::chrono::milliseconds(60), [](qint64) {});
        QTest::qWait(30);  // the probe's first real waits
        probe.clear();
        if (working) {
            // 150 ms of the processor, however long a loaded machine takes to give them.
            const auto cpuMs = [] {
                timespec now{};
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
                return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
            };
            const qint64 start = cpuMs();
            while (cpuMs() - start < 150) {
            }
        } else {
            QThread::msleep(150);
        }
        QTRY_VERIFY(!probe.stalls().empty());
        QCOMPARE(probe.stallThreadTimes().size(), probe.stalls().size());
        const qint64 waited = probe.stalls().front();
        const qint64 threadTime = probe.stallThreadTimes().front();
        const QByteArray figures = QByteArray::number(waited) + " ms waited, thread time " +
                                   QByteArray::number(threadTime) + " ms";
        if (working)
            QVERIFY2(threadTime >= 40, figures.constData());
        else
            QVERIFY2(threadTime >= 0 && threadTime < 40, figures.constData());
    }

    void unknownSettingFailsLoudly() {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, settings::value("API_BASE_URI"));
    }

    void fakeTimersFireInDueOrder() {
        FakeClock clock;
        const auto start = clock.now();
        QStringList fired;
        auto a = clock.createTimer();
        auto b = clock.createTimer();
        auto c = clock.createTimer();
        a->start(30s, [&] { fired << QString("a@%1").arg(clock.monotonicMs()); });
        b->start(10s, [&] { fired << QString("b@%1").arg(clock.monotonicMs()); });
        c->start(20s, [&] { fired << "c"; });
        c->cancel();
        QVERIFY(!c->isActive());
        clock.advance(15s);
        QCOMPARE(fired, QStringList({"b@10000"}));
        // Restarting replaces the pending callback.
        a->start(5s, [&] { fired << QString("a2@%1").arg(clock.monotonicMs()); });
        clock.advance(1h);
        QCOMPARE(fired, QStringList({"b@10000", "a2@20000"}));
        QCOMPARE(start.secsTo(clock.now()), 3615);
        QCOMPARE(clock.pendingTimers(), 0);
    }

    void destroyedTimerNeverFires() {
        FakeClock clock;
        bool fired = false;
        {
            auto t = clock.createTimer();
            t->start(1s, [&] { fired = true; });
        }
        clock.advance(2s);
        QVERIFY(!fired);
    }

    void delayResumesACoroutine() {
        FakeClock clock;
        QStringList steps;
        auto task = [&]() -> QCoro::Task<> {
            steps << "before";
            co_await clock.delay(2s);
            steps << "after";
        };
        auto running = task();
        clock.advance(1999ms);
        QCOMPARE(steps, QStringList({"before"}));
        clock.advance(1ms);
        QCOMPARE(steps, QStringList({"before", "after"}));
    }

    // When the application goes away, a coroutine waiting on a delay ends: the delay
    // throws and the coroutine unwinds; a delay begun later throws at once.
    void stoppedDelaysEndTheirCoroutines() {
        const auto allow = qScopeGuard([] { pazuno::Clock::allowDelays(); });
        FakeClock clock;
        QStringList steps;
        auto waiter = [&](QString name) -> QCoro::Task<> {
            try {
                co_await clock.delay(1h);
                steps << name + " waited";
            } catch (const pazuno::DelayStopped&) {
                steps << name + " stopped";
            }
        };
        auto first = waiter("first");
        auto second = waiter("second");
        QCOMPARE(clock.pendingTimers(), 2);
        pazuno::Clock::stopDelays();
        steps.sort();
        QCOMPARE(steps, QStringList({"first stopped", "second stopped"}));
        QVERIFY(first.isReady() && second.isReady());
        QCOMPARE(clock.pendingTimers(), 0);
        auto late = waiter("late");
        QVERIFY(late.isReady());
        QCOMPARE(steps.last(), QString("late stopped"));

        pazuno::Clock::allowDelays();
        auto again = waiter("again");
        clock.advance(1h);
        QCOMPARE(steps.last(), QString("again waited"));
    }

    // A wait for the next frame ends when the frame is drawn, and also when the scheduler
    // drops the callback unrun (the engine went away): it never waits for good.
    void aWaitForTheNextFrameAlwaysEnds_data() {
        QTest::addColumn<bool>("drawn");
        QTest::newRow("the frame is drawn") << true;
        QTest::newRow("the callback is dropped") << false;
    }
    void aWaitForTheNextFrameAlwaysEnds() {
        QFETCH(bool, drawn);
        HeldFrames frames;
        pazuno::FrameScheduler::setInstance(&frames);
        const auto restore = qScopeGuard([] { pazuno::FrameScheduler::setInstance(nullptr); });
        auto waiting = pazuno::FrameScheduler::nextFrame();
        QCOMPARE(frames.held.size(), std::size_t(1));
        QCoreApplication::sendPostedEvents();
        QVERIFY(!waiting.isReady());
        if (drawn) {
            for (auto& callback : frames.held) callback();
        }
        frames.held.clear();
        pazuno::test::await(std::move(waiting), 2s);
    }

    void systemClockDelayWaitsForReal() {
        auto& clock = pazuno::Clock::system();
        const qint64 before = clock.monotonicMs();
        pazuno::test::await([&]() -> QCoro::Task<> { co_await clock.delay(20ms); }());
        QVERIFY(clock.monotonicMs() - before >= 19);
    }
};

PAZUNO_TEST_MAIN(TestSettingsClock)
#include "tst_settings_clock.moc"
