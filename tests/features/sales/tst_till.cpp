// The till's side of the cart: how a product enters it (stock messages, defaults,
// merging, editing a line), the debounced product search over the local
// catalogue, barcode and SKU entry, and the catalogue following a sale saved on
// this device. Real database, real inventory controller, the fake API over HTTP.

#include <QtTest>

#include "core/network/session_hooks.h"
#include "core/services/session/session_identity.h"
#include "core/services/storage/box_store.h"
#include "core/services/storage/cache_service.h"
#include "core/sync/sync_test_support.h"
#include "core/utils/ui_utils.h"
#include "core/widgets/dialog_center.h"
#include "core/widgets/toast_center.h"
#include "features/inventory/controllers/inventory_controller.h"
#include "features/inventory/fake_inventory_api.h"
#include "features/inventory/models/product_rows.h"
#include "features/sales/controllers/pos_controller.h"
#include "features/sales/controllers/quantity_editor_controller.h"
#include "features/sales/controllers/sale_screen_hooks.h"
#include "features/sales/controllers/sales_controller.h"
#include "features/sales/screens/till_state.h"
#include "support/test_time.h"

using namespace pazuno;
using namespace pazuno::inventory;
using namespace pazuno::test;
using namespace std::chrono_literals;

namespace {

// Gives the same user, u1 with b1, on each call, so code that looks up SessionIdentity in the
// registry finds somebody signed in without a real login.
class IdentityStub final : public SessionIdentity {
public:
    std::optional<SignedInUser> signedInUser() const override {
        return SignedInUser{QStringLiteral("u1"), QStringLiteral("b1"), {}};
    }
};

// An empty id or name leaves that field unset instead of storing an empty text, which is how the
// nameless rows below reach the "This product" wording. The default price of 100 is relied on by
// tests that work out a cart total.
Product product(const QString& id, const QString& name, double stock, double price = 100,
                const QString& base = QStringLiteral("pcs"), double cost = 50) {
    Product p;
    if (!id.isEmpty()) p.id = id;
    if (!name.isEmpty()) p.name = name;
    p.quantity = stock;
    p.sellingPrice = price;
    p.costPrice = cost;
    p.baseUnit = base;
    return p;
}

// Starts from the fake API's own product and overrides only what the tests look products up by.
// Whatever is not set here, the selling price included, keeps the fake's value unless the test
// changes the JSON afterwards.
Json serverProduct(const char* id, const char* name, const char* sku, double quantity) {
    Json p = FakeInventoryApi::product(1, quantity);
    p["id"] = id;
    p["name"] = name;
    p["sku"] = sku;
    return p;
}

// One whole till for one test. The order of the members matters: the fake API needs the harness's
// server and the box store needs its folder's path, and since members are destroyed in reverse,
// the store goes before the folder it writes to. The plain pointers refer to controllers held by
// the registry, so they are valid only while those stay registered.
struct Till {
    SyncHarness h{
        SyncHarnessOptions{.withLease = false, .withNetwork = true, .startEngine = false}};
    FakeInventoryApi api{*h.server};
    QTemporaryDir boxFolder;
    BoxStore boxes{boxFolder.path()};
    std::shared_ptr<CacheService> cache;
    std::shared_ptr<ToastCenter> toasts;
    SalesController* sales = nullptr;
    PosController* pos = nullptr;

