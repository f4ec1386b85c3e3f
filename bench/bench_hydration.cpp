// The catalogue download of 100,000 products (1000 pages of 100) from the fake API
// server over real HTTP on 127.0.0.1 into a fresh local database: every page is
// fetched, read into products, turned into rows and written in its own transaction
// together with the read of the pending queue, as the service does after sign-in.
//
// Counters: run_s is the whole download as the caller sees it; peak_rss_mib is the
// process's peak resident memory afterwards (server, pages and database included).
// The pages are serialised once before the measurement so the server's share is
// only the transfer.

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <memory>

#include "core/config/app_config.h"
#include "core/config/environment.h"
#include "core/database/app_database.h"
#include "core/network/api_client.h"
#include "core/network/network_fakes.h"
#include "core/services/storage/box_store.h"
#include "core/services/sync/catalog_hydration_service.h"
#include "core/plugins/connectivity.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/reachability/network_service.h"
#include "core/services/session/session_identity.h"
#include "features/inventory/repo/server_catalogue_products.h"
#include "pazuno/engine/channels.h"
#include "support/fake_api_server.h"

using namespace pazuno;

namespace {

// The benchmark's 100,000 products are this figure times the 100 items that pageBody() puts on a
// page. That 100 is a literal in pageBody() and in the final count check, so a change of page size
// has to reach both.
constexpr int pages = 1000;

// Gives the same signed-in user on every call, so the download runs without a sign-in step.
class Session final : public SessionIdentity {
public:
    std::optional<SignedInUser> signedInUser() const override {
        return SignedInUser{QStringLiteral("u1"), QStringLiteral("b1"), {}};
    }
};

// Pages count from 1 and their products don't overlap: page 1 holds prod-0 to prod-99, page 1000
// holds prod-99900 to prod-99999. Distinct ids matter because the run is checked by its product
// count.
QByteArray pageBody(int page) {
    Json items = Json::array();
    for (int i = 0; i < 100; ++i) {
        const int n = (page - 1) * 100 + i;
        Json p = Json::object();
        p["id"] = "prod-" + std::to_string(n);
        p["name"] = "Product number " + std::to_string(n);
        // Every third product, starting with number 0, is in Groceries; the others are in Drinks.
        p["category"] = n % 3 ? "Drinks" : "Groceries";
        p["quantity"] = n % 500;
        p["costPrice"] = 120.5;
        p["sellingPrice"] = 150;
        p["sku"] = "SKU-" + std::to_string(n);
        p["unit"] = "Bottle";
        p["baseUnit"] = "Bottle";
        p["units"] = Json::array({{{"name", "Pack"}, {"conversionFactor", 6}},
                                  {{"name", "Carton"}, {"conversionFactor", 24}}});
        p["lowStockThreshold"] = 10;
        p["images"] = Json::array({"https://cdn.example/p.png"});
        items.push_back(std::move(p));
    }
    Json data = Json::object();
    data["items"] = std::move(items);
    // True for pages 1 to 999 and false for page 1000, which marks the end of the catalogue.
    data["hasNext"] = page < pages;
    return json::dumpBytes(Json{{"success", true}, {"data", std::move(data)}});
}

double peakRssMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, so one division by 1024 makes MiB. It is a high-water mark
    // that never falls during the process.
    return double(usage.ru_maxrss) / 1024.0;
}

void hydrate100k(benchmark::State& state) {
    // Built once, outside the loop. The route's handler holds a reference to this vector, so it
    // must outlive the server.
    std::vector<QByteArray> bodies;
    bodies.reserve(pages);
    for (int page = 1; page <= pages; ++page) bodies.push_back(pageBody(page));

    for (auto _ : state) {
        state.PauseTiming();
        registry().clear();
        QTemporaryDir folder;
        QTemporaryDir boxFolder;
        test::FakeApiServer server;
        server.route(
            "GET", QStringLiteral("/inventory"), [&bodies](const test::RecordedRequest& r) {
                // A missing page parameter reads as 1, and text that isn't a number becomes 0 and
                // is raised to 1.
                const int page = std::max(1, r.query.value(QStringLiteral("page"), "1").toInt());
                test::FakeResponse response;
                // Page 1 is at index 0. A page past the end, such as 1001, gets the last body,
                // whose hasNext is false.
                response.body = bodies[std::size_t(std::min(page, pages) - 1)];
                response.headers.append(
                    qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
                return response;
            });
        db::AppDatabase::Options options;
        options.directory = db::DatabaseDirectory{folder.path(), true};
        auto database = std::make_shared<db::AppDatabase>(options);
        registry().put<db::AppDatabase>(database);
        test::RegisteredStorage storage(
            QMap<QString, QString>{{QStringLiteral("token"), QStringLiteral("t")}});
        AppConfig config = AppConfig::fromEnvironment(Environment::prod);
        // Replaces the production address before the client is built from this config, so its
        // requests go to the local server.
        config.baseUrl = server.baseUrl().toString();
        registry().put<ApiClient>(std::make_shared<ApiClient>(config));
        // Connectivity is given this local's address; the registry is cleared at the end of the
        // iteration, while the messenger still exists.
        engine::LocalMessenger messenger;
        registry().put<NetworkService>(std::make_shared<NetworkService>(
            Clock::system(), std::make_shared<Connectivity>(&messenger)));
        registry().put<SessionIdentity>(std::make_shared<Session>());
        inventory::ServerCatalogueProducts::registerSource();
        BoxStore boxes(boxFolder.path());
        QCoro::waitFor(boxes.init());
        CatalogHydrationService service(Clock::system(), boxes);
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        // waitFor runs an event loop until the download's coroutine ends, so the timer covers the
        // whole of it and none of the set-up.
        QCoro::waitFor(service.hydrateCatalog(true));
        const double seconds = double(timer.nsecsElapsed()) / 1e9;

        state.PauseTiming();
        // Expects 1000 * 100 = 100,000 products. A shortfall marks the run as failed, but the
        // counters and the clean-up below still run.
        if (service.hydratedProductCount() != pages * 100)
            state.SkipWithError("the download did not complete");
        state.counters["run_s"] = seconds;
        state.counters["products"] = service.hydratedProductCount();
        state.counters["peak_rss_mib"] = peakRssMiB();
        // Closed before the registry is cleared, while the objects registered for it are still
        // there.
        service.onClose();
        registry().clear();
        state.ResumeTiming();
    }
}

}  // namespace

// One iteration, since each is a full download and the peak memory of a second would include that
// of the first.
BENCHMARK(hydrate100k)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    // The event loops that waitFor runs need the application object, so it is created before any
    // benchmark.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
