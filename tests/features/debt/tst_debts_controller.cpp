// The debt list, offline first: the local rows at once and then exactly the server's
// page (written back into the table), local paging after a failed first page or while
// offline, generations (a stale answer never replaces a newer list), the search's
// debounce and matching, the summaries, and a debt whose repayment is still queued
// keeping its local balance against the server's page; coming back to the list (the page
// shown again, the Debts entry chosen) loads again only when the list is stale, keeping
// the debts listed meanwhile; a list loaded again keeps what the user had (as many debts
// as were listed, each listed one in its place with its new figures), online from the
// server's pages and offline from the table; and a sync run that synced something loads
// the shown list again.

#include <QtTest>

#include "core/sync/sync_test_support.h"
#include "core/utils/freshness.h"
#include "core/utils/ui_utils.h"
#include "core/widgets/toast_center.h"
#include "features/auth/controllers/main_controller.h"
#include "features/debt/controllers/debts_controller.h"

using namespace pazuno;
using namespace std::chrono_literals;
using pazuno::test::await;
using pazuno::test::FakeApiServer;
using pazuno::test::FakeResponse;
using pazuno::test::RecordedRequest;
using pazuno::test::SyncHarness;
using pazuno::test::SyncHarnessOptions;

namespace {

SyncHarnessOptions withNetwork() {
    SyncHarnessOptions o;
    o.withNetwork = true;
    return o;
}

Json serverDebt(const QString& id, const char* status = "pending", double outstanding = 1000) {
    Json d = Json::object();
    d["id"] = id.toStdString();
    d["customerName"] = ("Customer " + id).toStdString();
    d["totalAmount"] = 1500;
    d["outstandingAmount"] = outstanding;
    d["paidAmount"] = 1500 - outstanding;
    d["status"] = status;
    d["createdAt"] = "2026-03-01T09:00:00Z";
    d["updatedAt"] = "2026-03-01T09:00:00Z";
    return d;
}

Json page(const QStringList& ids, bool hasNext = false, const char* cursor = nullptr) {
    Json items = Json::array();
    for (const QString& id : ids) items.push_back(serverDebt(id));
    Json data = Json{{"items", items}, {"hasNext", hasNext}};
    if (cursor) data["nextCursor"] = cursor;
    return Json{{"success", true}, {"data", data}};
}

// A server that lists `debts` (ids, most recently changed first) by pages of 20, the
// cursor being the offset of the next page.
struct PagedServer {
    QStringList debts;
    QHash<QString, double> owed;  // outstanding by id; 1000 when not given
    void install(FakeApiServer& server) {
        server.route("GET", QStringLiteral("/debts"), [this](const RecordedRequest& r) {
            const int from = r.query.value("cursor").isEmpty()
                                 ? (std::max(1, r.query.value("page").toInt()) - 1) * 20
                                 : r.query.value("cursor").toInt();
            Json items = Json::array();
            for (int i = from; i < std::min<int>(from + 20, debts.size()); ++i)
                items.push_back(serverDebt(debts[i], "pending", owed.value(debts[i], 1000)));
            const bool more = from + 20 < debts.size();
            Json data = Json{{"items", items}, {"hasNext", more}};
            if (more) data["nextCursor"] = std::to_string(from + 20);
            return FakeResponse::ok(data);
        });
    }
    static QStringList named(int n) {
        QStringList ids;
        for (int i = 0; i < n; ++i) ids << QStringLiteral("d%1").arg(i, 2, 10, QLatin1Char('0'));
        return ids;
    }
};

struct List {
    List() : harness(withNetwork()) {
        toasts = std::make_shared<ToastCenter>(harness.clock);
        toasts->attachHost();
        registry().put<ToastCenter>(toasts);
        resetVisibleToasts();
        harness.server->route("GET", QStringLiteral("/debts/summary"),
                              FakeResponse::ok(Json{{"debtorCount", 7}, {"totalOutstanding", 9000},
                                                    {"overdueCount", 2}}));
        answer(page({}));
    }
    ~List() {
        if (controller) controller->onClose();
    }
    void answer(const Json& body) {
        harness.server->route("GET", QStringLiteral("/debts"), FakeResponse::json(200, body));
    }
    // n local rows "<prefix>00".., the last one most recently updated.
    void localRows(int n, const QString& prefix = QStringLiteral("l"), bool synced = true,
                   const QString& status = QStringLiteral("pending")) {
        std::vector<db::DebtsCompanion> rows;
        for (int i = 0; i < n; ++i) {
            db::DebtsCompanion row;
            row.id = prefix + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            row.customerName = QStringLiteral("Local ") + row.id.value();
            row.totalAmount = 1500.0;
            row.outstandingBalance = status == QLatin1String("paid") ? 0.0 : 1000.0;
            row.status = status;
            row.createdAt = harness.clock.now().addSecs(60 * (i - n));
            row.updatedAt = harness.clock.now().addSecs(60 * (i - n));
            row.synced = synced;
            rows.push_back(std::move(row));
        }
        await(harness.database->upsertDebts(std::move(rows)));
    }
    DebtsController& make() {
        controller = std::make_unique<DebtsController>(harness.clock);
        return *controller;
    }
    QStringList ids() const {
        QStringList out;
        for (const Debt& d : controller->debts()) out << d.id;
        return out;
    }
    int listRequests() const { return harness.server->count("GET", QStringLiteral("/debts")); }
    void offline() { harness.network->markServerUnreachable(QStringLiteral("test")); }

