// A salesperson at the keyboard sells in the real bundle against the local API's demo
// shop, without the mouse: a count typed into the quantity editor is the count the server
// records, at the default price, for a product sold in one unit or several; after a
// part-paid sale the next scan reaches the till's search; a SKU typed into the till's search and Enter puts the product
// in the cart; Enter on "Complete sale" reached with Tab records the sale once; a
// product found by name is reached with Tab, opened with Enter, its count
// raised with "+" and confirmed; "Paid in full" is chosen on its chip, a note typed, and
// Ctrl+Enter completes the sale, which the server records. Then the server goes off the
// network (the local API suspended: connections refused, its data and sign-ins kept):
// the next sale is saved on this device with its toast, and once the server is back it
// reaches the server exactly once.
//
// What happened is read from the outside: the program's route and toast lines, the
// server's request lines, and the server's sales list read over HTTP with a session of
// the test's own (the administrator's, so the salesperson's session is left alone).

#include <QtTest>

#include "desktop_session.h"
#include "keyboard_steps.h"
#include "server_view.h"
#include "support/test_environment.h"

using pazuno::test::e2e::DesktopSession;
using pazuno::test::e2e::LocalApi;
using pazuno::test::e2e::scaled;
using pazuno::test::e2e::ServerView;
using pazuno::test::e2e::SessionOptions;

namespace {

int deadline() { return scaled(20000); }

bool waitForToast(DesktopSession& session, const QString& text, qsizetype from) {
    return pazuno::test::e2e::waitForToast(session, text, from, deadline());
}

}  // namespace

