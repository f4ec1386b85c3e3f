// A manager at the keyboard, in the real bundle (at its opening size and at 1024×640),
// against the local API's demo shop with more than a page of sales: a credit sale to
// "Debtor 01" (₦1,000 on credit) and twenty sales after it, so the credit sale is the
// first of the history's second page. The
// history is scrolled with End until its second page has loaded, Down selects the credit
// sale (its receipt in the panel), Enter opens its page, "View customer debt" opens her
// debt, a repayment of ₦200 is recorded there, and Escape comes back: the open receipt and
// the history's panel both say the balance the server now holds (₦800.00), while the
// history keeps both pages (no first page asked for again).
//
// What happened is read from the outside: the program's route, focus, toast, list and
// shown-sale lines, the server's request lines and the debt as the server answers it.

#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>
#include <QtTest>

#include "desktop_session.h"
#include "keyboard_steps.h"
#include "server_view.h"
#include "support/test_environment.h"

using namespace pazuno::test::e2e;

namespace {

int deadline() { return scaled(20000); }

// "₦1,250.00", as the receipt writes money.
QString naira(double amount) {
    return QString(QChar(0x20A6)) + QLocale(QLocale::English).toString(amount, 'f', 2);
}

// A sale of `count` bottles of the product to the server, as the administrator records it;
// the recorded sale.
QJsonObject sell(ServerView& server, const QString& productId, int count,
                 const QString& customer = {}) {
    QJsonObject body{{"items", QJsonArray{QJsonObject{{"productId", productId},
                                                      {"quantity", count}}}},
                     {"paymentMethod", "cash"}};
    if (!customer.isEmpty()) {
        body.insert("customerName", customer);
        body.insert("customerPhone", "08035550177");
        body.insert("paymentStatus", "pending");
        body.insert("amountPaid", 0);
    }
    return server.post(QStringLiteral("/sales"), body).value("data").toObject();
}

}  // namespace