    SyncHarness harness;
    std::shared_ptr<ToastCenter> toasts;
    std::unique_ptr<DebtsController> controller;
};

}  // namespace

class TestDebtsController : public QObject {
    Q_OBJECT

private slots:
    void localRowsShowFirstThenExactlyTheServersPage() {
        List l;
        l.localRows(3);
        l.answer(page({QStringLiteral("s1"), QStringLiteral("s2")}, true, "c2"));
        l.harness.server->setFault(QStringLiteral("/debts"), test::Fault{.hang = true, .times = 1});
        auto& list = l.make();
        auto load = list.fetchInitialData();
        QTRY_COMPARE(l.ids(), (QStringList{"l02", "l01", "l00"}));
        // Something is on screen (the rows, then the local summary read just after them):
        // no longer the first load's skeleton, while the server's page is still awaited.
        QTRY_VERIFY(!list.isInitialLoad());
        QVERIFY(list.isRefreshing());
        QVERIFY(!list.isFetchingMore());
        QTRY_COMPARE(l.harness.server->heldCount(), 1);
        l.harness.server->releaseHeld(200, QByteArray::fromStdString(json::dump(
                                                page({QStringLiteral("s1"), QStringLiteral("s2")}, true, "c2"))));
        await(std::move(load));
        QCOMPARE(l.ids(), (QStringList{"s1", "s2"}));
        QVERIFY(list.hasMore());
        QCOMPARE(list.currentPage(), 2);
        QVERIFY(!list.isLoading() && !list.isRefreshing() && !list.isInitialLoad());
        // The server's debts are in the table for the next offline visit, marked synced.
        const auto stored = await(l.harness.database->getDebtById(QStringLiteral("s1")));
        QVERIFY(stored && stored->synced);
        QCOMPARE(list.summary()->debtorCount, qint64(7));
        QCOMPARE(list.summary()->overdueCount, qint64(2));
    }

    void anEmptyTableKeepsTheSkeletonUntilTheServerAnswers() {
        List l;
        l.answer(page({QStringLiteral("s1")}));
        l.harness.server->setFault(QStringLiteral("/debts"), test::Fault{.hang = true, .times = 1});
        auto& list = l.make();
        auto load = list.fetchInitialData();
        QTRY_COMPARE(l.harness.server->heldCount(), 1);
        QVERIFY(list.isInitialLoad());
        l.harness.server->releaseHeld(200, QByteArray::fromStdString(json::dump(page({QStringLiteral("s1")}))));
        await(std::move(load));
        QVERIFY(!list.isInitialLoad());
        QCOMPARE(l.ids(), QStringList{"s1"});
    }

