// A manager at the keyboard, in the real bundle, against the local API's demo shop: opens
// the Debts tab from the rail, finds a customer by name in the debt list's search, opens
// her debt with Enter, records a repayment of 5,000 in the dialog ("Record payment" has the
// keyboard when the debt opens; the amount field when the dialog does) and sees the new
// balance on the debt's screen; the server holds the repayment once. An administrator
// opens the debt list, sells part-paid to a new customer at the till ("Record credit
// sale"), comes back to the dashboard and chooses Debts again: the list is asked for again
// and shows the new debtor. With more than two pages of debts (44 credit sales made
// through the local API), an administrator goes down the list by keys until the second
// page has loaded, opens a debt there, records a repayment and comes back with Escape:
// every debt loaded is still listed, the keyboard is still on that debt's row, and going
// on down to the end asks for the third page. And a list opened while offline loads
// itself again, with no key pressed, once the connection is back and a sync run has synced
// the sale made meanwhile.
//
// What happened is read from the outside: the program's route, toast and shown-debt lines,
// the server's request lines, and the debt as the server answers it over HTTP.

#include <QJsonArray>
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

// The customer's debt as the local API holds it (read with the administrator's session);
// empty when there is none.
QJsonObject debtAtServer(ServerView& server, const QString& customer) {
    const QJsonObject answer =
        server.get(QStringLiteral("/debts?search=") + QUrl::toPercentEncoding(customer));
    for (const QJsonValue& debt : answer.value("data").toObject().value("items").toArray())
        if (debt.toObject().value("customerName").toString() == customer) return debt.toObject();
    return {};
}

// The line the program writes when the debt's screen shows this balance.
QString shownBalance(const QString& amount) {
    return QStringLiteral("^\\[App\\] debt: ") +
           QRegularExpression::escape(QStringLiteral("Mrs. Ngozi Eze owes ") + amount) +
           QLatin1Char('$');
}

// The debts the server lists for the shop (its first page).
int debtsAtServer(ServerView& server) {
    return int(server.get(QStringLiteral("/debts")).value("data").toObject().value("items").toArray().size());
}

// The line the program writes when the debts list has loaded with that many rows shown
// (a pattern).
QString shownDebts(const QString& count) {
    return QStringLiteral("^\\[App\\] debts: ") + count + QStringLiteral(" shown$");
}

// `n` credit sales of ₦950 (one Coca-Cola 50cl each, nothing paid) to "Debtor 01" …,
// made through the server; false when one was refused.
bool sellOnCredit(ServerView& server, int n) {
    const QString product = server.productWithSku(QStringLiteral("DRK-001")).value("id").toString();
    if (product.isEmpty()) return false;
    for (int i = 1; i <= n; ++i) {
        const QJsonObject sale{
            {"items", QJsonArray{QJsonObject{{"productId", product}, {"quantity", 1},
                                             {"unitPrice", 950}}}},
            {"paymentStatus", "pending"},
            {"amountPaid", 0},
            {"paymentMethod", "cash"},
            {"customerName", QStringLiteral("Debtor %1").arg(i, 2, 10, QLatin1Char('0'))}};
        if (server.post(QStringLiteral("/sales"), sale).value("data").toObject().isEmpty())
            return false;
    }
    return true;
}

}  // namespace

class TestE2eDebts : public QObject {
    Q_OBJECT

    static bool pressTo(DesktopSession& session, const QString& keys, const QString& route) {
        const qsizetype mark = session.app().mark();
        return session.keyboard().press(keys) &&
               session.app().waitForRoute(route, deadline(), mark);
    }

private slots:
    void initTestCase() {
        DesktopSession probe;
        if (!probe.available()) QSKIP(qPrintable(probe.unavailableReason()));
    }

