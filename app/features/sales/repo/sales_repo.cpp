/*
 * Turns the sale operations into REST calls on ApiClient and the JSON answers into Results of
 * typed models. Each operation gives repo::request, or repo::write for checkout, two functions:
 * one that sends the call and one that reads the response. The path of a single sale is built
 * inside the sending function, so an id that salePath refuses by throwing fails within the helper,
 * not in the caller. The only state is the reference to the client, which must outlive the running
 * calls.
 */
#include "features/sales/repo/sales_repo.h"

#include <QUrl>
#include <algorithm>
#include <stdexcept>

#include "core/network/path_segment.h"
#include "core/network/repo_request.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/utils/record_json.h"

namespace pazuno {

using namespace record_json;

SalesRepo::SalesRepo() : m_api(registry().find<ApiClient>()) {}

QString SalesRepo::salePath(const QString& saleId) {
    return QStringLiteral("/sales/") + pathSegment(saleId, "sale id");
}

QCoro::Task<Result<SalesRecordModel>> SalesRepo::getSalesHistory(SalesHistoryQuery query) {
    ApiClient* client = &m_api;
    return repo::request<SalesRecordModel>(
        [client, query = std::move(query)] {
            QueryParameters params;
            // The limit is forced into 1..100 whatever the caller asks: 0 is sent as 1, and 500 as
            // 100.
            params.append(qMakePair(QStringLiteral("limit"),
                                    QString::number(std::clamp(query.limit, 1, 100))));
            // A cursor of blanks trims to nothing and counts as none, so the page is sent in its
            // place. With both given, the cursor wins and the page is left out.
            const QString cursor = query.cursor.value_or(QString()).trimmed();
            if (!cursor.isEmpty())
                params.append(qMakePair(QStringLiteral("cursor"), cursor));
            else if (query.page)
                params.append(qMakePair(QStringLiteral("page"), QString::number(*query.page)));
            // Holds pointers into the captured query, so the table must not outlive this function;
            // the loop below uses it up before the call is sent.
            const std::pair<const char*, const std::optional<QString>*> filters[] = {
                {"startDate", &query.startDate},
                {"endDate", &query.endDate},
                {"salespersonId", &query.salespersonId}};
            for (const auto& [name, value] : filters) {
                if (*value && !(*value)->isEmpty())
                    params.append(qMakePair(QString::fromLatin1(name), **value));
            }
            return client->get(QStringLiteral("/sales"), std::move(params), query.cancelToken);
        },
        [](const ApiResponse& response) {
            return SalesRecordModel::fromJson(objectAt(response.data, "$"));
        });
}

QCoro::Task<Result<SalesAnalytics>> SalesRepo::getAnalytics() {
    ApiClient* client = &m_api;
    return repo::request<SalesAnalytics>(
        [client] { return client->get(QStringLiteral("/sales/analytics/summary")); },
        [](const ApiResponse& response) {
            return SalesAnalytics::fromJson(objectAt(response.data, "$"));
        });
}

QCoro::Task<Result<QString>> SalesRepo::deleteSale(QString saleId) {
    ApiClient* client = &m_api;
    return repo::request<QString>(
        [client, saleId] { return client->deleteRequest(salePath(saleId)); },
        [](const ApiResponse& response) {
            // The message inside "data" is taken first, then the one at the top level, then the
            // fixed text, so a deletion answered without a JSON object still yields a message.
            std::optional<QString> message;
            if (response.data.is_object()) {
                if (const Json* data = present(response.data, "data"); data && data->is_object())
                    message = optionalText(*data, "message");
                if (!message) message = optionalText(response.data, "message");
            }
            return message.value_or(QStringLiteral("Sale deleted successfully"));
        });
}

QCoro::Task<Result<Sale>> SalesRepo::checkout(Json body, QString idempotencyKey) {
    ApiClient* client = &m_api;
    // The sending function is mutable and moves the body out, so it can post the sale once only; a
    // second call would find the body moved away.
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
    ApiClient* client = &m_api;
    return repo::request<Sale>(
        [client, saleId] { return client->get(salePath(saleId)); },
        [](const ApiResponse& response) { return Sale::fromJson(dataObject(response.data)); });
}

}  // namespace pazuno
