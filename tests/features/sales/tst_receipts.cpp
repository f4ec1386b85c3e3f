// Receipts: their contents from a sale, the two layouts as blocks, the bundled faces
// (the naira sign from each face itself), the PDF and PNG files, the private folders
// they are written into, and printing, saving and sharing over the plug-in channels.

#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QNetworkAccessManager>
#include <QPdfDocument>
#include <QtTest>

#include "core/network/api_client.h"
#include "core/network/network_fakes.h"
#include "core/network/refresh_interceptor.h"
#include "core/services/session/session_identity.h"
#include "core/services/storage/box_store.h"
#include "core/services/storage/cache_service.h"
#include "features/business/business_profile_source.h"
#include "features/sales/receipts/receipt_business_logo.h"
#include "features/sales/receipts/receipt_data.h"
#include "features/sales/receipts/receipt_files.h"
#include "features/sales/receipts/receipt_fonts.h"
#include "features/sales/receipts/receipt_layout.h"
#include "features/sales/receipts/receipt_painter.h"
#include "features/sales/receipts/receipt_pdf_service.h"
#include "pazuno/plugins/printing.h"
#include "pazuno/plugins/share.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/file_size_limit.h"
#include "support/hostile_names.h"
#include "support/test_environment.h"
#include "support/test_registrar.h"

using namespace pazuno;

// Runs sales through the receipt code and checks each stage's result. Small fixtures
// (partPaidSale, paidSale, shop) feed ReceiptData::from; its result goes to the two layout
// builders, whose blocks outline() flattens to text, and ReceiptPdfService turns a sale into PDF
// bytes that are read back with QPdfDocument. File tests work in temporary folders and look at
// names, contents and modes, while printing, saving and sharing are answered by in-process channel
// handlers. The test class has no fields, so its tests share only process-wide things: the
// registry, the environment and the session epoch. LogoRig must therefore clear its services
// again. The two declarations here let QFETCH carry these types.
Q_DECLARE_METATYPE(pazuno::Sale)
Q_DECLARE_METATYPE(pazuno::ReceiptSession)

namespace {

// The folder comes in as a macro set by the build. A QString made from a literal needs no
// application object, so it can be built before main() runs.
const QString kAssets = QStringLiteral(PAZUNO_ASSET_DIR);

// Item and Sale hold their amounts as Json, not as double, so the fixture numbers below are put
// through this one conversion.
Json num(double v) { return sale_json::wholeIfPossible(v); }

// Quantity and unitQuantity get the same number, so a line reads the same whichever of them is
// used. A test that wants to tell them apart has to clear or change one, as the "quantity without
// unitQuantity" row does. The unit stays unset when none is given, which is why Salt prints as "1"
// and not "1 Bag".
Item item(const QString& name, double unitQuantity, double unitPrice, const QString& unit = {}) {
    Item i;
    i.productName = name;
    i.unitQuantity = num(unitQuantity);
    i.quantity = num(unitQuantity);
    i.unitPrice = num(unitPrice);
    if (!unit.isEmpty()) i.unit = unit;
    return i;
}

// A part-paid cash sale of 5000 with 2000 paid.
Sale partPaidSale() {
    Sale sale;
    // Longer than six characters, so the receipt number is the first six in capitals: ab12cd34e
    // gives AB12CD.
    sale.id = QStringLiteral("ab12cd34e");
    sale.customerName = QStringLiteral("Amina Bello");
    sale.customerPhone = QStringLiteral("08031234567");
    sale.paymentMethod = QStringLiteral("cash");
    sale.paymentStatus = QStringLiteral("partial");
    // The lines add up to the subtotal below: 2 x 2000 + 1 x 1000 = 5000. The "subtotal from
    // lines" row depends on this, as it clears the subtotal and still expects 5000.
    sale.items = {item(QStringLiteral("Rice 50kg"), 2, 2000, QStringLiteral("Bag")),
                  item(QStringLiteral("Salt"), 1, 1000)};
    sale.subtotal = num(5000);
    sale.totalAmount = num(5000);
    sale.amountPaid = num(2000);
    // Set by hand as 5000 - 2000; nothing in this helper works it out. Change the total, the paid
    // amount and the balance together, or the expected layouts no longer agree with each other.
    sale.outstandingBalance = num(3000);
    // 14:30 UTC is printed as 03:30 PM in the expected texts, so receipts show a time one hour
    // ahead of UTC.
    sale.createdAt = QDateTime(QDate(2026, 3, 5), QTime(14, 30), Qt::UTC);
    return sale;
}

// The same sale settled in full. It also loses the customer's phone, so the layouts built from it
// show what happens to the phone row when there is no number.
Sale paidSale() {
    Sale sale = partPaidSale();
    sale.paymentStatus = QStringLiteral("paid");
    sale.amountPaid = num(5000);
    sale.outstandingBalance = num(0);
    sale.customerPhone.reset();
    return sale;
}

// The address and the state are joined by a space on the receipt ("12 Market Road Kano"), and so
// are the two names ("Musa Ali"). The names stand in as the server of a sale that names no
// cashier.
ReceiptSession shop() {
    ReceiptSession s;
    s.businessName = QStringLiteral("Mama Put Stores");
    s.businessAddress = QStringLiteral("12 Market Road");
    s.businessState = QStringLiteral("Kano");
    s.businessPhone = QStringLiteral("08030000000");
    s.userFirstName = QStringLiteral("Musa");
    s.userLastName = QStringLiteral("Ali");
    return s;
}

// Each block as "kind:text|text|..." (rules and spaces as their kind only).
QStringList outline(const ReceiptDocument& doc) {
    QStringList lines;
    for (const ReceiptBlock& b : doc.blocks) {
        QString kind;
        // There is no default branch, so a kind added to ReceiptBlock needs its own case here.
        // Without one its block would be listed with an empty kind.
        switch (b.kind) {
            case ReceiptBlock::Kind::space:
                // This goes on to the next block of the loop, past the code after the switch, so a
                // space adds no line to the outline. Spacing can change without touching the
                // expected lists.
                continue;
            case ReceiptBlock::Kind::logo:
                kind = QStringLiteral("logo");
                break;
            case ReceiptBlock::Kind::centered:
                kind = QStringLiteral("center");
                break;
            case ReceiptBlock::Kind::text:
                kind = QStringLiteral("text");
                break;
            case ReceiptBlock::Kind::row:
                kind = QStringLiteral("row");
                break;
            case ReceiptBlock::Kind::rule:
                // One block kind covers both rules; the flag decides which word the expected lists
                // must hold.
                kind = b.dashed ? QStringLiteral("dashed") : QStringLiteral("solid");
                break;
            case ReceiptBlock::Kind::boxed:
                kind = QStringLiteral("box");
                break;
            case ReceiptBlock::Kind::cardHeader:
                kind = QStringLiteral("header");
                break;
            case ReceiptBlock::Kind::metaRow:
                kind = QStringLiteral("meta");
                break;
            case ReceiptBlock::Kind::item:
                kind = QStringLiteral("item");
                break;
            case ReceiptBlock::Kind::total:
                kind = QStringLiteral("total");
                break;
            case ReceiptBlock::Kind::pill:
                kind = QStringLiteral("pill");
                break;
            case ReceiptBlock::Kind::cardEnd:
                kind = QStringLiteral("end");
                break;
            case ReceiptBlock::Kind::footer:
                kind = QStringLiteral("footer");
                break;
        }
        QStringList texts;
        for (const ReceiptText& t : b.texts) texts << t.text;
        // Texts are joined without escaping. The date has a bar of its own, so "row:Date|05 Mar,
        // 26 | 03:30 PM" is a block of two texts, not three.
        lines << (texts.isEmpty() ? kind : kind + QLatin1Char(':') + texts.join(QLatin1Char('|')));
    }
    return lines;
}

// QFile can set a time only on an open file, and ReadWrite opens it without emptying it. A failed
// check marks the test as failed but returns from this helper alone; the calling test carries on.
void setMtime(const QString& path, const QDateTime& when) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

mode_t modeOf(const QString& path) {
    // Zeroed first, so if lstat fails the mode comes out as 0 and a comparison with 0600 or 0700
    // fails. lstat describes a link itself and does not follow it to its target.
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    // Keeps the permission bits along with setuid, setgid and sticky, and drops the file type. A
    // stray special bit would therefore break an exact comparison with 0700.
    return info.st_mode & 07777;
}

// The signed-in owner as the cache and the logo lookup read it.
class FakeSession final : public SessionIdentity {
public:
    // Public so that a test can change the owner while a request is under way; signedInUser()
    // hands out whatever it holds at that moment.
    std::optional<SignedInUser> user = SignedInUser{QStringLiteral("u1"), QStringLiteral("b1"), {}};
    std::optional<SignedInUser> signedInUser() const override { return user; }
};

// The profile the business controller would hold.
class HeldProfile final : public BusinessProfileSource {
public:
    // Empty until a test fills it in. A profile that is present but has no business in it is a
    // separate case, tried in businessLogoAddressNeverFailsTheCard.
    std::optional<business::BusinessProfile> profile;
    std::optional<business::BusinessProfile> currentProfile() const override { return profile; }
};

// What the logo lookup talks to: the REST client on a fake server, a cache in a
// private folder, and the session.
struct LogoRig {
    // Members are built in the order they are declared, before this body runs, so the server is
    // already there when its address is read. The body then registers the client, the session and
    // the cache, where the logo lookup finds them.
    LogoRig()
        : storage(QMap<QString, QString>{{QStringLiteral("token"), QStringLiteral("t1")}}),
          store(test::privateRoot() + QStringLiteral("/data/logo-cache%1").arg(++runs)) {
        RefreshInterceptor::resetProcessState();
        AppConfig config = AppConfig::fromEnvironment(Environment::prod);
        // The production settings are the starting point, but the address is replaced before the
        // client is made, so its requests go to the fake server.
        config.baseUrl = server.baseUrl().toString();
        registry().put<ApiClient>(std::make_shared<ApiClient>(config));
        registry().put<SessionIdentity>(session);
        // The cache is initialised before it is registered, so a lookup through the registry
        // cannot find one that is not ready.
        cache = std::make_shared<CacheService>(store);
        test::await(cache->init());
        registry().put<CacheService>(cache);
    }
    // Runs before the members are destroyed, and also when a failed check leaves a test early.
    // Without it the registry would go on offering services whose server and store are gone. The
    // profile source is removed here too, although the tests that need one register it themselves.
    ~LogoRig() {
        registry().remove<CacheService>();
        registry().remove<SessionIdentity>();
        registry().remove<ApiClient>();
        registry().remove<BusinessProfileSource>();
    }
    // Tests compare this count with the expected number of lookups that had to ask the server; an
    // answer from the held profile or from the cache leaves it unchanged.
    int profileRequests() const { return server.count("GET", QStringLiteral("/business/profile")); }

