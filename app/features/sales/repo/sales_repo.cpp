#include "features/sales/repo/sales_repo.h"

#include <QUrl>
#include <algorithm>
#include <stdexcept>

#include "core/network/path_segment.h"
#include "core/network/repo_request.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/utils/record_json.h"

namespace pazuno {

namespace {

const Json& requireObject(const Json& value) {
    if (!value.is_object())
        throw JsonReadError("$", std::string("expected object, found ") + json::kindName(value));
    return value;
}

const Json& dataObject(const Json& body) {
    const Json& answer = requireObject(body);
    auto it = answer.find("data");
    if (it == answer.end() || !it->is_object()) throw JsonReadError("$.data", "expected object");
    return *it;
}

}  // namespace

SalesRepo::SalesRepo() : m_api(registry().find<ApiClient>()) {}

QString SalesRepo::salePath(const QString& saleId) {
    return QStringLiteral("/sales/") + pathSegment(saleId, "sale id");
}

QCoro::Task<Result<SalesRecordModel>> SalesRepo::getSalesHistory(SalesHistoryQuery query) {
    try {
        QueryParameters params;
        params.append(
            qMakePair(QStringLiteral("limit"), QString::number(std::clamp(query.limit, 1, 100))));
        const QString cursor = query.cursor.value_or(QString()).trimmed();
        if (!cursor.isEmpty())
            params.append(qMakePair(QStringLiteral("cursor"), cursor));
        else if (query.page)
            params.append(qMakePair(QStringLiteral("page"), QString::number(*query.page)));
        const std::pair<const char*, const std::optional<QString>*> filters[] = {
            {"startDate", &query.startDate},
            {"endDate", &query.endDate},
            {"salespersonId", &query.salespersonId}};
        for (const auto& [name, value] : filters) {
            if (*value && !(*value)->isEmpty())
                params.append(qMakePair(QString::fromLatin1(name), **value));
        }
        QCoro::Task<ApiResponse> call =
            m_api.get(QStringLiteral("/sales"), std::move(params), query.cancelToken);
        const ApiResponse response = co_await call;
        co_return Success<SalesRecordModel>{
            SalesRecordModel::fromJson(requireObject(response.data))};
    } catch (...) {
        co_return FailureResult{Failure::fromException(std::current_exception())};
    }
}

QCoro::Task<Result<SalesAnalytics>> SalesRepo::getAnalytics() {
    try {
        QCoro::Task<ApiResponse> call = m_api.get(QStringLiteral("/sales/analytics/summary"));
        const ApiResponse response = co_await call;
        co_return Success<SalesAnalytics>{SalesAnalytics::fromJson(requireObject(response.data))};
    } catch (...) {
        co_return FailureResult{Failure::fromException(std::current_exception())};
    }
}

QCoro::Task<Result<QString>> SalesRepo::deleteSale(QString saleId) {
    try {
        const QString path = salePath(saleId);
        QCoro::Task<ApiResponse> call = m_api.deleteRequest(path);
        const ApiResponse response = co_await call;
        std::optional<QString> message;
        if (response.data.is_object()) {
            auto data = response.data.find("data");
            if (data != response.data.end() && data->is_object())
                message = record_json::optionalText(*data, "message");
            if (!message) message = record_json::optionalText(response.data, "message");
        }
        co_return Success<QString>{message.value_or(QStringLiteral("Sale deleted successfully"))};
    } catch (...) {
        co_return FailureResult{Failure::fromException(std::current_exception())};
    }
}

QCoro::Task<Result<Sale>> SalesRepo::checkout(Json body, QString idempotencyKey) {
    ApiClient* client = &m_api;
    return repo::write<Sale>(
        [client, body = std::move(body), idempotencyKey]() mutable {
            CallOptions options;
            if (!idempotencyKey.isEmpty())
                options.headers.set("X-Idempotency-Key", idempotencyKey.toUtf8());
            return client->post(QStringLiteral("/sales"), std::move(body), std::move(options));
        },
        [](const ApiResponse& response) { return Sale::fromJson(dataObject(response.data)); });
}

QCoro::Task<Result<Sale>> SalesRepo::getSaleDetail(QString saleId) {
    try {
        const QString path = salePath(saleId);
        QCoro::Task<ApiResponse> call = m_api.get(path);
        const ApiResponse response = co_await call;
        co_return Success<Sale>{Sale::fromJson(dataObject(response.data))};
    } catch (...) {
        co_return FailureResult{Failure::fromException(std::current_exception())};
    }
}

}  // namespace pazuno