class TestE2eSalesHistory : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        DesktopSession probe;
        if (!probe.available()) QSKIP(qPrintable(probe.unavailableReason()));
    }

    // At the window's opening size and at its smallest.
    void aRepaymentReachesAReceiptPastTheFirstPage_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("opening size") << QSize();
        QTest::newRow("1024x640") << QSize(1024, 640);
    }
    void aRepaymentReachesAReceiptPastTheFirstPage() {
        QFETCH(QSize, window);
        SessionOptions options;
        if (window.isValid()) options.window = window;
        DesktopSession session(options);
        QString why;
        if (!openSignIn(session, deadline(), &why)) QFAIL(qPrintable(why));
        ServerView server(session.api().baseUrl());
        PAZUNO_E2E_VERIFY(session, server.signIn(), QStringLiteral("the test could not sign in"));
        const QString water = server.productWithSku(QStringLiteral("DRK-004")).value("id").toString();
        PAZUNO_E2E_VERIFY(session, !water.isEmpty(), QStringLiteral("no product DRK-004"));
        const QString customer = QStringLiteral("Debtor 01");
        const QJsonObject credit = sell(server, water, 5, customer);
        const QString saleId = credit.value("id").toString();
        const QString debtId = credit.value("debtId").toString();
        const double owed = credit.value("outstandingBalance").toDouble();
        PAZUNO_E2E_VERIFY(session, !saleId.isEmpty() && !debtId.isEmpty() && owed == 1000,
                          QStringLiteral("the credit sale left no debt of 1,000"));
        for (int i = 0; i < 20; ++i)
            PAZUNO_E2E_VERIFY(session, !sell(server, water, 1).value("id").toString().isEmpty(),
                              QStringLiteral("a later sale was not recorded"));
        const QString number = saleId.left(6).toUpper();
        const auto dueShown = [&number](double amount) {
            return QStringLiteral("^\\[App\\] sale due: ") + QRegularExpression::escape(number) +
                   QLatin1Char(' ') + QRegularExpression::escape(naira(amount)) + QLatin1Char('$');
        };

        qsizetype mark = session.app().mark();
        if (!signIn(session, QString::fromLatin1(LocalApi::manager), QStringLiteral("/sales"),
                    deadline(), &why))
            QFAIL(qPrintable(why));
        PAZUNO_E2E_VERIFY(session,
                          session.app().process().waitFor(
                              QStringLiteral("^\\[App\\] sales history: 20 shown$"), deadline(), mark),
                          QStringLiteral("the history's first page was not loaded"));
        auto& keys = session.keyboard();

        // The history, from the till's app bar ("Sales history" just before the search).
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          keys.press(QStringLiteral("ctrl+f shift+Tab space")) &&
                              session.app().waitForRoute(QStringLiteral("/sales/history"),
                                                         deadline(), mark),
                          QStringLiteral("the sales history did not open"));
        PAZUNO_E2E_VERIFY(session,
                          session.app().waitForFocus(QStringLiteral("desktopSalesHistoryScreen"),
                                                     deadline(), mark),
                          QStringLiteral("the history did not take the keyboard"));

        // End selects the last row loaded and scrolls to it: the second page loads. Down
        // then selects the credit sale, whose receipt the panel shows.
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          keys.press(QStringLiteral("End")) &&
                              session.app().process().waitFor(
                                  QStringLiteral("^\\[App\\] sales history: 2[1-9] loaded$"),
                                  deadline(), mark),
                          QStringLiteral("the history's second page did not load"));
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          keys.press(QStringLiteral("Down")) &&
                              session.app().process().waitFor(dueShown(owed), deadline(), mark),
                          QStringLiteral("the credit sale's receipt was not shown in the panel"));

        // Enter opens its page; past the back button, the network badge, print, save,
        // share and delete to "View customer debt".
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          keys.press(QStringLiteral("Return")) &&
                              session.app().waitForRoute(QStringLiteral("/sales/") + saleId,
                                                         deadline(), mark),
                          QStringLiteral("the credit sale's page did not open"));
        PAZUNO_E2E_VERIFY(session,
                          session.app().process().waitFor(
                              QStringLiteral("^\\[App\\] receipt shown: ") +
                                  QRegularExpression::escape(number) + QLatin1Char('$'),
                              deadline(), mark) &&
                              session.app().waitForFocus(QStringLiteral("desktopSaleScreen"),
                                                         deadline(), mark),
                          QStringLiteral("the sale's page did not take the keyboard"));
        // Two Tabs reach the network badge, the page's second stop: the history beneath,
        // building its panel's receipt meanwhile, takes no key from the page in front.
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          keys.press(QStringLiteral("Tab Tab")) &&
                              session.app().waitForFocus(QStringLiteral("appBarBadge"),
                                                         deadline(), mark),
                          QStringLiteral("the page's buttons were not reached"));
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          keys.press(QStringLiteral("Tab Tab Tab Tab Tab Return")) &&
                              session.app().waitForRoute(QStringLiteral("/debts/") + debtId,
                                                         deadline(), mark),
                          QStringLiteral("the customer's debt was not opened from the receipt"));
        PAZUNO_E2E_VERIFY(session,
                          session.app().process().waitFor(
                              QStringLiteral("^\\[App\\] debt: ") +
                                  QRegularExpression::escape(customer + QStringLiteral(" owes ") +
                                                             naira(owed)) +
                                  QLatin1Char('$'),
                              deadline(), mark),
                          QStringLiteral("her debt was not shown"));

        // "Record payment" has the keyboard: Space opens the dialog, the amount, Enter.
        mark = session.app().mark();
        const int listLoads =
            session.api().requestCount(QStringLiteral("GET"), QStringLiteral("/sales"));
        {
            QString why;
            if (!pazuno::test::e2e::recordPaymentByKeys(session, QStringLiteral("200"),
                                                         deadline(), &why))
                QFAIL(qPrintable(why));
        }
        // The open page and the history's panel each read the sale again.
        const qsizetype paid = mark;
        PAZUNO_E2E_VERIFY(session,
                          session.app().process().waitFor(dueShown(owed - 200), deadline(), paid),
                          QStringLiteral("the receipt kept the balance of before the repayment"));
        const QRegularExpression due(dueShown(owed - 200), QRegularExpression::MultilineOption);
        const qsizetype first = session.app().process().outputSince(paid).indexOf(due);
        PAZUNO_E2E_VERIFY(session,
                          first >= 0 && session.app().process().waitFor(dueShown(owed - 200),
                                                                       deadline(), paid + first + 1),
                          QStringLiteral("the history's panel kept the balance of before"));

        // Escape back to the receipt, then to the history with both pages.
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          keys.press(QStringLiteral("Escape")) &&
                              session.app().waitForRoute(QStringLiteral("/sales/") + saleId,
                                                         deadline(), mark),
                          QStringLiteral("not back on the receipt"));
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          keys.press(QStringLiteral("Escape")) &&
                              session.app().waitForRoute(QStringLiteral("/sales/history"),
                                                         deadline(), mark),
                          QStringLiteral("not back on the history"));
        const QString since = session.app().process().outputSince(paid);
        QVERIFY2(!since.contains(QRegularExpression(dueShown(owed),
                                                    QRegularExpression::MultilineOption)),
                 qPrintable(since));
        QVERIFY2(!since.contains(QRegularExpression(QStringLiteral("^\\[App\\] sales history: \\d+ shown$"),
                                                    QRegularExpression::MultilineOption)),
                 qPrintable(since));
        QCOMPARE(session.api().requestCount(QStringLiteral("GET"), QStringLiteral("/sales")),
                 listLoads);
        const QJsonObject debt = server.get(QStringLiteral("/debts/") + debtId).value("data").toObject();
        QCOMPARE(debt.value("outstandingAmount").toDouble(), owed - 200);
        QCOMPARE(session.api().requestCount(
                     QStringLiteral("POST"),
                     QStringLiteral("/debts/") + debtId + QStringLiteral("/transactions")),
                 1);
    }
};

PAZUNO_TEST_MAIN(TestE2eSalesHistory)
#include "tst_e2e_sales_history.moc"
