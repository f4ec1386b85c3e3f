// The three offline writes (sale, repayment, stock adjustment): what each
// stores, how each fails, that a failure at any statement inside one leaves no
// partial rows, and that none of them waits for the write-ahead log to be
// copied into the database.

#include <atomic>

#include "database_test_support.h"

using namespace pazuno;
using namespace pazuno::db;
using pazuno::test::TestDatabase;

namespace {

// The figures are the starting points of later checks: p2 holds 1, less than the 4 that the sale
// in perform takes, and d1 still owes 600, so a repayment of 250 leaves 350. There is no product
// "ghost", which the same sale refers to.
void seed(TestDatabase& t) {
    test::await(
        t.db->upsertProducts({test::product("p1", "Rice", 10), test::product("p2", "Beans", 1),
                              test::product("p3", "Salt", 4)}));
    // Dated two days back and marked synced, so the repayment test can see both fields change: it
    // expects the clock's time and synced false afterwards.
    test::await(t.db->upsertDebts({DebtsCompanion{.id = "d1",
                                                  .customerName = "Ada",
                                                  .totalAmount = 1000.0,
                                                  .outstandingBalance = 600.0,
                                                  .status = "partial",
                                                  .updatedAt = t.clock.now().addDays(-2),
                                                  .synced = true}}));
}

// Reads the column with plain SQL, so the checks do not depend on the product lookups of the
// database class.
double quantityOf(TestDatabase& t, const QString& id) {
    return test::real(t.scalar(R"(SELECT "quantity" FROM "products" WHERE "id" = ?)", id));
}

// Test data carries these as int, because the QtTest column is declared int, and the test casts
// the number back before calling perform.
enum class Write { Sale, Repayment, Adjustment };

// One write of each kind, as the features fill them; waits for it.
void perform(TestDatabase& t, Write write, const QString& operationId = QStringLiteral("op-1")) {
    // Read once, so the sale, its debt and its queue entry carry the same time.
    const QDateTime now = t.clock.now();
    switch (write) {
        case Write::Sale:
            // Two lines sell p1, so its stock must fall by 2 + 3 and not by the last line alone.
            // The debt takes the operation id as its own id, and the item ids are built from it
            // too, so perform with another operation id does not clash on those keys.
            test::await(t.db->recordSaleTransaction(
                test::offlineSale(operationId, 700, now),
                {test::saleItem(operationId + ":a", operationId, "p1", 2),
                 test::saleItem(operationId + ":b", operationId, "p2", 4),
                 test::saleItem(operationId + ":c", operationId, "p1", 3),
                 test::saleItem(operationId + ":d", operationId, "ghost", 1)},
                DebtsCompanion{.id = operationId,
                               .customerName = "Ada",
                               .customerPhone = "0803",
                               .totalAmount = 700.0,
                               .outstandingBalance = 200.0,
                               .status = "partial",
                               .createdAt = now,
                               .updatedAt = now,
                               .synced = false},
                test::queueEntry(operationId, "sale.create", R"({"items":[]})", now)));
            return;
        case Write::Repayment:
            // The last argument is the new balance itself, not a difference: the seeded 600 less
            // the 250 paid is passed as 350. The payment row's id is derived from the operation
            // id, as in the sale.
            test::await(t.db->recordDebtPaymentTransaction(
                "d1", "partial",
                test::queueEntry(operationId, "debt.recordPayment", R"({"debtId":"d1"})", now),
                DebtTransactionsCompanion{.id = "t-" + operationId,
                                          .debtId = "d1",
                                          .amount = 250.0,
                                          .paymentMethod = "transfer",
                                          .type = "payment",
                                          .notes = "",
                                          .createdAt = now,
                                          .synced = false},
                350.0));
            return;
        case Write::Adjustment:
            // The sign of the change travels in changeQty, so a removal is -3 together with the
            // type "subtract". On the seeded 4 of p3 it stays above zero.
            test::await(t.db->recordStockAdjustmentTransaction(
                StockMovementsCompanion{.id = "m-" + operationId,
                                        .productId = "p3",
                                        .productName = "Salt",
                                        .changeQty = -3.0,
                                        .type = "subtract",
                                        .createdAt = now,
                                        .synced = false},
                "p3",
                test::queueEntry(operationId, "inventory.adjustStock", R"({"productId":"p3"})",
                                 now)));
            return;
    }
}

}  // namespace

