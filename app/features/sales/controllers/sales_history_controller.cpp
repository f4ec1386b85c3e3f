#include "features/sales/controllers/sales_history_controller.h"

#include "features/sales/controllers/sales_controller.h"

namespace pazuno {

SalesHistoryController::SalesHistoryController(QObject* parent) : QObject(parent) {}

void SalesHistoryController::selectSale(const Sale& sale) {
    followList();
    if (m_selected && *m_selected == sale) return;
    m_selected = sale;
    emit selectedSaleChanged();
}

void SalesHistoryController::followList() {
    auto* sales = registry().maybeFind<SalesController>();
    if (!sales || sales == m_followed) return;
    m_followed = sales;
    sales->followLoadedSales(this, [this] { takeReloadedRecord(); });
}

void SalesHistoryController::takeReloadedRecord() {
    if (!m_selected || !m_followed) return;
    std::optional<Sale> fresh = m_followed->reloadedCopyOf(*m_selected);
    if (!fresh) return;
    m_selected = std::move(*fresh);
    emit selectedSaleChanged();
}

void SalesHistoryController::clearSelectedSale() {
    if (!m_selected) return;
    m_selected.reset();
    emit selectedSaleChanged();
}

SalesController& SalesHistoryController::salesController() {
    return registry().find<SalesController>();
}

void SalesHistoryController::onClose() { m_selected.reset(); }

}  // namespace pazuno
