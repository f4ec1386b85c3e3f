#pragma once
// A sync engine over a real database in a temporary folder, the real REST client
// talking HTTP to the FakeApiServer with its sync ledger, the real secure storage
// over a map, and a fake clock that a driver moves on whenever the engine waits
// for one of its own short timers (the 2-second pause, a rate-limit wait).

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <memory>

#include "core/config/app_config.h"
#include "core/config/environment.h"
#include "core/database/app_database.h"
#include "core/network/api_client.h"
#include "core/network/network_fakes.h"
#include "core/network/refresh_interceptor.h"
#include "core/plugins/connectivity.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/reachability/network_service.h"
#include "core/services/sync/offline_sync_service.h"
#include "core/sync/sync_lease_manager.h"
#include "pazuno/engine/channels.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/fake_sync_api.h"
#include "support/test_environment.h"

namespace pazuno::test {

using namespace std::chrono_literals;

// Runs task to its end. Whenever the only thing left to wait for is a fake timer due
// within `longest`, the clock is moved to it; longer timers (request time-outs, the
// 60-second tick) only fire when the test advances the clock itself.
// horizon, when given, can widen `longest` (for example while the server holds a request,
// so that its receive time-out may fire).
template <class T>
T drive(QCoro::Task<T> task, FakeClock& clock, std::chrono::milliseconds longest = 15s,
        std::function<std::chrono::milliseconds()> horizon = {}, int realLimitMs = 20'000) {
    struct Out {
        bool done = false;
        std::optional<T> value;
        std::exception_ptr error;
    };
    auto out = std::make_shared<Out>();
    [](QCoro::Task<T> t, std::shared_ptr<Out> o) -> QCoro::Task<> {
        try {
            o->value.emplace(co_await t);
        } catch (...) {
            o->error = std::current_exception();
        }
        o->done = true;
    }(std::move(task), out);
    QElapsedTimer real;
    real.start();
    int quiet = 0;
    while (!out->done) {
        QTest::qWait(1);
        if (out->done) break;
        const qint64 next = clock.nextDueInMs();
        // Two quiet turns in a row: the engine is waiting on a timer, not on I/O. A jump
        // past `longest` (a request's time-out) waits for a longer quiet spell, so an
        // answer merely slow to arrive is never timed out by the test.
        const bool wide = horizon && next > longest.count() && next <= horizon().count();
        if (next >= 0 && (next <= longest.count() || wide) && ++quiet >= (wide ? 50 : 2)) {
            clock.advance(std::chrono::milliseconds(next));
            quiet = 0;
        }
        if (real.elapsed() > realLimitMs) {
            QTest::qFail("drive: the task did not finish", __FILE__, __LINE__);
            throw std::runtime_error("drive: the task did not finish");
        }
    }
    if (out->error) std::rethrow_exception(out->error);
    return std::move(*out->value);
}

struct SyncHarnessOptions {
    bool withLease = true;
    bool withNetwork = false;
    bool startEngine = true;
    std::chrono::milliseconds receiveTimeout = 30s;
    // The whole request's limit (0: none); unset, its setting's.
    std::optional<std::chrono::milliseconds> requestDeadline;
    int jitterMs = 700;
    // Whether a fresh probe of the server is answered (the lease's real-contact rule).
    bool serverAnswersProbe = true;
    // Runs are started by the tests unless a test sets a real tick.
    std::chrono::milliseconds autoRetryInterval = 24h;
    // When set, the secure store cannot be read at start (see PersistedStores).
    QString secureReadFailure;
    // What the plain preferences hold at start.
    QMap<QString, QString> plainPreferences;
    // Where the plain preferences are kept (a folder of the harness's own when empty): a
    // later harness over the same folder is the next start of the same device.
    QString configFolder;
};

class SyncHarness {
public:
    explicit SyncHarness(SyncHarnessOptions options = {}) : m_options(options) {
        registry().clear();
        RefreshInterceptor::resetProcessState();
        RefreshInterceptor::setClock(clock);

        db::AppDatabase::Options dbOptions;
        dbOptions.clock = &clock;
        dbOptions.directory = db::DatabaseDirectory{folder.path(), true};
        database = std::make_shared<db::AppDatabase>(dbOptions);
        registry().put<db::AppDatabase>(database);

        server = std::make_unique<FakeApiServer>();
        syncApi = std::make_unique<FakeSyncApi>(*server);
        // The pipeline's own access-token refresh, which a 401 passes through first.
        server->route(
            "POST", QStringLiteral("/auth/refresh-token"), [this](const RecordedRequest&) {
                Json data = Json::object();
                data["token"] = QStringLiteral("access-%1").arg(++refreshes + 1).toStdString();
                return FakeResponse::ok(data);
            });

        storage = std::make_unique<RegisteredStorage>(
            QMap<QString, QString>{
                {QStringLiteral("token"), QStringLiteral("access-1")},
                {QStringLiteral("refreshToken"), QStringLiteral("refresh-1")},
                {QStringLiteral("currentUser"),
                 QStringLiteral(R"({"uid":"u1","businessId":"b1"})")},
                {QStringLiteral("offline_queue_owner"), QStringLiteral("u1|b1")}},
            options.secureReadFailure, options.plainPreferences, options.configFolder);

        AppConfig config = AppConfig::fromEnvironment(Environment::prod);
        config.baseUrl = server->baseUrl().toString();
        config.connectTimeout = 30s;
        config.sendTimeout = 30s;
        config.receiveTimeout = options.receiveTimeout;
        if (options.requestDeadline) config.requestDeadline = *options.requestDeadline;
        registry().put<AppConfig>(std::make_shared<AppConfig>(config));
        api = std::make_shared<ApiClient>(config, clock);
        registry().put<ApiClient>(api);

        crash = std::make_shared<FakeCrashReporter>();
        registry().put<CrashReporter>(crash);

        if (options.withNetwork) {
            network =
                std::make_shared<NetworkService>(clock, std::make_shared<Connectivity>(&messenger));
            registry().put<NetworkService>(network);
        }
        if (options.withLease) {
            lease = std::make_shared<SyncLeaseManager>(*database, clock);
            lease->setContactProbe([this]() -> QCoro::Task<bool> { co_return probeAnswered(); });
            registry().put<SyncLeaseManager>(lease);
        }
        if (options.startEngine) startEngine();
    }

