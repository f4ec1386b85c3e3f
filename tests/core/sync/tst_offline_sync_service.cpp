// One sync run against the fake server: chunking, verdicts, retries, time-outs,
// rate limiting, the offline session token and queue ownership.

#include <QtTest>
#include <atomic>

#include "core/database/database_test_support.h"
#include "core/network/failure_rules.h"
#include "core/services/session/queue_ownership.h"
#include "core/services/session/session_identity.h"
#include "core/utils/spawn.h"
#include "sync_test_support.h"

using namespace pazuno;
using namespace std::chrono_literals;
using pazuno::test::await;
using pazuno::test::FakeResponse;
using pazuno::test::FakeSyncApi;
using pazuno::test::Fault;
using pazuno::test::SyncHarness;
using pazuno::test::SyncHarnessOptions;

namespace {

const QString allSynced = QStringLiteral("All operations synced successfully!");
const QString notConfirmed = QStringLiteral("The server did not confirm this operation");

// Records an offline credit sale "id" of two items with its debt and queue entry.
void recordCreditSale(SyncHarness& h, const QString& id) {
    const QDateTime at = h.clock.now().addSecs(-20'000);
    db::SalesCompanion sale = test::offlineSale(id, 300.0, at);
    std::vector<db::SaleItemsCompanion> items{
        test::saleItem(id + QStringLiteral("-1"), id, "p1", 1),
        test::saleItem(id + QStringLiteral("-2"), id, "p2", 2)};
    std::optional<db::DebtsCompanion> debt =
        db::DebtsCompanion{.id = id,
                           .customerName = QStringLiteral("Ada"),
                           .totalAmount = 300.0,
                           .outstandingBalance = 300.0};
    db::SyncQueueCompanion entry = test::queueEntry(
        id, QStringLiteral("sale.create"),
        QStringLiteral(
            R"({"items":[{"productId":"p1","quantity":1},{"productId":"p2","quantity":2}]})"),
        at);
    await(h.database->recordSaleTransaction(std::move(sale), std::move(items), std::move(debt),
                                            std::move(entry)));
}

}  // namespace

class TestOfflineSyncService : public QObject {
    Q_OBJECT

private slots:
    void chunksOfFiftyTwoSecondsApart() {
        SyncHarness h;
        h.queueAdjustments(120);
        QList<qint64> postedAt;
        connect(h.server.get(), &test::FakeApiServer::requestReceived, this,
                [&](const test::RecordedRequest& r) {
                    if (r.apiPath == QLatin1String("/sync/batch"))
                        postedAt << h.clock.monotonicMs();
                });

        const SyncRunResult result = h.run();

        QCOMPARE(h.syncApi->batchSizes(), (QList<int>{50, 50, 20}));
        QCOMPARE(postedAt.size(), 3);
        QCOMPARE(postedAt[1] - postedAt[0], 2000);
        QCOMPARE(postedAt[2] - postedAt[1], 2000);
        // Queue order: the oldest operation first, chunk after chunk.
        QCOMPARE(h.syncApi->batches()[0].first(), QStringLiteral("op-000"));
        QCOMPARE(h.syncApi->batches()[2].last(), QStringLiteral("op-119"));
        QCOMPARE(result.synced, 120);
        QCOMPARE(result.pending, 0);
        QCOMPARE(result.message, allSynced);
        QCOMPARE(h.engine->statusText(), allSynced);
        QCOMPARE(h.count("sync_queue", "sync_status = 'synced'"), 120);
        // Every batch carried the offline token and the pinned access token.
        const auto posts = h.server->requests("POST", QStringLiteral("/sync/batch"));
        QCOMPARE(posts.first().header("Authorization"), QByteArray("Bearer access-1"));
        QCOMPARE(QString::fromStdString(posts.first().json().at("offlineToken").get<std::string>()),
                 QStringLiteral("offline-1"));
        QCOMPARE(h.engine->lastResult()->message, allSynced);
    }

    // The products a run touched are handed on once, at the run's end, in the run's order
    // (each once), across the run's chunks.
    void touchedProductsHandedOnOncePerRun() {
        struct Recorder final : ProductRefresher {
            QList<QStringList> calls;
            void refreshProductsAfterSync(const QStringList& ids) override { calls << ids; }
        };
        SyncHarness h;
        auto recorder = std::make_shared<Recorder>();
        registry().put<ProductRefresher>(recorder);
        h.queueAdjustments(60);  // products p0 to p6 in turn, over two chunks
        h.run();
        registry().remove<ProductRefresher>();
        QCOMPARE(recorder->calls.size(), 1);
        QCOMPARE(recorder->calls.front(),
                 QStringList({"p0", "p1", "p2", "p3", "p4", "p5", "p6"}));
    }

    void wireFormatOfAnOperation() {
        SyncHarness h;
        const QDateTime at(QDate(2026, 3, 1), QTime(14, 5, 9), Qt::UTC);
        h.queueRow("adj-1", "inventory.adjustStock",
                   R"({"productId":"p1","quantity":2,"type":"remove"})", at);
        h.queueRow("adj-2", "inventory.adjustStock", R"({"productId":"p1","quantity":2})",
                   at.addSecs(1));
        h.run();
        const Json ops = h.server->requests("POST", "/sync/batch").first().json().at("operations");
        QCOMPARE(
            QString::fromStdString(ops[0].dump()),
            // Lagos is UTC+1: the local wall-clock time, with no zone.
            QStringLiteral(
                R"({"operationId":"adj-1","type":"inventory.adjustStock","clientTimestamp":"2026-03-01T15:05:09.000","payload":{"productId":"p1","quantity":2,"type":"remove","adjustmentType":"remove"}})"));
        QCOMPARE(QString::fromStdString(ops[1].at("payload").dump()),
                 QStringLiteral(
                     R"({"productId":"p1","quantity":2,"adjustmentType":"add","type":"add"})"));
        // The stored row is never changed.
        QCOMPARE(h.queueValue("adj-2", "payload_json"),
                 QStringLiteral(R"({"productId":"p1","quantity":2})"));
    }

