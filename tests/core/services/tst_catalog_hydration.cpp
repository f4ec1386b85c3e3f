// The catalogue download against the fake API over a real database: paging,
// the skip rule, supersede and reset, the retry ladder, products with queued
// offline changes keeping their local quantity (also when the change settles while
// a page is on its way), the newest sales read and stored by the sales side, and the
// release of freed memory asked for at a run's end.

#include <QtTest>

#include "core/services/session/session_identity.h"
#include "core/services/storage/box_store.h"
#include "core/services/sync/catalog_hydration_service.h"
#include "core/sync/sync_test_support.h"
#include "core/utils/memory_release.h"
#include "features/inventory/fake_inventory_api.h"
#include "features/inventory/repo/server_catalogue_products.h"
#include "features/sales/utils/server_recent_sales.h"

using namespace pazuno;
using namespace pazuno::test;
using namespace std::chrono_literals;

namespace {

class IdentityStub final : public SessionIdentity {
public:
    std::optional<SignedInUser> user = SignedInUser{QStringLiteral("u1"), QStringLiteral("b1"), {}};
    std::optional<SignedInUser> signedInUser() const override { return user; }
};

// The sales list as the shop's server keeps it, newest first, served by GET "/sales" in
// one of the paging shapes servers answer with.
struct FakeSalesHistory {
    enum class Paging {
        totals,       // page, total and totalPages beside the items
        cursors,      // nextCursor and hasNext
        bare,         // the items only
        repeatFirst,  // a broken server: every request answers the first page (with hasNext)
        hasMoreFalse  // "hasMore": false on every page
    };
    int count = 0;
    Paging paging = Paging::totals;

    explicit FakeSalesHistory(FakeApiServer& server) {
        server.route("GET", QStringLiteral("/sales"),
                     [this](const RecordedRequest& request) { return page(request); });
    }
    static QString id(int i) { return QStringLiteral("s%1").arg(i, 4, 10, QLatin1Char('0')); }

private:
    FakeResponse page(const RecordedRequest& request) const {
        const int limit = request.query.value("limit", "20").toInt();
        int offset = 0;
        if (paging != Paging::repeatFirst) {
            if (request.query.contains("cursor"))
                offset = request.query.value("cursor").mid(1).toInt();
            else
                offset = (request.query.value("page", "1").toInt() - 1) * limit;
        }
        Json items = Json::array();
        for (int i = offset; i < std::min(count, offset + limit); ++i) {
            Json sale = Json::object();
            sale["id"] = id(i).toStdString();
            sale["totalAmount"] = 300;
            sale["amountPaid"] = 300;
            sale["paymentMethod"] = "cash";
            sale["createdAt"] = "2026-12-01T09:00:00Z";
            sale["items"] = Json::array({{{"productId", "p0001"},
                                          {"productName", "Item 0001"},
                                          {"quantity", 2},
                                          {"unitPrice", 150}}});
            items.push_back(std::move(sale));
        }
        Json data = Json::object();
        data["items"] = items;
        const bool more = offset + limit < count;
        switch (paging) {
            case Paging::totals:
                data["page"] = offset / limit + 1;
                data["total"] = count;
                data["totalPages"] = (count + limit - 1) / limit;
                break;
            case Paging::cursors:
                if (more)
                    data["nextCursor"] = QStringLiteral("c%1").arg(offset + limit).toStdString();
                data["hasNext"] = more;
                break;
            case Paging::repeatFirst:
                data["nextCursor"] = "c100";
                data["hasNext"] = true;
                break;
            case Paging::hasMoreFalse:
                data["hasMore"] = false;
                break;
            case Paging::bare:
                break;
        }
        Json answer = Json::object();
        answer["success"] = true;
        answer["data"] = std::move(data);
        return FakeResponse::json(200, answer);
    }
};

struct Rig {
    SyncHarness h{SyncHarnessOptions{.withLease = true, .withNetwork = true, .startEngine = false}};
    FakeInventoryApi api{*h.server};
    QTemporaryDir boxFolder;
    BoxStore boxes{boxFolder.path()};
    std::shared_ptr<IdentityStub> session = std::make_shared<IdentityStub>();
    std::shared_ptr<CatalogHydrationService> service;
    std::shared_ptr<Box> productsBox;

