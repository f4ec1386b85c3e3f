// Another account signs in on a till that still holds a sale nobody uploaded. A salesperson
// sells while the server is off the network (the sale waits on this device); then the
// shop's sessions are revoked, so when the server is back the program is signed out by it
// and keeps the sale. A manager signs in at the keyboard: "Remove unsynced changes?" is
// asked on the sign-in page, with nothing of the manager's session built behind it (no
// shell, no request with the manager's token). Cancel keeps the sign-in page and the sale;
// the same sign-in again, confirmed, removes it and opens the manager's home.
//
// A manager who works in two shops sells offline in the first; the secure store's key file
// is then lost (there is no keyring here) and, on another device, his default shop becomes
// the second. Signing in lands him in the second shop: the plain copy of the queue's owner
// says the sale is another shop's, so the other-owner question is asked, with no offer to
// upload it there, and cancelled nothing reaches the server. With the first shop his default
// again, the same sign-in takes the queue as his own and the sale reaches the first shop.
//
// What happened is read from the outside: the program's route, dialog and toast lines and
// the server's request lines; the server's sales list is read over HTTP at the end.

#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonArray>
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
const QString kShopNote = QStringLiteral("e2e rung in the first shop");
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

// Space on the question's Cancel, which holds the keyboard as it opens; true once the
// refusal is shown.
bool cancelTheQuestion(DesktopSession& session) {
    const qsizetype from = session.app().mark();
    return session.keyboard().press(QStringLiteral("space")) &&
           waitForToast(session,
                        QStringLiteral("Sign-in cancelled. The unsynced changes of the last "
                                       "account are still on this device."),
                        from);
}

// The secure store's key file under the program's private folders, or empty.
QString keyFileIn(const QString& folder) {
    QDirIterator files(folder, {QStringLiteral("secure_store.key")}, QDir::Files,
                       QDirIterator::Subdirectories);
    return files.hasNext() ? files.next() : QString();
}

// The manager's businesses as the server lists them: the default one's id, then the other's.
QStringList managersShops(ServerView& manager) {
    QString preferred;
    QString other;
    const QJsonArray list = manager.get(QStringLiteral("/auth/workspaces"))
                                .value("data")
                                .toObject()
                                .value("workspaces")
                                .toArray();
    for (const QJsonValue& entry : list) {
        const QJsonObject shop = entry.toObject();
        (shop.value("isDefault").toBool() ? preferred : other) =
            shop.value("businessId").toString();
    }
    return {preferred, other};
}

