// The keys of the page shown, in the real bundle against the local API's demo shop: a
// salesperson puts a product in the till's cart, opens the sales history over the till
// and presses Ctrl+Enter there (the hidden till records nothing), then Ctrl+F (the
// history's search takes the keys: the customer typed is found and opened with Down and
// Enter), leaves that sale with Escape, goes back to the till with Alt+Left and
// completes the sale, which reaches the server once, with the one product scanned.
//
// What happened is read from the outside: the program's route and toast lines, the
// server's request lines and its sales list read over HTTP with a session of the test's
// own (the administrator's).

#include <QJsonArray>
#include <QtTest>

#include "desktop_session.h"
#include "keyboard_steps.h"
#include "server_view.h"
#include "support/test_environment.h"

using pazuno::test::e2e::DesktopSession;
using pazuno::test::e2e::scaled;
using pazuno::test::e2e::ServerView;

namespace {

int deadline() { return scaled(20000); }

// The sales history's first page has been loaded again (as its search does) and shows
// `count` sales, after the mark.
bool historyShown(DesktopSession& session, int count, qsizetype mark) {
    return session.app().process().waitFor(
        QStringLiteral("^\\[App\\] sales history: %1 shown$").arg(count), deadline(), mark);
}

}  // namespace

class TestE2ePageKeys : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        DesktopSession probe;
        if (!probe.available()) QSKIP(qPrintable(probe.unavailableReason()));
    }

    void keysActOnlyOnThePageShown() {
        DesktopSession session;
        QString why;
        if (!pazuno::test::e2e::openTillAsSalesperson(session, deadline(), &why))
            QFAIL(qPrintable(why));
        auto& keys = session.keyboard();
        ServerView server(session.api().baseUrl());
        PAZUNO_E2E_VERIFY(session, server.signIn(), QStringLiteral("the test could not sign in"));
        const QList<QJsonObject> credit = server.salesTo(QStringLiteral("Mrs. Ngozi Eze"));
        QCOMPARE(credit.size(), 1);
        const QString creditSale = credit.first().value("id").toString();

        // The cart: one product by its SKU.
        PAZUNO_E2E_VERIFY(session,
                          pazuno::test::e2e::addBySku(session, QStringLiteral("DRK-001"),
                                                      QStringLiteral("Coca-Cola 50cl"), deadline()),
                          QStringLiteral("the SKU did not add its product"));

        // The history, from the app bar's "Sales history" just before the search field.
        qsizetype mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          keys.press(QStringLiteral("ctrl+f shift+Tab space")) &&
                              session.app().waitForRoute(QStringLiteral("/sales/history"),
                                                         deadline(), mark),
                          QStringLiteral("the sales history did not open"));
        PAZUNO_E2E_VERIFY(session,
                          session.app().waitForFocus(QStringLiteral("desktopSalesHistoryScreen"),
                                                     deadline(), mark),
                          QStringLiteral("the history did not take the keyboard"));

        // Ctrl+Enter belongs to the till, which is hidden: nothing is recorded. Ctrl+F
        // is the history's: the customer typed there leaves one row, which Down (twice:
        // it stays on the only row) and Enter open.
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          keys.press(QStringLiteral("ctrl+Return ctrl+f")) &&
                              keys.type(QStringLiteral("Ngozi")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session, historyShown(session, 1, mark),
                          QStringLiteral("the history's search did not narrow the list"));
        PAZUNO_E2E_VERIFY(session,
                          keys.press(QStringLiteral("Down Down Return")) &&
                              session.app().waitForRoute(QStringLiteral("/sales/") + creditSale,
                                                         deadline(), mark),
                          QStringLiteral("the history's search did not find the customer"));

        // Escape leaves the sale (the history beneath does not swallow it); Alt+Left
        // leaves the history for the till.
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          keys.press(QStringLiteral("Escape")) &&
                              session.app().waitForRoute(QStringLiteral("/sales/history"),
                                                         deadline(), mark),
                          QStringLiteral("Escape did not leave the sale"));
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          keys.press(QStringLiteral("alt+Left")) &&
                              session.app().waitForRoute(QStringLiteral("/sales"), deadline(),
                                                         mark),
                          QStringLiteral("not back on the till"));
        QCOMPARE(session.api().requestCount("POST", "/sales"), 0);

        // The till's own Ctrl+Enter completes the sale with the cart it kept.
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(
            session,
            pazuno::test::e2e::payInFullWithNote(session, QStringLiteral("e2e page keys")),
            QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session,
                          pazuno::test::e2e::waitForToast(session, QStringLiteral("Sale recorded."),
                                                          mark, deadline()),
                          QStringLiteral("the sale was not recorded"));
        QCOMPARE(session.api().requestCount("POST", "/sales"), 1);
        const QList<QJsonObject> recorded = server.salesNoted(QStringLiteral("e2e page keys"));
        QCOMPARE(recorded.size(), 1);
        QCOMPARE(recorded.first().value("items").toArray().size(), 1);
    }
};

PAZUNO_TEST_MAIN(TestE2ePageKeys)
#include "tst_e2e_page_keys.moc"
