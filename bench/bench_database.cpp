// The local database's hot paths next to the same SQL run on the raw SQLite C
// API in the same process, which is the limit the typed layer is held to:
// - the offline sale of 20 lines (one transaction, WAL, synchronous as SQLite's default),
// - the ranked product search over 100,000 products,
// - the upsert of 10,000 products,
// - a page of the sales list over 50,000 sales, and the history's page as the list reads
//   it (its lines and its queued operations; 1,000 of the sales queued).
// The AppDatabase figures include the hop to the database worker and back
// through the event loop, as a screen would see it.
//
// Each benchmark runs the application's call and the raw SQL alternately in
// the same iteration, so both see the same machine load; the counters app_ms
// and raw_ms are the mean times per call and ratio is app_ms / raw_ms.

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/database/app_database.h"
#include "core/database/database_operations.h"

using namespace pazuno::db;

namespace {

// The counts depend on each other. fill() writes the catalogue in pages of 10,000, so productCount
// has to be a multiple of that. queuedCount may not exceed salesCount, because it indexes the
// sales vector, and upsertCount stays within productCount so that the upsert meets rows that
// exist.
constexpr int productCount = 100000;
constexpr int salesCount = 50000;
constexpr int upsertCount = 10000;
constexpr int saleLines = 20;
constexpr int queuedCount = 1000;

const std::array<const char*, 20> words = {"Rice",    "Beans",     "Garri",  "Semovita", "Palm oil",
                                           "Sugar",   "Salt",      "Milk",   "Tea",      "Coffee",
                                           "Noodles", "Spaghetti", "Tomato", "Pepper",   "Onion",
                                           "Yam",     "Soap",      "Bread",  "Eggs",     "Maggi"};

// The word repeats every 20 products and the weight every 40, so a pair of both comes back every
// 40: products 0, 40, 80 are "Rice 50g pack 0", "Rice 50g pack 40", "Rice 50g pack 80", while
// product 20 is "Rice 1050g pack 20". The number at the end keeps names distinct. The search
// benchmark relies on this pattern.
QString productName(int i) {
    return QStringLiteral("%1 %2g pack %3")
        .arg(QLatin1String(words[i % words.size()]))
        .arg(50 * (i % 40 + 1))
        .arg(i);
}
// Padded with zeros to six digits, so 97 becomes "prod-000097" and the ids sort as text in numeric
// order up to 999,999.
QString productId(int i) { return QStringLiteral("prod-%1").arg(i, 6, 10, QLatin1Char('0')); }

// Runs the task to completion in a nested event loop (fine in a benchmark);
// a failure is rethrown here instead of leaving the loop waiting.
template <class T>
T wait(QCoro::Task<T>&& task) {
    std::exception_ptr error;
    // The coroutine reaches task and error through the closure's captures, so the closure is kept
    // in a named variable that outlives the wait. A void task yields an int in the optional, since
    // std::optional<void> is not a valid type.
    auto guarded =
        [&]() -> QCoro::Task<std::optional<std::conditional_t<std::is_void_v<T>, int, T>>> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await task;
                co_return 0;
            } else {
                co_return co_await task;
            }
        } catch (...) {
            // The exception is parked here and the coroutine ends normally with an empty optional,
            // so the waiting loop gets its completion in either case.
            error = std::current_exception();
            co_return std::nullopt;
        }
    };
    auto result = QCoro::waitFor(guarded());
    // Must come before the result is dereferenced: after a failure the optional is empty.
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>) return std::move(*result);
}

// Builds the same record for the same arguments, so a repeated upsert of product i hits the same
// row. With i = 250 and price 350 the cost is 280, the quantity 50 and the category words[5],
// "Sugar".
ProductsCompanion productRecord(int i, double price) {
    return ProductsCompanion{.id = productId(i),
                             .remoteId = productId(i),
                             .name = productName(i),
                             .sku = QStringLiteral("SKU%1").arg(i),
                             .barcode = QStringLiteral("%1").arg(6150000000000LL + i),
                             .category = QLatin1String(words[i % 7]),
                             .costPrice = price * 0.8,
                             .sellingPrice = price,
                             .quantity = double(i % 100),
                             .unit = QStringLiteral("pcs"),
                             .baseUnit = QStringLiteral("pcs"),
                             .unitsJson = nullptr,
                             .synced = true,
                             .updatedAt = QDateTime::fromSecsSinceEpoch(1767600000 + i, Qt::UTC)};
}

