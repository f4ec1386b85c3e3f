// The sales list: offline-first loading (local pages, unsynced sales first, a local
// id winning over the server's), the local copy of server pages, deletion with the
// local rows, the manual sync guard, and the cart's merge rules.

#include <QtTest>

#include "core/routing/main_app_slots.h"
#include "core/sync/sync_test_support.h"
#include "core/utils/extensions.h"
#include "core/utils/ui_utils.h"
#include "core/widgets/toast_center.h"
#include "features/sales/controllers/sales_controller.h"
#include "features/sales/controllers/sync_issues_controller.h"
#include "features/sales/utils/sale_local_cache.h"

using namespace pazuno;
using namespace std::chrono_literals;
using pazuno::test::await;
using pazuno::test::FakeResponse;
using pazuno::test::SyncHarness;
using pazuno::test::SyncHarnessOptions;

namespace {

// Turns on the harness's network option; the tests below that mark the server unreachable or
// reachable go through harness.network.
SyncHarnessOptions withNetwork() {
    SyncHarnessOptions o;
    o.withNetwork = true;
    return o;
}

// The fixture that the test slots build for themselves, so rows, routes and toasts from one test
// don't reach the next through it. It joins a harness (database, fake server, clock, network
// state) with a toast center and the sales controller under test.
struct History {
    History() : harness(withNetwork()) {
        toasts = std::make_shared<ToastCenter>(harness.clock);
        toasts->attachHost();
        // The toast center is put in the registry before the controller is created, and the same
        // object is kept here, so lastToast() reads the messages that controller calls raise
        // through the registry.
        registry().put<ToastCenter>(toasts);
        resetVisibleToasts();
        sales = std::make_shared<SalesController>(harness.clock);
    }
    // n local sales "<prefix>00".., one minute apart, the last one newest.
    void localSales(int n, bool synced, const QString& prefix, int minutesBack = 0) {
        // The rows have no sale items, customer or cashier, which tests below rely on when they
        // check what is shown for missing values. Totals run 100, 101, 102 and so on, so a total
        // also tells which row it is. The ids are padded to two digits, enough for up to 100 rows
        // in one call.
        std::vector<db::SalesCompanion> rows;
        for (int i = 0; i < n; ++i) {
            db::SalesCompanion row;
            row.id = prefix + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            row.receiptNumber = row.id.value();
            row.totalAmount = 100.0 + i;
            row.amountPaid = 100.0 + i;
            row.paymentMethod = QStringLiteral("cash");
            row.paymentStatus = QStringLiteral("paid");
            // The offset is negative for each row, so no sale lies in the future. With n = 45 and
            // minutesBack = 0, row 44 is one minute old and row 0 is 45 minutes old; with n = 10
            // and minutesBack = 100, the rows are 101 to 110 minutes old.
            row.createdAt = harness.clock.now().addSecs(60 * (i - n - minutesBack));
            row.synced = synced;
            rows.push_back(std::move(row));
        }
        await(harness.database->upsertSalesWithItems(std::move(rows), {}));
    }
    // Sets what the fake server answers to GET /sales; tests call it again to change the answer.
    // The extra argument is a JSON object whose fields go beside the items, for example hasNext.
    // The sales share one total (999) and one creation time, so a 999 marks a sale as the server's
    // copy.
    void serverPage(const QStringList& ids, const char* extra = "{}") {
        Json page = json::parse(extra);
        Json list = Json::array();
        for (const QString& id : ids) {
            Json s = Json::object();
            s["id"] = id.toStdString();
            s["totalAmount"] = 999;
            s["createdAt"] = "2026-03-01T09:00:00Z";
            list.push_back(s);
        }
        page["items"] = list;
        Json answer = Json::object();
        answer["data"] = page;
        harness.server->route("GET", QStringLiteral("/sales"), FakeResponse::json(200, answer));
    }
    QStringList ids() const {
        QStringList out;
        // A sale without an id shows up as "?", so it fails the comparison visibly instead of
        // being dropped from the list.
        for (const Sale& s : sales->sales()) out << s.id.value_or(QStringLiteral("?"));
        return out;
    }
    QString lastToast() const {
        const auto all = toasts->toasts();
        // The title of the last toast in the list, or an empty string when none was raised, so a
        // missing toast fails the comparison rather than reading past an empty list.
        return all.isEmpty() ? QString() : all.last().toMap().value("title").toString();
    }