bool makeDefault(ServerView& manager, const QString& businessId) {
    return manager
        .post(QStringLiteral("/auth/workspaces/default"), QJsonObject{{"businessId", businessId}})
        .value("success")
        .toBool();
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
                          pazuno::test::e2e::sellOfflineWithNote(
                              session, QStringLiteral("DRK-003"), QStringLiteral("Sprite 50cl"),
                              kNote, deadline()),
                          QStringLiteral("the sale was not saved offline"));

        // The shop's sessions are revoked while the server is away; once it is back, the
        // program's next request is refused and it signs the salesperson out, keeping the
        // sale (a sign-out the server forces asks nothing).
        qsizetype mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session, session.api().endSessions(deadline()),
                          QStringLiteral("the local API did not end its sessions"));
        PAZUNO_E2E_VERIFY(session, session.api().resume(deadline()),
                          QStringLiteral("the local API did not come back"));
        PAZUNO_E2E_VERIFY(session,
                          session.app().waitForRoute(QStringLiteral("/auth/login"),
                                                     scaled(90000), mark),
                          QStringLiteral("the revoked session was not signed out"));
        PAZUNO_E2E_VERIFY(
            session, session.app().waitForFocus(QStringLiteral("emailField"), deadline(), mark),
            QStringLiteral("the e-mail field did not take the keyboard"));

        // The manager signs in over the salesperson's address.
        mark = session.app().mark();
        // What the server printed so far (the salesperson's refused batch and refresh) is
        // read first, so only what follows the manager's sign-in counts.
        session.api().process().collect();
        qsizetype serverMark = session.api().process().outputSize();
        PAZUNO_E2E_VERIFY(session,
                          pazuno::test::e2e::typeSignIn(keys,
                                                        QString::fromLatin1(LocalApi::manager)),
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
        PAZUNO_E2E_VERIFY(session, cancelTheQuestion(session),
                          QStringLiteral("the refusal was not shown"));
        // Time for a move or a request that must not come.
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

    void aSaleRungInOneShopNeverReachesAnother() {
        DesktopSession session;
        QString why;
        if (!pazuno::test::e2e::startSignedIn(session, QString::fromLatin1(LocalApi::manager),
                                              QStringLiteral("/sales"), deadline(), &why) ||
            !pazuno::test::e2e::waitForCatalogue(session, deadline(), &why))
            QFAIL(qPrintable(why));
        ServerView manager(session.api().baseUrl());
        QVERIFY(manager.signIn(LocalApi::manager));
        const QStringList shops = managersShops(manager);
        QVERIFY2(!shops[0].isEmpty() && !shops[1].isEmpty(), qPrintable(shops.join(u',')));

        // Offline, a sale waits on this device.
        PAZUNO_E2E_VERIFY(session, session.api().suspend(deadline()),
                          QStringLiteral("the local API did not go away"));
        PAZUNO_E2E_VERIFY(session,
                          pazuno::test::e2e::sellOfflineWithNote(
                              session, QStringLiteral("DRK-003"), QStringLiteral("Sprite 50cl"),
                              kShopNote, deadline()),
                          QStringLiteral("the sale was not saved offline"));

        // The key file is lost; the next start finds no session (the server still away, so
        // nothing is sent before then).
        const QString keyFile = keyFileIn(session.folder());
        PAZUNO_E2E_VERIFY(session, !keyFile.isEmpty() && QFile::remove(keyFile),
                          QStringLiteral("the key file was not found or not removed"));
        PAZUNO_E2E_VERIFY(session, session.restartApp(QStringLiteral("xcb")),
                          QStringLiteral("the program did not start again"));
        PAZUNO_E2E_VERIFY(session,
                          session.app().waitForRoute(QStringLiteral("/auth/login"), deadline()),
                          QStringLiteral("the sign-in page did not open"));

        // On another device the second shop became his default; the server comes back and
        // the program sees it (its next reachability probe).
        session.api().process().collect();
        qsizetype serverMark = session.api().process().outputSize();
        PAZUNO_E2E_VERIFY(session, session.api().resume(deadline()),
                          QStringLiteral("the local API did not come back"));
        QVERIFY(makeDefault(manager, shops[1]));
        PAZUNO_E2E_VERIFY(session,
                          session.api().process().waitFor(QStringLiteral("^\\[request\\] HEAD "),
                                                          scaled(60000), serverMark),
                          QStringLiteral("the program did not look for the server again"));

        // The manager signs in, into the second shop: asked as about another owner's changes.
        auto& keys = session.keyboard();
        qsizetype mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          pazuno::test::e2e::typeSignIn(keys,
                                                        QString::fromLatin1(LocalApi::manager)),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session, waitForDialog(session, kQuestion, mark),
                          QStringLiteral("the manager was not asked about the other shop's sale"));
        PAZUNO_E2E_VERIFY(session, cancelTheQuestion(session),
                          QStringLiteral("the refusal was not shown"));
        PAZUNO_E2E_VERIFY(session, session.api().requestCount("POST", "/sync/batch") == 0,
                          QStringLiteral("a batch went to the server"));

        // His first shop his default again: the same sign-in takes the queue as his, and the
        // sale reaches the first shop.
        QVERIFY(makeDefault(manager, shops[0]));
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session, keys.press(QStringLiteral("Return")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session,
                          session.app().waitForRoute(QStringLiteral("/sales"), deadline(), mark),
                          QStringLiteral("the manager's till did not open"));
        PAZUNO_E2E_VERIFY(session,
                          !session.app().process().outputSince(mark).contains(
                              QStringLiteral("[App] dialog: ")),
                          QStringLiteral("a question was asked of the same owner"));
        PAZUNO_E2E_VERIFY(session,
                          session.api().waitForRequest("POST", "/sync/batch", 1, scaled(90000)),
                          QStringLiteral("the sale was not sent"));
        ServerView server(session.api().baseUrl());
        QVERIFY(server.signIn());
        QVERIFY(QTest::qWaitFor([&] { return !server.salesNoted(kShopNote).isEmpty(); },
                                deadline()));
        QCOMPARE(server.salesNoted(kShopNote).size(), 1);
    }
};

PAZUNO_TEST_MAIN(TestE2eSessionOwner)
#include "tst_e2e_session_owner.moc"
