/*
 * Sends the inventory calls and turns their answers into products, sizes, categories and messages.
 * Each method hands a shared request helper two callables: one sends through the client, the other
 * reads the response. Reading a single product is strict and fails on a wrong shape, while the
 * list readers treat a missing list as empty but still reject bad entries. Updates and stock
 * adjustments tolerate sparse answers by building a product from what the caller already knows.
 */
#include "features/inventory/repo/inventory_repo.h"

#include <QUrl>
#include <exception>
#include <functional>
#include <memory>

#include "core/network/api_client.h"
#include "core/network/list_skeleton.h"
#include "core/network/path_segment.h"
#include "core/network/repo_request.h"

namespace pazuno::inventory {

using namespace record_json;

namespace {

using repo::request;

// Returns a reference into the response, so the result must not outlive it.
const Json& objectBody(const ApiResponse& response) {
    if (!response.data.is_object()) wrongKind("body", "object", response.data);
    return response.data;
}

// The body's "data", or null when the body is not an object or has none.
const Json* dataOf(const Json& body) { return present(body, "data"); }

// data, or data's "product" when data has that key; it must be an object.
Product productFromData(const ApiResponse& response) {
    const Json* data = dataOf(objectBody(response));
    // The code below dereferences data, so it depends on this call not returning.
    if (!data) wrongKindAt("$.data", "object", Json(nullptr));
    const Json* chosen = data;
    // The test is for the key, not its value: a "product" that is null is still chosen and then
    // fails the object check, instead of data being read as the product.
    if (data->is_object() && data->contains("product")) chosen = &(*data)["product"];
    if (!chosen->is_object()) wrongKind("data", "object", *chosen);
    return Product::fromJson(*chosen);
}

// The candidate of an update or adjustment answer: data when it is an object (or its
// "product" object), else the body's "product" object, else none.
const Json* candidateOf(const ApiResponse& response) {
    if (!response.data.is_object()) return nullptr;
    const Json& body = response.data;
    const Json* data = dataOf(body);
    // Once data is an object the search ends here. A "product" beside it at the top of the body is
    // considered only when data is missing or of another kind.
    if (data && data->is_object()) {
        const Json* product = present(*data, "product");
        return (product && product->is_object()) ? product : data;
    }
    const Json* product = present(body, "product");
    return (product && product->is_object()) ? product : nullptr;
}

// data as a list: an array, or an object's first present key of listKeys; anything else
// gives an empty list.
const Json* listOf(const ApiResponse& response, std::initializer_list<const char*> listKeys) {
    const Json* data = response.data.is_object() ? dataOf(response.data) : nullptr;
    if (!data) return nullptr;
    if (data->is_array()) return data;
    if (!data->is_object()) return nullptr;
    // Order matters, because the first key present decides. If its value is not an array the read
    // fails, and later keys are not tried.
    for (const char* key : listKeys) {
        if (const Json* list = present(*data, key)) {
            if (!list->is_array()) wrongKind(key, "array", *list);
            return list;
        }
    }
    return nullptr;
}

// A null list gives an empty result, but a single entry that is not an object fails the whole
// read. The text in what only labels that error.
template <class T>
std::vector<T> readObjects(const Json* list, const char* what) {
    std::vector<T> out;
    if (!list) return out;
    out.reserve(list->size());
    for (const Json& entry : *list) {
        if (!entry.is_object()) wrongKind(what, "object", entry);
        out.push_back(T::fromJson(entry));
    }
    return out;
}

// Shared by the calls that fetch, add and remove sizes, so each of them returns the list the
// server answers with. Only an array directly under "data" is read; any other shape gives an empty
// list.
std::vector<UnitDefinition> unitsFromData(const ApiResponse& response) {
    const Json* data = response.data.is_object() ? dataOf(response.data) : nullptr;
    return readObjects<UnitDefinition>(data && data->is_array() ? data : nullptr, "unit");
}

}  // namespace

// Every call that addresses one product starts from this path; the size and adjustment calls
// append their own suffix.
QString InventoryRepo::productPath(const QString& id) {
    return QStringLiteral("/inventory/") + pathSegment(id, "product id");
}

QueryParameters InventoryRepo::productQuery(const ProductQuery& query) {
    QueryParameters params;
    params.append({QStringLiteral("limit"), QStringLiteral("100")});
    const QString cursor = query.cursor.value_or(QString()).trimmed();
    // A cursor takes precedence over a page number, and page 1 is left out. Cursor "abc" with page
    // 3 sends only the cursor, page 3 alone sends page=3, and page 1 alone sends neither.
    if (!cursor.isEmpty()) {
        params.append({QStringLiteral("cursor"), cursor});
    } else if (query.page && *query.page > 1) {
        params.append({QStringLiteral("page"), QString::number(*query.page)});
    }
    if (query.search && !query.search->isEmpty())
        params.append({QStringLiteral("search"), *query.search});
    if (query.category && !query.category->isEmpty())
        params.append({QStringLiteral("category"), *query.category});
    return params;
}

QCoro::Task<Result<ProductListModel>> InventoryRepo::fetchProducts(ProductQuery query) {
    // The pointer is copied to a local so that the lambdas capture it and not this. They then do
    // not depend on the repo object, but the client must stay alive until the request ends. The
    // other methods follow the same pattern.
    ApiClient* client = m_client;
    return request<ProductListModel>(
        [client, query]() {
            return client->get(QStringLiteral("/inventory"), productQuery(query),
                               query.cancelToken);
        },
        [](const ApiResponse& response) {
            return ProductListModel::fromJson(objectBody(response));
        });
}

QCoro::Task<Result<Product>> InventoryRepo::getProduct(QString id) {
    ApiClient* client = m_client;
    // Arguments are captured by value because the returned task can outlive the caller's own
    // strings.
    return request<Product>([client, id]() { return client->get(productPath(id)); },
                            productFromData);
}

QCoro::Task<Result<std::vector<Product>>> InventoryRepo::fetchLowStock() {
    ApiClient* client = m_client;
    return repo::requestReadOnWorker<std::vector<Product>>(
        [client]() { return client->getText(QStringLiteral("/inventory/low-stock")); },
        [](ApiResponse& response) {
            // Read from its text, each product written out as it is read and made from that
            // text one at a time: thousands of products, never all parsed at once
            // (core/network/list_skeleton.h).
            ListSkeleton read = readListSkeleton(response.data);
            // The skeleton replaces the raw text only after that text has been read, and from then
            // on listOf can search the response as it does for an ordinary parsed body. The list
            // pointer refers into response.data, so the body must not be replaced again during the
            // loop.
            response.data = std::move(read.body);
            const Json* list = listOf(response, {"items", "products"});
            std::vector<Product> out;
            if (!list) return out;
            out.reserve(list->size());
            for (const Json& entry : *list) {
                if (!entry.is_object()) wrongKind("product", "object", entry);
                // The const is cast away because the text is released as soon as its product has
                // been made.
                if (std::string* text = const_cast<std::string*>(read.textOf(entry))) {
                    out.push_back(Product::fromJson(json::parse(*text)));
                    // Swapping with an empty temporary frees the buffer at once, whereas clear()
                    // would usually keep its capacity. It has to follow the parse, which still
                    // reads the text.
                    std::string().swap(*text);
                } else {
                    // Entries for which the skeleton holds no separate text are read directly from
                    // the parsed list.
                    out.push_back(Product::fromJson(entry));
                }
            }
            return out;
        });
}

QCoro::Task<Result<QStringList>> InventoryRepo::fetchCategories() {
    ApiClient* client = m_client;
    return request<QStringList>(
        [client]() { return client->get(QStringLiteral("/inventory/categories")); },
        [](const ApiResponse& response) {
            QStringList names;
            const Json* list = listOf(response, {"categories", "items"});
            if (!list) return names;
            for (const Json& entry : *list) {
                // Accepts plain values as well as objects: "Drinks", {"name":"Drinks"} and
                // {"category":"Drinks"} all give Drinks. When an object has both keys, "name"
                // wins.
                const Json* chosen = &entry;
                if (entry.is_object()) {
                    if (const Json* name = present(entry, "name"))
                        chosen = name;
                    else if (const Json* category = present(entry, "category"))
                        chosen = category;
                }
                names << jsonText(*chosen);
            }
            return names;
        });
}

QCoro::Task<Result<std::vector<UnitDefinition>>> InventoryRepo::fetchProductUnits(QString id) {
    ApiClient* client = m_client;
    return request<std::vector<UnitDefinition>>(
        [client, id]() { return client->get(productPath(id) + QStringLiteral("/units")); },
        unitsFromData);
}

QCoro::Task<Result<std::vector<UnitDefinition>>> InventoryRepo::addProductUnit(QString id,
                                                                               qint64 factor,
                                                                               QString name) {
    ApiClient* client = m_client;
    return request<std::vector<UnitDefinition>>(
        [client, id, factor, name]() {
            // The body is built inside the lambda, so each invocation makes its own and moving it
            // away spends nothing that was captured.
            Json body = Json::object();
            body["name"] = name.toStdString();
            body["conversionFactor"] = factor;
            return client->post(productPath(id) + QStringLiteral("/units"), std::move(body));
        },
        unitsFromData);
}

QCoro::Task<Result<std::vector<UnitDefinition>>> InventoryRepo::removeProductUnit(QString id,
                                                                                  QString name) {
    ApiClient* client = m_client;
    return request<std::vector<UnitDefinition>>(
        [client, id, name]() {
            // The size is addressed by its name, not an id, so the name becomes a path segment of
            // its own after the product's.
            return client->deleteRequest(productPath(id) + QStringLiteral("/units/") +
                                         pathSegment(name, "unit name"));
        },
        unitsFromData);
}

QCoro::Task<Result<std::vector<CategoryWithUnitSuggestions>>>
InventoryRepo::fetchUnitSuggestions() {
    ApiClient* client = m_client;
    return request<std::vector<CategoryWithUnitSuggestions>>(
        [client]() { return client->get(QStringLiteral("/inventory/unit-suggestions")); },
        [](const ApiResponse& response) {
            // As with sizes, only an array directly under "data" is read, and any other shape
            // means no suggestions.
            const Json* data = response.data.is_object() ? dataOf(response.data) : nullptr;
            return readObjects<CategoryWithUnitSuggestions>(
                data && data->is_array() ? data : nullptr, "category");
        });
}

QCoro::Task<Result<Product>> InventoryRepo::createProduct(Json body) {
    ApiClient* client = m_client;
    return request<Product>(
        [client, body]() { return client->post(QStringLiteral("/inventory"), body); },
        productFromData);
}

QCoro::Task<Result<Product>> InventoryRepo::updateProduct(QString id, Json body) {
    ApiClient* client = m_client;
    return request<Product>(
        [client, id, body]() { return client->put(productPath(id), body); },
        [id, body](const ApiResponse& response) {
            const Json* candidate = candidateOf(response);
            // One recognisable field is enough to trust the answer as a product. Something like
            // {"data":{"updated":true}} has none, so the sent values are used.
            if (candidate && (candidate->contains("name") || candidate->contains("id") ||
                              candidate->contains("sellingPrice")))
                return Product::fromJson(*candidate);
            // The server said nothing usable: what was sent stands.
            Product sent;
            // Only the fields assigned here are filled. Others, such as units, stay unset even if
            // the body carried them, so the result may hold less than the server's record.
            sent.id = id;
            sent.name = optionalText(body, "name");
            sent.category = optionalText(body, "category");
            sent.sku = optionalText(body, "sku");
            sent.unit = optionalText(body, "unit");
            sent.baseUnit = optionalText(body, "baseUnit");
            // Numbers are read leniently, so a quantity the caller sent as the text "12" is still
            // understood.
            sent.quantity = numberOf(lenientNumber(body, "quantity"));
            sent.costPrice = numberOf(lenientNumber(body, "costPrice"));
            sent.sellingPrice = numberOf(lenientNumber(body, "sellingPrice"));
            return sent;
        });
}

QCoro::Task<Result<QString>> InventoryRepo::deleteProduct(QString id) {
    ApiClient* client = m_client;
    return request<QString>([client, id]() { return client->deleteRequest(productPath(id)); },
                            [](const ApiResponse& response) {
                                const Json& body = objectBody(response);
                                const Json* data = dataOf(body);
                                if (data && !data->is_object()) wrongKind("data", "object", *data);
                                // The message is looked for inside data first, then at the top of
                                // the body, and a fixed sentence is used when neither has one. A
                                // missing data is accepted, but one of another kind fails the
                                // read.
                                if (data) {
                                    if (const Json* message = present(*data, "message"))
                                        return jsonText(*message);
                                }
                                if (const Json* message = present(body, "message"))
                                    return jsonText(*message);
                                return QStringLiteral("Product deleted successfully");
                            });
}

QCoro::Task<Result<Product>> InventoryRepo::adjustStock(QString id, QString idempotencyKey,
                                                        qint64 quantity, QString reason,
                                                        QString type) {
    ApiClient* client = m_client;
    return repo::write<Product>(
        [=]() {
            Json body = Json::object();
            body["quantity"] = quantity;
            body["reason"] = reason.toStdString();
            // The direction is sent under two keys with the same value; keep them in step when
            // changing either.
            body["type"] = type.toStdString();
            body["adjustmentType"] = type.toStdString();
            CallOptions options;
            // The key comes from the caller, who must reuse it when repeating the same adjustment
            // for the server to be able to recognise the repeat. An empty key sends no header.
            if (!idempotencyKey.isEmpty())
                options.headers.set("X-Idempotency-Key", idempotencyKey.toUtf8());
            return client->post(productPath(id) + QStringLiteral("/adjust-stock"), std::move(body),
                                std::move(options));
        },
        [id](const ApiResponse& response) {
            const Json* candidate = candidateOf(response);
            // Unlike in updateProduct, an "id" alone does not qualify. An answer holding just an
            // id and "newQuantity" therefore goes on to the partial reading below, which knows
            // that key.
            if (candidate && (candidate->contains("name") || candidate->contains("sellingPrice")))
                return Product::fromJson(*candidate);
            // This product carries the id and at most a quantity, so callers should treat its
            // other fields as unknown, not as cleared.
            Product partial;
            partial.id = id;
            if (candidate) {
                // "newQuantity" is preferred whenever the key exists: with newQuantity 15 and
                // quantity 5 the result is 15.
                const char* key = candidate->contains("newQuantity") ? "newQuantity" : "quantity";
                if (const Json* value = present(*candidate, key)) {
                    // Stricter than lenientNumber by itself, which also accepts numbers given as
                    // text: a quantity of "15" in quotes fails here.
                    if (!value->is_number()) wrongKind(key, "number", *value);
                    partial.quantity = numberOf(lenientNumber(*value));
                }
            }
            return partial;
        });
}

}  // namespace pazuno::inventory