    // Declared first on purpose: members are built in this order and destroyed in reverse, so the
    // harness, whose clock is handed to the other two, is there before them and outlives them.
    SyncHarness harness;
    std::shared_ptr<ToastCenter> toasts;
    std::shared_ptr<SalesController> sales;
};

// A cart line for one fixed product, so two such lines compete for the same place in the cart. The
// quantity counts base pieces, while unitQuantity counts the unit sold and unitPrice is the price
// of one such unit: a dozen at 1200 is quantity 12, unitQuantity 1, unitPrice 1200.
SaleItem cartLine(double quantity, double unitPrice, const QString& unit, double unitQuantity) {
    SaleItem item;
    item.productId = QStringLiteral("p1");
    item.productName = QStringLiteral("Sugar");
    item.quantity = quantity;
    item.unitPrice = unitPrice;
    item.costPrice = 50;
    item.unit = unit;
    item.unitQuantity = unitQuantity;
    return item;
}

}  // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the table for the slot of
// the same name, which then runs once per row and reads its values with QFETCH.
class TestSalesList : public QObject {
    Q_OBJECT

private slots:
    void offlinePagesThroughLocalRows() {
        History h;
        // Set before the first load, so that the load goes straight to the local table; the
        // request count at the end proves the server was not even tried.
        h.harness.network->markServerUnreachable(QStringLiteral("test"));
        h.localSales(45, true, QStringLiteral("s"));
        await(h.sales->getSales(true));
        QCOMPARE(int(h.sales->sales().size()), 20);
        QCOMPARE(h.sales->sales().front().id, QStringLiteral("s44"));  // newest first
        QVERIFY(h.sales->hasMore());
        // After a load the page number already names the page to fetch next, so it is 2 once page
        // 1 is in.
        QCOMPARE(h.sales->currentPage(), 2);
        await(h.sales->getSales());
        QCOMPARE(int(h.sales->sales().size()), 40);
        await(h.sales->getSales());
        // 45 rows come as 20, 20 and 5; the short third page is what ends the paging.
        QCOMPARE(int(h.sales->sales().size()), 45);
        QVERIFY(!h.sales->hasMore());
        QVERIFY(!h.sales->isLoading());
        QCOMPARE(int(h.harness.server->requests("GET", QStringLiteral("/sales")).size()), 0);
    }

    void unsyncedLocalSalesLeadAndWin() {
        History h;
        // Older synced rows that must not appear in the expected list: online, the server's page
        // speaks for synced sales, and from the local table only the unsynced ones are put in
        // front.
        h.localSales(10, true, QStringLiteral("old"), 100);
        h.localSales(3, false, QStringLiteral("u"));
        for (const char* id : {"u00", "u01", "u02"})
            h.harness.queueRow(QString::fromLatin1(id), QStringLiteral("sale.create"),
                               QStringLiteral("{}"), h.harness.clock.now());
        // u01 is known to both sides. Its server copy must be dropped, or the sale would be listed
        // twice, once with the local total and once with 999.
        h.serverPage({QStringLiteral("u01"), QStringLiteral("srv-a"), QStringLiteral("srv-b")});
        await(h.sales->getSales(true));
        QCOMPARE(h.ids(), QStringList({"u02", "u01", "u00", "srv-a", "srv-b"}));
        // Index 1 is u01, the sale both sides hold, so these checks show that the local version
        // was the one kept.
        const Sale& local = h.sales->sales()[1];
        QVERIFY(!local.isSynced);
        QCOMPARE(local.syncStatus, QStringLiteral("pending"));
        QCOMPARE(local.customerName, std::optional<QString>());  // none stored, none shown
        // localSales() stores no cashier, so this name and role are supplied when the row is
        // turned into a sale.
        QCOMPARE(local.createdByDetails->name, QStringLiteral("Cashier"));
        QCOMPARE(local.createdByDetails->role, QStringLiteral("staff"));
        // The server page was copied into the local database as synced rows.
        QCOMPARE(h.harness.count("sales", "\"id\" = 'srv-a' AND \"synced\" = 1"), 1);
    }

