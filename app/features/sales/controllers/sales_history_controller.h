#pragma once
// SalesHistoryController: the wide sales history's selection. The selected sale lives
// here, outside the screen, so it survives a reload of the list, a filter change, the
// sale dropping out of the filtered rows and a swap between the wide and the narrow
// form; it is chosen when a row is clicked and goes when Esc is pressed or the detail
// panel reports the sale deleted. When the list reloads (after a repayment, a sync, a
// refresh) the selection takes the reloaded record with its id, so its receipt shows
// what the list shows; a sale the reloaded list lacks stays as it was.

#include <QObject>
#include <QPointer>
#include <optional>

#include "core/services/lifecycle/service_registry.h"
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
    // Follows the registered SalesController's list (once per controller).
    void followList();

    std::optional<Sale> m_selected;
    QPointer<SalesController> m_followed;
};

}  // namespace pazuno