    void aFailedFirstPageKeepsLocalRowsAndPagesLocally() {
        List l;
        l.localRows(45);
        l.harness.server->route("GET", QStringLiteral("/debts"),
                                FakeResponse::error(500, "boom"));
        auto& list = l.make();
        await(list.fetchInitialData());
        QCOMPARE(list.debts().size(), std::size_t(20));
        QCOMPARE(list.errorMessageText(), Failure::genericMessage());
        QVERIFY(list.isPagingLocally());
        // Online all along, yet the next pages come from the table at offset 20 and 40.
        await(list.loadMore());
        QCOMPARE(list.debts().size(), std::size_t(40));
        await(list.loadMore());
        QCOMPARE(list.debts().size(), std::size_t(45));
        QVERIFY(!list.hasMore());
        await(list.loadMore());  // nothing further
        QCOMPARE(l.listRequests(), 1);
    }

    void offlineTheTablePagesByTwenty() {
        List l;
        l.localRows(20);
        l.offline();
        auto& list = l.make();
        await(list.fetchInitialData());
        QCOMPARE(list.debts().size(), std::size_t(20));
        QVERIFY(list.hasMore());
        QCOMPARE(list.currentPage(), 2);
        await(list.loadMore());
        QCOMPARE(list.debts().size(), std::size_t(20));
        QVERIFY(!list.hasMore());
        QCOMPARE(l.listRequests(), 0);
        // The local summary counts every row and knows of nothing overdue.
        QCOMPARE(list.summary()->debtorCount, qint64(20));
        QCOMPARE(list.summary()->totalOutstanding, 20000.0);
        QCOMPARE(list.summary()->overdueCount, qint64(0));
    }

    void furtherServerPagesAppendOnceAndStopOffline() {
        List l;
        l.answer(page({QStringLiteral("s1"), QStringLiteral("s2")}, true, "c2"));
        auto& list = l.make();
        await(list.fetchInitialData());
        // The next page repeats s2 and brings s3: listed once each.
        l.answer(page({QStringLiteral("s2"), QStringLiteral("s3")}, true, "c3"));
        await(list.loadMore());
        QCOMPARE(l.ids(), (QStringList{"s1", "s2", "s3"}));
        const auto asked = l.harness.server->requests("GET", QStringLiteral("/debts")).last();
        QCOMPARE(asked.query.value("cursor"), QStringLiteral("c2"));
        l.offline();
        await(list.loadMore());
        QCOMPARE(list.errorMessageText(), QStringLiteral("You're offline. Reconnect to load more debts."));
        QCOMPARE(l.listRequests(), 2);
        QVERIFY(!list.isLoading());
    }

    void aStaleAnswerNeverReplacesANewerList() {
        List l;
        auto& list = l.make();
        l.harness.server->setFault(QStringLiteral("/debts"), test::Fault{.hang = true, .times = 1});
        auto first = list.fetchInitialData();
        QTRY_COMPARE(l.harness.server->heldCount(), 1);
        // A new filter while the first page is awaited: its answer lands first.
        l.answer(page({QStringLiteral("paid1")}));
        list.setStatusFilter(QStringLiteral("paid"));
        QTRY_COMPARE(l.ids(), QStringList{"paid1"});
        QTRY_VERIFY(!list.isLoading());
        l.harness.server->releaseHeld(200, QByteArray::fromStdString(json::dump(page({QStringLiteral("old")}))));
        await(std::move(first));
        QCOMPARE(l.ids(), QStringList{"paid1"});
        QVERIFY(!list.isLoading());
        // The same filter again asks for nothing.
        const int asked = l.listRequests();
        list.setStatusFilter(QStringLiteral("paid"));
        QTest::qWait(20);  // no request may follow
        QCOMPARE(l.listRequests(), asked);
        QCOMPARE(l.harness.server->requests("GET", QStringLiteral("/debts")).last().query.value("status"),
                 QStringLiteral("paid"));
    }

    void typingFiltersAtOnceAndReloadsOnceItRests() {
        List l;
        l.localRows(2);
        l.offline();
        auto& list = l.make();
        await(list.fetchInitialData());
        QSignalSpy loads(&list, &DebtsController::loadStateChanged);
        for (const char* typed : {"L", "Lo", "Local l01"}) {
            list.setSearchQuery(QString::fromLatin1(typed));
            l.harness.clock.advance(300ms);
        }
        QCOMPARE(list.filteredDebts().size(), std::size_t(1));  // at once
        const int before = int(loads.count());
        QCOMPARE(before, 0);  // nothing reloaded while typing went on
        l.harness.clock.advance(500ms);
        QTRY_VERIFY(loads.count() > before);
        QTRY_VERIFY(!list.isLoading());
        QCOMPARE(l.ids(), QStringList{"l01"});  // the table searched with the text
    }