// The class holds no state: every test opens its own database, so the tests can run alone or in
// any order. QtTest calls a slot once for each row that the slot of the same name ending in _data
// supplies.
class TestOfflineTransactions : public QObject {
    Q_OBJECT

private slots:
    // A commit never copies the write-ahead log into the database (two fsyncs a shop's
    // write would wait for): the worker does it once it has had no job for a moment.
    void theLogIsCheckpointedWhenIdleNotInsideACommit() {
        // Declared before the database so that it is destroyed after it: the files are closed
        // before the folder is removed.
        QTemporaryDir folder;
        AppDatabase::Options options;
        options.directory = DatabaseDirectory{folder.path(), true};
        // With no delay the worker may copy the log as soon as it runs out of jobs, so the test
        // does not have to sit through a real idle period.
        options.idleCheckpointDelay = std::chrono::milliseconds(0);
        AppDatabase database(options);
        // The log is measured in the same job as the transaction, after its commit. Measured in a
        // second job, it could already have been emptied by the idle worker in between, and the
        // check on the commit would be lost.
        const int pages = test::await(database.run([](Connection& c) {
            c.transaction([&] {
                // 600 names of 8,000 characters are about 4.8 million bytes in one commit, enough
                // to take the log past the threshold checked below.
                for (int i = 0; i < 600; ++i) {
                    c.execute(R"(INSERT INTO "products" ("id", "name") VALUES (?, ?))",
                              QString::number(i), QString(8000, QLatin1Char('x')));
                }
            });
            return c.walPages();
        }));
        // Without this the zero below would prove little: the log must first be seen to have grown
        // to the checkpoint threshold and to have been left that way by the commit.
        QVERIFY2(pages >= Connection::walCheckpointPages, qPrintable(QString::number(pages)));
        // QTRY_COMPARE evaluates the expression again until it matches or times out. Every try is
        // itself a job, after which the worker is idle again and gets another chance to copy the
        // log.
        QTRY_COMPARE(test::await(database.run([](Connection& c) { return c.walPages(); })), 0);
        // The last row inserted, read once the log is empty, shows that its long name arrived in
        // the database whole.
        QCOMPARE(test::await(database.getProductById("599"))->name.size(), 8000);
    }

    // Runs the sale from perform on the seeded rows and checks every table it touches, with p3 as
    // the product that was not sold and must stay as it was.
    void offlineSaleWritesEverythingTogether() {
        TestDatabase t;
        seed(t);
        // Joining both columns into one text lets a single comparison after the sale show that
        // neither moved, although the quantity did.
        const auto updatedBefore = t.scalar(
            R"(SELECT "updated_at" || '/' || "version" FROM "products" WHERE "id" = 'p1')");
        perform(t, Write::Sale);

        const auto sale = test::await(t.db->getSaleById("op-1"));
        QVERIFY(sale && !sale->synced);
        // The receipt number is made from the sale's time in milliseconds, so two sales in the
        // same millisecond would share it. The refused sales below rely on this.
        QCOMPARE(sale->receiptNumber, QStringLiteral("REC-%1").arg(t.clock.nowMs()));
        QCOMPARE(t.count("sale_items", R"("sale_id" = 'op-1')"),
                 4);                          // the unknown product's line too
        QCOMPARE(quantityOf(t, "p1"), 5.0);   // two lines: 10 - 2 - 3
        QCOMPARE(quantityOf(t, "p2"), -3.0);  // oversold: no lower bound
        QCOMPARE(quantityOf(t, "p3"), 4.0);
        // Sold products lose their synced mark and the unsold p3 keeps it. The text also shows
        // that the line for "ghost" created no product row.
        QCOMPARE(test::text(t.scalar(
                     R"(SELECT group_concat("id" || '=' || "synced", ',') FROM "products")")),
                 QStringLiteral("p1=0,p2=0,p3=1"));
        QCOMPARE(
            t.scalar(
                R"(SELECT "updated_at" || '/' || "version" FROM "products" WHERE "id" = 'p1')"),
            updatedBefore);
        QCOMPARE(test::await(t.db->getDebtById("op-1"))->outstandingBalance, 200.0);
        const auto queued = test::await(t.db->getPendingSyncQueue());
        QCOMPARE(queued.size(), 1u);
        QCOMPARE(queued.front().type, QStringLiteral("sale.create"));
        QCOMPARE(queued.front().retryCount, 0);
        // The sold stock is taken off the products directly; a sale leaves no movement rows.
        QCOMPARE(t.count("stock_movements"), 0);
    }

