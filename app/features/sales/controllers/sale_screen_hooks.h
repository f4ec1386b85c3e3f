#pragma once
// The real neighbours of the sales side, registered at start-up:
//
// - InventorySaleHooks: the loaded catalogue follows a sale. After a sale the
//   server accepted (or a deletion) the shared InventoryController reloads its
//   first page; after a sale saved on this device it lowers the loaded copies'
//   stock at once (the local table already holds the decrement). Nothing is
//   made when no catalogue controller exists yet: there is nothing to refresh.
// - RouterCheckoutScreen: the checkout's screen side over the application's
//   router, the root's loading overlay and the dialog host. The checkout counts
//   as shown while the router stands on a till or checkout location.

#include "features/sales/controllers/sales_hooks.h"

namespace pazuno {

class InventorySaleHooks : public SaleCatalogueHooks {
public:
    void reloadProductsAfterSale() override;
    void applySoldQuantities(const std::vector<std::pair<QString, double>>& sold) override;
};

class RouterCheckoutScreen : public CheckoutScreen {
public:
    [[nodiscard]] bool isMounted() const override;
    QCoro::Task<std::optional<bool>> confirmDuplicateSale(const Sale& existing) override;
    void showRecordedSale(const Sale& sale) override;

    // Whether a location (path and query) is one of the till's or the checkout's.
    static bool isCheckoutLocation(const QString& location);
};

// Registers both (permanent).
void registerSaleScreenHooks();

}  // namespace pazuno
