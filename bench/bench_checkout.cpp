// Twenty products added to the cart through the till and checked out while offline:
// from the till's add (stock check, merge, total) and the controller's checkout
// (validation, payload, duplicate rule, operation id, local body) to the committed
// transaction of the sale, its lines, the stock decrements and the queue entry. The
// goal: a median under 5 ms.
//
// No reachability service is registered, so every sale takes the offline road; the
// database is a real file in a temporary folder (WAL, synchronous FULL), so the
// figure includes the commit's fsync. The offline lease is registered as start-up
// registers it, so every sale awaits its lease check first.

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>

#include "bench_wait.h"
#include "core/config/app_config.h"
#include "core/config/environment.h"
#include "core/database/app_database.h"
#include "core/network/api_client.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/sync/sync_lease_manager.h"
#include "features/sales/controllers/pos_controller.h"
#include "features/sales/controllers/sales_controller.h"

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
        std::vector<db::ProductsCompanion> products;
        for (int i = 0; i < 20; ++i) {
            db::ProductsCompanion p;
            p.id = QStringLiteral("p%1").arg(i);
            p.name = QStringLiteral("Product %1").arg(i);
            p.quantity = 1e9;
            p.unit = QStringLiteral("piece");
            p.updatedAt = QDateTime::currentDateTimeUtc();
            products.push_back(std::move(p));
        }
        wait(database->upsertProducts(std::move(products)));
        lease = std::make_shared<SyncLeaseManager>(*database);
        registry().put<SyncLeaseManager>(lease);
        wait(lease->init());
        // Never called: without a reachability service every sale takes the offline road.
        registry().put<ApiClient>(
            std::make_shared<ApiClient>(AppConfig::fromEnvironment(Environment::prod)));
        sales = std::make_shared<SalesController>();
        registry().put<SalesController>(sales);
        pos = std::make_shared<PosController>();
    }
    ~Fixture() {
        pos.reset();
        sales.reset();
        lease->onClose();
        registry().clear();
    }
    void fillCart(int round) {
        for (int i = 0; i < 20; ++i) {
            inventory::Product product;
            product.id = QStringLiteral("p%1").arg(i);
            product.name = QStringLiteral("Product %1").arg(i);
            product.quantity = 1e9;
            product.sellingPrice = 150 + i;
            product.baseUnit = QStringLiteral("piece");
            PosController::AddOptions options;
            options.qty = 1 + (round + i) % 5;
            pos->addItemToCart(product, options);
        }
    }

    QTemporaryDir folder;
    std::shared_ptr<db::AppDatabase> database;
    std::shared_ptr<SyncLeaseManager> lease;
    std::shared_ptr<SalesController> sales;
    std::shared_ptr<PosController> pos;
};

void BM_OfflineCheckoutOfTwentyLines(benchmark::State& state) {
    Fixture f;
    int round = 0;
    for (auto _ : state) {
        f.fillCart(round++);
        auto sale = wait(f.pos->checkout());
        if (!sale) state.SkipWithError("the sale was not recorded");
        benchmark::DoNotOptimize(sale);
    }
}

}  // namespace

BENCHMARK(BM_OfflineCheckoutOfTwentyLines)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
