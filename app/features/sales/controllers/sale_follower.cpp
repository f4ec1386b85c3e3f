#include "features/sales/controllers/sale_follower.h"

#include <algorithm>

#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/liveness_guard.h"
#include "core/utils/freshness.h"
#include "core/utils/spawn.h"
#include "features/sales/controllers/sales_controller.h"

namespace pazuno {

SaleFollower::SaleFollower(QObject* owner, Shown shown, Take take)
    : m_owner(owner), m_shown(std::move(shown)), m_take(std::move(take)) {}

void SaleFollower::shownNow() {
    follow();
    m_seen = shopWriteCount();
}

void SaleFollower::follow() {
    auto* sales = registry().maybeFind<SalesController>();
    if (!sales || sales == m_followed) return;
    m_followed = sales;
    // The connections go with the list's controller or the owner, whichever goes first.
    QObject::connect(sales, &SalesController::salesChanged, m_owner, [this] { listChanged(); });
    QObject::connect(sales, &SalesController::salesAppended, m_owner,
                     [this](int) { listChanged(); });
    QObject::connect(sales, &SalesController::salesMayHaveChanged, m_owner,
                     [this] { listChanged(); });
}

void SaleFollower::listChanged() {
    const SalesController* sales = m_followed.data();
    const std::optional<Sale>& current = m_shown();
    if (!sales || !current || !current->id || current->id->isEmpty()) return;
    const QString id = *current->id;
    const bool listed = std::any_of(sales->sales().begin(), sales->sales().end(),
                                    [&id](const Sale& sale) { return sale.id == id; });
    // A listed copy loaded before the shown one was read would take the figures back.
    if (listed && sales->listWrites() >= m_seen) {
        m_seen = sales->listWrites();
        if (std::optional<Sale> fresh = sales->reloadedCopyOf(*current)) m_take(std::move(*fresh));
    }
    if (m_seen < shopWriteCount()) readAgain();
}

void SaleFollower::readAgain() {
    if (m_reading) {
        m_readAgain = true;
        return;
    }
    m_reading = true;
    spawn([this] { return readShownSale(); },
          QStringLiteral("[SaleFollower] the shown sale read again"));
}

QCoro::Task<> SaleFollower::readShownSale() {
    const LivenessGuard guard = LivenessGuard(m_owner).session();
    do {
        m_readAgain = false;
        auto* sales = registry().maybeFind<SalesController>();
        const std::optional<Sale>& current = m_shown();
        if (!sales || !current || !current->id || current->id->isEmpty()) break;
        const QString id = *current->id;
        // Read once per write, whatever the answer (a failed read is not asked again until
        // the next write), and counted from now: the list's change that this read makes (its
        // copy becomes the server's) asks for no second one.
        m_seen = std::max(m_seen, shopWriteCount());
        QCoro::Task<std::optional<SalesController::ReadCopy>> read = sales->readSaleAgain(id);
        const std::optional<SalesController::ReadCopy> copy = co_await read;
        if (!guard.ownerAlive()) co_return;
        if (!guard) break;  // another session's sale
        const std::optional<Sale>& shown = m_shown();
        // Another sale shown meanwhile was read as it was given.
        if (!copy || !shown || shown->id != id) continue;
        if (std::optional<Sale> fresh =
                SalesController::takenCopy(copy->sale, *shown, copy->fromDevice))
            m_take(std::move(*fresh));
    } while (m_readAgain);
    m_reading = false;
}

}  // namespace pazuno
