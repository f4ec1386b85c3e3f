#pragma once
// When each product was last touched by a settled operation (a queued sale or stock
// adjustment that the server applied and this device marked synced).
//
// A server figure asked for before such a settlement may still be the figure from
// before the operation, yet the queue entry that kept the local quantity is no
// longer pending once it settled. So every writer of server quantities takes a mark
// before it sends its request, and keeps the local quantity of each product settled
// since that mark: a page or answer requested before the last settlement of a product
// can never put back its quantity from before the sale.
//
// Held in memory only: a request in flight does not outlive the process. mark() may be
// read on any thread; record() and settledSince() run on the database worker.

#include <QHash>
#include <QSet>
#include <QString>
#include <atomic>

namespace pazuno::db {

class SettlementLog {
public:
    using Mark = qint64;

    [[nodiscard]] Mark mark() const { return m_sequence.load(std::memory_order_acquire); }
    // A settlement that touched these products.
    void record(const QSet<QString>& productIds);
    // Whether a settlement touched the product after the mark was taken.
    [[nodiscard]] bool settledSince(const QString& productId, Mark mark) const;

private:
    std::atomic<Mark> m_sequence{0};
    QHash<QString, Mark> m_lastSettled;  // worker only
};

}  // namespace pazuno::db
