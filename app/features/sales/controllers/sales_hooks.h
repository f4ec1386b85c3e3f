#pragma once
// What the sales side needs of neighbours that register themselves when they
// exist: the loaded catalogue (reloaded after a sale or a deletion the server
// accepted, and lowered in memory after a sale saved on this device) and the
// screens (whether the till is shown, navigation to a recorded sale, the
// duplicate-sale question), and the debts (this device's copy of a debt an online sale
// or deletion changed). Each is looked up in the registry when needed; a missing one
// is skipped, never an error.

#include <qcoro/qcorotask.h>

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace pazuno {

struct Sale;

class SaleCatalogueHooks {
public:
    virtual ~SaleCatalogueHooks() = default;
    // Reload the product list from its first page (not awaited; errors ignored).
    virtual void reloadProductsAfterSale() = 0;
    // The loaded copies of these products (id, base quantity sold, in order) lose the
    // quantity, not below 0; products not loaded are left alone.
    virtual void applySoldQuantities(const std::vector<std::pair<QString, double>>& sold) = 0;
};

class SaleDebtHooks {
public:
    virtual ~SaleDebtHooks() = default;
    // The server accepted a write of the user's that changed this debt (a credit or
    // part-paid sale, a deleted sale): its new figures are read and kept in this device's
    // debts table, so an offline view and an offline repayment that follow start from them
    // (not awaited; a failure is logged).
    virtual void debtChangedOnServer(const QString& debtId) = 0;
};

class CheckoutScreen {
public:
    virtual ~CheckoutScreen() = default;
    // Whether the screen that started the checkout is still shown.
    [[nodiscard]] virtual bool isMounted() const { return true; }
    // The duplicate-sale dialog: true "Record anyway", false "View existing sale" (which
    // also opens that sale) or "Cancel", none when dismissed.
    virtual QCoro::Task<std::optional<bool>> confirmDuplicateSale(const Sale& existing) = 0;
    // After a recorded sale: the home of the user's role (closing the checkout screens),
    // then the sale's detail with the sale handed over. This default moves the
    // registered AppNavigator, without the hand-over.
    virtual void showRecordedSale(const Sale& sale);
};

}  // namespace pazuno
