// The local API's own cost for a sync batch of stock adjustments, over real HTTP on
// 127.0.0.1: one POST "/sync/batch" of N "inventory.adjustStock" operations, all on one
// product of the demo shop, answered by the stateful model (the ledger, the stock, the
// product's history). One iteration is one batch on a freshly seeded shop, so the
// product's history starts empty each time.
//
// The figure that matters is how it grows: each adjustment appends to the product's
// history, so a batch of 2N should take about twice as long as a batch of N. (Before the
// history was appended to, every adjustment copied the whole history so far and a batch
// grew with the square of its length: 400 adjustments took about 0.9 s.)
//
//   build/bench/bench_local_api

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <memory>

#include "support/fake_api_server.h"
#include "support/local_api/local_api.h"
#include "support/raw_http.h"

namespace {

using pazuno::Json;
using namespace pazuno::test;

const QString kPassword = QStringLiteral("bench-demo-1");

struct Shop {
    Shop() : server(std::make_unique<FakeApiServer>()) {
        LocalApiOptions options;
        options.passwordIterations = 1000;
        api = std::make_unique<LocalApi>(*server, options);
        shop = seedDemoShop(*api, kPassword);
        server->setRecording(false);
    }
    RawReply call(const QByteArray& method, const QString& path, const QByteArray& body,
                  const QString& token = {}) {
        QList<QPair<QByteArray, QByteArray>> headers;
        if (!token.isEmpty()) headers.append({"Authorization", "Bearer " + token.toLatin1()});
        return sendRaw(nam, method, QUrl(server->baseUrl().toString() + path), body, headers,
                       120000);
    }

    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<LocalApi> api;
    DemoShop shop;
    QNetworkAccessManager nam;
};

void BM_AdjustmentBatch(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Shop s;
        const QString token = s.api->openSession(QStringLiteral("manager@demo.pazuno.test")).token;
        const QString offline = QString::fromStdString(
            s.call("POST", QStringLiteral("/auth/offline-session"), {}, token)
                .json()["data"]["offlineToken"]);
        const std::string product =
            s.api->sales(s.shop.businessId).front()["items"][0]["productId"];
        Json operations = Json::array();
        for (int i = 0; i < count; ++i) {
            operations.push_back(Json{{"operationId", "adj-" + std::to_string(i)},
                                      {"type", "inventory.adjustStock"},
                                      {"clientTimestamp", "2026-03-02T10:00:00.000"},
                                      {"payload", Json{{"productId", product},
                                                       {"quantity", 1},
                                                       {"type", "add"},
                                                       {"adjustmentType", "add"},
                                                       {"reason", "Restock"}}}});
        }
        const QByteArray body = pazuno::json::dumpBytes(
            Json{{"offlineToken", offline.toStdString()}, {"operations", operations}});
        state.ResumeTiming();

        const RawReply reply = s.call("POST", QStringLiteral("/sync/batch"), body, token);

        state.PauseTiming();
        if (reply.status != 200) state.SkipWithError("the batch was refused");
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AdjustmentBatch)
    ->RangeMultiplier(2)
    ->Range(100, 800)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
