// The database file: where a fresh start puts it, its settings, the schema of
// version 5 column by column, the upgrade from every older version with the
// repair of queued sale items, the wipe, and a missing SQLite library.

#include <sys/stat.h>

#include <QDir>
#include <QStandardPaths>

#include "core/database/schema.h"
#include "database_test_support.h"

using namespace pazuno;
using namespace pazuno::db;
using pazuno::test::TestDatabase;

namespace {

// One column of the expected schema, holding the same facts that SQLite's table_info reports:
// name, type, not-null flag, default text and key position. expectedColumns and actualColumns turn
// these facts into the same kind of text line, so a failed comparison shows the differing column
// in readable form. The fields are filled by position in the table below, so their order here must
// not change on its own.
struct ColumnRow {
    const char* table;
    const char* name;
    const char* type;
    // 1 or 0, as SQLite reports it. A primary key column also shows 1 here only because its
    // definition says NOT NULL.
    int notNull;
    const char* defaultValue;  // nullptr: no default
    // The position of the column within the primary key, counted from 1; 0 means that it is not
    // part of the key.
    int pk;
};

// The default as table_info gives it back. The CREATE TABLE statements wrap the expression in one
// more pair of parentheses, which SQLite does not report, so the text here goes without them.
constexpr const char* now = "CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)";

// The schema of version 5, column by column, in declaration order.
const ColumnRow expectedSchema[] = {
    {"products", "id", "TEXT", 1, nullptr, 1},
    {"products", "remote_id", "TEXT", 0, nullptr, 0},
    {"products", "name", "TEXT", 1, nullptr, 0},
    {"products", "sku", "TEXT", 0, nullptr, 0},
    {"products", "barcode", "TEXT", 0, nullptr, 0},
    {"products", "category", "TEXT", 0, nullptr, 0},
    {"products", "cost_price", "REAL", 1, "0.0", 0},
    {"products", "selling_price", "REAL", 1, "0.0", 0},
    {"products", "quantity", "REAL", 1, "0.0", 0},
    {"products", "min_stock_level", "INTEGER", 1, "0", 0},
    {"products", "unit", "TEXT", 1, "'pcs'", 0},
    {"products", "base_unit", "TEXT", 0, nullptr, 0},
    {"products", "units_json", "TEXT", 0, nullptr, 0},
    {"products", "image_url", "TEXT", 0, nullptr, 0},
    {"products", "version", "INTEGER", 1, "1", 0},
    {"products", "is_deleted", "INTEGER", 1, "0", 0},
    {"products", "synced", "INTEGER", 1, "1", 0},
    {"products", "updated_at", "INTEGER", 1, now, 0},
    {"sales", "id", "TEXT", 1, nullptr, 1},
    {"sales", "receipt_number", "TEXT", 1, nullptr, 0},
    {"sales", "remote_id", "TEXT", 0, nullptr, 0},
    {"sales", "customer_name", "TEXT", 0, nullptr, 0},
    {"sales", "customer_phone", "TEXT", 0, nullptr, 0},
    {"sales", "total_amount", "REAL", 1, nullptr, 0},
    {"sales", "discount_amount", "REAL", 1, "0.0", 0},
    {"sales", "tax_amount", "REAL", 1, "0.0", 0},
    {"sales", "amount_paid", "REAL", 1, nullptr, 0},
    {"sales", "payment_method", "TEXT", 1, nullptr, 0},
    {"sales", "payment_status", "TEXT", 1, nullptr, 0},
    {"sales", "cashier_id", "TEXT", 0, nullptr, 0},
    {"sales", "cashier_name", "TEXT", 0, nullptr, 0},
    {"sales", "salesperson_id", "TEXT", 0, nullptr, 0},
    {"sales", "created_at", "INTEGER", 1, now, 0},
    {"sales", "synced", "INTEGER", 1, "0", 0},
    {"sale_items", "id", "TEXT", 1, nullptr, 1},
    {"sale_items", "sale_id", "TEXT", 1, nullptr, 0},
    {"sale_items", "product_id", "TEXT", 1, nullptr, 0},
    {"sale_items", "product_name", "TEXT", 1, nullptr, 0},
    {"sale_items", "unit_price", "REAL", 1, nullptr, 0},
    {"sale_items", "quantity", "REAL", 1, nullptr, 0},
    {"sale_items", "subtotal", "REAL", 1, nullptr, 0},
    {"sale_items", "unit", "TEXT", 0, nullptr, 0},
    {"sale_items", "unit_quantity", "REAL", 0, nullptr, 0},
    {"debts", "id", "TEXT", 1, nullptr, 1},
    {"debts", "remote_id", "TEXT", 0, nullptr, 0},
    {"debts", "customer_name", "TEXT", 1, nullptr, 0},
    {"debts", "customer_phone", "TEXT", 0, nullptr, 0},
    {"debts", "customer_address", "TEXT", 0, nullptr, 0},
    {"debts", "total_amount", "REAL", 1, nullptr, 0},
    {"debts", "outstanding_balance", "REAL", 1, nullptr, 0},
    {"debts", "status", "TEXT", 1, "'pending'", 0},
    {"debts", "created_at", "INTEGER", 1, now, 0},
    {"debts", "updated_at", "INTEGER", 1, now, 0},
    {"debts", "synced", "INTEGER", 1, "0", 0},
    {"debt_transactions", "id", "TEXT", 1, nullptr, 1},
    {"debt_transactions", "debt_id", "TEXT", 1, nullptr, 0},
    {"debt_transactions", "amount", "REAL", 1, nullptr, 0},
    {"debt_transactions", "payment_method", "TEXT", 1, nullptr, 0},
    {"debt_transactions", "type", "TEXT", 1, nullptr, 0},
    {"debt_transactions", "notes", "TEXT", 0, nullptr, 0},
    {"debt_transactions", "created_at", "INTEGER", 1, now, 0},
    {"debt_transactions", "synced", "INTEGER", 1, "0", 0},
    {"stock_movements", "id", "TEXT", 1, nullptr, 1},
    {"stock_movements", "product_id", "TEXT", 1, nullptr, 0},
    {"stock_movements", "product_name", "TEXT", 1, nullptr, 0},
    {"stock_movements", "change_qty", "REAL", 1, nullptr, 0},
    {"stock_movements", "type", "TEXT", 1, nullptr, 0},
    {"stock_movements", "reason", "TEXT", 0, nullptr, 0},
    {"stock_movements", "created_at", "INTEGER", 1, now, 0},
    {"stock_movements", "synced", "INTEGER", 1, "0", 0},
    {"sync_queue", "id", "TEXT", 1, nullptr, 1},
    {"sync_queue", "operation_id", "TEXT", 1, nullptr, 0},
    {"sync_queue", "type", "TEXT", 1, nullptr, 0},
    {"sync_queue", "client_timestamp", "INTEGER", 1, now, 0},
    {"sync_queue", "payload_json", "TEXT", 1, nullptr, 0},
    {"sync_queue", "sync_status", "TEXT", 1, "'pending'", 0},
    {"sync_queue", "server_id", "TEXT", 0, nullptr, 0},
    {"sync_queue", "retry_count", "INTEGER", 1, "0", 0},
    {"sync_queue", "conflict_message", "TEXT", 0, nullptr, 0},
    {"sync_queue", "next_retry_at", "INTEGER", 0, nullptr, 0},
    {"sync_leases", "id", "INTEGER", 1, nullptr, 1},
    {"sync_leases", "last_synced_at", "INTEGER", 1, now, 0},
    {"sync_leases", "lease_duration_days", "INTEGER", 1, "3", 0},
    {"sync_leases", "is_locked", "INTEGER", 1, "0", 0},
};

// Pairs of table and column whose definition must limit the value to 0 or 1. table_info does not
// report CHECK constraints, so freshSchemaMatchesColumnByColumn looks for them in the stored
// CREATE TABLE text instead. A new flag column needs a row here as well as one in expectedSchema.
const char* const booleanColumns[][2] = {
    {"products", "is_deleted"},  {"products", "synced"},          {"sales", "synced"},
    {"debts", "synced"},         {"debt_transactions", "synced"}, {"stock_movements", "synced"},
    {"sync_leases", "is_locked"}};

// Renders expectedSchema as one line per column, for example "products.quantity REAL notnull=1
// default=0.0 pk=0". Unsorted lines also check the declaration order. Sorted lines leave the order
// out, which upgraded files need because ALTER TABLE can only add a column at the end of a table.
QStringList expectedColumns(bool sorted) {
    QStringList lines;
    for (const ColumnRow& c : expectedSchema) {
        // This pattern has to stay identical to the one in actualColumns, or every line would
        // differ. The time default contains "%s", which does no harm: QString::arg replaces only
        // markers with a number, so the last call still finds %6.
        lines << QStringLiteral("%1.%2 %3 notnull=%4 default=%5 pk=%6")
                     .arg(QLatin1String(c.table), QLatin1String(c.name), QLatin1String(c.type))
                     .arg(c.notNull)
                     .arg(c.defaultValue ? QString::fromLatin1(c.defaultValue)
                                         : QStringLiteral("none"))
                     .arg(c.pk);
    }
    if (sorted) lines.sort();
    return lines;
}

// Reads the columns back from an open database in the line format of expectedColumns. A table that
// does not exist gives no rows rather than an error, so it shows up as missing lines in the
// comparison. Tables outside tableNames are not seen here; the fresh schema test finds those
// through sqlite_master.
QStringList actualColumns(Connection& c, bool sorted) {
    QStringList lines;
    for (const char* table : tableNames) {
        Query q = c.query(
            R"(SELECT "name", "type", "notnull", "dflt_value", "pk" FROM pragma_table_info(?) ORDER BY "cid")");
        q.bind(table);
        while (q.next()) {
            // A column without a default comes back as NULL and is written as none. This cannot be
            // mistaken for a text default, because SQLite reports those with their quotes, as in
            // 'pcs'.
            lines << QStringLiteral("%1.%2 %3 notnull=%4 default=%5 pk=%6")
                         .arg(QLatin1String(table), q.text(0), q.text(1))
                         .arg(q.integer(2))
                         .arg(q.isNull(3) ? QStringLiteral("none") : q.text(3))
                         .arg(q.integer(4));
        }
    }
    if (sorted) lines.sort();
    return lines;
}

// ---- older files, built from their own definitions

const char* const version1Schema[] = {
    R"(CREATE TABLE "products" ("id" TEXT NOT NULL, "remote_id" TEXT NULL, "name" TEXT NOT NULL, "sku" TEXT NULL,
       "barcode" TEXT NULL, "category" TEXT NULL, "cost_price" REAL NOT NULL DEFAULT 0.0,
       "selling_price" REAL NOT NULL DEFAULT 0.0, "quantity" REAL NOT NULL DEFAULT 0.0,
       "min_stock_level" INTEGER NOT NULL DEFAULT 0, "unit" TEXT NOT NULL DEFAULT 'pcs', "image_url" TEXT NULL,
       "version" INTEGER NOT NULL DEFAULT 1, "is_deleted" INTEGER NOT NULL DEFAULT 0,
       "synced" INTEGER NOT NULL DEFAULT 1,
       "updated_at" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), PRIMARY KEY ("id")))",
    R"(CREATE TABLE "sales" ("id" TEXT NOT NULL, "receipt_number" TEXT NOT NULL UNIQUE, "remote_id" TEXT NULL,
       "customer_name" TEXT NULL, "customer_phone" TEXT NULL, "total_amount" REAL NOT NULL,
       "discount_amount" REAL NOT NULL DEFAULT 0.0, "tax_amount" REAL NOT NULL DEFAULT 0.0,
       "amount_paid" REAL NOT NULL, "payment_method" TEXT NOT NULL, "payment_status" TEXT NOT NULL,
       "cashier_id" TEXT NULL, "salesperson_id" TEXT NULL,
       "created_at" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)),
       "synced" INTEGER NOT NULL DEFAULT 0 CHECK ("synced" IN (0, 1)), PRIMARY KEY ("id")))",
    R"(CREATE TABLE "sale_items" ("id" TEXT NOT NULL, "sale_id" TEXT NOT NULL REFERENCES sales (id),
       "product_id" TEXT NOT NULL, "product_name" TEXT NULL, "unit_price" REAL NOT NULL, "quantity" REAL NOT NULL,
       "subtotal" REAL NOT NULL, PRIMARY KEY ("id")))",
    R"(CREATE TABLE "debts" ("id" TEXT NOT NULL, "remote_id" TEXT NULL, "customer_name" TEXT NOT NULL,
       "customer_phone" TEXT NULL, "customer_address" TEXT NULL, "total_amount" REAL NOT NULL,
       "outstanding_balance" REAL NOT NULL, "status" TEXT NOT NULL DEFAULT 'pending',
       "created_at" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)),
       "updated_at" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)),
       "synced" INTEGER NOT NULL DEFAULT 0 CHECK ("synced" IN (0, 1)), PRIMARY KEY ("id")))",
    R"(CREATE TABLE "debt_transactions" ("id" TEXT NOT NULL, "debt_id" TEXT NOT NULL REFERENCES debts (id),
       "amount" REAL NOT NULL, "payment_method" TEXT NOT NULL, "type" TEXT NOT NULL, "notes" TEXT NULL,
       "created_at" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)),
       "synced" INTEGER NOT NULL DEFAULT 0 CHECK ("synced" IN (0, 1)), PRIMARY KEY ("id")))",
    R"(CREATE TABLE "stock_movements" ("id" TEXT NOT NULL, "product_id" TEXT NOT NULL, "product_name" TEXT NOT NULL,
       "change_qty" REAL NOT NULL, "type" TEXT NOT NULL, "reason" TEXT NULL,
       "created_at" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)),
       "synced" INTEGER NOT NULL DEFAULT 0, PRIMARY KEY ("id")))",
    R"(CREATE TABLE "sync_queue" ("id" TEXT NOT NULL, "operation_id" TEXT NOT NULL UNIQUE, "type" TEXT NOT NULL,
       "client_timestamp" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)),
       "payload_json" TEXT NOT NULL, "sync_status" TEXT NOT NULL DEFAULT 'pending', "server_id" TEXT NULL,
       "retry_count" INTEGER NOT NULL DEFAULT 0, "conflict_message" TEXT NULL, PRIMARY KEY ("id")))",
    R"(CREATE TABLE "sync_leases" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
       "last_synced_at" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)),
       "lease_duration_days" INTEGER NOT NULL DEFAULT 3,
       "is_locked" INTEGER NOT NULL DEFAULT 0 CHECK ("is_locked" IN (0, 1))))",
};

