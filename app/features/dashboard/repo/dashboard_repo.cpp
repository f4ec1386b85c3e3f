#include "features/dashboard/repo/dashboard_repo.h"

#include "core/network/api_client.h"
#include "core/network/repo_request.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/utils/record_json.h"

namespace pazuno {

using namespace record_json;

DashboardRepo::DashboardRepo() : m_api(&registry().find<ApiClient>()) {}

QCoro::Task<Result<dashboard::DashboardModel>> DashboardRepo::getDashboard() {
    ApiClient* client = m_api;
    return repo::request<dashboard::DashboardModel>(
        [client] { return client->get(QStringLiteral("/business/dashboard")); },
        [](const ApiResponse& response) {
            return dashboard::DashboardModel::fromJson(response.data);
        });
}

QCoro::Task<Result<std::vector<Json>>> DashboardRepo::getLowStockProducts() {
    ApiClient* client = m_api;
    return repo::request<std::vector<Json>>(
        [client] { return client->get(QStringLiteral("/inventory/low-stock")); },
        [](const ApiResponse& response) {
            // The list is "data" itself, or its "items", else its "products"; every entry an
            // object.
            const auto asIs = [](const Json& product) { return product; };
            const Json& body = response.data;
            const Json* data = present(body, "data");
            if (data && data->is_object())
                return objects<Json>(*data, present(*data, "items") ? "items" : "products", asIs);
            if (data && data->is_array()) return objects<Json>(body, "data", asIs);
            return std::vector<Json>();
        });
}

}  // namespace pazuno