    void receiveTimeoutShrinksTheChunk() {
        SyncHarness h;
        h.queueAdjustments(60);
        h.server->setFault("/sync/batch", Fault{.hang = true, .times = 1});
        const SyncRunResult result = h.run();  // the held post runs into its receive time-out
        // 50 timed out; the same operations go again in chunks of 10, then the rest.
        QCOMPARE(h.postedBatchSizes(), (QList<int>{50, 10, 10, 10, 10, 10, 10}));
        QCOMPARE(result.synced, 60);
        QCOMPARE(result.failed, 0);
        QCOMPARE(result.message, allSynced);
    }

    void singleOperationTimeouts() {
        // A chunk of 2 times out, then each single one: the first is charged and the run
        // goes on, the second stops the run.
        SyncHarness h;
        h.queueAdjustments(2);
        h.server->setFault("/sync/batch", Fault{.hang = true, .times = 3});
        const SyncRunResult result = h.run();
        QCOMPARE(h.postedBatchSizes(), (QList<int>{2, 1, 1}));
        QCOMPARE(result.failed, 1);
        QCOMPARE(h.queueValue("op-000", "retry_count"), QStringLiteral("1"));
        QCOMPARE(h.queueValue("op-000", "conflict_message"),
                 QStringLiteral("The server took too long to process this operation"));
        QCOMPARE(h.queueValue("op-001", "retry_count"), QStringLiteral("0"));
        QCOMPARE(result.message,
                 QStringLiteral("1 operation failed: The server took too long to process this "
                                "operation. 2 still pending (the server took too long to respond) "
                                "— will retry automatically."));
    }

    // A chunk of 2 answered 504 shrinks; the first single 504 is charged as a time-out, the
    // second stops the run as the gateway's.
    void aSecondSingleTimeoutAnswered504StopsTheRun() {
        SyncHarness h;
        h.queueAdjustments(2);
        h.server->setFault("/sync/batch", Fault{.status = 504, .times = 3});
        const SyncRunResult result = h.run();
        QCOMPARE(h.postedBatchSizes(), (QList<int>{2, 1, 1}));
        QCOMPARE(result.failed, 1);
        QCOMPARE(h.queueValue("op-000", "retry_count"), QStringLiteral("1"));
        QCOMPARE(h.queueValue("op-001", "retry_count"), QStringLiteral("0"));
        QCOMPARE(result.message,
                 QStringLiteral("1 operation failed: The server took too long to process this "
                                "operation. 2 still pending (the server is temporarily "
                                "unavailable) — will retry automatically."));
    }

    // The server stops answering between two chunks: the run ends before the next one and
    // charges nothing for it.
    void reachabilityLostBetweenChunks() {
        SyncHarness h({.withNetwork = true});
        await(h.engine->waitUntilIdle());  // the run that the reachable server started
        h.queueAdjustments(60);
        auto running = h.engine->syncPendingQueue();
        // The first chunk answered, the run waits its 2 seconds before the next.
        QTRY_VERIFY(h.syncApi->batches().size() == 1 && h.clock.nextDueInMs() == 2000);
        h.network->markServerUnreachable(QStringLiteral("test"));
        const SyncRunResult result = h.finish(std::move(running));
        QCOMPARE(h.syncApi->batchSizes(), (QList<int>{50}));
        QCOMPARE(result.synced, 50);
        QCOMPARE(result.failed, 0);
        QCOMPARE(h.count("sync_queue",
                         "sync_status = 'pending' AND retry_count = 0 AND "
                         "conflict_message IS NULL"),
                 10);
        QCOMPARE(result.message,
                 QStringLiteral("Synced 50 operations. 10 still pending (connection "
                                "lost) — will retry automatically."));
    }

    // Only the chunk's own operations take a verdict, each once: a verdict naming an
    // operation of a later chunk, or a second verdict for one, changes nothing.
    void verdictsOutsideTheChunkOrRepeatedChangeNothing() {
        SyncHarness h;
        h.queueAdjustments(51);
        h.server->route("POST", QStringLiteral("/sync/batch"), [](const test::RecordedRequest& r) {
            Json results = Json::array();
            const Json operations = r.json().at("operations");
            for (const Json& op : operations)
                results.push_back({{"operationId", op.at("operationId")}, {"status", "applied"}});
            if (operations.size() == 50) {
                results.push_back({{"operationId", "op-050"}, {"status", "applied"}});
                results.push_back({{"operationId", "op-000"}, {"status", "error"}});
            }
            return test::FakeResponse::ok(Json{{"results", results}});
        });
        const SyncRunResult result = h.run();
        QCOMPARE(h.postedBatchSizes(), (QList<int>{50, 1}));  // op-050 went in its own chunk
        QCOMPARE(result.synced, 51);
        QCOMPARE(result.failed, 0);
        QCOMPARE(h.queueValue("op-000", "retry_count"), QStringLiteral("0"));
        QCOMPARE(h.queueValue("op-000", "conflict_message"), QStringLiteral("NULL"));
        QCOMPARE(result.message, allSynced);
    }

