/*
 * Checks that callers arriving while a run is in progress share its value or its exception, and
 * that a new run starts once the old one has ended or reset() was called. Most tests pair a work
 * coroutine waiting on a FakeClock with caller coroutines that run at once up to their first wait.
 * Nothing completes until clock.advance() covers the delay, so the state in between can be
 * examined without real time passing.
 */
#include "core/utils/clock.h"
#include "core/utils/single_flight.h"
#include "support/fake_clock.h"
#include "support/test_environment.h"

#include <QtTest>

using namespace std::chrono_literals;
using pazuno::SingleFlight;
using pazuno::test::FakeClock;

class TestSingleFlight : public QObject {
    Q_OBJECT
private slots:
    void concurrentCallersShareOneRun() {
        FakeClock clock;
        SingleFlight<int> flight;
        int started = 0;
        auto work = [&]() -> QCoro::Task<int> {
            ++started;
            co_await clock.delay(1s);
            // started is read after the delay: one shared run gives every caller 42 + 1 = 43,
            // while three separate runs would all see 3 and give 45.
            co_return 42 + started;
        };
        QList<int> results;
        auto caller = [&]() -> QCoro::Task<> { results << co_await flight.run(work); };
        auto a = caller();
        auto b = caller();
        auto c = caller();
        QVERIFY(flight.inFlight());
        QCOMPARE(started, 1);
        clock.advance(1s);
        QCOMPARE(results, QList<int>({43, 43, 43}));
        QVERIFY(!flight.inFlight());
        // The next call after the flight ended starts a new run.
        auto d = caller();
        clock.advance(1s);
        QCOMPARE(started, 2);
        QCOMPARE(results.last(), 44);
    }

    // A value that owns memory reaches every waiter whole, not only the first.
    void everyWaiterGetsTheWholeValue() {
        FakeClock clock;
        SingleFlight<std::vector<QString>> flight;
        auto work = [&]() -> QCoro::Task<std::vector<QString>> {
            co_await clock.delay(1s);
            co_return std::vector<QString>{QStringLiteral("Malt drink"), QStringLiteral("Rice")};
        };
        QList<std::size_t> sizes;
        auto caller = [&]() -> QCoro::Task<> { sizes << (co_await flight.run(work)).size(); };
        auto a = caller();
        auto b = caller();
        auto c = caller();
        clock.advance(1s);
        QCOMPARE(sizes, QList<std::size_t>({2, 2, 2}));
    }

    void failureReachesEveryWaiter() {
        FakeClock clock;
        SingleFlight<void> flight;
        int failures = 0;
        auto work = [&]() -> QCoro::Task<void> {
            co_await clock.delay(10ms);
            throw std::runtime_error("refresh refused");
        };
        auto caller = [&]() -> QCoro::Task<> {
            try {
                co_await flight.run(work);
            } catch (const std::runtime_error&) {
                // Counted per caller, so 2 shows that the exception was rethrown in both waiters.
                ++failures;
            }
        };
        auto a = caller();
        auto b = caller();
        clock.advance(10ms);
        QCOMPARE(failures, 2);
        QVERIFY(!flight.inFlight());
    }

    void resetLetsTheNextCallStartAfresh() {
        FakeClock clock;
        SingleFlight<int> flight;
        int started = 0;
        auto work = [&]() -> QCoro::Task<int> {
            // Fixed at the start of the run, so each result names its run: the first caller still
            // gets 1 although started is 2 by then.
            const int mine = ++started;
            co_await clock.delay(5ms);
            co_return mine;
        };
        QList<int> results;
        auto caller = [&]() -> QCoro::Task<> { results << co_await flight.run(work); };
        auto a = caller();
        flight.reset();
        auto b = caller();
        QCOMPARE(started, 2);
        clock.advance(5ms);
        QCOMPARE(results, QList<int>({1, 2}));
    }

    void workThatNeverSuspends() {
        SingleFlight<int> flight;
        auto work = []() -> QCoro::Task<int> { co_return 7; };
        // The work ends within the call to run(), so the flight has to be cleared without any
        // resumption to do it.
        QCOMPARE(pazuno::test::await(flight.run(work)), 7);
        QVERIFY(!flight.inFlight());
    }
};

PAZUNO_TEST_MAIN(TestSingleFlight)
#include "tst_single_flight.moc"
