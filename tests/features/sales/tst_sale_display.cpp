// How every sales screen reads a recorded sale: the payment badge (card and list
// forms), the sync chip with its sentence, how it was paid, the short receipt
// number, and the receipt card's content (header, details grid, lines, summary).
// Ends with the card itself on screen: what it shows and that "Sync now" follows the
// sync run.

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QtTest>
#include <ctime>

#include "core/routing/navigation_module.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/user_settings/theme_service.h"
#include "core/theme/design_fonts.h"
#include "core/widgets/kit_test_main.h"
#include "features/sales/controllers/offline_sale.h"
#include "features/sales/models/sale_search.h"
#include "features/sales/receipts/receipt_data.h"
#include "features/sales/screens/sale_display.h"
#include "features/sales/screens/sales_screens_module.h"
#include "support/test_environment.h"

using namespace pazuno;

namespace {

// Building each sale through Sale::fromJson lets a case say "not sent" by leaving the key out, so
// the fallbacks for absent fields are reached the way real data reaches them.
Sale saleOf(const char* text) { return Sale::fromJson(json::parse(text)); }

// Only the sign is added: grouping and decimals must be typed in the argument, as in
// naira("1,500.50"). The expected amounts are thus fixed text, not the product of the formatting
// under test.
QString naira(const char* amount) { return QStringLiteral("\u20A6") + QLatin1String(amount); }

// Flattens the details grid to "label=value" strings in display order, so a single comparison
// covers the number of cells, their order and their content. A view without "cells" gives an empty
// list.
QStringList cellTexts(const QVariantMap& view) {
    QStringList out;
    for (const QVariant& cell : view.value(QStringLiteral("cells")).toList())
        out << cell.toMap().value(QStringLiteral("label")).toString() + QLatin1Char('=') +
                   cell.toMap().value(QStringLiteral("value")).toString();
    return out;
}

// Depth-first search that tests the item itself before its children and returns the first match,
// or null. It follows childItems(), the visual tree, because items made by a Repeater or Loader
// need not be QObject children of the item they appear in.
QQuickItem* findIn(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findIn(child, name)) return found;
    return nullptr;
}

}  // namespace

