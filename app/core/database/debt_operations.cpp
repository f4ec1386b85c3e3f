// The debts and debt-transaction tables: the mirror of server debts, the local
// page, the offline repayment and the synced flag of a debt.

#include "core/database/operations_common.h"
#include "core/database/schema.h"
#include "core/utils/record_json.h"

namespace pazuno::db::ops {

using namespace detail;

namespace {
constexpr int debtsPageSize = 20;
}  // namespace

void upsertDebts(Connection& c, const std::vector<DebtsCompanion>& records) {
    if (records.empty()) return;
    for (const auto& record : records) verifyOrThrow<DebtsSchema>(record, true);
    c.transaction([&] {
        for (const auto& record : records) writeRecord<DebtsSchema>(c, record, WriteMode::Upsert);
    });
}

std::vector<LocalDebt> getDebtsPaged(Connection& c, qint64 offset, const QString& search,
                                     const QString& status) {
    const QString term = search.toLower().trimmed();
    const QString trimmedStatus = status.trimmed();
    std::string where;
    // As in the inventory list, "%" and "_" in the search act as wildcards; the
    // pattern is a bound parameter all the same.
    if (!term.isEmpty()) {
        where +=
            R"(WHERE (LOWER("customer_name") LIKE ? OR LOWER("customer_phone") LIKE ? OR LOWER("customer_address") LIKE ?))";
    }
    if (!trimmedStatus.isEmpty())
        where += where.empty() ? R"(WHERE "status" = ?)" : R"( AND "status" = ?)";
    // Equal update times fall back to the id so that pages never overlap.
    where += R"( ORDER BY "updated_at" DESC, "id" ASC LIMIT ? OFFSET ?)";

    Query q = c.query(selectFrom<DebtsSchema>(where));
    if (!term.isEmpty()) {
        const QString pattern = QLatin1Char('%') + term + QLatin1Char('%');
        q.bindAll(pattern, pattern, pattern);
    }
    if (!trimmedStatus.isEmpty()) q.bind(trimmedStatus);
    q.bindAll(debtsPageSize, offset);
    return collect<DebtsSchema>(q);
}

std::optional<LocalDebt> getDebtById(Connection& c, const QString& id) {
    static const std::string sql = selectFrom<DebtsSchema>(R"(WHERE "id" = ?)");
    return selectOne<DebtsSchema>(c, sql, id);
}

std::vector<LocalDebtTransaction> getDebtTransactions(Connection& c, const QString& debtId) {
    static const std::string sql =
        selectFrom<DebtTransactionsSchema>(R"(WHERE "debt_id" = ? ORDER BY rowid ASC)");
    return select<DebtTransactionsSchema>(c, sql, debtId);
}

std::vector<LocalDebt> getAllDebts(Connection& c) {
    static const std::string sql = selectFrom<DebtsSchema>("ORDER BY rowid ASC");
    return select<DebtsSchema>(c, sql);
}

void recordDebtPaymentTransaction(Connection& c, const QString& debtId, const QString& newStatus,
                                  const SyncQueueCompanion& queue,
                                  const DebtTransactionsCompanion& repayment, double newBalance,
                                  const QDateTime& now) {
    verifyOrThrow<DebtTransactionsSchema>(repayment, true);
    verifyOrThrow<SyncQueueSchema>(queue, true);
    c.transaction([&] {
        writeRecord<DebtTransactionsSchema>(c, repayment, WriteMode::Insert);
        c.execute(
            R"(UPDATE "debts" SET "outstanding_balance" = ?, "status" = ?, "updated_at" = ?, "synced" = 0 )"
            R"(WHERE "id" = ?)",
            newBalance, newStatus, now, debtId);
        writeRecord<SyncQueueSchema>(c, queue, WriteMode::Insert);
    });
}

std::optional<QString> payloadDebtId(const QString& payloadJson) {
    const QByteArray utf8 = payloadJson.toUtf8();
    const auto payload =
        json::tryParse(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    if (!payload || !payload->is_object()) return std::nullopt;
    auto text = record_json::lenientText(*payload, "debtId");
    if (!text || text->isEmpty()) return std::nullopt;
    return text;
}

QSet<QString> debtIdsWithQueuedChanges(Connection& c) {
    QSet<QString> ids;
    // Every entry not yet synced (pending, conflict, error): its operation id (a credit
    // sale's debt is stored under it) and the debt a repayment names.
    Query q = c.query(
        R"(SELECT "operation_id", "type", "payload_json" FROM "sync_queue" WHERE "sync_status" IS NOT ?)");
    q.bind(queue_status::synced);
    while (q.next()) {
        ids.insert(q.text(0));
        if (q.text(1) == QLatin1String(operation_type::recordPayment)) {
            if (const auto debtId = payloadDebtId(q.text(2))) ids.insert(*debtId);
        }
    }
    return ids;
}

std::vector<LocalDebt> upsertServerDebts(Connection& c, std::vector<DebtsCompanion> records) {
    std::vector<LocalDebt> kept;
    if (records.empty()) return kept;
    c.transaction([&] {
        // Read inside the write's transaction: a repayment queued offline can no longer
        // slip in between and then be overwritten by the server's balance.
        const QSet<QString> queued = debtIdsWithQueuedChanges(c);
        for (auto& record : records) {
            if (!record.id.hasValue() || !queued.contains(record.id.value())) continue;
            const auto stored = getDebtById(c, record.id.value());
            if (!stored) continue;
            record.outstandingBalance = stored->outstandingBalance;
            record.status = stored->status;
            record.updatedAt = stored->updatedAt;
            record.synced = stored->synced;
            kept.push_back(*stored);
        }
        upsertDebts(c, records);
    });
    return kept;
}

std::optional<LocalDebt> getQueuedDebt(Connection& c, const QString& id) {
    return c.transaction([&]() -> std::optional<LocalDebt> {
        if (!debtIdsWithQueuedChanges(c).contains(id)) return std::nullopt;
        return getDebtById(c, id);
    });
}

void refreshDebtSyncedFlag(Connection& c, const QString& debtId) {
    if (debtIdsWithQueuedChanges(c).contains(debtId)) return;
    c.execute(R"(UPDATE "debts" SET "synced" = 1 WHERE "id" = ?)", debtId);
    c.execute(R"(UPDATE "debt_transactions" SET "synced" = 1 WHERE "debt_id" = ? AND "synced" = 0)",
              debtId);
}

}  // namespace pazuno::db::ops
