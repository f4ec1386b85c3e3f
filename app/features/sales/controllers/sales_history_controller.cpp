/*
 * Keeps the selected sale and announces each change made by a click, a clear or the follower. The
 * follower reads the selection through its first callback and replaces it through its second, so
 * both work on the one member.
 */
#include "features/sales/controllers/sales_history_controller.h"

#include "features/sales/controllers/sales_controller.h"

namespace pazuno {

SalesHistoryController::SalesHistoryController(QObject* parent)
    : QObject(parent),
      m_follower(
          this, [this]() -> const std::optional<Sale>& { return m_selected; },
          [this](Sale fresh) {
              m_selected = std::move(fresh);
              emit selectedSaleChanged();
          }) {}

void SalesHistoryController::selectSale(const Sale& sale) {
    if (m_selected && *m_selected == sale) return;
    m_selected = sale;
    m_follower.shownNow();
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

// Empties the selection without a signal, unlike clearSelectedSale.
void SalesHistoryController::onClose() { m_selected.reset(); }

}  // namespace pazuno
