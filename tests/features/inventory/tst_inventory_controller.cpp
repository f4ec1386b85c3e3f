// The shared inventory controller against the fake API over a real database and
// cache: paging, falling back to the local table, stale loads, lookups and the
// single-flight unit suggestions.

#include <QtTest>

#include "core/routing/main_app_slots.h"
#include "core/services/session/session_identity.h"
#include "core/services/storage/box_store.h"
#include "core/services/storage/cache_service.h"
#include "core/sync/sync_test_support.h"
#include "core/utils/json.h"
#include "core/utils/memory_release.h"
#include "features/inventory/controllers/inventory_controller.h"
#include "features/inventory/fake_inventory_api.h"
#include "support/test_time.h"

using namespace pazuno;
using namespace pazuno::inventory;
using namespace pazuno::test;
using namespace std::chrono_literals;

namespace {

class IdentityStub final : public SessionIdentity {
public:
    std::optional<SignedInUser> signedInUser() const override {
        return SignedInUser{QStringLiteral("u1"), QStringLiteral("b1"), {}};
    }
};

struct Rig {
    SyncHarness h{
        SyncHarnessOptions{.withLease = false, .withNetwork = true, .startEngine = false}};
    FakeInventoryApi api{*h.server};
    QTemporaryDir boxFolder;
    BoxStore boxes{boxFolder.path()};
    std::shared_ptr<CacheService> cache;
    InventoryController* controller = nullptr;

    Rig() {
        registry().put<SessionIdentity>(std::make_shared<IdentityStub>());
        await(boxes.init());
        cache = std::make_shared<CacheService>(boxes);
        await(cache->init());
        registry().put<CacheService>(cache);
        h.server->route("GET", QStringLiteral("/inventory/categories"),
                        FakeResponse::ok(Json::array({"Drinks"})));
        h.server->route("GET", QStringLiteral("/inventory/low-stock"),
                        FakeResponse::ok(Json::array()));
    }
    ~Rig() {
        idle();
        registry().remove<InventoryController>();
        QTest::qWait(5);  // the removed controller's queued ends and deletion
    }
    InventoryController& start() {
        controller =
            &registry().put<InventoryController>(std::make_unique<InventoryController>(h.clock));
        idle();
        return *controller;
    }
    void idle() {
        settleWhile(
            [this] {
                return controller && (controller->isFetching() || controller->isWritingCache());
            },
            8000);
    }
    void next() {
        await(controller->fetchProducts());
        idle();
    }
    std::size_t cachedCount() const {
        const auto list = cache->getProducts();
        return list ? list->size() : 0;
    }
    double quantity(const QString& id) { return await(h.database->getProductById(id))->quantity; }
    void localRow(const QString& id, const QString& name, double quantity = 1) {
        db::ProductsCompanion row;
        row.id = id;
        row.name = name;
        row.quantity = quantity;
        row.unit = QStringLiteral("pcs");
        await(h.database->upsertProducts({row}));
    }
};

QStringList ids(const std::vector<Product>& list) {
    QStringList out;
    for (const auto& p : list) out << p.id.value_or(QStringLiteral("-"));
    return out;
}

}  // namespace

class TestInventoryController : public QObject {
    Q_OBJECT

private slots:
    void pagesFromTheServerAndRewritesTheCache() {
        Rig rig;
        rig.api.fill(250);
        auto& c = rig.start();
        QCOMPARE(c.products().size(), std::size_t(100));
        QCOMPARE(rig.cachedCount(), std::size_t(100));
        QVERIFY(c.hasMore());
        QCOMPARE(c.currentPage(), 2);
        rig.next();
        QCOMPARE(c.products().size(), std::size_t(200));
        rig.next();
        QCOMPARE(c.products().size(), std::size_t(250));
        QVERIFY(!c.hasMore());
        QCOMPARE(rig.cachedCount(), std::size_t(250));
        QCOMPARE(rig.h.count("products"), 250);
        // A next-page request with nothing more asks nothing.
        const int before = rig.h.server->count("GET", QStringLiteral("/inventory"));
        rig.next();
        QCOMPARE(rig.h.server->count("GET", QStringLiteral("/inventory")), before);
        // Categories fold the server's and the products' names.
        QCOMPARE(c.availableCategories(), QStringList({"Drinks", "Food"}));
    }

    void aFailedThirdPage_data() {
        QTest::addColumn<bool>("network");
        QTest::newRow("network: continue from the local table") << true;
        QTest::newRow("refused: nothing appended") << false;
    }
    void aFailedThirdPage() {
        QFETCH(bool, network);
        Rig rig;
        rig.api.fill(300);
        // Rows only this device knows, sorted after the server's.
        for (int i = 0; i < 5; ++i)
            rig.localRow(QStringLiteral("local-%1").arg(i), QStringLiteral("Zz local %1").arg(i));
        auto& c = rig.start();
        rig.next();
        QCOMPARE(c.products().size(), std::size_t(200));
        if (network)
            rig.h.server->setFault(QStringLiteral("/inventory"), Fault{.drop = true});
        else
            rig.h.server->setFault(QStringLiteral("/inventory"), Fault{.status = 403});
        rig.next();
        QVERIFY(c.errorMessage().has_value());
        if (network) {
            // Local pages 1 and 2 hold listed products only; page 3 brings the new ones.
            QCOMPARE(c.products().size(), std::size_t(205));
            QCOMPARE(ids(c.products()).last(), QStringLiteral("local-4"));
            QVERIFY(c.isPagingLocalDb());
        } else {
            QCOMPARE(c.products().size(), std::size_t(200));
            QVERIFY(c.hasMore());
            QCOMPARE(c.currentPage(), 3);
        }
    }

