// Another account signs in on a till that still holds a sale nobody uploaded. A salesperson
// sells while the server is off the network (the sale waits on this device); then the
// shop's sessions are revoked, so when the server is back the program is signed out by it
// and keeps the sale. A manager signs in at the keyboard: "Remove unsynced changes?" is
// asked on the sign-in page, with nothing of the manager's session built behind it (no
// shell, no request with the manager's token). Cancel keeps the sign-in page and the sale;
// the same sign-in again, confirmed, removes it and opens the manager's home.
//
// What happened is read from the outside: the program's route, dialog and toast lines and
// the server's request lines; the server's sales list is read over HTTP at the end.

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtTest>

#include "desktop_session.h"
#include "keyboard_steps.h"
#include "server_view.h"
#include "support/test_environment.h"

using pazuno::test::e2e::DesktopSession;
using pazuno::test::e2e::LocalApi;
using pazuno::test::e2e::scaled;
using pazuno::test::e2e::ServerView;

namespace {

int deadline() { return scaled(20000); }

const QString kNote = QStringLiteral("e2e left behind");
const QString kQuestion = QStringLiteral("Remove unsynced changes?");

bool waitForToast(DesktopSession& session, const QString& text, qsizetype from) {
    return pazuno::test::e2e::waitForToast(session, text, from, deadline());
}

bool waitForDialog(DesktopSession& session, const QString& title, qsizetype from) {
    return session.app().process().waitFor(
        QStringLiteral("^\\[App\\] dialog: ") + QRegularExpression::escape(title) +
            QLatin1Char('$'),
        deadline(), from);
}

// The server's request lines after a position of its output, except the reachability
// probes (HEAD, no token) and the sign-ins themselves.
QStringList requestsBesidesSignIn(DesktopSession& session, qsizetype from) {
    session.api().process().collect();
    QStringList others;
    const QStringList lines = session.api().process().outputSince(from).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (!line.startsWith(QLatin1String("[request] "))) continue;
        if (line.startsWith(QLatin1String("[request] HEAD ")) ||
            line == QLatin1String("[request] POST /api/v2/auth/login"))
            continue;
        others << line;
    }
    return others;
}

}  // namespace

class TestE2eSessionOwner : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        DesktopSession probe;
        if (!probe.available()) QSKIP(qPrintable(probe.unavailableReason()));
    }

    void aManagerIsAskedBeforeTheLastAccountsSaleIsRemoved() {
        DesktopSession session;
        QString why;
        if (!pazuno::test::e2e::openTillAsSalesperson(session, deadline(), &why))
            QFAIL(qPrintable(why));
        auto& keys = session.keyboard();

        // The server goes off the network: the sale is kept on this device.
        PAZUNO_E2E_VERIFY(session, session.api().suspend(deadline()),
                          QStringLiteral("the local API did not go away"));
        PAZUNO_E2E_VERIFY(session,
                          pazuno::test::e2e::addBySku(session, QStringLiteral("DRK-003"),
                                                      QStringLiteral("Sprite 50cl"), deadline()),
                          QStringLiteral("the SKU did not add its product offline"));
        qsizetype mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session, pazuno::test::e2e::payInFullWithNote(session, kNote),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(
            session,
            waitForToast(
                session,
                QStringLiteral("Sale saved on this phone. It will sync when you're back online."),
                mark),
            QStringLiteral("the sale was not saved offline"));

        // The shop's sessions are revoked while the server is away; once it is back, the
        // program's next request is refused and it signs the salesperson out, keeping the
        // sale (a sign-out the server forces asks nothing).
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session, session.api().endSessions(deadline()),
                          QStringLiteral("the local API did not end its sessions"));
        PAZUNO_E2E_VERIFY(session, session.api().resume(deadline()),
                          QStringLiteral("the local API did not come back"));
        PAZUNO_E2E_VERIFY(session,
                          session.app().waitForRoute(QStringLiteral("/auth/login"),
                                                     scaled(90000), mark),
                          QStringLiteral("the revoked session was not signed out"));
        QTest::qWait(scaled(1000));  // the sign-in page takes the keyboard

        // The manager signs in over the salesperson's address.
        mark = session.app().mark();
        // What the server printed so far (the salesperson's refused batch and refresh) is
        // read first, so only what follows the manager's sign-in counts.
        session.api().process().collect();
        qsizetype serverMark = session.api().process().outputSize();
        PAZUNO_E2E_VERIFY(session,
                          keys.press(QStringLiteral("ctrl+a")) &&
                              keys.type(QString::fromLatin1(LocalApi::manager)) &&
                              keys.press(QStringLiteral("Tab")) &&
                              keys.press(QStringLiteral("ctrl+a")) &&
                              keys.type(QString::fromLatin1(LocalApi::password)) &&
                              keys.press(QStringLiteral("Return")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session, waitForDialog(session, kQuestion, mark),
                          QStringLiteral("the manager was not asked about the sale"));
        // Time for a shell built behind the question to show itself and ask for its data.
        QTest::qWait(scaled(2000));
        QString after = session.app().process().outputSince(mark);
        PAZUNO_E2E_VERIFY(session, !after.contains(QStringLiteral("[App] route: ")),
                          QStringLiteral("the question was not asked on the sign-in page:\n") +
                              after);
        QStringList others = requestsBesidesSignIn(session, serverMark);
        PAZUNO_E2E_VERIFY(session, others.isEmpty(),
                          QStringLiteral("requests went out while the question was open:\n") +
                              others.join(QLatin1Char('\n')));

        // Cancel, where the question opens: still on the sign-in page, with the refusal;
        // the sale stays.
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session, keys.press(QStringLiteral("space")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session,
                          waitForToast(session,
                                       QStringLiteral("Sign-in cancelled. The unsynced changes of "
                                                      "the last account are still on this device."),
                                       mark),
                          QStringLiteral("the refusal was not shown"));
        QTest::qWait(scaled(1000));
        after = session.app().process().outputSince(mark);
        PAZUNO_E2E_VERIFY(session, !after.contains(QStringLiteral("[App] route: ")),
                          QStringLiteral("declining moved the user:\n") + after);
        others = requestsBesidesSignIn(session, serverMark);
        PAZUNO_E2E_VERIFY(session, others.isEmpty(),
                          QStringLiteral("declining sent requests:\n") +
                              others.join(QLatin1Char('\n')));

        // The same sign-in again, confirmed: the sale is removed, the manager's home opens.
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session, keys.press(QStringLiteral("Return")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session, waitForDialog(session, kQuestion, mark),
                          QStringLiteral("the question was not asked again"));
        PAZUNO_E2E_VERIFY(session, keys.press(QStringLiteral("Tab space")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session,
                          waitForToast(session,
                                       QStringLiteral("Changes from the last account on this "
                                                      "device had not synced and were removed."),
                                       mark),
                          QStringLiteral("the sale was not removed"));
        PAZUNO_E2E_VERIFY(session,
                          session.app().waitForRoute(QStringLiteral("/sales"), deadline(), mark),
                          QStringLiteral("the manager's home did not open"));

        // The removed sale never reaches the server, however long the manager's session runs.
        QTest::qWait(scaled(3000));
        ServerView server(session.api().baseUrl());
        PAZUNO_E2E_VERIFY(session, server.signIn(),
                          QStringLiteral("the test could not sign in"));
        QVERIFY(server.salesNoted(kNote).isEmpty());
    }
};

PAZUNO_TEST_MAIN(TestE2eSessionOwner)
#include "tst_e2e_session_owner.moc"
