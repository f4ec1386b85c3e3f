#pragma once
// The business's products for the catalogue download: pages of GET "/inventory" read
// by the inventory repository over the registered REST client, each product with an id
// turned into its local row.

#include "core/services/sync/catalog_hydration_service.h"

namespace pazuno::inventory {

class ServerCatalogueProducts final : public CatalogueProductSource {
public:
    // Registered permanently under CatalogueProductSource, where the download looks for it.
    static void registerSource();

    QCoro::Task<Result<Page>> fetchPage(std::optional<QString> cursor, std::optional<int> page,
                                        CancelTokenPtr cancelToken) override;
};

}  // namespace pazuno::inventory