    ~SyncHarness() {
        if (engine) {
            // The engine lives for the whole application in production: let the work
            // still under way end before it goes.
            engine->onClose();
            for (int turn = 0; turn < 400 && (engine->isSyncing() || engine->isManualSyncRunning());
                 ++turn) {
                QTest::qWait(5);
                if (clock.nextDueInMs() >= 0 && clock.nextDueInMs() <= 120'000)
                    clock.advance(std::chrono::milliseconds(clock.nextDueInMs()));
            }
            QTest::qWait(5);  // what the last run's end queued
        }
        engine.reset();
        registry().clear();
        // The waits the engine woke as it went end here.
        QTest::qWait(5);
        lease.reset();
        network.reset();
        api.reset();
        storage.reset();
        syncApi.reset();
        server.reset();
        database.reset();
        RefreshInterceptor::resetProcessState();
    }

    OfflineSyncService& startEngine() {
        OfflineSyncService::Options engineOptions;
        const int jitter = m_options.jitterMs;
        engineOptions.rateLimitJitterMs = [jitter] { return jitter; };
        engineOptions.contactProbe = [this]() -> QCoro::Task<bool> { co_return probeAnswered(); };
        engineOptions.firstRunGate = firstRunGate;
        engine = std::make_shared<OfflineSyncService>(clock, engineOptions);
        engine->autoRetryInterval = m_options.autoRetryInterval;
        registry().put<OfflineSyncService>(engine);
        await(engine->init());
        return *engine;
    }

    // What the engine's first run waits for (none: it starts with init), set before
    // startEngine().
    std::function<void(std::function<void()> start)> firstRunGate;

    bool probeAnswered() {
        ++probes;
        return m_options.serverAnswersProbe;
    }
    void setServerAnswersProbe(bool answers) { m_options.serverAnswersProbe = answers; }

    // Runs the task, moving the clock through pauses and, while the server holds a
    // request, through its receive time-out.
    template <class T>
    T finish(QCoro::Task<T> task) {
        return drive(std::move(task), clock, 15s, [this] {
            return server->heldCount() > 0 ? std::chrono::milliseconds(31s)
                                           : std::chrono::milliseconds(0);
        });
    }
    SyncRunResult run(OfflineSyncService::SyncRequest request = {}) {
        return finish(engine->syncPendingQueue(request));
    }

    // Queues n stock additions "op-000".."op-<n-1>", one second apart, oldest first.
    void queueAdjustments(int n, const QString& prefix = QStringLiteral("op-")) {
        const QDateTime base = clock.now().addSecs(-10'000);
        await(database->run([=](db::Connection& c) {
            c.transaction([&] {
                for (int i = 0; i < n; ++i) {
                    const QString id =
                        prefix + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
                    c.execute(
                        R"(INSERT INTO "sync_queue" ("id", "operation_id", "type", "client_timestamp", "payload_json", "sync_status") VALUES (?, ?, ?, ?, ?, 'pending'))",
                        QStringLiteral("q-") + id, id, QStringLiteral("inventory.adjustStock"),
                        base.addSecs(i).toSecsSinceEpoch(),
                        QStringLiteral(R"({"productId":"p%1","quantity":1,"type":"add"})")
                            .arg(i % 7));
                }
            });
        }));
    }
    void queueRow(const QString& operationId, const QString& type, const QString& payload,
                  const QDateTime& at) {
        await(database->run([=](db::Connection& c) {
            c.execute(
                R"(INSERT INTO "sync_queue" ("id", "operation_id", "type", "client_timestamp", "payload_json", "sync_status") VALUES (?, ?, ?, ?, ?, 'pending'))",
                QStringLiteral("q-") + operationId, operationId, type, at.toSecsSinceEpoch(),
                payload);
        }));
    }

    // One column of a queue row as text ("NULL" when null, "" when there is no row).
    QString queueValue(const QString& operationId, const char* column) {
        return await(database->run([=](db::Connection& c) {
            db::Query q = c.query(std::string("SELECT \"") + column +
                                  "\" FROM \"sync_queue\" WHERE \"operation_id\" = ?");
            q.bind(operationId);
            if (!q.next()) return QString();
            return q.isNull(0) ? QStringLiteral("NULL") : q.text(0);
        }));
    }
    int count(const std::string& table, const std::string& where = {}) {
        return await(database->run([=](db::Connection& c) {
            const auto v = c.scalar("SELECT COUNT(*) FROM \"" + table + "\"" +
                                    (where.empty() ? "" : " WHERE " + where));
            return static_cast<int>(std::get<qint64>(*v));
        }));
    }
    QList<int> postedBatchSizes() const {
        QList<int> sizes;
        for (const auto& r : server->requests("POST", QStringLiteral("/sync/batch")))
            sizes << static_cast<int>(r.json().at("operations").size());
        return sizes;
    }

    FakeClock clock{QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC)};
    QTemporaryDir folder;
    engine::LocalMessenger messenger;
    std::shared_ptr<db::AppDatabase> database;
    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<FakeSyncApi> syncApi;
    std::unique_ptr<RegisteredStorage> storage;
    std::shared_ptr<ApiClient> api;
    std::shared_ptr<FakeCrashReporter> crash;
    std::shared_ptr<NetworkService> network;
    std::shared_ptr<SyncLeaseManager> lease;
    std::shared_ptr<OfflineSyncService> engine;
    int probes = 0;
    int refreshes = 0;

private:
    SyncHarnessOptions m_options;
};

}  // namespace pazuno::test