    // Counts rigs over the whole process and ends up in the folder name (logo-cache1, logo-cache2
    // and so on), so an address remembered in one test row is not found by the next.
    static inline int runs = 0;
    test::FakeApiServer server;
    test::RegisteredStorage storage;
    BoxStore store;
    // The rig and the registry share this object, so a change to its user through the rig is what
    // the code under test reads.
    std::shared_ptr<FakeSession> session = std::make_shared<FakeSession>();
    std::shared_ptr<CacheService> cache;
};

// A renderer that shares through the registrar's channel, with the clock, into root.
ReceiptPdfService::Options sharing(test::TestRegistrar& registrar, Clock& clock,
                                   const QString& root) {
    // The messenger and the clock are plain pointers to the caller's objects, so both must outlive
    // a service made with these options. In the tests they are declared before it.
    ReceiptPdfService::Options options;
    options.assetFolder = kAssets;
    options.messenger = &registrar.m_messenger;
    options.clock = &clock;
    options.filesParent = root;
    options.session = [] { return shop(); };
    return options;
}

std::optional<QString> optionalText(const QString& text) {
    // "-" means no value at all, while an empty text stays a value. The difference matters to the
    // logo lookup: a remembered empty address stops it from asking the server, a missing one does
    // not.
    if (text == QLatin1String("-")) return std::nullopt;
    return text;
}

}  // namespace

// QTestLib runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot of that name. A QVERIFY or QCOMPARE that fails leaves the current row, and the
// remaining rows still run.
class TestReceipts : public QObject {
    Q_OBJECT
private slots:
    // Each row names one field, which contents() looks up by that text, so a new field has to be
    // added to the table there as well.
    void contents_data() {
        QTest::addColumn<Sale>("sale");
        QTest::addColumn<ReceiptSession>("session");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        const Sale base = partPaidSale();
        // One scratch sale serves the rows. Streaming it into a row stores a copy, so changing it
        // afterwards does not reach rows already added; most rows set it back to the base first.
        Sale s;

        QTest::newRow("receipt no: 9 characters") << base << shop() << "receiptNo"
                                                  << "AB12CD";
        s = base;
        // Under six characters the id is used as it stands, so its small letters are kept.
        s.id = QStringLiteral("x1y2");
        QTest::newRow("receipt no: short id unchanged") << s << shop() << "receiptNo"
                                                        << "x1y2";
        s = base;
        s.id.reset();
        QTest::newRow("receipt no: no id") << s << shop() << "receiptNo"
                                           << "-";
        s = base;
        // The underscore becomes a space and the first letter a capital.
        s.paymentMethod = QStringLiteral("bank_transfer");
        QTest::newRow("method with underscore") << s << shop() << "paymentLabel"
                                                << "Bank transfer";
        s = base;
        // Blanks count as no method, so this gives the same label as a sale without one.
        s.paymentMethod = QStringLiteral("  ");
        QTest::newRow("empty method") << s << shop() << "paymentLabel"
                                      << "Cash";
        s = base;
        s.paymentMethod = QStringLiteral("POS");
        QTest::newRow("POS") << s << shop() << "paymentLabel"
                             << "POS";
        s = base;
        s.paymentMethod.reset();
        QTest::newRow("no method") << s << shop() << "paymentLabel"
                                   << "Cash";
        s = base;
        // The status is matched without its outer blanks and whatever its case. It also outranks
        // the method: the sale says pos, yet the label is Credit.
        s.paymentStatus = QStringLiteral(" Pending ");
        s.paymentMethod = QStringLiteral("pos");
        QTest::newRow("pending is credit") << s << shop() << "paymentLabel"
                                           << "Credit";
        s = base;
        s.customerName = QString();
        QTest::newRow("walk-in") << s << shop() << "customerName"
                                 << "Walk-in customer";
        s = base;
        // A name in the sale's own details beats the signed-in user: Hauwa is expected although
        // shop() holds Musa Ali.
        s.createdByDetails = CreatedByDetails{{}, QStringLiteral("Hauwa"), {}};
        QTest::newRow("served by: cashier") << s << shop() << "servedBy"
                                            << "Hauwa";
        QTest::newRow("served by: signed-in user") << base << shop() << "servedBy"
                                                   << "Musa Ali";
        ReceiptSession nameless = shop();
        // Both names are a single blank, which counts as no name. With the empty details two lines
        // down, the sale's createdBy is the next thing left to print.
        nameless.userFirstName = nameless.userLastName = QStringLiteral(" ");
        s = base;
        s.createdByDetails = CreatedByDetails{};
        s.createdBy = QStringLiteral("uid-9");
        QTest::newRow("served by: createdBy") << s << nameless << "servedBy"
                                              << "uid-9";
        // The sale is not set back to the base here: it keeps the empty details from the row
        // above, so clearing createdBy takes away the last source and the fixed word is printed.
        s.createdBy.reset();
        QTest::newRow("served by: nobody") << s << nameless << "servedBy"
                                           << "Salesperson";
        // A default session has no business name, so the app's own name takes its place.
        ReceiptSession noBusiness;
        QTest::newRow("no business name") << base << noBusiness << "businessName"
                                          << "Pazuno";
        QTest::newRow("address and state") << base << shop() << "businessAddress"
                                           << "12 Market Road Kano";
        // The expected text is name, quantity with unit, unit price and line total: 2 x 2000 =
        // 4000.
        QTest::newRow("quantity with unit") << base << shop() << "line0"
                                            << "Rice 50kg|2 Bag|2000|4000";
        s = base;
        // With unitQuantity gone the plain quantity is used for both the text and the sum: 3 x
        // 1000 = 3000.
        s.items[1].unitQuantity.reset();
        s.items[1].quantity = num(3);
        QTest::newRow("quantity without unitQuantity") << s << shop() << "line1"
                                                       << "Salt|3|1000|3000";
        s = base;
        // The subtotal is then added up from the lines: 4000 + 1000 = 5000.
        s.subtotal.reset();
        QTest::newRow("subtotal from lines") << s << shop() << "subtotal"
                                             << "5000";
        QTest::newRow("date from createdAt") << base << shop() << "dateText"
                                             << "05 Mar, 26 | 03:30 PM";
        s = base;
        // The fixture has no updatedAt either, so no date is left. A sale that has one is dated by
        // it, as cardCellsStayOnOneLine shows.
        s.createdAt.reset();
        QTest::newRow("no date") << s << shop() << "dateText"
                                 << "-";
        s = paidSale();
        // The amounts still say 5000 paid and 0 owed, so this row shows that the status alone
        // makes a sale count as credit.
        s.paymentStatus = QStringLiteral("unpaid");
        QTest::newRow("unpaid is credit") << s << shop() << "isCredit"
                                          << "true";
        QTest::newRow("paid is not credit") << paidSale() << shop() << "isCredit"
                                            << "false";
    }
    void contents() {
        QFETCH(Sale, sale);
        QFETCH(ReceiptSession, session);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        const ReceiptData d = ReceiptData::from(sale, session);
        auto line = [&](size_t i) {
            // QString::number prints six significant digits by default: 4000 comes out as "4000",
            // but 1000000 as "1e+06". Expected prices and totals have to stay below a million to
            // read as plain digits.
            const ReceiptLine& l = d.lines.at(i);
            return QStringList{l.name, l.quantityText, QString::number(l.unitPrice),
                               QString::number(l.lineTotal)}
                .join(QLatin1Char('|'));
        };
        // The whole table is built for each row, whichever field is asked for, so a sale used here
        // needs at least two items.
        const QHash<QString, QString> fields{
            {QStringLiteral("receiptNo"), d.receiptNo},
            {QStringLiteral("paymentLabel"), d.paymentLabel},
            {QStringLiteral("customerName"), d.customerName},
            {QStringLiteral("servedBy"), d.servedBy},
            {QStringLiteral("businessName"), d.businessName},
            {QStringLiteral("businessAddress"), d.businessAddress},
            {QStringLiteral("line0"), line(0)},
            {QStringLiteral("line1"), line(1)},
            {QStringLiteral("subtotal"), QString::number(d.subtotal)},
            {QStringLiteral("dateText"), d.dateText},
            {QStringLiteral("isCredit"),
             d.isCredit ? QStringLiteral("true") : QStringLiteral("false")}};
        // A field name missing from the table gives an empty text. No row expects one, so a
        // misspelt name fails and does not pass unnoticed.
        QCOMPARE(fields.value(field), expected);
    }

