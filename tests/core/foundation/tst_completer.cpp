#include <qcoro/qcorotask.h>

#include "core/utils/completer.h"
#include "support/fake_clock.h"
#include "support/test_environment.h"

#include <QtTest>

using namespace std::chrono_literals;
using pazuno::Completer;
using pazuno::test::FakeClock;

class TestCompleter : public QObject {
    Q_OBJECT
private slots:
    // The object a waiter started on may go while a copy of it completes (an owner
    // destroyed with a request still answering): the waiter still ends with the answer.
    // Under the address sanitizer this also proves nothing is read from the gone object.
    void aWaiterOutlivesTheCompleterItWaitedOn() {
        auto* owned = new Completer<int>;
        Completer<int> copy = *owned;
        std::optional<bool> completed;
        // The coroutine lambdas are named: a temporary's captures would go before it resumes.
        auto wait = [&](Completer<int>* completer) -> QCoro::Task<> {
            completed = co_await completer->wait();
        };
        auto waiter = wait(owned);
        delete owned;
        copy.complete(7);
        QVERIFY(!completed);  // resumed from the event loop, never inside complete()
        QTRY_VERIFY(completed.has_value());
        QVERIFY(*completed);
        QCOMPARE(copy.value(), 7);
    }

    void aTimeoutEndsTheWaitWithoutAnAnswer() {
        FakeClock clock;
        Completer<int> completer;
        std::optional<bool> completed;
        auto wait = [&]() -> QCoro::Task<> {
            completed = co_await completer.wait(&clock, 50ms);
        };
        auto waiter = wait();
        clock.advance(49ms);
        QCoreApplication::processEvents();
        QVERIFY(!completed);
        clock.advance(1ms);
        QTRY_VERIFY(completed.has_value());
        QVERIFY(!*completed);
        // A completion after the timeout is kept for later waiters.
        completer.complete(3);
        QVERIFY(completer.isCompleted());
    }
};

PAZUNO_TEST_MAIN(TestCompleter)
#include "tst_completer.moc"