    // A number no double holds in one product of a page makes that field unreadable and
    // nothing else: the page lists every product, that one without a price (or cost), and
    // no load failed.
    void aNumberOutOfRangeSpoilsOnlyItsField_data() {
        QTest::addColumn<QByteArray>("price");
        QTest::addColumn<QByteArray>("cost");
        QTest::newRow("1e999") << QByteArray("1e999") << QByteArray("100");
        QTest::newRow("an integer of 400 digits")
            << QByteArray("1" + QByteArray(399, '0')) << QByteArray("-1E+400");
    }
    void aNumberOutOfRangeSpoilsOnlyItsField() {
        QFETCH(QByteArray, price);
        QFETCH(QByteArray, cost);
        Rig rig;
        rig.api.fill(3);
        rig.api.products[1]["sellingPrice"] = "@price@";
        rig.api.products[1]["costPrice"] = "@cost@";
        Json data = Json::object();
        data["items"] = Json(rig.api.products);
        QByteArray body = FakeResponse::ok(data).body;
        body.replace("\"@price@\"", price).replace("\"@cost@\"", cost);
        rig.h.server->route("GET", QStringLiteral("/inventory"),
                            FakeResponse{200, body, {{"Content-Type", "application/json"}}});
        auto& c = rig.start();
        QVERIFY(!c.errorMessage());
        QCOMPARE(ids(c.products()), QStringList({"p0001", "p0002", "p0003"}));
        QVERIFY(!c.products()[1].sellingPrice);
        QCOMPARE(bool(c.products()[1].costPrice), cost == "100");
        QCOMPARE(c.products()[1].name.value_or(QString()), QStringLiteral("Item 0002"));
        for (const std::size_t i : {std::size_t(0), std::size_t(2)})
            QCOMPARE(c.products()[i].sellingPrice->toDouble(), 150.5);
    }

    // The low-stock list is read entry by entry from the answer; a list with an entry that
    // is no product fails the read and the list shown stays as it was.
    void theLowStockListIsReadWhole() {
        Rig rig;
        rig.h.server->route(
            "GET", QStringLiteral("/inventory/low-stock"),
            FakeResponse::ok(Json{{"items", Json::array({FakeInventoryApi::product(1, 2),
                                                         FakeInventoryApi::product(2, 0)})}}));
        auto& c = rig.start();
        QCOMPARE(c.lowStockProducts().size(), std::size_t(2));
        const Product& second = c.lowStockProducts().back();
        QCOMPARE(second.id, std::optional<QString>(QStringLiteral("p0002")));
        QCOMPARE(second.name, std::optional<QString>(QStringLiteral("Item 0002")));
        QVERIFY(second.quantity.has_value() && second.quantity->toDouble() == 0);
        QCOMPARE(second.units->size(), std::size_t(1));

        rig.h.server->route("GET", QStringLiteral("/inventory/low-stock"),
                            FakeResponse::ok(Json::array({FakeInventoryApi::product(3), 42})));
        await(c.fetchLowStock());
        QCOMPARE(c.lowStockProducts().size(), std::size_t(2));
        QCOMPARE(c.lowStockProducts().front().id, std::optional<QString>(QStringLiteral("p0001")));
    }