// ---------------------------------------------------------------- raw SQLite

class RawDb {
public:
    explicit RawDb(const QString& path) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            throw std::runtime_error("open");
        }
        // Set before the journal mode, so that the switch to WAL also waits up to 5 seconds for a
        // lock instead of failing at once.
        exec("PRAGMA busy_timeout = 5000;");
        exec("PRAGMA journal_mode = WAL;");
    }
    // Statements are finalized before the connection is closed, as an open statement would keep
    // the connection alive after sqlite3_close_v2. A null entry left by a failed prepare does no
    // harm: finalizing null is a no-op.
    ~RawDb() {
        for (auto& [sql, stmt] : m_cache) sqlite3_finalize(stmt);
        sqlite3_close_v2(m_db);
    }
    void exec(const char* sql) {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
    }
    // Returns the cached statement for this SQL text and compiles it on first use. The reference
    // points into the map, so sqlite3_prepare_v3 stores the pointer straight into the cache. The
    // statement stays owned by RawDb: callers must not finalize it, and must reset it before they
    // bind it again, since the next call with the same text returns the same object.
    sqlite3_stmt* prepare(const char* sql) {
        auto& stmt = m_cache[sql];
        if (!stmt && sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
                         SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(m_db));
        }
        return stmt;
    }
    // Runs a bound statement to its end, discarding any rows, then resets it for the next use. A
    // reset keeps the old bindings, so callers bind all parameters again for the next row.
    void done(sqlite3_stmt* stmt) {
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(m_db));
        sqlite3_reset(stmt);
    }
    sqlite3* handle() { return m_db; }

private:
    sqlite3* m_db = nullptr;
    // Keyed by the SQL text itself, not by the literal's address, so equal statements from
    // different places share one entry.
    std::map<std::string, sqlite3_stmt*> m_cache;
};