// What version 4 rebuilt.
const char* const version4Tables[] = {
    R"(CREATE TABLE "products" ("id" TEXT NOT NULL, "remote_id" TEXT NULL, "name" TEXT NOT NULL, "sku" TEXT NULL,
       "barcode" TEXT NULL, "category" TEXT NULL, "cost_price" REAL NOT NULL DEFAULT 0.0,
       "selling_price" REAL NOT NULL DEFAULT 0.0, "quantity" REAL NOT NULL DEFAULT 0.0,
       "min_stock_level" INTEGER NOT NULL DEFAULT 0, "unit" TEXT NOT NULL DEFAULT 'pcs', "base_unit" TEXT NULL,
       "units_json" TEXT NULL, "image_url" TEXT NULL, "version" INTEGER NOT NULL DEFAULT 1,
       "is_deleted" INTEGER NOT NULL DEFAULT 0 CHECK ("is_deleted" IN (0, 1)),
       "synced" INTEGER NOT NULL DEFAULT 1 CHECK ("synced" IN (0, 1)),
       "updated_at" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)), PRIMARY KEY ("id")))",
    R"(CREATE TABLE "stock_movements" ("id" TEXT NOT NULL, "product_id" TEXT NOT NULL, "product_name" TEXT NOT NULL,
       "change_qty" REAL NOT NULL, "type" TEXT NOT NULL, "reason" TEXT NULL,
       "created_at" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)),
       "synced" INTEGER NOT NULL DEFAULT 0 CHECK ("synced" IN (0, 1)), PRIMARY KEY ("id")))",
    R"(CREATE TABLE "sale_items" ("id" TEXT NOT NULL, "sale_id" TEXT NOT NULL REFERENCES sales (id),
       "product_id" TEXT NOT NULL, "product_name" TEXT NOT NULL, "unit_price" REAL NOT NULL, "quantity" REAL NOT NULL,
       "subtotal" REAL NOT NULL, "unit" TEXT NULL, "unit_quantity" REAL NULL, PRIMARY KEY ("id")))",
};

