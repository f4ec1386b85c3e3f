#pragma once
// The newest sales of the signed-in business for the catalogue download: pages of
// GET "/sales" read by the sales repository over the registered REST client, and
// stored through the local copy of server sales, so the history and the sale
// detail open offline right after a sign-in.

#include "core/services/sync/catalog_hydration_service.h"

namespace pazuno {

class ServerRecentSales final : public RecentSalesSource {
public:
    static constexpr int pageSize = 100;

    // Registered permanently under RecentSalesSource, where the download looks for it.
    static void registerSource();

    QCoro::Task<Result<Page>> fetchPage(std::optional<QString> cursor, std::optional<int> page,
                                        CancelTokenPtr cancelToken) override;
    QCoro::Task<> store(db::AppDatabase& database, const Page& page) override;
};

}  // namespace pazuno
