// A manager at the keyboard, in the real bundle, against the local API's demo shop: opens
// the Debts tab from the rail, finds a customer by name in the debt list's search, opens
// her debt with Enter, records a repayment of 5,000 in the dialog ("Record payment" has the
// keyboard when the debt opens; the amount field when the dialog does) and sees the new
// balance on the debt's screen; the server holds the repayment once. An administrator
// opens the debt list, sells part-paid to a new customer at the till ("Record credit
// sale"), comes back to the dashboard and chooses Debts again: the list is asked for again
// and shows the new debtor.
//
// What happened is read from the outside: the program's route, toast and shown-debt lines,
// the server's request lines, and the debt as the server answers it over HTTP.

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
        PAZUNO_E2E_VERIFY(session,
                          session.keyboard().press(QStringLiteral("space")) &&
                              session.app().waitForFocus(QStringLiteral("amountField"),
                                                         deadline(), mark),
                          QStringLiteral("the repayment dialog did not open on its amount"));
        PAZUNO_E2E_VERIFY(session,
                          session.keyboard().type(QStringLiteral("5000")) &&
                              session.keyboard().press(QStringLiteral("Return")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session,
                          pazuno::test::e2e::waitForToast(session, QStringLiteral("Payment recorded."),
                                                          mark, deadline()),
                          QStringLiteral("the repayment was not recorded"));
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
};

PAZUNO_TEST_MAIN(TestE2eDebts)
#include "tst_e2e_debts.moc"