    void aManagerRecordsARepaymentFromTheKeyboard() {
        const QString customer = QStringLiteral("Mrs. Ngozi Eze");
        DesktopSession session;
        QString why;
        if (!pazuno::test::e2e::openSignIn(session, deadline(), &why)) QFAIL(qPrintable(why));
        if (!pazuno::test::e2e::signIn(session, LocalApi::manager, QStringLiteral("/sales"),
                                       deadline(), &why))
            QFAIL(qPrintable(why));
        ServerView server(session.api().baseUrl());
        PAZUNO_E2E_VERIFY(session, server.signIn(), QStringLiteral("the test could not sign in"));
        const QJsonObject before = debtAtServer(server, customer);
        PAZUNO_E2E_VERIFY(session, !before.isEmpty(), QStringLiteral("no debt at the server"));
        const QString id = before.value("id").toString();
        QCOMPARE(before.value("outstandingAmount").toDouble(), 11300.0);

        // The rail: past the connection badge to the chosen tab (Sales), Down twice to Debts.
        // The search is part of the page only once the list has loaded.
        qsizetype mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          pressTo(session, QStringLiteral("Tab Tab Down Down Return"),
                                  QStringLiteral("/debts")),
                          QStringLiteral("the debts tab was not reached"));
        PAZUNO_E2E_VERIFY(session,
                          session.app().process().waitFor(shownDebts(QStringLiteral("\\d+")),
                                                          deadline(), mark),
                          QStringLiteral("the debts were not shown"));

