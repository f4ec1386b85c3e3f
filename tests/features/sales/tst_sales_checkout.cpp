// The checkout: validation in order, the payload byte for byte, the reuse of the
// operation id, the duplicate rule, and recording a sale online, offline after a
// network-class failure (same id as key, local sale and queue entry), with a credit
// debt, then uploaded by the sync engine exactly once and listed once; a sale whose
// answer was lost is settled by a silent run as soon as the server answers again.

#include <QtTest>
#include <limits>

#include "core/routing/main_app_slots.h"
#include "core/services/session/session_identity.h"
#include "core/sync/sync_test_support.h"
#include "core/utils/ui_utils.h"
#include "core/widgets/toast_center.h"
#include "features/sales/checkout_bytes.h"
#include "features/sales/controllers/pos_controller.h"
#include "features/sales/controllers/sales_controller.h"
#include "features/sales/controllers/sales_hooks.h"
#include "support/spoilt_answer.h"

using namespace pazuno;
using namespace std::chrono_literals;
using pazuno::test::await;
using pazuno::test::FakeResponse;
using pazuno::test::FakeSession;
using pazuno::test::FakeSyncApi;
using pazuno::test::Fault;
using pazuno::test::SyncHarness;
using pazuno::test::SyncHarnessOptions;

namespace {

SaleItem line(const char* id, double quantity, double unitPrice, const char* unit = "",
              std::optional<double> unitQuantity = std::nullopt, double cost = 0) {
    SaleItem item;
    item.productId = QString::fromLatin1(id);
    item.productName = QStringLiteral("Product ") + QString::fromLatin1(id);
    item.quantity = quantity;
    item.unitPrice = unitPrice;
    item.costPrice = cost;
    item.unit = QString::fromLatin1(unit);
    item.unitQuantity = unitQuantity.value_or(quantity);
    return item;
}

class FakeScreen : public CheckoutScreen {
public:
    std::optional<bool> answer = false;
    int asked = 0;
    // As on the router: the recorded sale's screen replaces the till.
    bool mounted = true;
    QCoro::Task<std::optional<bool>> confirmDuplicateSale(const Sale&) override {
        ++asked;
        co_return answer;
    }
    bool isMounted() const override { return mounted; }
    void showRecordedSale(const Sale& sale) override {
        CheckoutScreen::showRecordedSale(sale);
        mounted = false;
    }
};

class RecordingNavigator : public AppNavigator {
public:
    QStringList visits;
    void go(const QString& location) override { visits << QStringLiteral("go ") + location; }
    void push(const QString& location) override { visits << QStringLiteral("push ") + location; }
};

struct Till {
    explicit Till(SyncHarnessOptions options = withNetwork()) : harness(options) {
        toasts = std::make_shared<ToastCenter>(harness.clock);
        toasts->attachHost();
        registry().put<ToastCenter>(toasts);
        resetVisibleToasts();
        harness.server->route("GET", QStringLiteral("/sales"),
                              FakeResponse::json(200, json::parse(R"({"data":[]})")));
        harness.server->route("GET", QStringLiteral("/sales/analytics/summary"),
                              FakeResponse::json(200, json::parse(R"({"data":{}})")));
        sales = std::make_shared<SalesController>(harness.clock);
        registry().put<SalesController>(sales);
        // The first load and the summary are answered before a test changes the network
        // state (a late answer would mark the server reachable again).
        QTRY_VERIFY_WITH_TIMEOUT(!sales->isLoading() && sales->analytics(), 5000);
        // So has the engine's own first run (its start-up's, on the empty queue): a test that
        // counts runs counts only those its steps start.
        if (harness.engine) QTRY_VERIFY_WITH_TIMEOUT(!harness.engine->isSyncing(), 5000);
        pos = std::make_shared<PosController>(harness.clock);
        screen = std::make_shared<FakeScreen>();
        registry().put<CheckoutScreen>(screen);
        navigator = std::make_shared<RecordingNavigator>();
        registry().put<AppNavigator>(navigator);
    }
    // Offline as a shop is: the server believed unreachable and really not answering. The
    // history reloads after every sale; an answer to that reload would mark the server
    // reachable again and start a run that uploads the sale kept here.
    void goOffline() {
        Fault drop;
        drop.drop = true;
        for (const QString& path : {QStringLiteral("/sales"), QStringLiteral("/sales/analytics/summary"),
                                    QStringLiteral("/sync/batch")})
            harness.server->setFault(path, drop);
        harness.setServerAnswersProbe(false);
        harness.network->markServerUnreachable(QStringLiteral("test"));
    }
    static SyncHarnessOptions withNetwork() {
        SyncHarnessOptions o;
        o.withNetwork = true;
        return o;
    }
    void add(const SaleItem& item) { sales->addToCart(item, 1e9, QStringLiteral("piece")); }
    QStringList toastTitles() const {
        QStringList out;
        for (const QVariant& t : toasts->toasts()) out << t.toMap().value("title").toString();
        return out;
    }
    QString lastToast() const {
        const QStringList all = toastTitles();
        return all.isEmpty() ? QString() : all.last();
    }
    QByteArray keyOfPost(int index) const {
        const auto posts = harness.server->requests("POST", QStringLiteral("/sales"));
        return index < posts.size() ? posts[index].header("X-Idempotency-Key") : QByteArray();
    }
    std::optional<Sale> checkout() { return await(pos->checkout()); }