    // The batch carries the token as the store holds it: null when none is stored (the
    // server then refuses it and the session is renewed).
    void aBatchWithoutATokenSendsNull() {
        SyncHarness h;
        h.queueAdjustments(60);
        connect(
            h.server.get(), &test::FakeApiServer::requestReceived, this,
            [&](const test::RecordedRequest& r) {
                if (r.apiPath != QLatin1String("/sync/batch") || !h.syncApi->batches().isEmpty())
                    return;
                // Gone from the store (its mirror at once) while the first chunk is
                // answered.
                [](SecureStorageService& store) -> QCoro::Task<> {
                    auto removal = store.remove(QStringLiteral("offline_token"));
                    co_await removal;
                }(h.storage->service());
            });
        const SyncRunResult result = h.run();
        const auto posts = h.server->requests("POST", QStringLiteral("/sync/batch"));
        QVERIFY(posts.size() >= 3);
        QCOMPARE(QString::fromStdString(posts[0].json().at("offlineToken").dump()),
                 QStringLiteral(R"("offline-1")"));
        QVERIFY(posts[1].json().at("offlineToken").is_null());
        QCOMPARE(QString::fromStdString(posts.last().json().at("offlineToken").dump()),
                 QStringLiteral(R"("offline-2")"));
        QCOMPARE(result.synced, 60);
    }