// The queued sale of the fixture: the first item weighed 1.5 kg (stored as 1
// before version 4), a product id given as a number, and two lines of one
// product with the same whole quantity, matched in order.
constexpr auto queuedSalePayload =
    R"({"items":[{"productId":"p1","quantity":1.5,"unit":"kg","unitQuantity":1000},)"
    R"({"productId":42,"quantity":2,"unit":"pcs"},)"
    R"({"productId":"p2","quantity":3.25,"unit":"a"},{"productId":"p2","quantity":3.75,"unit":"b"}]})";

// Writes a database file as an older version would have left it: the version 1 tables, then the
// changes of each later version up to the one asked for, then the sample rows, then the version
// number. It uses a bare Connection, so no upgrade code runs while the file is built. brokenItem
// needs a version below 4, since the version 4 sale_items table refuses an item without a product
// name.
void buildOlderFile(const QString& folder, int version, bool cashierName, bool brokenItem = false) {
    Connection c(SqliteApi::load(QStringLiteral("sqlite3"), 0),
                 QDir(folder).filePath(QStringLiteral("pazuno.sqlite")));
    for (const char* ddl : version1Schema) c.execute(ddl);
    // The steps add up: a version 3 file passes through this step and the next one, and a version
    // 4 file through all three. A version above 4 gets the tables of version 4 and differs only in
    // its number and, if asked for, in cashier_name.
    if (version >= 2)
        c.execute(R"(ALTER TABLE "sync_queue" ADD COLUMN "next_retry_at" INTEGER NULL)");
    if (version >= 3) {
        c.execute(R"(ALTER TABLE "products" ADD COLUMN "base_unit" TEXT NULL)");
        c.execute(R"(ALTER TABLE "products" ADD COLUMN "units_json" TEXT NULL)");
    }
    if (version >= 4) {
        // The tables are still empty at this point, so they can be dropped and created again
        // without copying rows. Creating them anew also puts base_unit and units_json right after
        // unit, where version 4 has them, instead of at the end.
        for (const char* table : {"products", "stock_movements", "sale_items"}) {
            c.execute(std::string("DROP TABLE \"") + table + "\"");
        }
        for (const char* ddl : version4Tables) c.execute(ddl);
    }
    // Separate from the version number because a version 4 file can occur with or without this
    // column, and the upgrade has to cope with both. The column lands at the end of sales, after
    // synced, so such a file matches the expected columns only when both lists are sorted.
    if (cashierName) c.execute(R"(ALTER TABLE "sales" ADD COLUMN "cashier_name" TEXT NULL)");

    // synced is set to 0 although the column's default is 1. The upgrade test later expects "7.5
    // 0", so a table rebuild that lost the value and fell back to the default would be noticed.
    c.execute(
        R"(INSERT INTO "products" ("id", "name", "quantity", "is_deleted", "synced") VALUES ('p1', 'Rice', 7.5, 0, 0))");
    c.execute(
        R"(INSERT INTO "stock_movements" ("id", "product_id", "product_name", "change_qty", "type")
                 VALUES ('m1', 'p1', 'Rice', -2.0, 'subtract'))");
    c.execute(
        R"(INSERT INTO "sales" ("id", "receipt_number", "total_amount", "amount_paid", "payment_method",
                 "payment_status") VALUES ('op-1', 'REC-1', 900.0, 900.0, 'cash', 'paid'),
                 ('op-2', 'REC-2', 100.0, 100.0, 'cash', 'paid'))");
    // The quantities are whole numbers here, while the queued payload has the real ones: 1.5 is
    // stored as 1, and both 3.25 and 3.75 are stored as 3. i3 and i4 agree in everything but their
    // id, so only their order can tell which payload line belongs to which. The first subtotal,
    // 150 at a price of 100, still reflects the weight of 1.5.
    c.execute(
        R"(INSERT INTO "sale_items" ("id", "sale_id", "product_id", "product_name", "unit_price", "quantity",
                 "subtotal") VALUES ('i1', 'op-1', 'p1', 'Rice', 100.0, 1.0, 150.0),
                 ('i2', 'op-1', '42', 'Salt', 100.0, 2.0, 200.0), ('i3', 'op-1', 'p2', 'Oil', 100.0, 3.0, 300.0),
                 ('i4', 'op-1', 'p2', 'Oil', 100.0, 3.0, 300.0), ('i5', 'op-2', 'p1', 'Rice', 100.0, 1.0, 100.0))");
    // operation_id equals the id of the sale, and that is the link by which a queued payload can
    // be matched to the stored items. The second payload is not JSON, so it covers the case where
    // the repair has nothing to read.
    c.execute(R"(INSERT INTO "sync_queue" ("id", "operation_id", "type", "payload_json") VALUES
                 ('q1', 'op-1', 'sale.create', ?), ('q2', 'op-2', 'sale.create', 'not json'))",
              queuedSalePayload);
    // Version 1 allows an item without a product name, but the rebuilt sale_items table does not.
    // Copying this row therefore makes the upgrade fail, which aFailedUpgradeLeavesTheFileAsItWas
    // depends on.
    if (brokenItem) {
        c.execute(
            R"(INSERT INTO "sale_items" ("id", "sale_id", "product_id", "product_name", "unit_price",
                     "quantity", "subtotal") VALUES ('bad', 'op-2', 'p1', NULL, 1.0, 1.0, 1.0))");
    }
    c.execute("PRAGMA user_version = " + std::to_string(version));
}

