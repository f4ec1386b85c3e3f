// A salesperson at the keyboard records a sale at the wide till of the real bundle and
// saves its receipt from the sale screen that follows: Tab to "Save receipt", Space, and
// the desktop's own save dialog (the desktop portal's GTK file chooser, on a session bus
// of the test's own) takes a typed path and Enter. The saved file is read from the
// outside: a PDF at that path, owner-only, whose text holds the sale's receipt number
// and total as the server recorded them and the shop's and cashier's names letter for
// letter; the program said "Receipt saved.". A path
// ending in ".png" saves the picture of the same receipt, 984 pixels wide (100 mm at
// 250 dpi). A manager's credit sale, repaid in part from its receipt's "View customer
// debt", saves a receipt with the balance that is due after the repayment.

#include <sys/stat.h>

#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include "desktop_session.h"
#include "keyboard_steps.h"
#include "server_view.h"
#include "support/test_environment.h"

using namespace pazuno::test::e2e;

namespace {

int deadline() { return scaled(20000); }

// The title the program gives its save dialog.
const QString kSaveDialog = QStringLiteral("Save receipt");

mode_t modeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

// The text of a PDF file, as pdftotext reads it; empty when it cannot be read.
QString pdfText(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!process.waitForFinished(scaled(10000)) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// "₦1,250.00", as the receipt writes money.
QString naira(double amount) {
    return QString(QChar(0x20A6)) + QLocale(QLocale::English).toString(amount, 'f', 2);
}

}  // namespace

class TestE2eReceipt : public QObject {
    Q_OBJECT

    // On the sale screen, keys (e.g. Tab to "Save receipt", Space) open the save dialog;
    // once it is shown it takes the keyboard, the name field's text is replaced by the
    // whole path, Enter saves. Waits for the program's toast.
    static bool saveReceiptAs(DesktopSession& session, const QString& keysToSave,
                              const QString& path, QString* why) {
        auto& keys = session.keyboard();
        const qsizetype mark = session.app().mark();
        if (!keys.press(keysToSave)) {
            *why = session.failure(QStringLiteral("typing failed"));
            return false;
        }
        const QString dialog = keys.waitForWindow(kSaveDialog, deadline());
        if (!keys.giveFocus(dialog) || !keys.focusWindow(kSaveDialog, deadline())) {
            *why = session.failure(QStringLiteral("the save dialog did not take the keyboard"));
            return false;
        }
        if (!keys.press(QStringLiteral("ctrl+a")) || !keys.type(path) ||
            !keys.press(QStringLiteral("Return"))) {
            *why = session.failure(QStringLiteral("typing in the save dialog failed"));
            return false;
        }
        if (!waitForToast(session, QStringLiteral("Receipt saved."), mark, deadline())) {
            *why = session.failure(QStringLiteral("the receipt was not saved"));
            return false;
        }
        return true;
    }

private slots:
    void initTestCase() {
        SessionOptions options;
        options.desktopPortal = true;
        DesktopSession probe(options);
        if (!probe.available()) QSKIP(qPrintable(probe.unavailableReason()));
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed (scripts/setup installs poppler-utils)");
    }