    void verdictsOnTheLocalTables() {
        SyncHarness h;
        recordCreditSale(h, "s1");
        const QDateTime at = h.clock.now().addSecs(-10'000);
        for (const char* id : {"a1", "c1", "e1", "u1", "m1"})
            h.queueRow(id, "inventory.adjustStock", R"({"productId":"p9","quantity":1})", at);
        h.syncApi->decide = [](const Json& op) -> std::optional<FakeSyncApi::Verdict> {
            const std::string id = op.at("operationId").get<std::string>();
            if (id == "a1") return FakeSyncApi::Verdict{"duplicate", QStringLiteral("srv-a1"), {}};
            if (id == "c1")
                return FakeSyncApi::Verdict{
                    "conflict", {}, QStringLiteral("Stock changed on the server")};
            if (id == "e1") return FakeSyncApi::Verdict{"error", {}, {}};
            if (id == "u1") return FakeSyncApi::Verdict{"weird", {}, QStringLiteral("huh")};
            return std::nullopt;
        };
        h.syncApi->omitFromResults.insert("m1");

        const SyncRunResult result = h.run();

        // Applied sale: re-keyed to the server's id with its items; placeholders gone.
        QCOMPARE(h.count("sales", "id = 's1'"), 0);
        QCOMPARE(h.count("sales",
                         "id = 'srv-s1' AND receipt_number = 'srv-s1' AND remote_id = 'srv-s1' AND "
                         "synced = 1"),
                 1);
        QCOMPARE(h.count("sale_items", "sale_id = 'srv-s1' AND id IN ('srv-s1:0', 'srv-s1:1')"), 2);
        QCOMPARE(h.count("sale_items", "sale_id = 's1'"), 0);
        QCOMPARE(h.count("debts", "id = 's1'"), 0);
        QCOMPARE(h.queueValue("s1", "sync_status"), QStringLiteral("synced"));
        QCOMPARE(h.queueValue("s1", "server_id"), QStringLiteral("srv-s1"));
        // Duplicate counts as synced.
        QCOMPARE(h.queueValue("a1", "sync_status"), QStringLiteral("synced"));
        QCOMPARE(h.queueValue("a1", "server_id"), QStringLiteral("srv-a1"));
        QCOMPARE(h.queueValue("c1", "sync_status"), QStringLiteral("conflict"));
        QCOMPARE(h.queueValue("c1", "conflict_message"),
                 QStringLiteral("Stock changed on the server"));
        QCOMPARE(h.queueValue("e1", "sync_status"), QStringLiteral("pending"));
        QCOMPARE(h.queueValue("e1", "retry_count"), QStringLiteral("1"));
        QCOMPARE(h.queueValue("e1", "conflict_message"),
                 QStringLiteral("Server rejected the operation"));
        QVERIFY(h.queueValue("e1", "next_retry_at") != QStringLiteral("NULL"));
        QCOMPARE(h.queueValue("u1", "conflict_message"),
                 QStringLiteral("Unexpected sync result \"weird\": huh"));
        QCOMPARE(h.queueValue("m1", "conflict_message"),
                 QStringLiteral("The server did not confirm this operation"));
        QCOMPARE(h.queueValue("m1", "retry_count"), QStringLiteral("1"));

        QCOMPARE(result.synced, 2);
        QCOMPARE(result.conflicts, 1);
        QCOMPARE(result.failed, 3);
        QCOMPARE(result.pending, 3);
        QCOMPARE(result.needsReview, 1);
        QCOMPARE(
            result.message,
            QStringLiteral("Synced 2 operations. 3 operations failed: Unexpected sync result "
                           "\"weird\": huh. 1 operation hit a conflict. 3 still pending — will "
                           "retry automatically. 1 needs review in Sync Issues."));
        QCOMPARE(h.engine->pendingCount(), 3);
        QCOMPARE(h.engine->conflictCount(), 1);
        QCOMPARE(h.engine->needsReviewCount(), 1);
    }

    void aSyncedSaleShowsOnceAfterTheNextDownload_data() {
        QTest::addColumn<QString>("serverId");  // "" = the answer carries none
        QTest::addColumn<QString>("downloadedId");
        QTest::newRow("server's own id") << "srv-s1"
                                         << "srv-s1";
        QTest::newRow("the operation id") << "s1"
                                          << "s1";
        QTest::newRow("no server id") << ""
                                      << "srv-s1";
    }
    void aSyncedSaleShowsOnceAfterTheNextDownload() {
        QFETCH(QString, serverId);
        QFETCH(QString, downloadedId);
        SyncHarness h;
        recordCreditSale(h, "s1");
        h.syncApi->decide = [&](const Json&) {
            FakeSyncApi::Verdict verdict{"applied", downloadedId, {}};
            verdict.sendServerId = !serverId.isEmpty();
            return std::optional(verdict);
        };
        QCOMPARE(h.run().synced, 1);
        // The credit debt under the operation id never outlives the sync.
        QCOMPARE(h.count("debts", "id = 's1'"), 0);

        // The next download of server sales, as the catalogue download stores them.
        db::SalesCompanion server =
            test::offlineSale(downloadedId, 300.0, h.clock.now().addSecs(-20'000));
        server.receiptNumber = downloadedId;
        server.remoteId = downloadedId;
        server.synced = true;
        db::SaleItemsBySale serverItems{
            {downloadedId,
             {test::saleItem(downloadedId + ":0", downloadedId, "p1", 1),
              test::saleItem(downloadedId + ":1", downloadedId, "p2", 2)}}};
        await(h.database->upsertSalesWithItems({server}, serverItems));

        const auto page = await(h.database->getSalesPaged(0));
        QCOMPARE(static_cast<int>(page.size()), 1);
        QCOMPARE(page.front().id, downloadedId);
        QVERIFY(page.front().synced);
        QCOMPARE(static_cast<int>(await(h.database->getSaleItems(downloadedId)).size()), 2);
    }

    void parkedBeforeSending() {
        SyncHarness h;
        const QDateTime at = h.clock.now().addSecs(-100);
        h.queueRow("x1", "product.create", R"({"name":"Soap"})", at);
        h.queueRow("x2", "debt.recordPayment", "not json", at.addSecs(1));
        const SyncRunResult result = h.run();
        QCOMPARE(h.server->count("POST", "/sync/batch"), 0);
        QCOMPARE(h.queueValue("x1", "sync_status"), QStringLiteral("conflict"));
        QCOMPARE(h.queueValue("x1", "conflict_message"),
                 QStringLiteral("Operation type \"product.create\" is not supported for batch "
                                "synchronization. Master data changes must be done online."));
        QCOMPARE(h.queueValue("x2", "sync_status"), QStringLiteral("conflict"));
        QVERIFY(h.queueValue("x2", "conflict_message")
                    .startsWith("Stored operation data is unreadable: "));
        QCOMPARE(result.conflicts, 2);
        QCOMPARE(result.message,
                 QStringLiteral("2 operations hit a conflict. 2 need review in Sync Issues."));
    }

    void rateLimitedThreeTimes() {
        SyncHarness h;
        h.queueAdjustments(3);
        h.server->setFault("/sync/batch",
                           Fault{.status = 429, .body = R"({"message":"Too many"})", .times = 3});
        QList<qint64> postedAt;
        connect(h.server.get(), &test::FakeApiServer::requestReceived, this,
                [&](const test::RecordedRequest& r) {
                    if (r.apiPath == QLatin1String("/sync/batch"))
                        postedAt << h.clock.monotonicMs();
                });
        const SyncRunResult result = h.run();
        QCOMPARE(postedAt.size(), 3);
        // 5 s, then 10 s, each plus the jitter (700 ms here).
        QCOMPARE(postedAt[1] - postedAt[0], 5700);
        QCOMPARE(postedAt[2] - postedAt[1], 10700);
        QCOMPARE(result.message,
                 QStringLiteral("3 still pending (the server is busy (rate limited)) "
                                "— will retry automatically."));
        QCOMPARE(result.failed, 0);
        QCOMPARE(
            h.count("sync_queue",
                    "sync_status = 'pending' AND retry_count = 0 AND conflict_message IS NULL"),
            3);
    }

    void expiredOfflineSessionIsRenewedOnce() {
        SyncHarness h;
        h.queueAdjustments(2);
        await(h.storage->service().setString("offline_token", "offline-stale"));
        const SyncRunResult result = h.run();
        // 401 (after the pipeline's own token refresh and retry), then the offline session
        // is renewed and the same chunk goes again at once.
        QCOMPARE(h.postedBatchSizes(), (QList<int>{2, 2, 2}));
        QCOMPARE(h.refreshes, 1);
        QCOMPARE(h.syncApi->offlineSessionCount(), 1);
        QCOMPARE(h.storage->service().getString("offline_token"),
                 std::optional<QString>("offline-1"));
        QCOMPARE(result.synced, 2);
        QCOMPARE(result.message, allSynced);
    }

    void secondUnauthorisedInOneChunkStops() {
        SyncHarness h;
        h.queueAdjustments(2);
        h.server->setFault(
            "/sync/batch",
            Fault{.status = 401, .body = R"({"message":"Unauthorized"})", .times = 4});
        const SyncRunResult result = h.run();
        // Each 401 comes after the pipeline's own retry: two posts per attempt.
        QCOMPARE(h.postedBatchSizes(), (QList<int>{2, 2, 2, 2}));
        QCOMPARE(h.syncApi->offlineSessionCount(), 2);  // the run's first token, one renewal
        QCOMPARE(result.message,
                 QStringLiteral(
                     "Sync failed — your session was rejected. Please log out and log in again."));
        QCOMPARE(h.count("sync_queue", "sync_status = 'pending' AND retry_count = 0"), 2);
    }

    void disabledAccountIsNotRenewed() {
        SyncHarness h;
        h.queueAdjustments(1);
        await(h.storage->service().setString("offline_token", "offline-x"));
        h.server->setFault(
            "/sync/batch",
            Fault{.status = 401,
                  .body = R"({"error":{"message":"Session invalidated. Please log in again."}})"});
        const SyncRunResult result = h.run();
        QCOMPARE(h.syncApi->offlineSessionCount(), 0);
        QCOMPARE(
            result.message,
            QStringLiteral("Sync failed — your account has been disabled. Contact your admin."));
    }

    void otherErrorStatusChargesTheChunk_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("error object")
            << QByteArray(R"({"error":{"message":"Database unavailable"}})")
            << QStringLiteral("Database unavailable");
        QTest::newRow("empty body")
            << QByteArray() << QStringLiteral("Sync request failed (HTTP 500)");
    }
    void otherErrorStatusChargesTheChunk() {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        SyncHarness h;
        h.queueAdjustments(3);
        h.server->setFault("/sync/batch", Fault{.status = 500, .body = body, .times = 1});
        const SyncRunResult result = h.run();
        QCOMPARE(result.failed, 3);
        QCOMPARE(h.count("sync_queue", "retry_count = 1"), 3);
        QCOMPARE(h.queueValue("op-000", "conflict_message"), message);
        QCOMPARE(result.message,
                 QStringLiteral("3 operations failed: %1. 3 still pending — will retry "
                                "automatically.")
                     .arg(message));
    }

    void gatewayAndUnreachableStopWithoutCharging_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("reason");
        QTest::newRow("503") << 503 << false
                             << QStringLiteral("the server is temporarily unavailable");
        QTest::newRow("dropped") << 0 << true << QStringLiteral("couldn't reach the server");
    }
    void gatewayAndUnreachableStopWithoutCharging() {
        QFETCH(int, status);
        QFETCH(bool, drop);
        QFETCH(QString, reason);
        SyncHarness h;
        h.queueAdjustments(2);
        // A dropped connection every time: the network layer itself resends once.
        Fault fault{.drop = drop, .times = drop ? -1 : 1};
        if (!drop) fault.status = status;
        h.server->setFault("/sync/batch", fault);
        const SyncRunResult result = h.run();
        QCOMPARE(result.failed, 0);
        QCOMPARE(h.count("sync_queue", "retry_count = 0 AND sync_status = 'pending'"), 2);
        QCOMPARE(result.message,
                 QStringLiteral("2 still pending (%1) — will retry automatically.").arg(reason));
    }

    // An answer that sends the batch elsewhere (a maintenance page, a misconfigured gateway
    // on another host) is no verdict of the server: however many runs it meets, nothing is
    // charged or parked, and the run stops as on a gateway's answer. Once the server answers
    // again, each operation is applied once.
    void aRedirectAnswerChargesNothing_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("location");  // empty: none given
        const QByteArray elsewhere("http://127.0.0.2:9/maintenance");
        QTest::newRow("302 to another host") << 302 << elsewhere;
        QTest::newRow("301 to another host") << 301 << elsewhere;
        QTest::newRow("307 to another host") << 307 << elsewhere;
        QTest::newRow("308 to another host") << 308 << elsewhere;
        QTest::newRow("302 without a place") << 302 << QByteArray();
        QTest::newRow("300") << 300 << QByteArray();
    }
    void aRedirectAnswerChargesNothing() {
        QFETCH(int, status);
        QFETCH(QByteArray, location);
        SyncHarness h;
        h.queueAdjustments(2);
        Fault fault{.status = status, .body = "<html>Down for maintenance</html>"};
        fault.headers = {{"Content-Type", "text/html"}};
        if (!location.isEmpty()) fault.headers.append({"Location", location});
        h.server->setFault("/sync/batch", fault);
        for (int run = 1; run <= 3; ++run) {
            const SyncRunResult result = h.run();
            QCOMPARE(result.failed, 0);
            QCOMPARE(h.count("sync_queue", "retry_count = 0 AND sync_status = 'pending'"), 2);
            QCOMPARE(h.queueValue("op-000", "conflict_message"), QStringLiteral("NULL"));
            QCOMPARE(result.message,
                     QStringLiteral("2 still pending (the server is temporarily unavailable) — "
                                    "will retry automatically."));
            // Past any back-off a charge would have set.
            h.clock.setNow(h.clock.now().addSecs(3600));
        }
        QCOMPARE(h.server->count("POST", "/sync/batch"), 3);
        QCOMPARE(h.engine->needsReviewCount(), 0);

        h.server->clearFault("/sync/batch");
        const SyncRunResult settled = h.run();
        QCOMPARE(settled.synced, 2);
        for (const char* id : {"op-000", "op-001"})
            QCOMPARE(h.syncApi->find(QString::fromLatin1(id))->applications, 1);
    }

