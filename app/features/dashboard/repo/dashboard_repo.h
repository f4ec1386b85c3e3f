#pragma once
// The dashboard's requests over the shared REST client (taken from the registry when the
// repository is made). Nothing throws: every failure, of the transport or of reading the
// reply, becomes a FailureResult.

#include <qcoro/qcorotask.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/network/result.h"
#include "features/dashboard/models/dashboard_model.h"

namespace pazuno {

class ApiClient;

class DashboardRepo {
public:
    // Over the registered ApiClient.
    DashboardRepo();
    explicit DashboardRepo(ApiClient& api) : m_api(&api) {}

    // GET "/business/dashboard", the whole body read by DashboardModel::fromJson.
    QCoro::Task<Result<dashboard::DashboardModel>> getDashboard();
    // GET "/inventory/low-stock": the reply's data.items, else data.products when data is
    // an object (empty when neither), else data itself when it is a list; each element as
    // received (it must be an object). Read on the answer worker from the answer's text,
    // each element written out as it is read (never the whole answer parsed at once): the
    // list can hold thousands, and the UI thread only takes the finished list.
    //
    // Kept as the elements' compact JSON text, not as parsed objects: no screen shows this
    // list, and thousands of parsed objects (a vector of key/value pairs per product, a
    // string for every key and text) hold several times the answer's own size for the
    // whole session. One block of text goes back to the system whole when let go.
    class LowStockProducts {
    public:
        LowStockProducts() = default;
        // The elements' compact texts, in order, each an object.
        explicit LowStockProducts(const std::vector<std::string_view>& elements);
        [[nodiscard]] std::size_t size() const { return m_count; }
        [[nodiscard]] bool empty() const { return m_count == 0; }
        // The elements as received, read again from the kept text.
        [[nodiscard]] std::vector<Json> elements() const;
        // The bytes the kept text holds.
        [[nodiscard]] std::size_t heldBytes() const { return m_text.capacity(); }

    private:
        std::string m_text;  // a JSON array of the elements
        std::size_t m_count = 0;
    };
    using LowStockList = std::shared_ptr<const LowStockProducts>;
    QCoro::Task<Result<LowStockList>> getLowStockProducts();

private:
    ApiClient* m_api;
};

}  // namespace pazuno
