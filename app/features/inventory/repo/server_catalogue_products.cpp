/*
 * Serves the catalogue download one page at a time: a fetch builds a query, sends it through a
 * repository made on the spot and turns the answer's products into pairs of id and local row. A
 * failed request is passed on as it came. Nothing is kept between pages, so the caller must supply
 * the cursor or page number each time.
 */
#include "features/inventory/repo/server_catalogue_products.h"

#include <vector>

#include "core/network/api_client.h"
#include "features/inventory/models/product_rows.h"
#include "features/inventory/repo/inventory_repo.h"

namespace pazuno::inventory {

void ServerCatalogueProducts::registerSource() {
    registry().put<CatalogueProductSource>(std::make_shared<ServerCatalogueProducts>(),
                                           {.permanent = true});
}

QCoro::Task<Result<CatalogueProductSource::Page>> ServerCatalogueProducts::fetchPage(
    std::optional<QString> cursor, std::optional<int> page, CancelTokenPtr cancelToken) {
    ProductQuery query;
    query.cursor = std::move(cursor);
    if (page) query.page = *page;
    query.cancelToken = std::move(cancelToken);
    // The REST client registered now: the repository is made for each page.
    InventoryRepo repo(registry().find<ApiClient>());
    auto fetching = repo.fetchProducts(std::move(query));
    const Result<ProductListModel> result = co_await fetching;
    if (const Failure* failure = result.failureOrNull()) co_return FailureResult{*failure};

    const ProductListModel answer = *result.valueOrNull();
    const std::vector<Product> none;
    const auto& products = answer.products ? *answer.products : none;
    Page out;
    // The size counts the products received, before those without an id are skipped below: 100
    // received with 2 lacking an id give size 100 and 98 rows.
    out.size = static_cast<int>(products.size());
    out.nextCursor = answer.nextCursor;
    out.hasNext = answer.hasNext;
    for (const Product& product : products) {
        if (!product.id || product.id->isEmpty()) continue;
        out.rows.push_back({*product.id, productRow(product)});
    }
    co_return Success<Page>{std::move(out)};
}

}  // namespace pazuno::inventory