    // A batch the server applied whose answer was cut short (or damaged, or too large to
    // read) says no verdict: nothing is charged, and the run stops as on a lost answer. The
    // next run sends the same keys; the server answers "duplicate" and that settles them.
    void anAnswerNotReadWholeChargesNothing_data() {
        QTest::addColumn<int>("cutAt");
        QTest::addColumn<bool>("compressed");
        QTest::newRow("cut after its first bytes") << 12 << false;
        QTest::newRow("cut before its body") << 0 << false;
        QTest::newRow("a compressed stream cut halfway") << -1 << true;
    }
    void anAnswerNotReadWholeChargesNothing() {
        QFETCH(int, cutAt);
        QFETCH(bool, compressed);
        SyncHarness h;
        h.queueAdjustments(3);
        for (int attempt = 1; attempt <= 3; ++attempt) {
            Fault fault{.times = 1};
            if (compressed) {
                // The route runs (the batch is applied), then a spoilt answer in its place.
                fault.afterRoute = true;
                fault.status = 200;
                const QByteArray stream = qCompress(QByteArray(400, '{')).mid(4);
                fault.body = stream.left(stream.size() / 2);
                fault.headers = {{"Content-Encoding", "deflate"}};
            } else {
                fault.cutBodyAt = cutAt;
            }
            h.server->setFault("/sync/batch", fault);
            const SyncRunResult result = h.run();
            QCOMPARE(result.failed, 0);
            QCOMPARE(h.count("sync_queue", "retry_count = 0 AND sync_status = 'pending'"), 3);
            QCOMPARE(h.queueValue("op-000", "conflict_message"), QStringLiteral("NULL"));
            QCOMPARE(result.message,
                     QStringLiteral("3 still pending (the server's answer could not be read) — "
                                    "will retry automatically."));
        }
        QCOMPARE(h.engine->needsReviewCount(), 0);
        QCOMPARE(h.server->count("POST", "/sync/batch"), 3);

        const SyncRunResult settled = h.run();
        QCOMPARE(settled.synced, 3);
        QCOMPARE(settled.failed, 0);
        QCOMPARE(h.count("sync_queue", "sync_status = 'synced'"), 3);
        for (const char* id : {"op-000", "op-001", "op-002"}) {
            QCOMPARE(h.syncApi->find(QString::fromLatin1(id))->applications, 1);
            QCOMPARE(h.syncApi->find(QString::fromLatin1(id))->receipts, 4);
        }
    }

