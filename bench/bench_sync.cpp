// The sync engine's own cost per chunk of 50 operations, against the fake API
// server over real HTTP on 127.0.0.1: read the due rows, build the batch body,
// post it, settle the 50 verdicts (each its own transaction, as the engine does),
// recount the queue and renew the offline lease. One iteration is one whole run of
// one chunk. The database is a real file in a temporary folder on disk (WAL), and
// the offline lease is registered as the application registers it, so the run's
// lease renewal is part of the figure.
//
// Counters, per run: run_ms is the whole run as the caller sees it; server_ms is the
// time the fake server spends inside its handler (parse, ledger, answer); client_ms
// is run_ms - server_ms, the engine's share including the loopback transfer. Each is
// given as the median over the iterations (and client_ms also as its 90th percentile).
// client_cpu_ms is the CPU time all of the process's threads spent during the run, less
// the server's handler: the run's own work, which on a busy machine is stretched by the
// wait for a free core (client_ms) and on a quiet one is close to it.
// The goal: client_ms under 20 ms per chunk (median).
//
// Two mixes: 50 stock adjustments, and 50 offline sales of 3 lines each (every
// applied sale is re-keyed to the server's id with its items).

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

#include "bench_wait.h"
#include "core/config/app_config.h"
#include "core/config/environment.h"
#include "core/database/app_database.h"
#include "core/network/api_client.h"
#include "core/network/network_fakes.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/sync/offline_sync_service.h"
#include "core/sync/sync_lease_manager.h"
#include "support/fake_api_server.h"
#include "support/fake_sync_api.h"

using namespace pazuno;

namespace {

using bench::wait;

struct Fixture {
    Fixture() {
        registry().clear();
        db::AppDatabase::Options options;
        options.directory = db::DatabaseDirectory{folder.path(), true};
        database = std::make_shared<db::AppDatabase>(options);
        registry().put<db::AppDatabase>(database);
        api = std::make_unique<test::FakeSyncApi>(server);
        storage = std::make_unique<test::RegisteredStorage>(QMap<QString, QString>{
            {QStringLiteral("token"), QStringLiteral("access-1")},
            {QStringLiteral("currentUser"), QStringLiteral(R"({"uid":"u1","businessId":"b1"})")},
            {QStringLiteral("offline_queue_owner"), QStringLiteral("u1|b1")}});
        AppConfig config = AppConfig::fromEnvironment(Environment::prod);
        config.baseUrl = server.baseUrl().toString();
        registry().put<ApiClient>(std::make_shared<ApiClient>(config));
        // As start-up registers it: the end of every run that leaves nothing pending
        // renews it (one write of the lease row).
        lease = std::make_shared<SyncLeaseManager>(*database);
        registry().put<SyncLeaseManager>(lease);
        wait(lease->init());
        engine = std::make_shared<OfflineSyncService>();
        engine->autoRetryInterval = std::chrono::hours(24);
        registry().put<OfflineSyncService>(engine);
        wait(engine->init());
        // The offline session is opened once, outside the measurement.
        wait(engine->requestOfflineToken());
    }
    ~Fixture() {
        engine->onClose();
        engine.reset();
        lease->onClose();
        registry().clear();
    }