// Qt Test pairs each function with the one of the same name ending in _data and runs it once per
// row; init() and cleanup() surround every such run, so no row may count on services left by an
// earlier one.
class TestSaleDisplay : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test. The QML types have to be registered by then, since
    // cardOnScreen compiles a component that imports Pazuno.Sales.
    void initTestCase() {
        DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR));
        SalesScreensModule::registerTypes();
        NavigationModule::registerTypes();  // the receipt card links a credit sale to its debt
    }
    void init() { registry().clear(); }
    // Runs after each row, whether it passed or failed, and makes a QML warning fail a row whose
    // own checks were fine. The registry is emptied before the warnings are read, so a warning set
    // off by dropping the services counts too.
    void cleanup() {
        registry().clear();
        const QStringList warnings = pazuno::test::takeQmlWarnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // Status and balance travel as QVariant so that a row can tell "none" (an invalid variant)
    // from a blank string or a balance of 0.0; a plain QString or double column would lose that
    // difference.
    void paymentBadge_data() {
        QTest::addColumn<QVariant>("status");   // a string, or invalid for none
        QTest::addColumn<QVariant>("balance");  // a double, or invalid for none
        QTest::addColumn<bool>("full");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("tone");
        const QVariant none;
        const auto s = [](const char* t) { return QVariant(QString::fromLatin1(t)); };
        QTest::newRow("paid, card") << s("paid") << none << true << "Paid in full"
                                    << "success";
        QTest::newRow("paid, list") << s("paid") << none << false << "Paid"
                                    << "success";
        QTest::newRow("partial with balance, card")
            << s("partial") << QVariant(1500.5) << true
            << QStringLiteral("Part paid · ") + naira("1,500.50") + " outstanding"
            << "warning";
        // Same sale as the row above with full off: the list form drops the amount even though a
        // balance is known.
        QTest::newRow("partial with balance, list")
            << s("partial") << QVariant(1500.5) << false << "Part paid"
            << "warning";
        QTest::newRow("partial, no balance") << s("partial") << none << true << "Part paid"
                                             << "warning";
        // A balance of zero reads like no balance at all; without this rule the badge would
        // announce an outstanding amount of 0.00.
        QTest::newRow("partial, zero balance")
            << s("partial") << QVariant(0.0) << true << "Part paid"
            << "warning";
        // The status is trimmed and its case ignored before matching, so " PENDING " lands on the
        // same reading as "pending".
        QTest::newRow("pending in capitals with a blank")
            << s(" PENDING ") << none << true << "On credit"
            << "warning";
        QTest::newRow("credit with balance")
            << s("credit") << QVariant(200.0) << true
            << QStringLiteral("On credit · ") + naira("200.00") + " outstanding"
            << "warning";
        QTest::newRow("unpaid") << s("unpaid") << none << false << "On credit"
                                << "warning";
        QTest::newRow("refunded") << s("Refunded") << none << true << "Refunded"
                                  << "info";
        QTest::newRow("none") << none << none << true << "Unknown"
                              << "neutral";
        // Three blanks trim down to nothing, which must read as a missing status and not fall
        // through to the reading for unfamiliar words below.
        QTest::newRow("blank") << s("   ") << none << true << "Unknown"
                               << "neutral";
        QTest::newRow("other: the kit's reading") << s("overdue") << none << true << "Overdue"
                                                  << "danger";
    }
    // Checks the C++ function first, then the object QML uses, with the same row, so that the two
    // cannot drift apart in their label.
    void paymentBadge() {
        QFETCH(QVariant, status);
        QFETCH(QVariant, balance);
        QFETCH(bool, full);
        QFETCH(QString, label);
        QFETCH(QString, tone);
        const std::optional<QString> st =
            status.isValid() ? std::optional(status.toString()) : std::nullopt;
        const std::optional<double> bal =
            balance.isValid() ? std::optional(balance.toDouble()) : std::nullopt;
        const SaleBadgeView view = salePaymentBadge(st, bal, full);
        QCOMPARE(view.label, label);
        QCOMPARE(view.tone, tone);
        // The QML face gives the same reading.
        const QVariantMap viaQml = SaleDisplay().paymentBadge(status, balance, full);
        QCOMPARE(viaQml.value(QStringLiteral("label")).toString(), label);
    }

    // An empty sentenceStart means the sentence itself must be empty. In these rows state 0 goes
    // with synced, 2 with waiting and 3 with failed.
    void syncChipAndSentence_data() {
        QTest::addColumn<QString>("sale");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("sentenceStart");
        QTest::newRow("synced") << R"({"isSynced":true,"syncStatus":"synced"})" << false << 0
                                << "Synced"
                                << "";
        // isSynced outranks syncStatus: once it is true, a leftover "error" neither counts as a
        // failure nor produces a sentence.
        QTest::newRow("synced but marked error: never failed")
            << R"({"isSynced":true,"syncStatus":"error"})" << false << 0 << "Synced"
            << "";
        QTest::newRow("pending") << R"({"isSynced":false,"syncStatus":"pending"})" << false << 2
                                 << "Not synced yet"
                                 << "Not synced yet. It will sync when you're back online.";
        QTest::newRow("error") << R"({"isSynced":false,"syncStatus":"error"})" << true << 3
                               << "Sync failed"
                               << "This sale couldn't sync.";
        // A conflict is reported exactly as an error is: same state, same label, same opening
        // sentence.
        QTest::newRow("conflict") << R"({"isSynced":false,"syncStatus":"conflict"})" << true << 3
                                  << "Sync failed"
                                  << "This sale couldn't sync.";
        // This match is case-sensitive, unlike the payment badge's: "Error" is not "error", so the
        // sale reads as still waiting, state 2, and not as failed.
        QTest::newRow("status not exactly error")
            << R"({"isSynced":false,"syncStatus":"Error"})" << false << 2 << "Not synced yet"
            << "Not synced yet.";
    }
    void syncChipAndSentence() {
        QFETCH(QString, sale);
        QFETCH(bool, failed);
        QFETCH(int, state);
        QFETCH(QString, label);
        QFETCH(QString, sentenceStart);
        const Sale s = saleOf(sale.toUtf8().constData());
        QCOMPARE(saleSyncFailed(s), failed);
        // The parentheses around the braced value are needed: the preprocessor does not group by
        // braces, so the comma between state and label would otherwise split the macro's
        // arguments.
        QCOMPARE(saleSyncChip(s), (SaleChipView{state, label}));
        const QString sentence = saleSyncExplanation(s);
        // The empty case needs its own branch because every string starts with an empty string;
        // startsWith alone would accept any sentence for a synced sale.
        if (sentenceStart.isEmpty())
            QVERIFY(sentence.isEmpty());
        else
            QVERIFY2(sentence.startsWith(sentenceStart), qPrintable(sentence));
        // The rows fix only how the sentence opens. For a failed sale its end is fixed as well, so
        // the user is pointed to Sync issues, while the wording between may change freely.
        if (failed) QVERIFY(sentence.endsWith(QStringLiteral("or check Sync issues.")));
    }

    // The status is consulted before the method: a pending sale is "Credit" even when a method
    // such as transfer was recorded.
    void paymentMethodLabel_data() {
        QTest::addColumn<QString>("sale");
        QTest::addColumn<QString>("label");
        QTest::newRow("pending is credit whatever the method")
            << R"({"paymentStatus":"PENDING","paymentMethod":"transfer"})"
            << "Credit";
        // Case is ignored here but blanks are not trimmed, so "pending " fails the credit match
        // and the method decides. The payment badge does trim, and reads such a status as "On
        // credit".
        QTest::newRow("pending with a blank is not")
            << R"({"paymentStatus":"pending ","paymentMethod":"card"})"
            << "Card";
        QTest::newRow("pos in any case") << R"({"paymentMethod":"PoS"})"
                                         << "POS";
        QTest::newRow("no method") << R"({})"
                                   << "Cash";
        // A method made only of blanks counts as missing, so it takes the same "Cash" default as
        // the row above.
        QTest::newRow("empty method") << R"({"paymentMethod":"  "})"
                                      << "Cash";
        QTest::newRow("known key") << R"({"paymentMethod":"TRANSFER"})"
                                   << "Transfer";
        QTest::newRow("other") << R"({"paymentMethod":"other"})"
                               << "Other";
        // A key without a label of its own is made readable: the underscore becomes a space and
        // only the first letter stays a capital, so MOBILE_MONEY gives "Mobile money".
        QTest::newRow("unknown with underscore") << R"({"paymentMethod":"MOBILE_MONEY"})"
                                                 << "Mobile money";
    }
    void paymentMethodLabel() {
        QFETCH(QString, sale);
        QFETCH(QString, label);
        QCOMPARE(salePaymentMethodLabel(saleOf(sale.toUtf8().constData())), label);
    }

    // The rows sit on both sides of the length limit. "ab12c" has five characters and keeps its
    // lower case; "ab12cdef9" has nine, is cut to "ab12cd" and then upper-cased. A sale without an
    // id shows a dash.
    void receiptNumber_data() {
        QTest::addColumn<QString>("sale");
        QTest::addColumn<QString>("number");
        QTest::newRow("none") << R"({})"
                              << "-";
        QTest::newRow("five characters kept as they are") << R"({"id":"ab12c"})"
                                                          << "ab12c";
        QTest::newRow("six or more: first six upper-cased") << R"({"id":"ab12cdef9"})"
                                                            << "AB12CD";
    }
    void receiptNumber() {
        QFETCH(QString, sale);
        QFETCH(QString, number);
        QCOMPARE(saleReceiptNumber(saleOf(sale.toUtf8().constData())), number);
    }

    // The figures agree with each other: 2 packs at 900 make 1,800, 1.5 loaves at 600 make 900,
    // together the total of 2,700; with 2,000 paid, 700 is left. Change one and the others must
    // follow.
    void receiptCardContent() {
        // Lines count in their selling unit before the base quantity; no subtotal sent.
        const Sale sale = saleOf(R"({
            "id":"s9x8y7z6","paymentStatus":"partial","paymentMethod":"cash",
            "totalAmount":2700,"amountPaid":2000,"outstandingBalance":700,
            "customerName":"Ada","customerPhone":"08012345678",
            "createdByDetails":{"name":"Musa"},
            "items":[{"productName":"Malt","quantity":12,"unitQuantity":2,"unit":"Pack","unitPrice":900},
                     {"productName":"Bread","quantity":1.5,"unitPrice":600}],
            "notes":"Deliver tomorrow","isSynced":false,"syncStatus":"pending"})");
        // The stray blanks in address and state are deliberate: each part must be trimmed before
        // joining, or the subtitle would start with a blank or hold one too many before the dot.
        Business shop;
        shop.name = QStringLiteral("Mama Put Store");
        shop.address = QStringLiteral(" 4 Market Road");
        shop.state = QStringLiteral("Kano ");
        shop.phone = QStringLiteral("08099998888");
        const QVariantMap view = saleReceiptView(sale, shop);
        QCOMPARE(view.value("title").toString(), QStringLiteral("Mama Put Store"));
        QCOMPARE(view.value("subtitle").toString(),
                 QStringLiteral("4 Market Road Kano · 08099998888"));
        QCOMPARE(view.value("receiptNumber").toString(), QStringLiteral("S9X8Y7"));
        // The phone cell appears because this sale has a customerPhone; the walk-in sale below has
        // none and gets three cells.
        QCOMPARE(cellTexts(view), (QStringList{"Customer=Ada", "Served by=Musa",
                                               "Phone=08012345678", "Payment=Cash"}));
        const QVariantList items = view.value("items").toList();
        QCOMPARE(items.size(), 2);
        // The price belongs to the selling unit, so unitQuantity must win over quantity: 2 × 900
        // is 1,800, while the base quantity would give 12 × 900, or 10,800.
        QCOMPARE(items[0].toMap().value("detail").toString(),
                 QStringLiteral("2 Pack × ") + naira("900.00"));
        QCOMPARE(items[0].toMap().value("total").toString(), naira("1,800.00"));
        // This line has neither unitQuantity nor unit, so the view falls back to quantity and
        // leaves the unit name out. The fraction shows as 1.5, without padding zeros.
        QCOMPARE(items[1].toMap().value("detail").toString(),
                 QStringLiteral("1.5 × ") + naira("600.00"));
        // The sale carries no subtotal, so the view has to supply one. The sum of the lines and
        // totalAmount are both 2,700 here.
        QCOMPARE(view.value("subtotal").toString(), naira("2,700.00"));
        QCOMPARE(view.value("amountPaid").toString(), naira("2,000.00"));
        QCOMPARE(view.value("paidLabel").toString(), QStringLiteral("Paid · Cash"));
        QCOMPARE(view.value("balanceDue").toString(), naira("700.00"));
        // Unlike subtotal and amountPaid, the total stays a number in the view; formatted text
        // with a currency sign would convert to 0 here.
        QCOMPARE(view.value("total").toDouble(), 2700.0);
        QCOMPARE(view.value("notes").toString(), QStringLiteral("Deliver tomorrow"));
    }

    void receiptCardWalkInWithoutBusiness() {
        // A walk-in sale: three cells; no paid or balance row; the given subtotal wins.
        const Sale sale = saleOf(R"({"id":"w1","subtotal":50,"totalAmount":50,"amountPaid":0,
            "createdAt":"2026-03-05T10:00:00Z","items":[]})");
        // Without a business the title falls back to the app's name and the subtitle is empty.
        const QVariantMap view = saleReceiptView(sale, std::nullopt);
        QCOMPARE(view.value("title").toString(), QStringLiteral("Pazuno"));
        QCOMPARE(view.value("subtitle").toString(), QString());
        QCOMPARE(cellTexts(view),
                 (QStringList{"Customer=Walk-in customer", "Served by=-", "Payment=Cash"}));
        QCOMPARE(view.value("subtotal").toString(), naira("50.00"));
        // A paid amount of 0 gives empty text and not a formatted zero. QString compares null and
        // empty as equal, so a key left out of the map would pass as well.
        QCOMPARE(view.value("amountPaid").toString(), QString());
        QCOMPARE(view.value("balanceDue").toString(), QString());
        QVERIFY(view.value("items").toList().isEmpty());
        // Only the separator between day and time is checked, since the clock text depends on the
        // time zone of the machine; oneSaleOneTime sets the zone and checks the full text.
        QVERIFY(view.value("date").toString().contains(QStringLiteral(" | ")));
        // With neither createdAt nor updatedAt there is no moment to show, so the date becomes a
        // dash.
        QCOMPARE(saleReceiptView(saleOf(R"({})"), std::nullopt).value("date").toString(),
                 QStringLiteral("-"));
    }

    // A sale kept on this device reads as its synced copy does: a credit or part-paid
    // sale's receipt has its "Balance due" and the outstanding on its payment badge (its
    // local debt holds the balance); a sale without a customer name is a "Walk-in
    // customer" on its receipt and is found by that name. A name the server sent is shown
    // as sent, "Walk-in Customer" included.
    void aKeptSaleReadsAsItsSyncedCopy_data() {
        // The balances follow from the 2,700 total set in the test: 2,000 paid leaves 700, nothing
        // paid leaves 2,700, and the fully paid row expects no balance text at all.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("paid");
        QTest::addColumn<QString>("balanceDue");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("customer");
        const QString outstanding = QStringLiteral(" outstanding");
        QTest::newRow("part paid") << "partial" << "Ada" << 2000.0 << naira("700.00")
                                   << "Part paid · " + naira("700.00") + outstanding << "Ada";
        QTest::newRow("on credit") << "pending" << "Ada" << 0.0 << naira("2,700.00")
                                   << "On credit · " + naira("2,700.00") + outstanding << "Ada";
        QTest::newRow("paid, no name") << "paid" << "" << 2700.0 << "" << "Paid in full"
                                       << "Walk-in customer";
    }
    // Takes a checkout through offlineSale, as a sale recorded on the device, then reads the
    // result with the receipt view, the badge and the search, which must all agree on balance and
    // customer.
    void aKeptSaleReadsAsItsSyncedCopy() {
        QFETCH(QString, status);
        QFETCH(QString, name);
        QFETCH(double, paid);
        QFETCH(QString, balanceDue);
        QFETCH(QString, badge);
        QFETCH(QString, customer);
        Checkout checkout;
        checkout.paymentStatus = status;
        checkout.customer.name = name;
        checkout.amountPaid = paid;
        checkout.total = 2700;
        // Three bottles at 900 make up the checkout's total of 2,700.
        checkout.lines = {SaleItem{QStringLiteral("p1"), QStringLiteral("Malt"), 3, 900, 500,
                                   QStringLiteral("Bottle"), 3}};
        checkout.operationId = QStringLiteral("op-kept-1");
        checkout.createdAt = QDateTime::currentDateTimeUtc();
        const Sale kept =
            offlineSale(checkout, SaleCashier{QStringLiteral("u1"), QStringLiteral("Musa"),
                                              QStringLiteral("salesperson"), QStringLiteral("b1")});
        const QVariantMap view = saleReceiptView(kept, std::nullopt);
        QCOMPARE(view.value("balanceDue").toString(), balanceDue);
        // The checkout is given no balance, so what the badge shows comes from the
        // outstandingBalance that offlineSale put on the sale. It is optional and is passed on as
        // nullopt when unset, not as zero.
        QCOMPARE(salePaymentBadge(kept.paymentStatus,
                                  kept.outstandingBalance
                                      ? std::optional(sale_json::toDouble(kept.outstandingBalance))
                                      : std::nullopt,
                                  true)
                     .label,
                 badge);
        QCOMPARE(cellTexts(view).first(), QStringLiteral("Customer=") + customer);
        // Searches with the first letters in lower case: "ada", or "walk" for the sale without a
        // name. The checkout's own name is empty in that last row, so the match needs the search
        // fields to use the same fallback text as the receipt.
        QVERIFY(saleMatchesSearch(saleSearchFields(kept), QStringLiteral("Unsynced"),
                                  customer.left(4).toLower()));

        // The server's own text stands as it was sent.
        const Sale sent = saleOf(R"({"id":"srv1","customerName":"Walk-in Customer","items":[]})");
        // The capital C in "Customer" is the point: the fallback text is written with a small c,
        // so a view that swapped the server's name for its own wording would fail.
        QCOMPARE(cellTexts(saleReceiptView(sent, std::nullopt)).first(),
                 QStringLiteral("Customer=Walk-in Customer"));
    }

    // One sale shows one time: the moment it was recorded, in the device's local time as
    // DateTimeExtentions::toDate writes it, on its history row, its receipt card and both
    // receipt files; kept here (no server stamp) and after its sync (the server's copy,
    // whose updatedAt is the sync, an hour and a minute later) alike. Zones away from UTC,
    // the day changing in some; a sale without its recording time shows the server's stamp.
    void oneSaleOneTime_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<QString>("stamped");  // the updatedAt alone
        // Lagos is one hour ahead of UTC: 23:08 on the 16th becomes 12:08 AM on the 17th, and the
        // stamp at 00:09 becomes 01:09 AM.
        QTest::newRow("Lagos") << QByteArray("Africa/Lagos") << "17 Dec, 26 | 12:08 AM"
                               << "17 Dec, 26 | 01:09 AM";
        // The half hour in Kolkata's offset of 5:30 changes the minutes too: 23:08 becomes 04:38
        // and 00:09 becomes 05:39.
        QTest::newRow("Kolkata") << QByteArray("Asia/Kolkata") << "17 Dec, 26 | 04:38 AM"
                                 << "17 Dec, 26 | 05:39 AM";
        // New York is five hours behind UTC in December, so both moments fall on the 16th, even
        // the stamp that is already on the 17th in UTC.
        QTest::newRow("New York") << QByteArray("America/New_York") << "16 Dec, 26 | 06:08 PM"
                                  << "16 Dec, 26 | 07:09 PM";
    }
    void oneSaleOneTime() {
        QFETCH(QByteArray, zone);
        QFETCH(QString, recorded);
        QFETCH(QString, stamped);
        const QByteArray before = qgetenv("TZ");
        // tzset() has to follow the change of TZ, because it makes the C library read the variable
        // again; local times could otherwise keep using the earlier zone.
        qputenv("TZ", zone);
        tzset();
        // A failed QCOMPARE returns from the function at once. The guard still runs on that path,
        // so the row's zone does not carry over into later tests.
        const auto restore = qScopeGuard([&before] {
            qputenv("TZ", before);
            tzset();
        });
        // Recorded at 23:08:41 UTC on 16 December 2026, synced at 00:09:42 UTC.
        const Sale kept = saleOf(R"({"id":"op1abc","createdAt":"2026-12-16T23:08:41.000Z",
            "isSynced":false,"syncStatus":"pending","items":[]})");
        const Sale synced = saleOf(R"({"id":"srv1ab","createdAt":"2026-12-16T23:08:41.000Z",
            "updatedAt":{"_seconds":1797466182,"_nanoseconds":0},"items":[]})");
        // Has no createdAt, which leaves updatedAt as the only time to show. The synced sale above
        // carries the same stamp yet must show its createdAt.
        const Sale unstamped = saleOf(R"({"id":"srv2ab",
            "updatedAt":{"_seconds":1797466182,"_nanoseconds":0},"items":[]})");
        // Both copies go through the three places that print the time (history row, receipt card,
        // receipt file data) against one expected text, so a reader that preferred updatedAt would
        // be an hour and a minute off for the synced copy.
        for (const Sale& sale : {kept, synced}) {
            QCOMPARE(saleTimeText(sale), recorded);
            QCOMPARE(saleReceiptView(sale, std::nullopt).value("date").toString(), recorded);
            QCOMPARE(ReceiptData::from(sale, ReceiptSession()).dateText, recorded);
        }
        QCOMPARE(saleTimeText(unstamped), stamped);
        QCOMPARE(saleReceiptView(unstamped, std::nullopt).value("date").toString(), stamped);
        QCOMPARE(ReceiptData::from(unstamped, ReceiptSession()).dateText, stamped);
    }

    void cardOnScreen_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void cardOnScreen() {
        QFETCH(bool, dark);
        // init() has just emptied the registry, so the theme service is put in here, and the
        // change of mode is awaited before any QML is created.
        auto& themes = registry().put<ThemeService>(std::make_shared<ThemeService>());
        pazuno::test::await(
            themes.changeThemeMode(dark ? ThemeService::Mode::dark : ThemeService::Mode::light));
        // Declared before root so that it is destroyed after it: objects created by a QML engine
        // must not outlive that engine.
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import Pazuno.Sales
Item {
    width: 480; height: 1400
    property alias card: card
    QtObject {
        id: sales
        objectName: "fakeSyncSource"
        property bool isSyncRunning: false
        property int calls: 0
        function syncAllPending() { calls++ }
    }
    property alias sales: sales
    SaleReceiptCard { id: card; width: 440; salesController: sales }
})",
                          QUrl(QStringLiteral("qrc:/sale_card_test.qml")));
        // Shows the QML error text on failure; a plain check would only say that the component was
        // not ready.
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY(root);
        QQuickWindow window;
        auto* item = qobject_cast<QQuickItem*>(root.get());
        // Sets the visual parent only. Ownership stays with root, so the window does not delete
        // the item when it goes out of scope first.
        item->setParentItem(window.contentItem());
        window.resize(480, 1400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* card = root->property("card").value<QQuickItem*>();
        auto* sales = root->property("sales").value<QObject*>();

        // A failed sale: the failed chip, its sentence and a working "Sync now".
        card->setProperty(
            "sale", saleToVariant(saleOf(
                        R"({"id":"abcdef12","isSynced":false,"syncStatus":"error","notes":"n1",
                "paymentStatus":"paid","totalAmount":100})")));
        // This pointer is used to the end of the test, across three more changes of sale. It
        // relies on the card keeping one button and hiding it, not destroying and rebuilding it.
        QQuickItem* button = findIn(card, QStringLiteral("syncNowButton"));
        QVERIFY(button);
        QVERIFY(button->isVisible());
        QVERIFY(button->isEnabled());
        QCOMPARE(findIn(card, QStringLiteral("receiptSyncChip"))->property("label").toString(),
                 QStringLiteral("Sync failed"));
        QCOMPARE(findIn(card, QStringLiteral("receiptPaymentBadge"))->property("label").toString(),
                 QStringLiteral("Paid in full"));
        QVERIFY(findIn(card, QStringLiteral("receiptNotes"))->isVisible());
        // A part-paid sale's badge names what is left to pay.
        card->setProperty("sale", saleToVariant(saleOf(
                                      R"({"id":"p1","paymentStatus":"partial","totalAmount":2700,
                "amountPaid":2000,"outstandingBalance":700,"isSynced":false,"syncStatus":"pending"})")));
        // The card uses the badge's full form, so the 700 left of 2,700 after 2,000 paid must be
        // named.
        QCOMPARE(findIn(card, QStringLiteral("receiptPaymentBadge"))->property("label").toString(),
                 QStringLiteral("Part paid · ") + naira("700.00") + " outstanding");
        QCOMPARE(findIn(card, QStringLiteral("receiptSyncChip"))->property("label").toString(),
                 QStringLiteral("Not synced yet"));
        // Goes back to the failed sale, so the click below is made in the failed state.
        card->setProperty(
            "sale", saleToVariant(saleOf(
                        R"({"id":"abcdef12","isSynced":false,"syncStatus":"error","notes":"n1",
                "paymentStatus":"paid","totalAmount":100})")));
        // Emits the button's signal by name, without a mouse event. Such a call would get through
        // to a disabled button too, which is why the enabled state is checked separately below.
        // The handler runs within the call, so the count can be read at once.
        QMetaObject::invokeMethod(button, "clicked");
        QCOMPARE(sales->property("calls").toInt(), 1);
        // While a run is in progress the button is disabled and cannot start another.
        sales->setProperty("isSyncRunning", true);
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->property("text").toString(), QString());  // label is in the content
        sales->setProperty("isSyncRunning", false);
        // The button must recover when the run ends; a binding lost while it was disabled would
        // show up here.
        QVERIFY(button->isEnabled());

        // A synced sale: "Synced", no button.
        card->setProperty("sale", saleToVariant(saleOf(R"({"id":"abcdef12","isSynced":true})")));
        QVERIFY(!button->isVisible());
        QCOMPARE(findIn(card, QStringLiteral("receiptSyncChip"))->property("label").toString(),
                 QStringLiteral("Synced"));
        // This sale has no notes. The item must still be found, since the result is used without a
        // null check, and it must be hidden.
        QVERIFY(!findIn(card, QStringLiteral("receiptNotes"))->isVisible());
        // A coarse check that the card was really laid out, as one whose content collapsed could
        // still satisfy the property checks above.
        QVERIFY(card->height() > 300);
    }
};

// Supplies the program's main(). The moc file is included after it because the class with Q_OBJECT
// is defined in this .cpp and not in a header.
PAZUNO_QUICK_TEST_MAIN(TestSaleDisplay)
#include "tst_sale_display.moc"
