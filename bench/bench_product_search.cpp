// The till's ranked product search over 100,000 local products: the in-memory index
// (what AppDatabase::searchProducts answers from once it is built) against the same
// search in SQL (a scan of the table per keystroke). Each is timed through the database
// worker, as a screen sees it. The counters: median_ms, the median of the per-query
// times over a mix of typed queries; index_mib, the heap the index holds; rss_mib,
// the process's resident memory with the table filled and the index built.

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

constexpr int productCount = 100000;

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

    Catalogue() {
        db = std::make_unique<AppDatabase>(
            AppDatabase::Options{.directory = DatabaseDirectory{dir.path(), true}});
        for (int start = 0; start < productCount; start += 10000) {
            std::vector<ProductsCompanion> page;
            for (int i = start; i < start + 10000; ++i) {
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
        wait(db->buildProductSearchIndex());
    }
    static Catalogue& get() {
        static Catalogue catalogue;
        return catalogue;
    }
};

template <class Search>
void measure(benchmark::State& state, Search search) {
    auto& catalogue = Catalogue::get();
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
    std::nth_element(times.begin(), times.begin() + std::ptrdiff_t(times.size() / 2), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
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

BENCHMARK(BM_SearchIndex)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK(BM_SearchTable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
