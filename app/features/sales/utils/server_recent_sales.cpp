#include "features/sales/utils/server_recent_sales.h"

#include <vector>

#include "core/database/app_database.h"
#include "features/sales/repo/sales_repo.h"
#include "features/sales/utils/sale_local_cache.h"

namespace pazuno {

namespace {

using Sales = std::vector<Sale>;

}  // namespace

void ServerRecentSales::registerSource() {
    registry().put<RecentSalesSource>(std::make_shared<ServerRecentSales>(), {.permanent = true});
}

QCoro::Task<Result<RecentSalesSource::Page>> ServerRecentSales::fetchPage(
    std::optional<QString> cursor, std::optional<int> page, CancelTokenPtr cancelToken) {
    SalesHistoryQuery query;
    query.cursor = std::move(cursor);
    query.limit = pageSize;
    query.page = page;
    query.cancelToken = std::move(cancelToken);
    // The REST client registered now: the repository is made for each page.
    SalesRepo repo;
    auto fetching = repo.getSalesHistory(std::move(query));
    const Result<SalesRecordModel> result = co_await fetching;
    if (const Failure* failure = result.failureOrNull()) co_return FailureResult{*failure};

    const std::optional<SalesRecordModel> answer = result.valueOrNull();
    Page out;
    auto sales = std::make_shared<Sales>();
    if (answer && answer->data) {
        const SalesPage& data = *answer->data;
        *sales = data.items;
        out.nextCursor = data.nextCursor;
        // The reader always settles hasNext (from hasMore, the cursor, the totals or the
        // page's fill), so the download's own fallback on the page size never applies.
        out.more = data.hasNext;
    }
    for (const Sale& sale : *sales)
        if (sale.id && !sale.id->isEmpty()) out.saleIds << *sale.id;
    out.size = static_cast<int>(sales->size());
    out.sales = std::move(sales);
    co_return Success<Page>{std::move(out)};
}

QCoro::Task<> ServerRecentSales::store(db::AppDatabase& database, const Page& page) {
    const auto* sales = static_cast<const Sales*>(page.sales.get());
    if (!sales) co_return;
    auto write = cacheServerSales(database, *sales);
    co_await write;
}

}  // namespace pazuno