    // A success answer the client reads whole but cannot read as a list of verdicts (a body
    // cut short where no length was announced, garbage, another shape) tells nothing of the
    // batch the server applied: however often it comes, nothing is charged or parked, the
    // operations stay pending and the manual sync says the run is incomplete. The next clean
    // run settles them as "duplicate". A readable answer keeps charging what it leaves out.
    void aSuccessAnswerThatCannotBeReadChargesNothing_data() {
        QTest::addColumn<QByteArray>("body");  // empty: the route's own answer, cut short
        QTest::addColumn<bool>("readable");
        QTest::newRow("cut short, no length, connection closed") << QByteArray() << false;
        QTest::newRow("garbage") << QByteArray("<html>Bad gateway</html>") << false;
        QTest::newRow("a JSON array") << QByteArray(R"([{"operationId":"op-000"}])") << false;
        QTest::newRow("results not a list")
            << QByteArray(R"({"success":true,"data":{"results":{"op-000":"applied"}}})") << false;
        QTest::newRow("no data") << QByteArray(R"({"success":true})") << false;
        QTest::newRow("data not an object")
            << QByteArray(R"({"success":true,"data":"ok"})") << false;
        QTest::newRow("readable, no verdicts")
            << QByteArray(R"({"success":true,"data":{"results":[]}})") << true;
    }
    void aSuccessAnswerThatCannotBeReadChargesNothing() {
        QFETCH(QByteArray, body);
        QFETCH(bool, readable);
        SyncHarness h;
        h.queueAdjustments(3);
        // The server applies each batch, then answers 200 in its way.
        Fault fault{.times = 1};
        fault.closeEndsBody = true;
        if (body.isEmpty()) {
            fault.cutBodyAt = 40;
        } else {
            fault.afterRoute = true;
            fault.status = 200;
            fault.body = body;
        }
        if (readable) {
            h.server->setFault("/sync/batch", fault);
            const SyncRunResult result = h.run();
            QCOMPARE(result.failed, 3);
            QCOMPARE(h.count("sync_queue", "retry_count = 1"), 3);
            QCOMPARE(h.queueValue("op-000", "conflict_message"), notConfirmed);
            return;
        }
        for (int attempt = 1; attempt <= 3; ++attempt) {
            h.server->setFault("/sync/batch", fault);
            const SyncRunResult result = h.run();
            QCOMPARE(result.failed, 0);
            QCOMPARE(result.pending, 3);
            QCOMPARE(h.count("sync_queue", "retry_count = 0 AND sync_status = 'pending'"), 3);
            QCOMPARE(h.queueValue("op-002", "conflict_message"), QStringLiteral("NULL"));
            const QString message =
                QStringLiteral("3 still pending (the server's answer could not be read) — "
                               "will retry automatically.");
            QCOMPARE(result.message, message);
            QCOMPARE(h.engine->statusText(), message);
            QCOMPARE(h.engine->pendingCount(), 3);
            // Pending with nothing failed, conflicted or to review: the manual sync's
            // "Sync Incomplete" dialog, "Still pending: 3".
            QCOMPARE(result.conflicts, 0);
            QCOMPARE(result.needsReview, 0);
        }
        QCOMPARE(h.engine->needsReviewCount(), 0);
        QCOMPARE(h.server->count("POST", "/sync/batch"), 3);

        const SyncRunResult settled = h.run();
        QCOMPARE(settled.synced, 3);
        QCOMPARE(h.count("sync_queue", "sync_status = 'synced'"), 3);
        for (const char* id : {"op-000", "op-001", "op-002"})
            QCOMPARE(h.syncApi->find(QString::fromLatin1(id))->applications, 1);
    }

    void retryLadderAcrossRuns() {
        SyncHarness h;
        h.queueAdjustments(1);
        h.syncApi->decide = [](const Json&) {
            return std::optional(FakeSyncApi::Verdict{"error", {}, QStringLiteral("Rejected")});
        };
        SyncRunResult result = h.run();
        QCOMPARE(h.queueValue("op-000", "retry_count"), QStringLiteral("1"));
        // Inside the back-off nothing is sent and the lease is not renewed.
        const int probes = h.probes;
        result = h.run();
        QCOMPARE(h.server->count("POST", "/sync/batch"), 1);
        QCOMPARE(result.message,
                 QStringLiteral("1 operation waiting to retry after a failed attempt. "
                                "Will retry automatically."));
        QCOMPARE(h.probes, probes);
        // A run that ignores back-off sends it; the charge only changes its message.
        h.syncApi->decide = [](const Json&) {
            return std::optional(
                FakeSyncApi::Verdict{"error", {}, QStringLiteral("Still rejected")});
        };
        result = h.run({.ignoreBackoff = true});
        QCOMPARE(h.server->count("POST", "/sync/batch"), 2);
        QCOMPARE(h.queueValue("op-000", "retry_count"), QStringLiteral("1"));
        QCOMPARE(h.queueValue("op-000", "conflict_message"), QStringLiteral("Still rejected"));
        // After the back-off: the second and the third failure; the third parks it.
        for (int attempt = 2; attempt <= 3; ++attempt) {
            h.clock.setNow(h.clock.now().addSecs(3600));
            result = h.run();
            QCOMPARE(h.queueValue("op-000", "retry_count"), QString::number(attempt));
        }
        QCOMPARE(h.queueValue("op-000", "sync_status"), QStringLiteral("error"));
        QCOMPARE(h.engine->needsReviewCount(), 1);
        QCOMPARE(h.engine->pendingCount(), 0);
        QCOMPARE(
            result.message,
            QStringLiteral("1 operation failed: Still rejected. 1 needs review in Sync Issues."));
    }

