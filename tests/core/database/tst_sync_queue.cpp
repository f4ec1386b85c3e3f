// The sync queue's states: the retry ladder with its back-off, which rows are
// due and in what order, the purge of old synced rows and the resets.

#include <limits>

#include "database_test_support.h"

using namespace pazuno;
using namespace pazuno::db;
using pazuno::test::TestDatabase;

namespace {

// Inserts one queue row straight through writeRecord, so a test can start from a state that the
// queue's own methods would only reach step by step. With the defaults the row has no retry time
// and no failures behind it.
void addEntry(TestDatabase& t, const QString& operationId, const QString& status,
              const QDateTime& at, std::optional<QDateTime> nextRetryAt = std::nullopt,
              qint64 retries = 0) {
    SyncQueueCompanion entry =
        test::queueEntry(operationId, QStringLiteral("sale.create"), QStringLiteral("{}"), at);
    entry.syncStatus = status;
    entry.retryCount = retries;
    // An empty optional becomes an explicit null here, not an absent value, so the column is
    // written as NULL.
    entry.nextRetryAt = Value<QDateTime>::fromOptional(nextRetryAt);
    // Rows in all states but pending carry an old message, which lets the reset test see it
    // cleared. For a pending row the default-built value is absent, so the insert leaves the
    // column out.
    entry.conflictMessage =
        status == QLatin1String("pending") ? Value<QString>() : Value<QString>("failed before");
    t.on([entry](Connection& c) { writeRecord<SyncQueueSchema>(c, entry, WriteMode::Insert); });
}

QStringList ids(const std::vector<LocalSyncQueue>& rows) {
    QStringList list;
    for (const auto& row : rows) list << row.operationId;
    return list;
}

}  // namespace

