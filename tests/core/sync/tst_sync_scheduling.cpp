// When runs start by themselves, manual runs and their loop, retry-all, the wait for
// an idle engine, and the suspension around session changes.

#include <QtTest>

#include "sync_test_support.h"

using namespace pazuno;
using namespace std::chrono_literals;
using pazuno::test::await;
using pazuno::test::Fault;
using pazuno::test::SyncHarness;
using pazuno::test::SyncHarnessOptions;

namespace {

void setRows(SyncHarness& h, const QString& status, int n, const QString& prefix) {
    h.queueAdjustments(n, prefix);
    h.count("sync_queue");  // the insert has landed
    await(h.database->run([=](db::Connection& c) {
        c.execute(
            R"(UPDATE "sync_queue" SET "sync_status" = ?, "retry_count" = 3 WHERE "operation_id" LIKE ?)",
            status, prefix + QStringLiteral("%"));
    }));
}

// Every database job asked for so far has answered and its waiter has resumed (the
// worker answers in order): what the engine decided on its reads is decided. A run it
// started would be under way now (isSyncing), so a test can tell that none started.
void settle(SyncHarness& h) { h.count("sync_queue"); }

void goOffline(NetworkService& network) {
    network.reportTransportFailure(std::nullopt);
    network.reportTransportFailure(std::nullopt);
    QVERIFY(!network.isOnline());
}

}  // namespace

class TestSyncScheduling : public QObject {
    Q_OBJECT

private slots:
    void reachabilityRegainedStartsARun() {
        SyncHarnessOptions options;
        options.withNetwork = true;
        SyncHarness h(options);
        // Start-up, online: a run with nothing due renews the lease after a probe.
        QTRY_COMPARE(h.engine->lastResult().has_value(), true);
        QCOMPARE(h.engine->lastResult()->message,
                 QStringLiteral("All operations synced successfully!"));
        QCOMPARE(h.probes, 1);

        goOffline(*h.network);
        h.queueAdjustments(2);
        QStringList triggers;
        h.engine->setRunCompletedListener(
            [&](const SyncRunResult&, SyncTrigger t) { triggers << syncTriggerName(t); });
        h.network->reportReachable();
        QTRY_COMPARE(triggers.size(), 1);
        QCOMPARE(triggers.first(), QStringLiteral("auto"));
        QCOMPARE(h.syncApi->ledger().size(), 2);
    }

    void tickSendsOnlyWhatIsDue() {
        SyncHarnessOptions options;
        options.withNetwork = true;
        options.startEngine = false;
        options.autoRetryInterval = 60s;
        SyncHarness h(options);
        h.queueAdjustments(1);
        await(h.database->run([&](db::Connection& c) {
            c.execute(R"(UPDATE "sync_queue" SET "next_retry_at" = ?, "retry_count" = 1)",
                      h.clock.now().addSecs(90).toSecsSinceEpoch());
        }));
        h.startEngine();
        // The run at start-up found nothing due and sent nothing.
        QTRY_COMPARE(h.engine->isSyncing(), false);
        QCOMPARE(h.server->count("POST", "/sync/batch"), 0);

        h.clock.advance(60s);
        settle(h);
        QVERIFY(!h.engine->isSyncing());
        QCOMPARE(h.server->count("POST", "/sync/batch"), 0);
        QCOMPARE(h.engine->lastAutoRetryAt(), std::optional<QDateTime>(h.clock.now()));

        h.clock.advance(60s);  // 120 s: the back-off of 90 s has passed
        QTRY_COMPARE(h.server->count("POST", "/sync/batch"), 1);
        QTRY_COMPARE(h.engine->pendingCount(), 0);
    }

