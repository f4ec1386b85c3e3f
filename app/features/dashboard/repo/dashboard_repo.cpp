#include "features/dashboard/repo/dashboard_repo.h"

#include "core/network/api_client.h"
#include "core/services/lifecycle/service_registry.h"

namespace pazuno {

namespace {

std::vector<Json> objectsIn(const Json& list, const std::string& path) {
    if (!list.is_array())
        throw JsonReadError(path, std::string("expected array, found ") + json::kindName(list));
    std::vector<Json> out;
    for (const Json& element : list) {
        if (!element.is_object())
            throw JsonReadError(path + "[]",
                                std::string("expected object, found ") + json::kindName(element));
        out.push_back(element);
    }
    return out;
}

}  // namespace

DashboardRepo::DashboardRepo() : m_api(&registry().find<ApiClient>()) {}

QCoro::Task<Result<dashboard::DashboardModel>> DashboardRepo::getDashboard() {
    try {
        QCoro::Task<ApiResponse> call = m_api->get(QStringLiteral("/business/dashboard"));
        const ApiResponse response = co_await call;
        co_return Success<dashboard::DashboardModel>{
            dashboard::DashboardModel::fromJson(response.data)};
    } catch (...) {
        co_return FailureResult{Failure::fromException(std::current_exception())};
    }
}

QCoro::Task<Result<std::vector<Json>>> DashboardRepo::getLowStockProducts() {
    try {
        QCoro::Task<ApiResponse> call = m_api->get(QStringLiteral("/inventory/low-stock"));
        const ApiResponse response = co_await call;
        const Json& body = response.data;
        const Json data = body.is_object() ? body.value("data", Json(nullptr)) : Json(nullptr);
        std::vector<Json> items;
        if (data.is_object()) {
            if (data.contains("items") && !data.at("items").is_null())
                items = objectsIn(data.at("items"), "$.data.items");
            else if (data.contains("products") && !data.at("products").is_null())
                items = objectsIn(data.at("products"), "$.data.products");
        } else if (data.is_array()) {
            items = objectsIn(data, "$.data");
        }
        co_return Success<std::vector<Json>>{std::move(items)};
    } catch (...) {
        co_return FailureResult{Failure::fromException(std::current_exception())};
    }
}

}  // namespace pazuno
