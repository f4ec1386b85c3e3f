// The shared freshness rule of loaded figures, over the real REST client talking HTTP to
// the fake server and the real database: a load is fresh for strictly less than 60 seconds
// of the injected clock, and only while nothing was written since it began: a write
// request (answered or failed), a sale, repayment or stock change kept on this device.
// Reading is no write, and neither is an offline write that did not commit.

#include <QtTest>

#include "core/utils/freshness.h"
#include "sync_test_support.h"

using namespace pazuno;
using namespace std::chrono_literals;
using pazuno::test::await;
using pazuno::test::FakeResponse;
using pazuno::test::SyncHarness;
using pazuno::test::SyncHarnessOptions;

namespace {

SyncHarnessOptions quiet() {
    SyncHarnessOptions o;
    o.startEngine = false;
    return o;
}

db::SyncQueueCompanion queued(const QString& id, const char* type, const QDateTime& at) {
    return db::SyncQueueCompanion{.id = QStringLiteral("q-") + id,
                                  .operationId = id,
                                  .type = QString::fromLatin1(type),
                                  .clientTimestamp = at,
                                  .payloadJson = QStringLiteral("{}"),
                                  .syncStatus = QStringLiteral("pending")};
}

// What happens between the load's start and the check; the names are the table's.
void happen(SyncHarness& h, const QString& what) {
    const QDateTime now = h.clock.now();
    auto swallow = [](auto task) {
        try {
            await(std::move(task));
        } catch (const std::exception&) {
        }
    };
    if (what == QLatin1String("nothing")) return;
    if (what == QLatin1String("read")) {
        swallow(h.api->get(QStringLiteral("/debts")));
    } else if (what == QLatin1String("sale sent")) {
        swallow(h.api->post(QStringLiteral("/sales"), Json::object()));
    } else if (what == QLatin1String("refused write")) {
        swallow(h.api->put(QStringLiteral("/business/profile"), Json::object()));
    } else if (what == QLatin1String("offline sale")) {
        await(h.database->recordSaleTransaction(
            db::SalesCompanion{.id = "s1", .receiptNumber = "REC-1", .totalAmount = 700.0,
                               .amountPaid = 200.0, .paymentMethod = "cash",
                               .paymentStatus = "partial", .createdAt = now, .synced = false},
            {},
            db::DebtsCompanion{.id = "s1", .customerName = "Ada", .totalAmount = 700.0,
                               .outstandingBalance = 500.0, .status = "partial",
                               .createdAt = now, .updatedAt = now, .synced = false},
            queued("s1", "sale.create", now)));
    } else if (what == QLatin1String("offline repayment")) {
        await(h.database->recordDebtPaymentTransaction(
            "d1", "partial", queued("r1", "debt.recordPayment", now),
            db::DebtTransactionsCompanion{.id = "t1", .debtId = "d1", .amount = 100.0,
                                          .paymentMethod = "cash", .type = "payment",
                                          .notes = "", .createdAt = now, .synced = false},
            400.0));
    } else if (what == QLatin1String("offline stock change")) {
        await(h.database->recordStockAdjustmentTransaction(
            db::StockMovementsCompanion{.id = "m1", .productId = "p1", .productName = "Rice",
                                        .changeQty = 5.0, .type = "add", .createdAt = now,
                                        .synced = false},
            "p1", queued("a1", "inventory.adjustStock", now)));
    } else if (what == QLatin1String("failed offline write")) {
        // The same operation id twice: the second write is refused and commits nothing.
        await(h.database->recordStockAdjustmentTransaction(
            db::StockMovementsCompanion{.id = "m0", .productId = "p1", .productName = "Rice",
                                        .changeQty = 5.0, .type = "add", .createdAt = now,
                                        .synced = false},
            "p1", queued("a0", "inventory.adjustStock", now)));
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step ") + what));
    }
}

}  // namespace

class TestLoadFreshness : public QObject {
    Q_OBJECT

private slots:
    // when: "during" the write comes after the load began and before its answer was
    // taken; "after" it comes once the load is done.
    void aLoadIsFreshUntilAWriteOrSixtySeconds_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("when");
        QTest::addColumn<int>("seconds");  // on the clock before the check
        QTest::addColumn<bool>("fresh");
        QTest::newRow("just loaded") << "nothing" << "after" << 0 << true;
        QTest::newRow("59 s later") << "nothing" << "after" << 59 << true;
        QTest::newRow("60 s later") << "nothing" << "after" << 60 << false;
        QTest::newRow("a read") << "read" << "after" << 0 << true;
        QTest::newRow("a sale sent") << "sale sent" << "after" << 0 << false;
        QTest::newRow("a sale sent while loading") << "sale sent" << "during" << 0 << false;
        QTest::newRow("a write the server refused") << "refused write" << "after" << 0 << false;
        QTest::newRow("a sale kept offline") << "offline sale" << "after" << 0 << false;
        QTest::newRow("a sale kept offline while loading") << "offline sale" << "during" << 0
                                                           << false;
        QTest::newRow("a repayment kept offline") << "offline repayment" << "after" << 0 << false;
        QTest::newRow("a stock change kept offline") << "offline stock change" << "after" << 0
                                                     << false;
    }
    void aLoadIsFreshUntilAWriteOrSixtySeconds() {
        QFETCH(QString, what);
        QFETCH(QString, when);
        QFETCH(int, seconds);
        QFETCH(bool, fresh);
        SyncHarness h(quiet());
        h.server->route("GET", QStringLiteral("/debts"), FakeResponse::ok(Json::object()));
        h.server->route("POST", QStringLiteral("/sales"), FakeResponse::error(500, "down"));
        h.server->route("PUT", QStringLiteral("/business/profile"),
                        FakeResponse::error(403, "no"));
        await(h.database->upsertDebts({db::DebtsCompanion{
            .id = "d1", .customerName = "Ada", .totalAmount = 1000.0,
            .outstandingBalance = 500.0, .status = "partial", .synced = true}}));
        LoadFreshness freshness([&h]() -> Clock& { return h.clock; });
        QVERIFY(!freshness.isFresh());

        const qint64 began = LoadFreshness::loadBegins();
        if (when == QLatin1String("during")) happen(h, what);
        freshness.loaded(began);
        if (when == QLatin1String("after")) happen(h, what);
        h.clock.advance(std::chrono::seconds(seconds));
        QCOMPARE(freshness.isFresh(), fresh);
        QCOMPARE(freshness.loadedAt(),
                 std::optional(h.clock.now().addSecs(-seconds)));

        // Whatever made it stale, a new load makes it fresh again; forgetting ends that.
        freshness.loaded(LoadFreshness::loadBegins());
        QVERIFY(freshness.isFresh());
        freshness.forget();
        QVERIFY(!freshness.isFresh());
    }

    // A write the database refused changed nothing the pages show.
    void aFailedOfflineWriteIsNoWrite() {
        SyncHarness h(quiet());
        happen(h, QStringLiteral("failed offline write"));
        LoadFreshness freshness([&h]() -> Clock& { return h.clock; });
        freshness.loaded(LoadFreshness::loadBegins());
        bool refused = false;
        try {
            happen(h, QStringLiteral("failed offline write"));
        } catch (const std::exception&) {
            refused = true;
        }
        QVERIFY(refused);
        QVERIFY(freshness.isFresh());
    }
};

PAZUNO_TEST_MAIN(TestLoadFreshness)
#include "tst_load_freshness.moc"
