#pragma once
// The only code that talks to the "/inventory" family of the REST API. Each
// operation sends one request through the shared ApiClient, reads the answer
// into the catalogue records and returns a Result; it never throws, never
// retries and keeps no state besides its client.
//
// Ids go into request paths percent-encoded as one path segment, so an id that
// reached us from a link or a notification cannot retarget the request with
// "/", "?" or ".."; an ordinary id gives the same path as unencoded.

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/network/api_types.h"
#include "core/network/result.h"
#include "features/inventory/models/inventory_model.h"

namespace pazuno {
class ApiClient;
}

namespace pazuno::inventory {

struct ProductQuery {
    std::optional<QString> cursor;
    std::optional<qint64> page;
    std::optional<QString> search;
    std::optional<QString> category;
    CancelTokenPtr cancelToken;
};

class InventoryRepo {
public:
    explicit InventoryRepo(ApiClient& client) : m_client(&client) {}

    // GET "/inventory": "limit" 100, then "cursor" (trimmed) or "page" (above 1), then
    // "search" and "category" when not empty.
    QCoro::Task<Result<ProductListModel>> fetchProducts(ProductQuery query);
    QCoro::Task<Result<Product>> getProduct(QString id);
    // The list's products are made on the answer worker (core/network/answer_worker.h).
    QCoro::Task<Result<std::vector<Product>>> fetchLowStock();
    QCoro::Task<Result<QStringList>> fetchCategories();
    QCoro::Task<Result<std::vector<UnitDefinition>>> fetchProductUnits(QString id);
    QCoro::Task<Result<std::vector<UnitDefinition>>> addProductUnit(QString id, qint64 factor,
                                                                    QString name);
    QCoro::Task<Result<std::vector<UnitDefinition>>> removeProductUnit(QString id, QString name);
    QCoro::Task<Result<std::vector<CategoryWithUnitSuggestions>>> fetchUnitSuggestions();
    QCoro::Task<Result<Product>> createProduct(Json body);
    QCoro::Task<Result<Product>> updateProduct(QString id, Json body);
    // The server's confirmation, or "Product deleted successfully".
    QCoro::Task<Result<QString>> deleteProduct(QString id);
    // With a non-empty key, "X-Idempotency-Key" carries it. The answer may be a full
    // product or only the new quantity (a partial product with id and quantity). An
    // answer with a success status that cannot be read fails with that status kept
    // (failure_rules::writeApplied): the adjustment was applied.
    QCoro::Task<Result<Product>> adjustStock(QString id, QString idempotencyKey, qint64 quantity,
                                             QString reason, QString type);

    // The query of fetchProducts, in its order.
    static QueryParameters productQuery(const ProductQuery& query);
    // "/inventory/<id>" with the id encoded as one segment; throws for an id that cannot
    // name a product (empty, "." or "..").
    static QString productPath(const QString& id);

private:
    ApiClient* m_client;
};

}  // namespace pazuno::inventory