    // The order of the steps is part of the setup. The served products, the session, the cache,
    // the toasts and the routes are all in place before the first controller is made, because
    // SalesController starts loading at once and the wait below needs that load to end.
    explicit Till(std::vector<Json> catalogue = {}) {
        api.products = std::move(catalogue);
        registry().put<SessionIdentity>(std::make_shared<IdentityStub>());
        await(boxes.init());
        cache = std::make_shared<CacheService>(boxes);
        await(cache->init());
        registry().put<CacheService>(cache);
        toasts = std::make_shared<ToastCenter>(h.clock);
        toasts->attachHost();
        registry().put<ToastCenter>(toasts);
        resetVisibleToasts();
        // Empty answers are enough here: they let the first loads finish without putting any sales
        // or categories in a test's way. The two sales routes spell out their data key, a list for
        // the sales and an object for the summary.
        h.server->route("GET", QStringLiteral("/inventory/categories"),
                        FakeResponse::ok(Json::array()));
        h.server->route("GET", QStringLiteral("/inventory/low-stock"),
                        FakeResponse::ok(Json::array()));
        h.server->route("GET", QStringLiteral("/sales"),
                        FakeResponse::json(200, json::parse(R"({"data":[]})")));
        h.server->route("GET", QStringLiteral("/sales/analytics/summary"),
                        FakeResponse::json(200, json::parse(R"({"data":{}})")));
        sales = &registry().put<SalesController>(std::make_shared<SalesController>(h.clock));
        // The first load must be over before the till's controller is made, so that no test begins
        // with sales requests still on their way. Both conditions are needed, since not loading
        // alone would also hold before a load has begun.
        QTRY_VERIFY_WITH_TIMEOUT(!sales->isLoading() && sales->analytics(), 5000);
        pos = &registry().put<PosController>(std::make_shared<PosController>(h.clock));
    }
    // The body runs before the members are destroyed, so the controllers leave the registry while
    // the harness, its clock and its database still exist. The wait then lets the event loop run
    // what they left queued; without it that work could run after those members are gone.
    ~Till() {
        registry().remove<PosController>();
        registry().remove<InventoryController>();
        QTest::qWait(5);  // the removed controllers' queued ends and deletions
    }
    // The shared catalogue with the server's first page loaded (and written to the table).
    InventoryController& catalogue() {
        // Going through PosController gives the tests the very instance the till uses. A Till that
        // never calls this has no prepared InventoryController, which the last test depends on.
        auto& c = pos->inventoryController();
        // The result of the wait is dropped on purpose of the cast, so a load that never ends is
        // noticed only by the checks the calling test makes on the products.
        static_cast<void>(QTest::qWaitFor([&c] { return !c.isFetching() && !c.isLoading(); },
                                          pazuno::test::scaledWait(5000)));
        return c;
    }
    // Writes straight to the local table and past the inventory controller. Called after
    // catalogue(), it gives a product that the local store knows but the loaded list does not. The
    // row has a barcode and no SKU, and a valid price of 250, so it can be sold.
    void localRow(const QString& id, const QString& name, const QString& barcode,
                  double quantity = 5) {
        db::ProductsCompanion row;
        row.id = id;
        row.name = name;
        row.barcode = barcode;
        row.quantity = quantity;
        row.sellingPrice = 250.0;
        row.unit = QStringLiteral("pcs");
        await(h.database->upsertProducts({row}));
    }
    // Reads the newest toast still in the list and gives an empty text when there is none. An
    // older toast can therefore be returned when the step under test raised nothing; a test that
    // must tell the two apart compares toastCount() before and after.
    QString lastToast() const {
        const QVariantList all = toasts->toasts();
        return all.isEmpty() ? QString() : all.last().toMap().value("title").toString();
    }
    int toastCount() const { return int(toasts->toasts().size()); }
    // Keeps the order of the results, so comparing with a list checks the ranking as well as the
    // contents. A product without an id shows up as an empty text instead of being skipped.
    QStringList resultIds() const {
        QStringList out;
        for (const Product& p : pos->searchResults()) out << p.id.value_or(QString());
        return out;
    }
};

// Writes both kinds of navigation into one list with a prefix, so a test can check their order as
// well as their targets. Neither call changes the current location: it stays what the test set,
// however often the screen navigates.
class RecordingNavigator : public AppNavigator {
public:
    QStringList visits;
    QString current;
    void go(const QString& location) override { visits << QStringLiteral("go ") + location; }
    void push(const QString& location) override { visits << QStringLiteral("push ") + location; }
    QString currentLocation() const override { return current; }
};

}  // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// and "_data". The registry is shared by the whole process, so a test either builds a Till, which
// registers what it needs, or clears the registry first.
class TestTill : public QObject {
    Q_OBJECT

private slots:
    // A stock of zero or below gives the out of stock message, so -2 is never shown as an amount
    // left. Above zero the message names what is left. The last row fixes the limit as inclusive:
    // 5 asked of 5 is accepted.
    void addingRespectsTheStock_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("qty");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("added");
        QTest::newRow("none left") << "Rice" << 0.0 << 1.0 << "Rice is out of stock." << false;
        QTest::newRow("none left, nameless")
            << "" << -2.0 << 1.0 << "This product is out of stock." << false;
        QTest::newRow("some left")
            << "Rice" << 3.0 << 5.0 << "Only 3 pcss of Rice left in stock." << false;
        QTest::newRow("one left") << "Rice" << 1.0 << 2.0 << "Only 1 pcs of Rice left in stock."
                                  << false;
        QTest::newRow("some left, nameless")
            << "" << 2.5 << 3.0 << "Only 2.5 pcss of this product left in stock." << false;
        QTest::newRow("exactly enough")
            << "Rice" << 5.0 << 5.0 << "Rice added to the cart." << true;
    }
    // A refusal adds nothing at all: with 3 in stock and 5 asked, the cart stays empty and does
    // not receive a line of 3. The accepted row totals 5 x 100 = 500, from the default price of
    // product().
    void addingRespectsTheStock() {
        QFETCH(QString, name);
        QFETCH(double, stock);
        QFETCH(double, qty);
        QFETCH(QString, toast);
        QFETCH(bool, added);
        Till till;
        PosController::AddOptions options;
        options.qty = qty;
        till.pos->addItemToCart(product(QStringLiteral("p1"), name, stock), options);
        QCOMPARE(till.lastToast(), toast);
        QCOMPARE(till.sales->cartItems().size(), std::size_t(added ? 1 : 0));
        QCOMPARE(till.sales->cartTotal(), added ? qty * 100 : 0.0);
    }

    // A selling price the server sent unreadable, negative or absurd is never charged. Every
    // road into the cart refuses the product by name: the SKU typed and Enter, the quantity
    // editor's confirm with a price typed in it, and a plain add; a tap on the product's
    // row ("row") opens no editor for it, and its row shows no figure. Exactly 0 is a
    // price, and so is the largest amount the till takes. The products come from the fake API over HTTP, read
    // as the server sent them; with "stored" they are read back from the local table, as
    // the till finds them offline.
    void anUnreadablePriceIsNeverCharged_data() {
        // Crosses the five roads with the twelve prices, which gives 60 rows. The price is kept as
        // raw JSON text so that a quoted text, a number, null and a missing key remain different
        // cases.
        QTest::addColumn<QString>("road");
        QTest::addColumn<QByteArray>("price");  // the JSON of "sellingPrice"; empty: no key
        QTest::addColumn<double>("charged");     // -1: refused
        // Quoted numbers are read after trimming, so " 2900 " charges 2900, while "2,900" is
        // refused and not read as 2. The upper limit is inclusive: 1000000000000 passes and half a
        // unit more does not.
        const std::pair<const char*, double> prices[] = {
            {R"("abc")", -1}, {"true", -1},  {R"("2,900")", -1}, {"-500", -1},
            {"1e308", -1},    {"null", -1},  {"", -1},           {"0", 0},
            {"2900", 2900},   {R"(" 2900 ")", 2900}, {"1000000000000", 1e12},
            {"1000000000000.5", -1}};
        for (const char* road : {"enter", "editor", "add", "stored", "row"}) {
            // For the price 0 the roads other than the editor expect 0, and the editor expects the
            // 3000 typed into it. For "abc" the editor expects -1 like the rest, because a typed
            // price does not make such a product sellable.
            for (const auto& [price, charged] : prices) {
                const QByteArray shown = *price ? QByteArray(price) : QByteArray("missing");
                // The editor's line carries the price typed in it (3000).
                const double expected =
                    charged >= 0 && QByteArray(road) == "editor" ? 3000 : charged;
                QTest::newRow(QByteArray(road) + " " + shown)
                    << QString::fromLatin1(road) << QByteArray(price) << expected;
            }
        }
    }
    // The refused cases of all roads end in the same two checks, an empty cart and the toast
    // naming the product. The accepted ones end in one line at the expected price, except the
    // "row" road, which returns early since opening an editor puts nothing in the cart.
    void anUnreadablePriceIsNeverCharged() {
        QFETCH(QString, road);
        QFETCH(QByteArray, price);
        QFETCH(double, charged);
        Json served = serverProduct("p1", "Palm oil", "PO-1", 8);
        served["costPrice"] = 0;
        // Empty text is not valid JSON and cannot be parsed, so this row removes the key instead.
        // That makes it a different case from the explicit null.
        if (price.isEmpty())
            served.erase("sellingPrice");
        else
            served["sellingPrice"] = json::parse(price.toStdString());
        Till till(std::vector<Json>{served});
        till.catalogue();
        // Looks the product up afresh on each call and returns a copy, so the caller holds nothing
        // that a later change to the catalogue's list could invalidate.
        const auto product = [&]() -> std::optional<Product> {
            for (const Product& p : till.catalogue().products())
                if (p.id == QStringLiteral("p1")) return p;
            return std::nullopt;
        };
        // A bad price must not drop the product from the catalogue: it stays listed and is refused
        // only when someone tries to sell it.
        QVERIFY(product());
        if (road == QLatin1String("enter")) {
            // The SKU was served as "PO-1", so this road also depends on the match ignoring case.
            till.pos->setSearchText(QStringLiteral("po-1"));
            await(till.pos->submitSearch(QStringLiteral("po-1")));
        } else if (road == QLatin1String("editor")) {
            QuantityEditorController editor{[] { return std::optional<QString>(); }};
            await(editor.init(*product()));
            // Typed after init() has finished, so that it replaces whatever price the editor took
            // from the product.
            editor.onPriceChanged(QStringLiteral("3000"));
            // The editor accepts the line even when the product's own price is unreadable, since
            // 3000 is a valid entry. The refusal comes from the cart after submit(), which is why
            // these two checks hold for the refused rows too.
            QVERIFY(editor.canSubmit());
            QVERIFY(editor.submit());
        } else if (road == QLatin1String("add")) {
            till.pos->addItemToCart(*product());
        } else if (road == QLatin1String("row")) {
            // A tap on the product's row: the row shows a price only when the till may
            // charge it, and its editor opens (with that price) only then.
            const QVariantMap row = TillState::productRow(*product(), QString(), false);
            QCOMPARE(row.value("hasPrice").toBool(), charged >= 0);
            // A refused price, -1 in the table of rows, must appear as 0 here. A true price of 0
            // gives the same number, so only hasPrice tells the two apart.
            QCOMPARE(row.value("price").toDouble(), std::max(charged, 0.0));
            QuantityEditorController editor{[] { return std::optional<QString>(); }};
            // open() is given only the id and finds the product itself. Its return value tells at
            // once whether the editor may open, while ready() follows later, hence the retrying
            // check in the accepted case and the short wait in the refused one.
            const bool opened = editor.open(QStringLiteral("p1"), false);
            QCOMPARE(opened, charged >= 0);
            if (opened) {
                QTRY_VERIFY(editor.ready());
                QCOMPARE(editor.priceText(), QuantityEditorController::priceTextOf(charged));
                // Opening an editor is silent. A toast belongs to a refusal or to a product
                // entering the cart, and neither has happened yet.
                QCOMPARE(till.toastCount(), 0);
                return;
            }
            QTest::qWait(20);  // the refused editor may not read the product
            QVERIFY(!editor.ready());
        } else {
            // The row the catalogue download wrote, read back as the offline till reads it.
            const auto row = await(till.h.database->getProductById(QStringLiteral("p1")));
            QVERIFY(row);
            // The refusal has to survive the trip through the table. An unreadable price stored as
            // a plain 0 would come back as a valid price and be sold for nothing, so the "abc" row
            // and the "0" row must still differ here.
            till.pos->addItemToCart(productOfRow(*row, true));
        }
        if (charged < 0) {
            QVERIFY(till.sales->cartItems().empty());
            QCOMPARE(till.lastToast(), QStringLiteral("Palm oil has no valid selling price. Set "
                                                      "its price in Inventory to sell it."));
            return;
        }
        QCOMPARE(till.sales->cartItems().size(), std::size_t(1));
        QCOMPARE(till.sales->cartItems().front().unitPrice, charged);
        QCOMPARE(till.lastToast(), QStringLiteral("Palm oil added to the cart."));
    }

    // Without options the cart takes a quantity of 1, the product's base unit and its selling
    // price, and copies the cost price into the line.
    void aProductAloneIsOneBaseUnitAtItsSellingPrice() {
        Till till;
        Product rice = product(QStringLiteral("p1"), QStringLiteral("Rice"), 10, 1500, "bag", 900);
        till.pos->addItemToCart(rice);
        QCOMPARE(till.sales->cartItems().size(), std::size_t(1));
        // This reference points into the cart's list, so it is read only before the next product
        // is added, which may move the items.
        const SaleItem& line = till.sales->cartItems().front();
        QCOMPARE(line.toJson(),
                 json::parse(R"({"productId":"p1","productName":"Rice","quantity":1.0,)"
                             R"("unitPrice":1500.0,"costPrice":900.0,"unit":"bag",)"
                             R"("unitQuantity":1.0})"));
        QCOMPARE(till.sales->cartTotal(), 1500.0);
        // A nameless product at a price of 0 and without a cost still makes a line, with
        // empty texts and 0; without a selling price at all it is refused.
        Product bare;
        // Gives the product stock, so that the refusal that follows can come only from the missing
        // price and not from the out of stock check.
        bare.quantity = 3;
        till.pos->addItemToCart(bare);
        QCOMPARE(till.lastToast(), QStringLiteral("This product has no valid selling price. Set "
                                                  "its price in Inventory to sell it."));
        QCOMPARE(till.sales->cartItems().size(), std::size_t(1));
        bare.sellingPrice = 0;
        till.pos->addItemToCart(bare);
        const SaleItem& second = till.sales->cartItems().back();
        // A product without a base unit gets the text "Unit", while a missing id, name or cost
        // becomes an empty text or 0 and never null.
        QCOMPARE(second.toJson(), json::parse(R"({"productId":"","productName":"","quantity":1.0,)"
                                              R"("unitPrice":0.0,"costPrice":0.0,"unit":"Unit",)"
                                              R"("unitQuantity":1.0})"));
        // Works on a copy, so the line in the cart keeps its unit. A line whose unit is empty is
        // written as null, not as an empty text.
        SaleItem noUnit = second;
        noUnit.unit.clear();
        QVERIFY(noUnit.toJson()["unit"].is_null());
    }

    // A dozen (12 pieces) in the cart, then 3 pieces at 100 each: 1200 a dozen is the
    // same price per piece and merges into 15 pieces; 1300 a dozen clashes.
    void linesOfOneProductMergeAtTheSamePrice_data() {
        // The comparison is made per base unit: 1200 / 12 = 100 equals the price of the pieces,
        // whereas 1300 / 12 is about 108.33 and does not. A merged line falls back to the base
        // unit and its price; a refused one leaves the first line exactly as it was.
        QTest::addColumn<double>("dozenPrice");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("unitPrice");
        QTest::addColumn<QString>("unit");
        QTest::newRow("1200 a dozen")
            << 1200.0 << "Added 3 piece Sugar to the cart." << 15.0 << 100.0 << "piece";
        QTest::newRow("1300 a dozen")
            << 1300.0
            << "Sugar is already in the cart at a different price. Edit that line to change it."
            << 12.0 << 1300.0 << "Dozen";
    }
    void linesOfOneProductMergeAtTheSamePrice() {
        QFETCH(double, dozenPrice);
        QFETCH(QString, toast);
        QFETCH(double, quantity);
        QFETCH(double, unitPrice);
        QFETCH(QString, unit);
        Till till;
        const Product sugar =
            product(QStringLiteral("s1"), QStringLiteral("Sugar"), 100, 100, "piece");
        // The quantity counts base units, 12 pieces, and unitQuantity counts the units sold, 1
        // dozen. The unit price belongs to the latter, so this line is worth 1 x 1200 and not 12 x
        // 1200.
        PosController::AddOptions dozen;
        dozen.qty = 12;
        dozen.unit = QStringLiteral("Dozen");
        dozen.unitPrice = dozenPrice;
        dozen.unitQuantity = 1;
        till.pos->addItemToCart(sugar, dozen);
        // With only a quantity set, the unit and price come from the product: 3 pieces at 100
        // each.
        PosController::AddOptions pieces;
        pieces.qty = 3;
        till.pos->addItemToCart(sugar, pieces);
        QCOMPARE(till.lastToast(), toast);
        QCOMPARE(till.sales->cartItems().size(), std::size_t(1));
        const SaleItem& line = till.sales->cartItems().front();
        QCOMPARE(line.quantity, quantity);
        QCOMPARE(line.unitPrice, unitPrice);
        QCOMPARE(line.unit, unit);
    }

    // Two alone would fit into a stock of 10; it is the sum with the 9 already in the cart, 11,
    // that is refused. The message gives the whole stock of 10, not the 1 that could still be
    // added.
    void theCartRefusesMoreThanTheStockAcrossLines() {
        Till till;
        const Product oil = product(QStringLiteral("o1"), QStringLiteral("Oil"), 10);
        PosController::AddOptions nine;
        nine.qty = 9;
        till.pos->addItemToCart(oil, nine);
        // Taken after the first add, so the final comparison shows that the refused add did not
        // touch the cart at all, which checking the quantity alone would not prove.
        const int revision = till.sales->cartRevision();
        PosController::AddOptions two;
        two.qty = 2;
        till.pos->addItemToCart(oil, two);
        QCOMPARE(till.lastToast(), QStringLiteral("Only 10 left in stock."));
        QCOMPARE(till.sales->cartItems().front().quantity, 9.0);
        QCOMPARE(till.sales->cartRevision(), revision);
    }

    // With isUpdate the new values replace the old line: the quantity becomes 6, not 3 + 6 = 9,
    // and the different price raises no clash as it would for a second add.
    void editingALineReplacesIt() {
        Till till;
        const Product oil = product(QStringLiteral("o1"), QStringLiteral("Oil"), 10);
        PosController::AddOptions three;
        three.qty = 3;
        till.pos->addItemToCart(oil, three);
        PosController::AddOptions edit;
        edit.qty = 6;
        edit.unit = QStringLiteral("Pack");
        edit.unitPrice = 550;
        edit.unitQuantity = 1;
        edit.isUpdate = true;
        till.pos->addItemToCart(oil, edit);
        QCOMPARE(till.lastToast(), QStringLiteral("Oil updated in the cart."));
        QCOMPARE(till.sales->cartItems().size(), std::size_t(1));
        const SaleItem& line = till.sales->cartItems().front();
        QCOMPARE(line.quantity, 6.0);
        QCOMPARE(line.unit, QStringLiteral("Pack"));
        // The total is the unit price times unitQuantity, 550 x 1. Multiplying by the 6 base units
        // would give 3300.
        QCOMPARE(till.sales->cartTotal(), 550.0);
        // An edit of a product with no line adds it instead.
        till.pos->addItemToCart(product(QStringLiteral("o2"), QStringLiteral("Salt"), 10), edit);
        // The message follows what really happened, so it says added although the options asked
        // for an update.
        QCOMPARE(till.lastToast(), QStringLiteral("Salt added to the cart."));
        QCOMPARE(till.sales->cartItems().size(), std::size_t(2));
    }

    void theSearchWaitsForTypingToPause() {
        Till till(std::vector<Json>{serverProduct("p1", "Coca-Cola 50cl", "COKE-50", 12),
                                    serverProduct("p2", "Cocoa powder", "COCOA", 4),
                                    serverProduct("p3", "Fanta", "FAN-1", 9)});
        till.catalogue();
        // The query is trimmed but keeps its case, and the match then ignores case: "COC" finds
        // both Coca-Cola and Cocoa, but not Fanta.
        till.pos->setSearchText(QStringLiteral("  COC "));
        QCOMPARE(till.pos->searchQuery(), QStringLiteral("COC"));
        // The debounce runs on the harness's clock, so the test can stop one millisecond before
        // the 200 ms limit without really waiting.
        till.h.clock.advance(199ms);
        QCOMPARE(till.pos->searchResults().size(), std::size_t(0));
        till.h.clock.advance(1ms);
        // Advancing the clock only starts the search. The database answers through the event loop,
        // so the result has to be waited for in real time.
        QTRY_COMPARE(till.resultIds(), (QStringList{"p1", "p2"}));
        QVERIFY(!till.pos->isSearching());
        // Blanks at the ends change no query: no new search.
        QSignalSpy queries(till.pos, &PosController::searchQueryChanged);
        till.pos->setSearchText(QStringLiteral("COC  "));
        QCOMPARE(queries.count(), 0);
        // Typed and cleared within 200 ms: the debounced empty query only empties.
        till.pos->setSearchText(QStringLiteral("fan"));
        // Each change of the text starts the 200 ms again, so "fan" is dropped halfway through its
        // wait. It would have matched Fanta, and the empty list below shows both that it was never
        // applied and that the earlier two results are gone.
        till.h.clock.advance(100ms);
        till.pos->setSearchText(QString());
        till.h.clock.advance(200ms);
        QCOMPARE(till.resultIds(), QStringList());
        QVERIFY(!till.pos->isSearching());
    }

    // Clears the search in the gap between the end of the debounce and the database's answer. The
    // query matches p1, so if the late answer were still accepted, p1 would appear in the emptied
    // list.
    void aClearedSearchIgnoresTheAnswerStillOnItsWay() {
        Till till(std::vector<Json>{serverProduct("p1", "Coca-Cola 50cl", "COKE-50", 12)});
        till.catalogue();
        till.pos->setSearchText(QStringLiteral("coca"));
        till.h.clock.advance(200ms);  // the search starts and awaits the database
        QSignalSpy cleared(till.pos, &PosController::searchCleared);
        till.pos->clearSearch();
        QCOMPARE(cleared.count(), 1);
        // The database answers in order: once a later read is back, the search's is too.
        await(till.h.database->searchProducts(QStringLiteral("coca")));
        QCOMPARE(till.resultIds(), QStringList());
        QCOMPARE(till.pos->searchText(), QString());
        QVERIFY(!till.pos->isSearching());
    }

    // The field is emptied once the code has led to a single product, even if that product is then
    // refused for its stock. When nothing matches, or the choice is unclear, the text stays so the
    // user can correct it or pick from the results; only the complete miss raises a toast.
    void enterResolvesSkusAndBarcodes_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("added");  // product id, empty for none
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("fieldAfter");
        QTest::newRow("loaded SKU, other case, blanks") << " ab-12 "
                                                        << "p1"
                                                        << "Biscuits added to the cart."
                                                        << "";
        QTest::newRow("barcode known to the local store only") << "6001234"
                                                               << "local-1"
                                                               << "Groundnut oil added to the cart."
                                                               << "";
        QTest::newRow("nothing matches")
            << "zz-404"
            << ""
            << "No product matches barcode zz-404. Check the code or search by name."
            << "zz-404";
        QTest::newRow("names match, no code") << "bisc"
                                              << ""
                                              << ""
                                              << "bisc";
        QTest::newRow("two products share the barcode") << "777"
                                                        << ""
                                                        << ""
                                                        << "777";
        QTest::newRow("found but out of stock") << "EMPTY-1"
                                                << ""
                                                << "Crackers is out of stock."
                                                << "";
    }
    void enterResolvesSkusAndBarcodes() {
        QFETCH(QString, typed);
        QFETCH(QString, added);
        QFETCH(QString, toast);
        QFETCH(QString, fieldAfter);
        Till till(std::vector<Json>{serverProduct("p1", "Biscuits", "AB-12", 8),
                                    serverProduct("p2", "Crackers", "EMPTY-1", 0)});
        till.catalogue();
        // These rows are written after the catalogue has loaded, so they can be found only through
        // the local table. The two soaps share a barcode on purpose, to make 777 ambiguous.
        till.localRow(QStringLiteral("local-1"), QStringLiteral("Groundnut oil"),
                      QStringLiteral("6001234"));
        till.localRow(QStringLiteral("dup-1"), QStringLiteral("Soap A"), QStringLiteral("777"));
        till.localRow(QStringLiteral("dup-2"), QStringLiteral("Soap B"), QStringLiteral("777"));
        // Lets the check below read the last toast only if submitting raised one, and otherwise
        // compare with an empty text.
        const int toastsBefore = till.toastCount();
        till.pos->setSearchText(typed);
        await(till.pos->submitSearch(typed));
        QStringList inCart;
        for (const SaleItem& line : till.sales->cartItems()) inCart << line.productId;
        // Compares the whole list of product ids, so an additional line would fail the test just
        // as a missing one does.
        QCOMPARE(inCart, added.isEmpty() ? QStringList() : QStringList{added});
        if (!added.isEmpty()) QCOMPARE(till.sales->cartItems().front().quantity, 1.0);
        QCOMPARE(till.toastCount() > toastsBefore ? till.lastToast() : QString(), toast);
        QCOMPARE(till.pos->searchText(), fieldAfter);
    }

    // The store's answer counts only for a product the local search returned.
    void aBarcodeCountsOnlyAmongTheSearchResults() {
        Till till;
        till.localRow(QStringLiteral("zz"), QStringLiteral("Zebra"), QStringLiteral("9988"));
        const Product other = product(QStringLiteral("other"), QStringLiteral("Other"), 3);
        // The store does hold a product with barcode 9988, so the empty answer here and in the
        // next check is due to the candidates alone: first the wrong product, then none.
        QVERIFY(!await(PosController::localBarcodeMatch(QStringLiteral("9988"), {other})));
        QVERIFY(!await(PosController::localBarcodeMatch(QStringLiteral("9988"), {})));
        const Product zebra = product(QStringLiteral("zz"), QStringLiteral("Zebra"), 3);
        const auto found =
            await(PosController::localBarcodeMatch(QStringLiteral("9988"), {other, zebra}));
        QVERIFY(found);
        QCOMPARE(found->id, QStringLiteral("zz"));
        // Barcodes are compared exactly.
        QVERIFY(!await(PosController::localBarcodeMatch(QStringLiteral(" 9988"), {zebra})));
    }

    // Enter on blanks is not a failed lookup: there is no "No product matches" toast, and the
    // field keeps the three blanks as they were typed.
    void blankSubmitsDoNothing() {
        Till till;
        till.pos->setSearchText(QStringLiteral("   "));
        await(till.pos->submitSearch(QStringLiteral("   ")));
        QCOMPARE(till.pos->searchText(), QStringLiteral("   "));
        QCOMPARE(till.toastCount(), 0);
    }

    // Sold quantities are taken off the loaded list: 8 - 2.5 = 5.5. For p2 the result 3 - 5 = -2
    // is held at 0, and an id that is not loaded is passed over without disturbing the others.
    void aSaleSavedHereLowersTheLoadedStock() {
        Till till(std::vector<Json>{serverProduct("p1", "Biscuits", "AB-12", 8),
                                    serverProduct("p2", "Crackers", "CR-1", 3)});
        auto& catalogue = till.catalogue();
        InventorySaleHooks hooks;
        hooks.applySoldQuantities({{QStringLiteral("p1"), 2.5},
                                   {QStringLiteral("p2"), 5},
                                   {QStringLiteral("not-loaded"), 1}});
        // Reads the catalogue anew on each call, so it sees the lowered stock. The -1 for a
        // missing product cannot be confused with a real result, since stock is held at 0 here.
        auto stockOf = [&catalogue](const char* id) {
            for (const Product& p : catalogue.products())
                if (p.id == QString::fromLatin1(id)) return *p.quantity;
            return Number(-1);
        };
        QCOMPARE(stockOf("p1").toDouble(), 5.5);
        QCOMPARE(stockOf("p2").toDouble(), 0.0);
        QVERIFY(stockOf("p2").isWhole());
        // After a sale the server accepted, the first page is asked again.
        const int pagesBefore =
            int(till.h.server->requests("GET", QStringLiteral("/inventory")).size());
        // Loading the catalogue has already asked for this route, so the test counts from before
        // the call and waits for a further request to reach the server.
        hooks.reloadProductsAfterSale();
        QTRY_VERIFY(int(till.h.server->requests("GET", QStringLiteral("/inventory")).size()) >
                    pagesBefore);
    }

    // Choosing to view the existing sale answers false, like Cancel, so the duplicate is not
    // recorded, and it also opens that sale. A dismissed dialog gives no answer at all, which is
    // kept apart from a plain no.
    void theDuplicateQuestionGoesToTheDialogHost_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("answer");  // 1 true, 0 false, -1 none
        QTest::addColumn<QStringList>("visits");
        QTest::newRow("Record anyway") << "confirm" << 1 << QStringList();
        QTest::newRow("Cancel") << "cancel" << 0 << QStringList();
        QTest::newRow("View existing sale") << "alternate" << 0 << QStringList{"push /sales/s-9"};
        QTest::newRow("dismissed") << "" << -1 << QStringList();
    }
    void theDuplicateQuestionGoesToTheDialogHost() {
        QFETCH(QString, button);
        QFETCH(int, answer);
        QFETCH(QStringList, visits);
        // No Till is built here, so services registered by earlier tests are removed before this
        // test adds its own two.
        registry().clear();
        auto dialogs = std::make_shared<DialogCenter>();
        registry().put<DialogCenter>(dialogs);
        auto navigator = std::make_shared<RecordingNavigator>();
        registry().put<AppNavigator>(navigator);
        QObject host;
        dialogs->attachHost(&host);
        QVariantMap asked;
        QObject::connect(
            dialogs.get(), &DialogCenter::dialogRequested, [&](int id, const QVariantMap& options) {
                asked = options;
                // The answer is queued so that it arrives after the signal has returned, as a
                // user's click would, and not while the question is still being asked. The inner
                // lambda copies what it needs because it runs after this slot has ended.
                QMetaObject::invokeMethod(
                    dialogs.get(), [=] { dialogs->finish(id, button); }, Qt::QueuedConnection);
            });
        Sale existing;
        existing.id = QStringLiteral("s-9");
        existing.totalAmount = Json(1500);
        existing.customerName = QStringLiteral("Ada");
        RouterCheckoutScreen screen;
        const std::optional<bool> got = await(screen.confirmDuplicateSale(existing));
        // Folds the three outcomes into one number for the table: 1 for true, 0 for false and -1
        // for no answer.
        QCOMPARE(got ? int(*got) : -1, answer);
        QCOMPARE(navigator->visits, visits);
        QCOMPARE(asked.value("title").toString(), QStringLiteral("Possible duplicate sale"));
        QCOMPARE(asked.value("confirmLabel").toString(), QStringLiteral("Record anyway"));
        QCOMPARE(asked.value("cancelLabel").toString(), QStringLiteral("Cancel"));
        QCOMPARE(asked.value("alternateLabel").toString(), QStringLiteral("View existing sale"));
        QCOMPARE(asked.value("message").toString(), PosController::duplicateSaleMessage(existing));
    }

    // Starting with "/sales" is not enough: the till tab itself and the paths under
    // "/sales/checkout" count, while "/sales/s-1" does not. A query after the path makes no
    // difference.
    void theCheckoutIsShownOnTheTillRoutesOnly_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("mounted");
        QTest::newRow("till tab") << "/sales" << true;
        QTest::newRow("narrow checkout") << "/sales/checkout" << true;
        QTest::newRow("wide checkout with a query") << "/sales/checkout/details?x=1" << true;
        QTest::newRow("a sale's detail") << "/sales/s-1" << false;
        QTest::newRow("dashboard") << "/" << false;
        QTest::newRow("unknown") << "" << false;
    }
    void theCheckoutIsShownOnTheTillRoutesOnly() {
        QFETCH(QString, location);
        QFETCH(bool, mounted);
        registry().clear();
        auto navigator = std::make_shared<RecordingNavigator>();
        navigator->current = location;
        registry().put<AppNavigator>(navigator);
        RouterCheckoutScreen screen;
        QCOMPARE(screen.isMounted(), mounted);
        // After a recorded sale: home of the role (here "/sales"), then the sale; on the
        // home page itself the sale is pushed over it, which stays as it is.
        Sale sale;
        sale.id = QStringLiteral("s/1");
        screen.showRecordedSale(sale);
        // Only the exact path is home. From "/sales/checkout" the visits are "go /sales" and then
        // the push, so going back from the sale leads to the till and not to the finished
        // checkout.
        const bool home = location == QLatin1String("/sales");
        QCOMPARE(navigator->visits.size(), home ? 1 : 2);
        if (!home) QCOMPARE(navigator->visits.at(0), QStringLiteral("go /sales"));
        QVERIFY(navigator->visits.last().startsWith(QLatin1String("push /sales/")));
    }

    // catalogue() is deliberately not called. The hooks have to look for an InventoryController
    // that already exists, because requesting one would create it and start a load merely to lower
    // stock that nobody is showing.
    void withoutALoadedCatalogueTheHooksMakeNothing() {
        Till till;
        InventorySaleHooks hooks;
        hooks.applySoldQuantities({{QStringLiteral("p1"), 1}});
        hooks.reloadProductsAfterSale();
        QVERIFY(!registry().isPrepared<InventoryController>());
    }
};

// Provides the program's entry point for the test class. As the Q_OBJECT class is declared in a
// source file and not in a header, the .moc include that follows must stay, or its meta-object
// code would be undefined.
PAZUNO_TEST_MAIN(TestTill)
#include "tst_till.moc"