class TestE2eSale : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        DesktopSession probe;
        if (!probe.available()) QSKIP(qPrintable(probe.unavailableReason()));
    }

    // What the salesperson types is what the shop charges: the product found by name, its
    // editor opened with Enter, 3 typed at once and Enter pressed once, whether the product
    // is sold in one unit or in several (the editor opens the same way for both). The sale
    // the server records holds 3 of it at its default price, and its stock falls by 3 (a
    // count that was not read, or a line added twice, shows here as 1 or 6; a digit that
    // went after the price, as a price of 27003).
    void aTypedQuantityIsWhatTheServerRecords_data() {
        QTest::addColumn<QString>("sku");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("product");
        QTest::addColumn<double>("price");
        QTest::newRow("one unit (the Can)")
            << "SNK-003" << "Pringles" << "Pringles Original" << 2700.0;
        QTest::newRow("several units (Bottle, Carton)")
            << "DRK-002" << "Fanta" << "Fanta Orange 50cl" << 250.0;
    }
    void aTypedQuantityIsWhatTheServerRecords() {
        QFETCH(QString, sku);
        QFETCH(QString, search);
        QFETCH(QString, product);
        QFETCH(double, price);
        DesktopSession session;
        QString why;
        if (!pazuno::test::e2e::openTillAsSalesperson(session, deadline(), &why))
            QFAIL(qPrintable(why));
        auto& keys = session.keyboard();
        ServerView server(session.api().baseUrl());
        PAZUNO_E2E_VERIFY(session, server.signIn(), QStringLiteral("the test could not sign in"));
        const double stockBefore = server.productQuantity(sku);
        QVERIFY(stockBefore >= 3);

        PAZUNO_E2E_VERIFY(session,
                          keys.press(QStringLiteral("ctrl+f")) &&
                              pazuno::test::e2e::openEditorFromSearch(session, search, product,
                                                                      deadline()),
                          QStringLiteral("the editor was not opened from the search"));
        qsizetype mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          keys.type(QStringLiteral("3")) && keys.press(QStringLiteral("Return")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(
            session, waitForToast(session, product + QStringLiteral(" added to the cart."), mark),
            QStringLiteral("the line was not added"));

        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(
            session, pazuno::test::e2e::payInFullWithNote(session, QStringLiteral("e2e three")),
            QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session, waitForToast(session, QStringLiteral("Sale recorded."), mark),
                          QStringLiteral("the sale was not recorded"));
        const QList<QJsonObject> sales = server.salesNoted(QStringLiteral("e2e three"));
        QCOMPARE(sales.size(), 1);
        const QJsonArray items = sales.front().value("items").toArray();
        QCOMPARE(items.size(), 1);
        const QJsonObject line = items.first().toObject();
        PAZUNO_E2E_VERIFY(session,
                          line.value("quantity").toDouble() == 3.0 &&
                              line.value("unitPrice").toDouble() == price,
                          QStringLiteral("the server holds %1 at %2")
                              .arg(line.value("quantity").toDouble())
                              .arg(line.value("unitPrice").toDouble()));
        QCOMPARE(sales.front().value("totalAmount").toDouble(), 3 * price);
        QCOMPARE(server.productQuantity(sku), stockBefore - 3);
        QCOMPARE(session.api().requestCount("POST", "/sales"), 1);
    }

    // Enter on the focused "Complete sale" completes the sale, once: from the note, Tab
    // past the cart line and its "Remove" to the button, and Enter. The server holds one
    // sale with the note.
    // At the window's opening size and at its smallest.
    void enterOnTheFocusedCompleteSaleRecordsItOnce_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("opening size") << QSize();
        QTest::newRow("1024x640") << QSize(1024, 640);
    }
    void enterOnTheFocusedCompleteSaleRecordsItOnce() {
        QFETCH(QSize, window);
        SessionOptions options;
        if (window.isValid()) options.window = window;
        DesktopSession session(options);
        QString why;
        if (!pazuno::test::e2e::openTillAsSalesperson(session, deadline(), &why))
            QFAIL(qPrintable(why));
        ServerView server(session.api().baseUrl());
        PAZUNO_E2E_VERIFY(session, server.signIn(), QStringLiteral("the test could not sign in"));
        PAZUNO_E2E_VERIFY(session,
                          pazuno::test::e2e::addBySku(session, QStringLiteral("DRK-001"),
                                                      QStringLiteral("Coca-Cola 50cl"), deadline()),
                          QStringLiteral("the SKU did not add its product"));

        qsizetype mark = session.app().mark();
        PAZUNO_E2E_VERIFY(
            session,
            pazuno::test::e2e::payInFullWithNote(session, QStringLiteral("e2e enter"),
                                                 QStringLiteral("Tab Tab Tab Return")),
            QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session, waitForToast(session, QStringLiteral("Sale recorded."), mark),
                          QStringLiteral("Enter on \"Complete sale\" recorded nothing"));
        PAZUNO_E2E_VERIFY(
            session, !pazuno::test::e2e::waitForRecordedSale(session, deadline(), mark).isEmpty(),
            QStringLiteral("the recorded sale was not shown"));
        QCOMPARE(session.api().requestCount("POST", "/sales"), 1);
        QCOMPARE(server.salesNoted(QStringLiteral("e2e enter")).size(), 1);
    }

    // A part-paid sale completed with Ctrl+Enter from "Amount paid now", then back at the
    // till with Escape: the form is fresh ("Paid in full", the amount field hidden), and
    // the keyboard is in the search, not in the hidden field, so a scan and Enter add the
    // product. The server holds the part-paid sale with the amount typed.
    void aScanAfterAPartPaidSaleReachesTheSearch() {
        DesktopSession session;
        QString why;
        if (!pazuno::test::e2e::openTillAsSalesperson(session, deadline(), &why))
            QFAIL(qPrintable(why));
        auto& keys = session.keyboard();
        ServerView server(session.api().baseUrl());
        PAZUNO_E2E_VERIFY(session, server.signIn(), QStringLiteral("the test could not sign in"));
        PAZUNO_E2E_VERIFY(session,
                          pazuno::test::e2e::addBySku(session, QStringLiteral("DRK-001"),
                                                      QStringLiteral("Coca-Cola 50cl"), deadline()),
                          QStringLiteral("the SKU did not add its product"));

        // The search, past the list and "Clear" to the customer's name and phone (a part
        // payment asks for both), past the e-mail and "Paid in full" to "Part payment";
        // chosen, the amount field shows after the last status chip, "Credit".
        qsizetype mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          keys.press(QStringLiteral("ctrl+f Tab Tab Tab")) &&
                              session.app().waitForFocus(QStringLiteral("nameField"), deadline(),
                                                         mark),
                          QStringLiteral("the customer's name was not reached"));
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          keys.type(QStringLiteral("Ada Obi")) && keys.press(QStringLiteral("Tab")) &&
                              session.app().waitForFocus(QStringLiteral("phoneField"), deadline(),
                                                         mark),
                          QStringLiteral("the phone field was not reached"));
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          keys.type(QStringLiteral("08031234567")) &&
                              keys.press(QStringLiteral("Tab Tab Tab")) &&
                              session.app().waitForFocus(QStringLiteral("choice partial"),
                                                         deadline(), mark),
                          QStringLiteral("\"Part payment\" was not reached"));
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          keys.press(QStringLiteral("space Tab Tab")) &&
                              session.app().waitForFocus(QStringLiteral("amountField"), deadline(),
                                                         mark),
                          QStringLiteral("\"Amount paid now\" was not reached"));
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          keys.type(QStringLiteral("100")) && keys.press(QStringLiteral("ctrl+Return")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session, waitForToast(session, QStringLiteral("Sale recorded."), mark),
                          QStringLiteral("the part-paid sale was not recorded"));
        PAZUNO_E2E_VERIFY(
            session, !pazuno::test::e2e::waitForRecordedSale(session, deadline(), mark).isEmpty(),
            QStringLiteral("the recorded sale was not shown"));

        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session, pazuno::test::e2e::escapeTo(session, QStringLiteral("/sales")),
                          QStringLiteral("not back on the till"));
        PAZUNO_E2E_VERIFY(
            session, session.app().waitForFocus(QStringLiteral("tillSearch"), deadline(), mark),
            QStringLiteral("the till's search did not take the keyboard"));
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          keys.type(QStringLiteral("DRK-002")) && keys.press(QStringLiteral("Return")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(
            session,
            waitForToast(session, QStringLiteral("Fanta Orange 50cl added to the cart."), mark),
            QStringLiteral("the scan after the sale added nothing"));

        const QList<QJsonObject> sales = server.salesTo(QStringLiteral("Ada Obi"));
        QCOMPARE(sales.size(), 1);
        QCOMPARE(sales.first().value("paymentStatus").toString(), QStringLiteral("partial"));
        QCOMPARE(sales.first().value("amountPaid").toDouble(), 100.0);
        QCOMPARE(session.api().requestCount("POST", "/sales"), 1);
    }

    void aKeyboardSaleOnlineThenOffline() {
        DesktopSession session;
        QString why;
        if (!pazuno::test::e2e::openTillAsSalesperson(session, deadline(), &why))
            QFAIL(qPrintable(why));
        auto& keys = session.keyboard();
        qsizetype mark = session.app().mark();

        ServerView server(session.api().baseUrl());
        PAZUNO_E2E_VERIFY(session, server.signIn(), QStringLiteral("the test could not sign in"));

        // A SKU and Enter: the barcode path.
        PAZUNO_E2E_VERIFY(session,
                          pazuno::test::e2e::addBySku(session, QStringLiteral("DRK-001"),
                                                      QStringLiteral("Coca-Cola 50cl"), deadline()),
                          QStringLiteral("the SKU did not add its product"));

        // By name: the search, Tab to the row, Enter opens the editor, "+" twice, Enter.
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(
            session,
            pazuno::test::e2e::openEditorFromSearch(
                session, QStringLiteral("Fanta"), QStringLiteral("Fanta Orange 50cl"), deadline()),
            QStringLiteral("the editor was not opened from the search"));
        PAZUNO_E2E_VERIFY(session, keys.press(QStringLiteral("plus plus Return")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(
            session,
            waitForToast(session, QStringLiteral("Fanta Orange 50cl added to the cart."), mark),
            QStringLiteral("the product found by name was not added"));

        // Paid in full, a note, Ctrl+Enter: the server records the sale.
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(
            session, pazuno::test::e2e::payInFullWithNote(session, QStringLiteral("e2e online")),
            QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session, waitForToast(session, QStringLiteral("Sale recorded."), mark),
                          QStringLiteral("the sale was not recorded"));
        QCOMPARE(session.api().requestCount("POST", "/sales"), 1);
        QCOMPARE(server.salesNoted(QStringLiteral("e2e online")).size(), 1);

        // The recorded sale opens over the till; the desktop's Back key (Alt+Left) returns.
        PAZUNO_E2E_VERIFY(
            session, !pazuno::test::e2e::waitForRecordedSale(session, deadline(), mark).isEmpty(),
            QStringLiteral("the recorded sale was not shown"));
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(
            session,
            keys.press(QStringLiteral("alt+Left")) &&
                session.app().waitForRoute(QStringLiteral("/sales"), deadline(), mark),
            QStringLiteral("not back on the till"));
        // After a sale the till's keyboard is in its search, for the next scan.
        PAZUNO_E2E_VERIFY(
            session, session.app().waitForFocus(QStringLiteral("tillSearch"), deadline(), mark),
            QStringLiteral("the till's search did not take the keyboard back"));

        // The network cut: the next sale is kept on this device.
        PAZUNO_E2E_VERIFY(session, session.api().suspend(deadline()),
                          QStringLiteral("the local API did not go away"));
        PAZUNO_E2E_VERIFY(session,
                          pazuno::test::e2e::sellOfflineWithNote(
                              session, QStringLiteral("DRK-003"), QStringLiteral("Sprite 50cl"),
                              QStringLiteral("e2e offline"), deadline()),
                          QStringLiteral("the sale was not saved offline"));

        // The server is back: the sale arrives once, however often the app retries. Once a
        // sync run has ended with nothing pending, the queue is idle and the app has nothing
        // left to send: what the server holds then is final.
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session, session.api().resume(deadline()),
                          QStringLiteral("the local API did not come back"));
        PAZUNO_E2E_VERIFY(
            session,
            session.app().process().waitFor(QStringLiteral(R"(\[App\] sync run: pending=0 )"),
                                            scaled(60000), mark),
            QStringLiteral("the offline sale did not leave the queue"));
        QCOMPARE(server.salesNoted(QStringLiteral("e2e offline")).size(), 1);
        QCOMPARE(server.salesNoted(QStringLiteral("e2e online")).size(), 1);
    }
};

PAZUNO_TEST_MAIN(TestE2eSale)
#include "tst_e2e_sale.moc"