    // At the window's opening size and at its smallest.
    void aKeyboardSaleSavesItsReceipt_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("opening size") << QSize();
        QTest::newRow("1024x640") << QSize(1024, 640);
    }
    void aKeyboardSaleSavesItsReceipt() {
        QFETCH(QSize, window);
        SessionOptions options;
        options.desktopPortal = true;
        if (window.isValid()) options.window = window;
        DesktopSession session(options);
        QString why;
        if (!openTillAsSalesperson(session, deadline(), &why)) QFAIL(qPrintable(why));
        ServerView server(session.api().baseUrl());
        PAZUNO_E2E_VERIFY(session, server.signIn(), QStringLiteral("the test could not sign in"));

        // Two products by SKU, paid in full, a note to find the sale by on the server.
        PAZUNO_E2E_VERIFY(session,
                          addBySku(session, QStringLiteral("DRK-001"),
                                   QStringLiteral("Coca-Cola 50cl"), deadline()),
                          QStringLiteral("the first SKU did not add its product"));
        PAZUNO_E2E_VERIFY(
            session,
            addBySku(session, QStringLiteral("DRK-003"), QStringLiteral("Sprite 50cl"), deadline()),
            QStringLiteral("the second SKU did not add its product"));
        qsizetype mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session, payInFullWithNote(session, QStringLiteral("e2e receipt")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session,
                          waitForToast(session, QStringLiteral("Sale recorded."), mark, deadline()),
                          QStringLiteral("the sale was not recorded"));
        const QList<QJsonObject> recorded = server.salesNoted(QStringLiteral("e2e receipt"));
        QCOMPARE(recorded.size(), 1);
        const QString saleId = recorded.first().value("id").toString();
        const double total = recorded.first().value("totalAmount").toDouble();
        QVERIFY2(saleId.size() >= 6 && total > 0, "the server's sale has no id or no total");

        // The recorded sale's screen opens over the till, with its receipt. Its keys are
        // typed once the frame showing its receipt panel (built between frames) is drawn:
        // before that they reach the till, or Tab finds the panel's buttons missing.
        PAZUNO_E2E_VERIFY(
            session,
            !session.app()
                 .waitForAnyRoute({QStringLiteral("/sales/") + saleId}, deadline(), mark)
                 .isEmpty(),
            QStringLiteral("the recorded sale was not shown"));
        PAZUNO_E2E_VERIFY(session,
                          session.app().process().waitFor(
                              QStringLiteral("^\\[App\\] receipt shown: ") +
                                  QRegularExpression::escape(saleId.left(6).toUpper()) +
                                  QLatin1Char('$'),
                              deadline(), mark),
                          QStringLiteral("the receipt panel was not shown"));

        // Save as PDF, into a folder of the user's: Tab past the back button, the network
        // badge and the print button.
        const QString folder = session.folder() + QStringLiteral("/saved");
        QVERIFY(QDir().mkpath(folder));
        const QString pdfPath = folder + QStringLiteral("/till receipt.pdf");
        const QString programWindow = session.keyboard().focusedWindow();
        if (!saveReceiptAs(session, QStringLiteral("Tab Tab Tab Tab space"), pdfPath, &why))
            QFAIL(qPrintable(why));
        QFile pdf(pdfPath);
        QVERIFY2(pdf.open(QIODevice::ReadOnly), qPrintable(pdfPath));
        QVERIFY(pdf.read(5) == "%PDF-");
        QCOMPARE(modeOf(pdfPath), mode_t(0600));
        const QString text = pdfText(pdfPath);
        QVERIFY2(text.contains(saleId.left(6).toUpper()), qPrintable(text));
        QVERIFY2(text.contains(naira(total)),
                 qPrintable(naira(total) + QStringLiteral("\n") + text));
        QVERIFY2(text.contains(QStringLiteral("Paid in full")), qPrintable(text));
        // The text reads as the receipt prints: the shop's address and the cashier's name
        // keep every letter (their "A"s included).
        QVERIFY2(text.contains(QStringLiteral("12 Adeniran Ogunsanya Street")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Amina Bello")), qPrintable(text));

        // Save as image: a name ending in ".png" gives the picture of the same receipt.
        // The dialog has gone; the program's window takes the keyboard back, with the
        // focus where it was: on "Save receipt", so Space saves again.
        PAZUNO_E2E_VERIFY(session,
                          session.keyboard().giveFocus(programWindow) &&
                              session.keyboard().focusWindow(QStringLiteral("Pazuno"), deadline()),
                          QStringLiteral("the program did not take the keyboard back"));
        const QString pngPath = folder + QStringLiteral("/receipt.png");
        if (!saveReceiptAs(session, QStringLiteral("space"), pngPath, &why)) QFAIL(qPrintable(why));
        QCOMPARE(modeOf(pngPath), mode_t(0600));
        const QImage picture(pngPath, "PNG");
        QVERIFY2(!picture.isNull(), qPrintable(pngPath));
        QVERIFY2(qAbs(picture.width() - 984) <= 1, qPrintable(QString::number(picture.width())));
        QVERIFY(picture.height() > picture.width());
    }

    // A manager sells on credit to a named customer at the wide till, goes from the
    // receipt to her debt ("View customer debt"), records a repayment of ₦100 there and
    // comes back: the receipt says the balance the server now holds, and the PDF saved
    // then says it too. One sale and one repayment reach the server.
    void aRepaymentFromTheReceiptReachesItsSavedPdf() {
        SessionOptions options;
        options.desktopPortal = true;
        DesktopSession session(options);
        QString why;
        if (!startSignedIn(session, QString::fromLatin1(LocalApi::manager),
                           QStringLiteral("/sales"), deadline(), &why) ||
            !waitForCatalogue(session, deadline(), &why))
            QFAIL(qPrintable(why));
        ServerView server(session.api().baseUrl());
        PAZUNO_E2E_VERIFY(session, server.signIn(), QStringLiteral("the test could not sign in"));
        auto& keys = session.keyboard();
        const QString customer = QStringLiteral("Kemi Salami");

        // The cart, then the checkout panel from the product row: "Clear", the name, the
        // phone, the e-mail, the status chips ("Paid in full", "Part payment", "Credit"):
        // Space chooses Credit; Ctrl+Enter completes the sale.
        PAZUNO_E2E_VERIFY(session,
                          addBySku(session, QStringLiteral("DRK-001"),
                                   QStringLiteral("Coca-Cola 50cl"), deadline()),
                          QStringLiteral("the SKU did not add its product"));
        qsizetype mark = session.app().mark();
        const int listLoads = session.api().requestCount(QStringLiteral("GET"), QStringLiteral("/sales"));
        PAZUNO_E2E_VERIFY(session,
                          keys.press(QStringLiteral("ctrl+f Tab Tab Tab")) && keys.type(customer) &&
                              keys.press(QStringLiteral("Tab")) &&
                              keys.type(QStringLiteral("08031234567")) &&
                              keys.press(QStringLiteral("Tab Tab Tab Tab space ctrl+Return")),
                          QStringLiteral("typing failed"));
        PAZUNO_E2E_VERIFY(session,
                          waitForToast(session, QStringLiteral("Sale recorded."), mark, deadline()),
                          QStringLiteral("the credit sale was not recorded"));
        const QList<QJsonObject> recorded = server.salesTo(customer);
        QCOMPARE(recorded.size(), 1);
        const QJsonObject sale = recorded.first();
        const QString saleId = sale.value("id").toString();
        const QString debtId = sale.value("debtId").toString();
        const double total = sale.value("totalAmount").toDouble();
        QCOMPARE(sale.value("paymentStatus").toString(), QStringLiteral("pending"));
        QVERIFY2(!debtId.isEmpty() && total > 100, "the credit sale left no debt");
        const QString number = saleId.left(6).toUpper();
        const auto dueShown = [&number](double amount) {
            return QStringLiteral("^\\[App\\] sale due: ") + QRegularExpression::escape(number) +
                   QLatin1Char(' ') + QRegularExpression::escape(naira(amount)) + QLatin1Char('$');
        };
        PAZUNO_E2E_VERIFY(session,
                          session.app().process().waitFor(
                              QStringLiteral("^\\[App\\] receipt shown: ") +
                                  QRegularExpression::escape(number) + QLatin1Char('$'),
                              deadline(), mark),
                          QStringLiteral("the receipt panel was not shown"));
        PAZUNO_E2E_VERIFY(session, session.app().process().waitFor(dueShown(total), deadline(), mark),
                          QStringLiteral("the receipt did not show the balance due"));
        // The work that follows a sale (the history's reload) is done before the page's keys
        // are typed: meanwhile the window's loading cover holds the keyboard.
        PAZUNO_E2E_VERIFY(session,
                          session.api().waitForRequest(QStringLiteral("GET"), QStringLiteral("/sales"),
                                                       listLoads + 1, deadline()) &&
                              session.app().process().waitFor(
                                  QStringLiteral("^\\[App\\] sales history: \\d+ shown$"),
                                  deadline(), mark),
                          QStringLiteral("the history did not reload after the sale"));
        PAZUNO_E2E_VERIFY(session,
                          session.app().waitForFocus(QStringLiteral("desktopSaleScreen"),
                                                     deadline(), mark),
                          QStringLiteral("the sale's page did not take the keyboard"));

        // Past the back button, the network badge, print, save, share and delete to "View
        // customer debt" in the receipt.
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          keys.press(QStringLiteral("Tab Tab Tab Tab Tab Tab Tab Return")) &&
                              session.app().waitForRoute(QStringLiteral("/debts/") + debtId,
                                                         deadline(), mark),
                          QStringLiteral("the customer's debt was not opened from the receipt"));
        PAZUNO_E2E_VERIFY(session,
                          session.app().process().waitFor(
                              QStringLiteral("^\\[App\\] debt: ") +
                                  QRegularExpression::escape(customer + QStringLiteral(" owes ") +
                                                             naira(total)) +
                                  QLatin1Char('$'),
                              deadline(), mark),
                          QStringLiteral("her debt was not shown"));

        // "Record payment" has the keyboard: Space opens the dialog, whose amount takes the
        // keys; Enter saves.
        mark = session.app().mark();
        {
            QString why;
            if (!pazuno::test::e2e::recordPaymentByKeys(session, QStringLiteral("100"),
                                                         deadline(), &why))
                QFAIL(qPrintable(why));
        }
        // The sales list reloads after the repayment; the receipt beneath takes the sale as
        // reloaded.
        PAZUNO_E2E_VERIFY(session,
                          session.app().process().waitFor(dueShown(total - 100), deadline(), mark),
                          QStringLiteral("the receipt kept the balance of before the repayment"));

        // Back to the receipt; save it as a PDF (Tab past the back button, the network badge
        // and print to "Save receipt").
        mark = session.app().mark();
        PAZUNO_E2E_VERIFY(session,
                          keys.press(QStringLiteral("Escape")) &&
                              session.app().waitForRoute(QStringLiteral("/sales/") + saleId,
                                                         deadline(), mark),
                          QStringLiteral("not back on the receipt"));
        const QString folder = session.folder() + QStringLiteral("/saved");
        QVERIFY(QDir().mkpath(folder));
        const QString pdfPath = folder + QStringLiteral("/after repayment.pdf");
        if (!saveReceiptAs(session, QStringLiteral("Tab Tab Tab Tab space"), pdfPath, &why))
            QFAIL(qPrintable(why));
        const QString text = pdfText(pdfPath);
        QVERIFY2(text.contains(number), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Balance due")), qPrintable(text));
        QVERIFY2(text.contains(naira(total - 100)),
                 qPrintable(naira(total - 100) + QStringLiteral("\n") + text));
        QVERIFY2(text.contains(naira(100)), qPrintable(text));  // "Paid · …" of the repayment

        QCOMPARE(session.api().requestCount(QStringLiteral("POST"), QStringLiteral("/sales")), 1);
        QCOMPARE(session.api().requestCount(
                     QStringLiteral("POST"),
                     QStringLiteral("/debts/") + debtId + QStringLiteral("/transactions")),
                 1);
    }
};

PAZUNO_TEST_MAIN(TestE2eReceipt)
#include "tst_e2e_receipt.moc"