// Parameter indexes start at 1. SQLITE_TRANSIENT makes SQLite take its own copy during the call,
// which is what lets callers pass temporaries such as "REC-" + op.
void bindText(sqlite3_stmt* s, int i, const std::string& v) {
    sqlite3_bind_text(s, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
}

// ---------------------------------------------------------------- fixtures

struct Fixture {
    // Both folders are created under the working directory, which must be writable, and are
    // removed with the fixture. They are declared before the databases because members are
    // destroyed in reverse order: the connections close first, then the folders go.
    QTemporaryDir appDir{QDir::currentPath() + QStringLiteral("/bench-app-XXXXXX")};
    QTemporaryDir rawDir{QDir::currentPath() + QStringLiteral("/bench-raw-XXXXXX")};
    std::unique_ptr<AppDatabase> app;
    std::unique_ptr<RawDb> raw;

    // The order matters: fill through the application, flush the WAL, copy the file, and only then
    // open the raw connection on the copy.
    Fixture() {
        app = std::make_unique<AppDatabase>(
            AppDatabase::Options{.directory = DatabaseDirectory{appDir.path(), true}});
        fill();
        // Both sides start from the same bytes: the filled file, checkpointed and copied.
        wait(app->run([](Connection& c) { c.execute("PRAGMA wal_checkpoint(TRUNCATE)"); }));
        // Only the main database file is copied. The checkpoint above has moved the WAL's content
        // into it; without that, rows still in the "-wal" file would be missing on the raw side.
        const QString rawFile = QDir(rawDir.path()).filePath(QStringLiteral("pazuno.sqlite"));
        // A failed copy has to stop here: RawDb opens with SQLITE_OPEN_CREATE and would otherwise
        // start on a new, empty database.
        if (!QFile::copy(QDir(appDir.path()).filePath(QStringLiteral("pazuno.sqlite")), rawFile)) {
            throw std::runtime_error("copy");
        }
        raw = std::make_unique<RawDb>(rawFile);
    }

    // Runs once per fixture and writes through the application's database only; the raw side
    // receives the rows with the file copy. The sales go in before their queue entries, whose
    // operation ids repeat the sales' ids.
    void fill() {
        // Same rows on both sides: the catalogue and the sales history.
        for (int start = 0; start < productCount; start += 10000) {
            std::vector<ProductsCompanion> page;
            // Prices run from 100 to 999 and start over every 900 products.
            for (int i = start; i < start + 10000; ++i)
                page.push_back(productRecord(i, 100 + i % 900));
            wait(app->upsertProducts(page));
        }
        std::vector<SalesCompanion> sales;
        // Sales lie 37 seconds apart, so a higher number means a later sale. The modulo doesn't
        // take effect at this size: the last offset is 49,999 * 37 = 1,849,963. It would first
        // wrap at sale 54,055, to offset 35, and from there sale-0 onwards would no longer be the
        // oldest.
        for (int i = 0; i < salesCount; ++i) {
            const QString id = QStringLiteral("sale-%1").arg(i);
            sales.push_back(SalesCompanion{.id = id,
                                           .receiptNumber = id,
                                           .remoteId = id,
                                           .totalAmount = 1000.0 + i,
                                           .amountPaid = 1000.0 + i,
                                           .paymentMethod = QStringLiteral("cash"),
                                           .paymentStatus = QStringLiteral("paid"),
                                           .createdAt = QDateTime::fromSecsSinceEpoch(
                                               1767600000 + (i * 37) % 2000000, Qt::UTC),
                                           .synced = true});
        }
        // One line per sale; the 1,000 oldest are this device's, not synced yet, each with
        // its queued operation.
        SaleItemsBySale items;
        items.reserve(salesCount);
        // The lines are grouped by sale id, in the order of the sales. Their product ids ("p0",
        // "p1") are not those of the catalogue ("prod-000000"), so these lines refer to no product
        // in it.
        for (int i = 0; i < salesCount; ++i) {
            const QString id = QStringLiteral("sale-%1").arg(i);
            items.push_back({id,
                             {SaleItemsCompanion{.id = id + QStringLiteral(":0"),
                                                 .saleId = id,
                                                 .productId = QStringLiteral("p%1").arg(i),
                                                 .productName = QStringLiteral("Product"),
                                                 .unitPrice = 1000.0 + i,
                                                 .quantity = 1.0,
                                                 .subtotal = 1000.0 + i,
                                                 .unit = QStringLiteral("pcs")}}});
        }
        // Has to happen before the upsert below, which writes the flag to the file.
        for (int i = 0; i < queuedCount; ++i) sales[std::size_t(i)].synced = false;
        wait(app->upsertSalesWithItems(sales, items));
        // One transaction around the 1,000 inserts, so they share a single commit. The entry for
        // sale-0 has the id "q-sale-0" and the operation id "sale-0"; the latter is the value the
        // history benchmark passes to its queue lookup.
        wait(app->run([](Connection& c) {
            c.transaction([&] {
                for (int i = 0; i < queuedCount; ++i) {
                    const QString id = QStringLiteral("sale-%1").arg(i);
                    c.execute(
                        R"(INSERT INTO "sync_queue" ("id", "operation_id", "type", "client_timestamp", "payload_json", "sync_status") VALUES (?, ?, 'sale.create', 0, ?, 'pending'))",
                        QStringLiteral("q-") + id, id,
                        QStringLiteral(R"({"items":[{"productId":"p1","quantity":1}]})"));
                }
            });
        }));
    }

    // Built on the first call, which pays for the filling, and shared by the benchmarks after
    // that. Their writes therefore persist: the rows the sale benchmark adds are still there when
    // the later ones run.
    static Fixture& get() {
        static Fixture fixture;
        return fixture;
    }
};

// ---------------------------------------------------------------- pairing

template <class App, class Raw>
void paired(benchmark::State& state, App app, Raw raw) {
    using Clock = std::chrono::steady_clock;
    // Calls f once and returns the elapsed milliseconds as a double; the steady clock is not
    // affected by changes of the system time.
    const auto timed = [](auto& f) {
        const auto start = Clock::now();
        f();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    // The library's own time for an iteration covers both calls together, so the two sides are
    // summed separately here.
    double appTotal = 0;
    double rawTotal = 0;
    bool rawFirst = false;
    for (auto _ : state) {
        // The side that goes first changes with each iteration, so that neither keeps the
        // advantage or the cost of running second.
        if (rawFirst) {
            rawTotal += timed(raw);
            appTotal += timed(app);
        } else {
            appTotal += timed(app);
            rawTotal += timed(raw);
        }
        rawFirst = !rawFirst;
    }
    // kAvgIterations divides the sum by the number of iterations, which turns the total into a
    // mean per call.
    state.counters["app_ms"] = benchmark::Counter(appTotal, benchmark::Counter::kAvgIterations);
    state.counters["raw_ms"] = benchmark::Counter(rawTotal, benchmark::Counter::kAvgIterations);
    // The ratio needs no such division, as both totals cover the same iterations. It is 0 if no
    // raw time was measured.
    state.counters["ratio"] = benchmark::Counter(rawTotal > 0 ? appTotal / rawTotal : 0);
}

// ---------------------------------------------------------------- offline sale

void BM_OfflineSale(benchmark::State& state) {
    Fixture& f = Fixture::get();
    RawDb& db = *f.raw;
    static int serial = 0;  // ids stay unique across repetitions
    static int rawSerial = 0;
    QStringList ids, names;
    std::vector<std::string> rawIds, rawNames;
    // Takes every 97th product, from 0 to 19 * 97 = 1,843, so the 20 lines name 20 different rows
    // of the catalogue. The std::string forms are made here as well, which keeps their conversion
    // out of the raw side's time.
    for (int i = 0; i < saleLines; ++i) {
        ids << productId(i * 97);
        names << productName(i * 97);
        rawIds.push_back(ids.back().toStdString());
        rawNames.push_back(names.back().toStdString());
    }
    const auto app = [&] {
        // What the sales feature does: build the records, then await the transaction.
        const QString op = QStringLiteral("app-op-%1").arg(++serial);
        const QDateTime at = QDateTime::currentDateTimeUtc();
        std::vector<SaleItemsCompanion> items;
        for (int i = 0; i < saleLines; ++i) {
            // Line ids extend the operation id, as in "app-op-1:0" to "app-op-1:19", and stay
            // unique as long as the operation id does.
            items.push_back(SaleItemsCompanion{.id = op + QStringLiteral(":%1").arg(i),
                                               .saleId = op,
                                               .productId = ids[i],
                                               .productName = names[i],
                                               .unitPrice = 250.0,
                                               .quantity = 1.0,
                                               .subtotal = 250.0});
        }
        SalesCompanion sale{.id = op,
                            .receiptNumber = QStringLiteral("REC-") + op,
                            .totalAmount = 5000.0,
                            .amountPaid = 5000.0,
                            .paymentMethod = QStringLiteral("cash"),
                            .paymentStatus = QStringLiteral("paid"),
                            .createdAt = at,
                            .synced = false};
        // The queue entry carries the sale's id as its operation id, and the same time stamp as
        // the sale.
        SyncQueueCompanion queue{.id = QStringLiteral("q-") + op,
                                 .operationId = op,
                                 .type = QStringLiteral("sale.create"),
                                 .clientTimestamp = at,
                                 .payloadJson = QStringLiteral(R"({"items":[]})"),
                                 .syncStatus = QStringLiteral("pending")};
        wait(f.app->recordSaleTransaction(std::move(sale), std::move(items), std::nullopt,
                                          std::move(queue)));
    };
    // Writes the sale by hand in one transaction of 42 statements: the sale, 20 lines, 20 stock
    // updates and the queue entry. The "raw-op-" ids come from their own counter.
    const auto raw = [&] {
        const std::string op = "raw-op-" + std::to_string(++rawSerial);
        const qint64 at = QDateTime::currentSecsSinceEpoch();
        // IMMEDIATE takes the write lock at the start, so a wait for another writer would happen
        // here and not halfway through the sale.
        db.exec("BEGIN IMMEDIATE");
        sqlite3_stmt* s = db.prepare(
            R"(INSERT INTO "sales" ("id", "receipt_number", "total_amount", "amount_paid", "payment_method", "payment_status", "created_at", "synced") VALUES (?, ?, ?, ?, ?, ?, ?, ?))");
        bindText(s, 1, op);
        bindText(s, 2, "REC-" + op);
        sqlite3_bind_double(s, 3, 5000.0);
        sqlite3_bind_double(s, 4, 5000.0);
        bindText(s, 5, "cash");
        bindText(s, 6, "paid");
        sqlite3_bind_int64(s, 7, at);
        sqlite3_bind_int64(s, 8, 0);
        db.done(s);
        // prepare() is called for each line but compiles the text only the first time; after that
        // the loop costs a map lookup, the bindings and a step.
        for (int i = 0; i < saleLines; ++i) {
            sqlite3_stmt* it = db.prepare(
                R"(INSERT INTO "sale_items" ("id", "sale_id", "product_id", "product_name", "unit_price", "quantity", "subtotal") VALUES (?, ?, ?, ?, ?, ?, ?))");
            bindText(it, 1, op + ":" + std::to_string(i));
            bindText(it, 2, op);
            bindText(it, 3, rawIds[i]);
            bindText(it, 4, rawNames[i]);
            sqlite3_bind_double(it, 5, 250.0);
            sqlite3_bind_double(it, 6, 1.0);
            sqlite3_bind_double(it, 7, 250.0);
            db.done(it);
        }
        // The decrement is relative to the stored quantity, so repeated sales add up, and the
        // statement itself sets no lower bound: product 0 starts with a stock of 0.
        for (int i = 0; i < saleLines; ++i) {
            sqlite3_stmt* u = db.prepare(
                R"(UPDATE "products" SET "quantity" = "quantity" - ?, "synced" = 0 WHERE "id" = ?)");
            sqlite3_bind_double(u, 1, 1.0);
            bindText(u, 2, rawIds[i]);
            db.done(u);
        }
        sqlite3_stmt* q = db.prepare(
            R"(INSERT INTO "sync_queue" ("id", "operation_id", "type", "client_timestamp", "payload_json", "sync_status") VALUES (?, ?, ?, ?, ?, ?))");
        bindText(q, 1, "q-" + op);
        bindText(q, 2, op);
        bindText(q, 3, "sale.create");
        sqlite3_bind_int64(q, 4, at);
        bindText(q, 5, R"({"items":[]})");
        bindText(q, 6, "pending");
        db.done(q);
        // The commit is part of the measured time; it is where the WAL receives the whole sale.
        db.exec("COMMIT");
    };
    paired(state, app, raw);
}

// ---------------------------------------------------------------- search

constexpr auto searchSql =
    R"(SELECT "products"."id", "products"."remote_id", "products"."name", "products"."sku", "products"."barcode", "products"."category", "products"."cost_price", "products"."selling_price", "products"."quantity", "products"."min_stock_level", "products"."unit", "products"."base_unit", "products"."units_json", "products"."image_url", "products"."version", "products"."is_deleted", "products"."synced", "products"."updated_at" FROM "products" )"
    R"(WHERE "is_deleted" = 0 AND (LOWER("name") LIKE ? ESCAPE '\' OR LOWER("barcode") LIKE ? ESCAPE '\' OR LOWER("sku") LIKE ? ESCAPE '\' OR LOWER("category") LIKE ? ESCAPE '\') )"
    R"(ORDER BY CASE WHEN LOWER("barcode") = ? OR LOWER("sku") = ? THEN 0 WHEN LOWER("name") LIKE ? ESCAPE '\' THEN 1 ELSE 2 END ASC, LOWER("name") ASC LIMIT ?)";

// "rice 50g" matches the names of products 0, 40, 80 and so on, 2,500 of the 100,000. None equals
// the text as a barcode or SKU, and all begin with it, so they share rank 1 and the name decides
// which 50 are returned.
void BM_SearchProducts(benchmark::State& state) {
    Fixture& f = Fixture::get();
    const auto app = [&] {
        auto rows = wait(f.app->searchProducts(QStringLiteral("rice 50g")));
        // The raw query asks for 50 rows, so the application's call has to return 50 too, or the
        // two times would not compare.
        if (rows.size() != 50) state.SkipWithError("unexpected result size");
        benchmark::DoNotOptimize(rows);
    };
    const auto raw = [&] {
        sqlite3_stmt* s = f.raw->prepare(searchSql);
        // Parameters 1 to 4 are the "contains" patterns for name, barcode, SKU and category. 5 and
        // 6 are the exact values for rank 0, 7 is the prefix for rank 1, and 8 is the limit.
        for (int i = 1; i <= 4; ++i) bindText(s, i, "%rice 50g%");
        bindText(s, 5, "rice 50g");
        bindText(s, 6, "rice 50g");
        bindText(s, 7, "rice 50g%");
        sqlite3_bind_int64(s, 8, 50);
        int rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            ++rows;
            // All 18 selected columns are fetched, so reading the values counts as well as finding
            // the rows; DoNotOptimize keeps the compiler from dropping the reads.
            for (int c = 0; c < 18; ++c) benchmark::DoNotOptimize(sqlite3_column_text(s, c));
        }
        // Ends the read and makes the cached statement ready for new bindings.
        sqlite3_reset(s);
        if (rows != 50) state.SkipWithError("unexpected result size");
    };
    paired(state, app, raw);
}

// ---------------------------------------------------------------- upsert

void BM_UpsertProducts(benchmark::State& state) {
    Fixture& f = Fixture::get();
    std::vector<ProductsCompanion> page;
    // These are the first 10,000 products of the catalogue, so each row takes the conflict branch
    // and is updated, not inserted. The new prices differ from the filled ones, 120 against 100
    // for product 0. Quantities return to i % 100, which also undoes the stock changes of the sale
    // benchmark, whose products all lie in this range.
    for (int i = 0; i < upsertCount; ++i) page.push_back(productRecord(i, 120 + i % 700));
    // Holds the values in the types SQLite binds, converted once before the loop, so the raw side
    // is not charged for going from QString to UTF-8. There is no remote id, since productRecord
    // gives it the same value as the id.
    struct Row {
        std::string id, name, sku, barcode, category;
        double cost, price, quantity;
        qint64 updated;
    };
    std::vector<Row> rows;
    for (const auto& r : page) {
        rows.push_back(
            {r.id.value().toStdString(), r.name.value().toStdString(), r.sku.value().toStdString(),
             r.barcode.value().toStdString(), r.category.value().toStdString(), r.costPrice.value(),
             r.sellingPrice.value(), r.quantity.value(), r.updatedAt.value().toSecsSinceEpoch()});
    }
    // The loader hands over a page it built; building it is not the database's work.
    std::vector<ProductsCompanion> copy;
    // Moves the page out of copy, so copy must be refilled before each call; a second call without
    // that would have no guaranteed content to write.
    const auto app = [&] { wait(f.app->upsertProducts(std::move(copy))); };
    const auto raw = [&] {
        f.raw->exec("BEGIN IMMEDIATE");
        // All 10,000 rows share one compiled statement and one transaction.
        for (const Row& r : rows) {
            sqlite3_stmt* s = f.raw->prepare(
                R"(INSERT INTO "products" ("id", "remote_id", "name", "sku", "barcode", "category", "cost_price", "selling_price", "quantity", "unit", "base_unit", "units_json", "synced", "updated_at") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) )"
                R"(ON CONFLICT ("id") DO UPDATE SET "remote_id" = excluded."remote_id", "name" = excluded."name", "sku" = excluded."sku", "barcode" = excluded."barcode", "category" = excluded."category", "cost_price" = excluded."cost_price", "selling_price" = excluded."selling_price", "quantity" = excluded."quantity", "unit" = excluded."unit", "base_unit" = excluded."base_unit", "units_json" = excluded."units_json", "synced" = excluded."synced", "updated_at" = excluded."updated_at")");
            bindText(s, 1, r.id);
            bindText(s, 2, r.id);
            bindText(s, 3, r.name);
            bindText(s, 4, r.sku);
            bindText(s, 5, r.barcode);
            bindText(s, 6, r.category);
            sqlite3_bind_double(s, 7, r.cost);
            sqlite3_bind_double(s, 8, r.price);
            sqlite3_bind_double(s, 9, r.quantity);
            bindText(s, 10, "pcs");
            bindText(s, 11, "pcs");
            // Matches the nullptr that productRecord puts in unitsJson.
            sqlite3_bind_null(s, 12);
            sqlite3_bind_int64(s, 13, 1);
            sqlite3_bind_int64(s, 14, r.updated);
            f.raw->done(s);
        }
        f.raw->exec("COMMIT");
    };
    using Clock = std::chrono::steady_clock;
    double appTotal = 0, rawTotal = 0;
    // The loop is written out instead of using paired(), because the page has to be copied before
    // each run and outside both measurements. The application goes first in each iteration here.
    for (auto _ : state) {
        state.PauseTiming();
        // Copied from page, which stays intact. The pause keeps this out of the library's time,
        // and the clock for app_ms starts only afterwards.
        copy = page;
        state.ResumeTiming();
        auto start = Clock::now();
        app();
        appTotal += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        start = Clock::now();
        raw();
        rawTotal += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    state.counters["app_ms"] = benchmark::Counter(appTotal, benchmark::Counter::kAvgIterations);
    state.counters["raw_ms"] = benchmark::Counter(rawTotal, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = benchmark::Counter(rawTotal > 0 ? appTotal / rawTotal : 0);
}

// ---------------------------------------------------------------- sales page

void BM_SalesPage(benchmark::State& state) {
    Fixture& f = Fixture::get();
    // The number of sales to skip, taken from the registered Arg.
    const qint64 offset = state.range(0);
    const auto app = [&] {
        auto rows = wait(f.app->getSalesPaged(offset));
        if (rows.size() != 20) state.SkipWithError("unexpected page size");
        benchmark::DoNotOptimize(rows);
    };
    const auto raw = [&] {
        // Newest first, with the id deciding between sales of the same second, so the page is well
        // defined. SQLite steps over the skipped rows one by one, so the time grows with the
        // offset.
        sqlite3_stmt* s = f.raw->prepare(
            R"(SELECT "sales"."id", "sales"."receipt_number", "sales"."remote_id", "sales"."customer_name", "sales"."customer_phone", "sales"."total_amount", "sales"."discount_amount", "sales"."tax_amount", "sales"."amount_paid", "sales"."payment_method", "sales"."payment_status", "sales"."cashier_id", "sales"."cashier_name", "sales"."salesperson_id", "sales"."created_at", "sales"."synced" FROM "sales" ORDER BY "created_at" DESC, "id" ASC LIMIT ? OFFSET ?)");
        sqlite3_bind_int64(s, 1, 20);
        sqlite3_bind_int64(s, 2, offset);
        int rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < 16; ++c) benchmark::DoNotOptimize(sqlite3_column_text(s, c));
        }
        sqlite3_reset(s);
        if (rows != 20) state.SkipWithError("unexpected page size");
    };
    paired(state, app, raw);
}

// ---------------------------------------------------------------- history page

// A page of the sales history as the list reads it from this device: the page's rows, their
// lines, and the queued operations of its unsynced sales. "keyset_ms": the page going on
// after the last row read (the time's index), the queue looked up for the page's sales only;
// "offset_ms": the page by its offset, with the whole queue read. Arg: the page's position.
void BM_SalesHistoryPage(benchmark::State& state) {
    Fixture& f = Fixture::get();
    const qint64 position = state.range(0);
    std::optional<ops::SalesPageCursor> after;
    // The cursor is the sale just before the wanted page, found as the first row of the page at
    // position - 1. For position 25,000 that is the row at offset 24,999, so the keyset page
    // starts with the same sale as the offset page. Position 0 has no such row, and the empty
    // cursor asks for the first page. This lookup is done before the timed loop.
    if (position > 0) {
        const auto before = wait(f.app->run(
            [position](Connection& c) { return ops::getSalesPaged(c, position - 1); }));
        after = ops::SalesPageCursor{before.front().createdAt, before.front().id};
    }
    // Reads the lines with one query per sale and returns their number; both variants use it, so
    // this part of the work is the same for them.
    const auto lines = [](Connection& c, const std::vector<LocalSale>& rows) {
        std::size_t n = 0;
        for (const LocalSale& row : rows) n += ops::getSaleItems(c, row.id).size();
        return n;
    };
    using Clock = std::chrono::steady_clock;
    double keysetTotal = 0;
    double offsetTotal = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        // The whole page is read inside one run(), so the trip to the database worker is paid
        // once, not per query.
        const std::size_t keyset = wait(f.app->run([&](Connection& c) {
            const auto rows = ops::getSalesPageAfter(c, after);
            std::size_t queued = 0;
            // A synced sale skips the queue lookup. With only the filled rows, position 0 shows
            // synced sales and needs none, while position 49,980 shows sale-19 down to sale-0, all
            // unsynced, and needs 20.
            for (const LocalSale& row : rows)
                if (!row.synced && ops::getSyncQueueEntry(c, row.id)) ++queued;
            return rows.size() + lines(c, rows) + queued;
        }));
        keysetTotal += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        start = Clock::now();
        const std::size_t offset = wait(f.app->run([&](Connection& c) {
            const auto rows = ops::getSalesPaged(c, position);
            // Reads all queue entries whatever the page holds, so its cost follows the length of
            // the queue.
            const auto queue = ops::getAllSyncQueue(c);
            // The queue adds 0 to the sum in both cases, so this count covers sales and lines
            // only, unlike the keyset one.
            return rows.size() + lines(c, rows) + (queue.empty() ? 0 : 0);
        }));
        offsetTotal += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // A full page has 20 sales with at least one line each, so 40 is the smallest valid sum.
        // Queued entries, or sales with more lines, only raise it.
        if (keyset < 40 || offset < 40) state.SkipWithError("unexpected page");
    }
    state.counters["keyset_ms"] =
        benchmark::Counter(keysetTotal, benchmark::Counter::kAvgIterations);
    state.counters["offset_ms"] =
        benchmark::Counter(offsetTotal, benchmark::Counter::kAvgIterations);
}

}  // namespace

// The work happens on the database worker while this thread waits, so real time is used: the CPU
// time of the calling thread would leave that work out.
BENCHMARK(BM_OfflineSale)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SearchProducts)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_UpsertProducts)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// The Args are offsets: the first page, and one 1,000 sales further on.
BENCHMARK(BM_SalesPage)
    ->Arg(0)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The newest page, the middle (25,000) and the last full page of the filled rows (49,980). A
// position closer to the end could give a short page, which the check in the benchmark rejects.
BENCHMARK(BM_SalesHistoryPage)
    ->Arg(0)
    ->Arg(salesCount / 2)
    ->Arg(salesCount - 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    // Has to exist before the benchmarks run, as wait() needs an event loop. The fixture is built
    // inside the first benchmark that asks for it, so it comes after this.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize() removes the flags it knows from argv; anything left over is reported and ends
    // the program with 1 before the costly filling starts.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
