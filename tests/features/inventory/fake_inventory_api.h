/*
 * Answers inventory list requests from an in-memory product list that a test fills or edits
 * directly. The constructor registers the route, and each request then filters the list, cuts one
 * page out of the matches and wraps it as a success response. The list and the flags are read anew
 * on every request, so a test can change them between two calls.
 */
#pragma once
// The catalogue as the shop's server keeps it, served by the FakeApiServer:
// GET "/inventory" in pages of the asked limit, by page number or by cursor,
// filtered by "search" (name contains, ignoring case) and "category".

#include <QUrl>

#include "core/utils/json.h"
#include "support/fake_api_server.h"

namespace pazuno::test {

class FakeInventoryApi {
public:
    std::vector<Json> products;
    bool cursors = false;       // answer with nextCursor and hasNext
    // Page numbers are ignored too. With more than one page of matches, nextCursor stays the same
    // on every answer.
    bool ignoreCursor = false;  // a broken server that always answers the first page
    int limitOverride = 0;      // page size when not 0

    // The handler keeps a pointer to this object, so it must stay alive and in place while the
    // server can still call the route.
    explicit FakeInventoryApi(FakeApiServer& server) {
        server.route("GET", QStringLiteral("/inventory"),
                     [this](const RecordedRequest& request) { return page(request); });
    }

    // Zero padding makes text order follow number order: 7 gives "p0007" and "Item 0007", in
    // Drinks because it is odd.
    static Json product(int i, double quantity = 10) {
        Json p = Json::object();
        p["id"] = QStringLiteral("p%1").arg(i, 4, 10, QLatin1Char('0')).toStdString();
        p["name"] = QStringLiteral("Item %1").arg(i, 4, 10, QLatin1Char('0')).toStdString();
        p["category"] = (i % 2) ? "Drinks" : "Food";
        p["quantity"] = quantity;
        p["costPrice"] = 100;
        p["sellingPrice"] = 150.5;
        p["sku"] = QStringLiteral("SKU-%1").arg(i).toStdString();
        p["unit"] = "Bottle";
        p["units"] = Json::array({{{"name", "Pack"}, {"conversionFactor", 6}}});
        return p;
    }
    void fill(int count, double quantity = 10) {
        products.clear();
        for (int i = 1; i <= count; ++i) products.push_back(product(i, quantity));
    }

private:
    FakeResponse page(const RecordedRequest& request) {
        const int limit =
            limitOverride ? limitOverride : request.query.value("limit", "20").toInt();
        // Points into products, so nothing may change that list before the page is copied out.
        std::vector<const Json*> matching;
        const QString search = request.query.value("search").toLower();
        const QString category = request.query.value("category");
        for (const Json& p : products) {
            if (!search.isEmpty() &&
                !QString::fromStdString(p.value("name", "")).toLower().contains(search))
                continue;
            if (!category.isEmpty() && QString::fromStdString(p.value("category", "")) != category)
                continue;
            matching.push_back(&p);
        }
        // A cursor wins over a page number. With a limit of 20, "c40" and page 3 both start at
        // offset 40.
        int offset = 0;
        if (!ignoreCursor) {
            if (request.query.contains("cursor"))
                offset = request.query.value("cursor").mid(1).toInt();
            else if (request.query.contains("page"))
                offset = (request.query.value("page").toInt() - 1) * limit;
        }
        Json items = Json::array();
        for (int i = offset; i < int(matching.size()) && i < offset + limit; ++i)
            items.push_back(*matching[std::size_t(i)]);
        const bool more = offset + limit < int(matching.size());
        Json data = Json::object();
        data["items"] = std::move(items);
        // Without cursors both keys are absent; on the last page nextCursor is null.
        if (cursors) {
            data["nextCursor"] = more
                                     ? Json(QStringLiteral("c%1").arg(offset + limit).toStdString())
                                     : Json(nullptr);
            data["hasNext"] = more;
        }
        return FakeResponse::ok(data);
    }
};

}  // namespace pazuno::test