    void theSearchMatchesMoreThanNames_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("matches");
        QTest::newRow("description") << "canteen" << QStringList{"d1"};
        QTest::newRow("id") << "D2" << QStringList{"d2"};
        QTest::newRow("item name") << "semovita" << QStringList{"d2"};
        QTest::newRow("e-mail") << "ADA@" << QStringList{"d1"};
        QTest::newRow("blank") << "  " << QStringList{"d1", "d2"};
    }
    void theSearchMatchesMoreThanNames() {
        QFETCH(QString, query);
        QFETCH(QStringList, matches);
        List l;
        Json a = serverDebt(QStringLiteral("d1"));
        a["description"] = "Rice for his canteen";
        a["customerEmail"] = "ada@shop.ng";
        Json b = serverDebt(QStringLiteral("d2"), "partial");
        b["items"] = Json::array({Json{{"name", "Golden Penny Semovita"}}});
        l.answer(Json{{"data", {{"items", Json::array({a, b})}}}});
        auto& list = l.make();
        await(list.fetchInitialData());
        list.setSearchQuery(query);
        QStringList found;
        for (const Debt& d : list.filteredDebts()) found << d.id;
        QCOMPARE(found, matches);
    }

    void allIsEveryStatusYetGoesOutAsGiven() {
        List l;
        Json body = page({});
        body["data"]["items"] = Json::array({serverDebt(QStringLiteral("d1"), "paid", 0),
                                             serverDebt(QStringLiteral("d2"), "Partial")});
        l.answer(body);
        auto& list = l.make();
        await(list.fetchInitialData());
        list.setStatusFilter(QStringLiteral("all"));
        QTRY_VERIFY(l.listRequests() == 2);
        QTRY_VERIFY(!list.isLoading());
        QCOMPARE(l.harness.server->requests("GET", QStringLiteral("/debts")).last().query.value("status"),
                 QStringLiteral("all"));
        QCOMPARE(list.filteredDebts().size(), std::size_t(2));
    }

    void theListFollowsTheDetail() {
        List l;
        l.answer(page({QStringLiteral("s1")}));
        auto& list = l.make();
        await(list.fetchInitialData());
        const int summaries = l.harness.server->count("GET", QStringLiteral("/debts/summary"));
        Debt changed = list.debts().front();
        changed.id = QStringLiteral("unknown");
        list.updateDebtInList(changed);
        QTest::qWait(20);  // no summary may be asked for
        QCOMPARE(l.harness.server->count("GET", QStringLiteral("/debts/summary")), summaries);
        changed.id = QStringLiteral("s1");
        changed.outstandingAmount = 1;
        list.updateDebtInList(changed);
        QCOMPARE(list.debts().front().outstandingAmount, 1.0);
        QTRY_COMPARE(l.harness.server->count("GET", QStringLiteral("/debts/summary")), summaries + 1);
        list.removeDebtFromList(QStringLiteral("nobody"));
        QTRY_COMPARE(l.harness.server->count("GET", QStringLiteral("/debts/summary")), summaries + 2);
        list.removeDebtFromList(QStringLiteral("s1"));
        QVERIFY(list.debts().empty());
    }

    void aDebtWithAQueuedRepaymentKeepsItsLocalFigures() {
        List l;
        // A repayment of 300 saved on this device: 700 left, part paid, not synced.
        db::DebtsCompanion row;
        row.id = QStringLiteral("d1");
        row.customerName = QStringLiteral("Ada");
        row.totalAmount = 1500.0;
        row.outstandingBalance = 700.0;
        row.status = QStringLiteral("partial");
        row.createdAt = l.harness.clock.now();
        row.updatedAt = l.harness.clock.now();
        row.synced = false;
        await(l.harness.database->upsertDebts({row}));
        l.harness.queueRow(QStringLiteral("op-1"), QStringLiteral("debt.recordPayment"),
                           QStringLiteral(R"({"debtId":"d1","type":"payment","amount":300.0})"),
                           l.harness.clock.now());
        // The server does not know it yet.
        Json answer = page({});
        answer["data"]["items"] = Json::array({serverDebt(QStringLiteral("d1"), "pending", 1000)});
        l.answer(answer);
        auto& list = l.make();
        await(list.fetchInitialData());
        const Debt shown = list.debts().front();
        QCOMPARE(shown.outstandingAmount, 700.0);
        QCOMPARE(shown.paidAmount, 800.0);
        QCOMPARE(shown.status, QStringLiteral("partial"));
        const auto stored = await(l.harness.database->getDebtById(QStringLiteral("d1")));
        QCOMPARE(stored->outstandingBalance, 700.0);
        QCOMPARE(stored->status, QStringLiteral("partial"));
        QVERIFY(!stored->synced);
    }

    // Coming back to the list loads it again, unforced, only when it is stale: a write
    // since its load began (sent to the server or kept on this device), 60 seconds, or a
    // load that never had the server's page. Meanwhile the debts stay listed; then the new
    // debtor is there.
    void comingBackLoadsAgainOnlyWhenStale_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QString>("back");  // "shown again" or "entry chosen"
        QTest::addColumn<bool>("loads");
        for (const char* back : {"shown again", "entry chosen"}) {
            const auto row = [back](const char* name) {
                return &QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(name, back)));
            };
            *row("nothing") << "nothing" << back << false;
            *row("59 s") << "59 s" << back << false;
            *row("60 s") << "60 s" << back << true;
            *row("a sale sent") << "sale sent" << back << true;
            *row("a credit sale kept offline") << "offline sale" << back << true;
            *row("the server's page failed") << "failed page" << back << true;
        }
    }
    void comingBackLoadsAgainOnlyWhenStale() {
        QFETCH(QString, meanwhile);
        QFETCH(QString, back);
        QFETCH(bool, loads);
        List l;
        l.answer(page({QStringLiteral("s1")}));
        l.harness.server->route("POST", QStringLiteral("/sales"), FakeResponse::error(500, "down"));
        // Known on this device too, so that a failed server page still lists it.
        await(l.harness.database->upsertDebts({db::DebtsCompanion{
            .id = "s1", .customerName = "Customer s1", .totalAmount = 1500.0,
            .outstandingBalance = 1000.0, .status = "pending", .createdAt = l.harness.clock.now(),
            .updatedAt = l.harness.clock.now(), .synced = true}}));
        if (meanwhile == QLatin1String("failed page"))
            l.harness.server->setFault(QStringLiteral("/debts"),
                                       test::Fault{.status = 500, .body = "{}", .times = 1});
        // A manager's menu: Sales, Inventory, Debts, Settings.
        auto& shell = registry().put<MainController>(std::make_shared<MainController>(
            [] { return std::optional<QString>(QStringLiteral("manager")); }));
        auto& list = l.make();
        list.onInit();
        QTRY_VERIFY(!list.isLoading());
        QCOMPARE(l.ids(), QStringList{"s1"});
        const int before = l.listRequests();

        const QDateTime now = l.harness.clock.now();
        if (meanwhile == QLatin1String("59 s")) l.harness.clock.advance(59s);
        if (meanwhile == QLatin1String("60 s")) l.harness.clock.advance(60s);
        if (meanwhile == QLatin1String("sale sent")) {
            try {
                await(l.harness.api->post(QStringLiteral("/sales"), Json::object()));
            } catch (const std::exception&) {
            }
        }
        if (meanwhile == QLatin1String("offline sale")) {
            await(l.harness.database->recordSaleTransaction(
                db::SalesCompanion{.id = "op-9", .receiptNumber = "REC-9", .totalAmount = 700.0,
                                   .amountPaid = 200.0, .paymentMethod = "cash",
                                   .paymentStatus = "partial", .createdAt = now, .synced = false},
                {},
                db::DebtsCompanion{.id = "op-9", .customerName = "Ada", .totalAmount = 700.0,
                                   .outstandingBalance = 500.0, .status = "partial",
                                   .createdAt = now, .updatedAt = now, .synced = false},
                db::SyncQueueCompanion{.id = "q-op-9", .operationId = "op-9",
                                       .type = "sale.create", .clientTimestamp = now,
                                       .payloadJson = "{}", .syncStatus = "pending"}));
        }

        // The server lists the new debtor now; its page is held until the list is checked.
        l.answer(page({QStringLiteral("s2"), QStringLiteral("s1")}));
        l.harness.server->setFault(QStringLiteral("/debts"), test::Fault{.hang = true, .times = 1});
        if (back == QLatin1String("shown again"))
            list.showAgain();
        else
            shell.changeTab(2);
        if (!loads) {
            // A load starts at once when it starts at all.
            QVERIFY(!list.isLoading());
            QCOMPARE(l.listRequests(), before);
            QCOMPARE(l.ids(), QStringList{"s1"});
            return;
        }
        QVERIFY(list.isLoading());
        QTRY_COMPARE(l.harness.server->heldCount(), 1);
        QCOMPARE(l.listRequests(), before + 1);
        QTRY_VERIFY(!list.isInitialLoad());
        QVERIFY(l.ids().contains(QStringLiteral("s1")));
        // Coming back again while it loads asks for nothing more.
        list.showAgain();
        shell.changeTab(2);
        l.harness.server->releaseHeld(
            200, QByteArray::fromStdString(
                     json::dump(page({QStringLiteral("s2"), QStringLiteral("s1")}))));
        QTRY_COMPARE(l.ids(), (QStringList{"s2", "s1"}));
        QTRY_VERIFY(!list.isLoading());
        QCOMPARE(l.listRequests(), before + 1);
        // Fresh again: coming back once more asks for nothing.
        list.showAgain();
        QVERIFY(!list.isLoading());
        QCOMPARE(l.listRequests(), before + 1);
    }

    // Loaded again because it was not fresh (a write, 60 s, offline), the list keeps the
    // debts listed: the changed one in its place with its new figures, one new to the list
    // first, one pushed past the listed extent gone (the next page brings it).
    void aListLoadedAgainKeepsWhatTheUserHad_data() {
        QTest::addColumn<QString>("why");
        QTest::newRow("a write") << "write";
        QTest::newRow("60 s") << "60 s";
        QTest::newRow("offline") << "offline";
    }
    void aListLoadedAgainKeepsWhatTheUserHad() {
        QFETCH(QString, why);
        List l;
        PagedServer shop;
        shop.debts = PagedServer::named(45);
        shop.install(*l.harness.server);
        if (why == QLatin1String("offline")) {
            // The table as the server left it, d00 the most recently changed; offline.
            std::vector<db::DebtsCompanion> rows;
            for (int i = 0; i < 45; ++i) {
                const QString id = shop.debts[i];
                rows.push_back(db::DebtsCompanion{
                    .id = id, .customerName = QStringLiteral("Customer ") + id,
                    .totalAmount = 1500.0, .outstandingBalance = 1000.0, .status = "pending",
                    .createdAt = l.harness.clock.now().addSecs(-i),
                    .updatedAt = l.harness.clock.now().addSecs(-i), .synced = true});
            }
            await(l.harness.database->upsertDebts(std::move(rows)));
            l.offline();
        }
        auto& list = l.make();
        await(list.fetchInitialData());
        await(list.loadMore());
        QCOMPARE(list.debts().size(), std::size_t(40));
        QVERIFY(list.hasMore());
        const int asked = l.listRequests();

        // Meanwhile d25 was paid down (now the most recently changed) and "new" owes.
        if (why == QLatin1String("offline")) {
            await(l.harness.database->upsertDebts(
                {db::DebtsCompanion{.id = "d25", .customerName = "Customer d25",
                                    .totalAmount = 1500.0, .outstandingBalance = 400.0,
                                    .status = "pending", .createdAt = l.harness.clock.now(),
                                    .updatedAt = l.harness.clock.now().addSecs(1), .synced = true},
                 db::DebtsCompanion{.id = "new", .customerName = "Customer new",
                                    .totalAmount = 1500.0, .outstandingBalance = 1000.0,
                                    .status = "pending", .createdAt = l.harness.clock.now(),
                                    .updatedAt = l.harness.clock.now().addSecs(2), .synced = true}}));
        } else {
            shop.debts.removeAll(QStringLiteral("d25"));
            shop.debts.prepend(QStringLiteral("d25"));
            shop.debts.prepend(QStringLiteral("new"));
            shop.owed.insert(QStringLiteral("d25"), 400);
            if (why == QLatin1String("write")) noteShopWrite();
            else l.harness.clock.advance(60s);
        }
        list.showAgain();
        // Offline, this device's table may have answered before the call returns (a read
        // the database worker has already finished is taken at once).
        if (why != QLatin1String("offline")) QVERIFY(list.isLoading());
        QVERIFY(!list.isInitialLoad());
        // The listed debts stay while it loads.
        QCOMPARE(list.debts().size(), std::size_t(40));
        QTRY_VERIFY(!list.isLoading());

        QStringList expected{QStringLiteral("new")};
        expected << PagedServer::named(39);
        QCOMPARE(l.ids(), expected);
        QCOMPARE(list.debts()[26].id, QStringLiteral("d25"));
        QCOMPARE(list.debts()[26].outstandingAmount, 400.0);
        // As many debts as were listed, asked for by the pages they take.
        QCOMPARE(l.listRequests(), why == QLatin1String("offline") ? 0 : asked + 2);
        QVERIFY(list.hasMore());
        // The next page goes on where the reloaded ones ended: d38 and on.
        await(list.loadMore());
        QCOMPARE(l.ids().mid(39, 2), (QStringList{"d38", "d39"}));
        QCOMPARE(list.debts().size(), std::size_t(46));
        QVERIFY(!list.hasMore());
    }

    // A sync run that synced something loads the list again while its page is shown
    // (keeping its debts); hidden, or a run that synced nothing, asks for nothing.
    void aSyncThatSyncedSomethingReloadsTheShownList_data() {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("synced");
        QTest::addColumn<bool>("loads");
        QTest::newRow("shown, synced") << true << true << true;
        QTest::newRow("shown, nothing synced") << true << false << false;
        QTest::newRow("hidden, synced") << false << true << false;
    }
    void aSyncThatSyncedSomethingReloadsTheShownList() {
        QFETCH(bool, shown);
        QFETCH(bool, synced);
        QFETCH(bool, loads);
        List l;
        PagedServer shop;
        shop.debts = PagedServer::named(30);
        shop.install(*l.harness.server);
        auto& list = l.make();
        list.onInit();
        QTRY_VERIFY(!list.isLoading());
        await(list.loadMore());
        QCOMPARE(list.debts().size(), std::size_t(30));
        list.setPageShown(shown);
        shop.owed.insert(QStringLiteral("d27"), 250);
        const int asked = l.listRequests();
        const int summaries = l.harness.server->count("GET", QStringLiteral("/debts/summary"));
        if (synced) l.harness.queueAdjustments(1);
        const SyncRunResult run = l.harness.run();
        QCOMPARE(run.synced, synced ? 1 : 0);
        if (!loads) {
            QTest::qWait(20);  // no load may start
            QVERIFY(!list.isLoading());
            QCOMPARE(l.listRequests(), asked);
            return;
        }
        QTRY_VERIFY(!list.isLoading());
        QCOMPARE(l.listRequests(), asked + 2);
        QCOMPARE(l.harness.server->count("GET", QStringLiteral("/debts/summary")), summaries + 1);
        QCOMPARE(list.debts().size(), std::size_t(30));
        QCOMPARE(list.debts()[27].outstandingAmount, 250.0);
    }

    // A forced refresh goes out even while the list is fresh.
    void aRefreshLoadsEvenWhenFresh() {
        List l;
        l.answer(page({QStringLiteral("s1")}));
        auto& list = l.make();
        await(list.fetchInitialData());
        QVERIFY(list.isFresh());
        await(list.refreshData());
        QCOMPARE(l.listRequests(), 2);
    }
};

PAZUNO_TEST_MAIN(TestDebtsController)
#include "tst_debts_controller.moc"