    void queueStateShowsOnLocalSales() {
        History h;
        h.localSales(2, false, QStringLiteral("u"));
        // Only u01 gets a queue row. The queue's operation id equals the sale's id, which ties a
        // queue state to its sale.
        h.harness.queueRow(QStringLiteral("u01"), QStringLiteral("sale.create"),
                           QStringLiteral("{}"), h.harness.clock.now());
        await(h.harness.database->markConflict(QStringLiteral("u01"),
                                               QStringLiteral("Out of stock")));
        // The empty page matters: the server was reached and did not list u00. Offline, the same
        // unqueued sale counts as pending, as the "no queue entry" row of the next test shows.
        h.serverPage({});
        await(h.sales->getSales(true));
        QCOMPARE(h.ids(), QStringList({"u01", "u00"}));
        QCOMPARE(h.sales->sales()[0].syncStatus, QStringLiteral("conflict"));
        QCOMPARE(h.sales->sales()[0].syncError, QStringLiteral("Out of stock"));
        // Neither queued nor known to the server: nothing will ever send it.
        QCOMPARE(h.sales->sales()[1].syncStatus, QStringLiteral("error"));
        QCOMPARE(h.sales->sales()[1].syncError, QStringLiteral("Not queued for sync"));
    }

    // The offline page read and the single-sale lookup give one local sale the same
    // sync state: synced; recorded but never queued; queued; parked after failed
    // attempts; in conflict; and a queue row already synced while the sale is not.
    void localSyncStateAlikeInPageAndLookup_data() {
        QTest::addColumn<bool>("synced");
        QTest::addColumn<QString>("queueStatus");  // "" = no queue row
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expectedStatus");
        QTest::addColumn<QString>("expectedError");  // "-" = none
        QTest::newRow("synced") << true << ""
                                << ""
                                << "synced"
                                << "-";
        // Unlike the online case above, there is no answer from the server here to hold against
        // the sale, so it stays pending and carries no error.
        QTest::newRow("no queue entry") << false << ""
                                        << ""
                                        << "pending"
                                        << "-";
        QTest::newRow("queued") << false << "pending"
                                << ""
                                << "pending"
                                << "-";
        // A message alone does not make an error: while the queue row is still pending the sale is
        // too, but the text of the last failure is passed on.
        QTest::newRow("queued after a failed try") << false << "pending"
                                                   << "Timed out"
                                                   << "pending"
                                                   << "Timed out";
        QTest::newRow("failed") << false << "error"
                                << "Server said no"
                                << "error"
                                << "Server said no";
        QTest::newRow("conflict") << false << "conflict"
                                  << "Out of stock"
                                  << "conflict"
                                  << "Out of stock";
        // The sale's own synced flag decides. A finished queue row must not make the sale look
        // synced before its row says so.
        QTest::newRow("queue row synced, sale not yet") << false << "synced"
                                                        << ""
                                                        << "pending"
                                                        << "-";
    }
    void localSyncStateAlikeInPageAndLookup() {
        QFETCH(bool, synced);
        QFETCH(QString, queueStatus);
        QFETCH(QString, message);
        QFETCH(QString, expectedStatus);
        QFETCH(QString, expectedError);
        History h;
        h.harness.network->markServerUnreachable(QStringLiteral("test"));
        h.localSales(1, synced, QStringLiteral("x"));
        const QString id = QStringLiteral("x00");
        if (!queueStatus.isEmpty()) {
            h.harness.queueRow(id, QStringLiteral("sale.create"), QStringLiteral("{}"),
                               h.harness.clock.now());
            // The row is queued normally and then updated directly, so one piece of code can
            // produce each state in the table. An empty message is written as NULL, so that no
            // error is expected back rather than an empty one.
            await(h.harness.database->run([=](db::Connection& c) {
                c.execute(
                    R"(UPDATE "sync_queue" SET "sync_status" = ?, "conflict_message" = ? WHERE "operation_id" = ?)",
                    queueStatus, message.isEmpty() ? std::nullopt : std::optional<QString>(message),
                    id);
            }));
        }
        // The "-" marker becomes an empty optional, which keeps "no error" distinct from an error
        // with empty text.
        const std::optional<QString> error =
            expectedError == QLatin1String("-") ? std::nullopt : std::optional(expectedError);

        await(h.sales->getSales(true));
        QCOMPARE(h.ids(), QStringList({id}));
        const Sale listed = h.sales->sales().front();
        QCOMPARE(listed.isSynced, synced);
        QCOMPARE(listed.syncStatus, expectedStatus);
        QCOMPARE(listed.syncError, error);

        // The second way to the same sale: the lookup by id must agree with the page read on the
        // flag, the status and the error, or a list and a detail view could contradict each other.
        const std::optional<Sale> found = await(h.sales->findLocalSale(id));
        QVERIFY(found);
        QCOMPARE(found->isSynced, synced);
        QCOMPARE(found->syncStatus, expectedStatus);
        QCOMPARE(found->syncError, error);
        // Counts requests of any method and path, so neither the page read nor the lookup may
        // contact the server.
        QCOMPARE(int(h.harness.server->requests().size()), 0);
    }