    // Neither lines nor a debt are required: the sale row and its queue entry are written without
    // them.
    void saleWithoutDebtOrItems() {
        TestDatabase t;
        seed(t);
        const QDateTime now = t.clock.now();
        test::await(
            t.db->recordSaleTransaction(test::offlineSale("op-9", 0, now), {}, std::nullopt,
                                        test::queueEntry("op-9", "sale.create", "{}", now)));
        QCOMPARE(t.count("sales"), 1);
        // Counts cannot be negative, so a sum of 0 means that both tables are empty.
        QCOMPARE(t.count("sale_items") + t.count("stock_movements"), 0);
        QCOMPARE(t.count("debts"), 1);  // only the seeded one
        QCOMPARE(t.count("sync_queue"), 1);

        // A credit sale whose debt id already exists updates that debt with the record's fields.
        t.clock.advance(std::chrono::milliseconds(5));
        // The clock moved on by 5 ms first, because a second sale at the same time would be
        // refused for its receipt number. The sale's id is that of the seeded debt, whose total
        // goes from 1000 to 300, while synced is left out of the record on purpose.
        test::await(t.db->recordSaleTransaction(
            test::offlineSale("d1", 300, t.clock.now()), {},
            DebtsCompanion{.id = "d1",
                           .customerName = "Ada",
                           .totalAmount = 300.0,
                           .outstandingBalance = 300.0,
                           .status = "pending"},
            test::queueEntry("d1", "sale.create", "{}", t.clock.now())));
        const auto d1 = test::await(t.db->getDebtById("d1"));
        QCOMPARE(d1->totalAmount, 300.0);
        QCOMPARE(d1->status, QStringLiteral("pending"));
        QCOMPARE(d1->synced, true);  // absent in the record: kept
    }