    // The name is built from the receipt number, so its rules carry over: six characters or more
    // are cut to six and put in capitals, a shorter id keeps its case.
    void fileNames_data() {
        QTest::addColumn<QString>("id");  // "<none>": no id
        QTest::addColumn<QString>("suggested");
        QTest::newRow("six or more") << "ab12cd99"
                                     << "Receipt-AB12CD.pdf";
        QTest::newRow("short keeps case") << "aB1"
                                          << "Receipt-aB1.pdf";
        // The cut comes before the cleaning. The first six characters are "a/b.c ", in capitals
        // "A/B.C ", and dropping the slash, the dot and the blank leaves ABC. The d is already
        // gone by then.
        QTest::newRow("odd characters dropped") << "a/b.c d"
                                                << "Receipt-ABC.pdf";
        // When cleaning leaves nothing, the dash in front goes as well.
        QTest::newRow("nothing left") << "../.."
                                      << "Receipt.pdf";
        // Without an id the receipt number is "-", and that character is allowed in a name, hence
        // the two dashes.
        QTest::newRow("no id") << "<none>"
                               << "Receipt--.pdf";
    }
    void fileNames() {
        QFETCH(QString, id);
        QFETCH(QString, suggested);
        Sale sale;
        // Leaves the id unset for the marker text, which is not the same as setting an empty id.
        if (id != QLatin1String("<none>")) sale.id = id;
        QCOMPARE(ReceiptPdfService::suggestedFileName(sale), suggested);
    }