    void serverErrorFallsBackToLocalRows() {
        History h;
        // 25 rows make one full page of 20 and a rest of 5, enough to see both the fallback and
        // the paging after it.
        h.localSales(25, true, QStringLiteral("s"));
        h.harness.server->route("GET", QStringLiteral("/sales"),
                                FakeResponse::error(500, "Internal error"));
        await(h.sales->getSales(true));
        QCOMPARE(int(h.sales->sales().size()), 20);
        QVERIFY(h.sales->hasMore());
        QVERIFY(h.sales->errorMessage());
        // The rows are shown and the failure is still reported, but with the generic text rather
        // than the server's own "Internal error".
        QCOMPARE(*h.sales->errorMessage(), Failure::genericMessage());
        // Local paging is on: the next page comes from the database.
        await(h.sales->getSales());
        QCOMPARE(int(h.sales->sales().size()), 25);
        // Still the single request that failed: after falling back, the second page did not ask
        // the server again.
        QCOMPARE(int(h.harness.server->requests("GET", QStringLiteral("/sales")).size()), 1);
    }

    void offlineWithADateFilterSaysSo() {
        History h;
        // hasNext has to be true, so that the later getSales() has a further page to ask for.
        h.serverPage({QStringLiteral("a")}, R"({"hasNext":true})");
        h.sales->setDateFilter(h.harness.clock.now().addDays(-7), h.harness.clock.now());
        await(h.sales->getSales(true));
        QCOMPARE(h.ids(), QStringList({"a"}));
        const auto get = h.harness.server->requests("GET", QStringLiteral("/sales"));
        // Seven days before the harness clock's day, 2 March 2026, sent as a plain date without a
        // time.
        QCOMPARE(get.last().query.value(QStringLiteral("startDate")), QStringLiteral("2026-02-23"));
        h.harness.network->markServerUnreachable(QStringLiteral("test"));
        await(h.sales->getSales());
        // With a date filter set, going offline does not switch to local rows. The page already
        // loaded stays and the message explains why no more came.
        QCOMPARE(h.sales->errorMessage(),
                 QStringLiteral("You are offline. Reconnect to load more sales."));
        QCOMPARE(h.ids(), QStringList({"a"}));
    }

    void aNewerLoadWins() {
        History h;
        h.serverPage({QStringLiteral("first")});
        // The delay applies to one request only, so the first load is held for 300 ms while the
        // second is answered at once. The fault takes the full path, whereas the routes leave out
        // the /api/v2 prefix.
        h.harness.server->setFault(QStringLiteral("/api/v2/sales"),
                                   pazuno::test::Fault{.delayMs = 300, .times = 1});
        // A QCoro task starts running when it is called, so this load is already under way before
        // the route changes and the second load begins.
        QCoro::Task<void> slow = h.sales->getSales(true);
        h.serverPage({QStringLiteral("second")});
        await(h.sales->getSales(true));
        // The slow load must be finished before the check. Without this wait the late answer might
        // not have arrived yet, and the test would not show that it is ignored. The task is moved
        // because it cannot be copied.
        await(std::move(slow));
        QCOMPARE(h.ids(), QStringList({"second"}));
    }