    void catchUpRule_data() {
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<bool>("catchUp");
        QTest::newRow("30 s") << qint64(30'000) << false;
        QTest::newRow("59.999 s") << qint64(59'999) << false;
        QTest::newRow("60 s") << qint64(60'000) << true;
        QTest::newRow("2 min") << qint64(120'000) << true;
        QTest::newRow("clock set back") << qint64(-3'600'000) << true;
    }
    void catchUpRule() {
        QFETCH(qint64, elapsedMs);
        QFETCH(bool, catchUp);
        const QDateTime last(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
        QCOMPARE(OfflineSyncService::shouldCatchUpOnResume(last, last.addMSecs(elapsedMs)),
                 catchUp);
        QVERIFY(OfflineSyncService::shouldCatchUpOnResume(std::nullopt, last));
    }

    void returnToTheForeground() {
        SyncHarnessOptions options;
        options.withNetwork = true;
        SyncHarness h(options);
        QTRY_COMPARE(h.engine->lastResult().has_value(), true);
        h.queueAdjustments(1);
        auto& lifecycle = AppLifecycle::instance();

        h.clock.setNow(h.clock.now().addSecs(30));
        const auto tickBefore = h.engine->lastAutoRetryAt();
        lifecycle.setState(AppLifecycleState::hidden);
        lifecycle.setState(AppLifecycleState::resumed);
        settle(h);
        QVERIFY(!h.engine->isSyncing());
        QCOMPARE(h.engine->lastAutoRetryAt(), tickBefore);  // no catch-up tick at all
        QCOMPARE(h.server->count("POST", "/sync/batch"), 0);

        h.clock.setNow(h.clock.now().addSecs(120));
        lifecycle.setState(AppLifecycleState::hidden);
        lifecycle.setState(AppLifecycleState::resumed);
        QTRY_COMPARE(h.server->count("POST", "/sync/batch"), 1);
    }

    void manualRequestsDuringRuns() {
        SyncHarness h;
        h.queueAdjustments(1);
        QStringList triggers;
        h.engine->setRunCompletedListener(
            [&](const SyncRunResult&, SyncTrigger t) { triggers << syncTriggerName(t); });
        h.server->setFault("/sync/batch", Fault{.hang = true, .times = 1});
        auto automatic = h.engine->syncPendingQueue();
        QTRY_COMPARE(h.server->heldCount(), 1);

        // An automatic request meanwhile is refused as busy and not published.
        const SyncRunResult busy = await(h.engine->syncPendingQueue());
        QVERIFY(busy.busy);
        QCOMPARE(busy.message, QStringLiteral("A sync is already in progress."));

        h.engine->startManualSync();
        QVERIFY(h.engine->isManualSyncRunning());
        for (int i = 0; i < 3; ++i) h.engine->startManualSync();      // nothing more
        for (int i = 0; i < 3; ++i) h.engine->startManualSync(true);  // exactly one more pass

        // The held answer lists nothing: the operation is charged and enters its back-off.
        h.server->releaseHeld(200, R"({"success":true,"data":{"results":[]}})");
        const SyncRunResult first = h.finish(std::move(automatic));
        QCOMPARE(first.failed, 1);
        QTRY_COMPARE(h.engine->isManualSyncRunning(), false);
        // The manual pass waited for the automatic run and then ignored the back-off.
        QCOMPARE(triggers, (QStringList{"auto", "manual", "manual"}));
        QCOMPARE(h.server->count("POST", "/sync/batch"), 2);
        QCOMPARE(h.queueValue("op-000", "sync_status"), QStringLiteral("synced"));
    }

    void retryAllFailed() {
        SyncHarness h;
        setRows(h, "error", 4, "err-");
        setRows(h, "conflict", 2, "con-");
        await(h.engine->updateCounts());
        QCOMPARE(h.engine->needsReviewCount(), 6);
        QCOMPARE(h.engine->conflictCount(), 2);
        const auto work = await(h.engine->outstandingWork());
        QCOMPARE(work.pending, 0);
        QCOMPARE(work.issues, 6);

        QCOMPARE(await(h.engine->retryAllFailed()), 6);
        QCOMPARE(h.engine->pendingCount(), 6);
        QCOMPARE(h.count("sync_queue", "sync_status = 'pending' AND retry_count = 0"), 6);
        QVERIFY(h.engine->isManualSyncRunning());
        QTRY_COMPARE(h.engine->isManualSyncRunning(), false);
        QCOMPARE(h.syncApi->ledger().size(), 6);
        QCOMPARE(h.engine->needsReviewCount(), 0);
    }

    // Every committed write to the queue moves the counts at once (the indicators read
    // them): an offline sale, repayment or adjustment, a verdict, a retry, a discard and
    // the queue cleared. None of them starts a run, online as the engine is here.
    // Online at start, the first run waits for what the start gives it to wait for (the
    // first page drawn): the queue is counted at once, nothing is read for upload or sent
    // before the gate opens, and the run that follows uploads the whole queue.
    void theFirstRunWaitsForItsGate() {
        SyncHarnessOptions options;
        options.withNetwork = true;
        options.startEngine = false;
        SyncHarness h(options);
        h.queueAdjustments(3);
        std::function<void()> startFirstRun;
        h.firstRunGate = [&startFirstRun](std::function<void()> start) {
            startFirstRun = std::move(start);
        };
        auto& engine = h.startEngine();
        QCOMPARE(engine.pendingCount(), 3);
        settle(h);
        QTest::qWait(50);
        QVERIFY(!engine.isSyncing());
        QVERIFY(!engine.lastResult().has_value());
        QCOMPARE(h.server->count("POST", "/sync/batch"), 0);
        QCOMPARE(h.probes, 0);

        QVERIFY(startFirstRun);
        startFirstRun();
        QTRY_VERIFY(engine.lastResult().has_value());
        QCOMPARE(engine.lastResult()->synced, 3);
        QCOMPARE(h.syncApi->ledger().size(), 3);
        QTRY_COMPARE(engine.pendingCount(), 0);
    }

    void queueWritesMoveTheCountsWithoutARun() {
        SyncHarnessOptions options;
        options.withNetwork = true;
        SyncHarness h(options);
        QTRY_VERIFY(h.engine->lastResult().has_value());  // the run at start-up, with nothing
        QTRY_VERIFY(!h.engine->isSyncing());
        int runs = 0;
        h.engine->setRunCompletedListener([&](const SyncRunResult&, SyncTrigger) { ++runs; });
        const int batches = h.server->count("POST", "/sync/batch");
        const QDateTime at = h.clock.now();
        auto entry = [&](const char* op, const char* type, const char* payload) {
            return db::SyncQueueCompanion{.id = QStringLiteral("q-") + QLatin1String(op),
                                          .operationId = QLatin1String(op),
                                          .type = QLatin1String(type),
                                          .clientTimestamp = at,
                                          .payloadJson = QLatin1String(payload),
                                          .syncStatus = QStringLiteral("pending")};
        };
        auto counts = [&] {
            return QStringLiteral("%1 pending, %2 to review")
                .arg(h.engine->pendingCount())
                .arg(h.engine->needsReviewCount());
        };

        db::SalesCompanion sale{.id = QStringLiteral("sale-1"),
                                .receiptNumber = QStringLiteral("REC-1"),
                                .totalAmount = 500.0,
                                .amountPaid = 500.0,
                                .paymentMethod = QStringLiteral("cash"),
                                .paymentStatus = QStringLiteral("paid"),
                                .createdAt = at,
                                .synced = false};
        await(h.database->recordSaleTransaction(std::move(sale), {}, std::nullopt,
                                                entry("sale-1", "sale.create", "{}")));
        QTRY_COMPARE(counts(), QStringLiteral("1 pending, 0 to review"));
        db::DebtTransactionsCompanion repayment{.id = QStringLiteral("t-1"),
                                                .debtId = QStringLiteral("d1"),
                                                .amount = 10.0,
                                                .paymentMethod = QStringLiteral("cash"),
                                                .type = QStringLiteral("payment")};
        await(h.database->recordDebtPaymentTransaction(
            QStringLiteral("d1"), QStringLiteral("partial"),
            entry("pay-1", "debt.recordPayment", R"({"debtId":"d1"})"), std::move(repayment),
            90.0));
        QTRY_COMPARE(counts(), QStringLiteral("2 pending, 0 to review"));
        db::StockMovementsCompanion movement{.id = QStringLiteral("m-1"),
                                             .productId = QStringLiteral("p1"),
                                             .productName = QStringLiteral("Rice"),
                                             .changeQty = 2.0,
                                             .type = QStringLiteral("add")};
        await(h.database->recordStockAdjustmentTransaction(
            std::move(movement), QStringLiteral("p1"),
            entry("adj-1", "inventory.adjustStock", R"({"productId":"p1"})")));
        QTRY_COMPARE(counts(), QStringLiteral("3 pending, 0 to review"));

        await(h.database->markConflict(QStringLiteral("sale-1"), QStringLiteral("Refused")));
        QTRY_COMPARE(counts(), QStringLiteral("2 pending, 1 to review"));
        await(h.database->resetSyncQueueItemForRetry(QStringLiteral("sale-1")));
        QTRY_COMPARE(counts(), QStringLiteral("3 pending, 0 to review"));
        await(h.database->markSynced(QStringLiteral("adj-1"), std::nullopt));
        QTRY_COMPARE(counts(), QStringLiteral("2 pending, 0 to review"));
        await(h.database->discardSyncOperation(QStringLiteral("pay-1")));
        QTRY_COMPARE(counts(), QStringLiteral("1 pending, 0 to review"));
        await(h.database->clearSyncQueue());
        QTRY_COMPARE(counts(), QStringLiteral("0 pending, 0 to review"));

        settle(h);
        QCOMPARE(runs, 0);
        QVERIFY(!h.engine->isSyncing());
        QCOMPARE(h.server->count("POST", "/sync/batch"), batches);
    }

    void nestedSessionChanges() {
        SyncHarness h;
        h.queueAdjustments(1);
        await(h.engine->suspendForSessionChange());
        await(h.engine->suspendForSessionChange());
        QCOMPARE(h.engine->runEpoch(), 2);
        h.engine->resumeAfterSessionChange();
        QCOMPARE(h.run().message, QStringLiteral("Sign in to sync your offline changes."));
        h.engine->resumeAfterSessionChange();
        h.engine->resumeAfterSessionChange();  // without a suspend: stays at 0
        QCOMPARE(h.engine->suspendDepth(), 0);
        QCOMPARE(h.run().synced, 1);
    }

    void sessionChangeDuringRateLimitWait() {
        SyncHarness h;
        h.queueAdjustments(1);
        h.server->setFault("/sync/batch", Fault{.status = 429, .times = 3});
        bool published = false;
        h.engine->setRunCompletedListener(
            [&](const SyncRunResult&, SyncTrigger) { published = true; });
        auto run = h.engine->syncPendingQueue();
        QTRY_COMPARE(h.engine->statusText(), QStringLiteral("Rate limited. Retrying shortly..."));
        // The clock does not move: the wake-up alone ends the wait.
        auto suspendBody = [&]() -> QCoro::Task<bool> {
            co_await h.engine->suspendForSessionChange();
            co_return published;
        };
        auto suspend = suspendBody();
        QVERIFY(await(std::move(suspend)));
        const SyncRunResult result = await(std::move(run));
        QCOMPARE(result.message,
                 QStringLiteral("1 still pending (you signed out or switched account) "
                                "— will retry automatically."));
        QCOMPARE(h.server->count("POST", "/sync/batch"), 1);
        QCOMPARE(h.queueValue("op-000", "retry_count"), QStringLiteral("0"));
    }

    void sessionChangeCancelsThePost() {
        SyncHarness h;
        h.queueAdjustments(1);
        h.server->setFault("/sync/batch", Fault{.hang = true, .times = 1});
        auto run = h.engine->syncPendingQueue();
        QTRY_COMPARE(h.server->heldCount(), 1);
        await(h.engine->suspendForSessionChange());
        const SyncRunResult result = await(std::move(run));
        QVERIFY(result.message.contains("(you signed out or switched account)"));
        QCOMPARE(h.queueValue("op-000", "sync_status"), QStringLiteral("pending"));
    }

    void waitUntilIdleGivesUpAfter120Seconds() {
        SyncHarnessOptions options;
        // The held post never times out (the 120 s the wait gives up after is also the
        // whole request's default limit).
        options.receiveTimeout = 0ms;
        options.requestDeadline = 0ms;
        SyncHarness h(options);
        h.queueAdjustments(1);
        h.server->setFault("/sync/batch", Fault{.hang = true, .times = 1});
        auto run = h.engine->syncPendingQueue();
        QTRY_COMPARE(h.server->heldCount(), 1);
        bool idle = false;
        auto waitBody = [&]() -> QCoro::Task<> {
            co_await h.engine->waitUntilIdle();
            idle = true;
        };
        auto wait = waitBody();
        h.clock.advance(119s);
        // Waiters resume through posted events: once every event posted so far has been
        // delivered, a wait that had ended would have set the flag.
        QCoreApplication::sendPostedEvents();
        QVERIFY(!idle);
        h.clock.advance(1s);
        QTRY_VERIFY(idle);
        QVERIFY(h.engine->isSyncing());  // the run goes on
        h.server->releaseHeld(200, R"({"success":true,"data":{"results":[]}})");
        h.finish(std::move(run));
        await(std::move(wait));
        // Idle: returns at once.
        await(h.engine->waitUntilIdle());
    }

    // The engine goes while its run waits for the server: when the answer comes, the run
    // stops, and a request that waited for that run goes on with it.
    void waitersOfARunEndWhenTheEngineGoes() {
        SyncHarnessOptions options;
        // The held post never times out (the 120 s the wait gives up after is also the
        // whole request's default limit).
        options.receiveTimeout = 0ms;
        options.requestDeadline = 0ms;
        SyncHarness h(options);
        h.queueAdjustments(1);
        h.server->setFault("/sync/batch", Fault{.hang = true, .times = 1});
        auto run = h.engine->syncPendingQueue();
        QTRY_COMPARE(h.server->heldCount(), 1);
        bool ended = false;
        auto waitingBody = [&]() -> QCoro::Task<> {
            OfflineSyncService::SyncRequest request;
            request.waitIfBusy = true;
            co_await h.engine->syncPendingQueue(request);
            ended = true;
        };
        auto waiting = waitingBody();
        QVERIFY(registry().remove<OfflineSyncService>());
        h.engine.reset();
        h.server->releaseHeld(200, R"({"success":true,"data":{"results":[]}})");
        h.finish(std::move(run));
        QTRY_VERIFY(ended);
        await(std::move(waiting));
    }
};

PAZUNO_TEST_MAIN(TestSyncScheduling)
#include "tst_sync_scheduling.moc"
