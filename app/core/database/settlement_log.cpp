/*
 * Stamps the products of each settlement with one shared sequence number, which settledSince
 * compares with a caller's mark.
 */
#include "core/database/settlement_log.h"

namespace pazuno::db {

void SettlementLog::record(const QSet<QString>& productIds) {
    if (productIds.isEmpty()) return;
    const Mark next = m_sequence.load(std::memory_order_relaxed) + 1;
    for (const QString& id : productIds) m_lastSettled.insert(id, next);
    // Published last, so a mark with this number implies finished stamps.
    m_sequence.store(next, std::memory_order_release);
}

bool SettlementLog::settledSince(const QString& productId, Mark mark) const {
    const auto it = m_lastSettled.constFind(productId);
    return it != m_lastSettled.constEnd() && *it > mark;
}

}  // namespace pazuno::db
