// The products table: catalogue writes and queries, and the offline stock adjustment.

#include <algorithm>
#include <cmath>

#include "core/database/operations_common.h"
#include "core/database/schema.h"
#include "core/database/settlement_log.h"
#include "core/utils/record_json.h"

namespace pazuno::db::ops {

using namespace detail;

namespace {
// Rows per page in getProductsPaged, whose offset counts rows, not pages: offset 200 starts the
// third page.
constexpr int pageSize = 100;
constexpr int searchLimit = 50;

}  // namespace

// An empty list returns before a transaction is opened. upsertServerProducts calls this from
// inside its own transaction, so Connection::transaction has to accept nested calls.
void upsertProducts(Connection& c, const std::vector<ProductsCompanion>& records) {
    if (records.empty()) return;
    // Every record is checked before anything is written: one bad record fails the whole call.
    for (const auto& record : records) verifyOrThrow<ProductsSchema>(record, /*inserting=*/true);
    c.transaction([&] {
        for (const auto& record : records)
            writeRecord<ProductsSchema>(c, record, WriteMode::Upsert);
    });
}

// Collects the distinct product ids whose stock a queued operation changes, in the order first
// seen: sale items p1, p2, p1 give p1, p2. Other operation types, and a payload that does not
// parse to an object, give an empty list.
QStringList stockProductIds(const QString& type, const QString& payloadJson) {
    QStringList ids;
    const auto add = [&ids](const Json& object) {
        const auto id = record_json::lenientText(object, "productId");
        if (id && !id->isEmpty() && !ids.contains(*id)) ids << *id;
    };
    // The parser gets a view into this buffer, so the bytes need a named owner that outlives the
    // call.
    const QByteArray utf8 = payloadJson.toUtf8();
    const auto payload =
        json::tryParse(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    if (!payload || !payload->is_object()) return ids;
    if (type == QLatin1String(operation_type::saleCreate)) {
        const Json* items = record_json::present(*payload, "items");
        if (!items) return ids;
        // An empty list here would mean that the sale changes no stock, and a server quantity
        // could then replace the local one. The exception instead ends the transaction of
        // whichever caller is reading the queue.
        if (!items->is_array()) {
            throw DatabaseError(DatabaseError::Kind::InvalidData,
                                QStringLiteral("a queued sale has items that are not a list"));
        }
        for (const Json& item : *items) {
            if (item.is_object()) add(item);
        }
    } else if (type == QLatin1String(operation_type::adjustStock)) {
        add(*payload);
    }
    return ids;
}

// Unites the ids of all pending queue entries. Callers run it inside the transaction that writes
// the quantities, so the set still holds when they write.
QSet<QString> productIdsWithPendingStockChanges(Connection& c) {
    QSet<QString> ids;
    for (const LocalSyncQueue& entry : getPendingSyncQueue(c)) {
        for (const QString& id : stockProductIds(entry.type, entry.payloadJson)) ids.insert(id);
    }
    return ids;
}

namespace {
// The products whose stored quantity a server figure requested at the mark must not
// replace: those that pending entries still change, and those settled since the mark.
bool keepsLocalQuantity(const QString& id, const QSet<QString>& pending,
                        const SettlementLog& settlements, SettlementLog::Mark requestedAt) {
    return pending.contains(id) || settlements.settledSince(id, requestedAt);
}

// SQLite can hand back a whole number as an integer, so both forms are accepted. A value that is
// neither, such as NULL or text, makes std::get throw std::bad_variant_access.
double realOf(const SqlValue& v) {
    return std::holds_alternative<double>(v) ? std::get<double>(v) : double(std::get<qint64>(v));
}
}  // namespace

// Stores server records without losing local stock changes. The result maps each product that kept
// its local quantity to that stored quantity; a product that took the server's record as it came
// is not in the map. The records are taken by value because they are edited before the write.
QHash<QString, double> upsertServerProducts(Connection& c, std::vector<ProductsCompanion> records,
                                            const SettlementLog& settlements,
                                            SettlementLog::Mark requestedAt) {
    QHash<QString, double> kept;
    if (records.empty()) return kept;
    c.transaction([&] {
        // Read inside the write's transaction: a sale or adjustment queued offline can
        // no longer slip in between and then be overwritten by the server's quantity.
        const QSet<QString> pending = productIdsWithPendingStockChanges(c);
        for (auto& record : records) {
            if (record.id.hasValue() &&
                keepsLocalQuantity(record.id.value(), pending, settlements, requestedAt)) {
                // With both fields absent, the record carries no server figure to put over the
                // stored quantity, nor a flag that would call it synced. The remaining fields
                // still go through the upsert.
                record.quantity = Value<double>::absent();
                record.synced = Value<bool>::absent();
                // The 0.0 only holds the place until the loop after the upsert reads the stored
                // figure.
                kept.insert(record.id.value(), 0.0);
            }
        }
        upsertProducts(c, records);
        for (auto it = kept.begin(); it != kept.end(); ++it) {
            if (const auto v =
                    c.scalar(R"(SELECT "quantity" FROM "products" WHERE "id" = ?)", it.key()))
                it.value() = realOf(*v);
        }
    });
    return kept;
}

// Applies a stock change the server has already answered and returns the quantity now stored, or
// nullopt when the product is not in the table. Normally the server's figure is written as it is.
// If local changes must be kept, the amount is applied to the stored figure: stored 7 with an
// addition of 5 gives 12, and with a removal of 10 gives 0, not -3.
std::optional<double> applyServerStockChange(Connection& c, const ServerStockChange& change,
                                             const SettlementLog& settlements) {
    return c.transaction([&]() -> std::optional<double> {
        const auto stored =
            c.scalar(R"(SELECT "quantity" FROM "products" WHERE "id" = ?)", change.productId);
        if (!stored) return std::nullopt;
        const QSet<QString> pending = productIdsWithPendingStockChanges(c);
        double quantity = change.serverQuantity;
        if (keepsLocalQuantity(change.productId, pending, settlements, change.requestedAt)) {
            // The server's figure does not know this device's queued (or just settled)
            // changes: the stored figure, which does, takes the adjustment instead.
            const double local = realOf(*stored);
            quantity =
                change.addition ? local + change.amount : std::max(0.0, local - change.amount);
        }
        // The flag depends on the pending entries alone: a product that kept its local figure only
        // because a change settled after the mark still counts as synced.
        c.execute(R"(UPDATE "products" SET "quantity" = ?, "synced" = ? WHERE "id" = ?)", quantity,
                  !pending.contains(change.productId), change.productId);
        return quantity;
    });
}

void deleteProduct(Connection& c, const QString& id) {
    c.execute(R"(DELETE FROM "products" WHERE "id" = ?)", id);
}

// Writes only the units column: nullopt clears it to NULL, the synced flag stays as it was, and an
// unknown id changes no row.
void setProductUnitsJson(Connection& c, const QString& id,
                         const std::optional<QString>& unitsJson) {
    if (unitsJson)
        c.execute(R"(UPDATE "products" SET "units_json" = ? WHERE "id" = ?)", *unitsJson, id);
    else
        c.execute(R"(UPDATE "products" SET "units_json" = NULL WHERE "id" = ?)", id);
}

// Returns one page of products that are not deleted, optionally narrowed by search text and
// category. The filters are appended only when used, so the binds further down must follow the
// same conditions. Ordering by id after name keeps products with equal names from changing places
// between pages.
std::vector<LocalProduct> getProductsPaged(Connection& c, const QString& category, qint64 offset,
                                           const QString& search) {
    const QString term = search.toLower().trimmed();
    const QString trimmedCategory = category.trimmed();
    const bool bySearch = !term.isEmpty();
    const bool byCategory = !trimmedCategory.isEmpty() && category != QLatin1String("All");

    std::string where = R"(WHERE "is_deleted" = 0)";
    // The search text is a LIKE pattern here on purpose: "%" and "_" typed into
    // the inventory search act as wildcards. It is still a bound parameter.
    if (bySearch) {
        where +=
            R"( AND (LOWER("name") LIKE ? OR LOWER("barcode") LIKE ? OR LOWER("sku") LIKE ? OR LOWER("category") LIKE ?))";
    }
    if (byCategory) where += R"( AND "category" = ?)";
    where += R"( ORDER BY "name" ASC, "id" ASC LIMIT ? OFFSET ?)";

    Query q = c.query(selectFrom<ProductsSchema>(where));
    // Placeholders are filled by position: four patterns for name, barcode, sku and category, then
    // the category, then limit and offset. A new clause needs its bind at the matching place.
    if (bySearch) {
        const QString pattern = QLatin1Char('%') + term + QLatin1Char('%');
        q.bindAll(pattern, pattern, pattern, pattern);
    }
    if (byCategory) q.bind(trimmedCategory);
    q.bindAll(pageSize, offset);
    return collect<ProductsSchema>(q);
}

// Makes text match literally in a LIKE that declares ESCAPE '\': "50%" becomes "50\%" and "a_b"
// becomes "a\_b". The backslash is escaped too, or one typed by the user would alter the meaning
// of the character after it.
QString escapeLike(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('%') || ch == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += ch;
    }
    return escaped;
}

// Returns at most searchLimit products that are not deleted. A blank query lists the first ones by
// name; otherwise the text is matched literally, unlike in getProductsPaged, where wildcards work.
std::vector<LocalProduct> searchProducts(Connection& c, const QString& query) {
    const QString q = query.toLower().trimmed();
    if (q.isEmpty()) {
        static const std::string sql = selectFrom<ProductsSchema>(
            R"(WHERE "is_deleted" = 0 ORDER BY LOWER("name") ASC, "id" ASC LIMIT ?)");
        return select<ProductsSchema>(c, sql, searchLimit);
    }
    // Best matches first: an exact code (barcode or SKU), then names that start
    // with the query, then the rest; equal names by id, so the order is total (the
    // in-memory index gives the same list).
    static const std::string sql = selectFrom<ProductsSchema>(
        R"(WHERE "is_deleted" = 0 AND (LOWER("name") LIKE ? ESCAPE '\' OR LOWER("barcode") LIKE ? ESCAPE '\' )"
        R"(OR LOWER("sku") LIKE ? ESCAPE '\' OR LOWER("category") LIKE ? ESCAPE '\') )"
        R"(ORDER BY CASE WHEN LOWER("barcode") = ? OR LOWER("sku") = ? THEN 0 )"
        R"(WHEN LOWER("name") LIKE ? ESCAPE '\' THEN 1 ELSE 2 END ASC, LOWER("name") ASC, "id" ASC LIMIT ?)");
    // The LIKE patterns need the escaped text, while the "=" comparisons for exact codes need the
    // plain one. For "5%" the patterns are "%5\%%" and "5\%%", and the codes are compared with
    // "5%".
    const QString escaped = escapeLike(q);
    const QString contains = QLatin1Char('%') + escaped + QLatin1Char('%');
    const QString prefix = escaped + QLatin1Char('%');
    // The arguments follow the placeholders: four for the filter, two for the exact code rank, one
    // for the name prefix rank, then the limit.
    return select<ProductsSchema>(c, sql, contains, contains, contains, contains, q, q, prefix,
                                  searchLimit);
}

// There is no filter on is_deleted, so a product marked as deleted is still found by its id.
// getProductsByIds works the same way.
std::optional<LocalProduct> getProductById(Connection& c, const QString& id) {
    static const std::string sql = selectFrom<ProductsSchema>(R"(WHERE "id" = ?)");
    return selectOne<ProductsSchema>(c, sql, id);
}

// Returns the products in the order of the given ids and skips ids without a row. SQLite may
// deliver an IN query's rows in any order, so each row is first put in the slot of its id, and the
// filled slots are then gathered.
std::vector<LocalProduct> getProductsByIds(Connection& c, const std::vector<QString>& ids) {
    constexpr std::size_t batch = 50;
    // The statement always has 50 placeholders, so one text serves every batch size. 120 ids take
    // three runs, the last with 20 ids and 30 NULLs.
    static const std::string sql = [] {
        std::string marks = "?";
        for (std::size_t i = 1; i < batch; ++i) marks += ", ?";
        return selectFrom<ProductsSchema>(R"(WHERE "id" IN ()" + marks + ")");
    }();
    std::vector<std::optional<LocalProduct>> placed(ids.size());
    for (std::size_t from = 0; from < ids.size(); from += batch) {
        const std::size_t to = std::min(ids.size(), from + batch);
        Query q = c.query(sql);
        // Unused placeholders are bound to NULL, which equals no id in an IN list and so adds no
        // rows.
        for (std::size_t i = from; i < from + batch; ++i) i < to ? q.bind(ids[i]) : q.bind(nullptr);
        while (q.next()) {
            LocalProduct row = readRow<ProductsSchema>(q);
            // Only this batch is searched, but the iterator points into the whole list, so its
            // distance from the start is the slot in placed.
            const auto at = std::find(ids.begin() + std::ptrdiff_t(from), ids.begin() + std::ptrdiff_t(to), row.id);
            placed[std::size_t(at - ids.begin())] = std::move(row);
        }
    }
    std::vector<LocalProduct> rows;
    rows.reserve(ids.size());
    for (auto& row : placed)
        if (row) rows.push_back(std::move(*row));
    return rows;
}

std::optional<LocalProduct> getProductByBarcode(Connection& c, const QString& code) {
    // Two rows are enough to tell a unique barcode from a shared one. Deleted products do not
    // count, so their barcode can be used again.
    static const std::string sql =
        selectFrom<ProductsSchema>(R"(WHERE "barcode" = ? AND "is_deleted" = 0 LIMIT 2)");
    auto rows = select<ProductsSchema>(c, sql, code);
    if (rows.size() > 1) {
        throw DatabaseError(DatabaseError::Kind::NotUnique,
                            QStringLiteral("more than one product has this barcode"));
    }
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

// Records an offline stock adjustment: the product's quantity, the movement and the queue entry
// are committed together or not at all. Returns the new quantity, or nullopt when no product has
// the id.
std::optional<double> recordStockAdjustmentTransaction(Connection& c,
                                                       const StockMovementsCompanion& movement,
                                                       const QString& productId,
                                                       const SyncQueueCompanion& queue) {
    verifyOrThrow<StockMovementsSchema>(movement, true);
    verifyOrThrow<SyncQueueSchema>(queue, true);
    // The direction comes from the type alone and the sign is dropped: a change of -4 with type
    // "add" adds 4. Any type other than "add" subtracts.
    const double amount = std::abs(movement.changeQty.value());
    const bool add = movement.type.value() == QLatin1String("add");
    return c.transaction([&]() -> std::optional<double> {
        // The new quantity comes from the stored one, inside this transaction,
        // so an adjustment never overwrites a sale recorded since the screen read it.
        if (add) {
            c.execute(
                R"(UPDATE "products" SET "quantity" = "quantity" + ?, "synced" = 0 WHERE "id" = ?)",
                amount, productId);
        } else {
            // The stored quantity stops at zero: 3 in stock less 5 gives 0. applyServerStockChange
            // has the same floor, so both paths agree on the result.
            c.execute(
                R"(UPDATE "products" SET "quantity" = MAX(0.0, "quantity" - ?), "synced" = 0 WHERE "id" = ?)",
                amount, productId);
        }
        std::optional<double> quantity;
        if (const auto v =
                c.scalar(R"(SELECT "quantity" FROM "products" WHERE "id" = ?)", productId))
            quantity = realOf(*v);
        writeRecord<StockMovementsSchema>(c, movement, WriteMode::Insert);
        // Once committed, this entry is what productIdsWithPendingStockChanges reads, so it has to
        // appear together with the new quantity. Otherwise a server figure could replace the
        // quantity in between.
        writeRecord<SyncQueueSchema>(c, queue, WriteMode::Insert);
        return quantity;
    });
}

}  // namespace pazuno::db::ops
