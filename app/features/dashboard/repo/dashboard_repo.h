#pragma once
// The dashboard's requests over the shared REST client (taken from the registry when the
// repository is made). Nothing throws: every failure, of the transport or of reading the
// reply, becomes a FailureResult.

#include <qcoro/qcorotask.h>

#include <memory>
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
    // received (it must be an object). Read on the answer worker, the elements moved out of
    // the parsed answer there: the list can hold thousands, and the UI thread only takes
    // the finished list.
    using LowStockList = std::shared_ptr<const std::vector<Json>>;
    QCoro::Task<Result<LowStockList>> getLowStockProducts();

private:
    ApiClient* m_api;
};

}  // namespace pazuno
