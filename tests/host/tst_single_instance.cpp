// The single-instance guard: the lock, and the bring-forward request served
// by the running instance (the asking side runs on a thread of its own, as it
// would in the second process).

#include <QFile>
#include <QGuiApplication>
#include <QtTest>
#include <future>
#include <thread>

#include "platform/single_instance.h"
#include "platform/window.h"
#include "support/test_environment.h"

namespace platform = pazuno::host::platform;
using platform::BringForwardResult;

namespace {
// Both test window classes use this procedure. It hands each message to the default handling,
// since the tests need classes that differ in name only.
platform::MessageResult procedure(platform::WindowHandle window, platform::Message& message) {
    return platform::defaultWindowProcedure(window, message);
}

// Asks from a second thread while this one keeps its event loop turning. The NamedMutex that
// listens lives on the calling thread, so blocking here for the answer would stop the request from
// being served.
BringForwardResult askFromAnotherThread(const QString& mutex, const QString& className,
                                        const QString& title) {
    // The launch policy matters: a deferred task would start only on get(), wait_for would never
    // report ready, and the loop below would not end. The capture by value gives the thread its
    // own copies of the strings.
    auto result = std::async(std::launch::async, [=] {
        return platform::bringRunningInstanceForward(mutex, className, title);
    });
    // The zero wait only polls. The pause between polls is spent in processEvents, for up to 10 ms
    // a turn.
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return result.get();
}
}  // namespace

// Declares the enum as a metatype, which is how addColumn and QFETCH carry the result column
// below.
Q_DECLARE_METATYPE(BringForwardResult)