    // A .pdf or .png ending typed by the user decides the format, whatever type the dialog
    // reports. With another ending, or none, the reported type decides and its extension is added
    // after the whole name: /d/x.doc becomes /d/x.doc.pdf or /d/x.doc.png.
    void saveTargets_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("pngType");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("png");
        QTest::newRow("png type, no extension") << "/d/r1" << true << "/d/r1.png" << true;
        QTest::newRow("pdf name wins over png type") << "/d/r1.pdf" << true << "/d/r1.pdf" << false;
        QTest::newRow("capital PNG kept") << "/d/R1.PNG" << false << "/d/R1.PNG" << true;
        QTest::newRow("other extension as pdf") << "/d/x.doc" << false << "/d/x.doc.pdf" << false;
        QTest::newRow("other extension as png") << "/d/x.doc" << true << "/d/x.doc.png" << true;
        QTest::newRow("pdf type, no extension")
            << "/d/Receipt-AB12CD" << false << "/d/Receipt-AB12CD.pdf" << false;
    }
    void saveTargets() {
        QFETCH(QString, chosen);
        QFETCH(bool, pngType);
        QFETCH(QString, path);
        QFETCH(bool, png);
        // The path and the format are settled together, so the name on disk and the bytes written
        // cannot disagree. The MIME type follows from the png flag.
        const auto target = ReceiptNames::saveTarget(chosen, pngType);
        QCOMPARE(target.path, path);
        QCOMPARE(target.png, png);
        QCOMPARE(target.mimeType(),
                 png ? QStringLiteral("image/png") : QStringLiteral("application/pdf"));
    }

    void thermalLayout_data() {
        QTest::addColumn<Sale>("sale");
        QTest::addColumn<QStringList>("expected");
        // Each item takes two blocks: the name with the line total, then the quantity and the unit
        // price. The unpaid 3000 adds two more, the BALANCE DUE row and the box, although the
        // method is cash and the paid row says so.
        QTest::newRow("part paid") << partPaidSale()
                                   << QStringList{"logo",
                                                  "center:MAMA PUT STORES",
                                                  "center:12 Market Road Kano",
                                                  "center:Tel: 08030000000",
                                                  "dashed",
                                                  "row:Receipt|AB12CD",
                                                  "row:Date|05 Mar, 26 | 03:30 PM",
                                                  "row:Cashier|Musa Ali",
                                                  "row:Customer|Amina Bello",
                                                  "row:Phone|08031234567",
                                                  "dashed",
                                                  "row:Rice 50kg|₦4,000.00",
                                                  "text:2 Bag x ₦2,000.00",
                                                  "row:Salt|₦1,000.00",
                                                  "text:1 x ₦1,000.00",
                                                  "dashed",
                                                  "row:Subtotal|₦5,000.00",
                                                  "solid",
                                                  "row:TOTAL|₦5,000.00",
                                                  "solid",
                                                  "row:Paid (Cash)|₦2,000.00",
                                                  "row:BALANCE DUE|₦3,000.00",
                                                  "box:ON CREDIT",
                                                  "dashed",
                                                  "center:Thank you for your purchase",
                                                  "center:Powered by Pazuno",
                                                  "center:pazuno.app"};
        // With nothing owed, the balance row and the credit box are gone, and the missing phone
        // number takes its row with it. The rest of the roll keeps its order.
        QTest::newRow("paid in full") << paidSale()
                                      << QStringList{"logo",
                                                     "center:MAMA PUT STORES",
                                                     "center:12 Market Road Kano",
                                                     "center:Tel: 08030000000",
                                                     "dashed",
                                                     "row:Receipt|AB12CD",
                                                     "row:Date|05 Mar, 26 | 03:30 PM",
                                                     "row:Cashier|Musa Ali",
                                                     "row:Customer|Amina Bello",
                                                     "dashed",
                                                     "row:Rice 50kg|₦4,000.00",
                                                     "text:2 Bag x ₦2,000.00",
                                                     "row:Salt|₦1,000.00",
                                                     "text:1 x ₦1,000.00",
                                                     "dashed",
                                                     "row:Subtotal|₦5,000.00",
                                                     "solid",
                                                     "row:TOTAL|₦5,000.00",
                                                     "solid",
                                                     "row:Paid (Cash)|₦5,000.00",
                                                     "dashed",
                                                     "center:Thank you for your purchase",
                                                     "center:Powered by Pazuno",
                                                     "center:pazuno.app"};
        Sale refunded = paidSale();
        refunded.paymentStatus = QStringLiteral("refunded");
        // No paid amount means no "Paid" row. The refund itself shows as a centred text in the
        // place where a sale on credit has its box.
        refunded.amountPaid.reset();
        QTest::newRow("refunded, nothing paid") << refunded
                                                << QStringList{"logo",
                                                               "center:MAMA PUT STORES",
                                                               "center:12 Market Road Kano",
                                                               "center:Tel: 08030000000",
                                                               "dashed",
                                                               "row:Receipt|AB12CD",
                                                               "row:Date|05 Mar, 26 | 03:30 PM",
                                                               "row:Cashier|Musa Ali",
                                                               "row:Customer|Amina Bello",
                                                               "dashed",
                                                               "row:Rice 50kg|₦4,000.00",
                                                               "text:2 Bag x ₦2,000.00",
                                                               "row:Salt|₦1,000.00",
                                                               "text:1 x ₦1,000.00",
                                                               "dashed",
                                                               "row:Subtotal|₦5,000.00",
                                                               "solid",
                                                               "row:TOTAL|₦5,000.00",
                                                               "solid",
                                                               "center:REFUNDED",
                                                               "dashed",
                                                               "center:Thank you for your purchase",
                                                               "center:Powered by Pazuno",
                                                               "center:pazuno.app"};
    }
    void thermalLayout() {
        QFETCH(Sale, sale);
        QFETCH(QStringList, expected);
        const ReceiptDocument doc =
            buildThermalReceipt(ReceiptData::from(sale, shop()), QStringLiteral("pazuno.app"));
        QCOMPARE(outline(doc), expected);
        QCOMPARE(doc.title, QStringLiteral("Receipt AB12CD"));
        // The roll is 80 mm wide, and a point is 1/72 inch: 80 x 72 / 25.4 = 226.77 points.
        QVERIFY(qAbs(doc.pageWidth - 226.7716535433071) < 1e-9);
        // Every thermal text is black, in the monospaced faces.
        for (const ReceiptBlock& b : doc.blocks)
            for (const ReceiptText& t : b.texts) {
                QCOMPARE(t.color, QColor(Qt::black));
                QVERIFY(t.font == ReceiptFontRole::monoRegular ||
                        t.font == ReceiptFontRole::monoSemiBold);
            }
    }

    void cardLayout_data() {
        QTest::addColumn<Sale>("sale");
        QTest::addColumn<QStringList>("expected");
        // The phone and the payment share one meta row. The dot in the header stands between two
        // no-break spaces, which keep it on the same line as the phone number;
        // cardHeaderSeparatorNeverEndsALine checks the effect in a PDF.
        QTest::newRow("part paid with phone")
            << partPaidSale()
            << QStringList{"header:Mama Put Stores|12 Market Road Kano\u00A0·\u00A008030000000",
                           "meta:Receipt|AB12CD|Date|05 Mar, 26 | 03:30 PM",
                           "meta:Customer|Amina Bello|Served by|Musa Ali",
                           "meta:Phone|08031234567|Payment|Cash",
                           "solid",
                           "item:Rice 50kg|2 Bag × ₦2,000.00|₦4,000.00",
                           "item:Salt|1 × ₦1,000.00|₦1,000.00",
                           "solid",
                           "row:Subtotal|₦5,000.00",
                           "row:Paid · Cash|₦2,000.00",
                           "row:Balance due|₦3,000.00",
                           "total:Total|₦5,000.00",
                           "pill:Part paid · ₦3,000.00 outstanding",
                           "end:Thank you for your purchase",
                           "footer:Powered by Pazuno"};
        // Without a phone the payment has its meta row to itself, so the block holds two texts
        // where the others hold four. The balance row goes too, and the pill changes its wording.
        QTest::newRow("paid without phone")
            << paidSale()
            << QStringList{"header:Mama Put Stores|12 Market Road Kano\u00A0·\u00A008030000000",
                           "meta:Receipt|AB12CD|Date|05 Mar, 26 | 03:30 PM",
                           "meta:Customer|Amina Bello|Served by|Musa Ali",
                           "meta:Payment|Cash",
                           "solid",
                           "item:Rice 50kg|2 Bag × ₦2,000.00|₦4,000.00",
                           "item:Salt|1 × ₦1,000.00|₦1,000.00",
                           "solid",
                           "row:Subtotal|₦5,000.00",
                           "row:Paid · Cash|₦5,000.00",
                           "total:Total|₦5,000.00",
                           "pill:Paid in full",
                           "end:Thank you for your purchase",
                           "footer:Powered by Pazuno"};
    }
    void cardLayout() {
        QFETCH(Sale, sale);
        QFETCH(QStringList, expected);
        // The false asks for a card without the shop's own logo; businessLogo() checks that the
        // document then says it has none.
        const ReceiptDocument doc = buildCardReceipt(ReceiptData::from(sale, shop()), false);
        QCOMPARE(outline(doc), expected);
        // 100 mm in points: 100 x 72 / 25.4 = 283.46.
        QVERIFY(qAbs(doc.pageWidth - 283.46456692913387) < 1e-9);
    }

    // A known status picks the wording and the balance merely adds the amount, so pending with 0
    // reads "On credit" alone. A status that is not known is judged by its balance: 10 counts as
    // credit, 0 as paid in full.
    void pills_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("background");
        QTest::newRow("paid") << "paid" << 0.0 << "Paid in full" << QColor(0xE8, 0xF5, 0xE9);
        QTest::newRow("partial") << "partial" << 3000.0 << "Part paid · ₦3,000.00 outstanding"
                                 << QColor(0xFE, 0xF3, 0xC7);
        QTest::newRow("pending") << "pending" << 0.0 << "On credit" << QColor(0xFE, 0xF3, 0xC7);
        QTest::newRow("unpaid") << "unpaid" << 1234.5 << "On credit · ₦1,234.50 outstanding"
                                << QColor(0xFE, 0xF3, 0xC7);
        QTest::newRow("refunded") << "refunded" << 0.0 << "Refunded" << QColor(0xE0, 0xF2, 0xFE);
        QTest::newRow("other with balance")
            << "odd" << 10.0 << "On credit · ₦10.00 outstanding" << QColor(0xFE, 0xF3, 0xC7);
        QTest::newRow("other") << "" << 0.0 << "Paid in full" << QColor(0xE8, 0xF5, 0xE9);
    }
    void pills() {
        QFETCH(QString, status);
        QFETCH(double, balance);
        QFETCH(QString, label);
        QFETCH(QColor, background);
        // The paid amount stays at 5000 in these rows, even for "unpaid", so the label cannot be
        // coming from it.
        Sale sale = paidSale();
        sale.paymentStatus = status;
        sale.outstandingBalance = num(balance);
        const ReceiptPill pill = receiptPill(ReceiptData::from(sale, shop()));
        QCOMPARE(pill.label, label);
        QCOMPARE(pill.background, background);
    }

    // Every face resolves to itself and holds "₦": nothing is borrowed from a system font.
    void fontsDrawNairaThemselves() {
        const ReceiptFonts fonts = ReceiptFonts::load(kAssets);
        // In the order of the ReceiptFontRole values, because the loop turns its index into a
        // role. A role added or moved there has to be matched in this list and in the loop's
        // limit.
        const QStringList families{QStringLiteral("Inter"),
                                   QStringLiteral("Inter"),
                                   QStringLiteral("Plus Jakarta Sans"),
                                   QStringLiteral("Plus Jakarta Sans"),
                                   QStringLiteral("IBM Plex Mono"),
                                   QStringLiteral("IBM Plex Mono")};
        for (int i = 0; i < 6; ++i) {
            const auto role = static_cast<ReceiptFontRole>(i);
            QFont font = fonts.font(role);
            // Without this flag Qt fills a missing glyph from another font, and the drawing check
            // below could pass with a naira sign the bundled face does not have.
            QVERIFY2(font.styleStrategy() & QFont::NoFontMerging, qPrintable(QString::number(i)));
            QVERIFY2(fonts.family(role).startsWith(families[i]), qPrintable(fonts.family(role)));
            QVERIFY2(receiptFontDraws(font, fonts.family(role), QStringLiteral("₦1,234.50 × ·")),
                     qPrintable(fonts.family(role)));
        }
        // A face that lacks a glyph is told apart (the check can fail).
        QVERIFY(!receiptFontDraws(fonts.font(ReceiptFontRole::regular),
                                  fonts.family(ReceiptFontRole::regular),
                                  QStringLiteral("\U0001F600")));
    }

    void missingFontsFailTheLoad() {
        // An empty folder must make the load throw, so a wrong asset folder shows up at once and
        // does not lead to receipts set in some other font.
        QTemporaryDir empty;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ReceiptFonts::load(empty.path()));
    }

    // The card at 250 dpi: 100 mm is about 984 px; only the first page; the thermal page is
    // 80 mm, and its picture is on white paper.
    void pdfAndPng() {
        ReceiptPdfService::Options options;
        options.assetFolder = kAssets;
        options.session = [] { return shop(); };
        ReceiptPdfService service(options);
        const QByteArray card = test::await(service.generate(partPaidSale()));
        QVERIFY(card.startsWith("%PDF"));
        const QImage png = QImage::fromData(ReceiptPdfService::pdfToPng(card), "PNG");
        QVERIFY(!png.isNull());
        // 100 mm at 250 dots per inch is 100 / 25.4 x 250 = 984.25 pixels; one pixel either way is
        // left for rounding.
        QVERIFY2(qAbs(png.width() - 984) <= 1, qPrintable(QString::number(png.width())));
        QVERIFY(png.height() > png.width());

        const QByteArray thermal =
            test::await(service.generate(partPaidSale(), ReceiptLayout::thermal));
        // QBuffer needs a byte array it may change, and the original is const because it is used
        // again below for the picture. The array and the buffer are declared before the document,
        // so they outlive the document that reads from them.
        QByteArray copy = thermal;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument document;
        document.load(&buffer);
        // Loading from a device returns no result, so the page count also shows that the PDF could
        // be read at all.
        QCOMPARE(document.pageCount(), 1);
        QVERIFY(qAbs(document.pagePointSize(0).width() - 226.77) < 0.5);
        QVERIFY(document.metaData(QPdfDocument::MetaDataField::Title).toString() ==
                QStringLiteral("Receipt AB12CD"));
        // The saved picture of the roll is white paper, not a transparent page.
        const QImage roll = QImage::fromData(ReceiptPdfService::pdfToPng(thermal), "PNG");
        QVERIFY(!roll.isNull());
        // The pixel lies near the corner, clear of the text. A page drawn onto an image that was
        // not filled first would leave it transparent, which many viewers show as black.
        QCOMPARE(roll.pixelColor(2, 2).alpha(), 255);
        QCOMPARE(roll.pixelColor(2, 2).rgb(), QColor(Qt::white).rgb());

        // Bytes that are no PDF must throw, so a caller cannot go on to save an empty picture.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 ReceiptPdfService::pdfToPng(QByteArray("not a pdf")));
    }

    // Hostile names on a sale (the customer's, a line's product) are drawn as they stand on
    // both receipts: the PDF's text holds them, markup and all, and nothing they point at
    // is fetched.
    void hostileNamesAreDrawnAsTheyStand_data() { test::hostile::addRows(); }
    void hostileNamesAreDrawnAsTheyStand() {
        QFETCH(QString, name);
        // The name is resolved against this server, so a fetch of the picture it points at would
        // be counted here, and the last check can tell that none took place.
        test::FakeApiServer server;
        name = test::hostile::resolve(name, server);
        Sale sale = partPaidSale();
        sale.customerName = name;
        // The customer's name and a product name are printed by different blocks, so both ways
        // onto the page are tried in one pass.
        sale.items.front().productName = name;
        // What the receipt must hold: the end of the name, markup and all, without its
        // direction marks (the text is laid out in the order they ask for).
        QString expected = name;
        expected.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}]")));
        // A name shorter than this is taken whole, since right() then returns the full text.
        expected = expected.right(11);
        // The PDF writer's text map gives some glyphs no letter ("?") or another letter (the
        // page itself is right): those match anything; the markup's signs must be there.
        const auto holds = [&](const QString& text) {
            // Compares one character of the page with one of the name. For a wanted "a>", the page
            // may read "a>", "x>" or "a?", but "ab" fails because a sign cannot stand as some
            // other letter. A line break is not accepted in place of a letter.
            const auto same = [](QChar seen, QChar wanted) {
                return seen == wanted || seen == u'?' || seen == QChar(0xFFFE) ||
                       (wanted.isLetter() && seen != u'\n');
            };
            // Tries each start at which the whole text still fits. The sizes are signed, so for a
            // page text shorter than the wanted one the loop does not run and the answer is no.
            for (qsizetype at = 0; at + expected.size() <= text.size(); ++at) {
                qsizetype i = 0;
                while (i < expected.size() && same(text[at + i], expected[i])) ++i;
                if (i == expected.size()) return true;
            }
            return false;
        };
        ReceiptPdfService::Options options;
        options.assetFolder = kAssets;
        options.session = [] { return shop(); };
        ReceiptPdfService service(options);
        // Both layouts are built from the same sale by one service, and each PDF has its own
        // buffer and document.
        for (const ReceiptLayout layout : {ReceiptLayout::card, ReceiptLayout::thermal}) {
            QByteArray pdf = test::await(service.generate(sale, layout));
            QBuffer buffer(&pdf);
            buffer.open(QIODevice::ReadOnly);
            QPdfDocument document;
            document.load(&buffer);
            QString text;
            // The text of all pages is joined, so the check does not depend on how many pages the
            // names cause.
            for (int page = 0; page < document.pageCount(); ++page)
                text += document.getAllText(page).text();
            QVERIFY2(holds(text),
                     qPrintable(receiptLayoutText(layout) + u'\n' + text.left(2000)));
        }
        // Checked after both PDFs are done, so it covers the card and the roll.
        QCOMPARE(server.count("GET", test::hostile::picturePath()), 0);
    }

    // The card's monospaced cells are read as one piece: a date (either form) or a long
    // phone number is never broken over two lines of its half of the card.
    void cardCellsStayOnOneLine_data() {
        QTest::addColumn<Sale>("sale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("created date") << partPaidSale() << QStringLiteral("05 Mar, 26 | 03:30 PM");
        // Without its recording time the sale is dated by the server's stamp.
        Sale updated = partPaidSale();
        // With createdAt cleared the update stamp set next is the sole date left: 10:45 UTC prints
        // as 11:45 AM.
        updated.createdAt.reset();
        updated.updatedAt =
            UpdatedAt::fromDateTime(QDateTime(QDate(2026, 12, 14), QTime(10, 45), Qt::UTC));
        QTest::newRow("updated date") << updated << QStringLiteral("14 Dec, 26 | 11:45 AM");
        Sale phone = partPaidSale();
        // The brackets and the plus sign have a meaning in a regular expression, which is why the
        // test escapes what is not a letter.
        phone.customerPhone = QStringLiteral("+234 (0) 803 123 4567");
        QTest::newRow("long phone") << phone << QStringLiteral("+234 (0) 803 123 4567");
    }
    void cardCellsStayOnOneLine() {
        QFETCH(Sale, sale);
        QFETCH(QString, expected);
        ReceiptPdfService::Options options;
        options.assetFolder = kAssets;
        options.session = [] { return shop(); };
        ReceiptPdfService service(options);
        QByteArray card = test::await(service.generate(sale));
        QBuffer buffer(&card);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument document;
        document.load(&buffer);
        QCOMPARE(document.pageCount(), 1);
        const QString text = document.getAllText(0).text();
        // Letters match any character but a line break: the PDF writer's text map gives
        // some glyphs no letter (the page itself is right), and only the breaks matter here.
        QString pattern;
        for (const QChar ch : expected)
            pattern += ch.isLetter() ? QStringLiteral(".") : QRegularExpression::escape(ch);
        QVERIFY2(text.contains(QRegularExpression(pattern)), qPrintable(text));
    }

    // An address long enough to wrap: the separator before the phone never ends a line
    // of the card's header (it stays with the phone, the break falls inside the address).
    void cardHeaderSeparatorNeverEndsALine() {
        ReceiptPdfService::Options options;
        options.assetFolder = kAssets;
        // Only the address differs from shop(); the phone stays, since without it there would be
        // no separator to look at.
        options.session = [] {
            ReceiptSession s = shop();
            s.businessAddress = QStringLiteral("14 Balogun Street, off Nnamdi Azikiwe Road, Lagos Island");
            return s;
        };
        ReceiptPdfService service(options);
        QByteArray card = test::await(service.generate(partPaidSale()));
        QBuffer buffer(&card);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument document;
        document.load(&buffer);
        QCOMPARE(document.pageCount(), 1);
        // Runs of line-end characters count as one break, so empty lines between two texts drop
        // out.
        const QStringList lines = document.getAllText(0).text().split(QRegularExpression(QStringLiteral("[\r\n]+")));
        // Guards the test itself. If the address fitted on one line, the separator check would
        // pass without having tested a break.
        bool wrapped = false;
        for (const QString& line : lines) {
            // Trimmed first, because the separator is followed by a no-break space; that would
            // otherwise hide a dot at the end of a line. trimmed() removes that kind of space as
            // well.
            QVERIFY2(!line.trimmed().endsWith(QChar(0x00B7)), qPrintable(line));
            // A line that has the end of the address but not its beginning proves that the break
            // fell inside it.
            if (line.contains(QStringLiteral("Lagos")) && !line.contains(QStringLiteral("14 Balogun")))
                wrapped = true;
        }
        QVERIFY2(wrapped, "the address did not wrap: the case shows nothing");
    }

    // The PDF's text reads as the page prints, in every face of both layouts: letters a
    // face sets as alternates (Inter's "A", its "+" before a digit) and ligatures (Plus
    // Jakarta Sans's "ffi", "fl") are in it like any other. Blanks are read as one space.
    void textReadsAsPrinted_data() {
        // The layout travels as an int, because no metatype is declared in this file for the enum;
        // the test casts it back.
        QTest::addColumn<int>("layout");
        QTest::addColumn<QStringList>("expected");
        // Texts that both layouts print alike. The business name is not among them, since the roll
        // sets it in capitals and the card does not.
        const QStringList both{QStringLiteral("12 Adeniran Ogunsanya Street Lagos"),
                               QStringLiteral("+2348030000000"),
                               QStringLiteral("Amina Abubakar"),
                               QStringLiteral("Adaeze Okafor"),
                               QStringLiteral("+2348031234567"),
                               QStringLiteral("AA Batteries +2 free"),
                               QStringLiteral("Waffle Flour"),
                               QStringLiteral("Powered by Pazuno")};
        QTest::newRow("card") << int(ReceiptLayout::card)
                              << both + QStringList{QStringLiteral("Affinity Office Supplies"),
                                                    QStringLiteral("Served by"),
                                                    QStringLiteral("Part paid")};
        QTest::newRow("thermal") << int(ReceiptLayout::thermal)
                                 << both + QStringList{QStringLiteral("AFFINITY OFFICE SUPPLIES"),
                                                       QStringLiteral("BALANCE DUE"),
                                                       QStringLiteral("ON CREDIT")};
    }
    void textReadsAsPrinted() {
        QFETCH(int, layout);
        QFETCH(QStringList, expected);
        Sale sale = partPaidSale();
        sale.customerName = QStringLiteral("Amina Abubakar");
        sale.customerPhone = QStringLiteral("+2348031234567");
        // The cashier named here takes the place of the signed-in Musa Ali on the receipt, which
        // brings another capital A and "fo" into the text.
        sale.createdByDetails =
            CreatedByDetails{QStringLiteral("u9"), QStringLiteral("Adaeze Okafor"), {}};
        sale.items = {item(QStringLiteral("AA Batteries +2 free"), 2, 2000),
                      item(QStringLiteral("Waffle Flour"), 1, 1000)};
        ReceiptPdfService::Options options;
        options.assetFolder = kAssets;
        options.session = [] {
            ReceiptSession s = shop();
            s.businessName = QStringLiteral("Affinity Office Supplies");
            s.businessAddress = QStringLiteral("12 Adeniran Ogunsanya Street");
            s.businessState = QStringLiteral("Lagos");
            s.businessPhone = QStringLiteral("+2348030000000");
            return s;
        };
        ReceiptPdfService service(options);
        QByteArray pdf = test::await(service.generate(sale, ReceiptLayout(layout)));
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument document;
        document.load(&buffer);
        QString text;
        // A line break goes between pages so that the last word of one and the first of the next
        // do not run together.
        for (int page = 0; page < document.pageCount(); ++page)
            text += document.getAllText(page).text() + u'\n';
        // Turns each run of blanks and line breaks into one space, so a text that wraps on the
        // page still matches its expected form.
        text = text.simplified();
        for (const QString& wanted : expected)
            QVERIFY2(text.contains(wanted), qPrintable(wanted + QStringLiteral("\n") + text));
    }

    void privateFolders() {
        QTemporaryDir root;
        // None of the three levels exists yet. The check on "a" shows that parents made on the way
        // are closed to others too, not just the last folder.
        const QString folder = root.filePath(QStringLiteral("a/b/receipts"));
        ReceiptFiles::ensurePrivateFolder(folder);
        QCOMPARE(modeOf(folder), mode_t(0700));
        QCOMPARE(modeOf(root.filePath(QStringLiteral("a"))), mode_t(0700));
        // An existing folder of ours with a loose mode is closed again.
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        ReceiptFiles::ensurePrivateFolder(folder);
        QCOMPARE(modeOf(folder), mode_t(0700));

        // A link planted where the folder goes is refused, even when it points at a folder of ours.
        const QString target = root.filePath(QStringLiteral("elsewhere"));
        // The target is a proper folder of the test's own, so the link is the single reason left
        // to refuse it.
        QVERIFY(QDir().mkpath(target));
        const QString link = root.filePath(QStringLiteral("linked"));
        QVERIFY(QFile::link(target, link));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ReceiptFiles::ensurePrivateFolder(link));
        // A file in its place is refused.
        const QString plain = root.filePath(QStringLiteral("plain"));
        // The temporary object creates an empty file and closes it at the end of the statement.
        QFile(plain).open(QIODevice::WriteOnly);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ReceiptFiles::ensurePrivateFolder(plain));
        // Another user's folder is refused (only root can make one to test with).
        if (::geteuid() == 0) {
            const QString foreign = root.filePath(QStringLiteral("foreign"));
            QVERIFY(QDir().mkpath(foreign));
            // The folder must belong to someone other than the test's user; who that is does not
            // matter here. Changing an owner needs root, hence the condition around it.
            QCOMPARE(::chown(QFile::encodeName(foreign).constData(), 4242, 4242), 0);
            QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                     ReceiptFiles::ensurePrivateFolder(foreign));
        }

        // New files are 0600 and never written through a taken name or a link.
        const QString first =
            ReceiptFiles::writeNewFile(folder, QStringLiteral("receipt_1.pdf"), "one");
        QCOMPARE(modeOf(first), mode_t(0600));
        const QString second =
            ReceiptFiles::writeNewFile(folder, QStringLiteral("receipt_1.pdf"), "two");
        // A taken name gets a number before its extension: receipt_1.pdf becomes receipt_1-2.pdf.
        // Reading the first file below shows that it was left as it was.
        QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("receipt_1-2.pdf"));
        QFile firstFile(first);
        QVERIFY(firstFile.open(QIODevice::ReadOnly));
        QCOMPARE(firstFile.readAll(), QByteArray("one"));
        const QString victim = root.filePath(QStringLiteral("victim"));
        QFile(victim).open(QIODevice::WriteOnly);
        // A link occupies the name like a file does. If the write followed it, the text would land
        // in the target outside the folder; the target's size of 0 shows that it did not.
        QVERIFY(QFile::link(victim, QDir(folder).filePath(QStringLiteral("receipt_9.pdf"))));
        const QString beside =
            ReceiptFiles::writeNewFile(folder, QStringLiteral("receipt_9.pdf"), "x");
        QCOMPARE(QFileInfo(beside).fileName(), QStringLiteral("receipt_9-2.pdf"));
        QCOMPARE(QFileInfo(victim).size(), 0);
        // A name must stay inside the folder, so one that leads out of it throws.
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            ReceiptFiles::writeNewFile(folder, QStringLiteral("../out.pdf"), "x"));
    }

    // A full disk (EFBIG past a lowered file size limit): writing a receipt fails loudly,
    // a file saved over keeps what it held, and a new file is not left behind half-written.
    void aFullDiskFailsTheWrite_data() {
        QTest::addColumn<bool>("replacing");
        QTest::newRow("saved over an earlier file") << true;
        QTest::newRow("a new file") << false;
    }
    void aFullDiskFailsTheWrite() {
        QFETCH(bool, replacing);
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("receipts"));
        ReceiptFiles::ensurePrivateFolder(folder);
        const QString earlier = QDir(folder).filePath(QStringLiteral("receipt.pdf"));
        const QByteArray before("%PDF-1.4 the earlier receipt");
        // Written before the limit is set, so the earlier receipt is complete on disk when the
        // failing write begins.
        if (replacing) ReceiptFiles::replaceFile(earlier, before);
        // Also more than the 1024 bytes allowed below. Held back in a buffer, the data may not
        // fail until it is flushed, so code that looks at the result of the write call alone would
        // miss the error.
        const QByteArray pdf(3000, 'p');  // small enough for a write buffer
        {
            // The limit belongs to this block, which ends before the checks read the folder and
            // the file back.
            test::FileSizeLimit limit(1024);
            // If the limit could not be set the writes would succeed, and the test would be about
            // nothing.
            QVERIFY(limit.active());
            if (replacing)
                QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                         ReceiptFiles::replaceFile(earlier, pdf));
            else
                QVERIFY_THROWS_EXCEPTION(
                    std::runtime_error,
                    ReceiptFiles::writeNewFile(folder, QStringLiteral("receipt_2.pdf"), pdf));
        }
        // The whole listing is compared, not just the expected name, so a part-written file left
        // under another visible name would show up too.
        QCOMPARE(QDir(folder).entryList(QDir::Files),
                 replacing ? QStringList{QStringLiteral("receipt.pdf")} : QStringList());
        if (replacing) {
            QFile file(earlier);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The old bytes must be complete. Writing straight over the file would have emptied it
            // before the failure.
            QCOMPARE(file.readAll(), before);
        }
    }

    // Only regular ".pdf" files older than a day go; links, folders and other files stay.
    void cleanUp() {
        QTemporaryDir root;
        const QString folder = root.filePath(QStringLiteral("receipts"));
        ReceiptFiles::ensurePrivateFolder(folder);
        const QDateTime now = QDateTime::currentDateTime();
        auto make = [&](const QString& name, qint64 hoursAgo) {
            const QString path = QDir(folder).filePath(name);
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.close();
            // The time is set last, after the file is closed, since creating or writing the file
            // would move it back to the present.
            setMtime(path, now.addSecs(-hoursAgo * 3600));
            return path;
        };
        // One hour past the limit of a day; it is the single file here that should go.
        const QString old = make(QStringLiteral("receipt_1.pdf"), 25);
        const QString fresh = make(QStringLiteral("receipt_2.pdf"), 1);
        const QString text = make(QStringLiteral("notes.txt"), 24 * 7);
        // Old enough to go, but the ending is matched by case, so .PDF is not .pdf and the file
        // stays.
        const QString upper = make(QStringLiteral("receipt_3.PDF"), 48);
        const QString outside = root.filePath(QStringLiteral("outside.pdf"));
        QFile(outside).open(QIODevice::WriteOnly);
        // The target is 48 hours old and has a .pdf name. A clean-up that followed the link would
        // judge it old, so both the link and the file behind it are checked afterwards.
        setMtime(outside, now.addSecs(-48 * 3600));
        const QString link = QDir(folder).filePath(QStringLiteral("link.pdf"));
        QVERIFY(QFile::link(outside, link));
        // A folder with a .pdf name. The old file put inside it shows that the clean-up does not
        // go down into folders either.
        const QString sub = QDir(folder).filePath(QStringLiteral("old.pdf"));
        QVERIFY(QDir().mkpath(sub));
        QFile inner(QDir(sub).filePath(QStringLiteral("inner.pdf")));
        inner.open(QIODevice::WriteOnly);
        inner.close();
        setMtime(inner.fileName(), now.addSecs(-48 * 3600));

        // The clock stands at the very moment the file times were counted from, so the ages are
        // exactly 25, 1, 168 and 48 hours however long the test takes.
        test::FakeClock clock(now);
        ReceiptPdfService::Options options;
        options.clock = &clock;
        ReceiptPdfService service(options);
        QCOMPARE(service.cleanUpOldReceipts(folder), 1);
        QVERIFY(!QFileInfo::exists(old));
        for (const QString& kept : {fresh, text, upper, outside, inner.fileName()})
            QVERIFY2(QFileInfo::exists(kept), qPrintable(kept));
        // Asks about the link itself; exists() would follow it and report on the target.
        QVERIFY(QFileInfo(link).isSymLink());
        // A folder that cannot be listed deletes nothing and does not throw.
        QCOMPARE(service.cleanUpOldReceipts(root.filePath(QStringLiteral("missing"))), 0);
    }

    // Printing: no viewer is known before anything starts; a registered viewer gets the file.
    void printThroughTheViewer() {
        QTemporaryDir root;
        const QString apps = root.filePath(QStringLiteral("data/applications"));
        const QString config = root.filePath(QStringLiteral("config"));
        QVERIFY(QDir().mkpath(apps));
        QVERIFY(QDir().mkpath(config));
        // Only the test's folders are searched, so the machine's own viewers do not count.
        qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath(QStringLiteral("data"))));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(root.filePath(QStringLiteral("none"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(root.filePath(QStringLiteral("none"))));

        test::TestRegistrar registrar(QStringLiteral("printing"));
        QList<QStringList> launched;
        plugins::printing::registerWith(&registrar, [&](const QStringList& command) {
            // Records the command in place of starting it, and the true returned next tells the
            // plug-in that the program started.
            launched << command;
            return true;
        });
        test::FakeClock clock(QDateTime(QDate(2026, 12, 15), QTime(2, 0), Qt::UTC));
        ReceiptPdfService::Options options;
        options.assetFolder = kAssets;
        options.messenger = &registrar.m_messenger;
        options.clock = &clock;
        options.filesParent = root.filePath(QStringLiteral("cache"));
        options.session = [] { return shop(); };
        ReceiptPdfService service(options);

        bool unavailable = false;
        // The exception is caught by hand and not by the throws macro, because the path it carries
        // is checked as well.
        try {
            test::await(service.printReceipt(partPaidSale()));
        } catch (const ReceiptViewerUnavailable& e) {
            unavailable = true;
            // The number is the clock's time in milliseconds since 1970: 02:00 UTC on 15 December
            // 2026 is 1797300000000.
            QVERIFY(
                e.path().endsWith(QStringLiteral("/pazuno_receipts/receipt_1797300000000.pdf")));
            QVERIFY(QFileInfo(e.path()).isFile());  // the file stays for a later clean-up
        }
        QVERIFY(unavailable);
        QVERIFY(launched.isEmpty());
        QCOMPARE(QString::fromLatin1(ReceiptPdfService::viewerUnavailableText),
                 QStringLiteral("No app on this computer can open PDFs. Install a PDF viewer, or "
                                "use Save receipt instead."));

        // A viewer whose desktop entry names a missing program does not count either.
        auto writeFile = [](const QString& path, const QByteArray& text) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text);
        };
        // Its program does not exist. It is listed first among the defaults below, so the lookup
        // has to pass over it to reach the second entry.
        writeFile(QDir(apps).filePath(QStringLiteral("gone.desktop")),
                  "[Desktop Entry]\nType=Application\nName=Gone\nExec=/nonexistent/viewer %f\n");
        writeFile(QDir(apps).filePath(QStringLiteral("test-viewer.desktop")),
                  "[Desktop Entry]\nType=Application\nName=Viewer\nExec=/bin/true --open %U\n");
        writeFile(QDir(config).filePath(QStringLiteral("mimeapps.list")),
                  "[Default Applications]\napplication/pdf=gone.desktop;test-viewer.desktop;\n");
        // Five milliseconds on, so the second print gets a file name of its own, ending in 005.
        clock.advance(std::chrono::milliseconds(5));
        test::await(service.printReceipt(partPaidSale()));
        QCOMPARE(launched.size(), 1);
        const QStringList command = launched.first();
        // The words of the Exec line come first and %U is replaced by the file's URL, so the third
        // word has to be turned back into a path.
        QCOMPARE(command.mid(0, 2), (QStringList{"/bin/true", "--open"}));
        const QString printed = QUrl(command.value(2)).toLocalFile();
        QVERIFY(printed.endsWith(QStringLiteral("/receipt_1797300000005.pdf")));
        QCOMPARE(modeOf(printed), mode_t(0600));
        // The folder made for printing is private as well, not just the file in it.
        QCOMPARE(modeOf(QFileInfo(printed).absolutePath()), mode_t(0700));
        QFile pdf(printed);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(4) == "%PDF");

        // A removed association hides the viewer again.
        writeFile(QDir(config).filePath(QStringLiteral("mimeapps.list")),
                  "[Default Applications]\napplication/pdf=test-viewer.desktop\n"
                  "[Removed Associations]\napplication/pdf=test-viewer.desktop\n");
        // The entry is still named as the default, so it is the removed list that hides it.
        QVERIFY(!plugins::printing::defaultApplication(QStringLiteral("application/pdf")).valid());
    }

    void save_data() {
        QTest::addColumn<QString>("chosen");  // empty: cancelled
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("magic");
        // These are the first four bytes of a PNG file. save() compares them with what was
        // written, so a file with the right name but the wrong format fails.
        QTest::newRow("png type") << "r1"
                                  << "PNG image"
                                  << "r1.png" << QByteArray("\x89PNG");
        QTest::newRow("other extension as pdf") << "x.doc"
                                                << "PDF"
                                                << "x.doc.pdf" << QByteArray("%PDF");
        QTest::newRow("pdf name") << "a.pdf"
                                  << "PNG image"
                                  << "a.pdf" << QByteArray("%PDF");
        // An empty choice makes the handler answer that the dialog was cancelled.
        QTest::newRow("cancelled") << ""
                                   << ""
                                   << "" << QByteArray();
    }
    void save() {
        QFETCH(QString, chosen);
        QFETCH(QString, type);
        QFETCH(QString, written);
        QFETCH(QByteArray, magic);
        QTemporaryDir root;
        // Plays the desktop's side of the file dialog inside the process. The handler keeps what
        // it was asked and answers from the current row.
        engine::LocalMessenger messenger;
        QVariantMap asked;
        messenger.setMethodHandler(
            QString::fromLatin1(engine::channel::fileSelector),
            [&](const engine::MethodCall& call, engine::MethodResponder r) {
                asked = call.arguments.toMap();
                if (chosen.isEmpty())
                    r.success(QVariantMap{{"cancelled", true}});
                else
                    r.success(QVariantMap{{"path", root.filePath(chosen)}, {"selectedType", type}});
            });
        ReceiptPdfService::Options options;
        options.assetFolder = kAssets;
        options.messenger = &messenger;
        options.session = [] { return shop(); };
        ReceiptPdfService service(options);
        // An existing file at the chosen place is replaced.
        if (!written.isEmpty()) {
            // Created at the final name, extension included, not at the name as chosen. It gets
            // the default mode, so the 0600 checked at the end must come from the save.
            QFile old(root.filePath(written));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        const auto file = test::await(service.save(partPaidSale()));
        QCOMPARE(asked.value("suggestedName").toString(), QStringLiteral("Receipt-AB12CD.pdf"));
        const QVariantList types = asked.value("types").toList();
        // PDF is offered first and the picture second; the checks below rely on that order.
        QCOMPARE(types.size(), 2);
        QCOMPARE(types[0].toMap().value("label").toString(), QStringLiteral("PDF"));
        QCOMPARE(types[1].toMap().value("mimeType").toString(), QStringLiteral("image/png"));
        if (chosen.isEmpty()) {
            // Cancelling is not an error: the result is empty and the folder has no file in it.
            QVERIFY(!file);
            QCOMPARE(QDir(root.path()).entryList(QDir::Files).size(), 0);
            return;
        }
        QVERIFY(file);
        QCOMPARE(file->path, root.filePath(written));
        QCOMPARE(file->mimeType,
                 magic == "%PDF" ? QStringLiteral("application/pdf") : QStringLiteral("image/png"));
        QFile out(file->path);
        QVERIFY(out.open(QIODevice::ReadOnly));
        // Four bytes suffice to tell the formats apart and to show that the old text is gone.
        QCOMPARE(out.read(4), magic);
        QCOMPARE(modeOf(file->path), mode_t(0600));
    }

    // Each share writes a new private file and hands it to the desktop with the text.
    void share() {
        QTemporaryDir root;
        test::TestRegistrar registrar(QStringLiteral("share"));
        QList<plugins::share::ShareRequest> shared;
        plugins::share::registerWith(&registrar, [&](const plugins::share::ShareRequest& request) {
            shared << request;
            return plugins::share::ShareOutcome::shared;
        });
        test::FakeClock clock(QDateTime(QDate(2026, 12, 15), QTime(2, 0), Qt::UTC));
        ReceiptPdfService::Options options = sharing(registrar, clock, root.path());
        ReceiptPdfService service(options);
        // An empty result means that the desktop took the file. A returned file would mean that
        // the receipt was kept, as in the next test.
        QVERIFY(!test::await(service.share(partPaidSale())));
        // Moves the time in the file name on by one, from 000 to 001.
        clock.advance(std::chrono::milliseconds(1));
        QVERIFY(!test::await(service.share(partPaidSale())));
        QCOMPARE(shared.size(), 2);
        QCOMPARE(shared[0].text, QStringLiteral("Your receipt. Powered by Pazuno."));
        QCOMPARE(shared[0].subject, QStringLiteral("Receipt"));
        QCOMPARE(shared[0].mimeTypes, QStringList{"application/pdf"});
        QVERIFY(shared[0].paths[0].endsWith("/pazuno_shared/receipt_1797300000000.pdf"));
        QVERIFY(shared[1].paths[0].endsWith("/pazuno_shared/receipt_1797300000001.pdf"));
        QVERIFY(QFileInfo::exists(shared[0].paths[0]));  // earlier shares stay
        QCOMPARE(modeOf(shared[1].paths[0]), mode_t(0600));

        // A desktop that did not take the files is a failure the caller sees.
        test::TestRegistrar refusing(QStringLiteral("share"));
        plugins::share::registerWith(&refusing, [](const plugins::share::ShareRequest&) {
            return plugins::share::ShareOutcome::failed;
        });
        // The same settings with another channel, given to a new service. This outcome throws,
        // while noTarget in the next test keeps the receipt and counts as a normal result.
        options.messenger = &refusing.m_messenger;
        ReceiptPdfService failing(options);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, test::await(failing.share(partPaidSale())));
    }

    // A desktop with nothing to share with: the receipt is kept in the shared receipts'
    // folder under its suggested name (a second one beside it), owner-only, and that file is
    // returned; the copy written for the share does not stay. No plug-in at all counts the
    // same. A print's clean-up of day-old receipts leaves the kept ones alone.
    void shareWithoutATargetKeepsTheReceipt_data() {
        QTest::addColumn<bool>("plugin");
        QTest::newRow("no target") << true;
        QTest::newRow("no sharing plug-in") << false;
    }
    void shareWithoutATargetKeepsTheReceipt() {
        QFETCH(bool, plugin);
        QTemporaryDir root;
        test::TestRegistrar registrar(QStringLiteral("share"));
        int asked = 0;
        // Without this registration nothing answers the share channel, and the checks that follow
        // expect the same result as for a desktop without a target.
        if (plugin)
            plugins::share::registerWith(&registrar, [&](const plugins::share::ShareRequest&) {
                ++asked;
                return plugins::share::ShareOutcome::noTarget;
            });
        test::FakeClock clock(QDateTime(QDate(2026, 12, 15), QTime(2, 0), Qt::UTC));
        ReceiptPdfService::Options options = sharing(registrar, clock, root.path());
        ReceiptPdfService service(options);
        const std::optional<ReceiptFile> first = test::await(service.share(partPaidSale()));
        // The clock does not move between the two shares, and the kept names do not contain the
        // time, so the second one is told apart by its number.
        const std::optional<ReceiptFile> second = test::await(service.share(partPaidSale()));
        // The desktop is asked once for each share: an earlier noTarget does not stop the next
        // attempt.
        QCOMPARE(asked, plugin ? 2 : 0);
        QVERIFY(first && second);
        QCOMPARE(first->path, root.filePath(QStringLiteral("pazuno_shared/Receipt-AB12CD.pdf")));
        QCOMPARE(second->path, root.filePath(QStringLiteral("pazuno_shared/Receipt-AB12CD-2.pdf")));
        QCOMPARE(first->mimeType, QStringLiteral("application/pdf"));
        QFile kept(first->path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.read(5), QByteArray("%PDF-"));
        QCOMPARE(modeOf(first->path), mode_t(0600));
        QCOMPARE(modeOf(root.filePath(QStringLiteral("pazuno_shared"))), mode_t(0700));
        const QDir shared(root.filePath(QStringLiteral("pazuno_shared")));
        // In the order of a listing by name: after the common part the dash sorts before the dot,
        // so the second receipt comes first.
        const QStringList keptNames{QStringLiteral("Receipt-AB12CD-2.pdf"),
                                    QStringLiteral("Receipt-AB12CD.pdf")};
        // Hidden files are listed too, so a leftover copy with the time in its name could not
        // escape the comparison.
        QCOMPARE(shared.entryList(QDir::Files | QDir::Hidden, QDir::Name), keptNames);

        // Two days later a print cleans its own folder (no viewer here: it stops there).
        const QString printed = service.desktopReceiptDir();
        // Placed where prints are written, not in the folder for shares, so it is what the
        // clean-up should find.
        const QString stale = QDir(printed).filePath(QStringLiteral("receipt_1.pdf"));
        QVERIFY(QFile(stale).open(QIODevice::WriteOnly));
        // All three files get the same time. After the 48 hours below they are equally old, so it
        // is the folder and not the age that saves the kept receipts.
        const QDateTime old = clock.now();
        for (const QString& path : {first->path, second->path, stale}) setMtime(path, old);
        clock.advance(std::chrono::hours(48));
        // No printing plug-in is registered here, so the print must end with this exception; the
        // checks after it show that the clean-up had run by then.
        QVERIFY_THROWS_EXCEPTION(ReceiptViewerUnavailable,
                                 test::await(service.printReceipt(partPaidSale())));
        QVERIFY(!QFileInfo::exists(stale));
        QCOMPARE(shared.entryList(QDir::Files | QDir::Hidden, QDir::Name), keptNames);
    }

    // Where the card's logo address comes from: the held profile, else the remembered
    // address (an empty one too), else the profile asked of the server once, whose
    // answer (or "" on failure) is remembered. "-" stands for none.
    void businessLogoAddress_data() {
        QTest::addColumn<QString>("held");        // held profile's logoUrl; "" = no profile
        QTest::addColumn<QString>("remembered");  // cached before the lookup
        QTest::addColumn<int>("status");          // of the profile request
        QTest::addColumn<QString>("answer");      // its "data"
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("rememberedAfter");
        // Has both address fields with different values, so the expected result tells which of
        // them was read.
        const QString both =
            "{\"id\":\"b1\",\"logoUrl\":\"https://cdn.test/new.png\",\"logo\":\"https://cdn.test/"
            "old.png\"}";
        // The remembered address is different and stays as it was: a held profile answers without
        // a request and without writing to the cache.
        QTest::newRow("held profile wins")
            << "https://cdn.test/held.png"
            << "https://cdn.test/cached.png" << 200 << both << "https://cdn.test/held.png" << 0
            << "https://cdn.test/cached.png";
        QTest::newRow("remembered address")
            << ""
            << "https://cdn.test/cached.png" << 200 << both << "https://cdn.test/cached.png" << 0
            << "https://cdn.test/cached.png";
        // An empty address is an answer already given, so it comes back as an empty text, not as
        // none, and the server is not asked.
        QTest::newRow("remembered empty: no request") << ""
                                                      << "" << 200 << both << "" << 0 << "";
        QTest::newRow("asked: logoUrl before logo")
            << ""
            << "-" << 200 << both << "https://cdn.test/new.png" << 1 << "https://cdn.test/new.png";
        QTest::newRow("asked: empty logoUrl gives logo")
            << ""
            << "-" << 200 << "{\"logoUrl\":\"\",\"logo\":\"https://cdn.test/old.png\"}"
            << "https://cdn.test/old.png" << 1 << "https://cdn.test/old.png";
        QTest::newRow("asked: null logoUrl gives logo")
            << ""
            << "-" << 200 << "{\"logoUrl\":null,\"logo\":\"https://cdn.test/old.png\"}"
            << "https://cdn.test/old.png" << 1 << "https://cdn.test/old.png";
        // The caller gets none but an empty address is remembered. That is what keeps the next
        // receipt from asking again.
        QTest::newRow("asked: no logo at all") << ""
                                               << "-" << 200 << "{\"id\":\"b1\"}"
                                               << "-" << 1 << "";
        QTest::newRow("asked: no business") << ""
                                            << "-" << 200 << "null"
                                            << "-" << 1 << "";
        // The body would hold a usable address, so this row shows that the failed status alone
        // rules it out.
        QTest::newRow("asked: refused") << ""
                                        << "-" << 500 << both << "-" << 1 << "";
        // A number where a text belongs counts as no logo, and it is remembered like a failure.
        QTest::newRow("asked: unreadable") << ""
                                           << "-" << 200 << "{\"logoUrl\":42}"
                                           << "-" << 1 << "";
    }
    void businessLogoAddress() {
        QFETCH(QString, held);
        QFETCH(QString, remembered);
        QFETCH(int, status);
        QFETCH(QString, answer);
        QFETCH(QString, expected);
        QFETCH(int, requests);
        QFETCH(QString, rememberedAfter);
        LogoRig rig;
        const Json body{{"success", status == 200},
                        {"data", json::parse(answer.toStdString())},
                        {"timestamp", "2026-12-15T06:00:00.000Z"}};
        rig.server.route("GET", QStringLiteral("/business/profile"),
                         test::FakeResponse::json(status, body));
        // With no held address no source is registered at all, so the lookup goes on to the cache.
        if (!held.isEmpty()) {
            auto source = std::make_shared<HeldProfile>();
            business::Business b;
            b.logoUrl = held;
            source->profile = business::BusinessProfile{true, b, std::nullopt};
            registry().put<BusinessProfileSource>(source);
        }
        // "-" saves nothing, while an empty text is saved as an empty address.
        if (const auto before = optionalText(remembered))
            test::await(rig.cache->saveBusinessLogoUrl(before));

        // An unset address and an empty one are different values here, so the comparison also
        // tells "none found" from "remembered as empty".
        QCOMPARE(test::await(receiptBusinessLogoUrl()), optionalText(expected));
        QCOMPARE(rig.profileRequests(), requests);
        QCOMPARE(rig.cache->getBusinessLogoUrl(), optionalText(rememberedAfter));
        // The next receipt asks nobody.
        registry().remove<BusinessProfileSource>();
        test::await(receiptBusinessLogoUrl());
        QCOMPARE(rig.profileRequests(), requests);
    }

    // A held profile without a business does not count; a render whose profile request
    // fails still gives a card.
    void businessLogoAddressNeverFailsTheCard() {
        LogoRig rig;
        auto source = std::make_shared<HeldProfile>();
        // The source and its profile are there but the business is not, so the lookup should go on
        // to the server. The single request counted at the end proves it.
        source->profile = business::BusinessProfile{true, std::nullopt, std::nullopt};
        registry().put<BusinessProfileSource>(source);
        rig.server.setFault(QStringLiteral("/business/profile"),
                            test::Fault{.status = 500, .body = "{\"success\":false}"});
        ReceiptPdfService::Options options;
        options.assetFolder = kAssets;
        options.session = [] { return shop(); };
        test::FakeClock clock;
        // The captured clock lives in the lambda, not in the running task, so the service must
        // keep the function alive until the picture is fetched.
        options.businessLogo = [&clock]() -> QCoro::Task<QImage> {
            QCoro::Task<std::optional<QString>> finding = receiptBusinessLogoUrl();
            const std::optional<QString> url = co_await finding;
            // Local to the coroutine, so it lives until the awaited fetch is over and is then
            // destroyed with it.
            QNetworkAccessManager network;
            auto fetching = fetchReceiptBusinessLogo(network, url, clock);
            co_return co_await fetching;
        };
        ReceiptPdfService service(options);
        QVERIFY(test::await(service.generate(partPaidSale())).startsWith("%PDF"));
        QCOMPARE(rig.profileRequests(), 1);
        // The failure leaves an empty address behind, so later receipts do not repeat the request.
        QCOMPARE(rig.cache->getBusinessLogoUrl(), std::optional<QString>(QString()));
    }

    // An answer that arrives after the session changed is neither used nor remembered
    // for the new owner.
    void businessLogoAddressOfAnEndedSession_data() {
        QTest::addColumn<bool>("otherUser");  // else the session epoch moved
        QTest::newRow("another owner signed in") << true;
        QTest::newRow("session changed") << false;
    }
    void businessLogoAddressOfAnEndedSession() {
        QFETCH(bool, otherUser);
        LogoRig rig;
        rig.server.route("GET", QStringLiteral("/business/profile"),
                         test::FakeResponse::ok(Json{{"logoUrl", "https://cdn.test/b1.png"}}));
        // Holds the first request back, so the session can be changed while the lookup is waiting
        // for its answer.
        rig.server.setFault(QStringLiteral("/business/profile"),
                            test::Fault{.hang = true, .times = 1});
        // The task starts running at once, without being awaited, so the request is already on its
        // way when the test waits for it below.
        auto finding = receiptBusinessLogoUrl();
        QVERIFY(rig.server.waitForRequests(1));
        QTRY_COMPARE(rig.server.heldCount(), 1);
        if (otherUser)
            rig.session->user =
                SessionIdentity::SignedInUser{QStringLiteral("u2"), QStringLiteral("b2"), {}};
        else
            advanceSessionEpoch();
        // A good answer with a usable address, so the changed session is the one reason to drop
        // it.
        rig.server.releaseHeld(
            200, "{\"success\":true,\"data\":{\"logoUrl\":\"https://cdn.test/b1.png\"}}");
        QCOMPARE(test::await(std::move(finding)), std::optional<QString>());
        // Not even an empty address may be stored: it would count as an answer for the new owner
        // and keep that shop's logo from being looked up.
        QCOMPARE(rig.cache->getBusinessLogoUrl(), std::optional<QString>());
    }

    // The shop's logo: a picture in time, or nothing (the card then shows the app's logo).
    void businessLogo() {
        test::FakeApiServer server;
        // A tiny picture made in memory and served as a PNG; its size of 8 x 8 is what identifies
        // it after the fetch.
        QImage red(8, 8, QImage::Format_RGB32);
        red.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
        server.route("GET", QStringLiteral("/logo.png"), test::FakeResponse{200, png, {}});
        server.route("GET", QStringLiteral("/empty.png"), test::FakeResponse{200, {}, {}});
        const QString base = server.baseUrl().toString();
        test::FakeClock clock;
        QNetworkAccessManager network;

        const QImage logo = test::await(
            fetchReceiptBusinessLogo(network, base + QStringLiteral("/logo.png"), clock));
        QCOMPARE(logo.size(), QSize(8, 8));
        // The five ways to get no logo: no address, an empty one, an empty answer, a path the
        // server does not know, and an address that is not a web one.
        for (const std::optional<QString>& none :
             {std::optional<QString>(), std::optional<QString>(QString()),
              std::optional<QString>(base + QStringLiteral("/empty.png")),
              std::optional<QString>(base + QStringLiteral("/missing.png")),
              std::optional<QString>(QStringLiteral("file:///etc/hostname"))})
            QVERIFY(test::await(fetchReceiptBusinessLogo(network, none, clock)).isNull());

        // A server that answers after the limit: no logo once 4 seconds have passed.
        server.setFault(QStringLiteral("/logo.png"), test::Fault{.hang = true});
        // Started but not awaited, so it is already waiting on the fake clock when the time is
        // moved. Awaiting it here would block, as nothing else moves that clock.
        auto slow = fetchReceiptBusinessLogo(network, base + QStringLiteral("/logo.png"), clock);
        clock.advance(std::chrono::milliseconds(3999));
        // The last step brings the total to exactly 4000 milliseconds, the point at which the
        // fetch has to give up.
        clock.advance(std::chrono::milliseconds(1));
        QVERIFY(test::await(std::move(slow)).isNull());

        // The card's header holds the shop's logo only when there is one.
        ReceiptPdfService::Options options;
        options.assetFolder = kAssets;
        options.session = [] { return shop(); };
        QVERIFY(!buildCardReceipt(ReceiptData::from(partPaidSale(), shop()), false).businessLogo);
        // The picture is captured by value, so the function does not depend on the test's own
        // variable.
        options.businessLogo = [red]() -> QCoro::Task<QImage> { co_return red; };
        ReceiptPdfService withLogo(options);
        QVERIFY(test::await(withLogo.generate(partPaidSale())).startsWith("%PDF"));
    }
};

int main(int argc, char** argv) {
    // Must come before the application object, so that Qt starts up in the isolated environment.
    pazuno::test::isolateEnvironment();
    // Fonts and pictures need a QGuiApplication; a plain QCoreApplication would not do for drawing
    // receipts.
    QGuiApplication app(argc, argv);
    TestReceipts test;
    // Tells QTestLib where the test's source lies, which it uses when looking up test data files.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_receipts.moc"
