// Closing the program while a request waits on the server: the local API holds every
// catalogue read, the salesperson is signed in, and the program is stopped the way the
// desktop stops it (SIGTERM) while such a read is open. Each time it must end with exit code
// 0: no crash while the services close and cancel what they wait for, every task ended
// first, nothing logged as a failure for the read the closing cancelled, and (under the
// sanitizers) no error or leak report, which would end it with another code.

#include <QtTest>

#include "desktop_session.h"
#include "keyboard_steps.h"
#include "support/test_environment.h"

using pazuno::test::e2e::DesktopSession;
using pazuno::test::e2e::LocalApi;
using pazuno::test::e2e::scaled;

namespace {

int deadline() { return scaled(20000); }

// Words the runtime prints when the process ended badly on its way out.
const QStringList kTeardownFaults = {
    QStringLiteral("AddressSanitizer"),
    QStringLiteral("LeakSanitizer"),
    QStringLiteral("UndefinedBehaviorSanitizer"),
    QStringLiteral("runtime error:"),
    QStringLiteral("double free"),
    QStringLiteral("Segmentation fault"),
    QStringLiteral("terminate called"),
};

QString teardownFault(const QString& output) {
    for (const QString& word : kTeardownFaults)
        if (output.contains(word)) return word;
    return {};
}

}  // namespace

class TestE2eShutdown : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        DesktopSession probe;
        if (!probe.available()) QSKIP(qPrintable(probe.unavailableReason()));
    }

    void stoppedWhileACatalogueReadIsHeldExitsCleanlyEveryTime() {
        DesktopSession session;
        session.api().setExtraArguments({QStringLiteral("--hold"), QStringLiteral("/inventory")});
        QString why;
        QVERIFY2(
            pazuno::test::e2e::startSignedIn(session, QString::fromLatin1(LocalApi::salesperson),
                                             QStringLiteral("/sales"), deadline(), &why),
            qPrintable(why));

        constexpr int rounds = 10;
        for (int round = 1; round <= rounds; ++round) {
            // The program has asked for its catalogue and the server keeps it waiting.
            PAZUNO_E2E_VERIFY(
                session,
                session.api().waitForRequest(QStringLiteral("GET"), QStringLiteral("/inventory"),
                                             round, deadline()),
                QStringLiteral("round %1: the catalogue was not asked for").arg(round));
            auto& program = session.app().process();
            const int code = program.stop(scaled(15000));
            const QString output = program.output();
            const QString fault = teardownFault(output);
            QVERIFY2(code == 0 && fault.isEmpty(),
                     qPrintable(QStringLiteral("round %1: the program ended with %2 (%3):\n%4")
                                    .arg(round)
                                    .arg(code)
                                    .arg(fault.isEmpty() ? QStringLiteral("no report") : fault,
                                         output.right(4000))));
            // Every task ended before the process did: none was left suspended (a coroutine
            // left waiting at exit is never freed).
            QVERIFY2(output.contains(QStringLiteral("[App] tasks still running at exit: 0")),
                     qPrintable(QStringLiteral("round %1: tasks were left running:\n%2")
                                    .arg(round)
                                    .arg(output.right(4000))));
            // The read cut short by the closing ended as asked: nothing is logged as a failure.
            const QStringList failures =
                output.split(u'\n').filter(QStringLiteral("Something went wrong"));
            QVERIFY2(failures.isEmpty(),
                     qPrintable(QStringLiteral("round %1: a cancelled request was logged as a "
                                               "failure:\n%2")
                                    .arg(round)
                                    .arg(failures.join(u'\n'))));
            if (round == rounds) break;
            // The same folders again: the stored session opens the till, which asks again.
            PAZUNO_E2E_VERIFY(
                session, session.restartApp(QStringLiteral("xcb")),
                QStringLiteral("round %1: the program did not start again").arg(round));
            PAZUNO_E2E_VERIFY(session,
                              session.app().waitForRoute(QStringLiteral("/sales"), deadline()),
                              QStringLiteral("round %1: the till did not open again").arg(round));
        }
    }
};

PAZUNO_TEST_MAIN(TestE2eShutdown)
#include "tst_e2e_shutdown.moc"
