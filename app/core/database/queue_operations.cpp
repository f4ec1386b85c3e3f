// The sync queue's own operations and the offline lease row.

#include <algorithm>
#include <cstdint>

#include "core/database/operations_common.h"

namespace pazuno::db::ops {

using namespace detail;

namespace {
// Fourteen days in seconds, 1,209,600, the unit of the epoch seconds it is subtracted from in
// purgeSyncedQueueItems.
constexpr qint64 purgeAgeSeconds = 14 * 24 * 60 * 60;
// The attempt that reaches this number parks the row as an error, so a row gets two delayed
// retries after its first failure.
constexpr qint64 attemptLimit = 3;
}  // namespace

// Rows recorded in the same second keep the order in which they were written.
std::vector<LocalSyncQueue> getPendingSyncQueue(Connection& c) {
    // The statement text is built on the first call and reused by later ones.
    static const std::string sql = selectFrom<SyncQueueSchema>(
        R"(WHERE "sync_status" = ? ORDER BY "client_timestamp" ASC, rowid ASC)");
    return select<SyncQueueSchema>(c, sql, queue_status::pending);
}

// Narrows the pending rows to those due at now: a row with no retry time is due at once, and one
// whose time equals now is included. Order matches getPendingSyncQueue, oldest first.
std::vector<LocalSyncQueue> getSyncableQueue(Connection& c, const QDateTime& now) {
    static const std::string sql = selectFrom<SyncQueueSchema>(
        R"(WHERE "sync_status" = ? AND ("next_retry_at" IS NULL OR "next_retry_at" <= ?) )"
        R"(ORDER BY "client_timestamp" ASC, rowid ASC)");
    return select<SyncQueueSchema>(c, sql, queue_status::pending, now);
}

// Newest first, with rowid descending so that rows of the same second also come latest written
// first.
std::vector<LocalSyncQueue> getErrorSyncQueue(Connection& c) {
    static const std::string sql = selectFrom<SyncQueueSchema>(
        R"(WHERE "sync_status" = ? ORDER BY "client_timestamp" DESC, rowid DESC)");
    return select<SyncQueueSchema>(c, sql, queue_status::error);
}

std::vector<LocalSyncQueue> getConflictSyncQueue(Connection& c) {
    static const std::string sql = selectFrom<SyncQueueSchema>(
        R"(WHERE "sync_status" = ? ORDER BY "client_timestamp" DESC, rowid DESC)");
    return select<SyncQueueSchema>(c, sql, queue_status::conflict);
}

// Takes rows of every status in rowid order, ignoring the client timestamp.
std::vector<LocalSyncQueue> getAllSyncQueue(Connection& c) {
    static const std::string sql = selectFrom<SyncQueueSchema>("ORDER BY rowid ASC");
    return select<SyncQueueSchema>(c, sql);
}

std::optional<LocalSyncQueue> getSyncQueueEntry(Connection& c, const QString& operationId) {
    static const std::string sql = selectFrom<SyncQueueSchema>(R"(WHERE "operation_id" = ?)");
    return selectOne<SyncQueueSchema>(c, sql, operationId);
}

// Leaving the pending status takes the row out of both getPendingSyncQueue and getSyncableQueue
// until one of the resets below puts it back. The retry count and retry time stay as they were.
void markConflict(Connection& c, const QString& operationId, const QString& message) {
    c.execute(
        R"(UPDATE "sync_queue" SET "sync_status" = ?, "conflict_message" = ? WHERE "operation_id" = ?)",
        queue_status::conflict, message, operationId);
}

// Counts one failed attempt, then either schedules the next one or parks the row as an error. The
// message is stored in both cases.
void incrementRetry(Connection& c, const QString& operationId, const QString& message,
                    const QDateTime& now,
                    const std::function<std::chrono::seconds(qint64)>& backoff) {
    const auto count =
        c.scalar(R"(SELECT "retry_count" FROM "sync_queue" WHERE "operation_id" = ?)", operationId);
    if (!count) return;
    // A damaged row may hold any number: a negative count starts over and the largest
    // stays where it is instead of wrapping round to a fresh retry.
    const qint64 stored = std::holds_alternative<qint64>(*count) ? std::get<qint64>(*count) : 0;
    // A stored -5 becomes attempt 1 and a stored 2 becomes attempt 3. Capping at INT64_MAX - 1
    // before adding keeps the sum from overflowing.
    const qint64 attempt = std::clamp<qint64>(stored, 0, INT64_MAX - 1) + 1;
    if (attempt >= attemptLimit) {
        c.execute(
            R"(UPDATE "sync_queue" SET "retry_count" = ?, "sync_status" = ?, "next_retry_at" = NULL, )"
            R"("conflict_message" = ? WHERE "operation_id" = ?)",
            attempt, queue_status::error, message, operationId);
        return;
    }
    // Here backoff receives only attempt 1 or 2, since 3 and above returned earlier. The row stays
    // pending, so getPendingSyncQueue still lists it while getSyncableQueue holds it back until
    // this time.
    const QDateTime nextRetry = now.addSecs(backoff(attempt).count());
    c.execute(
        R"(UPDATE "sync_queue" SET "retry_count" = ?, "sync_status" = ?, "next_retry_at" = ?, )"
        R"("conflict_message" = ? WHERE "operation_id" = ?)",
        attempt, queue_status::pending, nextRetry, message, operationId);
}

void updateSyncConflictMessage(Connection& c, const QString& operationId, const QString& message) {
    c.execute(R"(UPDATE "sync_queue" SET "conflict_message" = ? WHERE "operation_id" = ?)", message,
              operationId);
}

// Age is measured from the client timestamp, not from when the row was synced. With now at
// 2,000,000 the cutoff is 790,400, and a row exactly at the cutoff stays. Rows of other statuses
// are kept however old they are.
int purgeSyncedQueueItems(Connection& c, const QDateTime& now) {
    return c.execute(
        R"(DELETE FROM "sync_queue" WHERE "sync_status" = ? AND "client_timestamp" < ?)",
        queue_status::synced, toEpochSeconds(now) - purgeAgeSeconds);
}

// Zeroing the count gives the row its full set of attempts again, and the NULL retry time makes it
// due immediately. The current status is not checked.
void resetSyncQueueItemForRetry(Connection& c, const QString& operationId) {
    c.execute(
        R"(UPDATE "sync_queue" SET "sync_status" = ?, "retry_count" = 0, "conflict_message" = NULL, )"
        R"("next_retry_at" = NULL WHERE "operation_id" = ?)",
        queue_status::pending, operationId);
}

// Pending rows are left out, so one waiting for its retry time keeps its count and delay.
int resetAllFailedForRetry(Connection& c) {
    return c.execute(
        R"(UPDATE "sync_queue" SET "sync_status" = ?, "retry_count" = 0, "conflict_message" = NULL, )"
        R"("next_retry_at" = NULL WHERE "sync_status" IN (?, ?))",
        queue_status::pending, queue_status::error, queue_status::conflict);
}

std::optional<LocalSyncLease> getSyncLease(Connection& c) {
    static const std::string sql = selectFrom<SyncLeasesSchema>("LIMIT 1");
    return selectOne<SyncLeasesSchema>(c, sql);
}

// Creates the lease row when there is none, otherwise overwrites the three values on the row that
// getSyncLease found.
void updateSyncLease(Connection& c, const QDateTime& lastSyncedAt, bool locked,
                     qint64 durationDays) {
    const auto lease = getSyncLease(c);
    if (!lease) {
        writeRecord<SyncLeasesSchema>(c,
                                      SyncLeasesCompanion{.lastSyncedAt = lastSyncedAt,
                                                          .leaseDurationDays = durationDays,
                                                          .isLocked = locked},
                                      WriteMode::Insert);
        return;
    }
    c.execute(
        R"(UPDATE "sync_leases" SET "last_synced_at" = ?, "is_locked" = ?, "lease_duration_days" = ? WHERE "id" = ?)",
        lastSyncedAt, locked, durationDays, lease->id);
}

}  // namespace pazuno::db::ops