    Rig() {
        registry().put<SessionIdentity>(std::shared_ptr<SessionIdentity>(session));
        await(boxes.init());
        productsBox = await(boxes.open(QStringLiteral("products")));
        QVERIFY(productsBox);
        // The inventory side, as start-up registers it.
        inventory::ServerCatalogueProducts::registerSource();
        service = std::make_shared<CatalogHydrationService>(h.clock, boxes);
        CatalogHydrationService::registerService(service);
    }
    ~Rig() {
        settle();
        registry().remove<RecentSalesSource>({}, true);
        registry().remove<CatalogueProductSource>({}, true);
        service->onClose();
        registry().remove<CatalogueRefresh>({}, true);
        registry().remove<CatalogHydrationService>({}, true);
        service.reset();
    }
    void hydrate(bool force) {
        h.finish([](CatalogHydrationService* s, bool f) -> QCoro::Task<int> {
            auto run = s->hydrateCatalog(f);
            co_await run;
            co_return 0;
        }(service.get(), force));
    }
    // Lets runs started without waiting end, moving the rig's clock to each pause's end,
    // then gives what their ends queued a turn.
    void settle() {
        for (int i = 0; i < 2000 && service->isHydrating(); ++i) {
            QTest::qWait(2);
            const qint64 next = h.clock.nextDueInMs();
            if (next >= 0 && next <= 15'000) h.clock.advance(std::chrono::milliseconds(next));
        }
        QTest::qWait(5);
    }
    int inventoryRequests() const { return h.server->count("GET", QStringLiteral("/inventory")); }
    QList<RecordedRequest> salesRequests() const {
        return h.server->requests("GET", QStringLiteral("/sales"));
    }
    // The sales side, as start-up registers it.
    FakeSalesHistory& withSales() {
        if (!salesApi) salesApi = std::make_unique<FakeSalesHistory>(*h.server);
        ServerRecentSales::registerSource();
        return *salesApi;
    }
    std::unique_ptr<FakeSalesHistory> salesApi;
    std::optional<Json> stamp() {
        const Json* v = productsBox->find("catalogHydratedAt");
        return v ? std::optional<Json>(*v) : std::nullopt;
    }
    double quantityOf(const QString& id) { return await(h.database->getProductById(id))->quantity; }
    // A product sold on this device: its local quantity, not yet synced.
    void soldLocally(const QString& id, const QString& name, double quantity) {
        db::ProductsCompanion local;
        local.id = id;
        local.name = name;
        local.quantity = quantity;
        local.unit = QStringLiteral("pcs");
        local.synced = false;
        await(h.database->upsertProducts({local}));
    }
};

}  // namespace

Q_DECLARE_METATYPE(FakeSalesHistory::Paging)

class TestCatalogHydration : public QObject {
    Q_OBJECT

private slots:
    void pagesByNumberAndKeepsQueuedStock() {
        Rig rig;
        rig.api.fill(250, 40);
        // p0007 sold offline: its quantity and unsynced mark must survive the download.
        rig.soldLocally(QStringLiteral("p0007"), QStringLiteral("Old name"), 3.0);
        rig.h.queueRow(QStringLiteral("op-1"), QStringLiteral("sale.create"),
                       QStringLiteral(R"({"items":[{"productId":"p0007","quantity":2}]})"),
                       rig.h.clock.now());

        rig.hydrate(true);

        const auto requests = rig.h.server->requests("GET", QStringLiteral("/inventory"));
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests[0].query, (QMap<QString, QString>{{"limit", "100"}}));
        QCOMPARE(requests[1].query.value("page"), QStringLiteral("2"));
        QCOMPARE(requests[2].query.value("page"), QStringLiteral("3"));
        QCOMPARE(rig.h.count("products"), 250);
        QCOMPARE(rig.service->hydratedProductCount(), 250);
        const auto kept = *await(rig.h.database->getProductById(QStringLiteral("p0007")));
        QCOMPARE(kept.quantity, 3.0);
        QVERIFY(!kept.synced);
        QCOMPARE(kept.name, QStringLiteral("Item 0007"));  // everything else follows the server
        const auto other = *await(rig.h.database->getProductById(QStringLiteral("p0008")));
        QCOMPARE(other.quantity, 40.0);
        QVERIFY(other.synced);
        QCOMPARE(other.barcode, std::optional<QString>(QStringLiteral("SKU-8")));
        QCOMPARE(other.unitsJson, std::optional<QString>(
                                      QStringLiteral(R"([{"name":"Pack","conversionFactor":6}])")));
        // The complete run is remembered for its owner.
        QCOMPARE(rig.service->lastHydratedAt(), std::optional<QDateTime>(rig.h.clock.now()));
        QTRY_VERIFY(rig.stamp().has_value());
        QCOMPARE(rig.stamp()->value("owner", ""), std::string("u1|b1"));
        QCOMPARE(rig.stamp()->value("at", qint64(0)), rig.h.clock.nowMs());
        QVERIFY(!rig.service->pendingRetryDelay());