    SyncHarness harness;
    std::shared_ptr<ToastCenter> toasts;
    std::shared_ptr<SalesController> sales;
    std::shared_ptr<PosController> pos;
    std::shared_ptr<FakeScreen> screen;
    std::shared_ptr<RecordingNavigator> navigator;
};

FakeResponse createdSale(const pazuno::test::RecordedRequest& request, const QString& id) {
    Json data = request.json();
    data["id"] = id.toStdString();
    Json answer = Json::object();
    answer["success"] = true;
    answer["data"] = data;
    return FakeResponse::json(201, answer);
}

// The carts of the byte-for-byte table, by name.
std::vector<SaleItem> presetCart(const QString& name) {
    if (name == QLatin1String("one piece")) return {line("p1", 2, 2500, "Piece", 2, 1800)};
    if (name == QLatin1String("cartons and loose"))
        return {line("p1", 36, 12000, "Carton", 3, 9000.5),
                line("p2", 2, 1250.5, "", std::nullopt, 1000)};
    return {line("p3", 1.5, 800, "kg", 1.5, 600.25), line("p4", 12, 150.75, "Piece", 12, 100)};
}

// The rows a local save wrote for operationId, column by column (the random row ids
// left out, the operation id written as OP), then the returned sale.
QString localRowsOf(SyncHarness& harness, const QString& operationId, const Sale& sale) {
    QString out = await(harness.database->run([operationId](db::Connection& c) {
        QStringList rows;
        const std::pair<const char*, const char*> tables[] = {
            {"sales", "id"}, {"sale_items", "sale_id"}, {"debts", "id"}, {"sync_queue", "operation_id"}};
        for (const auto& [table, key] : tables) {
            db::Query q = c.query(std::string("SELECT * FROM \"") + table + "\" WHERE \"" + key +
                                  "\" = ? ORDER BY rowid");
            q.bind(operationId);
            while (q.next()) {
                QStringList columns;
                for (int i = 0; i < q.columnCount(); ++i) {
                    const QString name = q.columnName(i);
                    if ((name == QLatin1String("id") && std::string(key) != "id") ||
                        name == QLatin1String("payload_json"))
                        continue;
                    columns << name + QLatin1Char('=') +
                                   (q.isNull(i) ? QStringLiteral("NULL") : q.text(i));
                }
                rows << QString::fromLatin1(table) + QLatin1Char(' ') + columns.join(QLatin1Char(','));
            }
        }
        return rows.join(QLatin1Char('\n'));
    }));
    out += QStringLiteral("\nsale ") + QString::fromStdString(json::dump(sale.toJson()));
    return out.replace(operationId, QStringLiteral("OP"));
}

}  // namespace