        // Past the rail's Menu button into the page: the connection badge, Refresh, "Record
        // credit sale", then the search; her name. Once the list has narrowed, Enter hands
        // the keyboard to her debt and Enter opens it.
        const int searches = session.api().requestCount(QStringLiteral("GET"), QStringLiteral("/debts"));
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          session.keyboard().press(QStringLiteral("Tab Tab Tab Tab Tab")) &&
                              session.keyboard().type(QStringLiteral("Ngozi")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session,
                          session.api().waitForRequest(QStringLiteral("GET"), QStringLiteral("/debts"),
                                                       searches + 1, deadline()),
                          QStringLiteral("the search did not reload the list"));
        PAZUNO_E2E_VERIFY(session,
                          session.app().process().waitFor(shownDebts(QStringLiteral("1")),
                                                          deadline(), mark),
                          QStringLiteral("the list did not narrow to her debt"));
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          pressTo(session, QStringLiteral("Return Return"), QStringLiteral("/debts/") + id),
                          QStringLiteral("her debt was not opened"));
        PAZUNO_E2E_VERIFY(session,
                          session.app().process().waitFor(shownBalance(QStringLiteral("₦11,300.00")),
                                                          deadline()),
                          QStringLiteral("her balance was not shown"));

        // "Record payment" has the keyboard: Space opens the dialog, the amount, Enter saves.
        PAZUNO_E2E_VERIFY(session,
                          session.app().waitForFocus(QStringLiteral("recordPaymentButton"),
                                                     deadline(), mark),
                          QStringLiteral("\"Record payment\" did not take the keyboard"));
        mark = session.app().mark();
        {
            QString why;
            if (!pazuno::test::e2e::recordPaymentByKeys(session, QStringLiteral("5000"),
                                                         deadline(), &why))
                QFAIL(qPrintable(why));
        }
        PAZUNO_E2E_VERIFY(session,
                          session.app().process().waitFor(shownBalance(QStringLiteral("₦6,300.00")),
                                                          deadline(), mark),
                          QStringLiteral("the new balance was not shown"));
        // The closed dialog hands the keyboard back to "Record payment".
        PAZUNO_E2E_VERIFY(session,
                          session.app().waitForFocus(QStringLiteral("recordPaymentButton"),
                                                     deadline(), mark),
                          QStringLiteral("the keyboard did not go back to \"Record payment\""));
        QCOMPARE(debtAtServer(server, customer).value("outstandingAmount").toDouble(), 6300.0);
        QCOMPARE(session.api().requestCount(QStringLiteral("POST"),
                                            QStringLiteral("/debts/") + id + QStringLiteral("/transactions")),
                 1);
    }

    // The debts page chosen again after the user's own credit sale shows the new debtor.
    void aCreditSaleShowsOnTheDebtsPageChosenAgain() {
        const QString customer = QStringLiteral("Halima Fresh-Debtor");
        DesktopSession session;
        QString why;
        if (!pazuno::test::e2e::startSignedIn(session, QString::fromLatin1(LocalApi::administrator),
                                              QStringLiteral("/"), deadline(), &why))
            QFAIL(qPrintable(why));
        ServerView server(session.api().baseUrl());
        PAZUNO_E2E_VERIFY(session, server.signIn(), QStringLiteral("the test could not sign in"));
        const int before = debtsAtServer(server);
        QVERIFY(before > 0 && before < 20);

        // The rail: past the connection badge to the chosen tab (Dashboard), Down three
        // times to Debts; the list loads.
        qsizetype mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          pressTo(session, QStringLiteral("Tab Tab Down Down Down Return"),
                                  QStringLiteral("/debts")),
                          QStringLiteral("the debts tab was not reached"));
        PAZUNO_E2E_VERIFY(session,
                          session.app().process().waitFor(shownDebts(QString::number(before)),
                                                          deadline(), mark),
                          QStringLiteral("the debts were not shown"));

        // Past the rail's Menu button, the connection badge and Refresh to "Record credit
        // sale", which opens the till.
        PAZUNO_E2E_VERIFY(session,
                          pressTo(session, QStringLiteral("Tab Tab Tab Tab Return"),
                                  QStringLiteral("/sales/checkout")),
                          QStringLiteral("\"Record credit sale\" did not open the till"));
        if (!pazuno::test::e2e::waitForCatalogue(session, deadline(), &why)) QFAIL(qPrintable(why));
        PAZUNO_E2E_VERIFY(session,
                          pazuno::test::e2e::addBySku(session, QStringLiteral("DRK-001"),
                                                      QStringLiteral("Coca-Cola 50cl"), deadline()),
                          QStringLiteral("the SKU did not add its product"));

        // From the search: the product row, "Clear", the name, the phone, the e-mail, "Paid
        // in full", "Part payment" (Space), "Credit", then the amount paid now; Ctrl+Enter.
        mark = session.app().mark();
        auto& keys = session.keyboard();
        PAZUNO_E2E_VERIFY(session,
                          keys.press(QStringLiteral("ctrl+f Tab Tab Tab")) && keys.type(customer) &&
                              keys.press(QStringLiteral("Tab")) &&
                              keys.type(QStringLiteral("08035550101")) &&
                              keys.press(QStringLiteral("Tab Tab Tab space Tab Tab")) &&
                              keys.type(QStringLiteral("100")) &&
                              keys.press(QStringLiteral("ctrl+Return")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session,
                          pazuno::test::e2e::waitForToast(session, QStringLiteral("Sale recorded."),
                                                          mark, deadline()),
                          QStringLiteral("the credit sale was not recorded"));
        PAZUNO_E2E_VERIFY(session,
                          !pazuno::test::e2e::waitForRecordedSale(session, deadline(), mark).isEmpty(),
                          QStringLiteral("the recorded sale was not shown"));
        const QJsonObject debt = debtAtServer(server, customer);
        PAZUNO_E2E_VERIFY(session, !debt.isEmpty(), QStringLiteral("no debt at the server"));
        QCOMPARE(debt.value("outstandingAmount").toDouble(), 150.0);
        QCOMPARE(debtsAtServer(server), before + 1);

        // Escape until the dashboard is in front again, then Debts chosen on the rail.
        PAZUNO_E2E_VERIFY(session, pazuno::test::e2e::escapeTo(session, QStringLiteral("/")),
                          QStringLiteral("Escape did not come back to the dashboard"));
        const int asked = session.api().requestCount(QStringLiteral("GET"), QStringLiteral("/debts"));
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          pressTo(session, QStringLiteral("Tab Tab Down Down Down Return"),
                                  QStringLiteral("/debts")),
                          QStringLiteral("the debts tab was not reached again"));
        PAZUNO_E2E_VERIFY(session,
                          session.app().process().waitFor(shownDebts(QString::number(before + 1)),
                                                          deadline(), mark),
                          QStringLiteral("the new debtor was not shown"));
        QCOMPARE(session.api().requestCount(QStringLiteral("GET"), QStringLiteral("/debts")),
                 asked + 1);
    }

    // Coming back to Debts after a repayment on a debt of its second page keeps the pages
    // loaded and the row with the keyboard; the list's end still asks for the next page.
    void theDebtsComeBackWithTheirPagesAfterARepayment() {
        DesktopSession session;
        QString why;
        if (!pazuno::test::e2e::startSignedIn(session, QString::fromLatin1(LocalApi::administrator),
                                              QStringLiteral("/"), deadline(), &why))
            QFAIL(qPrintable(why));
        ServerView server(session.api().baseUrl());
        PAZUNO_E2E_VERIFY(session, server.signIn(), QStringLiteral("the test could not sign in"));
        PAZUNO_E2E_VERIFY(session, sellOnCredit(server, 44),
                          QStringLiteral("the credit sales were not made"));
        // Debtor 44 first, most recently changed; Debtor 12 is the 33rd, on page 2.
        const QString id = debtAtServer(server, QStringLiteral("Debtor 12")).value("id").toString();
        PAZUNO_E2E_VERIFY(session, !id.isEmpty(), QStringLiteral("no debt of Debtor 12"));

        qsizetype mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          pressTo(session, QStringLiteral("Tab Tab Down Down Down Return"),
                                  QStringLiteral("/debts")),
                          QStringLiteral("the debts tab was not reached"));
        PAZUNO_E2E_VERIFY(session,
                          session.app().process().waitFor(shownDebts(QStringLiteral("20")),
                                                          deadline(), mark),
                          QStringLiteral("the first page was not shown"));
        // The search (Ctrl+F), Enter: the first debt; Down to the last of the page, which
        // brings the second.
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          session.keyboard().press(QStringLiteral("ctrl+f Return")) &&
                              session.app().waitForFocus(QStringLiteral("viewDebtButton"),
                                                         deadline(), mark),
                          QStringLiteral("the first debt did not take the keyboard"));
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          session.keyboard().press(QStringList(19, QStringLiteral("Down")).join(' ')) &&
                              session.app().process().waitFor(shownDebts(QStringLiteral("40")),
                                                              deadline(), mark),
                          QStringLiteral("the second page was not shown"));
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          pressTo(session,
                                  QStringList(13, QStringLiteral("Down")).join(' ') +
                                      QStringLiteral(" Return"),
                                  QStringLiteral("/debts/") + id),
                          QStringLiteral("Debtor 12's debt was not opened"));

        // "Record payment" has the keyboard: Space, 100, Enter; then Escape to the list.
        PAZUNO_E2E_VERIFY(session,
                          session.app().waitForFocus(QStringLiteral("recordPaymentButton"),
                                                     deadline(), mark),
                          QStringLiteral("\"Record payment\" did not take the keyboard"));
        mark = session.app().mark();
        {
            QString why;
            if (!pazuno::test::e2e::recordPaymentByKeys(session, QStringLiteral("100"),
                                                         deadline(), &why))
                QFAIL(qPrintable(why));
        }
        PAZUNO_E2E_VERIFY(session,
                          session.app().waitForFocus(QStringLiteral("recordPaymentButton"),
                                                     deadline(), mark),
                          QStringLiteral("the keyboard did not go back to \"Record payment\""));
        QCOMPARE(debtAtServer(server, QStringLiteral("Debtor 12")).value("outstandingAmount").toDouble(),
                 850.0);
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session, pazuno::test::e2e::escapeTo(session, QStringLiteral("/debts")),
                          QStringLiteral("Escape did not come back to the debts"));
        // Loaded again (a write was made): both pages, not the first alone.
        PAZUNO_E2E_VERIFY(session,
                          session.app().process().waitFor(shownDebts(QStringLiteral("40")),
                                                          deadline(), mark),
                          QStringLiteral("the debts did not come back with their pages"));
        // The keyboard is still on Debtor 12's row: Enter opens it again.
        PAZUNO_E2E_VERIFY(session,
                          pressTo(session, QStringLiteral("Return"), QStringLiteral("/debts/") + id),
                          QStringLiteral("the row with the keyboard was not Debtor 12's"));
        PAZUNO_E2E_VERIFY(session, pazuno::test::e2e::escapeTo(session, QStringLiteral("/debts")),
                          QStringLiteral("Escape did not come back to the debts again"));
        // On down to the end of the list: the third page is asked for and shown.
        const int asked = session.api().requestCount(QStringLiteral("GET"), QStringLiteral("/debts"));
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          session.keyboard().press(QStringList(7, QStringLiteral("Down")).join(' ')) &&
                              session.app().process().waitFor(shownDebts(QStringLiteral("48")),
                                                              deadline(), mark),
                          QStringLiteral("the third page was not shown"));
        QVERIFY(session.api().requestCount(QStringLiteral("GET"), QStringLiteral("/debts")) > asked);
    }

    // The debts page shown across a reconnection: the sync run that sends the sale made
    // offline loads the list again from the server, with no key pressed.
    void theShownDebtsFollowASyncRun() {
        DesktopSession session;
        QString why;
        if (!pazuno::test::e2e::startSignedIn(session, QString::fromLatin1(LocalApi::administrator),
                                              QStringLiteral("/"), deadline(), &why))
            QFAIL(qPrintable(why));
        qsizetype mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          pressTo(session, QStringLiteral("Tab Tab Down Down Down Return"),
                                  QStringLiteral("/debts")),
                          QStringLiteral("the debts tab was not reached"));
        PAZUNO_E2E_VERIFY(session,
                          session.app().process().waitFor(shownDebts(QStringLiteral("\\d+")),
                                                          deadline(), mark),
                          QStringLiteral("the debts were not shown"));

        // "Record credit sale" opens the till; the network cut, a sale is kept offline; the
        // list chosen again is read from this device.
        PAZUNO_E2E_VERIFY(session,
                          pressTo(session, QStringLiteral("Tab Tab Tab Tab Return"),
                                  QStringLiteral("/sales/checkout")),
                          QStringLiteral("\"Record credit sale\" did not open the till"));
        if (!pazuno::test::e2e::waitForCatalogue(session, deadline(), &why)) QFAIL(qPrintable(why));
        PAZUNO_E2E_VERIFY(session, session.api().suspend(deadline()),
                          QStringLiteral("the local API did not go away"));
        PAZUNO_E2E_VERIFY(session,
                          pazuno::test::e2e::sellOfflineWithNote(
                              session, QStringLiteral("DRK-001"), QStringLiteral("Coca-Cola 50cl"),
                              QStringLiteral("e2e debts offline"), deadline()),
                          QStringLiteral("the sale was not saved offline"));
        // The recorded sale's page leaves for the dashboard; Debts chosen again on the rail.
        PAZUNO_E2E_VERIFY(session, pazuno::test::e2e::escapeTo(session, QStringLiteral("/")),
                          QStringLiteral("Escape did not come back to the dashboard"));
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          pressTo(session, QStringLiteral("Tab Tab Down Down Down Return"),
                                  QStringLiteral("/debts")),
                          QStringLiteral("the debts tab was not reached again"));
        PAZUNO_E2E_VERIFY(session,
                          session.app().process().waitFor(shownDebts(QStringLiteral("\\d+")),
                                                          deadline(), mark),
                          QStringLiteral("the debts were not shown offline"));

        // The server back: the run syncs the sale, and the list shown loads again.
        mark = session.app().mark();
        const int asked = session.api().requestCount(QStringLiteral("GET"), QStringLiteral("/debts"));
        PAZUNO_E2E_VERIFY(session, session.api().resume(deadline()),
                          QStringLiteral("the local API did not come back"));
        PAZUNO_E2E_VERIFY(
            session,
            session.app().process().waitFor(QStringLiteral(R"(\[App\] sync run: pending=0 )"),
                                            scaled(60000), mark),
            QStringLiteral("the offline sale did not leave the queue"));
        PAZUNO_E2E_VERIFY(session,
                          session.api().waitForRequest(QStringLiteral("GET"), QStringLiteral("/debts"),
                                                       asked + 1, deadline()) &&
                              session.app().process().waitFor(shownDebts(QStringLiteral("\\d+")),
                                                              deadline(), mark),
                          QStringLiteral("the debts were not loaded again after the sync"));
    }
};

PAZUNO_TEST_MAIN(TestE2eDebts)
#include "tst_e2e_debts.moc"