// Lists the sale items as "id quantity unit unit_quantity", for example "i1 1.5 kg 1000.0", with
// NULL spelled out so that a missing unit differs from an empty one. The rows are ordered by id,
// because SQL promises no order otherwise. The item 'bad' is left out, so the expected lists hold
// i1 to i5 only.
QStringList itemRows(Connection& c) {
    QStringList rows;
    Query q = c.query(
        R"(SELECT "id", "quantity", "unit", "unit_quantity" FROM "sale_items" WHERE "id" != 'bad' ORDER BY "id")");
    while (q.next()) {
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(q.text(0), formatReal(q.real(1)),
                         q.isNull(2) ? QStringLiteral("NULL") : q.text(2),
                         q.isNull(3) ? QStringLiteral("NULL") : formatReal(q.real(3)));
    }
    return rows;
}

// The permission bits of a file or folder, -1 when it is not there.
int modeOf(const QString& path) {
    // The word struct is required here, since stat is also the name of the function called below.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    // st_mode also carries the file type. The mask keeps the permission bits with the set-id and
    // sticky bits, so a regular file with mode 0100600 gives 0600.
    return int(st.st_mode & 07777);
}

// Opens pazuno.sqlite in the given folder through the application's own class, so creation and
// upgrade take their normal path. A failed open does not show here; callers learn of it from
// probe() or from the first operation they await. The pointer lets a test close the database with
// reset() and open the same file again.
std::unique_ptr<AppDatabase> openIn(const QString& folder) {
    AppDatabase::Options options;
    options.directory = DatabaseDirectory{folder, true};
    return std::make_unique<AppDatabase>(options);
}

}  // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data is not a test itself:
// it fills the table for the slot of the same name without the ending, which then runs once per
// row. Renaming one of a pair without the other breaks that link. The tests that build older files
// each use a temporary folder of their own, so they do not depend on the order in which they run.
class TestDatabaseSchema : public QObject {
    Q_OBJECT

private slots:
    void freshStartCreatesTheFileInTheSupportFolder() {
        AppDatabase db;  // the real folders: XDG_DATA_HOME is private to this test run
        // probe() gives back the error from opening, or nothing when it went well. Awaiting it
        // first makes sure that opening has finished before the test looks for the file.
        QVERIFY(!test::await(db.probe()).has_value());
        const QString expected =
            QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
                .filePath(QStringLiteral("pazuno.sqlite"));
        QCOMPARE(test::await(db.filePath()), expected);
        QVERIFY(QFile::exists(expected));
        // The settings are read on the application's own connection. busy_timeout and foreign_keys
        // belong to a connection and not to the file, so a second connection would show its own
        // values instead.
        const auto settings = test::await(db.run([](Connection& c) {
            return QStringList{test::text(*c.scalar("PRAGMA journal_mode")),
                               test::text(*c.scalar("PRAGMA busy_timeout")),
                               test::text(*c.scalar("PRAGMA user_version")),
                               test::text(*c.scalar("PRAGMA foreign_keys"))};
        }));
        // In order: write-ahead logging, a wait of 5000 milliseconds for a locked database, schema
        // version 5, and foreign keys not enforced. The last value is why an item may name an
        // unknown sale in the next test.
        QCOMPARE(settings, (QStringList{"wal", "5000", "5", "0"}));
    }