    void refusedToAnotherOwner() {
        SyncHarness h;
        h.queueAdjustments(1);
        await(h.storage->service().setString("currentBusiness", R"({"id":"b2"})"));
        QList<SyncRunResult> published;
        h.engine->setRunCompletedListener(
            [&](const SyncRunResult& r, SyncTrigger) { published << r; });
        const SyncRunResult result = h.run();
        QCOMPARE(result.message, QStringLiteral("Sign in to sync your offline changes."));
        QCOMPARE(result.pending, 1);
        QCOMPARE(h.server->requests().size(), 0);
        QCOMPARE(published.size(), 1);
        // With no recorded owner the signed-in session owns the queue.
        await(h.storage->service().remove("offline_queue_owner"));
        QCOMPARE(h.run().message, allSynced);
    }

    // A secure store unreadable at start hides the queue's owner: nothing is sent for the
    // session signed in since, until its sign-in records the owner.
    void refusedWhileTheOwnerIsUnknown() {
        SyncHarness h(SyncHarnessOptions{.secureReadFailure = QStringLiteral("unavailable")});
        auto& store = h.storage->service();
        await(store.setString("token", "access-1"));
        await(store.setString("currentUser", R"({"uid":"u1","businessId":"b1"})"));
        h.queueAdjustments(1);
        const SyncRunResult refused = h.run();
        QCOMPARE(refused.message, QStringLiteral("Sign in to sync your offline changes."));
        QCOMPARE(refused.pending, 1);
        QCOMPARE(h.server->requests().size(), 0);
        await(pazuno::queue_ownership::recordOwner(store, QStringLiteral("u1|b1")));
        QCOMPARE(h.run().message, allSynced);
    }

    void ownerKeys_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("business");
        QTest::addColumn<QString>("owner");
        QTest::newRow("selected business") << R"({"uid":"u1","businessId":"b1"})"
                                           << R"({"id":"b7"})"
                                           << "u1|b7";
        QTest::newRow("user's business") << R"({"uid":"u1","businessId":"b1"})"
                                         << ""
                                         << "u1|b1";
        QTest::newRow("no business") << R"({"uid":"u1"})"
                                     << ""
                                     << "u1|";
        QTest::newRow("business without id") << R"({"uid":"u1","businessId":"b1"})"
                                             << R"({"name":"x"})"
                                             << "u1|b1";
    }
    void ownerKeys() {
        QFETCH(QString, user);
        QFETCH(QString, business);
        QFETCH(QString, owner);
        SyncHarness h(SyncHarnessOptions{.startEngine = false});
        await(h.storage->service().setString("currentUser", user));
        if (!business.isEmpty()) await(h.storage->service().setString("currentBusiness", business));
        await(h.storage->service().setString("offline_queue_owner", owner));
        h.startEngine();
        QVERIFY(h.engine->sessionOwnsQueue());
        await(h.storage->service().setString("offline_queue_owner", owner + "x"));
        QVERIFY(!h.engine->sessionOwnsQueue());
        QCOMPARE(SessionIdentity::ownerKey("u1", std::nullopt), QStringLiteral("u1|"));
        QCOMPARE(SessionIdentity::ownerKey("u1", QStringLiteral("b7")), QStringLiteral("u1|b7"));
    }

    void offlineSessionAnswers() {
        SyncHarness h;
        h.syncApi->expiresIn.reset();
        QVERIFY(
            await(h.engine->requestOfflineToken(std::nullopt, QStringLiteral("  Ada@Shop.NG "))));
        auto& store = h.storage->service();
        QCOMPARE(store.getString("offline_token"), std::optional<QString>("offline-1"));
        QCOMPARE(store.getString("offline_token_expires"), std::optional<QString>("10d"));
        QCOMPARE(store.getString("offline_session_token_ada@shop.ng"),
                 std::optional<QString>("offline-1"));
        QCOMPARE(h.lease->statusMessage(),
                 QStringLiteral("Sync successful. Lease renewed for 3 days."));

        h.syncApi->offlineSessionStatus = 202;
        QVERIFY(!await(h.engine->requestOfflineToken()));
        QCOMPARE(
            h.engine->lastTokenError(),
            std::optional<QString>("Couldn't start a sync session (HTTP 202). Please try again."));
        QCOMPARE(store.getString("offline_token"), std::optional<QString>("offline-1"));

        h.server->route("POST", "/auth/offline-session",
                        FakeResponse::error(403, "Offline mode is off for this shop"));
        QVERIFY(!await(h.engine->requestOfflineToken()));
        QCOMPARE(
            h.engine->lastTokenError(),
            std::optional<QString>("Couldn't start a sync session: Offline mode is off for this "
                                   "shop. Please try again."));
        // A stale epoch: refused before anything is sent.
        const int before = h.server->requests().size();
        QVERIFY(!await(h.engine->requestOfflineToken(h.engine->runEpoch() + 1)));
        QCOMPARE(h.engine->lastTokenError(),
                 std::optional<QString>("Sync stopped because you signed out."));
        QCOMPARE(h.server->requests().size(), before);
    }

    void runWithoutTokenAndNoSession() {
        SyncHarness h;
        h.queueAdjustments(1);
        h.server->setFault("/auth/offline-session", Fault{.drop = true});
        const SyncRunResult result = h.run();
        QCOMPARE(result.message,
                 QStringLiteral("Couldn't reach the server. Check your connection and try again."));
        QCOMPARE(h.server->count("POST", "/sync/batch"), 0);
        QCOMPARE(h.queueValue("op-000", "retry_count"), QStringLiteral("0"));
    }

