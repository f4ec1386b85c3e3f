#pragma once
// The REST client of the sales: the history pages, the summary, one sale, the
// deletion of a sale and the checkout. Every operation answers a Result and
// never throws; a failure's message is ready to show.
//
// A sale id goes into the path as one percent-encoded segment, so an id taken
// from a link ("x/../../debts/7", "x?y") can never address another resource.

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/network/api_client.h"
#include "core/network/result.h"
#include "features/sales/models/sale_analytics.h"
#include "features/sales/models/sales_record.h"

namespace pazuno {

struct SalesHistoryQuery {
    std::optional<QString> cursor;
    int limit = 20;
    std::optional<int> page;
    std::optional<QString> startDate;  // "yyyy-MM-dd"
    std::optional<QString> endDate;
    std::optional<QString> salespersonId;
    CancelTokenPtr cancelToken;
};

class SalesRepo {
public:
    // The registered REST client.
    SalesRepo();
    explicit SalesRepo(ApiClient& api) : m_api(api) {}

    // GET "/sales": "limit" clamped to 1..100; "cursor" (trimmed, when not blank) or else
    // "page"; the filters when given and not empty.
    QCoro::Task<Result<SalesRecordModel>> getSalesHistory(SalesHistoryQuery query);
    // GET "/sales/analytics/summary".
    QCoro::Task<Result<SalesAnalytics>> getAnalytics();
    // DELETE "/sales/{id}": the message to show.
    QCoro::Task<Result<QString>> deleteSale(QString saleId);
    // POST "/sales" with the body, "X-Idempotency-Key" set to the key when it is not empty.
    // An answer with a success status that cannot be read fails with that status kept
    // (failure_rules::writeApplied): the sale was recorded.
    QCoro::Task<Result<Sale>> checkout(Json body, QString idempotencyKey);
    // GET "/sales/{id}".
    QCoro::Task<Result<Sale>> getSaleDetail(QString saleId);

    // "/sales/" and the id as one percent-encoded path segment; throws
    // std::invalid_argument for "", "." and "..", which name no sale (the operations
    // answer the generic failure and send nothing).
    static QString salePath(const QString& saleId);

private:
    ApiClient& m_api;
};

}  // namespace pazuno
