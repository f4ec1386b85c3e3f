// The sync invariant under injected faults: every queued operation is applied by the
// server exactly once (a resend under the same operation id is answered "duplicate"),
// none is lost, and afterwards the server's record equals the local one. Stock agrees
// at every step: the local figure of each product is the server's plus the queued
// changes the server has not applied yet, also when a page of server figures asked for
// before a run is written after it.
//
// Faults: dropped connections (before and after the server acted), hanging replies,
// rate limiting, and a child process running the engine on the database files that
// is killed with SIGKILL mid-run and started again on the same files.

#include <signal.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include "core/database/database_test_support.h"
#include "sync_test_support.h"

using namespace pazuno;
using namespace std::chrono_literals;
using pazuno::test::await;
using pazuno::test::FakeSyncApi;
using pazuno::test::Fault;
using pazuno::test::SyncHarness;

namespace {

constexpr auto childFlag = "--sync-child";

// The engine's own waits (the 2-second pause, rate-limit waits) a hundred times
// shorter, so a real process can run many chunks quickly. Time itself is real.
class FastClock final : public Clock {
public:
    [[nodiscard]] QDateTime now() const override { return Clock::system().now(); }
    [[nodiscard]] qint64 monotonicMs() const override { return Clock::system().monotonicMs(); }
    [[nodiscard]] std::unique_ptr<ClockTimer> createTimer() override {
        class Scaled final : public ClockTimer {
        public:
            void start(std::chrono::milliseconds delay, std::function<void()> callback) override {
                m_inner->start(delay / 100, std::move(callback));
            }
            void cancel() override { m_inner->cancel(); }
            [[nodiscard]] bool isActive() const override { return m_inner->isActive(); }

        private:
            std::unique_ptr<ClockTimer> m_inner = Clock::system().createTimer();
        };
        return std::make_unique<Scaled>();
    }
};

const QMap<QString, QString> sessionKeys{
    {QStringLiteral("token"), QStringLiteral("access-1")},
    {QStringLiteral("currentUser"), QStringLiteral(R"({"uid":"u1","businessId":"b1"})")},
    {QStringLiteral("offline_queue_owner"), QStringLiteral("u1|b1")}};

// The child: the engine on the database in argv[2], against the server at argv[3].
// Runs until nothing is pending, then exits 0.
int childMain(int argc, char** argv) {
    test::isolateEnvironment();
    QCoreApplication app(argc, argv);
    FastClock fast;
    db::AppDatabase::Options dbOptions;
    dbOptions.directory = db::DatabaseDirectory{QString::fromLocal8Bit(argv[2]), true};
    auto database = std::make_shared<db::AppDatabase>(dbOptions);
    registry().put<db::AppDatabase>(database);
    test::RegisteredStorage storage(sessionKeys);
    AppConfig config = AppConfig::fromEnvironment(Environment::prod);
    config.baseUrl = QString::fromLocal8Bit(argv[3]);
    registry().put<ApiClient>(std::make_shared<ApiClient>(config));
    auto engine = std::make_shared<OfflineSyncService>(fast);
    engine->autoRetryInterval = 24h;
    registry().put<OfflineSyncService>(engine);
    await(engine->init());
    for (int pass = 0; pass < 30; ++pass) {
        const SyncRunResult result = await(engine->syncPendingQueue({.ignoreBackoff = true}), 60s);
        if (result.pending == 0) break;
    }
    const int pending = engine->pendingCount();
    engine->onClose();
    registry().clear();
    return pending == 0 ? 0 : 3;
}

struct QueueRow {
    QString operationId;
    QString type;
    QString status;
    QString serverId;
    Json payload;
};

std::vector<QueueRow> readQueue(db::AppDatabase& database) {
    const auto rows = await(database.getAllSyncQueue());
    std::vector<QueueRow> out;
    for (const auto& row : rows) {
        out.push_back({row.operationId, row.type, row.syncStatus, row.serverId.value_or(QString()),
                       Json::parse(row.payloadJson.toStdString())});
    }
    return out;
}

// The payload as the engine sends it.
Json sentPayload(const QueueRow& row) {
    Json payload = row.payload;
    if (row.type == QLatin1String("inventory.adjustStock")) {
        Json kind = payload.contains("adjustmentType") && !payload["adjustmentType"].is_null()
                        ? payload["adjustmentType"]
                    : payload.contains("type") && !payload["type"].is_null() ? payload["type"]
                                                                             : Json("add");
        payload["adjustmentType"] = kind;
        payload["type"] = kind;
    }
    return payload;
}

const QStringList products{"p0", "p1", "p2", "p3", "p4"};
constexpr double seededStock = 1000;

// Both sides start with the same stock.
void seedProducts(db::AppDatabase& database, FakeSyncApi& server) {
    std::vector<db::ProductsCompanion> rows;
    for (const QString& id : products) {
        rows.push_back(db::ProductsCompanion{.id = id, .name = id, .quantity = seededStock});
        server.stock.insert(id, seededStock);
    }
    await(database.upsertProducts(std::move(rows)));
}

QHash<QString, double> localStock(db::AppDatabase& database) {
    QHash<QString, double> stock;
    for (const QString& id : products)
        stock.insert(id, await(database.getProductById(id))->quantity);
    return stock;
}

// Stock agrees: what this device shows is the server's figure plus the queued changes the
// server has not applied yet, no change counted twice or lost on either side.
void verifyStock(db::AppDatabase& database, const FakeSyncApi& server) {
    QHash<QString, double> unapplied;
    for (const auto& row : await(database.getAllSyncQueue())) {
        if (server.find(row.operationId)) continue;
        const auto change =
            FakeSyncApi::stockChange(row.type, Json::parse(row.payloadJson.toStdString()));
        for (auto it = change.cbegin(); it != change.cend(); ++it) unapplied[it.key()] += *it;
    }
    const QHash<QString, double> local = localStock(database);
    for (const QString& id : products) {
        QVERIFY2(local.value(id) - unapplied.value(id) == server.stock.value(id),
                 qPrintable(QStringLiteral("%1: local %2, not yet applied %3, server %4")
                                .arg(id)
                                .arg(local.value(id))
                                .arg(unapplied.value(id))
                                .arg(server.stock.value(id))));
    }
}

// Server figures asked for at the mark, written now as the catalogue download writes them.
void writeServerPage(db::AppDatabase& database, const QHash<QString, double>& page,
                     db::SettlementLog::Mark askedAt) {
    std::vector<db::ProductsCompanion> rows;
    for (const QString& id : products)
        rows.push_back(db::ProductsCompanion{
            .id = id, .remoteId = id, .name = id, .quantity = page.value(id), .synced = true});
    await(database.upsertServerProducts(std::move(rows), askedAt));
}

// Every queued operation was applied once, with the payload that was queued, and every
// local row is synced under the server's id.
void verifyInvariant(db::AppDatabase& database, const FakeSyncApi& server, int expected) {
    const auto rows = readQueue(database);
    QCOMPARE(static_cast<int>(rows.size()), expected);
    QCOMPARE(server.ledger().size(), expected);
    for (const QueueRow& row : rows) {
        QVERIFY2(server.ledger().contains(row.operationId), qPrintable(row.operationId));
        const auto& applied = server.ledger()[row.operationId];
        QCOMPARE(applied.applications, 1);
        QCOMPARE(row.status, QStringLiteral("synced"));
        QCOMPARE(row.serverId, applied.serverId);
        QCOMPARE(applied.type, row.type);
        QCOMPARE(QString::fromStdString(applied.payload.dump()),
                 QString::fromStdString(sentPayload(row).dump()));
        if (row.type == QLatin1String("sale.create")) {
            // The local sale lives under the server's id, once, with its items.
            QVERIFY(!await(database.getSaleById(row.operationId)));
            const auto sale = await(database.getSaleById(applied.serverId));
            QVERIFY(sale && sale->synced);
            QCOMPARE(static_cast<int>(await(database.getSaleItems(applied.serverId)).size()), 2);
        }
    }
}

// Stock adjustments and sales recorded on this device as the application records them:
// each changes the local stock together with its queue entry.
void fillQueue(db::AppDatabase& database, const QDateTime& now, int adjustments, int sales) {
    await(database.run([=](db::Connection& c) {
        c.transaction([&] {
            for (int i = 0; i < adjustments; ++i) {
                const QString id = QStringLiteral("adj-%1").arg(i, 3, 10, QLatin1Char('0'));
                const QString product = QStringLiteral("p%1").arg(i % 5);
                const int quantity = i % 4 + 1;
                const bool add = i % 3 != 0;
                c.execute(
                    R"(INSERT INTO "sync_queue" ("id", "operation_id", "type", "client_timestamp", "payload_json", "sync_status") VALUES (?, ?, 'inventory.adjustStock', ?, ?, 'pending'))",
                    QStringLiteral("q-") + id, id, now.addSecs(-20'000 + i).toSecsSinceEpoch(),
                    QStringLiteral(R"({"productId":"%1","quantity":%2,"type":"%3"})")
                        .arg(product)
                        .arg(quantity)
                        .arg(add ? "add" : "remove"));
                c.execute(
                    R"(UPDATE "products" SET "quantity" = "quantity" + ?, "synced" = 0 WHERE "id" = ?)",
                    double(add ? quantity : -quantity), product);
            }
        });
    }));
    for (int i = 0; i < sales; ++i) {
        const QString id = QStringLiteral("sale-%1").arg(i, 2, 10, QLatin1Char('0'));
        const QDateTime at = now.addSecs(-10'000 + i);
        db::SalesCompanion sale = test::offlineSale(id, 300.0, at);
        std::vector<db::SaleItemsCompanion> items{
            test::saleItem(id + QStringLiteral("-1"), id, QStringLiteral("p1"), 1),
            test::saleItem(id + QStringLiteral("-2"), id, QStringLiteral("p2"), 2)};
        db::SyncQueueCompanion entry = test::queueEntry(
            id, QStringLiteral("sale.create"),
            QStringLiteral(
                R"({"items":[{"productId":"p1","quantity":1},{"productId":"p2","quantity":2}]})"),
            at);
        await(database.recordSaleTransaction(std::move(sale), std::move(items), std::nullopt,
                                             std::move(entry)));
    }
}

}  // namespace

class TestSyncInvariant : public QObject {
    Q_OBJECT

private slots:
    void droppedAndHangingRepliesInProcess() {
        SyncHarness h;
        seedProducts(*h.database, *h.syncApi);
        fillQueue(*h.database, h.clock.now(), 240, 10);
        verifyStock(*h.database, *h.syncApi);
        QRandomGenerator random(20261214);
        int faults = 0;
        // Each batch meets a fault chosen at random: the reply dropped or held after the
        // server applied the chunk, the connection dropped before, a rate limit, or none.
        connect(h.server.get(), &test::FakeApiServer::requestReceived, this,
                [&](const test::RecordedRequest& r) {
                    if (r.apiPath != QLatin1String("/sync/batch")) return;
                    switch (random.bounded(6)) {
                        case 0:
                            h.server->setFault("/sync/batch",
                                               Fault{.drop = true, .afterRoute = true, .times = 1});
                            break;
                        case 1:
                            h.server->setFault("/sync/batch",
                                               Fault{.hang = true, .afterRoute = true, .times = 1});
                            break;
                        case 2:
                            h.server->setFault("/sync/batch", Fault{.drop = true, .times = 1});
                            break;
                        case 3:
                            h.server->setFault("/sync/batch", Fault{.status = 429, .times = 1});
                            break;
                        default:
                            return;
                    }
                    ++faults;
                });
        for (int pass = 0; pass < 60; ++pass) {
            // Operations charged three times are parked; the user's "Retry all" brings them back.
            await(h.database->resetAllFailedForRetry());
            // A page of the catalogue asked for before the run and written after it.
            const db::SettlementLog::Mark askedAt = h.database->settlementMark();
            const QHash<QString, double> page = h.syncApi->stock;
            h.run({.ignoreBackoff = true});
            h.server->releaseHeld(599);
            writeServerPage(*h.database, page, askedAt);
            verifyStock(*h.database, *h.syncApi);
            if (QTest::currentTestFailed()) return;
            if (h.engine->pendingCount() + h.engine->needsReviewCount() == 0) break;
        }
        qInfo() << "faults injected:" << faults
                << "batches:" << h.server->count("POST", "/sync/batch");
        QVERIFY(faults > 10);
        QCOMPARE(h.engine->pendingCount(), 0);
        verifyInvariant(*h.database, *h.syncApi, 250);
        QCOMPARE(localStock(*h.database), h.syncApi->stock);
        // Lost replies were resent and recognised.
        int resent = 0;
        for (const auto& applied : h.syncApi->ledger()) resent += applied.receipts > 1 ? 1 : 0;
        QVERIFY(resent > 0);
    }

    void childProcessKilledMidRunAndRestarted() {
        QTemporaryDir folder;
        test::FakeApiServer server;
        FakeSyncApi api(server);
        const int total = 150 + 6;
        const auto openDatabase = [&folder] {
            db::AppDatabase::Options options;
            options.directory = db::DatabaseDirectory{folder.path(), true};
            return std::make_unique<db::AppDatabase>(options);
        };
        {
            auto database = openDatabase();
            seedProducts(*database, api);
            fillQueue(*database, QDateTime::currentDateTime(), 150, 6);
        }

        const auto startChild = [&](QProcess& child) {
            child.setProgram(QCoreApplication::applicationFilePath());
            child.setArguments(
                {QString::fromLatin1(childFlag), folder.path(), server.baseUrl().toString()});
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start();
            QVERIFY(child.waitForStarted(5000));
        };
        const auto killChild = [](QProcess& child) {
            ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        };

        // Round 1: the server applies the second chunk, then the child dies before it
        // hears the answer.
        {
            QProcess child;
            int batches = 0;
            auto connection =
                connect(&server, &test::FakeApiServer::requestReceived, this,
                        [&](const test::RecordedRequest& r) {
                            if (r.apiPath != QLatin1String("/sync/batch")) return;
                            if (++batches != 2) return;
                            server.setFault("/sync/batch",
                                            Fault{.hang = true, .afterRoute = true, .times = 1});
                            QTimer::singleShot(50, this, [&] { killChild(child); });
                        });
            startChild(child);
            QTRY_VERIFY_WITH_TIMEOUT(child.state() == QProcess::NotRunning, 30'000);
            disconnect(connection);
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            server.releaseHeld(599);
        }
        const int appliedAfterKill = static_cast<int>(api.ledger().size());
        {
            auto database = openDatabase();
            const auto rows = readQueue(*database);
            int synced = 0;
            for (const auto& row : rows) synced += row.status == QLatin1String("synced") ? 1 : 0;
            // The server holds operations the local queue does not know as synced yet.
            QVERIFY2(appliedAfterKill > synced,
                     qPrintable(QStringLiteral("%1 vs %2").arg(appliedAfterKill).arg(synced)));
            verifyStock(*database, api);
            if (QTest::currentTestFailed()) return;
        }

        // Round 2: killed at a random moment while it settles an answer.
        {
            QProcess child;
            int batches = 0;
            const int delay = static_cast<int>(QRandomGenerator::global()->bounded(5, 40));
            auto connection =
                connect(&server, &test::FakeApiServer::requestReceived, this,
                        [&](const test::RecordedRequest& r) {
                            if (r.apiPath != QLatin1String("/sync/batch")) return;
                            if (++batches == 1)
                                QTimer::singleShot(delay, this, [&] { killChild(child); });
                        });
            startChild(child);
            QTRY_VERIFY_WITH_TIMEOUT(child.state() == QProcess::NotRunning, 30'000);
            disconnect(connection);
        }
        verifyStock(*openDatabase(), api);
        if (QTest::currentTestFailed()) return;

        // Round 3: started again on the same files, it finishes the queue.
        {
            QProcess child;
            startChild(child);
            // The event loop keeps serving the child's requests meanwhile.
            QTRY_VERIFY_WITH_TIMEOUT(child.state() == QProcess::NotRunning, 60'000);
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QCOMPARE(child.exitCode(), 0);
        }

        auto database = openDatabase();
        verifyInvariant(*database, api, total);
        QCOMPARE(localStock(*database), api.stock);
        int duplicates = 0;
        for (const auto& applied : api.ledger()) duplicates += applied.receipts > 1 ? 1 : 0;
        QVERIFY(duplicates > 0);
    }
};

int main(int argc, char** argv) {
    if (argc >= 4 && qstrcmp(argv[1], childFlag) == 0) return childMain(argc, argv);
    pazuno::test::isolateEnvironment();
    QCoreApplication app(argc, argv);
    TestSyncInvariant tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_sync_invariant.moc"
