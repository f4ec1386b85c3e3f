// The till's ranked product search over 10,000, 100,000 and 300,000 local products: the
// in-memory index (what AppDatabase::searchProducts answers from once it is built)
// against the same search in SQL (a scan of the table per keystroke). Each is timed
// through the database worker, as a screen sees it, rows read included. The counters:
// median_ms, p90_ms and max_ms over the per-query times of a mix of typed queries (the
// max is a query that matches nothing or one product: the whole catalogue is read);
// build_ms, the index's first build from the table; index_mib, the heap the index
// holds; rss_mib, the process's resident memory with the table filled and the index
// built.

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <vector>

#include "bench_wait.h"
#include "core/database/app_database.h"

using namespace pazuno::db;
using pazuno::bench::wait;

namespace {

const std::array<const char*, 20> words = {"Rice",    "Beans",     "Garri",  "Semovita", "Palm oil",
                                           "Sugar",   "Salt",      "Milk",   "Tea",      "Coffee",
                                           "Noodles", "Spaghetti", "Tomato", "Pepper",   "Onion",
                                           "Yam",     "Soap",      "Bread",  "Eggs",     "Maggi"};

// What a cashier types, from one letter to a full code.
const std::array<const char*, 10> queries = {
    "r", "ri", "rice", "rice 50", "milk 200g", "pack 7", "sku12", "6150000012345", "zzz", ""};

double residentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

struct Catalogue {
    QTemporaryDir dir{QDir::currentPath() + QStringLiteral("/bench-search-XXXXXX")};
    std::unique_ptr<AppDatabase> db;
    double buildMs = 0;

    explicit Catalogue(int productCount) {
        db = std::make_unique<AppDatabase>(
            AppDatabase::Options{.directory = DatabaseDirectory{dir.path(), true}});
        for (int start = 0; start < productCount; start += 10000) {
            std::vector<ProductsCompanion> page;
            for (int i = start; i < std::min(productCount, start + 10000); ++i) {
                page.push_back(ProductsCompanion{
                    .id = QStringLiteral("prod-%1").arg(i, 6, 10, QLatin1Char('0')),
                    .name = QStringLiteral("%1 %2g pack %3")
                                .arg(QLatin1String(words[i % words.size()]))
                                .arg(50 * (i % 40 + 1))
                                .arg(i),
                    .sku = QStringLiteral("SKU%1").arg(i),
                    .barcode = QStringLiteral("%1").arg(6150000000000LL + i),
                    .category = QLatin1String(words[i % 7]),
                    .costPrice = 80.0,
                    .sellingPrice = 100.0,
                    .quantity = double(i % 100),
                    .unit = QStringLiteral("pcs"),
                    .synced = true,
                    .updatedAt = QDateTime::fromSecsSinceEpoch(1767600000 + i, Qt::UTC)});
            }
            wait(db->upsertProducts(page));
        }
        const auto start = std::chrono::steady_clock::now();
        wait(db->buildProductSearchIndex());
        buildMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                      .count();
    }
    // One catalogue at a time, so the resident memory is that of one.
    static Catalogue& get(int productCount) {
        static std::unique_ptr<Catalogue> catalogue;
        static int size = -1;
        if (size != productCount) {
            catalogue.reset();
            catalogue = std::make_unique<Catalogue>(productCount);
            size = productCount;
        }
        return *catalogue;
    }
};

double at(std::vector<double>& times, double share) {
    const auto k = std::ptrdiff_t(double(times.size() - 1) * share);
    std::nth_element(times.begin(), times.begin() + k, times.end());
    return times[std::size_t(k)];
}

template <class Search>
void measure(benchmark::State& state, Search search) {
    auto& catalogue = Catalogue::get(int(state.range(0)));
    std::vector<double> times;
    std::size_t rows = 0;
    for (auto _ : state) {
        for (const char* q : queries) {
            const auto start = std::chrono::steady_clock::now();
            rows += search(*catalogue.db, QString::fromLatin1(q)).size();
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
    }
    benchmark::DoNotOptimize(rows);
    state.counters["median_ms"] = at(times, 0.5);
    state.counters["p90_ms"] = at(times, 0.9);
    state.counters["max_ms"] = at(times, 1.0);
    state.counters["build_ms"] = catalogue.buildMs;
    state.counters["index_mib"] =
        double(wait(catalogue.db->productSearchIndexBytes())) / (1024.0 * 1024.0);
    state.counters["rss_mib"] = residentMiB();
}

void BM_SearchIndex(benchmark::State& state) {
    measure(state, [](AppDatabase& db, const QString& q) { return wait(db.searchProducts(q)); });
}

void BM_SearchTable(benchmark::State& state) {
    measure(state,
            [](AppDatabase& db, const QString& q) { return wait(db.searchProductsInTable(q)); });
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Both searches per catalogue size, so each size's catalogue is filled once.
    for (const int products : {10000, 100000, 300000}) {
        benchmark::RegisterBenchmark("BM_SearchIndex", BM_SearchIndex)
            ->Arg(products)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(20);
        benchmark::RegisterBenchmark("BM_SearchTable", BM_SearchTable)
            ->Arg(products)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