        // Once the entry has synced, the next run takes the server's quantity.
        await(rig.h.database->markSynced(QStringLiteral("op-1"), std::nullopt));
        rig.hydrate(true);
        QCOMPARE(rig.quantityOf(QStringLiteral("p0007")), 40.0);
    }

    // At start-up the first sync run and the download start together. The server holds a
    // page computed before the offline sale was applied (10 in stock) while the run uploads
    // the sale and settles it; written afterwards, the page must not put the 3 sold back.
    void aPageAskedBeforeASettlementCannotUndoTheSale() {
        Rig rig;
        rig.api.fill(3, 10);
        rig.soldLocally(QStringLiteral("p0002"), QStringLiteral("Item 0002"), 7.0);
        rig.h.queueRow(QStringLiteral("op-1"), QStringLiteral("sale.create"),
                       QStringLiteral(R"({"items":[{"productId":"p0002","quantity":3}]})"),
                       rig.h.clock.now());
        rig.h.server->setFault(QStringLiteral("/inventory"), Fault{.hang = true, .times = 1});
        [](CatalogHydrationService* s) -> QCoro::Task<> {
            auto run = s->hydrateCatalog(true);
            co_await run;
        }(rig.service.get());
        QTRY_COMPARE(rig.h.server->heldCount(), 1);

        OfflineSyncService& engine = rig.h.startEngine();  // its first run starts at once
        await(engine.waitUntilIdle());
        QCOMPARE(rig.h.queueValue(QStringLiteral("op-1"), "sync_status"), QStringLiteral("synced"));
        rig.api.products[1]["quantity"] = 7;  // the server after the sale

        Json page = Json::object();
        page["items"] =
            Json::array({FakeInventoryApi::product(1, 10), FakeInventoryApi::product(2, 10),
                         FakeInventoryApi::product(3, 10)});
        rig.h.server->releaseHeld(200, json::dumpBytes(Json{{"success", true}, {"data", page}}));
        rig.settle();
        QCOMPARE(rig.quantityOf(QStringLiteral("p0002")), 7.0);
        QCOMPARE(rig.quantityOf(QStringLiteral("p0001")), 10.0);
        // The next download asks after the settlement: the server's figure stands.
        rig.hydrate(true);
        QCOMPARE(rig.quantityOf(QStringLiteral("p0002")), 7.0);
        QVERIFY(await(rig.h.database->getProductById(QStringLiteral("p0002")))->synced);
    }

