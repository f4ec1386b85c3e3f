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

QCoro::Task<Result<DashboardRepo::LowStockList>> DashboardRepo::getLowStockProducts() {
    ApiClient* client = m_api;
    return repo::requestReadOnWorker<LowStockList>(
        [client] { return client->get(QStringLiteral("/inventory/low-stock")); },
        [](ApiResponse& response) -> LowStockList {
            // The list is "data" itself, or its "items", else its "products"; every entry an
            // object. The answer is this reader's alone: each entry is moved out of it.
            const Json& body = response.data;
            const Json* data = present(body, "data");
            std::vector<const Json*> entries;
            if (data && data->is_object())
                entries = objectElements(*data, present(*data, "items") ? "items" : "products",
                                         false);
            else if (data && data->is_array())
                entries = objectElements(body, "data", false);
            auto list = std::make_shared<std::vector<Json>>();
            list->reserve(entries.size());
            for (const Json* entry : entries) list->push_back(std::move(const_cast<Json&>(*entry)));
            return list;
        });
}

}  // namespace pazuno