    void leaseRenewedOnlyAfterContact() {
        // Nothing to send: renewed only when a fresh probe is answered.
        SyncHarness h;
        await(h.database->updateSyncLease(h.clock.now().addSecs(-50 * 3600), false, 3));
        h.setServerAnswersProbe(false);
        QCOMPARE(h.run().message, allSynced);
        QCOMPARE(await(h.database->getSyncLease())->lastSyncedAt,
                 h.clock.now().addSecs(-50 * 3600));
        h.setServerAnswersProbe(true);
        h.run();
        QCOMPARE(await(h.database->getSyncLease())->lastSyncedAt, h.clock.now());
        // A run whose batch was answered renews without a probe.
        h.clock.setNow(h.clock.now().addSecs(3600));
        h.setServerAnswersProbe(false);
        h.queueAdjustments(1, "later-");
        await(h.storage->service().setString("offline_token", "offline-1"));
        h.syncApi->revokeOfflineTokens();
        h.server->setFault("/auth/offline-session", Fault{.drop = true});
        // The batch answers 401 and the renewal fails: the run stops, the row stays
        // pending, the lease stays as it was.
        h.run();
        QCOMPARE(await(h.database->getSyncLease())->lastSyncedAt, h.clock.now().addSecs(-3600));
        h.server->clearFaults();
        h.run({.ignoreBackoff = true});
        QCOMPARE(h.engine->pendingCount(), 0);
        QCOMPARE(await(h.database->getSyncLease())->lastSyncedAt, h.clock.now());
    }

    // A wait for the server's answer still pausing when the engine goes ends with it: a
    // task left suspended is never freed.
    void aWaitForTheServerEndsWithTheEngine() {
        SyncHarness h;
        h.setServerAnswersProbe(false);
        const int before = runningTasks();
        const int probed = h.probes;
        h.engine->syncWhenServerAnswers();
        QTRY_VERIFY(h.engine->isWaitingForServer());
        // The probe said no: the wait pauses on the rig's clock.
        QTRY_VERIFY(h.probes > probed && h.clock.nextDueInMs() >= 0);
        QCOMPARE(runningTasks(), before + 1);
        // Closed and let go as the program's end does.
        h.engine.reset();
        QVERIFY(registry().remove<OfflineSyncService>());
        QTRY_COMPARE(runningTasks(), before);
    }

    void unexpectedFailureInsideAnAttempt() {
        SyncHarness h;
        h.queueAdjustments(2);
        // The database fails while the verdicts are applied.
        await(h.database->setFaultHook([](std::string_view sql) {
            if (sql.find("UPDATE \"sync_queue\" SET \"sync_status\"") != std::string::npos)
                throw std::runtime_error("disk I/O error");
        }));
        const SyncRunResult result = h.run();
        await(h.database->setFaultHook({}));
        QCOMPARE(result.synced, 0);
        QCOMPARE(result.failed, 2);
        QVERIFY(result.message.contains("Unexpected sync error: "));
        QCOMPARE(h.crash->records.size(), 1);
        QCOMPARE(h.crash->records.first().reason,
                 QStringLiteral("Unexpected error in OfflineSyncService batch processor"));
        QCOMPARE(h.crash->records.first().fatal, false);
    }

    // Verdicts are settled one after the other, each in its own transaction: one that
    // cannot be written is charged, the others stand.
    void aFailedSettlementLeavesTheOthersApplied() {
        SyncHarness h;
        h.queueAdjustments(3);
        auto settled = std::make_shared<std::atomic<int>>(0);
        await(h.database->setFaultHook([settled](std::string_view sql) {
            if (sql.find("UPDATE \"sync_queue\" SET \"sync_status\"") != std::string::npos &&
                ++*settled == 2)
                throw std::runtime_error("disk I/O error");
        }));
        const SyncRunResult result = h.run();
        await(h.database->setFaultHook({}));
        QCOMPARE(result.synced, 2);
        QCOMPARE(result.failed, 1);
        QCOMPARE(h.queueValue("op-000", "sync_status"), QStringLiteral("synced"));
        QCOMPARE(h.queueValue("op-001", "sync_status"), QStringLiteral("pending"));
        QCOMPARE(h.queueValue("op-001", "retry_count"), QStringLiteral("1"));
        QVERIFY(h.queueValue("op-001", "conflict_message").startsWith("Unexpected sync error: "));
        QCOMPARE(h.queueValue("op-002", "sync_status"), QStringLiteral("synced"));
    }

    void smallRules() {
        QCOMPARE(OfflineSyncService::ops(0), QStringLiteral("0 operations"));
        QCOMPARE(OfflineSyncService::ops(1), QStringLiteral("1 operation"));
        QCOMPARE(OfflineSyncService::ops(2), QStringLiteral("2 operations"));
        QCOMPARE(failure_rules::serverMessageOf(
                     Json::parse(R"({"error":{"code":1},"message":"m"})")),
                 QString());
        QCOMPARE(failure_rules::serverMessageOf(Json::parse(R"({"message":"m"})")),
                 QStringLiteral("m"));
        QCOMPARE(failure_rules::serverMessageOf(Json::parse(R"([1])")), QString());
        // A time-out is one by its kind, or by the error it carries as its detail.
        const auto error = [](TransportErrorKind kind, ErrorDetail detail) {
            return TransportError(kind, ApiRequest{}, std::nullopt, std::move(detail));
        };
        QVERIFY(failure_rules::isTimeout(error(TransportErrorKind::receiveTimeout, {})));
        QVERIFY(failure_rules::isTimeout(
            error(TransportErrorKind::other, {ErrorDetail::Type::timeout, "timed out"})));
        QVERIFY(!failure_rules::isTimeout(
            error(TransportErrorKind::other, ErrorDetail::ofText("timed out"))));
        QVERIFY(!failure_rules::isTimeout(
            error(TransportErrorKind::connectionError, {ErrorDetail::Type::socket, "refused"})));
    }
};

PAZUNO_TEST_MAIN(TestOfflineSyncService)
#include "tst_offline_sync_service.moc"