    void followsCursorsAndStops_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("cursors");
        QTest::addColumn<int>("requests");
        QTest::newRow("cursor pages") << 230 << true << 3;
        QTest::newRow("a full last page asks once more") << 200 << false << 3;
        QTest::newRow("99 without cursor ends") << 99 << false << 1;
        QTest::newRow("empty catalogue") << 0 << false << 1;
    }
    void followsCursorsAndStops() {
        QFETCH(int, count);
        QFETCH(bool, cursors);
        QFETCH(int, requests);
        Rig rig;
        rig.api.fill(count);
        rig.api.cursors = cursors;
        rig.hydrate(true);
        const auto sent = rig.h.server->requests("GET", QStringLiteral("/inventory"));
        QCOMPARE(sent.size(), requests);
        if (cursors) {
            QCOMPARE(sent[1].query.value("cursor"), QStringLiteral("c100"));
            QVERIFY(!sent[1].query.contains("page"));
        }
        QCOMPARE(rig.h.count("products"), count);
        QVERIFY(rig.service->lastHydratedAt());
    }

    void aServerRepeatingItsFirstPageStalls() {
        Rig rig;
        rig.api.fill(300);
        rig.api.cursors = true;
        rig.api.ignoreCursor = true;
        rig.hydrate(true);
        QCOMPARE(rig.inventoryRequests(), 2);
        QCOMPARE(rig.h.count("products"), 100);
        QVERIFY(!rig.service->lastHydratedAt());
        QVERIFY(!rig.service->pendingRetryDelay());  // not transient: no timer
    }

    void skipRule_data() {
        QTest::addColumn<qint64>("ageSeconds");  // age of the stored stamp; -1 = no stamp
        QTest::addColumn<QString>("stampOwner");
        QTest::addColumn<bool>("localRows");
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("runs");
        QTest::newRow("recent, with rows")
            << qint64(4 * 60 + 59) << "u1|b1" << true << false << false;
        QTest::newRow("recent, empty table")
            << qint64(4 * 60 + 59) << "u1|b1" << false << false << true;
        QTest::newRow("recent, forced") << qint64(60) << "u1|b1" << true << true << true;
        QTest::newRow("five minutes old") << qint64(5 * 60) << "u1|b1" << true << false << true;
        QTest::newRow("in the future") << qint64(-3600) << "u1|b1" << true << false << false;
        QTest::newRow("another owner's") << qint64(60) << "u2|b1" << true << false << true;
        QTest::newRow("no stamp") << qint64(-1) << "" << true << false << true;
    }
    void skipRule() {
        QFETCH(qint64, ageSeconds);
        QFETCH(QString, stampOwner);
        QFETCH(bool, localRows);
        QFETCH(bool, force);
        QFETCH(bool, runs);
        Rig rig;
        rig.api.fill(3);
        if (ageSeconds != -1) {
            auto& box = rig.productsBox;
            Json stamp = Json::object();
            stamp["owner"] = stampOwner.toStdString();
            stamp["at"] = rig.h.clock.nowMs() - ageSeconds * 1000;
            await(box->put("catalogHydratedAt", stamp));
        }
        if (localRows) {
            db::ProductsCompanion row;
            row.id = QStringLiteral("x");
            row.name = QStringLiteral("X");
            row.unit = QStringLiteral("pcs");
            await(rig.h.database->upsertProducts({row}));
        }
        rig.hydrate(force);
        QCOMPARE(rig.inventoryRequests(), runs ? 1 : 0);
    }

    void initRestoresTheStampAndRunsOnReconnect() {
        Rig rig;
        rig.api.fill(5);
        rig.hydrate(true);
        QCOMPARE(rig.inventoryRequests(), 1);
        // A new service (the next start) reads the stamp: within five minutes its first
        // run is skipped.
        rig.service->onClose();
        rig.service = std::make_shared<CatalogHydrationService>(rig.h.clock, rig.boxes);
        CatalogHydrationService::registerService(rig.service);
        rig.h.clock.advance(2min);
        await(rig.service->init());
        rig.settle();
        QCOMPARE(rig.inventoryRequests(), 1);
        QVERIFY(rig.service->lastHydratedAt());
        // Going offline and online again after the five minutes starts a run at once.
        rig.h.clock.setNow(rig.h.clock.now().addSecs(6 * 60));
        rig.h.network->markServerUnreachable(QStringLiteral("test"));
        rig.h.network->reportReachable();
        QTRY_COMPARE(rig.inventoryRequests(), 2);
        rig.settle();
    }

    void nothingRunsOfflineOrSignedOut() {
        Rig rig;
        rig.api.fill(5);
        rig.session->user.reset();
        rig.hydrate(true);
        QCOMPARE(rig.inventoryRequests(), 0);
        rig.session->user =
            IdentityStub::SignedInUser{QStringLiteral("u1"), QStringLiteral("b1"), {}};
        rig.h.network->markServerUnreachable(QStringLiteral("test"));
        rig.hydrate(true);
        QCOMPARE(rig.inventoryRequests(), 0);
        QVERIFY(!rig.service->isHydrating());
    }

    void transientFailuresRetryOnALadder() {
        Rig rig;
        rig.api.fill(5);
        rig.h.server->setFault(QStringLiteral("/inventory"), Fault{.status = 503});
        const QList<int> ladder{30, 60, 120, 240, 480, 600, 600};
        rig.hydrate(true);
        for (int i = 0; i < ladder.size(); ++i) {
            QCOMPARE(rig.inventoryRequests(), 3 * (i + 1));  // three attempts per run
            QCOMPARE(rig.service->pendingRetryDelay(),
                     std::optional<std::chrono::milliseconds>(std::chrono::seconds(ladder[i])));
            rig.h.clock.advance(std::chrono::seconds(ladder[i]));
            QTRY_VERIFY(rig.service->isHydrating());
            rig.settle();
        }
        // A complete run resets the ladder.
        rig.h.server->clearFaults();
        rig.h.clock.advance(600s);
        QTRY_VERIFY(rig.service->lastHydratedAt().has_value());
        rig.settle();
        rig.h.server->setFault(QStringLiteral("/inventory"), Fault{.status = 500});
        rig.hydrate(true);
        QCOMPARE(rig.service->pendingRetryDelay(), std::optional<std::chrono::milliseconds>(30s));
    }

    // A page whose answer was cut short on the way is asked for again, as a lost one is,
    // and the download completes.
    void aPageCutShortIsAskedAgain() {
        Rig rig;
        rig.api.fill(150);
        rig.h.server->setFault(QStringLiteral("/inventory"), Fault{.times = 2, .cutBodyAt = 30});
        rig.hydrate(true);
        const auto sent = rig.h.server->requests("GET", QStringLiteral("/inventory"));
        QCOMPARE(sent.size(), 4);
        QVERIFY(!sent[2].query.contains("page"));  // the first page, its third attempt
        QCOMPARE(sent[3].query.value("page"), QStringLiteral("2"));
        QCOMPARE(rig.h.count("products"), 150);
        QVERIFY(rig.service->lastHydratedAt());
        QVERIFY(!rig.service->pendingRetryDelay());
    }

    void refusedAnswersDoNotRetry() {
        Rig rig;
        rig.h.server->route("GET", QStringLiteral("/inventory"), FakeResponse::error(403, "No"));
        rig.hydrate(true);
        QCOMPARE(rig.inventoryRequests(), 1);
        QVERIFY(!rig.service->pendingRetryDelay());
        QVERIFY(!rig.service->lastHydratedAt());
    }

    // A run is a burst of pages read and written: its end asks for one release of what
    // they freed, once the run is over.
    void aRunsEndAsksForARelease() {
        Rig rig;
        rig.api.fill(250);
        QTRY_VERIFY_WITH_TIMEOUT(!memory::releaseDue(), memory::kReleaseDelayMs + 5000);
        const int released = memory::releasesRun();
        bool dueAtTheEnd = false;
        QObject::connect(rig.service.get(), &CatalogHydrationService::runEnded,
                         [&] { dueAtTheEnd = memory::releaseDue(); });
        rig.hydrate(true);
        QCOMPARE(rig.h.count("products"), 250);
        QVERIFY(dueAtTheEnd);
        QTRY_COMPARE_WITH_TIMEOUT(memory::releasesRun(), released + 1,
                                  memory::kReleaseDelayMs + 5000);
    }

    void aForcedCallSupersedesTheRunInProgress() {
        Rig rig;
        rig.api.fill(5);
        rig.h.server->setFault(QStringLiteral("/inventory"), Fault{.hang = true, .times = 1});
        int ended = 0;
        QObject::connect(rig.service.get(), &CatalogHydrationService::runEnded, [&] { ++ended; });
        rig.service->startHydration(false);
        QTRY_COMPARE(rig.h.server->heldCount(), 1);
        // An unforced call while running does nothing.
        rig.service->startHydration(false);
        // Two forced calls: the held request is cancelled and exactly one rerun follows.
        rig.service->startHydration(true);
        rig.service->startHydration(true);
        QTRY_COMPARE(ended, 2);
        rig.settle();
        // Exactly one rerun (the held request was cancelled; under load the rerun may retry
        // a request once, but no third run starts).
        QCOMPARE(ended, 2);
        QVERIFY(rig.inventoryRequests() >= 2);
        QCOMPARE(rig.h.count("products"), 5);
        QVERIFY(rig.service->lastHydratedAt());
    }

    void resetSupersedesWithoutRerunAndForgets() {
        Rig rig;
        rig.api.fill(5);
        rig.hydrate(true);
        QTRY_VERIFY(rig.stamp().has_value());
        rig.h.server->setFault(QStringLiteral("/inventory"), Fault{.hang = true, .times = 1});
        rig.service->startHydration(true);
        QTRY_COMPARE(rig.h.server->heldCount(), 1);
        rig.service->reset();
        rig.settle();
        QVERIFY(!rig.service->isHydrating());
        QCOMPARE(rig.inventoryRequests(), 2);
        QVERIFY(!rig.service->lastHydratedAt());
        QTRY_VERIFY(!rig.stamp());
        QVERIFY(!rig.service->pendingRetryDelay());
    }

    void aChangeOfOwnerDuringARunWritesNoOutcome() {
        Rig rig;
        rig.api.fill(150);
        rig.h.server->setFault(QStringLiteral("/inventory"), Fault{.delayMs = 200, .times = 1});
        rig.service->startHydration(true);
        QTRY_COMPARE(rig.inventoryRequests(), 1);
        rig.session->user =
            IdentityStub::SignedInUser{QStringLiteral("u2"), QStringLiteral("b9"), {}};
        rig.settle();
        QCOMPARE(rig.inventoryRequests(), 1);
        QCOMPARE(rig.h.count("products"), 0);
        QVERIFY(!rig.service->lastHydratedAt());
    }

    // The newest sales follow the products: at most five pages of 100, stored as synced
    // local sales with their lines; the run is complete only when they are.
    void downloadsTheNewestSales_data() {
        using Paging = FakeSalesHistory::Paging;
        QTest::addColumn<int>("count");
        QTest::addColumn<Paging>("paging");
        QTest::addColumn<QStringList>("queries");  // "page=N", "cursor=X" or "" per request
        QTest::addColumn<int>("stored");
        QTest::newRow("pages counted by the totals")
            << 250 << Paging::totals << QStringList{"page=1", "page=2", "page=3"} << 250;
        QTest::newRow("cursor pages, five at most")
            << 730 << Paging::cursors
            << QStringList{"page=1", "cursor=c100", "cursor=c200", "cursor=c300", "cursor=c400"}
            << 500;
        QTest::newRow("a repeated page ends the download")
            << 300 << Paging::repeatFirst << QStringList{"page=1", "cursor=c100"} << 100;
        // Without paging fields a page of at least the answer's limit (20 unless it says)
        // has a next one: the download asks until a page brings nothing new.
        QTest::newRow("no paging fields, one page")
            << 40 << Paging::bare << QStringList{"page=1", "page=2"} << 40;
        QTest::newRow("no paging fields, two pages")
            << 150 << Paging::bare << QStringList{"page=1", "page=2", "page=3"} << 150;
        QTest::newRow("hasMore false ends")
            << 300 << Paging::hasMoreFalse << QStringList{"page=1"} << 100;
        QTest::newRow("no sales") << 0 << Paging::totals << QStringList{"page=1"} << 0;
    }
    void downloadsTheNewestSales() {
        QFETCH(int, count);
        QFETCH(FakeSalesHistory::Paging, paging);
        QFETCH(QStringList, queries);
        QFETCH(int, stored);
        Rig rig;
        rig.api.fill(3);
        auto& sales = rig.withSales();
        sales.count = count;
        sales.paging = paging;
        // A sale recorded offline and not yet sent stays as it is.
        db::SalesCompanion local;
        local.id = QStringLiteral("op-local");
        local.receiptNumber = QStringLiteral("op-local");
        local.totalAmount = 50.0;
        local.amountPaid = 50.0;
        local.paymentMethod = QStringLiteral("cash");
        local.paymentStatus = QStringLiteral("paid");
        local.synced = false;
        await(rig.h.database->upsertSalesWithItems({local}, {}));

        rig.hydrate(true);
        QStringList sent;
        for (const auto& request : rig.salesRequests()) {
            QCOMPARE(request.query.value("limit"), QStringLiteral("100"));
            QVERIFY(!(request.query.contains("page") && request.query.contains("cursor")));
            sent << (request.query.contains("cursor")
                         ? QStringLiteral("cursor=") + request.query.value("cursor")
                         : QStringLiteral("page=") + request.query.value("page", "1"));
        }
        QCOMPARE(sent, queries);
        QCOMPARE(rig.h.count("sales", "synced = 1"), stored);
        QCOMPARE(rig.h.count("sale_items"), stored);
        QCOMPARE(rig.h.count("sales", "synced = 0"), 1);
        if (stored > 0) {
            // Keyed by the server's id, which is also its receipt number and remote id.
            QCOMPARE(rig.h.count("sales",
                                 "id = 's0000' AND receipt_number = 's0000' AND "
                                 "remote_id = 's0000' AND total_amount = 300"),
                     1);
            QCOMPARE(rig.h.count("sale_items", "id = 's0000:0' AND sale_id = 's0000'"), 1);
        }
        QCOMPARE(rig.h.count("products"), 3);
        QVERIFY(rig.service->lastHydratedAt());
    }

    void aFailedSalesPageLeavesTheRunIncomplete_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("retries");
        QTest::newRow("server error: three tries, then the ladder") << 503 << 3 << true;
        QTest::newRow("refused: no retry") << 403 << 1 << false;
    }
    void aFailedSalesPageLeavesTheRunIncomplete() {
        QFETCH(int, status);
        QFETCH(int, requests);
        QFETCH(bool, retries);
        Rig rig;
        rig.api.fill(3);
        rig.withSales().count = 10;
        rig.h.server->setFault(QStringLiteral("/sales"), Fault{.status = status});
        rig.hydrate(true);
        QCOMPARE(rig.salesRequests().size(), requests);
        QCOMPARE(rig.h.count("products"), 3);  // the products already written stay
        QCOMPARE(rig.h.count("sales"), 0);
        QVERIFY(!rig.service->lastHydratedAt());
        QCOMPARE(rig.service->pendingRetryDelay().has_value(), retries);
    }
};

PAZUNO_TEST_MAIN(TestCatalogHydration)
#include "tst_catalog_hydration.moc"
