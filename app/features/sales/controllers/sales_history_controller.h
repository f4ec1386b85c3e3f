#pragma once
// SalesHistoryController: the wide sales history's selection. The selected sale lives
// here, outside the screen, so it survives a reload of the list, a filter change, the
// sale dropping out of the filtered rows and a swap between the wide and the narrow
// form; it is chosen when a row is clicked and goes when Esc is pressed or the detail
// panel reports the sale deleted. The selection follows the list and the shop's writes
// (SaleFollower): when the list reloads (after a repayment, a sync, a refresh) it takes the
// reloaded record with its id, and a sale the list no longer holds after a write (a page
// past the first) is read again on its own, so its receipt shows what the shop now holds.

#include <QObject>
#include <QPointer>
#include <optional>

#include "core/services/lifecycle/service_registry.h"
#include "features/sales/controllers/sale_follower.h"
#include "features/sales/models/sales_record.h"

namespace pazuno {

class SalesController;

class SalesHistoryController : public QObject, public RegistryLifecycle {
    Q_OBJECT
public:
    explicit SalesHistoryController(QObject* parent = nullptr);

    [[nodiscard]] const std::optional<Sale>& selectedSale() const { return m_selected; }
    // Stores the sale as clicked. An equal sale (notes aside) changes nothing.
    void selectSale(const Sale& sale);
    void clearSelectedSale();

    // The registered SalesController (the sales binding registers it).
    static SalesController& salesController();

    void onClose() override;

signals:
    void selectedSaleChanged();

private:
    std::optional<Sale> m_selected;
    SaleFollower m_follower;
};

}  // namespace pazuno
