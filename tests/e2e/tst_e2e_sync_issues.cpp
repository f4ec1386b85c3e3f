// An operation the server answers "conflict" leads the keyboard user to the sync issues
// in the real bundle. A salesperson's till still believes a drink is in stock after the
// administrator has taken the last of it off the shelf (on the server); the server goes
// off the network and the drink is sold on this device. Back online, the automatic run
// is answered "conflict" and its warning says so, and the sale's page, still open, reads
// "Sync failed". "Sync now" on the sale's receipt then asks for a manual run, whose
// dialog "Sync Finished With Issues" offers "View Issues", which opens the sync issues
// page.
//
// What happened is read from the outside: the program's route, toast, sale, sync-run
// and sync-notice lines and the server's request lines.

#include <QtTest>

#include "desktop_session.h"
#include "keyboard_steps.h"
#include "server_view.h"
#include "support/test_environment.h"

using namespace pazuno::test::e2e;

namespace {

int deadline() { return scaled(20000); }

}  // namespace

class TestE2eSyncIssues : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        DesktopSession probe;
        if (!probe.available()) QSKIP(qPrintable(probe.unavailableReason()));
    }

    // At the window's opening size and at its smallest.
    void aConflictLeadsToTheSyncIssues_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("opening size") << QSize();
        QTest::newRow("1024x640") << QSize(1024, 640);
    }
    void aConflictLeadsToTheSyncIssues() {
        QFETCH(QSize, window);
        pazuno::test::e2e::SessionOptions options;
        if (window.isValid()) options.window = window;
        DesktopSession session(options);
        QString why;
        if (!openTillAsSalesperson(session, deadline(), &why)) QFAIL(qPrintable(why));
        auto& keys = session.keyboard();
        auto& app = session.app().process();

        // On the server, the last of the drink leaves the shelf; the till is not told.
        ServerView server(session.api().baseUrl());
        PAZUNO_E2E_VERIFY(session, server.signIn(), QStringLiteral("the test could not sign in"));
        const QJsonObject drink = server.productWithSku(QStringLiteral("DRK-002"));
        const QString id = drink.value("id").toString();
        const int stock = drink.value("quantity").toInt();
        QVERIFY2(!id.isEmpty() && stock > 0, "the demo drink is not on the server");
        const QJsonObject emptied = server.post(
            QStringLiteral("/inventory/%1/adjust-stock").arg(id),
            QJsonObject{{"quantity", stock}, {"type", "subtract"}, {"reason", "Damaged"}});
        const QJsonValue left = emptied.value("data").toObject().value("quantity");
        QVERIFY2(left.isDouble() && left.toInt() == 0, "the server's stock was not emptied");

        // Off the network, the drink is sold on this device.
        PAZUNO_E2E_VERIFY(session, session.api().suspend(deadline()),
                          QStringLiteral("the local API did not go away"));
        qsizetype mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          sellOfflineWithNote(
                              session, QStringLiteral("DRK-002"), QStringLiteral("Fanta Orange 50cl"),
                              QStringLiteral("e2e conflict"), deadline()),
                          QStringLiteral("the sale was not saved offline"));
        PAZUNO_E2E_VERIFY(
            session, !pazuno::test::e2e::waitForRecordedSale(session, deadline(), mark).isEmpty(),
            QStringLiteral("the sale kept on this device was not shown"));
        PAZUNO_E2E_VERIFY(
            session,
            app.waitFor(QStringLiteral(R"(^\[App\] sale: \S+ Not synced yet$)"), deadline(), mark),
            QStringLiteral("the sale's page did not read \"Not synced yet\""));

        // Back on the network: the automatic run is answered "conflict", and says so.
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session, session.api().resume(deadline()),
                          QStringLiteral("the local API did not come back"));
        PAZUNO_E2E_VERIFY(
            session,
            app.waitFor(QStringLiteral(R"(^\[App\] sync run: pending=0 synced=0 .*conflict)"),
                        scaled(60000), mark),
            QStringLiteral("the sale was not answered with a conflict"));
        PAZUNO_E2E_VERIFY(
            session,
            app.waitFor(QStringLiteral(R"(^\[App\] sync notice: 1 operation failed to sync$)"),
                        deadline(), mark),
            QStringLiteral("the automatic run's warning was not shown"));
        // The page left open follows the refused sale.
        PAZUNO_E2E_VERIFY(
            session,
            app.waitFor(QStringLiteral(R"(^\[App\] sale: \S+ Sync failed$)"), deadline(), mark),
            QStringLiteral("the open sale page did not read \"Sync failed\""));

        // While a run goes on, "Sync now" waits (disabled, out of the Tab order): act once
        // the engine is idle.
        PAZUNO_E2E_VERIFY(
            session,
            app.waitFor(QStringLiteral(R"(^\[App\] sync idle$(?![\s\S]*^\[App\] sync running$))"),
                        deadline(), mark),
            QStringLiteral("the sync engine did not go idle"));

        // "Sync now" on the receipt (past the back button, the network badge, print, save
        // and share): a manual run, whose dialog offers the sync issues.
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session, keys.press(QStringLiteral("Tab Tab Tab Tab Tab Tab space")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(
            session,
            app.waitFor(QStringLiteral(
                            R"(^\[App\] sync notice: Sync Finished With Issues \(View Issues\)$)"),
                        deadline(), mark),
            QStringLiteral("the manual run's dialog did not offer the sync issues"));
        mark = session.app().mark();
        // The dialog opens on "Close"; Tab to "View Issues".
        PAZUNO_E2E_VERIFY(session, keys.press(QStringLiteral("Tab space")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(
            session,
            session.app().waitForRoute(QStringLiteral("/sales/sync-issues"), deadline(), mark),
            QStringLiteral("View Issues did not open the sync issues"));
    }
};

PAZUNO_TEST_MAIN(TestE2eSyncIssues)
#include "tst_e2e_sync_issues.moc"
