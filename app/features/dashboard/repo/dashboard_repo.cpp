#include "features/dashboard/repo/dashboard_repo.h"

#include "core/network/api_client.h"
#include "core/network/repo_request.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/utils/record_json.h"

namespace pazuno {

using namespace record_json;

DashboardRepo::LowStockProducts::LowStockProducts(const std::vector<const Json*>& elements)
    : m_count(elements.size()) {
    m_text += '[';
    for (const Json* element : elements) {
        if (m_text.size() > 1) m_text += ',';
        m_text += json::dump(*element);
    }
    m_text += ']';
    // Held for the session: without the slack left by growing.
    m_text.shrink_to_fit();
}

std::vector<Json> DashboardRepo::LowStockProducts::elements() const {
    std::vector<Json> out;
    if (m_count == 0) return out;
    Json list = json::parse(m_text);
    if (!list.is_array()) return out;
    out.reserve(list.size());
    for (Json& element : list) out.push_back(std::move(element));
    return out;
}

DashboardRepo::DashboardRepo() : m_api(&registry().find<ApiClient>()) {}

QCoro::Task<Result<dashboard::DashboardModel>> DashboardRepo::getDashboard() {
    ApiClient* client = m_api;
    return repo::request<dashboard::DashboardModel>(
        [client] { return client->get(QStringLiteral("/business/dashboard")); },
        [](const ApiResponse& response) {
            return dashboard::DashboardModel::fromJson(response.data);
        });
}

QCoro::Task<Result<DashboardRepo::LowStockList>> DashboardRepo::getLowStockProducts() {
    ApiClient* client = m_api;
    return repo::requestReadOnWorker<LowStockList>(
        [client] { return client->get(QStringLiteral("/inventory/low-stock")); },
        [](ApiResponse& response) -> LowStockList {
            // The list is "data" itself, or its "items", else its "products"; every entry an
            // object.
            const Json& body = response.data;
            const Json* data = present(body, "data");
            std::vector<const Json*> entries;
            if (data && data->is_object())
                entries = objectElements(*data, present(*data, "items") ? "items" : "products",
                                         false);
            else if (data && data->is_array())
                entries = objectElements(body, "data", false);
            return std::make_shared<const LowStockProducts>(entries);
        });
}

}  // namespace pazuno