    void deletionRemovesTheLocalRows() {
        History h;
        h.serverPage({QStringLiteral("srv-1"), QStringLiteral("srv-2")});
        await(h.sales->getSales(true));
        // Both sales got here through the copy made of the server's page, so the deletion has
        // local rows to remove.
        QCOMPARE(h.harness.count("sales"), 2);
        h.harness.server->route(
            "DELETE", QStringLiteral("/sales/{id}"),
            FakeResponse::json(200, json::parse(R"({"data":{"message":"Removed"}})")));
        // The server's list must stop naming srv-1 before the deletion runs; otherwise a reload
        // that follows it could copy the sale back into the local table.
        h.serverPage({QStringLiteral("srv-2")});
        QVERIFY(await(h.sales->deleteSale(QStringLiteral("srv-1"))));
        QCOMPARE(h.lastToast(), QStringLiteral("Removed."));
        QCOMPARE(h.harness.count("sales", "\"id\" = 'srv-1'"), 0);
        QCOMPARE(h.harness.count("sale_items", "\"sale_id\" = 'srv-1'"), 0);
        // Offline, the history no longer brings it back.
        h.harness.network->markServerUnreachable(QStringLiteral("test"));
        await(h.sales->getSales(true));
        QCOMPARE(h.ids(), QStringList({"srv-2"}));

        // The network was marked unreachable just above; it has to count as reachable again so
        // that the next deletion gets the server's refusal rather than an offline one.
        h.harness.network->reportReachable();
        h.harness.server->route("DELETE", QStringLiteral("/sales/{id}"),
                                FakeResponse::error(403, "Not allowed"));
        QVERIFY(!await(h.sales->deleteSale(QStringLiteral("srv-2"))));
        QCOMPARE(h.lastToast(), QStringLiteral("Not allowed."));
        // A refused deletion leaves the local row alone: rows go only once the server has agreed.
        QCOMPARE(h.harness.count("sales", "\"id\" = 'srv-2'"), 1);
    }