    // A page showing the low-stock list shown again asks for it again only when stale: a
    // sale sent, a stock change kept on this device, or 60 seconds since its load.
    void theLowStockListShownAgainIsAskedForOnlyWhenStale_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("asks");
        QTest::newRow("nothing") << "nothing" << false;
        QTest::newRow("59 s") << "59 s" << false;
        QTest::newRow("60 s") << "60 s" << true;
        QTest::newRow("a sale sent") << "sale sent" << true;
        QTest::newRow("a stock change kept offline") << "offline stock change" << true;
    }
    void theLowStockListShownAgainIsAskedForOnlyWhenStale() {
        QFETCH(QString, meanwhile);
        QFETCH(bool, asks);
        Rig rig;
        rig.h.server->route("POST", QStringLiteral("/sales"), FakeResponse::error(500, "down"));
        auto& c = rig.start();
        QTRY_VERIFY(!c.isLowStockLoading());
        const QString path = QStringLiteral("/inventory/low-stock");
        const int asked = rig.h.server->count("GET", path);
        QVERIFY(asked >= 1);
        if (meanwhile == QLatin1String("59 s")) rig.h.clock.advance(59s);
        if (meanwhile == QLatin1String("60 s")) rig.h.clock.advance(60s);
        if (meanwhile == QLatin1String("sale sent")) {
            try {
                await(rig.h.api->post(QStringLiteral("/sales"), Json::object()));
            } catch (const std::exception&) {
            }
        }
        if (meanwhile == QLatin1String("offline stock change")) {
            const QDateTime now = rig.h.clock.now();
            await(rig.h.database->recordStockAdjustmentTransaction(
                db::StockMovementsCompanion{.id = "m1", .productId = "p0001",
                                            .productName = "Item 0001", .changeQty = -2.0,
                                            .type = "subtract", .createdAt = now, .synced = false},
                "p0001",
                db::SyncQueueCompanion{.id = "q-a1", .operationId = "a1",
                                       .type = "inventory.adjustStock", .clientTimestamp = now,
                                       .payloadJson = "{}", .syncStatus = "pending"}));
        }
        c.showLowStockAgain();
        QCOMPARE(c.isLowStockLoading(), asks);
        QTRY_VERIFY(!c.isLowStockLoading());
        QCOMPARE(rig.h.server->count("GET", path), asked + (asks ? 1 : 0));
        c.showLowStockAgain();
        QVERIFY(!c.isLowStockLoading());
    }

    // A list of thousands (its answer long enough to ask for the memory it used to be given
    // back) arrives whole and in order.
    void aLongLowStockListArrivesWhole() {
        Rig rig;
        Json items = Json::array();
        for (int i = 1; i <= 3000; ++i) items.push_back(FakeInventoryApi::product(i, 1));
        QVERIFY(json::dump(items).size() > std::size_t(memory::kBurstBytes));
        rig.h.server->route("GET", QStringLiteral("/inventory/low-stock"),
                            FakeResponse::ok(Json{{"items", std::move(items)}}));
        auto& c = rig.start();
        await(c.fetchLowStock());
        QCOMPARE(c.lowStockProducts().size(), std::size_t(3000));
        QCOMPARE(c.lowStockProducts().front().id, std::optional<QString>(QStringLiteral("p0001")));
        QCOMPARE(c.lowStockProducts().back().id, std::optional<QString>(QStringLiteral("p3000")));
    }

    void aStaleLoadChangesNothing() {
        Rig rig;
        rig.api.fill(30);
        auto& c = rig.start();
        QCOMPARE(c.products().size(), std::size_t(30));
        // The next refresh's answer is held; a search started meanwhile wins.
        rig.h.server->setFault(QStringLiteral("/inventory"), Fault{.hang = true, .times = 1});
        auto refresh = c.fetchProducts(true);
        QTRY_COMPARE(rig.h.server->heldCount(), 1);
        c.setSearchQuery(QStringLiteral("Item 001"));
        rig.h.clock.advance(399ms);
        QCOMPARE(c.fetchGeneration(), 2);
        rig.h.clock.advance(1ms);
        QTRY_COMPARE(c.fetchGeneration(), 3);
        rig.idle();
        QCOMPARE(ids(c.products()), QStringList({"p0010", "p0011", "p0012", "p0013", "p0014",
                                                 "p0015", "p0016", "p0017", "p0018", "p0019"}));
        // The old answer arrives now with every product: it is dropped.
        Json page = Json::object();
        Json items = Json::array();
        for (const auto& p : rig.api.products) items.push_back(p);
        page["data"] = {{"items", items}};
        rig.h.server->releaseHeld(200, QByteArray::fromStdString(json::dump(page)));
        await(std::move(refresh));
        QCOMPARE(c.products().size(), std::size_t(10));
        QVERIFY(!c.isLoading());
    }

    void offlineStartShowsTheCacheThenTheLocalTable() {
        Rig rig;
        Json cached = Json::array();
        cached.push_back(FakeInventoryApi::product(1));
        await(rig.cache->saveProducts(cached));
        // The server stays out of reach: the categories' request, which goes out whatever
        // the connection, finds no answer (an answer would say the server is back, and the
        // list would be read from it again).
        rig.h.server->setFault(QStringLiteral("/inventory/categories"), Fault{.drop = true});
        rig.h.network->markServerUnreachable(QStringLiteral("test"));
        auto& c = rig.start();
        QCOMPARE(ids(c.products()), QStringList({"p0001"}));
        QVERIFY(!c.hasMore());
        QCOMPARE(rig.h.server->count("GET", QStringLiteral("/inventory")), 0);
        // A search that matches nothing locally shows nothing (not the cached copy).
        c.setSearchQuery(QStringLiteral("nothing"));
        rig.h.clock.advance(400ms);
        QTRY_VERIFY(c.products().empty());
    }

    void serverPagesKeepQueuedStock() {
        Rig rig;
        rig.api.fill(3, 50);
        rig.localRow(QStringLiteral("p0002"), QStringLiteral("Item 0002"), 7);
        rig.h.queueRow(QStringLiteral("op-9"), QStringLiteral("inventory.adjustStock"),
                       QStringLiteral(R"({"productId":"p0002","quantity":2,"type":"subtract"})"),
                       rig.h.clock.now());
        auto& c = rig.start();
        QCOMPARE(c.products().at(1).quantity, std::optional<Number>(Number(7)));
        QCOMPARE(c.products().at(0).quantity, std::optional<Number>(Number(50.0)));
        QCOMPARE(await(rig.h.database->getProductById(QStringLiteral("p0002")))->quantity, 7.0);

        // The same for a single product refreshed after a sync.
        rig.h.server->route("GET", QStringLiteral("/inventory/{id}"), [](const RecordedRequest& r) {
            Json p = FakeInventoryApi::product(2, 99);
            p["id"] = r.params.value("id").toStdString();
            return FakeResponse::ok(p);
        });
        await(c.refreshSingleProduct(QStringLiteral("p0002")));
        QCOMPARE(c.products().at(1).quantity, std::optional<Number>(Number(7)));
        await(rig.h.database->markSynced(QStringLiteral("op-9"), std::nullopt));
        await(c.refreshSingleProduct(QStringLiteral("p0002")));
        QCOMPARE(c.products().at(1).quantity, std::optional<Number>(Number(99.0)));
        // A product not listed yet goes first.
        await(c.refreshSingleProduct(QStringLiteral("new-1")));
        QCOMPARE(ids(c.products()).first(), QStringLiteral("new-1"));
    }

    // After a sync run the touched products are asked for (a run this short all at once),
    // and their answers land together: one change of the list, through the refresher the
    // sync engine calls.
    void aSyncRunsProductsAreRefreshedTogether() {
        Rig rig;
        rig.api.fill(3);
        auto& c = rig.start();
        InventoryController::registerProductRefresher();
        auto& refresher = registry().find<ProductRefresher>();
        const QStringList touched{QStringLiteral("p0002"), QStringLiteral("new-1"),
                                  QStringLiteral("gone"), QStringLiteral("new-2")};

        // Every request is out before any is answered.
        rig.h.server->setFault(QStringLiteral("/inventory/{id}"),
                               pazuno::test::Fault{.hang = true});
        refresher.refreshProductsAfterSync(touched);
        QTRY_COMPARE(rig.h.server->heldCount(), 4);
        rig.h.server->clearFaults();
        rig.h.server->releaseHeld(404, R"({"success":false,"message":"Not found"})");
        rig.idle();

        rig.h.server->route("GET", QStringLiteral("/inventory/{id}"), [](const RecordedRequest& r) {
            const QString id = r.params.value("id");
            if (id == QLatin1String("gone")) return FakeResponse::error(404, "Not found");
            Json p = FakeInventoryApi::product(7, 42);
            p["id"] = id.toStdString();
            return FakeResponse::ok(p);
        });
        QSignalSpy changed(&c, &InventoryController::productsChanged);
        refresher.refreshProductsAfterSync(touched);
        QTRY_COMPARE(changed.count(), 1);
        QTest::qWait(50);  // no second change may follow
        QCOMPARE(changed.count(), 1);
        // Listed ones in place, the others first in the run's order (each put first).
        QCOMPARE(ids(c.products()), QStringList({"new-2", "new-1", "p0001", "p0002", "p0003"}));
        QCOMPARE(c.products().at(3).quantity, std::optional<Number>(Number(42.0)));
        QCOMPARE(rig.quantity(QStringLiteral("new-1")), 42.0);
        QCOMPARE(rig.quantity(QStringLiteral("p0002")), 42.0);
        QVERIFY(!await(rig.h.database->getProductById(QStringLiteral("gone"))));
        QTRY_COMPARE(rig.cachedCount(), std::size_t(5));
    }

    // A refresh follows a write: a read of the same product sent before it (a page's read,
    // an earlier run's refresh) may hold the figures from before that write, so the refresh
    // asks again instead of taking that read's answer.
    void aRefreshAsksAgainForAProductReadBeforeItsWrite() {
        Rig rig;
        rig.api.fill(3);
        static_cast<void>(rig.start());
        InventoryController::registerProductRefresher();
        auto& refresher = registry().find<ProductRefresher>();
        rig.h.server->setFault(QStringLiteral("/inventory/{id}"),
                               pazuno::test::Fault{.hang = true});
        refresher.refreshProductsAfterSync({QStringLiteral("p0002")});
        QTRY_COMPARE(rig.h.server->heldCount(), 1);
        refresher.refreshProductsAfterSync({QStringLiteral("p0002")});
        QTRY_COMPARE(rig.h.server->heldCount(), 2);
        rig.h.server->clearFaults();
        rig.h.server->releaseHeld(
            200, json::dumpBytes(Json{{"success", true}, {"data", FakeInventoryApi::product(2, 42)}}));
        QTRY_COMPARE(rig.quantity(QStringLiteral("p0002")), 42.0);
    }

    // A big run's refreshes go out a few at a time: never more than refreshesInFlight
    // wait for an answer, and every touched product is asked for once.
    void aBigRunsRefreshesGoOutAFewAtATime() {
        Rig rig;
        rig.api.fill(3);
        auto& c = rig.start();
        InventoryController::registerProductRefresher();
        QStringList touched;
        for (int i = 1; i <= 30; ++i) touched << QStringLiteral("new-%1").arg(i);
        rig.h.server->setFault(QStringLiteral("/inventory/{id}"),
                               pazuno::test::Fault{.hang = true});
        registry().find<ProductRefresher>().refreshProductsAfterSync(touched);
        int answered = 0;
        while (answered < int(touched.size())) {
            const int due =
                std::min(InventoryController::refreshesInFlight, int(touched.size()) - answered);
            QTRY_COMPARE(rig.h.server->heldCount(), due);
            QTest::qWait(20);
            QCOMPARE(rig.h.server->heldCount(), due);  // nothing more went out
            answered += due;
            rig.h.server->releaseHeld(404, R"({"success":false,"message":"Not found"})");
        }
        rig.h.server->clearFaults();
        rig.idle();
        QStringList asked;
        for (const RecordedRequest& r : rig.h.server->requests())
            if (r.method == "GET" && r.apiPath.startsWith(QLatin1String("/inventory/new-")))
                asked << r.apiPath.mid(int(qstrlen("/inventory/")));
        asked.sort();
        QStringList expectedAsks = touched;
        expectedAsks.sort();
        QCOMPARE(asked, expectedAsks);
        QCOMPARE(ids(c.products()), QStringList({"p0001", "p0002", "p0003"}));
    }

    // Products a refresh brings that the list does not hold yet go first, up to a page of
    // the list; more than a page would scramble the list's order, so then none does. Every
    // touched product is refreshed in the table either way, and the list changes once.
    void newProductsGoFirstUpToAPage_data() {
        QTest::addColumn<int>("fresh");
        QTest::addColumn<bool>("first");
        QTest::newRow("two") << 2 << true;
        QTest::newRow("a page") << InventoryController::pageSize << true;
        QTest::newRow("more than a page") << InventoryController::pageSize + 1 << false;
    }
    void newProductsGoFirstUpToAPage() {
        QFETCH(int, fresh);
        QFETCH(bool, first);
        Rig rig;
        rig.api.fill(3);
        auto& c = rig.start();
        InventoryController::registerProductRefresher();
        rig.h.server->route("GET", QStringLiteral("/inventory/{id}"), [](const RecordedRequest& r) {
            Json p = FakeInventoryApi::product(7, 42);
            p["id"] = r.params.value("id").toStdString();
            return FakeResponse::ok(p);
        });
        QStringList touched{QStringLiteral("p0002")};
        for (int i = 1; i <= fresh; ++i)
            touched << QStringLiteral("new-%1").arg(i, 3, 10, QLatin1Char('0'));
        QSignalSpy changed(&c, &InventoryController::productsChanged);
        registry().find<ProductRefresher>().refreshProductsAfterSync(touched);
        QTRY_COMPARE(changed.count(), 1);
        rig.idle();
        QCOMPARE(changed.count(), 1);

        QStringList expected;
        if (first)
            for (int i = fresh; i >= 1; --i)
                expected << QStringLiteral("new-%1").arg(i, 3, 10, QLatin1Char('0'));
        expected << QStringList({"p0001", "p0002", "p0003"});
        QCOMPARE(ids(c.products()), expected);
        QCOMPARE(c.products().at(expected.indexOf("p0002")).quantity,
                 std::optional<Number>(Number(42.0)));
        for (const QString& id : touched) QCOMPARE(rig.quantity(id), 42.0);
        QCOMPARE(rig.cachedCount(), std::size_t(expected.size()));
    }

    // A run's answers are placed in the list after the last one is stored, merged away from
    // the UI thread; what happened to the list while they were out decides what they may
    // change. p0002 has a queued change throughout, so its local figure (7) is the one
    // listed, and the 99 products the list lacks go first.
    void aRunsAnswersYieldToWhatChangedMeanwhile_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("placed");
        QTest::addColumn<qint64>("listedQuantity");
        QTest::newRow("nothing") << "nothing" << true << qint64(7);
        // The sale lowered the listed copy after the stored answer was read: the sale's
        // figure stays.
        QTest::newRow("an offline sale") << "sale" << true << qint64(5);
        // The newer list was read from the table and the server: it stays as it came.
        QTest::newRow("a newer list") << "newer list" << false << qint64(7);
        // Nothing of the former session's run reaches the list.
        QTest::newRow("a sign-out") << "sign-out" << false << qint64(7);
    }
    void aRunsAnswersYieldToWhatChangedMeanwhile() {
        QFETCH(QString, meanwhile);
        QFETCH(bool, placed);
        QFETCH(qint64, listedQuantity);
        Rig rig;
        rig.api.fill(3);
        rig.localRow(QStringLiteral("p0002"), QStringLiteral("Item 0002"), 7);
        rig.h.queueRow(QStringLiteral("op-9"), QStringLiteral("inventory.adjustStock"),
                       QStringLiteral(R"({"productId":"p0002","quantity":2,"type":"subtract"})"),
                       rig.h.clock.now());
        auto& c = rig.start();
        QCOMPARE(ids(c.products()), QStringList({"p0001", "p0002", "p0003"}));
        InventoryController::registerProductRefresher();
        rig.h.server->route("GET", QStringLiteral("/inventory/{id}"), [](const RecordedRequest& r) {
            Json p = FakeInventoryApi::product(7, 42);
            p["id"] = r.params.value("id").toStdString();
            return FakeResponse::ok(p);
        });
        // A page of answers (p0002 and 99 new products) is stored, the last one is held.
        QStringList touched{QStringLiteral("p0002")};
        QStringList fresh;
        for (int i = 99; i >= 1; --i)
            fresh << QStringLiteral("new-%1").arg(i, 3, 10, QLatin1Char('0'));
        for (auto it = fresh.crbegin(); it != fresh.crend(); ++it) touched << *it;
        touched << QStringLiteral("last");
        rig.h.server->setFault(QStringLiteral("/inventory/last"),
                               pazuno::test::Fault{.hang = true});
        QSignalSpy changed(&c, &InventoryController::productsChanged);
        registry().find<ProductRefresher>().refreshProductsAfterSync(touched);
        QTRY_COMPARE(rig.h.server->heldCount(), 1);
        QTRY_VERIFY(await(rig.h.database->getProductById(QStringLiteral("new-099"))).has_value());
        QCOMPARE(changed.count(), 0);

        if (meanwhile == QLatin1String("sale")) {
            c.lowerLoadedStock({{QStringLiteral("p0002"), 2.0}});
        } else if (meanwhile == QLatin1String("newer list")) {
            await(c.loadProducts(true));
        } else if (meanwhile == QLatin1String("sign-out")) {
            advanceSessionEpoch();
        }
        const int changesBefore = int(changed.count());
        rig.h.server->clearFaults();
        rig.h.server->releaseHeld(404, R"({"success":false,"message":"Not found"})");
        if (placed) QTRY_COMPARE(int(changed.count()), changesBefore + 1);
        rig.idle();
        QTest::qWait(50);  // no further change may follow
        QCOMPARE(int(changed.count()), changesBefore + (placed ? 1 : 0));

        QStringList expected;
        if (placed) expected << fresh;
        expected << QStringList({"p0001", "p0002", "p0003"});
        QCOMPARE(ids(c.products()), expected);
        QCOMPARE(c.products().at(expected.indexOf("p0002")).quantity,
                 std::optional<Number>(Number(listedQuantity)));
        if (placed) QCOMPARE(rig.cachedCount(), std::size_t(expected.size()));
    }

    void lookupsPreferMemoryThenTableThenServer() {
        Rig rig;
        rig.api.fill(2);
        auto& c = rig.start();
        rig.localRow(QStringLiteral("only-local"), QStringLiteral("50%_off Soap"), 5);
        rig.localRow(QStringLiteral("decoy"), QStringLiteral("50 percent off"), 5);
        int gets = 0;
        rig.h.server->route("GET", QStringLiteral("/inventory/{id}"),
                            [&gets](const RecordedRequest& r) {
                                ++gets;
                                if (r.params.value("id") == QStringLiteral("remote")) {
                                    Json p = FakeInventoryApi::product(9);
                                    p["id"] = "remote";
                                    return FakeResponse::ok(p);
                                }
                                return FakeResponse::error(404, "Not found");
                            });

        const auto local = await(c.getProductById(QStringLiteral("only-local")));
        QVERIFY(local && !local->quantity->isWhole());  // the stored real stays
        QCOMPARE(ids(c.products()).last(), QStringLiteral("only-local"));
        QCOMPARE(await(c.getProductById(QStringLiteral("only-local"))), local);
        QCOMPARE(gets, 0);
        const auto remote = await(c.getProductById(QStringLiteral("remote")));
        QVERIFY(remote && gets == 1);
        QCOMPARE(ids(c.products()).last(), QStringLiteral("remote"));
        QVERIFY(!await(c.getProductById(QStringLiteral("missing"))));

        const auto found = await(c.searchLocalCatalog(QStringLiteral("50%_off")));
        QCOMPARE(ids(found), QStringList({"only-local"}));
        // The in-memory copy (with its sizes) is preferred over the row.
        const auto listed = await(c.searchLocalCatalog(QStringLiteral("item 0001")));
        QCOMPARE(listed.size(), std::size_t(1));
        QVERIFY(listed.front().units.has_value());
        QCOMPARE(listed.front(), c.products().front());
    }

    void unitsAndSuggestions() {
        Rig rig;
        rig.api.fill(1);
        int suggestionRequests = 0;
        rig.h.server->route(
            "GET", QStringLiteral("/inventory/unit-suggestions"), [&](const RecordedRequest&) {
                ++suggestionRequests;
                return FakeResponse::ok(
                    json::parse(R"([{"id":"c1","name":"Drinks","suggestedUnits":[]}])"));
            });
        rig.h.server->route(
            "GET", QStringLiteral("/inventory/{id}/units"),
            FakeResponse::ok(json::parse(R"([{"name":"Crate","conversionFactor":12}])")));
        auto& c = rig.start();
        rig.h.server->setFault(QStringLiteral("/inventory/unit-suggestions"), Fault{.delayMs = 50});
        auto first = c.ensureUnitSuggestions();
        auto second = c.ensureUnitSuggestions();
        await(std::move(first));
        await(std::move(second));
        QCOMPARE(suggestionRequests, 1);
        QCOMPARE(c.unitSuggestions().size(), std::size_t(1));
        await(c.ensureUnitSuggestions());
        QCOMPARE(suggestionRequests, 1);

        // Listed sizes first; a row's sizes next; the server last, stored on the product.
        QCOMPARE(await(c.fetchProductUnits(QStringLiteral("p0001"))).at(0).name,
                 QStringLiteral("Pack"));
        rig.localRow(QStringLiteral("bare"), QStringLiteral("Bare"));
        QCOMPARE(await(c.fetchProductUnits(QStringLiteral("bare"))).at(0).name,
                 QStringLiteral("Crate"));
        rig.h.network->markServerUnreachable(QStringLiteral("test"));
        const int before = rig.h.server->count("GET", QStringLiteral("/inventory/bare/units"));
        QVERIFY(await(c.fetchProductUnits(QStringLiteral("bare"))).empty());
        QCOMPARE(rig.h.server->count("GET", QStringLiteral("/inventory/bare/units")), before);
    }

    void productChangesAreOnlineOnlyAndFollowTheServer() {
        Rig rig;
        rig.api.fill(2);
        auto& c = rig.start();
        NewProduct fresh;
        fresh.name = QStringLiteral("Malt");
        fresh.category = QStringLiteral("Drinks");
        fresh.quantity = 24;
        fresh.costPrice = 300;
        fresh.sellingPrice = 350.5;
        fresh.baseUnit = QStringLiteral("Bottle");
        fresh.units = {UnitDefinition(QStringLiteral("Carton"), 24)};
        QCOMPARE(
            QString::fromStdString(json::dump(fresh.toBody())),
            QStringLiteral(
                R"({"name":"Malt","category":"Drinks","quantity":24,"costPrice":300.0,)"
                R"("sellingPrice":350.5,"baseUnit":"Bottle","units":[{"name":"Carton",)"
                R"("conversionFactor":24}],"lowStockThreshold":null,"allowOnMarketplace":false})"));

        // Offline: refused with its texts, nothing sent.
        rig.h.network->markServerUnreachable(QStringLiteral("test"));
        QVERIFY(!await(c.createProduct(fresh)));
        QCOMPARE(c.errorMessage(),
                 std::optional<QString>(QStringLiteral("You need internet to add a new product.")));
        QVERIFY(!await(c.updateProduct(QStringLiteral("p0001"), Json::object())));
        QVERIFY(!await(c.deleteProduct(QStringLiteral("p0001"))));
        QVERIFY(!c.isSaving() && !c.isLoading());
        rig.h.network->reportReachable();

        // Created: an answer without an id gets a fresh local id and stands first.
        rig.h.server->route(
            "POST", QStringLiteral("/inventory"),
            FakeResponse::ok(json::parse(R"({"product":{"name":"Malt","quantity":24}})")));
        QVERIFY(await(c.createProduct(fresh)));
        QCOMPARE(c.products().front().name, std::optional<QString>(QStringLiteral("Malt")));
        QCOMPARE(rig.h.count("products",
                             "\"name\" = 'Malt' AND \"remote_id\" IS NULL AND LENGTH(\"id\") = 36 "
                             "AND \"unit\" = 'Bottle'"),
                 1);

        // Updated: the answer, else the body, else the existing product.
        rig.h.server->route(
            "PUT", QStringLiteral("/inventory/{id}"),
            FakeResponse::ok(json::parse(R"({"id":"p0001","name":"","units":[]})")));
        rig.h.server->route("GET", QStringLiteral("/inventory/{id}"),
                            FakeResponse::error(404, "gone"));
        QVERIFY(await(c.updateProduct(QStringLiteral("p0001"),
                                      json::parse(R"({"name":"Renamed","quantity":5})"))));
        const auto updated = *await(c.getProductById(QStringLiteral("p0001")));
        QCOMPARE(updated.name, std::optional<QString>(QStringLiteral("Renamed")));
        QCOMPARE(updated.quantity, std::optional<Number>(Number(5)));
        QCOMPARE(updated.units->at(0).name, QStringLiteral("Pack"));  // kept
        QCOMPARE(updated.category, std::optional<QString>(QStringLiteral("Drinks")));
        QCOMPARE(rig.quantity(QStringLiteral("p0001")), 5.0);

        // Sizes: "pack" replaces "Pack" at the end; the row's sizes follow.
        rig.h.server->route("POST", QStringLiteral("/inventory/{id}/units"),
                            FakeResponse::ok(Json::array()));
        QVERIFY(await(c.addProductUnit(QStringLiteral("p0001"), 12, QStringLiteral("pack"))));
        QCOMPARE(
            c.products().at(1).units,
            std::optional(std::vector<UnitDefinition>{UnitDefinition(QStringLiteral("pack"), 12)}));
        QTRY_COMPARE(
            await(rig.h.database->getProductById(QStringLiteral("p0001")))->unitsJson,
            std::optional<QString>(QStringLiteral(R"([{"name":"pack","conversionFactor":12}])")));
        QVERIFY(await(c.addProductUnit(QStringLiteral("unknown"), 2, QStringLiteral("x"))));

        // Deleted: gone from the list and the table.
        rig.h.server->route("DELETE", QStringLiteral("/inventory/{id}"),
                            FakeResponse::json(200, Json::object()));
        QVERIFY(await(c.deleteProduct(QStringLiteral("p0001"))));
        QCOMPARE(ids(c.products()).contains(QStringLiteral("p0001")), false);
        QVERIFY(!await(rig.h.database->getProductById(QStringLiteral("p0001"))));
    }

    // Creating, editing and deleting a product and adjusting its stock run under the
    // application's loading overlay, which goes when the server has answered, whatever it
    // answered, and also when the controller was deleted meanwhile. A creation refused
    // offline shows none.
    void productChangesRunUnderTheLoadingOverlay_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("deleteController");
        QTest::newRow("create") << "create" << QByteArray("POST") << "/inventory" << 201 << false;
        QTest::newRow("create refused")
            << "create" << QByteArray("POST") << "/inventory" << 422 << false;
        QTest::newRow("edit") << "edit" << QByteArray("PUT") << "/inventory/p0001" << 200 << false;
        QTest::newRow("delete") << "delete" << QByteArray("DELETE") << "/inventory/p0001" << 200
                                << false;
        QTest::newRow("delete, controller gone")
            << "delete" << QByteArray("DELETE") << "/inventory/p0001" << 200 << true;
        QTest::newRow("adjust stock")
            << "adjust" << QByteArray("POST") << "/inventory/p0001/adjust-stock" << 200 << false;
        QTest::newRow("adjust stock, controller gone")
            << "adjust" << QByteArray("POST") << "/inventory/p0001/adjust-stock" << 200 << true;
    }
    void productChangesRunUnderTheLoadingOverlay() {
        QFETCH(QString, change);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(bool, deleteController);
        Rig rig;
        rig.api.fill(2);
        auto& c = rig.start();
        auto& overlay = MainAppSlots::instance();
        QVERIFY(!overlay.loading());
        NewProduct fresh;
        fresh.name = QStringLiteral("Malt");
        fresh.category = QStringLiteral("Drinks");
        fresh.baseUnit = QStringLiteral("Bottle");

        // Refused offline before anything is asked: no overlay at all.
        rig.h.network->markServerUnreachable(QStringLiteral("test"));
        bool shown = false;
        const auto watch = QObject::connect(&overlay, &MainAppSlots::loadingChanged,
                                            [&] { shown |= overlay.loading(); });
        QVERIFY(!await(c.createProduct(fresh)));
        QVERIFY(!shown);
        QObject::disconnect(watch);
        rig.h.network->reportReachable();

        Fault hold;
        hold.hang = true;
        hold.method = method;
        rig.h.server->setFault(path, hold);
        QCoro::Task<bool> running =
            change == QLatin1String("create") ? c.createProduct(fresh)
            : change == QLatin1String("edit")
                ? c.updateProduct(QStringLiteral("p0001"), json::parse(R"({"name":"Renamed"})"))
            : change == QLatin1String("adjust")
                ? c.adjustStock(QStringLiteral("p0001"), 3, QStringLiteral("Delivery"),
                                QStringLiteral("add"))
                : c.deleteProduct(QStringLiteral("p0001"));
        QTRY_COMPARE(rig.h.server->heldCount(), 1);
        QVERIFY(overlay.loading());
        if (deleteController) {
            registry().remove<InventoryController>();
            rig.controller = nullptr;
        }
        rig.h.server->clearFaults();
        rig.h.server->releaseHeld(
            status, status == 422 ? R"({"success":false,"message":"No"})"
                                  : R"({"success":true,"data":{"id":"p0001","name":"Malt"}})");
        const bool ok = await(std::move(running));
        QCOMPARE(ok, status < 300 && !deleteController);
        QVERIFY(!overlay.loading());
    }

    void filteredAndCategories() {
        Rig rig;
        rig.h.server->route("GET", QStringLiteral("/inventory/categories"),
                            FakeResponse::ok(Json::array({" Drinks", "Drinks"})));
        rig.api.products = {json::parse(R"({"id":"a","name":"Paracetamol","category":"drinks"})"),
                            json::parse(R"({"id":"b","name":"Soap","sku":"ZPA-1"})"),
                            json::parse(R"({"id":"c","name":"Rice"})")};
        auto& c = rig.start();
        QTRY_COMPARE(c.categories().size(), 2);
        QCOMPARE(c.availableCategories(), QStringList({"Drinks", "drinks"}));
        c.setSearchQuery(QStringLiteral("pa"));
        QCOMPARE(ids(c.filteredProducts()), QStringList({"a", "b"}));
    }

    // Rows read from this device's table carry no low-stock level (the table keeps none):
    // once the server answers again, the list is the server's, so a product below its level
    // never reads as in stock online. A list read from the server is not asked for again.
    void offlineRowsGiveWayToTheServersOnReconnection() {
        Rig rig;
        rig.api.fill(3, 5);
        for (Json& p : rig.api.products) p["lowStockThreshold"] = 10;
        auto& c = rig.start();
        QCOMPARE(c.products().size(), std::size_t(3));
        QVERIFY(c.products().front().isLowStock());
        rig.h.network->markServerUnreachable(QStringLiteral("test"));
        await(c.fetchProducts(true));
        rig.idle();
        QCOMPARE(c.products().size(), std::size_t(3));
        QVERIFY(!c.products().front().lowStockThreshold);
        const int asked = rig.h.server->count("GET", QStringLiteral("/inventory"));
        rig.h.network->reportReachable();
        QTRY_COMPARE(rig.h.server->count("GET", QStringLiteral("/inventory")), asked + 1);
        rig.idle();
        QCOMPARE(c.products().size(), std::size_t(3));
        for (const Product& p : c.products()) QVERIFY(p.isLowStock());
        // Online again with the server's rows: a second return asks nothing.
        rig.h.network->markServerUnreachable(QStringLiteral("test"));
        rig.h.network->reportReachable();
        QTest::qWait(50);  // no reload may go out
        QCOMPARE(rig.h.server->count("GET", QStringLiteral("/inventory")), asked + 1);
    }

    // A sync run that synced something changed stock at the server: the low-stock list is
    // asked for again while a page showing it is in front, and not otherwise (a page that
    // went counts as hidden).
    void aSyncRunReloadsTheLowStockListShown() {
        Rig rig;
        rig.h.startEngine();
        await(rig.h.engine->waitUntilIdle());
        rig.api.fill(2);
        auto& c = rig.start();
        settleWhile([&c] { return c.isLowStockLoading(); }, 4000);
        const auto asked = [&rig] {
            return rig.h.server->count("GET", QStringLiteral("/inventory/low-stock"));
        };
        auto page = std::make_unique<QObject>();
        for (const bool shown : {true, false}) {
            c.setLowStockShown(page.get(), shown);
            rig.h.queueAdjustments(1, shown ? QStringLiteral("shown-") : QStringLiteral("hid-"));
            const int before = asked();
            const SyncRunResult result = rig.h.run({.ignoreBackoff = true});
            QCOMPARE(result.synced, 1);
            if (shown) {
                QTRY_COMPARE(asked(), before + 1);
            } else {
                QTest::qWait(50);  // no reload may go out
                QCOMPARE(asked(), before);
            }
            settleWhile([&c] { return c.isLowStockLoading(); }, 4000);
        }
    }
};

PAZUNO_TEST_MAIN(TestInventoryController)
#include "tst_inventory_controller.moc"