class TestSalesCheckout : public QObject {
    Q_OBJECT

private slots:
    void validation_data() {
        QTest::addColumn<bool>("emptyCart");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("expected");  // empty: the sale may proceed
        QTest::newRow("empty cart first") << true << "pending"
                                          << ""
                                          << ""
                                          << ""
                                          << "Cart is empty. Add a product to continue.";
        QTest::newRow("paid needs nothing") << false << "paid"
                                            << ""
                                            << ""
                                            << ""
                                            << "";
        QTest::newRow("credit without name") << false << "pending"
                                             << "  "
                                             << "080"
                                             << ""
                                             << "Credit sales need a customer name.";
        QTest::newRow("credit walk-in") << false << " Pending "
                                        << "  wALK-in CUSTOMER "
                                        << ""
                                        << ""
                                        << "Credit sales need a customer name, not Walk-in "
                                           "Customer.";
        QTest::newRow("credit without phone") << false << "pending"
                                              << "Ada"
                                              << " "
                                              << ""
                                              << "Credit sales need a customer phone number.";
        QTest::newRow("credit complete") << false << "pending"
                                         << "Ada"
                                         << "080"
                                         << ""
                                         << "";
        QTest::newRow("part payment of 0") << false << "partial"
                                           << "Ada"
                                           << "080"
                                           << "0"
                                           << "Enter the amount the customer paid now.";
        QTest::newRow("part payment letters") << false << "partial"
                                              << "Ada"
                                              << "080"
                                              << "abc"
                                              << "Enter the amount the customer paid now.";
        QTest::newRow("part payment equal to the total")
            << false << "partial"
            << "Ada"
            << "080"
            << "3000"
            << QString::fromUtf8(
                   "Amount paid now must be less than the total of ₦3,000.00. For "
                   "full payment, choose Paid in full.");
        QTest::newRow("one kobo below") << false << "partial"
                                        << "Ada"
                                        << "080"
                                        << "2999.99"
                                        << "";
        QTest::newRow("unknown status, no name") << false << "layaway"
                                                 << ""
                                                 << ""
                                                 << ""
                                                 << "";
    }
    void validation() {
        QFETCH(bool, emptyCart);
        QFETCH(QString, status);
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, amount);
        QFETCH(QString, expected);
        Till till;
        if (!emptyCart) till.add(line("p1", 3, 1000));
        const int before = till.toasts->toasts().size();
        till.pos->setPaymentStatus(status);
        till.pos->setCustomerName(name);
        till.pos->setCustomerPhone(phone);
        till.pos->setAmountPaid(amount);
        const bool ok = till.pos->validateCheckout();
        QCOMPARE(ok, expected.isEmpty());
        if (!expected.isEmpty()) {
            QCOMPARE(int(till.toasts->toasts().size()), before + 1);
            QCOMPARE(till.lastToast(), expected);
        }
    }

    // A line that would record a negative or unwritable figure is refused before anything
    // is sent or written, online and offline alike; the cart stays for the correction.
    void linesThatCannotBeRecordedAreRefused_data() {
        QTest::addColumn<double>("unitPrice");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("unitQuantity");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("refusal");  // empty: recorded
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        const QString line = QStringLiteral(
            "Product p1 has an invalid price or quantity. Remove it from the cart and add it "
            "again.");
        const QString total =
            QStringLiteral("The cart total is too large to record. Remove a line and try again.");
        struct Case {
            const char* name;
            double price, quantity, count;
            QString refusal;
        };
        const Case cases[] = {
            {"negative price", -500, 1, 1, line},     {"price not a number", nan, 1, 1, line},
            {"infinite price", inf, 1, 1, line},      {"price minus infinity", -inf, 1, 1, line},
            {"negative quantity", 100, -2, -2, line}, {"quantity not a number", 100, nan, 1, line},
            {"infinite count", 100, 1, inf, line}, {"negative count", 100, 2, -1, line},
            {"total past the largest number", 1e308, 10, 10, total},
            {"price of 0", 0, 1, 1, QString()},       {"whole and sound", 2500, 2, 2, QString()}};
        for (bool offline : {false, true}) {
            for (const Case& c : cases) {
                QTest::newRow(qPrintable(QString::fromLatin1(c.name) +
                                         (offline ? QStringLiteral(", offline") : QString())))
                    << c.price << c.quantity << c.count << offline << c.refusal;
            }
        }
    }
    void linesThatCannotBeRecordedAreRefused() {
        QFETCH(double, unitPrice);
        QFETCH(double, quantity);
        QFETCH(double, unitQuantity);
        QFETCH(bool, offline);
        QFETCH(QString, refusal);
        Till till;
        till.harness.server->route("POST", QStringLiteral("/sales"),
                                   [](const pazuno::test::RecordedRequest& r) {
                                       return createdSale(r, QStringLiteral("srv-1"));
                                   });
        if (offline) till.goOffline();
        till.add(line("p1", quantity, unitPrice, "Piece", unitQuantity));
        till.add(line("p2", 1, 300));
        const auto sale = till.checkout();
        QCOMPARE(bool(sale), refusal.isEmpty());
        QCOMPARE(till.harness.server->count("POST", QStringLiteral("/sales")),
                 refusal.isEmpty() && !offline ? 1 : 0);
        QCOMPARE(till.harness.count("sync_queue"), refusal.isEmpty() && offline ? 1 : 0);
        if (refusal.isEmpty()) return;
        QCOMPARE(int(till.sales->cartItems().size()), 2);
        QCOMPARE(till.harness.count("sales"), 0);
        // Offline the toast routine decides what an error toast reads; online the reason shows.
        if (!offline) QCOMPARE(till.lastToast(), refusal);
    }

    void payloadByteForByte() {
        Till till;
        till.add(line("p1", 36, 12000, "Carton", 3, 9000.5));
        till.add(line("p2", 2, 1250.5, "", std::nullopt, 1000));
        till.pos->setCustomerName(QStringLiteral("  Ada Obi "));
        till.pos->setCustomerPhone(QStringLiteral(" 08012345678 "));
        till.pos->setPaymentMethod(QStringLiteral(" Transfer "));
        till.pos->setNotes(QStringLiteral(" thanks "));
        const Checkout checkout = till.pos->checkoutRecord();
        // A paid sale without a name sends no customerName; the fingerprint holds null there.
        till.pos->setCustomerName(QString());
        const Checkout anonymous = till.pos->checkoutRecord();
        QVERIFY(!anonymous.saleBody().contains("customerName"));
        QVERIFY(!anonymous.fingerprint().customerName);

        // The online body: the data model's order, whole numbers as integers, unitPrice last.
        Checkout stamped = checkout;
        stamped.createdAt = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
        const Json body = stamped.saleBody();
        QCOMPARE(
            QString::fromStdString(json::dump(body)),
            QStringLiteral(
                R"({"paymentMethod":"transfer","paymentStatus":"paid","amountPaid":38501,"totalAmount":38501,)"
                R"("items":[{"productId":"p1","productName":"Product p1","quantity":36,"costPrice":9000.5,"unit":"Carton","unitQuantity":3,"unitPrice":12000},)"
                R"({"productId":"p2","productName":"Product p2","quantity":2,"costPrice":1000,"unitQuantity":2,"unitPrice":1250.5}],)"
                R"("createdAt":"2026-03-02T10:00:00.000Z","customerName":"Ada Obi","customerPhone":"08012345678","notes":"thanks"})"));
    }

    // What leaves the till for a table of carts, byte for byte: the body of POST "/sales"
    // and, after that attempt met a 503, the stored "sale.create" payload with the local
    // rows and the sale shown; a row stored so is uploaded as it stands, whichever build
    // wrote it.
    void theSaleLeavesInFixedBytes_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(checkout_bytes::cases)); ++i)
            QTest::newRow(checkout_bytes::cases[i].name) << i;
    }
    void theSaleLeavesInFixedBytes() {
        QFETCH(int, index);
        const checkout_bytes::Case& sample = checkout_bytes::cases[index];
        Till till;
        till.harness.server->route("POST", QStringLiteral("/sales"),
                                   FakeResponse::error(503, "Service Unavailable"));
        for (const SaleItem& item : presetCart(QString::fromLatin1(sample.cart))) till.add(item);
        const auto typed = [&sample](int field) { return QString::fromUtf8(sample.form[field]); };
        till.pos->setPaymentStatus(typed(0));
        till.pos->setPaymentMethod(typed(1));
        till.pos->setCustomerName(typed(2));
        till.pos->setCustomerPhone(typed(3));
        till.pos->setCustomerEmail(typed(4));
        till.pos->setAmountPaid(typed(5));
        till.pos->setNotes(typed(6));
        const auto sale = till.checkout();
        QVERIFY(sale);
        const auto posts = till.harness.server->requests("POST", QStringLiteral("/sales"));
        QCOMPARE(int(posts.size()), 1);
        QCOMPARE(QString::fromUtf8(posts[0].body), QString::fromUtf8(sample.body));
        const QString queued = QString::fromUtf8(sample.queued);
        QCOMPARE(till.harness.queueValue(*sale->id, "payload_json"), queued);
        QCOMPARE(localRowsOf(till.harness, *sale->id, *sale), QString::fromUtf8(sample.rows));

        // Uploaded as stored, beside a row of the same bytes queued by an earlier build.
        till.harness.queueRow(QStringLiteral("earlier-build"), QStringLiteral("sale.create"),
                              queued, till.harness.clock.now().addSecs(-60));
        QCOMPARE(till.harness.run().synced, 2);
        const auto batches = till.harness.server->requests("POST", QStringLiteral("/sync/batch"));
        QCOMPARE(int(batches.size()), 1);
        QCOMPARE(int(QString::fromUtf8(batches[0].body).count(queued)), 2);
    }

    void operationIdReuse_data() {
        QTest::addColumn<int>("firstStatus");
        QTest::addColumn<QString>("between");
        QTest::addColumn<bool>("same");
        QTest::newRow("500 then retry") << 500 << "" << true;
        QTest::newRow("500, 600 s later") << 500 << "600s" << true;
        QTest::newRow("500, 601 s later") << 500 << "601s" << false;
        QTest::newRow("422 then retry") << 422 << "" << false;
        QTest::newRow("line removed and added back") << 500 << "re-add" << false;
        QTest::newRow("notes edited") << 500 << "notes" << true;
        QTest::newRow("amount of a line changed") << 500 << "qty" << false;
        QTest::newRow("clock set back") << 500 << "back" << true;
    }
    void operationIdReuse() {
        QFETCH(int, firstStatus);
        QFETCH(QString, between);
        QFETCH(bool, same);
        Till till;
        int answers = 0;
        till.harness.server->route("POST", QStringLiteral("/sales"),
                                   [&](const pazuno::test::RecordedRequest&) {
                                       ++answers;
                                       return FakeResponse::error(firstStatus, "Refused");
                                   });
        till.add(line("p1", 2, 500));
        QVERIFY(!till.checkout());
        QCOMPARE(*till.sales->lastFailure()->statusCode(), firstStatus);
        QVERIFY(!till.sales->isProcessingSale());
        if (between == QLatin1String("600s")) till.harness.clock.advance(600s);
        if (between == QLatin1String("601s")) till.harness.clock.advance(601s);
        if (between == QLatin1String("back"))
            till.harness.clock.setNow(till.harness.clock.now().addSecs(-3600));
        if (between == QLatin1String("re-add")) {
            till.sales->removeFromCart(QStringLiteral("p1"));
            till.add(line("p1", 2, 500));
        }
        if (between == QLatin1String("notes")) till.pos->setNotes(QStringLiteral("later"));
        if (between == QLatin1String("qty")) {
            till.sales->clearCart();
            till.add(line("p1", 3, 500));
        }
        QVERIFY(!till.checkout());
        QCOMPARE(answers, 2);
        QVERIFY(!till.keyOfPost(0).isEmpty());
        QCOMPARE(till.keyOfPost(0) == till.keyOfPost(1), same);
        // Nothing was recorded: the cart stays for the user to correct.
        QCOMPARE(till.harness.count("sales"), 0);
        QCOMPARE(int(till.sales->cartItems().size()), 1);
    }

    void duplicates_data() {
        QTest::addColumn<int>("ageSeconds");
        QTest::addColumn<bool>("synced");
        QTest::addColumn<double>("storedTotal");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<bool>("warns");
        // Cart total is 1000 (p1, p2).
        QTest::newRow("30 min 59 s") << 30 * 60 + 59 << true << 1000.0 << "Ada"
                                     << "Ada" << true;
        QTest::newRow("31 min synced") << 31 * 60 << true << 1000.0 << "Ada"
                                       << "Ada" << false;
        QTest::newRow("31 min unsynced") << 31 * 60 << false << 1000.0 << "Ada"
                                         << "Ada" << true;
        QTest::newRow("3 days unsynced") << 3 * 86400 << false << 1000.0 << "Ada"
                                         << "Ada" << true;
        QTest::newRow("in the future") << -10 * 60 << true << 1000.0 << "Ada"
                                       << "Ada" << true;
        QTest::newRow("0.5 apart") << 60 << true << 1000.5 << "Ada"
                                   << "Ada" << true;
        QTest::newRow("0.51 apart") << 60 << true << 1000.51 << "Ada"
                                    << "Ada" << false;
        QTest::newRow("name case and blanks") << 60 << true << 1000.0 << "ada obi"
                                              << "  ADA Obi " << true;
        QTest::newRow("empty name and walk-in") << 60 << true << 1000.0 << "WALK-IN customer"
                                                << "" << true;
        QTest::newRow("other customer") << 60 << true << 1000.0 << "Bola"
                                        << "Ada" << false;
    }
    void duplicates() {
        QFETCH(int, ageSeconds);
        QFETCH(bool, synced);
        QFETCH(double, storedTotal);
        QFETCH(QString, storedName);
        QFETCH(QString, typedName);
        QFETCH(bool, warns);
        Till till;
        Json stored = Json::object();
        stored["id"] = "old";
        stored["totalAmount"] = storedTotal;
        stored["customerName"] = storedName.toStdString();
        stored["isSynced"] = synced;
        stored["createdAt"] =
            sale_json::isoText(till.harness.clock.now().toUTC().addSecs(-ageSeconds)).toStdString();
        // Other quantities and units of the same products still match.
        stored["items"] = json::parse(
            R"([{"productId":"p2","quantity":9},{"productId":"p1","unit":"Carton"},{"productId":"p1"}])");
        Json page = Json::object();
        page["data"] = Json::array({stored});
        till.harness.server->route("GET", QStringLiteral("/sales"), FakeResponse::json(200, page));
        await(till.sales->getSales(true));
        QCOMPARE(int(till.sales->sales().size()), 1);
        till.add(line("p1", 1, 400));
        till.add(line("p2", 2, 300));
        const auto found = till.sales->checkDuplicateSale(typedName, till.sales->cartItems(),
                                                          till.sales->cartTotal());
        QCOMPARE(found.has_value(), warns);

        // A different set of products never matches.
        till.add(line("p3", 1, 0));
        QVERIFY(!till.sales->checkDuplicateSale(typedName, till.sales->cartItems(),
                                                till.sales->cartTotal()));
    }

    void duplicateDialogDecides() {
        Till till;
        Json stored = json::parse(R"({"id":"old","totalAmount":500,"items":[{"productId":"p1"}]})");
        stored["createdAt"] = sale_json::isoText(till.harness.clock.now().toUTC()).toStdString();
        Json page = Json::object();
        page["data"] = Json::array({stored});
        till.harness.server->route("GET", QStringLiteral("/sales"), FakeResponse::json(200, page));
        int posts = 0;
        till.harness.server->route("POST", QStringLiteral("/sales"),
                                   [&](const pazuno::test::RecordedRequest& r) {
                                       ++posts;
                                       return createdSale(r, QStringLiteral("srv-new"));
                                   });
        await(till.sales->getSales(true));
        till.add(line("p1", 1, 500));
        till.screen->answer = false;  // "Cancel" or "View existing sale"
        QVERIFY(!till.checkout());
        QCOMPARE(posts, 0);
        QCOMPARE(till.screen->asked, 1);
        till.screen->answer = std::nullopt;  // dismissed
        QVERIFY(!till.checkout());
        QCOMPARE(posts, 0);
        till.screen->answer = true;  // "Record anyway"
        const auto sale = till.checkout();
        QVERIFY(sale);
        QCOMPARE(posts, 1);
        QCOMPARE(sale->id, QStringLiteral("srv-new"));
        QCOMPARE(till.lastToast(), QStringLiteral("Sale recorded."));
        QVERIFY(till.sales->cartItems().empty());
        QVERIFY(!till.pos->pendingOperationId());
        // The role's home (no guard state: "/sales"), then the sale on top.
        QCOMPARE(till.navigator->visits,
                 QStringList({QStringLiteral("go /sales"), QStringLiteral("push /sales/srv-new")}));
        QVERIFY(
            PosController::duplicateSaleMessage(Sale::fromJson(stored))
                .startsWith(QString::fromUtf8("A sale of ₦500.00 for Walk-in customer was already "
                                              "recorded at ")));
    }

    // A 503 (network class): saved on this device under the key that was sent.
    // The loading overlay covers the whole window while the sale is recorded; it goes
    // once the sale is recorded online, kept offline or refused, though the recorded
    // sale's screen has replaced the till by then.
    void theOverlayEndsWithTheCheckout_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("online") << 201 << true;
        QTest::newRow("kept offline") << 503 << true;
        QTest::newRow("refused") << 422 << false;
    }
    void theOverlayEndsWithTheCheckout() {
        QFETCH(int, status);
        QFETCH(bool, recorded);
        Till till;
        till.harness.server->route(
            "POST", QStringLiteral("/sales"), [status](const pazuno::test::RecordedRequest& r) {
                return status == 201 ? createdSale(r, QStringLiteral("srv-1"))
                                     : FakeResponse::error(status, "No");
            });
        till.add(line("p1", 2, 2500));
        QList<bool> overlay;
        const auto watch = connect(&MainAppSlots::instance(), &MainAppSlots::loadingChanged, this,
                                   [&] { overlay << MainAppSlots::instance().loading(); });
        QCOMPARE(bool(till.checkout()), recorded);
        disconnect(watch);
        QCOMPARE(overlay, (QList<bool>{true, false}));
        QCOMPARE(till.screen->mounted, !recorded);
    }

    void gatewayErrorSavesOfflineUnderTheSameId() {
        Till till;
        till.harness.server->route("POST", QStringLiteral("/sales"),
                                   FakeResponse::error(503, "Service Unavailable"));
        till.add(line("p1", 2, 2500));
        const auto sale = till.checkout();
        QVERIFY(sale);
        QVERIFY(!sale->isSynced);
        QCOMPARE(sale->syncStatus, QStringLiteral("pending"));
        const QString key = QString::fromLatin1(till.keyOfPost(0));
        QVERIFY(!key.isEmpty());
        QCOMPARE(sale->id, key);
        QCOMPARE(till.harness.queueValue(key, "operation_id"), key);
        QCOMPARE(till.harness.queueValue(key, "type"), QStringLiteral("sale.create"));
        QCOMPARE(
            till.harness.count("sales", "\"id\" = '" + key.toStdString() + "' AND \"synced\" = 0"),
            1);
        QCOMPARE(till.harness.count("sale_items"), 1);
        QCOMPARE(till.lastToast(),
                 QStringLiteral("Sale saved on this phone. It will sync when you're back online."));
        QVERIFY(till.sales->cartItems().empty());
        QCOMPARE(till.sales->cartTotal(), 0.0);
        QVERIFY(!till.sales->lastFailure());
        // The queue payload is the body plus the cashier (nobody signed in: null).
        const Json queued = json::parse(till.harness.queueValue(key, "payload_json").toStdString());
        QVERIFY(queued.at("cashierId").is_null());
        QCOMPARE(queued.at("totalAmount").get<int>(), 5000);
    }

    // An answer out of bounds. Trickled past the whole request's deadline, it is a lost
    // connection: the sale is saved offline under the key it was sent with. Too large, it
    // is a success answer that cannot be read: the sale counts as recorded and is kept
    // here, queued under the key it was sent with (the sync settles it whether or not the
    // server really holds it), and the answer is not read on. The limits come from their
    // settings.
    void answersOutOfBounds_data() {
        QTest::addColumn<bool>("trickled");
        QTest::newRow("trickled past the deadline") << true;
        QTest::newRow("larger than the limit") << false;
    }
    void answersOutOfBounds() {
        QFETCH(bool, trickled);
        qputenv("PAZUNO_MAX_RESPONSE_MIB", "1");
        qputenv("PAZUNO_REQUEST_DEADLINE_SECONDS", "2");
        Till till;
        qunsetenv("PAZUNO_MAX_RESPONSE_MIB");
        qunsetenv("PAZUNO_REQUEST_DEADLINE_SECONDS");
        Fault fault{.method = "POST"};
        if (trickled)
            fault.stream = {.bytes = 4096, .chunk = 8, .everyMs = 20};  // 10 s of answer
        else
            fault.stream = {.bytes = qint64(64) << 20};
        till.harness.server->setFault(QStringLiteral("/sales"), fault);
        till.add(line("p1", 2, 2500));
        auto checkout = till.pos->checkout();
        if (trickled) {
            // The answer has begun; the deadline passes while it trickles on.
            QTRY_VERIFY(till.harness.server->streamedBytes() > 0);
            till.harness.clock.advance(2s);
        }
        const auto sale = await(std::move(checkout));
        const QString key = QString::fromLatin1(till.keyOfPost(0));
        QVERIFY(!key.isEmpty());
        if (trickled) {
            QVERIFY(sale);
            QCOMPARE(sale->id, key);
            QCOMPARE(sale->syncStatus, QStringLiteral("pending"));
            QCOMPARE(till.harness.queueValue(key, "operation_id"), key);
            QVERIFY(till.sales->cartItems().empty());
            return;
        }
        QVERIFY(sale);
        QCOMPARE(sale->id, key);
        QCOMPARE(sale->syncStatus, QStringLiteral("pending"));
        QCOMPARE(till.harness.queueValue(key, "operation_id"), key);
        QVERIFY(!till.sales->lastFailure());
        QCOMPARE(till.lastToast(), QStringLiteral("Sale recorded, but the details could not be "
                                                  "read. It is kept on this phone until it "
                                                  "syncs."));
        QVERIFY(till.sales->cartItems().empty());
        QTRY_VERIFY(till.harness.server->streamsEnded());
        QVERIFY(till.harness.server->streamedBytes() < (qint64(16) << 20));
    }

    // A refusal that merely speaks of the network is shown, never saved offline.
    void refusalMentioningTheNetworkIsShown() {
        Till till;
        till.harness.server->route("POST", QStringLiteral("/sales"),
                                   FakeResponse::error(422, "Network of stores not allowed"));
        till.add(line("p1", 1, 100));
        QVERIFY(!till.checkout());
        QCOMPARE(till.harness.count("sales"), 0);
        QCOMPARE(till.harness.count("sync_queue"), 0);
        QCOMPARE(*till.sales->lastFailure()->statusCode(), 422);
        QCOMPARE(till.lastToast(), QStringLiteral("Network of stores not allowed."));
        QVERIFY(!till.pos->pendingOperationId());
        QCOMPARE(int(till.sales->cartItems().size()), 1);
    }

    void creditSaleOfflineLeavesADebt_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("debts");
        QTest::addColumn<double>("outstanding");
        QTest::newRow("credit 5000") << "pending"
                                     << "" << 1 << 5000.0;
        QTest::newRow("part payment 2000") << "partial"
                                           << "2000" << 1 << 3000.0;
        QTest::newRow("paid") << "paid"
                              << "" << 0 << 0.0;
    }
    void creditSaleOfflineLeavesADebt() {
        QFETCH(QString, status);
        QFETCH(QString, amount);
        QFETCH(int, debts);
        QFETCH(double, outstanding);
        Till till;
        till.goOffline();
        till.add(line("p1", 2, 2500));
        till.pos->setPaymentStatus(status);
        till.pos->setCustomerName(QStringLiteral("Ada Obi"));
        till.pos->setCustomerPhone(QStringLiteral("08012345678"));
        till.pos->setAmountPaid(amount);
        const auto sale = till.checkout();
        QVERIFY(sale);
        QCOMPARE(int(till.harness.server->requests("POST", QStringLiteral("/sales")).size()), 0);
        QCOMPARE(till.harness.count("debts"), debts);
        if (debts) {
            const auto debt = await(till.harness.database->getDebtById(*sale->id));
            QVERIFY(debt);
            QCOMPARE(debt->status, status);
            QCOMPARE(debt->outstandingBalance, outstanding);
            QCOMPARE(debt->totalAmount, 5000.0);
            QVERIFY(!debt->synced);
        }
        const auto row = await(till.harness.database->getSaleById(*sale->id));
        QVERIFY(row->receiptNumber.startsWith(QStringLiteral("REC-")));
        QCOMPARE(int(row->receiptNumber.size()), 4 + 13);
        QCOMPARE(till.harness.queueValue(*sale->id, "client_timestamp"),
                 QString::number(row->createdAt.toSecsSinceEpoch()));
    }

    void leaseLockedWritesNothing() {
        Till till;
        till.harness.network->markServerUnreachable(QStringLiteral("test"));
        till.harness.setServerAnswersProbe(false);
        await(
            till.harness.database->updateSyncLease(till.harness.clock.now().addDays(-4), false, 3));
        till.add(line("p1", 1, 100));
        QVERIFY(!till.checkout());
        QCOMPARE(till.harness.count("sales"), 0);
        QCOMPARE(till.harness.count("sync_queue"), 0);
        QVERIFY(!till.sales->isProcessingSale());
        QVERIFY(till.harness.lease->isLocked());
        // The refusal is an error toast; while the device is offline the toast routine
        // shows every error as its one calm offline toast.
        QCOMPARE(till.lastToast(), QStringLiteral("You're offline."));
        // Kept pending: the same unchanged checkout may be retried.
        QVERIFY(till.pos->pendingOperationId());
    }

    // The server recorded the sale, then its answer was lost: saved here under the same id,
    // it is settled by a silent run as soon as the server answers again, so the history
    // lists it once, under the server's id.
    void aSaleWhoseAnswerWasLostIsListedOnce() {
        Till till;
        QString serverId;
        Json recorded;
        FakeSyncApi& ledger = *till.harness.syncApi;
        till.harness.server->route(
            "POST", QStringLiteral("/sales"), [&](const test::RecordedRequest& request) {
                const QString key = QString::fromLatin1(request.header("X-Idempotency-Key"));
                if (!ledger.find(key)) {
                    serverId = QStringLiteral("srv-") + key;
                    recorded = request.json();
                    recorded["id"] = serverId.toStdString();
                    ledger.recordApplied(key, QStringLiteral("sale.create"), request.json(),
                                         serverId);
                }
                return createdSale(request, serverId);
            });
        till.harness.server->setFault(QStringLiteral("/sales"),
                                      Fault{.drop = true, .afterRoute = true, .method = "POST"});
        till.harness.server->route(
            "GET", QStringLiteral("/sales"), [&](const test::RecordedRequest&) {
                Json page = Json::object();
                page["data"] = recorded.is_null() ? Json::array() : Json::array({recorded});
                return FakeResponse::json(200, page);
            });
        QList<SyncTrigger> runs;
        connect(till.harness.engine.get(), &OfflineSyncService::runCompleted, this,
                [&runs](const SyncRunResult& result, SyncTrigger trigger) {
                    if (result.synced > 0) runs << trigger;
                });

        till.add(line("p1", 2, 2500));
        const auto sale = till.checkout();
        QVERIFY(sale);
        const QString operationId = *sale->id;
        QVERIFY(!sale->isSynced);
        QCOMPARE(serverId, QStringLiteral("srv-") + operationId);

        QTRY_COMPARE(runs.size(), 1);
        QVERIFY(runs.front() == SyncTrigger::silent);
        QCOMPARE(till.harness.queueValue(operationId, "sync_status"), QStringLiteral("synced"));
        QCOMPARE(ledger.find(operationId)->applications, 1);
        QTRY_VERIFY(!till.harness.engine->isWaitingForServer() && !till.sales->isLoading());
        await(till.sales->getSales(true));
        QCOMPARE(int(till.sales->sales().size()), 1);
        QCOMPARE(till.sales->sales().front().id, serverId);
    }

    // The server records the sale and answers 201, but the answer cannot be read. The sale
    // counts as recorded: the cashier is told so, the cart empties and the sale's page
    // opens on the copy kept here under the key it was sent with, queued; the silent run
    // that follows is answered "duplicate" and settles it under the server's id, listed
    // once. Ringing the same goods again meets the duplicate question, and Cancel sends
    // nothing: the server holds one sale.
    void aRecordedSaleWhoseAnswerCannotBeReadIsKept_data() {
        QTest::addColumn<QString>("how");
        for (const char* how : test::kSpoiltAnswers) QTest::newRow(how) << QString::fromLatin1(how);
    }
    void aRecordedSaleWhoseAnswerCannotBeReadIsKept() {
        QFETCH(QString, how);
        Till till;
        FakeSyncApi& ledger = *till.harness.syncApi;
        Json recorded;
        till.harness.server->route(
            "POST", QStringLiteral("/sales"), [&](const test::RecordedRequest& request) {
                const QString key = QString::fromLatin1(request.header("X-Idempotency-Key"));
                if (!ledger.find(key)) {
                    recorded = request.json();
                    recorded["id"] = ("srv-" + key).toStdString();
                    ledger.recordApplied(key, QStringLiteral("sale.create"), request.json(),
                                         QStringLiteral("srv-") + key);
                }
                return test::spoiltAnswer(how, Json{{"success", true}, {"data", recorded}},
                                           "/data/items/0/quantity");
            });
        till.harness.server->route(
            "GET", QStringLiteral("/sales"), [&](const test::RecordedRequest&) {
                Json page = Json::object();
                page["data"] = recorded.is_null() ? Json::array() : Json::array({recorded});
                return FakeResponse::json(200, page);
            });
        QList<SyncRunResult> runs;
        connect(till.harness.engine.get(), &OfflineSyncService::runCompleted, this,
                [&runs](const SyncRunResult& result, SyncTrigger) {
                    if (result.synced > 0) runs << result;
                });

        till.add(line("p1", 2, 2500));
        const auto sale = till.checkout();
        QVERIFY(sale);
        const QString key = QString::fromLatin1(till.keyOfPost(0));
        QCOMPARE(sale->id, key);
        QVERIFY(!sale->isSynced);
        QCOMPARE(till.lastToast(), QStringLiteral("Sale recorded, but the details could not be "
                                                  "read. It is kept on this phone until it "
                                                  "syncs."));
        QVERIFY(till.sales->cartItems().empty());
        QVERIFY(!till.sales->lastFailure());
        QVERIFY(!till.pos->pendingOperationId());
        QVERIFY(till.navigator->visits.last().endsWith(key));
        QCOMPARE(till.harness.queueValue(key, "type"), QStringLiteral("sale.create"));
        QCOMPARE(int(sale->items.size()), 1);

        QTRY_COMPARE(runs.size(), 1);
        QCOMPARE(till.harness.queueValue(key, "sync_status"), QStringLiteral("synced"));
        QCOMPARE(ledger.find(key)->applications, 1);
        QCOMPARE(ledger.find(key)->receipts, 2);
        QTRY_VERIFY(!till.harness.engine->isWaitingForServer() && !till.sales->isLoading());
        await(till.sales->getSales(true));
        QCOMPARE(int(till.sales->sales().size()), 1);
        QCOMPARE(till.sales->sales().front().id, QStringLiteral("srv-") + key);

        till.screen->mounted = true;  // back at the till
        till.add(line("p1", 2, 2500));
        QVERIFY(!till.checkout());
        QCOMPARE(till.screen->asked, 1);
        QCOMPARE(till.harness.server->count("POST", QStringLiteral("/sales")), 1);
        QCOMPARE(int(ledger.ledger().size()), 1);
    }

    // The session ends under the sale: POST /sales is refused (401) and the refresh cannot
    // help (its token was spent by a refresh whose answer was lost, or the retry with the
    // new token is refused again). The sign-out waits until the sale is kept here as an
    // offline sale under the key it was sent with, for the session that made it; the
    // cashier is told, and once the same account signs in again the sync uploads it once.
    // A revoked access or a disabled account signs out at once, and nothing is kept. The
    // fake sign-out takes effect at once, as the worst case: a new epoch, the sales
    // controller and its cart deleted.
    void aSaleWhoseSessionEndsUnderItIsKept_data() {
        QTest::addColumn<QString>("refresh");  // what the refresh answers
        QTest::addColumn<bool>("kept");
        QTest::newRow("refresh refused: a spent token") << "Invalid or expired refresh token" << true;
        QTest::newRow("the retry refused again") << "" << true;
        QTest::newRow("account disabled") << "Account has been disabled" << false;
        QTest::newRow("access revoked")
            << "Your access to all businesses has been revoked" << false;
    }
    void aSaleWhoseSessionEndsUnderItIsKept() {
        QFETCH(QString, refresh);
        QFETCH(bool, kept);
        Till till;
        auto session = std::make_shared<FakeSession>();
        session->onLogout = [&till] {
            advanceSessionEpoch();
            registry().remove<SalesController>();
            till.sales.reset();
        };
        registry().put<SessionControl>(session);
        till.harness.server->route("POST", QStringLiteral("/sales"),
                                   FakeResponse::error(401, "Unauthorized"));
        if (!refresh.isEmpty())
            till.harness.server->route("POST", QStringLiteral("/auth/refresh-token"),
                                       FakeResponse::error(401, refresh.toStdString()));
        const QString ended = QStringLiteral(
            "Your session has ended. The sale is saved on this phone and will sync after you "
            "sign in again.");

        till.add(line("p1", 2, 2500));
        till.pos->setNotes(QStringLiteral("Deliver after six"));
        const auto sale = till.checkout();
        QCOMPARE(till.harness.server->count("POST", QStringLiteral("/auth/refresh-token")), 1);
        QTRY_COMPARE(session->logouts, QList<bool>{false});
        QVERIFY(!till.sales);
        QVERIFY(!RefreshInterceptor::signOutHeld());
        if (!kept) {
            QVERIFY(!sale);
            QCOMPARE(till.harness.count("sales"), 0);
            QCOMPARE(till.harness.count("sync_queue"), 0);
            QVERIFY(!till.toastTitles().contains(ended));
            return;
        }
        QVERIFY(sale);
        const QString key = QString::fromLatin1(till.keyOfPost(0));
        QVERIFY(!key.isEmpty());
        QCOMPARE(sale->id, key);
        QVERIFY(!sale->isSynced);
        QCOMPARE(till.harness.queueValue(key, "operation_id"), key);
        QCOMPARE(till.harness.queueValue(key, "sync_status"), QStringLiteral("pending"));
        QCOMPARE(till.harness.count("sales", "\"id\" = '" + key.toStdString() + "'"), 1);
        QVERIFY(till.toastTitles().contains(ended));
        QCOMPARE(till.pos->property("notes").toString(), QString());
        QCOMPARE(till.navigator->visits, QStringList());  // the sign-in page follows
        // The queue stays the signed-out account's.
        QCOMPARE(till.harness.storage->persisted().value(QStringLiteral("offline_queue_owner")),
                 QStringLiteral("u1|b1"));

        // The same account signs in again: the sync uploads the sale once.
        await(till.harness.storage->service().setString(QStringLiteral("token"),
                                                        QStringLiteral("access-9")));
        QCOMPARE(till.harness.run().synced, 1);
        QCOMPARE(till.harness.run().synced, 0);
        QCOMPARE(till.harness.syncApi->find(key)->applications, 1);
        QCOMPARE(till.harness.server->count("POST", QStringLiteral("/sales")), refresh.isEmpty() ? 2 : 1);
    }

    // A sale the server recorded whose answer cannot be read, on a full disk: no copy can
    // be kept here, which the cashier is told, and the form is cleared for the next sale as
    // for any recorded sale.
    void aRecordedSaleThatCannotBeKeptStillClearsTheForm() {
        Till till;
        till.harness.server->route(
            "POST", QStringLiteral("/sales"), [](const test::RecordedRequest& request) {
                Json recorded = request.json();
                recorded["id"] = "srv-1";
                return test::spoiltAnswer(QStringLiteral("not JSON"),
                                          Json{{"success", true}, {"data", recorded}},
                                          "/data/items/0/quantity");
            });
        await(till.harness.database->setFaultHook([](std::string_view sql) {
            if (sql.find("INTO \"sales\"") != std::string_view::npos)
                throw std::runtime_error("database or disk is full");
        }));
        till.add(line("p1", 2, 2500));
        till.pos->setNotes(QStringLiteral("Deliver after six"));
        till.pos->setCustomerName(QStringLiteral("Ada Obi"));
        const auto sale = till.checkout();
        await(till.harness.database->setFaultHook({}));
        QVERIFY(!sale);
        QCOMPARE(till.harness.count("sales"), 0);
        QCOMPARE(till.toastTitles().mid(till.toastTitles().size() - 2),
                 (QStringList{QStringLiteral("Sale recorded, but the details could not be read."),
                              QStringLiteral("Couldn't keep the recorded sale on this phone.")}));
        QVERIFY(till.sales->cartItems().empty());
        QCOMPARE(till.pos->property("notes").toString(), QString());
        QCOMPARE(till.pos->property("customerName").toString(), QString());
        QVERIFY(!till.pos->pendingOperationId());
        QVERIFY(till.navigator->visits.isEmpty());
    }

    // A sale whose answer was lost waits for the server; when the network comes back first,
    // its run carries the sale and the wait ends without a run of its own (a second run
    // would take "Sync now" away from the cashier for nothing).
    void theNetworksReturnEndsTheWaitForTheServer() {
        Till till;
        till.harness.server->setFault(QStringLiteral("/sales"),
                                      Fault{.drop = true, .method = "POST"});
        till.harness.setServerAnswersProbe(false);
        QList<SyncRunResult> runs;
        connect(till.harness.engine.get(), &OfflineSyncService::runCompleted, this,
                [&runs](const SyncRunResult& result, SyncTrigger) { runs << result; });

        till.add(line("p1", 2, 2500));
        const auto sale = till.checkout();
        QVERIFY(sale && !sale->isSynced);
        QVERIFY(till.harness.engine->isWaitingForServer());
        till.harness.network->markServerUnreachable(QStringLiteral("test"));
        QVERIFY(runs.isEmpty());

        till.harness.server->clearFaults();
        till.harness.setServerAnswersProbe(true);
        till.harness.network->reportReachable();
        QTRY_COMPARE(runs.size(), 1);
        QCOMPARE(runs.front().synced, 1);
        QCOMPARE(till.harness.queueValue(*sale->id, "sync_status"), QStringLiteral("synced"));

        // The wait wakes, finds the server answering and the sale carried (the rig's clock
        // moved a minute a turn).
        for (int turn = 0; turn < 20 && till.harness.engine->isWaitingForServer(); ++turn) {
            till.harness.clock.advance(std::chrono::milliseconds(60'000));
            QTest::qWait(5);
        }
        QVERIFY(!till.harness.engine->isWaitingForServer());
        QTest::qWait(20);  // no second run may follow
        QCOMPARE(runs.size(), 1);
    }

    // The till closed (a sign-out) while the server recorded the sale: the sale is the
    // server's, but the closed till opens no sale page over whatever the window shows now.
    void aTillClosedDuringItsCheckoutOpensNoSalePage() {
        Till till;
        till.harness.server->route(
            "POST", QStringLiteral("/sales"),
            [](const test::RecordedRequest& request) { return createdSale(request, "srv-1"); });
        till.harness.server->setFault(QStringLiteral("/sales"),
                                      Fault{.hang = true, .afterRoute = true, .method = "POST"});
        till.add(line("p1", 2, 2500));
        QCoro::Task<std::optional<Sale>> checkout = till.pos->checkout();
        QTRY_COMPARE(till.harness.server->heldCount(), 1);

        till.pos->onClose();
        Json recorded =
            till.harness.server->requests("POST", QStringLiteral("/sales")).front().json();
        recorded["id"] = "srv-1";
        till.harness.server->clearFaults();
        till.harness.server->releaseHeld(
            201,
            QByteArray::fromStdString(json::dump(Json{{"success", true}, {"data", recorded}})));
        const std::optional<Sale> sale = await(std::move(checkout));
        QVERIFY(sale);
        QCOMPARE(sale->id, QStringLiteral("srv-1"));
        QCOMPARE(till.navigator->visits, QStringList());
    }

    // A sale kept here after a failed attempt waits for the server (a silent run as soon as
    // it answers) only when the server may hold it: the request went out and no answer came
    // back. A refusal to take it (503) or a connection never made leaves nothing to settle.
    void onlyASaleTheServerMayHoldWaitsForTheServer_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("waits");
        QTest::newRow("503: the server did not take it") << "503" << false;
        QTest::newRow("connection refused") << "refused" << false;
        QTest::newRow("504: a gateway gave up waiting") << "504" << true;
        QTest::newRow("the reply lost after the server acted") << "dropped" << true;
    }

    void onlyASaleTheServerMayHoldWaitsForTheServer() {
        QFETCH(QString, failure);
        QFETCH(bool, waits);
        Till till;
        till.harness.server->route(
            "POST", QStringLiteral("/sales"),
            [](const test::RecordedRequest& request) { return createdSale(request, "srv-1"); });
        Fault fault{.method = "POST"};
        if (failure == QLatin1String("dropped")) {
            fault.drop = true;
            fault.afterRoute = true;
        } else if (failure != QLatin1String("refused")) {
            fault.status = failure.toInt();
        }
        if (failure == QLatin1String("refused"))
            till.harness.server->suspend();
        else
            till.harness.server->setFault(QStringLiteral("/sales"), fault);
        till.harness.setServerAnswersProbe(false);

        till.add(line("p1", 2, 2500));
        const auto sale = till.checkout();
        QVERIFY(sale && !sale->isSynced);
        QCOMPARE(till.harness.queueValue(*sale->id, "sync_status"), QStringLiteral("pending"));
        QCOMPARE(till.harness.engine->isWaitingForServer(), waits);
        if (till.harness.server->isSuspended()) QVERIFY(till.harness.server->resume());
    }

    // The whole road: saved offline after a 503, uploaded once, listed once under the
    // server's id.
    void offlineSaleSyncsOnceAndListsOnce() {
        Till till;
        till.harness.server->route("POST", QStringLiteral("/sales"),
                                   FakeResponse::error(503, "Service Unavailable"));
        till.add(line("p1", 2, 2500));
        const auto sale = till.checkout();
        QVERIFY(sale);
        const QString operationId = *sale->id;

        const SyncRunResult first = till.harness.run();
        QVERIFY(first.synced == 1);
        QVERIFY(till.harness.run().synced == 0);  // nothing left to send
        QCOMPARE(int(till.harness.syncApi->ledger().size()), 1);
        QCOMPARE(till.harness.syncApi->ledger().value(operationId).applications, 1);
        const QString serverId = till.harness.syncApi->ledger().value(operationId).serverId;

        // The server lists it under its own id.
        Json server = till.harness.syncApi->ledger().value(operationId).payload;
        server["id"] = serverId.toStdString();
        Json page = Json::object();
        page["data"] = Json::array({server});
        till.harness.server->route("GET", QStringLiteral("/sales"), FakeResponse::json(200, page));
        await(till.sales->getSales(true));
        int ours = 0;
        for (const Sale& s : till.sales->sales()) {
            QVERIFY(s.id != operationId);
            if (s.id == serverId) ++ours;
        }
        QCOMPARE(ours, 1);
        QCOMPARE(int(till.sales->sales().size()), 1);

        // Offline, the local history shows it once too.
        till.harness.network->markServerUnreachable(QStringLiteral("test"));
        await(till.sales->getSales(true));
        QCOMPARE(int(till.sales->sales().size()), 1);
        QCOMPARE(till.sales->sales().front().id, serverId);
        QVERIFY(till.sales->sales().front().isSynced);
    }
};

PAZUNO_TEST_MAIN(TestSalesCheckout)
#include "tst_sales_checkout.moc"
