/*
 * Gives database tests a real AppDatabase on a temporary folder, along with builders for the
 * records they store. Work on a Connection goes through TestDatabase::on, which hands a function
 * to the database's run and waits for the result; the SQL helpers and the snapshot are built on
 * it. The builders only fill in companions and write nothing, except addRiceOffline, which passes
 * its records to the database. Times come from the caller or from the fake clock, so results do
 * not depend on when a test runs.
 */
#pragma once
// A fresh database in a temporary folder with a fake clock, and small helpers
// to fill and inspect it. Tests read and write through raw SQL where the point
// is to see what is stored, independent of the code under test.

#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "core/database/app_database.h"
#include "support/fake_clock.h"
#include "support/test_environment.h"

namespace pazuno::test {

using namespace pazuno::db;

// Member order matters: members are destroyed in reverse, so db goes first, while the clock it was
// given a pointer to and the folder holding its file still exist.
class TestDatabase {
public:
    TestDatabase() {
        AppDatabase::Options options;
        options.clock = &clock;
        options.directory = DatabaseDirectory{folder.path(), true};
        db = std::make_unique<AppDatabase>(options);
    }

    // Runs f(Connection&) on the worker and waits for it.
    template <class F>
    auto on(F f) {
        return pazuno::test::await(db->run(std::move(f)));
    }
    template <class... A>
    int exec(const std::string& sql, const A&... params) {
        // The lambda copies sql and the parameters, so it does not refer to the caller's variables
        // when it runs.
        return on([=](Connection& c) { return c.execute(sql, params...); });
    }
    template <class... A>
    SqlValue scalar(const std::string& sql, const A&... params) {
        // An empty optional becomes a default SqlValue, so a caller cannot tell the two apart.
        return on([=](Connection& c) { return c.scalar(sql, params...).value_or(SqlValue{}); });
    }
    // The where text goes into the statement as it is, so it must be a complete condition with its
    // own quoting: count("products", "quantity > 5") counts the products with more than 5 in
    // stock.
    int count(const std::string& table, const std::string& where = {}) {
        const auto v = scalar("SELECT COUNT(*) FROM \"" + table + "\"" +
                              (where.empty() ? "" : " WHERE " + where));
        // COUNT(*) yields an integer in SQLite; std::get would throw on any other type.
        return static_cast<int>(std::get<qint64>(v));
    }
    // Every row of every table as text, for "nothing changed" comparisons.
    QStringList snapshot() {
        return on([](Connection& c) {
            QStringList lines;
            for (const char* table : tableNames) {
                // Without ORDER BY, SQLite promises no row order, and two snapshots of the same
                // data could differ.
                Query q = c.query(std::string("SELECT * FROM \"") + table + "\" ORDER BY rowid");
                while (q.next()) {
                    QStringList values;
                    for (int i = 0; i < q.columnCount(); ++i)
                        values << (q.isNull(i) ? QStringLiteral("NULL") : q.text(i));
                    lines << QString::fromLatin1(table) + QStringLiteral(": ") +
                                 values.join(QLatin1Char('|'));
                }
            }
            return lines;
        });
    }

    QTemporaryDir folder;
    FakeClock clock{QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC)};
    std::unique_ptr<AppDatabase> db;
};

// Doubles are written with QString::number's default of six significant digits, so 1234567.5 reads
// "1.23457e+06". Use real where the exact value matters.
inline QString text(const SqlValue& v) {
    if (const auto* s = std::get_if<QString>(&v)) return *s;
    if (const auto* i = std::get_if<qint64>(&v)) return QString::number(*i);
    if (const auto* d = std::get_if<double>(&v)) return QString::number(*d);
    return QStringLiteral("NULL");
}

// Integers are accepted too, so a test need not care which numeric type came back. Anything else
// gives NaN, which cannot be mistaken for a stored number.
inline double real(const SqlValue& v) {
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* i = std::get_if<qint64>(&v)) return static_cast<double>(*i);
    return std::nan("");
}

// Write records as the features fill them.
inline SyncQueueCompanion queueEntry(const QString& operationId, const QString& type,
                                     const QString& payload, const QDateTime& at) {
    // The id is derived from the operation: "op1" gives "q-op1", so two entries for one operation
    // share an id.
    return SyncQueueCompanion{.id = QStringLiteral("q-") + operationId,
                              .operationId = operationId,
                              .type = type,
                              .clientTimestamp = at,
                              .payloadJson = payload,
                              .syncStatus = QStringLiteral("pending")};
}

// An offline stock addition of changeQty to product "p1" ("Rice"), queued under operationId.
inline QCoro::Task<std::optional<double>> addRiceOffline(TestDatabase& t, const QString& movementId,
                                                         const QString& operationId,
                                                         double changeQty) {
    // Product "p1" is not created here; the movement and the queue entry merely refer to it.
    StockMovementsCompanion movement{.id = movementId,
                                     .productId = QStringLiteral("p1"),
                                     .productName = QStringLiteral("Rice"),
                                     .changeQty = changeQty,
                                     .type = QStringLiteral("add")};
    SyncQueueCompanion entry = queueEntry(operationId, QStringLiteral("inventory.adjustStock"),
                                          QStringLiteral(R"({"productId":"p1"})"), t.clock.now());
    // The caller has to await the returned task, and t must outlive it because the work runs on
    // its database.
    return t.db->recordStockAdjustmentTransaction(std::move(movement), QStringLiteral("p1"),
                                                  std::move(entry));
}

inline ProductsCompanion product(const QString& id, const QString& name, double quantity = 10.0) {
    return ProductsCompanion{.id = id, .name = name, .sellingPrice = 100.0, .quantity = quantity};
}

// The sale is paid in full and not yet synced. The receipt number is the time in milliseconds, so
// two sales built with the same time get the same number. The total is taken as given and not
// compared with any items.
inline SalesCompanion offlineSale(const QString& id, double total, const QDateTime& at) {
    return SalesCompanion{
        .id = id,
        .receiptNumber = QStringLiteral("REC-") + QString::number(at.toMSecsSinceEpoch()),
        .totalAmount = total,
        .amountPaid = total,
        .paymentMethod = QStringLiteral("cash"),
        .paymentStatus = QStringLiteral("paid"),
        .createdAt = at,
        .synced = false};
}

// The unit price is fixed at 100, the same as in product, so a quantity of 3 gives a subtotal of
// 300.
inline SaleItemsCompanion saleItem(const QString& id, const QString& saleId,
                                   const QString& productId, double quantity) {
    return SaleItemsCompanion{.id = id,
                              .saleId = saleId,
                              .productId = productId,
                              .productName = QStringLiteral("Item ") + productId,
                              .unitPrice = 100.0,
                              .quantity = quantity,
                              .subtotal = 100.0 * quantity};
}

}  // namespace pazuno::test