// Qt Test runs the private slots as tests and feeds each slot from the `_data` slot of the same
// name, if there is one. Tests that touch the queue build their own TestDatabase, so no rows pass
// from one to the next, and they take the present time from its clock.
class TestSyncQueue : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the stored count before one failure and the count, status and smallest delay
    // expected after it. Two failures leave the row pending; the third moves it to error with no
    // retry time.
    void retryLadder_data() {
        QTest::addColumn<qint64>("previousRetries");
        QTest::addColumn<qint64>("retries");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("minDelay");  // seconds until due; -1: never (NULL)
        QTest::newRow("first failure") << qint64(0) << qint64(1) << "pending" << 30;
        QTest::newRow("second failure") << qint64(1) << qint64(2) << "pending" << 60;
        QTest::newRow("third failure parks it") << qint64(2) << qint64(3) << "error" << -1;
        // Counts only a damaged row holds: the largest stays parked rather than wrapping
        // round to a fresh retry, a negative one starts over.
        QTest::newRow("largest count stays parked")
            << std::numeric_limits<qint64>::max() << std::numeric_limits<qint64>::max() << "error"
            << -1;
        // A count below zero is treated like zero: -5 gives 1, not -4, with the delay of a first
        // failure.
        QTest::newRow("negative count starts over") << qint64(-5) << qint64(1) << "pending" << 30;
    }
    void retryLadder() {
        QFETCH(qint64, previousRetries);
        QFETCH(qint64, retries);
        QFETCH(QString, status);
        QFETCH(int, minDelay);
        TestDatabase t;
        addEntry(t, "op-1", "pending", t.clock.now(), std::nullopt, previousRetries);
        // Moves the clock between insert and failure, so that the delay must count from the
        // failure. Counted from the insert, a first retry would fall due 30 - 300 = -270 seconds
        // from now and fail the range check.
        t.clock.advance(std::chrono::minutes(5));
        test::await(t.db->incrementRetry("op-1", "Server timed out"));
        // An unknown id must change nothing: the size check below would show an added row, and the
        // message check would show op-1 overwritten.
        test::await(t.db->incrementRetry("no-such-operation", "ignored"));

        const auto rows = test::await(t.db->getAllSyncQueue());
        QCOMPARE(rows.size(), 1u);
        const LocalSyncQueue& row = rows.front();
        QCOMPARE(row.retryCount, retries);
        QCOMPARE(row.syncStatus, status);
        QCOMPARE(row.conflictMessage, std::optional<QString>("Server timed out"));
        if (minDelay < 0) {
            QCOMPARE(row.nextRetryAt, std::nullopt);
        } else {
            QVERIFY(row.nextRetryAt.has_value());
            const qint64 delay = t.clock.now().secsTo(*row.nextRetryAt);
            // Up to 14 random seconds come on top of the base, both ends included: a first failure
            // is due after 30 to 44 seconds.
            QVERIFY2(delay >= minDelay && delay <= minDelay + 14,
                     qPrintable(QString::number(delay)));
        }
    }

    // The base is 30 seconds, doubled for each attempt after the first: attempt 6 gives 30 * 32 =
    // 960. Attempt 7 would give 1920 and is cut to 1800.
    void backoffDoublesUpToTheCap_data() {
        QTest::addColumn<int>("attempt");
        QTest::addColumn<int>("base");
        QTest::newRow("1") << 1 << 30;
        QTest::newRow("2") << 2 << 60;
        QTest::newRow("4") << 4 << 240;
        QTest::newRow("6") << 6 << 960;
        QTest::newRow("7 reaches the cap") << 7 << 1800;
        QTest::newRow("40 stays at the cap") << 40 << 1800;
    }
    void backoffDoublesUpToTheCap() {
        QFETCH(int, attempt);
        QFETCH(int, base);
        QSet<qint64> seen;
        for (int i = 0; i < 100; ++i) {
            const qint64 s = AppDatabase::retryBackoff(attempt).count();
            // The random part is added after the cap, so a capped delay may still reach 1814
            // seconds.
            QVERIFY2(s >= base && s <= base + 14, qPrintable(QString::number(s)));
            seen.insert(s);
        }
        // One distinct value in 100 draws would mean that the random part is missing.
        QVERIFY(seen.size() > 1);  // a fresh draw every time
    }

    void dueRowsAndTheirOrder() {
        TestDatabase t;
        // Starts ten minutes back, so that even the newest entry, at t0 + 40, lies in the past.
        const QDateTime t0 = t.clock.now().addSecs(-600);
        // Inserted first but expected last among the pending rows, so insertion order alone cannot
        // pass the test.
        addEntry(t, "late", "pending", t0.addSecs(30));
        // A retry time equal to now already counts as due.
        addEntry(t, "due-now", "pending", t0.addSecs(10), t.clock.now());
        // Older than due-now but one second short of its retry time: it is missing from the
        // syncable list and present in the pending one.
        addEntry(t, "waiting", "pending", t0.addSecs(5), t.clock.now().addSecs(1));
        addEntry(t, "same-second", "pending",
                 t0.addSecs(10));  // recorded after due-now in the same second
        addEntry(t, "first", "pending", t0);
        addEntry(t, "error-old", "error", t0);
        addEntry(t, "error-new", "error", t0.addSecs(40));
        // This row and the synced one share the oldest timestamp, so they would turn up near the
        // front if the status were not filtered.
        addEntry(t, "conflict", "conflict", t0);
        addEntry(t, "synced", "synced", t0);

        QCOMPARE(ids(test::await(t.db->getSyncableQueue())),
                 (QStringList{"first", "due-now", "same-second", "late"}));
        QCOMPARE(ids(test::await(t.db->getPendingSyncQueue())),
                 (QStringList{"first", "waiting", "due-now", "same-second", "late"}));
        // Errors come newest first, the reverse of the pending order.
        QCOMPARE(ids(test::await(t.db->getErrorSyncQueue())),
                 (QStringList{"error-new", "error-old"}));
        QCOMPARE(ids(test::await(t.db->getConflictSyncQueue())), QStringList{"conflict"});

        t.clock.advance(std::chrono::seconds(1));  // the waiting row falls due
        // The row takes its place by its own timestamp, t0 + 5, and not by the moment it fell due.
        QCOMPARE(ids(test::await(t.db->getSyncableQueue())),
                 (QStringList{"first", "waiting", "due-now", "same-second", "late"}));
    }

    void purgeRemovesOnlyOldSyncedRows() {
        TestDatabase t;
        const QDateTime now = t.clock.now();
        addEntry(t, "synced-13-days", "synced", now.addDays(-13));
        addEntry(t, "synced-15-days", "synced", now.addDays(-15));
        // The limit is 14 days, 14 * 86400 = 1209600 seconds. One second more is purged, while
        // exactly 14 days is kept, so the comparison is strict.
        addEntry(t, "synced-just-over", "synced", now.addSecs(-1209601));
        addEntry(t, "synced-exactly", "synced", now.addSecs(-1209600));
        // Age alone removes nothing: these three are past the limit but have not been synced.
        addEntry(t, "pending-15-days", "pending", now.addDays(-15));
        addEntry(t, "conflict-15-days", "conflict", now.addDays(-15));
        addEntry(t, "error-15-days", "error", now.addDays(-15));
        // The result is the number of rows removed, here the 15-day row and the one just over the
        // limit.
        QCOMPARE(test::await(t.db->purgeSyncedQueueItems()), 2);
        QCOMPARE(ids(test::await(t.db->getAllSyncQueue())),
                 (QStringList{"synced-13-days", "synced-exactly", "pending-15-days",
                              "conflict-15-days", "error-15-days"}));
    }

    void resetsAndMessages() {
        TestDatabase t;
        const QDateTime now = t.clock.now();
        addEntry(t, "e1", "error", now, std::nullopt, 3);
        addEntry(t, "e2", "error", now, std::nullopt, 3);
        addEntry(t, "c1", "conflict", now);
        addEntry(t, "waiting", "pending", now, now.addSecs(60), 1);
        // Conflicts are reset along with errors, hence 3. The pending row is not counted and keeps
        // its back-off, which is why it is missing from the syncable list below.
        QCOMPARE(test::await(t.db->resetAllFailedForRetry()), 3);
        QCOMPARE(ids(test::await(t.db->getSyncableQueue())), (QStringList{"e1", "e2", "c1"}));
        for (const auto& row : test::await(t.db->getSyncableQueue())) {
            QCOMPARE(row.retryCount, 0);
            QCOMPARE(row.conflictMessage, std::nullopt);
            QCOMPARE(row.nextRetryAt, std::nullopt);
        }

        test::await(t.db->markConflict("e1", "Stock changed on the server"));
        test::await(t.db->updateSyncConflictMessage("waiting", "Still offline"));
        test::await(t.db->markConflict("no-such-operation", "ignored"));
        const auto conflicts = test::await(t.db->getConflictSyncQueue());
        QCOMPARE(ids(conflicts), QStringList{"e1"});
        QCOMPARE(conflicts.front().conflictMessage,
                 std::optional<QString>("Stock changed on the server"));
        // All rows share one timestamp, so insertion order decides and the waiting row is last.
        // The row is copied, as the list it comes from is a temporary.
        const auto waiting = test::await(t.db->getPendingSyncQueue()).back();
        QCOMPARE(waiting.operationId, QStringLiteral("waiting"));
        QCOMPARE(waiting.conflictMessage, std::optional<QString>("Still offline"));
        QCOMPARE(waiting.retryCount, 1);  // the message alone changed
        QCOMPARE(waiting.nextRetryAt, std::optional<QDateTime>(now.addSecs(60)));

        test::await(t.db->resetSyncQueueItemForRetry("e1"));
        QVERIFY(test::await(t.db->getConflictSyncQueue()).empty());
    }

    void theLeaseRow() {
        TestDatabase t;
        // No lease exists until the first update writes one.
        QCOMPARE(test::await(t.db->getSyncLease()), std::nullopt);
        const QDateTime first = t.clock.now();
        test::await(t.db->updateSyncLease(first, false, 3));  // creates the one row
        // The second update must overwrite the first row, which the count of 1 below confirms.
        test::await(t.db->updateSyncLease(first.addDays(4), true, 5));
        const auto lease = test::await(t.db->getSyncLease());
        QCOMPARE(t.count("sync_leases"), 1);
        QCOMPARE(lease->lastSyncedAt, first.addDays(4));
        QCOMPARE(lease->isLocked, true);
        QCOMPARE(lease->leaseDurationDays, 5);
        // Only the field set in the record changes in the copy; absent ones keep the lease's
        // values.
        QCOMPARE(lease->copyWith(SyncLeasesCompanion{.lastSyncedAt = first}).lastSyncedAt, first);
    }
};

PAZUNO_TEST_MAIN(TestSyncQueue)
#include "tst_sync_queue.moc"