    // The fault texts are compared literally in the test, so a new row needs a matching branch
    // there; without one the sale is valid and the test stops at its QFAIL.
    void refusedSalesChangeNothing_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("beforeSql");  // refused by the integrity check
        QTest::newRow("sale id already present") << "sale id" << false;
        QTest::newRow("same receipt number (same millisecond)") << "receipt" << false;
        QTest::newRow("item id already present") << "item id" << false;
        QTest::newRow("operation id already queued") << "operation id" << false;
        QTest::newRow("item without quantity") << "no quantity" << true;
        QTest::newRow("queue entry without payload") << "no payload" << true;
    }
    void refusedSalesChangeNothing() {
        QFETCH(QString, fault);
        QFETCH(bool, beforeSql);
        TestDatabase t;
        seed(t);
        const QDateTime now = t.clock.now();
        // This accepted sale occupies the values that the faults repeat: the sale id and operation
        // id "first", the item id "item-1" and the receipt number of this millisecond.
        test::await(t.db->recordSaleTransaction(
            test::offlineSale("first", 100, now), {test::saleItem("item-1", "first", "p3", 1)},
            std::nullopt, test::queueEntry("first", "sale.create", "{}", now)));
        // Taken after the first sale, so the final comparison shows both that its rows are intact
        // and that nothing of the second one was stored.
        const QStringList before = t.snapshot();

        // With "sale id" the queue entry below repeats its operation id as well, since it is built
        // from the same id. The other faults start from the unused id "second".
        const QString id =
            fault == QLatin1String("sale id") ? QStringLiteral("first") : QStringLiteral("second");
        // One millisecond later gives a different receipt number, so only the "receipt" row
        // collides on it.
        SalesCompanion sale =
            test::offlineSale(id, 100, fault == QLatin1String("receipt") ? now : now.addMSecs(1));
        SaleItemsCompanion item =
            test::saleItem(fault == QLatin1String("item id") ? "item-1" : "item-2", id, "p1", 1);
        // A default-constructed Value makes the field absent, which is not the same as a quantity
        // of 0. The payload below is removed in the same way.
        if (fault == QLatin1String("no quantity")) item.quantity = Value<double>();
        SyncQueueCompanion queue = test::queueEntry(id, "sale.create", "{}", now);
        if (fault == QLatin1String("operation id")) queue.operationId = QStringLiteral("first");
        if (fault == QLatin1String("no payload")) queue.payloadJson = Value<QString>();
        try {
            // The item sells p1 and a debt comes along, so a write that got part of the way would
            // show as a quantity of 9 instead of 10 or as an extra debt row.
            test::await(t.db->recordSaleTransaction(sale, {item},
                                                    DebtsCompanion{.id = id,
                                                                   .customerName = "Ada",
                                                                   .totalAmount = 100.0,
                                                                   .outstandingBalance = 100.0},
                                                    queue));
            QFAIL("the sale must be refused");
        } catch (const DatabaseError& e) {
            // Comparing the two flags checks both directions: a missing value must be reported as
            // InvalidData, and a duplicate key must not be.
            QCOMPARE(e.kind() == DatabaseError::Kind::InvalidData, beforeSql);
            if (!beforeSql) QVERIFY(e.isConstraintViolation());
        }
        QCOMPARE(t.snapshot(), before);
    }

    void offlineRepayment() {
        TestDatabase t;
        seed(t);
        // Moves the clock away from the times used by seed, so that updatedAt below can only match
        // if the repayment wrote it.
        t.clock.advance(std::chrono::hours(3));
        perform(t, Write::Repayment);
        const auto d1 = test::await(t.db->getDebtById("d1"));
        QCOMPARE(d1->outstandingBalance, 350.0);
        QCOMPARE(d1->status, QStringLiteral("partial"));
        QCOMPARE(d1->updatedAt, t.clock.now());
        QCOMPARE(d1->synced, false);
        QCOMPARE(d1->totalAmount, 1000.0);
        const auto rows = test::await(t.db->getDebtTransactions("d1"));
        QCOMPARE(rows.size(), 1u);
        // Empty notes are stored as an empty text and not turned into NULL, which would come back
        // as an empty optional.
        QCOMPARE(rows.front().notes, std::optional<QString>(""));
        QCOMPARE(test::await(t.db->getPendingSyncQueue()).front().type,
                 QStringLiteral("debt.recordPayment"));

        // The same operation again is refused and leaves the first intact.
        const QStringList before = t.snapshot();
        // The payment id is new and only the operation id "op-1" repeats, so the queue entry is
        // what gets it refused. The balance of 0 and the status "paid" must be undone with it.
        QVERIFY_THROWS_EXCEPTION(
            DatabaseError,
            test::await(t.db->recordDebtPaymentTransaction(
                "d1", "paid", test::queueEntry("op-1", "debt.recordPayment", "{}", t.clock.now()),
                DebtTransactionsCompanion{.id = "t-other",
                                          .debtId = "d1",
                                          .amount = 350.0,
                                          .paymentMethod = "cash",
                                          .type = "payment"},
                0.0)));
        QCOMPARE(t.snapshot(), before);

        // A debt that is not on the device: the repayment and its entry are still written.
        test::await(t.db->recordDebtPaymentTransaction(
            "unknown", "paid",
            test::queueEntry("op-2", "debt.recordPayment", R"({"debtId":"unknown"})",
                             t.clock.now()),
            DebtTransactionsCompanion{.id = "t-2",
                                      .debtId = "unknown",
                                      .amount = 5.0,
                                      .paymentMethod = "cash",
                                      .type = "payment"},
            0.0));
        // The counts cover the whole test: the seeded debt alone, then two payments and two
        // entries, from "op-1" and "op-2". The refused attempt in between adds to none of them.
        QCOMPARE(t.count("debts"), 1);
        QCOMPARE(t.count("debt_transactions"), 2);
        QCOMPARE(t.count("sync_queue"), 2);
    }

    // A removal stops at zero, unlike a sale: 3 - 5 is stored as 0 and not as -2. Fractions are
    // kept, so 2.5 + 2 gives 4.5.
    void offlineStockAdjustment_data() {
        QTest::addColumn<QString>("product");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("change");
        QTest::addColumn<double>("expected");  // NaN: no product row
        QTest::newRow("remove 5 from 3") << "p1" << 3.0 << "subtract" << -5.0 << 0.0;
        QTest::newRow("add 5 to 3") << "p1" << 3.0 << "add" << 5.0 << 8.0;
        QTest::newRow("fractions stay") << "p1" << 2.5 << "add" << 2.0 << 4.5;
        QTest::newRow("no local product") << "ghost" << 3.0 << "add" << 5.0 << std::nan("");
    }
    void offlineStockAdjustment() {
        QFETCH(QString, product);
        QFETCH(double, stored);
        QFETCH(QString, type);
        QFETCH(double, change);
        QFETCH(double, expected);
        TestDatabase t;
        // 100 is far from the quantities set below, so working from this older figure would be
        // noticed: removing 5 would leave 95 where 0 is expected.
        test::await(t.db->upsertProducts(
            {ProductsCompanion{.id = "p1", .name = "Rice", .quantity = 100.0}}));
        const auto before = t.scalar(R"(SELECT "updated_at" FROM "products")");
        // The stored quantity moved after the screen read it (a sale, a download):
        // the adjustment starts from what is stored now.
        t.exec(R"(UPDATE "products" SET "quantity" = ?)", stored);

        const auto result = test::await(t.db->recordStockAdjustmentTransaction(
            StockMovementsCompanion{.id = "m1",
                                    .productId = product,
                                    .productName = "Rice",
                                    .changeQty = change,
                                    .type = type},
            product,
            test::queueEntry("adj-1", "inventory.adjustStock", R"({"productId":"p1"})",
                             t.clock.now())));
        // NaN never equals anything, itself included, so the marker has to be tested with isnan.
        // Even without a product row the movement and the queue entry are written, and the checks
        // after this branch apply to both cases.
        if (std::isnan(expected)) {
            QCOMPARE(result, std::nullopt);
            QCOMPARE(quantityOf(t, "p1"), stored);
        } else {
            QCOMPARE(result, std::optional<double>(expected));
            QCOMPARE(quantityOf(t, "p1"), expected);
            QCOMPARE(test::text(t.scalar(R"(SELECT "synced" FROM "products")")),
                     QStringLiteral("0"));
        }
        QCOMPARE(t.scalar(R"(SELECT "updated_at" FROM "products")"), before);
        // The movement records the change that was asked for, not the one that took effect:
        // removing 5 from 3 stores -5 although the stock fell by 3.
        QCOMPARE(test::real(t.scalar(R"(SELECT "change_qty" FROM "stock_movements")")), change);
        QCOMPARE(test::text(t.scalar(R"(SELECT "reason" FROM "stock_movements")")),
                 QStringLiteral("NULL"));
        QCOMPARE(t.count("sync_queue"), 1);

        const QStringList after = t.snapshot();
        // The operation id "adj-1" is already queued, so this attempt must fail and leave neither
        // a movement "m2" nor another change of the stock.
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 test::await(test::addRiceOffline(t, "m2", "adj-1", 1.0)));
        QCOMPARE(t.snapshot(), after);
    }

    // The minimum guards the test itself: if the hook saw fewer statements than this, the loop
    // would end early and pass without having tried the write properly.
    void aFaultAtAnyStatementLeavesNothingBehind_data() {
        QTest::addColumn<int>("write");
        QTest::addColumn<int>("minimumStatements");
        QTest::newRow("sale") << int(Write::Sale) << 12;
        QTest::newRow("repayment") << int(Write::Repayment) << 5;
        QTest::newRow("stock adjustment") << int(Write::Adjustment) << 6;
    }
    void aFaultAtAnyStatementLeavesNothingBehind() {
        QFETCH(int, write);
        QFETCH(int, minimumStatements);
        int failAt = 1;
        // Run number n makes statement n fail in a fresh database, until n is greater than the
        // number of statements and the write succeeds. A write of 5 statements fails in runs 1 to
        // 5 and gets through in run 6.
        for (;; ++failAt) {
            TestDatabase t;
            seed(t);
            const QStringList before = t.snapshot();
            // Shared with the hook, which keeps the counter alive for as long as the hook exists,
            // and atomic because the hook may run on another thread than the test.
            auto count = std::make_shared<std::atomic<int>>(0);
            test::await(t.db->setFaultHook([count, failAt](std::string_view) {
                // fetch_add returns the count before the increment, so adding 1 numbers the
                // statements from 1. Testing for equality makes one call throw and lets later ones
                // pass, such as those needed to roll back.
                if (count->fetch_add(1) + 1 == failAt) {
                    throw DatabaseError(DatabaseError::Kind::Statement,
                                        QStringLiteral("injected I/O error"));
                }
            }));
            bool failed = false;
            try {
                perform(t, Write(write));
            } catch (const DatabaseError&) {
                failed = true;
            }
            // Removed before the snapshot, whose own statements could otherwise be counted. In the
            // run where the write gets through, the very next statement has the number that fails.
            test::await(t.db->setFaultHook({}));
            if (!failed) {
                QVERIFY(t.snapshot() != before);  // it did write when nothing failed
                break;
            }
            QVERIFY2(t.snapshot() == before,
                     qPrintable(
                         QStringLiteral("partial rows after a fault at statement %1").arg(failAt)));
        }
        // The last value of failAt belongs to the run that succeeded, so one less is the number of
        // statements at which a fault was tried.
        QVERIFY2(failAt - 1 >= minimumStatements, qPrintable(QString::number(failAt - 1)));
    }
};

PAZUNO_TEST_MAIN(TestOfflineTransactions)
#include "tst_offline_transactions.moc"