    // n operations recorded offline over the last minutes (rows of the day are not
    // purged by the run; synced rows older than 14 days would be).
    void queue(int n, bool sales) {
        const int base = next;
        next += n;
        const qint64 recorded = QDateTime::currentSecsSinceEpoch() - 3600;
        if (!sales) {
            wait(database->run([=](db::Connection& c) {
                c.transaction([&] {
                    for (int i = base; i < base + n; ++i) {
                        const QString id = QStringLiteral("adj-%1").arg(i);
                        c.execute(
                            R"(INSERT INTO "sync_queue" ("id", "operation_id", "type", "client_timestamp", "payload_json", "sync_status") VALUES (?, ?, 'inventory.adjustStock', ?, ?, 'pending'))",
                            QStringLiteral("q-") + id, id, recorded + i,
                            QStringLiteral(
                                R"({"productId":"p%1","quantity":2,"type":"add","reason":"restock"})")
                                .arg(i % 40));
                    }
                });
                return 0;
            }));
            return;
        }
        for (int i = base; i < base + n; ++i) {
            const QString id = QStringLiteral("sale-%1").arg(i);
            const QDateTime at = QDateTime::fromSecsSinceEpoch(recorded + i, Qt::UTC);
            db::SalesCompanion sale{.id = id,
                                    .receiptNumber = QStringLiteral("REC-%1").arg(i),
                                    .totalAmount = 600.0,
                                    .amountPaid = 600.0,
                                    .paymentMethod = QStringLiteral("cash"),
                                    .paymentStatus = QStringLiteral("paid"),
                                    .createdAt = at,
                                    .synced = false};
            std::vector<db::SaleItemsCompanion> items;
            for (int line = 0; line < 3; ++line) {
                items.push_back(db::SaleItemsCompanion{.id = id + QStringLiteral("-%1").arg(line),
                                                       .saleId = id,
                                                       .productId = QStringLiteral("p%1").arg(line),
                                                       .productName = QStringLiteral("Rice"),
                                                       .unitPrice = 100.0,
                                                       .quantity = 2.0,
                                                       .subtotal = 200.0});
            }
            db::SyncQueueCompanion entry{
                .id = QStringLiteral("q-") + id,
                .operationId = id,
                .type = QStringLiteral("sale.create"),
                .clientTimestamp = at,
                .payloadJson = QStringLiteral(
                    R"({"items":[{"productId":"p0","quantity":2},{"productId":"p1","quantity":2},{"productId":"p2","quantity":2}],"paymentMethod":"cash","totalAmount":600})"),
                .syncStatus = QStringLiteral("pending")};
            wait([&]() -> QCoro::Task<int> {
                co_await database->recordSaleTransaction(sale, items, std::nullopt, entry);
                co_return 0;
            }());
        }
    }

    QTemporaryDir folder;
    test::FakeApiServer server;
    std::unique_ptr<test::FakeSyncApi> api;
    std::shared_ptr<db::AppDatabase> database;
    std::unique_ptr<test::RegisteredStorage> storage;
    std::shared_ptr<SyncLeaseManager> lease;
    std::shared_ptr<OfflineSyncService> engine;
    int next = 0;
};

double processCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * double(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

void runChunks(benchmark::State& state, bool sales) {
    Fixture f;
    std::vector<double> runMs;
    std::vector<double> serverMs;
    std::vector<double> clientMs;
    std::vector<double> clientCpuMs;
    for (auto _ : state) {
        state.PauseTiming();
        f.queue(50, sales);
        state.ResumeTiming();
        const qint64 handlerBefore = f.api->batchHandlerNanos();
        const double cpuBefore = processCpuNs();
        QElapsedTimer run;
        run.start();
        const SyncRunResult result = wait(f.engine->syncPendingQueue());
        const double runNs = double(run.nsecsElapsed());
        const double cpuNs = processCpuNs() - cpuBefore;
        const double serverNs = double(f.api->batchHandlerNanos() - handlerBefore);
        state.PauseTiming();
        runMs.push_back(runNs / 1e6);
        serverMs.push_back(serverNs / 1e6);
        clientMs.push_back((runNs - serverNs) / 1e6);
        clientCpuMs.push_back((cpuNs - serverNs) / 1e6);
        if (result.synced != 50) state.SkipWithError("the chunk was not synced");
        state.ResumeTiming();
    }
    state.counters["run_ms"] = percentile(runMs, 0.5);
    state.counters["server_ms"] = percentile(serverMs, 0.5);
    state.counters["client_ms"] = percentile(clientMs, 0.5);
    state.counters["client_p90_ms"] = percentile(clientMs, 0.9);
    state.counters["client_cpu_ms"] = percentile(clientCpuMs, 0.5);
}

void BM_ChunkOf50Adjustments(benchmark::State& state) { runChunks(state, false); }
void BM_ChunkOf50Sales(benchmark::State& state) { runChunks(state, true); }

}  // namespace

BENCHMARK(BM_ChunkOf50Adjustments)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_ChunkOf50Sales)->Unit(benchmark::kMillisecond)->Iterations(40);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
