// The end of a queued operation's life: marked synced (and its local sale
// re-keyed to the server's id), discarded by the user, or the whole queue
// cleared; and the wipe of all local data.

#include "core/database/operations_common.h"

namespace pazuno::db::ops {

using namespace detail;

void rekeySyncedSale(Connection& c, const QString& operationId, const QString& serverId) {
    const auto sale = getSaleById(c, operationId);
    if (!sale) return;
    const LocalSale copy = sale->copyWith(SalesCompanion{
        .id = serverId, .receiptNumber = serverId, .remoteId = serverId, .synced = true});
    // A sale already stored under the server's id (downloaded earlier) stays as it is.
    writeRecord<SalesSchema>(c, toCompanion<SalesSchema>(copy), WriteMode::InsertOrIgnore);

    if (c.scalar(R"(SELECT 1 FROM "sale_items" WHERE "sale_id" = ? LIMIT 1)", serverId)) return;
    const auto items = getSaleItems(c, operationId);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const LocalSaleItem& item = items[i];
        writeRecord<SaleItemsSchema>(
            c,
            SaleItemsCompanion{.id = serverId + QLatin1Char(':') + QString::number(i),
                               .saleId = serverId,
                               .productId = item.productId,
                               .productName = item.productName,
                               .unitPrice = item.unitPrice,
                               .quantity = item.quantity,
                               .subtotal = item.subtotal,
                               .unit = Value<QString>::fromOptional(item.unit),
                               .unitQuantity = Value<double>::fromOptional(item.unitQuantity)},
            WriteMode::Insert);
    }
}

QSet<QString> markSynced(Connection& c, const QString& operationId,
                         const std::optional<QString>& serverId) {
    return c.transaction([&] {
        QSet<QString> touched;
        const auto entry = getSyncQueueEntry(c, operationId);
        c.execute(
            R"(UPDATE "sync_queue" SET "sync_status" = ?, "server_id" = ? WHERE "operation_id" = ?)",
            queue_status::synced, serverId, operationId);
        if (!entry) return touched;
        try {
            for (const QString& id : stockProductIds(entry->type, entry->payloadJson))
                touched.insert(id);
        } catch (const DatabaseError&) {
            // Unreadable items touch no product; the entry is settled all the same.
        }
        if (entry->type == QLatin1String(operation_type::saleCreate)) {
            const bool hasId = serverId && !serverId->isEmpty();
            if (hasId && *serverId == operationId) {
                // The server knows the sale under our id: the local sale is the synced
                // sale and stays with its items (the next download overwrites them in
                // place, so nothing vanishes meanwhile). Its local credit debt gives way
                // to the server's copy, which the next download of debts brings.
                c.execute(R"(UPDATE "sales" SET "synced" = 1, "remote_id" = ? WHERE "id" = ?)",
                          *serverId, operationId);
                c.execute(R"(DELETE FROM "debt_transactions" WHERE "debt_id" = ?)", operationId);
                c.execute(R"(DELETE FROM "debts" WHERE "id" = ?)", operationId);
            } else {
                // Under another id the sale is copied there first. Without an id the
                // placeholders simply go: the sale returns with the next download of
                // server sales (kept here, it would show twice once that copy arrives
                // under the server's own id).
                if (hasId) rekeySyncedSale(c, operationId, *serverId);
                deleteLocalSalePlaceholders(c, operationId);
            }
            // The engine's reconcile of an applied sale, in the same transaction: whatever
            // placeholder is still kept under the operation id goes.
            deleteLocalSaleAfterSync(c, operationId);
        } else if (entry->type == QLatin1String(operation_type::recordPayment)) {
            if (const auto debtId = payloadDebtId(entry->payloadJson))
                refreshDebtSyncedFlag(c, *debtId);
        }
        return touched;
    });
}

QStringList discardSyncOperation(Connection& c, const QString& operationId) {
    return c.transaction([&] {
        QStringList productIds;
        const auto entry = getSyncQueueEntry(c, operationId);
        c.execute(R"(DELETE FROM "sync_queue" WHERE "operation_id" = ?)", operationId);
        if (!entry) return productIds;
        if (entry->type == QLatin1String(operation_type::saleCreate)) {
            const auto sale = getSaleById(c, operationId);
            if (sale && !sale->synced) {
                for (const LocalSaleItem& item : getSaleItems(c, operationId)) {
                    if (!productIds.contains(item.productId)) productIds << item.productId;
                }
                deleteLocalSalePlaceholders(c, operationId);
            }
        }
        // A discarded repayment leaves the queue as a synced one does: once nothing queued
        // refers to the debt any more it counts as synced again (so it takes offline
        // repayments again). Its balance stays until the next download of debts, which
        // nothing queued holds back any more, brings the server's figures.
        if (entry->type == QLatin1String(operation_type::recordPayment)) {
            if (const auto debtId = payloadDebtId(entry->payloadJson))
                refreshDebtSyncedFlag(c, *debtId);
        }
        return productIds;
    });
}

void clearSyncQueue(Connection& c) {
    c.transaction([&] {
        std::vector<QString> sales;
        {
            Query q = c.query(
                R"(SELECT "operation_id" FROM "sync_queue" WHERE "type" = ? ORDER BY rowid)");
            q.bind(operation_type::saleCreate);
            while (q.next()) sales.push_back(q.text(0));
        }
        for (const QString& operationId : sales) deleteLocalSaleAfterSync(c, operationId);
        c.execute(R"(DELETE FROM "sync_queue")");
    });
}

void clearAllLocalData(Connection& c) {
    c.transaction([&] {
        for (auto it = std::rbegin(tableNames); it != std::rend(tableNames); ++it) {
            c.execute("DELETE FROM " + quoted(*it));
        }
    });
}

}  // namespace pazuno::db::ops