class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the tests. Two classes are registered so that windows with the same title
    // can differ by class; MISSING_CLASS, used in a data row below, is left unregistered.
    void initTestCase() {
        for (const char* name : {"HOST_CLASS", "OTHER_CLASS"}) {
            platform::WindowClass windowClass;
            windowClass.name = QString::fromLatin1(name);
            windowClass.procedure = &procedure;
            QVERIFY(platform::registerWindowClass(windowClass));
        }
    }

    void theFirstHoldsTheLock() {
        // Starts as true, so the check below proves that create() wrote false.
        bool exists = true;
        auto first = platform::NamedMutex::create(QStringLiteral("GuardTest"), &exists);
        QVERIFY(first);
        QVERIFY(!exists);
        auto second = platform::NamedMutex::create(QStringLiteral("GuardTest"), &exists);
        QVERIFY(second);
        QVERIFY(exists);
        QVERIFY(!second->listen());  // only the holder serves requests
        first.reset();
        // The second object is still alive here, so finding the lock free shows that an object
        // which came too late does not keep it held.
        auto third = platform::NamedMutex::create(QStringLiteral("GuardTest"), &exists);
        QVERIFY(!exists);
        // The paths are the user's own.
        QVERIFY(third->lockPath().contains(QStringLiteral("GuardTest-%1").arg(::geteuid())));
    }

    void bringsTheMatchingWindowForward_data() {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("title");
        QTest::addColumn<BringForwardResult>("result");
        QTest::addColumn<bool>("restored");
        QTest::newRow("class and title") << "HOST_CLASS"
                                         << "Pazuno" << BringForwardResult::raised << true;
        // Both windows carry this title but neither has this class, so a search by title alone
        // would wrongly succeed.
        QTest::newRow("same title, other class")
            << "MISSING_CLASS"
            << "Pazuno" << BringForwardResult::notFound << false;
        // The open window's title is only the beginning of this one, which must not count as a
        // match.
        QTest::newRow("other title") << "HOST_CLASS"
                                     << "Pazuno 2" << BringForwardResult::notFound << false;
    }
    void bringsTheMatchingWindowForward() {
        QFETCH(QString, className);
        QFETCH(QString, title);
        QFETCH(BringForwardResult, result);
        QFETCH(bool, restored);
        bool exists = false;
        auto mutex = platform::NamedMutex::create(QStringLiteral("RaiseTest"), &exists);
        // Each row needs to be the holder, because listen() refuses anyone else. The mutex of the
        // row before was released when its function returned.
        QVERIFY(mutex && !exists);
        QVERIFY(mutex->listen());
        QSignalSpy served(mutex.get(), &platform::NamedMutex::bringForwardRequested);

        auto* window =
            platform::createWindow(QStringLiteral("HOST_CLASS"), QStringLiteral("Pazuno"), 0,
                                   QRect(10, 10, 300, 200), nullptr);
        // Same title as the window above, but of the other class: it catches a search that ignores
        // the class.
        auto* decoy =
            platform::createWindow(QStringLiteral("OTHER_CLASS"), QStringLiteral("Pazuno"), 0,
                                   QRect(10, 10, 300, 200), nullptr);
        QVERIFY(window && decoy);
        platform::asQWindow(window)->showMinimized();
        platform::asQWindow(decoy)->showMinimized();
        // Both windows start minimized, so that being restored is a visible effect of the request.
        QTRY_VERIFY(platform::isMinimized(window));

        QCOMPARE(askFromAnotherThread(QStringLiteral("RaiseTest"), className, title), result);
        // The signal comes for a request that found no window too; its argument then is false.
        QTRY_COMPARE(served.size(), 1);
        QCOMPARE(served.first().first().toBool(), result == BringForwardResult::raised);
        // When the window was raised it is no longer minimized, so the left side is true, as is
        // restored; in the notFound rows both are false.
        QCOMPARE(!platform::isMinimized(window), restored);
        QVERIFY(platform::isMinimized(decoy));  // never the other class's window

        platform::destroyWindow(window);
        platform::destroyWindow(decoy);
    }

    // No mutex of this name exists, so the call can run on this thread without an event loop to
    // serve it. The result differs from notFound, which is the reply of a running instance that
    // has no such window.
    void nobodyListening() {
        QCOMPARE(platform::bringRunningInstanceForward(QStringLiteral("NobodyHere"),
                                                       QStringLiteral("HOST_CLASS"),
                                                       QStringLiteral("Pazuno")),
                 BringForwardResult::noAnswer);
    }

    // A valid line is the verb, the class and the title, separated by single tabs and ended by a
    // newline.
    void requestsAreStrict_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("valid");
        QTest::newRow("well formed")
            << platform::bringForwardRequest("HOST_CLASS", "Pazuno") << true;
        // The title loses its tab and its newline when the request is built, so "Pa\tzu\nno" goes
        // out as "Pazuno" and the separators stay unambiguous.
        QTest::newRow("tabs in the title are dropped")
            << platform::bringForwardRequest("HOST_CLASS", "Pa\tzu\nno") << true;
        QTest::newRow("other verb") << QByteArray("run\tHOST_CLASS\tPazuno\n") << false;
        QTest::newRow("no class") << QByteArray("bring-forward\t\tPazuno\n") << false;
        QTest::newRow("extra field") << QByteArray("bring-forward\ta\tb\tc\n") << false;
        QTest::newRow("unterminated") << QByteArray("bring-forward\ta\tb") << false;
        // The line is properly formed and terminated; only its length, 16 + 5000 + 1 = 5017 bytes,
        // makes it invalid.
        QTest::newRow("too long") << QByteArray("bring-forward\ta\t") + QByteArray(5000, 'x') + "\n"
                                  << false;
    }
    void requestsAreStrict() {
        QFETCH(QByteArray, line);
        QFETCH(bool, valid);
        const auto parsed = platform::parseBringForwardRequest(line);
        QCOMPARE(parsed.has_value(), valid);
        // The second half of the parsed pair is the title; both valid rows must yield the same
        // one.
        if (valid) QCOMPARE(parsed->second, QStringLiteral("Pazuno"));
    }
};

int main(int argc, char** argv) {
    pazuno::test::isolateEnvironment();
    QGuiApplication app(argc, argv);
    // Each row that raises windows also destroys them all, and losing the last window must not
    // make the application quit between tests.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    TestSingleInstance test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_single_instance.moc"
