// The typed layer shared by every table: absent / null / value in write
// records, the forms of rows and records, the integrity check, reading rows by
// name under a prefix, table objects and the prepared-statement cache.

#include <limits>

#include "database_test_support.h"

using namespace pazuno;
using namespace pazuno::db;
using pazuno::test::TestDatabase;

// These tests go from single values and records, through rows and table objects, to the connection
// itself. Those that need SQL open their own TestDatabase; the others work on plain objects.
class TestTableFamily : public QObject {
    Q_OBJECT

private slots:
    // The difference decides what a write does: an absent value leaves its column out, a null one
    // writes NULL. Both lack a value, yet they must not compare equal.
    void valueKeepsAbsentApartFromNull() {
        const Value<QString> absent;
        const Value<QString> null = nullptr;
        const Value<QString> set = "Rice";
        QVERIFY(absent.isAbsent() && !absent.isPresent());
        QVERIFY(null.isPresent() && null.isNull() && !null.hasValue());
        QVERIFY(set.hasValue() && set.value() == QLatin1String("Rice"));
        QVERIFY(absent != null);
        QCOMPARE(Value<double>::fromOptional(std::nullopt), Value<double>::null());
        QCOMPARE(Value<double>::fromOptional(2.5).value(), 2.5);
        // Reading a null as a value throws instead of yielding an empty string, so callers must
        // test hasValue() first.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, (void)null.value());
    }