    // The loading overlay is the window's: a deletion holds it while it runs and, run
    // under its caller's hold (the sale detail's), leaves the caller's overlay up when it
    // ends, succeeded or refused.
    void aDeletionEndsOnlyItsOwnOverlay_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("deleted") << 200 << true;
        QTest::newRow("refused") << 403 << false;
    }
    void aDeletionEndsOnlyItsOwnOverlay() {
        QFETCH(int, status);
        QFETCH(bool, deleted);
        History h;
        h.serverPage({QStringLiteral("srv-1")});
        await(h.sales->getSales(true));
        h.harness.server->route(
            "DELETE", QStringLiteral("/sales/{id}"),
            status == 200
                ? FakeResponse::json(200, json::parse(R"({"data":{"message":"Removed"}})"))
                : FakeResponse::error(status, "Not allowed"));
        // One overlay state shared by the whole window, so the test first checks that nothing has
        // left it up.
        auto& overlay = MainAppSlots::instance();
        QList<bool> seen;
        // Records each change of the overlay, so a flicker in the middle of a deletion would show
        // up as extra entries. The lambda refers to locals while the connection is tied to the
        // test object, which outlives this function, so it must be disconnected before the
        // function returns.
        const auto watch = connect(&overlay, &MainAppSlots::loadingChanged, this,
                                   [&] { seen << overlay.loading(); });
        QVERIFY(!overlay.loading());
        // An optional, so the caller's hold can be ended by reset() at a chosen point instead of
        // at the end of the scope.
        std::optional<LoadingHold> caller(std::in_place);
        QCOMPARE(await(h.sales->deleteSale(QStringLiteral("srv-1"))), deleted);
        QVERIFY(overlay.loading());
        caller.reset();
        QVERIFY(!overlay.loading());
        // One rise and one fall for two nested holds: the rise came from the caller, the fall from
        // its reset(), and the deletion in between changed nothing visible.
        QCOMPARE(seen, (QList<bool>{true, false}));
        // Alone, the deletion's own hold covers it and goes with it.
        seen.clear();
        // The same id can be deleted again because the route still gives the same answer, so the
        // expected result does not change.
        QCOMPARE(await(h.sales->deleteSale(QStringLiteral("srv-1"))), deleted);
        disconnect(watch);
        QCOMPARE(seen, (QList<bool>{true, false}));
    }

    void syncAllPendingGuards() {
        History h;
        h.harness.network->markServerUnreachable(QStringLiteral("test"));
        // Not awaited: the guard must answer within the call itself, with a toast and without a
        // manual sync having started.
        h.sales->syncAllPending();
        QCOMPARE(h.lastToast(), QStringLiteral("You're offline."));
        QVERIFY(!h.harness.engine->isManualSyncRunning());
    }

    void filteredSales() {
        History h;
        h.localSales(2, false, QStringLiteral("u"));
        h.serverPage({QStringLiteral("srv-a")});
        await(h.sales->getSales(true));
        h.sales->setSyncFilter(QStringLiteral("Unsynced"));
        // No field written by localSales() contains "walk", so both matches rest on text supplied
        // for sales that have no customer name.
        h.sales->setSearchQuery(QStringLiteral("walk"));
        QCOMPARE(int(h.sales->filteredSales().size()), 2);
        // The sync filter must be lifted first, since the sale with total 999 is the server's and
        // counts as synced.
        h.sales->setSyncFilter(QStringLiteral("All"));
        h.sales->setSearchQuery(QStringLiteral("999"));
        QCOMPARE(int(h.sales->filteredSales().size()), 1);
        // u00 has a total of 100, but the fraction in the query must count, so 100.5 finds
        // nothing.
        h.sales->setSearchQuery(QStringLiteral("100.5"));
        QCOMPARE(int(h.sales->filteredSales().size()), 0);
    }

    // Offline, the search's reload asks the table, by the rule the loaded list uses: the
    // sales it finds past the first pages are those the whole loaded history keeps.
    void offlineSearchAsksTheTable_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("syncFilter");
        QTest::addColumn<int>("expected");
        // The two stored names differ in the case of their first letter, which is outside ASCII,
        // so folding only A to Z would miss one of them.
        QTest::newRow("name, other case beyond ASCII") << "ɗAN" << "All" << 2;
        QTest::newRow("name as stored") << "Ɗan" << "All" << 2;
        // A placeholder: the date depends on the harness clock, which does not exist yet while the
        // table is filled, so the test replaces it with the real text.
        QTest::newRow("the time as listed") << "@date" << "All" << 1;
        // Totals match as text by their beginning: 1500 finds both 1500 and 1500.5, while 1500.5
        // in the next row finds only the second.
        QTest::newRow("a whole total") << "1500" << "All" << 2;
        QTest::newRow("a total with its fraction") << "1500.5" << "All" << 1;
        QTest::newRow("a phone") << "0803 555" << "All" << 1;
        QTest::newRow("a status") << "partial" << "All" << 1;
        QTest::newRow("with the sync filter") << "Ɗan" << "Unsynced" << 1;
        QTest::newRow("nothing") << "zzz" << "All" << 0;
    }
    void offlineSearchAsksTheTable() {
        QFETCH(QString, query);
        QFETCH(QString, syncFilter);
        QFETCH(int, expected);
        History h;
        h.harness.network->markServerUnreachable(QStringLiteral("test"));
        // Forty newer sales first, so the matches lie beyond the first two pages.
        h.localSales(40, true, QStringLiteral("f"));
        const QDateTime old = h.harness.clock.now().addDays(-30);
        // Builds one sale a given number of minutes before a point 30 days back, so these are
        // older than the forty fillers, which lie within the last 40 minutes. The third one sits
        // 700 minutes back, well apart from the other two, so its listed time is its own.
        const auto sale = [&](const char* id, std::optional<QString> name, double total,
                              const QString& status, std::optional<QString> phone, bool synced,
                              int minutes) {
            db::SalesCompanion row;
            row.id = QString::fromLatin1(id);
            row.receiptNumber = row.id.value();
            row.customerName = db::Value<QString>::fromOptional(name);
            row.customerPhone = db::Value<QString>::fromOptional(phone);
            row.totalAmount = total;
            row.amountPaid = total;
            row.paymentMethod = QStringLiteral("cash");
            row.paymentStatus = status;
            row.createdAt = old.addSecs(-60 * minutes);
            row.synced = synced;
            return row;
        };
        await(h.harness.database->upsertSalesWithItems(
            {sale("dan-1", QStringLiteral("Ɗan Juma"), 1500, QStringLiteral("paid"), {}, true, 1),
             sale("dan-2", QStringLiteral("ɗan kasuwa"), 1500.5, QStringLiteral("partial"),
                  QStringLiteral("0803 555 0101"), false, 2),
             sale("walk", std::nullopt, 80, QStringLiteral("paid"), {}, true, 700)},
            {}));
        if (query == QLatin1String("@date"))
            query = DateTimeExtentions::toDate(old.addSecs(-60 * 700)).toLower();

        // Everything loaded, then filtered in memory: the reference.
        await(h.sales->getSales(true));
        while (h.sales->hasMore()) await(h.sales->getSales());
        // 40 fillers and 3 special sales, loaded as 20, 20 and 3. The filters are set only after
        // this, because a reload with a query set asks the table for matches and would not give
        // the whole history.
        QCOMPARE(int(h.sales->sales().size()), 43);
        h.sales->setSyncFilter(syncFilter);
        h.sales->setSearchQuery(query);
        QStringList whole;
        for (const Sale& s : h.sales->filteredSales()) whole << *s.id;
        // Checked against a fixed number as well, so that two equally wrong results, such as two
        // empty lists, cannot pass as agreement.
        QCOMPARE(whole.size(), expected);

        // The search's reload: the table answers with its matches.
        await(h.sales->getSales(true));
        QStringList asked;
        for (const Sale& s : h.sales->filteredSales()) asked << *s.id;
        // Compares the order along with the ids, so the table must return its matches sorted as
        // the loaded list was.
        QCOMPARE(asked, whole);
        // At most one page of 20 is held now, not the 43 loaded before, which shows that the list
        // was replaced by the table's answer and not merely filtered again.
        QVERIFY(h.sales->sales().size() <= std::size_t(SalesController::pageSize));
    }

    void syncIssuesAreLoaded() {
        History h;
        for (const char* id : {"a", "b", "c"})
            h.harness.queueRow(QString::fromLatin1(id), QStringLiteral("sale.create"),
                               QStringLiteral("{}"), h.harness.clock.now());
        await(h.harness.database->markConflict(QStringLiteral("a"), QStringLiteral("clash")));
        // Three failed attempts park the operation as an error. The third row, c, is left
        // untouched and must appear in neither list, since waiting is not an issue.
        for (int i = 0; i < 3; ++i)
            await(h.harness.database->incrementRetry(QStringLiteral("b"), QStringLiteral("boom")));
        SyncIssuesController issues;
        // True before the first load has even been asked for, so an empty list is not mistaken for
        // "no issues".
        QVERIFY(issues.isLoading());
        await(issues.loadConflicts());
        QVERIFY(!issues.isLoading());
        QCOMPARE(int(issues.conflicts().size()), 1);
        QCOMPARE(issues.conflicts().front().operationId, QStringLiteral("a"));
        QCOMPARE(int(issues.errors().size()), 1);
        QCOMPARE(issues.errors().front().operationId, QStringLiteral("b"));
    }

    void cacheRecords() {
        const Sale sale = Sale::fromJson(json::parse(
            R"({"id":"s9","createdBy":"u7","totalAmount":300,
                "items":[{"productId":"p","unitPrice":50,"quantity":24,"unitQuantity":2},
                         {"unitPrice":50,"quantity":24}]})"));
        const Sale noId = Sale::fromJson(json::parse(R"({"totalAmount":5})"));
        const Sale empty = Sale::fromJson(json::parse(R"({"id":"s0"})"));
        const QDateTime now(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
        // The conversion takes the time as an argument, so the fallback for a missing creation
        // date can be checked exactly. The sale without an id is skipped, leaving two of the
        // three.
        const SaleCacheRecords records = saleCacheRecords({sale, noId, empty}, now);
        QCOMPARE(int(records.sales.size()), 2);
        // The JSON gives no paid amount, so the total of 300 is taken; the sale that has neither
        // ends up with 0.
        QCOMPARE(records.sales[0].amountPaid.value(), 300.0);
        QCOMPARE(records.sales[0].cashierId.value(), QStringLiteral("u7"));
        // The server gave only the cashier's id, so the name is left absent instead of being
        // filled with that id.
        QVERIFY(records.sales[0].cashierName.isAbsent());
        QCOMPARE(records.sales[1].amountPaid.value(), 0.0);
        QCOMPARE(records.sales[1].createdAt.value(), now);
        QCOMPARE(int(records.items.size()), 1);  // a sale without lines gets no group
        const auto& lines = records.items[0].second;
        // The price belongs to the unit sold: 50 x 2 units = 100. The second line has no
        // unitQuantity, so its quantity is used: 50 x 24 = 1200.
        QCOMPARE(lines[0].subtotal.value(), 100.0);
        QCOMPARE(lines[1].subtotal.value(), 1200.0);
        // A line without an id gets one from the sale's id and its position, counted from 0. Being
        // the same each time, it lets a repeated copy meet its earlier row.
        QCOMPARE(lines[1].id.value(), QStringLiteral("s9:1"));
        QCOMPARE(lines[1].productName.value(), QStringLiteral("Product"));

        History h;
        await(cacheServerSales(*h.harness.database, {sale}));
        // Caching the same sale again must leave one sale and two lines, not double them. The call
        // after it, with a sale that has no id, must add nothing.
        await(cacheServerSales(*h.harness.database, {sale}));
        await(cacheServerSales(*h.harness.database, {noId}));
        QCOMPARE(h.harness.count("sales"), 1);
        QCOMPARE(h.harness.count("sale_items"), 2);
    }

    void cartMerge_data() {
        QTest::addColumn<double>("existingPrice");
        QTest::addColumn<bool>("merges");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<double>("unitPrice");
        QTest::addColumn<QString>("unit");
        // A dozen (12 pieces) at 1200 and 3 pieces at 100: both 100 a piece.
        QTest::newRow("1200 a dozen") << 1200.0 << true << 15.0 << 100.0 << "piece";
        // 1300 / 12 is about 108.33 a piece against 100, so the lines stay apart. The remaining
        // columns are not read for this row.
        QTest::newRow("1300 a dozen") << 1300.0 << false << 0.0 << 0.0 << "";
    }
    void cartMerge() {
        QFETCH(double, existingPrice);
        QFETCH(bool, merges);
        QFETCH(double, quantity);
        QFETCH(double, unitPrice);
        QFETCH(QString, unit);
        const SaleItem dozen = cartLine(12, existingPrice, QStringLiteral("Dozen"), 1);
        const SaleItem pieces = cartLine(3, 100, QStringLiteral("piece"), 3);
        // The merged line is expressed in the base unit: 12 + 3 = 15 pieces at 1200 / 12 = 100.
        // This is possible only because both lines cost the same per piece.
        const auto merged = SalesController::mergeCartLines(dozen, pieces, QStringLiteral("piece"));
        QCOMPARE(merged.has_value(), merges);
        if (merged) {
            QCOMPARE(merged->quantity, quantity);
            // Once the line is sold by the piece, the count of units and the count of pieces are
            // the same number.
            QCOMPARE(merged->unitQuantity, quantity);
            QCOMPARE(merged->unitPrice, unitPrice);
            QCOMPARE(merged->unit, unit);
            QCOMPARE(merged->costPrice, 50.0);
        }

        History h;
        h.sales->addToCart(dozen, 100, QStringLiteral("piece"));
        QCOMPARE(h.lastToast(), QStringLiteral("Sugar added to the cart."));
        // Read after the first addition, so the later checks measure the second one alone.
        const int revision = h.sales->cartRevision();
        h.sales->addToCart(pieces, 100, QStringLiteral("piece"));
        // One line in both cases: the pieces are either merged into the dozen or refused, but
        // never added as a second line for the product.
        QCOMPARE(int(h.sales->cartItems().size()), 1);
        if (merges) {
            QCOMPARE(h.lastToast(), QStringLiteral("Added 3 piece Sugar to the cart."));
            // 15 pieces at 100. The total is the same as for the two separate lines, 1200 + 300,
            // so merging does not change what the customer pays.
            QCOMPARE(h.sales->cartTotal(), 1500.0);
            QCOMPARE(h.sales->cartRevision(), revision + 1);
        } else {
            QCOMPARE(h.lastToast(), QStringLiteral("Sugar is already in the cart at a different "
                                                   "price. Edit that line to change it."));
            QCOMPARE(h.sales->cartTotal(), existingPrice);
            // A refused addition leaves the revision as it was, because the cart's content has not
            // changed.
            QCOMPARE(h.sales->cartRevision(), revision);
        }
    }

    void cartRespectsStock() {
        History h;
        h.sales->addToCart(cartLine(12, 1200, QStringLiteral("Dozen"), 1), 13.5,
                           QStringLiteral("piece"));
        // The 3 pieces would fit by themselves, but stock is checked against the product's whole
        // amount in the cart: 12 + 3 = 15 exceeds 13.5. The addition is refused entirely, not cut
        // down to 1.5.
        h.sales->addToCart(cartLine(3, 100, QStringLiteral("piece"), 3), 13.5,
                           QStringLiteral("piece"));
        QCOMPARE(h.lastToast(), QStringLiteral("Only 13.5 left in stock."));
        QCOMPARE(h.sales->cartItems().front().quantity, 12.0);
        h.sales->removeFromCart(QStringLiteral("p1"));
        QVERIFY(h.sales->cartItems().empty());
        QCOMPARE(h.sales->cartTotal(), 0.0);
    }
};

// The moc include after this line is needed because a class with Q_OBJECT is defined in this
// source file rather than in a header; without it the class's meta-object code would not be linked
// in.
PAZUNO_TEST_MAIN(TestSalesList)
#include "tst_sales_list.moc"
