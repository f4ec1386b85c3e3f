// The sales and sale-item tables: the history page, the cache of server sales,
// the healing of unsynced local sales, placeholders, and the offline sale.

#include "core/database/operations_common.h"

namespace pazuno::db::ops {

using namespace detail;

std::vector<LocalSale> getSalesPaged(Connection& c, qint64 offset) {
    static const std::string sql =
        selectFrom<SalesSchema>(R"(ORDER BY "created_at" DESC, "id" ASC LIMIT ? OFFSET ?)");
    return select<SalesSchema>(c, sql, salesPageSize, offset);
}

std::vector<LocalSale> getSalesPageAfter(Connection& c, const std::optional<SalesPageCursor>& after,
                                         const std::function<bool(const LocalSale&)>& keep,
                                         int limit) {
    // Without a filter the statement stops at the page's end; with one, rows are read in
    // order until the page is full.
    static const std::string first =
        selectFrom<SalesSchema>(R"(ORDER BY "created_at" DESC, "id" ASC)");
    // "created_at" <= t seeks in the index; the rest leaves out the rows up to the cursor.
    static const std::string next = selectFrom<SalesSchema>(
        R"(WHERE "created_at" <= ?1 AND ("created_at" < ?1 OR "id" > ?2) )"
        R"(ORDER BY "created_at" DESC, "id" ASC)");
    static const std::string firstLimited = first + " LIMIT ?";
    static const std::string nextLimited = next + " LIMIT ?3";
    Query q = c.query(after ? (keep ? next : nextLimited) : (keep ? first : firstLimited));
    if (after) q.bind(after->createdAt).bind(after->id);
    if (!keep) q.bind(limit);
    std::vector<LocalSale> rows;
    while (int(rows.size()) < limit && q.next()) {
        LocalSale row = readRow<SalesSchema>(q);
        if (!keep || keep(row)) rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<LocalSale> getUnsyncedSales(Connection& c) {
    static const std::string sql =
        selectFrom<SalesSchema>(R"(WHERE "synced" = 0 ORDER BY "created_at" DESC, "id" ASC)");
    return select<SalesSchema>(c, sql);
}

std::vector<LocalSale> getSalesWaitingToSync(Connection& c) {
    static const std::string sql = selectFrom<SalesSchema>(
        R"(WHERE "synced" = 0 AND EXISTS (SELECT 1 FROM "sync_queue" AS "q" )"
        R"(WHERE "q"."operation_id" = "sales"."id" AND "q"."type" = 'sale.create' )"
        R"(AND "q"."sync_status" = 'pending') ORDER BY "created_at" DESC, "id" ASC)");
    return select<SalesSchema>(c, sql);
}

void deleteLocalSale(Connection& c, const QString& saleId) {
    c.transaction([&] {
        // The row under the id and a row keyed to it by its remote id (an offline sale
        // the server confirmed), with their items.
        std::vector<QString> ids{saleId};
        {
            Query q = c.query(R"(SELECT "id" FROM "sales" WHERE "remote_id" = ? AND "id" <> ?)");
            q.bindAll(saleId, saleId);
            while (q.next()) ids.push_back(q.text(0));
        }
        for (const QString& id : ids) {
            c.execute(R"(DELETE FROM "sale_items" WHERE "sale_id" = ?)", id);
            c.execute(R"(DELETE FROM "sales" WHERE "id" = ?)", id);
        }
    });
}

std::optional<LocalSale> getSaleById(Connection& c, const QString& id) {
    static const std::string sql = selectFrom<SalesSchema>(R"(WHERE "id" = ?)");
    return selectOne<SalesSchema>(c, sql, id);
}

std::vector<LocalSaleItem> getSaleItems(Connection& c, const QString& saleId) {
    static const std::string sql =
        selectFrom<SaleItemsSchema>(R"(WHERE "sale_id" = ? ORDER BY rowid ASC)");
    return select<SaleItemsSchema>(c, sql, saleId);
}

void upsertSalesWithItems(Connection& c, const std::vector<SalesCompanion>& sales,
                          const SaleItemsBySale& items) {
    for (const auto& sale : sales) verifyOrThrow<SalesSchema>(sale, true);
    for (const auto& [saleId, records] : items) {
        for (const auto& item : records) verifyOrThrow<SaleItemsSchema>(item, true);
    }
    c.transaction([&] {
        for (const auto& sale : sales) writeRecord<SalesSchema>(c, sale, WriteMode::Upsert);
        for (const auto& [saleId, records] : items) {
            c.execute(R"(DELETE FROM "sale_items" WHERE "sale_id" = ?)", saleId);
            for (const auto& item : records)
                writeRecord<SaleItemsSchema>(c, item, WriteMode::Insert);
        }
    });
}

void deleteLocalSalePlaceholders(Connection& c, const QString& saleId) {
    // A synced sale under this id is the sale itself (the server's copy, or ours
    // confirmed under the same id), never a placeholder: it keeps its row and
    // items. The local credit debt under that id is always a placeholder: the
    // server's copy of it arrives with the next download of debts.
    if (!c.scalar(R"(SELECT 1 FROM "sales" WHERE "id" = ? AND "synced" = 1)", saleId)) {
        c.execute(R"(DELETE FROM "sale_items" WHERE "sale_id" = ?)", saleId);
        c.execute(R"(DELETE FROM "sales" WHERE "id" = ?)", saleId);
    }
    c.execute(R"(DELETE FROM "debt_transactions" WHERE "debt_id" = ?)", saleId);
    c.execute(R"(DELETE FROM "debts" WHERE "id" = ?)", saleId);
}

void deleteLocalSaleAfterSync(Connection& c, const QString& operationId) {
    c.transaction([&] { deleteLocalSalePlaceholders(c, operationId); });
}

QSet<QString> healOrphanLocalSales(Connection& c) {
    return c.transaction([&] {
        struct Unsynced {
            QString id;
            std::optional<QString> remoteId;
        };
        std::vector<Unsynced> sales;
        {
            Query q = c.query(
                R"(SELECT "id", "remote_id" FROM "sales" WHERE "synced" = 0 ORDER BY rowid)");
            while (q.next())
                sales.push_back({q.text(0), q.isNull(1) ? std::nullopt : std::optional(q.text(1))});
        }
        QSet<QString> orphans;
        for (const Unsynced& sale : sales) {
            std::optional<QString> status;
            if (auto v =
                    c.scalar(R"(SELECT "sync_status" FROM "sync_queue" WHERE "operation_id" = ?)",
                             sale.id)) {
                status = std::get<QString>(*v);
            }
            if (status && *status != QLatin1String(queue_status::synced))
                continue;  // still queued, or parked
            if (sale.remoteId == sale.id) {
                c.execute(R"(UPDATE "sales" SET "synced" = 1 WHERE "id" = ?)", sale.id);
            } else if (!status && !sale.remoteId) {
                orphans.insert(sale.id);  // nothing will ever send it
            } else {
                deleteLocalSalePlaceholders(c, sale.id);
            }
        }
        return orphans;
    });
}

void recordSaleTransaction(Connection& c, const SalesCompanion& sale,
                           const std::vector<SaleItemsCompanion>& items,
                           const std::optional<DebtsCompanion>& debt,
                           const SyncQueueCompanion& queue) {
    // Refused before any SQL runs when a record lacks a required value.
    verifyOrThrow<SalesSchema>(sale, true);
    for (const auto& item : items) verifyOrThrow<SaleItemsSchema>(item, true);
    if (debt) verifyOrThrow<DebtsSchema>(*debt, true);
    verifyOrThrow<SyncQueueSchema>(queue, true);

    c.transaction([&] {
        writeRecord<SalesSchema>(c, sale, WriteMode::Insert);
        for (const auto& item : items) writeRecord<SaleItemsSchema>(c, item, WriteMode::Insert);
        // Each line lowers the stored quantity (no lower bound); two lines of one
        // product lower it twice. A product not in the table changes nothing.
        for (const auto& item : items) {
            c.execute(
                R"(UPDATE "products" SET "quantity" = "quantity" - ?, "synced" = 0 WHERE "id" = ?)",
                item.quantity.value(), item.productId.value());
        }
        if (debt) writeRecord<DebtsSchema>(c, *debt, WriteMode::Upsert);
        writeRecord<SyncQueueSchema>(c, queue, WriteMode::Insert);
    });
}

}  // namespace pazuno::db::ops