    // Stamps are stored as whole seconds, floored, over the whole range a date-time can
    // hold, the extremes a damaged row can bring back included.
    void storedStampsAreFlooredSeconds_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<qint64>("seconds");
        constexpr qint64 lowest = std::numeric_limits<qint64>::min();
        constexpr qint64 highest = std::numeric_limits<qint64>::max();
        QTest::newRow("epoch") << qint64(0) << qint64(0);
        QTest::newRow("just after") << qint64(999) << qint64(0);
        // Plain integer division cuts toward zero and would give 0 here; flooring gives -1.
        QTest::newRow("just before") << qint64(-1) << qint64(-1);
        QTest::newRow("a whole second before") << qint64(-1000) << qint64(-1);
        // Between -2 and -1 seconds the floor is -2, where cutting would give -1. The exact -1000
        // above must not be lowered in the same way.
        QTest::newRow("a second and a bit before") << qint64(-1001) << qint64(-2);
        // The division cuts toward zero and the lowest value is no multiple of 1000, so its floor
        // is one less than the quotient.
        QTest::newRow("the earliest") << lowest << lowest / 1000 - 1;
        // For positive numbers cutting and flooring agree, so no correction is needed.
        QTest::newRow("the latest") << highest << highest / 1000;
    }
    void storedStampsAreFlooredSeconds() {
        QFETCH(qint64, ms);
        QFETCH(qint64, seconds);
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
        // Checks first that QDateTime keeps the extremes unchanged, so that a failure below points
        // to the conversion.
        QCOMPARE(at.toMSecsSinceEpoch(), ms);
        QCOMPARE(toEpochSeconds(at), seconds);
    }

    // Fields not named in the initialiser stay absent. The text form lists them all the same,
    // while the column map holds the present ones only.
    void writeRecordForms() {
        const ProductsCompanion record{
            .id = "p1", .remoteId = nullptr, .name = "Rice", .quantity = 2.5, .synced = false};
        QCOMPARE(
            record.toString(),
            QStringLiteral(
                "ProductsCompanion(id: Value(p1), remoteId: Value(null), name: Value(Rice), "
                "sku: Value.absent(), barcode: Value.absent(), category: Value.absent(), "
                "costPrice: Value.absent(), sellingPrice: Value.absent(), quantity: Value(2.5), "
                "minStockLevel: Value.absent(), unit: Value.absent(), baseUnit: Value.absent(), "
                "unitsJson: Value.absent(), imageUrl: Value.absent(), version: Value.absent(), "
                "isDeleted: Value.absent(), synced: Value(false), updatedAt: Value.absent(), "
                "rowid: Value.absent())"));
        const ColumnMap columns = record.toColumns();
        // The null remote_id stays in the map, because it has to be written. Keys are the SQL
        // column names, not the field names.
        QCOMPARE(columns.keys(), (QStringList{"id", "remote_id", "name", "quantity", "synced"}));
        QVERIFY(isSqlNull(columns.value("remote_id")));
        // Booleans go to the database as integers, false as 0.
        QCOMPARE(std::get<qint64>(columns.value("synced")), 0);
        // The lease's key is an integer primary key: no rowid in its record.
        QCOMPARE(
            SyncLeasesCompanion{.leaseDurationDays = 3}.toString(),
            QStringLiteral("SyncLeasesCompanion(id: Value.absent(), lastSyncedAt: Value.absent(), "
                           "leaseDurationDays: Value(3), isLocked: Value.absent())"));
    }

    void rowForms() {
        // The moment is 10:00 UTC. The text forms below show 11:00, so the test relies on a local
        // time zone one hour ahead of UTC.
        const QDateTime at =
            QDateTime::fromSecsSinceEpoch(1767607200);  // 2026-01-05 11:00 in Lagos
        const LocalSyncQueue row{.id = "q1",
                                 .operationId = "op-1",
                                 .type = "sale.create",
                                 .clientTimestamp = at,
                                 .payloadJson = "{}",
                                 .syncStatus = "pending",
                                 .serverId = std::nullopt,
                                 .retryCount = 2,
                                 .conflictMessage = "Timed out",
                                 .nextRetryAt = std::nullopt};
        // JSON uses field names, writes missing values as null and gives stamps in milliseconds,
        // unlike the whole seconds stored in the database: 1767607200 becomes 1767607200000.
        QCOMPARE(
            QString::fromStdString(json::dump(row.toJson())),
            QStringLiteral(
                R"({"id":"q1","operationId":"op-1","type":"sale.create","clientTimestamp":1767607200000,)"
                R"("payloadJson":"{}","syncStatus":"pending","serverId":null,"retryCount":2,)"
                R"("conflictMessage":"Timed out","nextRetryAt":null})"));
        QCOMPARE(
            row.toString(),
            QStringLiteral(
                "LocalSyncQueue(id: q1, operationId: op-1, type: sale.create, "
                "clientTimestamp: 2026-01-05 11:00:00.000, payloadJson: {}, syncStatus: pending, "
                "serverId: null, retryCount: 2, conflictMessage: Timed out, nextRetryAt: null)"));
        // A row leaves its empty optionals out, so server_id and next_retry_at are missing here. A
        // write record differs: an explicit null there stays in the column map.
        QCOMPARE(row.toColumns().keys(),
                 (QStringList{"id", "operation_id", "type", "client_timestamp", "payload_json",
                              "sync_status", "retry_count", "conflict_message"}));
        // The quantity is a floating-point number, so -5 prints as -5.0. The unset reason prints
        // as null.
        const LocalStockMovement movement{.id = "m1",
                                          .productId = "p1",
                                          .productName = "Rice",
                                          .changeQty = -5,
                                          .type = "subtract",
                                          .createdAt = at,
                                          .synced = false};
        QCOMPARE(movement.toString(),
                 QStringLiteral("LocalStockMovement(id: m1, productId: p1, productName: Rice, "
                                "changeQty: -5.0, type: subtract, reason: null, "
                                "createdAt: 2026-01-05 11:00:00.000, synced: false)"));

        LocalSyncQueue other = row;
        QCOMPARE(other, row);
        // Equal rows must hash alike for use in hashed containers. The reverse is no general rule
        // for hashes; the check below only asks that these two counts, 2 and 3, give different
        // ones.
        QCOMPARE(other.hashCode(), row.hashCode());
        other.retryCount = 3;
        QVERIFY(other != row);
        QVERIFY(other.hashCode() != row.hashCode());
    }

    // Each row pairs a record and the kind of write with the fields expected to fail, given by
    // field name and in column order.
    void integrityCheck_data() {
        QTest::addColumn<SyncQueueCompanion>("record");
        QTest::addColumn<bool>("inserting");
        QTest::addColumn<QStringList>("failing");
        // Four fields are reported. The others, such as syncStatus and clientTimestamp, may be
        // left out of an insert.
        QTest::newRow("empty insert") << SyncQueueCompanion{} << true
                                      << QStringList{"id", "operationId", "type", "payloadJson"};
        // In an update an absent field means no change, so a record without any values passes.
        QTest::newRow("empty update") << SyncQueueCompanion{} << false << QStringList{};
        // An explicit null is present and still fails, because the column does not accept NULL.
        QTest::newRow("null in a non-null column") << SyncQueueCompanion{.id = "q",
                                                                         .operationId = "o",
                                                                         .type = "t",
                                                                         .payloadJson = nullptr}
                                                   << true << QStringList{"payloadJson"};
        QTest::newRow("null in a nullable column") << SyncQueueCompanion{.id = "q",
                                                                         .operationId = "o",
                                                                         .type = "t",
                                                                         .payloadJson = "{}",
                                                                         .serverId = nullptr}
                                                   << true << QStringList{};
    }
    void integrityCheck() {
        QFETCH(SyncQueueCompanion, record);
        QFETCH(bool, inserting);
        QFETCH(QStringList, failing);
        const SyncQueueTable table;
        QCOMPARE(table.validateIntegrity(record, inserting).failingColumns(), failing);
        // Defaults and the engine's key make an empty lease record insertable.
        QVERIFY(SyncLeasesTable().validateIntegrity(SyncLeasesCompanion{}, true).ok());
    }

    // The batch holds a valid product followed by one without a name. The check must refuse the
    // whole batch, not just the second record.
    void invalidRecordsAreRefusedBeforeAnySql() {
        TestDatabase t;
        try {
            test::await(
                t.db->upsertProducts({test::product("p1", "Rice"), ProductsCompanion{.id = "p2"}}));
            // Reached only if the call did not throw.
            QFAIL("a product without a name must be refused");
        } catch (const DatabaseError& e) {
            QCOMPARE(e.kind(), DatabaseError::Kind::InvalidData);
            QCOMPARE(e.columns(), QStringList{"name"});
        }
        // Zero rows show that p1, valid and first in the list, was not written either.
        QCOMPARE(t.count("products"), 0);
    }

    // Columns are selected under names such as "p.id", and map() finds them through the prefix
    // "p". With such prefixes a join can return two tables that both have an id column.
    void rowsAreReadByNameUnderAPrefix() {
        TestDatabase t;
        // The 999 milliseconds make the loss of the fraction visible when the stamp is read back.
        const QDateTime at = QDateTime(QDate(2026, 3, 2), QTime(9, 30, 15, 999), Qt::UTC);
        test::await(t.db->upsertProducts(
            {ProductsCompanion{.id = "p1", .name = "Rice", .barcode = "123", .updatedAt = at}}));
        const auto [product, nullName] = t.on([](Connection& c) {
            Query q = c.query(
                R"(SELECT p."id" AS "p.id", p."remote_id" AS "p.remote_id", p."name" AS "p.name",
                p."sku" AS "p.sku", p."barcode" AS "p.barcode", p."category" AS "p.category",
                p."cost_price" AS "p.cost_price", p."selling_price" AS "p.selling_price", p."quantity" AS "p.quantity",
                p."min_stock_level" AS "p.min_stock_level", p."unit" AS "p.unit", p."base_unit" AS "p.base_unit",
                p."units_json" AS "p.units_json", p."image_url" AS "p.image_url", p."version" AS "p.version",
                p."is_deleted" AS "p.is_deleted", p."synced" AS "p.synced", p."updated_at" AS "p.updated_at"
                FROM "products" p)");
            // The query must be moved to its first row before that row can be read.
            q.next();
            ResultRow row = ResultRow::fromQuery(q);
            const LocalProduct mapped = ProductsTable().map(row, QStringLiteral("p"));
            // Holds an id but no name, so mapping it must throw and not produce a product with an
            // empty name.
            ResultRow broken;
            broken.insert(QStringLiteral("id"), QStringLiteral("p9"));  // no name
            bool failed = false;
            try {
                (void)ProductsTable().map(broken);
            } catch (const DatabaseError&) {
                failed = true;
            }
            // The mapped product and the flag leave the lambda as plain values; the query and the
            // connection stay inside it.
            return std::make_pair(mapped, failed);
        });
        QCOMPARE(product.id, QStringLiteral("p1"));
        QCOMPARE(product.barcode, std::optional<QString>("123"));
        QCOMPARE(product.sku, std::nullopt);
        QCOMPARE(product.unit, QStringLiteral("pcs"));  // the column default
        // Neither version nor synced was set in the record, so 1 and true come from the column
        // defaults as well.
        QCOMPARE(product.version, 1);
        QCOMPARE(product.synced, true);
        // Whole seconds, read back as local time.
        QCOMPARE(product.updatedAt.toMSecsSinceEpoch(), at.toMSecsSinceEpoch() - 999);
        // The stamp went in as UTC and comes back as local time, so the check above compares the
        // moment in milliseconds and not the clock reading.
        QCOMPARE(product.updatedAt.timeSpec(), Qt::LocalTime);
        QVERIFY(nullName);
    }

    // Covers the three cases of a copy: a value replaces the field, a null clears an optional one,
    // and an absent value keeps the original, as with the receipt number.
    void copyWithSetsAndClears() {
        const LocalSale sale{.id = "op-1",
                             .receiptNumber = "REC-1",
                             .customerName = "Ada",
                             .totalAmount = 10,
                             .amountPaid = 10,
                             .paymentMethod = "cash",
                             .paymentStatus = "paid"};
        const LocalSale copy =
            sale.copyWith(SalesCompanion{.id = "srv-1", .customerName = nullptr, .synced = true});
        QCOMPARE(copy.id, QStringLiteral("srv-1"));
        QCOMPARE(copy.customerName, std::nullopt);
        QCOMPARE(copy.synced, true);
        QCOMPARE(copy.receiptNumber, sale.receiptNumber);
        // The id cannot be empty, so a null for it throws and no copy is made.
        QVERIFY_THROWS_EXCEPTION(std::logic_error,
                                 (void)sale.copyWith(SalesCompanion{.id = nullptr}));
    }

    void tableObjects() {
        TestDatabase t;
        const SalesTable sales = t.db->sales();
        // "excluded" is the name under which SQLite offers the row that an upsert tried to insert.
        // An alias changes the name used in SQL but still knows its real table.
        const SalesTable excluded = sales.createAlias(QStringLiteral("excluded"));
        QCOMPARE(sales.actualTableName(), QStringLiteral("sales"));
        QCOMPARE(excluded.aliasedName(), QStringLiteral("excluded"));
        QCOMPARE(excluded.actualTableName(), QStringLiteral("sales"));
        // Columns can be looked up by field name, as here, or by SQL name, as with receipt_number
        // below.
        QCOMPARE(excluded.column(QStringLiteral("receiptNumber"))->tableName,
                 QStringLiteral("excluded"));
        QVERIFY(sales == t.db->sales());
        // The alias counts in the comparison: the same table under another name is not equal.
        QVERIFY(!(sales == excluded));
        QCOMPARE(sales.hash(), t.db->sales().hash());
        QCOMPARE(sales.primaryKey(), QStringList{"id"});
        // Stays empty although receipt_number is unique, since that constraint is kept in the
        // column's own options.
        QVERIFY(sales.uniqueKeys().empty());
        const auto receipt = sales.column(QStringLiteral("receipt_number"));
        QVERIFY(receipt && receipt->info->options.unique && receipt->info->requiredOnInsert());
        // created_at may be left out of an insert, unlike the receipt number.
        QVERIFY(!sales.column(QStringLiteral("created_at"))->info->requiredOnInsert());
    }

    void workRunsInSubmissionOrder() {
        TestDatabase t;
        std::vector<QCoro::Task<int>> pending;
        for (int i = 0; i < 20; ++i) {
            // Submitted at once, awaited later: the worker runs them first come, first served.
            pending.push_back(t.db->run([i](Connection& c) {
                // Returns the number of rows changed, which the loop below expects to be 1 for
                // each task.
                return c.execute(
                    R"(INSERT INTO "stock_movements" ("id", "product_id", "product_name", "change_qty", "type")
                                    VALUES (?, 'p', 'P', ?, 'add'))",
                    QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0')), i);
            }));
        }
        for (auto& task : pending) QCOMPARE(test::await(std::move(task)), 1);
        const auto order = t.on([](Connection& c) {
            QStringList ids;
            // Sorting by rowid shows the order in which the rows were inserted. Sorting by id
            // would give m00 to m19 whatever order the work ran in.
            Query q = c.query(R"(SELECT "id" FROM "stock_movements" ORDER BY rowid)");
            while (q.next()) ids << q.text(0);
            return ids;
        });
        QStringList expected;
        for (int i = 0; i < 20; ++i)
            expected << QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0'));
        QCOMPARE(order, expected);
    }

    // The sale and its queue entry are recorded first, so that the failing transaction has
    // something to delete and something to mark.
    void transactionsNestAndRollBackTogether() {
        TestDatabase t;
        const QDateTime at = t.clock.now();
        test::await(t.db->recordSaleTransaction(
            test::offlineSale("op-1", 100, at), {test::saleItem("i1", "op-1", "p1", 1)},
            std::nullopt, test::queueEntry("op-1", "sale.create", "{}", at)));
        // Compares contents and not just row counts, because markConflict changes a row without
        // adding or removing any.
        const QStringList before = t.snapshot();
        // An operation with a transaction of its own joins the caller's: a later
        // failure undoes it as well.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, test::await(t.db->transaction([](Connection& c) {
                                     ops::deleteLocalSaleAfterSync(c, QStringLiteral("op-1"));
                                     ops::markConflict(c, QStringLiteral("op-1"),
                                                       QStringLiteral("x"));
                                     // Fails on purpose after the two operations have done their
                                     // work; the error must roll both back.
                                     c.execute(R"(INSERT INTO "no_such_table" VALUES (1))");
                                 })));
        QCOMPARE(t.snapshot(), before);
        // The same delete without the failure goes through, so the unchanged snapshot above was
        // the work of the rollback and not of a delete without effect.
        test::await(t.db->transaction(
            [](Connection& c) { ops::deleteLocalSaleAfterSync(c, QStringLiteral("op-1")); }));
        QCOMPARE(t.count("sales"), 0);
    }

    void preparedStatementsAreReused() {
        TestDatabase t;
        test::await(
            t.db->upsertProducts({test::product("p1", "Rice"), test::product("p2", "Beans")}));
        const auto counts = t.on([](Connection& c) {
            const std::string sql = R"(SELECT "id" FROM "products" ORDER BY "id")";
            (void)c.scalar(sql);
            // Counted after a first use, so the statement is already in the cache.
            const auto before = c.cachedStatementCount();
            QStringList pairs;
            // The same statement, nested: the inner use gets a statement of its own.
            Query outer = c.query(sql);
            while (outer.next()) {
                // If the inner query shared the outer one's statement, it would move the outer
                // cursor and spoil the pairs. Two products must give 2 * 2 = 4 pairs, with the
                // outer id changing slowest.
                Query inner = c.query(sql);
                while (inner.next()) pairs << outer.text(0) + inner.text(0);
            }
            for (int i = 0; i < 50; ++i) (void)c.scalar(sql);
            return std::make_tuple(before, c.cachedStatementCount(), pairs);
        });
        // Neither the nested use nor the 50 repeats may leave an extra statement in the cache.
        QCOMPARE(std::get<0>(counts), std::get<1>(counts));
        QCOMPARE(std::get<2>(counts), (QStringList{"p1p1", "p1p2", "p2p1", "p2p2"}));
    }
};

PAZUNO_TEST_MAIN(TestTableFamily)
#include "tst_table_family.moc"