    // Compares without sorting, so a new file must have its columns in the declared order as well
    // as with the right types and defaults. The steps after that cover what table_info leaves out:
    // the set of tables and indexes, the checks, the unique columns and the references.
    void freshSchemaMatchesColumnByColumn() {
        TestDatabase t;
        QCOMPARE(t.on([](Connection& c) { return actualColumns(c, false); }),
                 expectedColumns(false));

        // The eight tables, in table order, then the three lookup indexes, and nothing else
        // of our own.
        const auto entities = t.on([](Connection& c) {
            QStringList names;
            // The filter drops SQLite's internal objects, such as the automatic indexes behind
            // text keys and UNIQUE columns and the sqlite_sequence table that AUTOINCREMENT
            // brings. Ordering by rowid gives the order of creation in a new file.
            Query q = c.query(
                "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY "
                "rowid");
            while (q.next()) names << q.text(0) + QLatin1Char(' ') + q.text(1);
            return names;
        });
        // The order counts: tableList() has to name the tables in the order in which they are
        // created, and the three indexes have to follow in the order given here.
        QStringList tables;
        for (const QString& name : AppDatabase::tableList())
            tables << QStringLiteral("table ") + name;
        tables << QStringLiteral("index sale_items_by_sale")
               << QStringLiteral("index debt_transactions_by_debt")
               << QStringLiteral("index sales_by_time");
        QCOMPARE(entities, tables);

        // Constraints table_info does not show: boolean checks, unique columns, declared
        // references.
        for (const auto& [table, column] : booleanColumns) {
            // sqlite_master keeps the text of the CREATE TABLE statement, so the check is a plain
            // text search. It is strict about spelling: "is_deleted" IN (0,1) without the space
            // would fail although it means the same.
            const QString sql =
                test::text(t.scalar("SELECT sql FROM sqlite_master WHERE name = ?", table));
            QVERIFY2(
                sql.contains(QStringLiteral("CHECK (\"%1\" IN (0, 1))").arg(QLatin1String(column))),
                table);
        }
        // An index with origin 'u' comes from a UNIQUE constraint. This leaves out those made for
        // primary keys and those made by CREATE INDEX, so exactly the two declared unique columns
        // remain.
        const auto unique = t.on([](Connection& c) {
            QStringList columns;
            Query q = c.query(
                "SELECT m.name, ii.name FROM sqlite_master m, pragma_index_list(m.name) il, "
                "pragma_index_info(il.name) ii WHERE m.type = 'table' AND il.origin = 'u' ORDER BY "
                "1");
            while (q.next()) columns << q.text(0) + QLatin1Char('.') + q.text(1);
            return columns;
        });
        QCOMPARE(unique, (QStringList{"sales.receipt_number", "sync_queue.operation_id"}));
        // Lists every declared reference as "table.column -> table.column". SQLite reports these
        // even while enforcement is off.
        const auto references = t.on([](Connection& c) {
            QStringList refs;
            Query q = c.query(R"(SELECT m.name, f."from", f."table", f."to" FROM sqlite_master m,
                                 pragma_foreign_key_list(m.name) f WHERE m.type = 'table' ORDER BY 1)");
            while (q.next())
                refs << QStringLiteral("%1.%2 -> %3.%4")
                            .arg(q.text(0), q.text(1), q.text(2), q.text(3));
            return refs;
        });
        QCOMPARE(references, (QStringList{"debt_transactions.debt_id -> debts.id",
                                          "sale_items.sale_id -> sales.id"}));
        // Declared, never enforced: an item may name a sale that does not exist.
        t.exec(
            R"(INSERT INTO "sale_items" ("id", "sale_id", "product_id", "product_name", "unit_price", "quantity",
                  "subtotal") VALUES ('x', 'no-such-sale', 'p', 'P', 1, 1, 1))");
        QCOMPARE(t.count("sale_items"), 1);
    }

    // repaired is true for the files below version 4, because the repair of the queued items
    // belongs to the step that leads to version 4. The file of version 9 already has cashier_name:
    // no upgrade step runs on it, so its columns must match from the start.
    void upgradesFromEveryOlderVersion_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("cashierName");
        QTest::addColumn<bool>("repaired");
        QTest::newRow("version 1") << 1 << false << true;
        QTest::newRow("version 2") << 2 << false << true;
        QTest::newRow("version 3") << 3 << false << true;
        QTest::newRow("version 4") << 4 << false << false;
        QTest::newRow("version 4 with cashier_name") << 4 << true << false;
        QTest::newRow("newer version 9") << 9 << true << false;
    }
    void upgradesFromEveryOlderVersion() {
        QFETCH(int, version);
        QFETCH(bool, cashierName);
        QFETCH(bool, repaired);
        QTemporaryDir folder;
        buildOlderFile(folder.path(), version, cashierName);

        auto db = openIn(folder.path());
        // All results are gathered in a single run and returned as plain values, so the
        // comparisons below need no access to the connection. The product's quantity and synced
        // flag are joined into one text, "7.5 0" for the sample row.
        const auto outcome = test::await(db->run([](Connection& c) {
            return std::make_tuple(
                schema::userVersion(c), actualColumns(c, true), itemRows(c),
                test::text(*c.scalar(R"(SELECT "quantity" || ' ' || "synced" FROM "products")")),
                test::text(*c.scalar(R"(SELECT COUNT(*) FROM "stock_movements")")),
                test::text(*c.scalar(R"(SELECT COUNT(*) FROM "sync_queue")")));
        }));
        const auto& [stored, columns, items, product, movements, queued] = outcome;
        // This also holds for the file that came in with version 9: its number is set to 5.
        QCOMPARE(stored, 5);
        // Compared in sorted form, because cashier_name is appended behind synced in an upgraded
        // sales table while a new file has it after cashier_id.
        QCOMPARE(columns, expectedColumns(true));
        if (version < 4) {
            // Rebuilt tables take their present column order.
            const auto order =
                test::await(db->run([](Connection& c) { return actualColumns(c, false); }));
            const auto expected = expectedColumns(false);
            for (const char* table : {"products", "stock_movements", "sale_items"}) {
                // The dot closes the table name, so the pattern picks the lines of this one table.
                // It has to be escaped, since a bare dot in a regular expression matches any
                // character.
                const QString prefix = QLatin1String(table) + QLatin1Char('.');
                QCOMPARE(order.filter(QRegularExpression(QLatin1Char('^') +
                                                         QRegularExpression::escape(prefix))),
                         expected.filter(QRegularExpression(QLatin1Char('^') +
                                                            QRegularExpression::escape(prefix))));
            }
        }
        // Rows survive every step.
        QCOMPARE(product, QStringLiteral("7.5 0"));
        QCOMPARE(movements, QStringLiteral("1"));
        // The repair reads the queued payloads but must not use them up: both entries still have
        // to be there, the unreadable one included.
        QCOMPARE(queued, QStringLiteral("2"));
        // Files of version 4 and later keep their stored quantities even though the same payloads
        // sit in their queue.
        const QStringList untouched{"i1 1.0 NULL NULL", "i2 2.0 NULL NULL", "i3 3.0 NULL NULL",
                                    "i4 3.0 NULL NULL", "i5 1.0 NULL NULL"};
        // The first item goes from 1 to 1.5 and gains its unit and unit quantity. For i2 the
        // quantity was right already, so only the unit is filled in, and the number 42 in the
        // payload has matched the text '42' in the table. The two p2 lines are taken in order:
        // 3.25 goes to i3 and 3.75 to i4.
        const QStringList afterRepair{
            "i1 1.5 kg 1000.0", "i2 2.0 pcs NULL", "i3 3.25 a NULL", "i4 3.75 b NULL",
            "i5 1.0 NULL NULL"};  // op-2's payload is unreadable: left alone
        QCOMPARE(items, repaired ? afterRepair : untouched);

        // Opening again runs nothing more.
        db.reset();
        // The first object is gone before this one opens the file, so this is a true second start
        // on a file that now says version 5.
        db = openIn(folder.path());
        QCOMPARE(test::await(db->run([](Connection& c) { return itemRows(c); })),
                 repaired ? afterRepair : untouched);
    }

    // A sale's lines and a debt's transactions are found through an index on every file
    // this build opens as its own; the user version stays 5.
    void lookupsUseTheirIndexes_data() {
        // The version 5 row is the telling one: its number is already current, so no upgrade step
        // applies, and yet the indexes must be there after opening. The version 9 file gets none,
        // although its number changes to 5.
        QTest::addColumn<int>("version");  // 0: a new file
        QTest::addColumn<bool>("indexed");
        QTest::newRow("new file") << 0 << true;
        QTest::newRow("version 4") << 4 << true;
        QTest::newRow("version 5 made before the indexes") << 5 << true;
        QTest::newRow("newer version 9 is left alone") << 9 << false;
    }
    void lookupsUseTheirIndexes() {
        QFETCH(int, version);
        QFETCH(bool, indexed);
        QTemporaryDir folder;
        // Version 0 writes no file, so opening has to create one. Files from version 5 on are
        // built with cashier_name, which belongs to that version's schema.
        if (version > 0) buildOlderFile(folder.path(), version, version >= 5);
        auto db = openIn(folder.path());
        const auto outcome = test::await(db->run([](Connection& c) {
            // Asks SQLite how it would run the statement, without running it. The fourth column of
            // each row is the description, for example "SEARCH sale_items USING INDEX
            // sale_items_by_sale (sale_id=?)" with the index and "SCAN sale_items" without it.
            // Only the index name is looked for afterwards, because the rest of the wording varies
            // between SQLite releases.
            auto plan = [&c](const char* sql) {
                QStringList steps;
                Query q = c.query(std::string("EXPLAIN QUERY PLAN ") + sql);
                while (q.next()) steps << q.text(3);
                return steps.join(QLatin1Char(';'));
            };
            return std::make_tuple(
                schema::userVersion(c), plan(R"(SELECT * FROM "sale_items" WHERE "sale_id" = 'x')"),
                plan(R"(SELECT * FROM "debt_transactions" WHERE "debt_id" = 'x')"));
        }));
        const auto& [stored, items, transactions] = outcome;
        QCOMPARE(stored, 5);
        QCOMPARE(items.contains(QLatin1String("sale_items_by_sale")), indexed);
        QCOMPARE(transactions.contains(QLatin1String("debt_transactions_by_debt")), indexed);
    }

    // Shows that the upgrade steps stand or fall together. The steps to versions 2 and 3 succeed
    // on their own, so their columns would remain in the file if each step were kept separately.
    void aFailedUpgradeLeavesTheFileAsItWas() {
        QTemporaryDir folder;
        // An item row without a name cannot enter the rebuilt table, so the
        // version-4 step fails after steps 1 and 2 have run.
        buildOlderFile(folder.path(), 1, false, /*brokenItem=*/true);
        {
            // The inner block destroys this object before the file is opened directly below, so
            // the two connections do not overlap.
            auto db = openIn(folder.path());
            const auto error = test::await(db->probe());
            QVERIFY(error.has_value());
            QCOMPARE(error->kind(), DatabaseError::Kind::OpenFailed);
        }
        {
            // A bare Connection runs no upgrade, so what it reads is what the failed attempt left
            // behind.
            Connection c(SqliteApi::load(QStringLiteral("sqlite3"), 0),
                         QDir(folder.path()).filePath(QStringLiteral("pazuno.sqlite")));
            QCOMPARE(schema::userVersion(c), 1);
            // next_retry_at would come from the step to version 2 and base_unit from the step to
            // version 3. Neither may be present, and no half-filled copy table may remain either.
            QVERIFY(!schema::hasColumn(c, QStringLiteral("sync_queue"),
                                       QStringLiteral("next_retry_at")));
            QVERIFY(!schema::hasColumn(c, QStringLiteral("products"), QStringLiteral("base_unit")));
            QVERIFY(!c.scalar("SELECT 1 FROM sqlite_master WHERE name LIKE 'tmp_for_copy_%'"));
            // Giving the item a name removes the one thing that stopped the copy, so the same file
            // can now go through all steps.
            c.execute(R"(UPDATE "sale_items" SET "product_name" = 'Rice' WHERE "id" = 'bad')");
        }
        // The next start upgrades the repaired file.
        auto db = openIn(folder.path());
        QVERIFY(!test::await(db->probe()).has_value());
        QCOMPARE(test::await(db->run([](Connection& c) { return schema::userVersion(c); })), 5);
    }

    // Fills the tables through the normal operations, wipes them and counts again. The wipe
    // removes rows only: the tables can still be counted afterwards and the version stays 5.
    void clearAllLocalDataEmptiesEveryTable() {
        TestDatabase t;
        test::await(t.db->clearAllLocalData());  // an empty database too

        // One call takes the sale, its item, the debt for the unpaid amount and the queue entry.
        // The debt has the same id as the sale, and the payment below refers to it by that id.
        test::await(t.db->recordSaleTransaction(
            test::offlineSale("op-1", 500, t.clock.now()), {test::saleItem("i1", "op-1", "p1", 1)},
            DebtsCompanion{.id = "op-1",
                           .customerName = "Ada",
                           .totalAmount = 500.0,
                           .outstandingBalance = 500.0},
            test::queueEntry("op-1", "sale.create", "{}", t.clock.now())));
        test::await(t.db->upsertProducts({test::product("p1", "Rice")}));
        // A payment of 100 on the debt of 500 leaves 400, which is passed in as the new balance
        // together with the status "partial".
        test::await(t.db->recordDebtPaymentTransaction(
            "op-1", "partial",
            test::queueEntry("pay-1", "debt.recordPayment", R"({"debtId":"op-1"})", t.clock.now()),
            DebtTransactionsCompanion{.id = "t1",
                                      .debtId = "op-1",
                                      .amount = 100.0,
                                      .paymentMethod = "cash",
                                      .type = "payment"},
            400.0));
        test::await(test::addRiceOffline(t, "m1", "adj-1", 2.0));
        test::await(t.db->updateSyncLease(t.clock.now(), false, 3));
        // Makes sure that every table holds something before the wipe. Without this, a table that
        // was never filled would pass the count of 0 below and prove nothing. A table added to
        // tableList() needs a row written above.
        for (const QString& table : AppDatabase::tableList())
            QVERIFY2(t.count(table.toStdString()) > 0, qPrintable(table));

        test::await(t.db->clearAllLocalData());
        for (const QString& table : AppDatabase::tableList())
            QCOMPARE(t.count(table.toStdString()), 0);
        QCOMPARE(test::text(t.scalar("PRAGMA user_version")), QStringLiteral("5"));
    }

    // The second row names a real library that has no SQLite functions in it, so finding and
    // loading a file is not enough to pass as SQLite. If that library is not installed, the row
    // behaves like the first one, and the expected error is the same.
    void aMissingSqliteLibraryIsAnErrorNotACrash_data() {
        QTest::addColumn<QString>("library");
        QTest::addColumn<int>("version");
        QTest::newRow("missing") << "pazuno_no_such_sqlite" << 0;
        QTest::newRow("not SQLite (zlib)") << "z" << 1;
    }
    // The support folder is the user's alone and so are the database and the companions
    // SQLite makes beside it, for a new install and for the files of an older one.
    void theDatabaseIsForThisUserOnly_data() {
        QTest::addColumn<bool>("olderInstall");
        QTest::newRow("new install") << false;
        QTest::newRow("older install, readable by all") << true;
    }
    // Opens the database in a folder that is either new or has been opened up to other users, and
    // expects owner-only permissions in both cases.
    void theDatabaseIsForThisUserOnly() {
        QFETCH(bool, olderInstall);
        QTemporaryDir root;
        // A subfolder that does not exist yet, so that opening the database has to create it and
        // its mode is the one chosen there.
        const QString folder = root.path() + QStringLiteral("/support");
        const QString file = QDir(folder).filePath(QStringLiteral("pazuno.sqlite"));
        if (olderInstall) {
            // The temporary object lives until the end of this statement, so the database has been
            // created and closed again before its modes are changed.
            QVERIFY(!test::await(openIn(folder)->probe()).has_value());
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
            QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0644), 0);
            // Confirms that the modes really were loosened. Otherwise the values checked at the
            // end could be left over from the first opening.
            QCOMPARE(modeOf(folder), 0755);
            QCOMPARE(modeOf(file), 0644);
        }
        auto db = openIn(folder);
        QVERIFY(!test::await(db->probe()).has_value());
        // A write makes SQLite create the write-ahead log and its index beside the file.
        test::await(db->run([](Connection& c) {
            c.execute(R"(CREATE TABLE IF NOT EXISTS "mode_probe" ("x" INTEGER))");
            c.execute(R"(INSERT INTO "mode_probe" ("x") VALUES (1))");
        }));
        // Checked while db is still open: SQLite normally removes the log and its index when the
        // last connection closes, and modeOf would then return -1 for them.
        QCOMPARE(modeOf(folder), 0700);
        for (const char* suffix : {"", "-wal", "-shm"})
            QCOMPARE(modeOf(file + QLatin1String(suffix)), 0600);
    }

    // The library name and version are replaced in the options, so that loading fails while the
    // folder itself is usable. Creating the object must not throw; the failure comes out through
    // probe() and through each operation that is awaited.
    void aMissingSqliteLibraryIsAnErrorNotACrash() {
        QFETCH(QString, library);
        QFETCH(int, version);
        QTemporaryDir folder;
        AppDatabase::Options options;
        options.directory = DatabaseDirectory{folder.path(), true};
        options.sqliteLibrary = library;
        options.sqliteLibraryVersion = version;
        auto db = std::make_unique<AppDatabase>(options);
        const auto error = test::await(db->probe());
        QVERIFY(error.has_value());
        QCOMPARE(error->kind(), DatabaseError::Kind::LibraryUnavailable);
        // Every operation fails the same way, without a crash.
        try {
            // probe() returns the error as a value, whereas an awaited operation throws it. QFAIL
            // is reached only if the call returns normally.
            test::await(db->getPendingSyncQueue());
            QFAIL("a query without SQLite must fail");
        } catch (const DatabaseError& e) {
            QCOMPARE(e.kind(), DatabaseError::Kind::LibraryUnavailable);
        }
        // The library is needed before anything is written, so a failed load must not leave an
        // empty database file behind.
        QVERIFY(!QFile::exists(QDir(folder.path()).filePath(QStringLiteral("pazuno.sqlite"))));
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the generated
// moc file has to be included below.
PAZUNO_TEST_MAIN(TestDatabaseSchema)
#include "tst_database_schema.moc"
