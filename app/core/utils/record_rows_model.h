#pragma once
// A list model over records (products, sales) whose row maps are built only when a view
// asks for them, that is as the rows scroll into view. Its owner says what changed: a
// next page appends its own records and nothing else is touched, a changed record
// repaints its own row, and reconcile() brings the rows to a new list with insertions,
// removals and row changes, never a reset, so the view keeps its scroll position and its
// delegates. Only reset() starts the view again from its first row (a new search).
//
// Role: "rowData" (the row's map).

#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <algorithm>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace pazuno {

template <typename Record>
class RecordRowsModel final : public QAbstractListModel {
public:
    // The row map a delegate reads.
    using Build = std::function<QVariantMap(const Record&)>;
    // The entry a record stands for (its id): reconcile keeps the row of an entry both
    // lists hold. An empty key is an entry of its own, never matched.
    using Key = std::function<QString(const Record&)>;

    RecordRowsModel(Build build, Key key, QObject* parent = nullptr)
        : QAbstractListModel(parent), m_build(std::move(build)), m_key(std::move(key)) {}

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_records.size());
    }
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || role != Qt::UserRole || index.row() >= int(m_records.size()))
            return {};
        return m_build(m_records[std::size_t(index.row())]);
    }
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override {
        return {{Qt::UserRole, QByteArrayLiteral("rowData")}};
    }

    [[nodiscard]] const std::vector<Record>& records() const { return m_records; }
    [[nodiscard]] bool empty() const { return m_records.empty(); }
    [[nodiscard]] const Record* at(int row) const {
        return row >= 0 && row < int(m_records.size()) ? &m_records[std::size_t(row)] : nullptr;
    }

    // A new list: the view starts again from its first row.
    void reset(std::vector<Record> records) {
        beginResetModel();
        m_records = std::move(records);
        endResetModel();
    }

    // Records added after the last row.
    void append(std::vector<Record> more) {
        if (more.empty()) return;
        const int first = int(m_records.size());
        beginInsertRows({}, first, first + int(more.size()) - 1);
        for (Record& record : more) m_records.push_back(std::move(record));
        endInsertRows();
    }

    // The rows' maps were built from state outside the records (a cart line): the rows the
    // test picks are built again.
    void repaintRows(const std::function<bool(const Record&)>& picks) {
        for (std::size_t i = 0; i < m_records.size(); ++i)
            if (picks(m_records[i])) emit dataChanged(index(int(i)), index(int(i)));
    }

    // Brings the rows to `next`. An entry both lists hold keeps its row and its delegate:
    // a changed record repaints its row in place, an entry found further down is moved up
    // to its new place; only entries that left are removed and only new ones inserted.
    // A list given as a temporary gives up its records; one read in place (the owner's own
    // list) is copied only where a row changed or came in.
    void reconcile(std::vector<Record>&& next) { reconcileWith(std::move(next)); }
    void reconcile(const std::vector<Record>& next) { reconcileWith(next); }

private:
    template <class List>
    void reconcileWith(List&& next) {
        constexpr bool owned = !std::is_lvalue_reference_v<List>;
        const auto take = [&next](std::size_t i) -> decltype(auto) {
            if constexpr (owned)
                return std::move(next[i]);
            else
                return static_cast<const Record&>(next[i]);
        };
        const std::size_t oldSize = m_records.size();
        const std::size_t newSize = next.size();
        if (oldSize == 0) {
            // The first list (or one after an empty one): every row comes in at once.
            if (newSize == 0) return;
            beginInsertRows({}, 0, int(newSize) - 1);
            if constexpr (owned)
                m_records = std::move(next);
            else
                m_records = next;
            endInsertRows();
            return;
        }
        const auto same = [this](const Record& a, const Record& b) {
            const QString key = m_key(a);
            return !key.isEmpty() && key == m_key(b);
        };
        // The common case first: the entries both lists share at their start and at their
        // end stand in the same order.
        std::size_t head = 0;
        while (head < oldSize && head < newSize && same(m_records[head], next[head])) ++head;
        std::size_t tail = 0;
        while (tail < oldSize - head && tail < newSize - head &&
               same(m_records[oldSize - 1 - tail], next[newSize - 1 - tail]))
            ++tail;
        for (std::size_t i = 0; i < head; ++i) refresh(i, take(i));
        for (std::size_t i = 0; i < tail; ++i) refresh(oldSize - 1 - i, take(newSize - 1 - i));
        if (head + tail == oldSize && head + tail == newSize) return;

        // The part between: the old rows whose entry is gone (or is a second row of the
        // same entry) are removed, in runs from the bottom.
        QHash<QString, std::size_t> placeOf;  // an entry's row in `next` (its first)
        for (std::size_t i = head; i < newSize - tail; ++i)
            if (const QString key = m_key(next[i]); !key.isEmpty() && !placeOf.contains(key))
                placeOf.insert(key, i);
        std::vector<bool> keep(oldSize - tail - head, false);
        QSet<QString> kept;
        for (std::size_t i = head; i < oldSize - tail; ++i) {
            const QString key = m_key(m_records[i]);
            if (!key.isEmpty() && placeOf.contains(key) && !kept.contains(key)) {
                kept.insert(key);
                keep[i - head] = true;
            }
        }
        for (std::size_t end = oldSize - tail; end > head;) {
            if (keep[end - 1 - head]) {
                --end;
                continue;
            }
            std::size_t begin = end - 1;
            while (begin > head && !keep[begin - 1 - head]) --begin;
            beginRemoveRows({}, int(begin), int(end - 1));
            m_records.erase(m_records.begin() + qsizetype(begin),
                            m_records.begin() + qsizetype(end));
            endRemoveRows();
            end = begin;
        }

        // Then row by row: the entry already in place is repainted, one further down is
        // moved up, a run of new entries is inserted at once. `kept` holds the entries not
        // placed yet.
        std::size_t row = head;
        std::size_t from = head;
        const std::size_t stop = newSize - tail;
        while (from < stop) {
            const QString key = m_key(next[from]);
            if (key.isEmpty() || !kept.contains(key)) {
                std::size_t run = from + 1;
                while (run < stop) {
                    const QString k = m_key(next[run]);
                    if (!k.isEmpty() && kept.contains(k)) break;
                    ++run;
                }
                beginInsertRows({}, int(row), int(row + (run - from) - 1));
                if constexpr (owned)
                    m_records.insert(m_records.begin() + qsizetype(row),
                                     std::make_move_iterator(next.begin() + qsizetype(from)),
                                     std::make_move_iterator(next.begin() + qsizetype(run)));
                else
                    m_records.insert(m_records.begin() + qsizetype(row),
                                     next.begin() + qsizetype(from), next.begin() + qsizetype(run));
                endInsertRows();
                row += run - from;
                from = run;
                continue;
            }
            if (const QString here = m_key(m_records[row]); here != key) {
                // One entry that moved down (a renamed product) is moved once, after the
                // entry it now follows, not passed by every row between.
                const std::size_t end = m_records.size() - tail;
                if (row + 1 < end && m_key(m_records[row + 1]) == key) {
                    const std::size_t target = placeOf.value(here, 0);
                    std::size_t after = row + 1;
                    const QString before = target > head ? m_key(next[target - 1]) : QString();
                    while (!before.isEmpty() && after < end && m_key(m_records[after]) != before)
                        ++after;
                    if (!before.isEmpty() && after < end &&
                        kept.contains(before)) {
                        beginMoveRows({}, int(row), int(row), {}, int(after + 1));
                        std::rotate(m_records.begin() + qsizetype(row),
                                    m_records.begin() + qsizetype(row + 1),
                                    m_records.begin() + qsizetype(after + 1));
                        endMoveRows();
                        continue;
                    }
                }
                std::size_t found = row + 1;
                while (m_key(m_records[found]) != key) ++found;
                beginMoveRows({}, int(found), int(found), {}, int(row));
                std::rotate(m_records.begin() + qsizetype(row),
                            m_records.begin() + qsizetype(found),
                            m_records.begin() + qsizetype(found + 1));
                endMoveRows();
            }
            kept.remove(key);
            refresh(row, take(from));
            ++row;
            ++from;
        }
    }

    // The row keeps its place and its delegate; it is repainted when the record changed.
    // A record that is a handle (cheap to copy, say a pointer into its owner's list) is
    // taken even when equal, so that every row points into the newest list.
    template <class R>
    void refresh(std::size_t row, R&& record) {
        if (m_records[row] == record) {
            if constexpr (std::is_trivially_copyable_v<Record>) m_records[row] = record;
            return;
        }
        m_records[row] = std::forward<R>(record);
        emit dataChanged(index(int(row)), index(int(row)));
    }

    Build m_build;
    Key m_key;
    std::vector<Record> m_records;
};

}  // namespace pazuno
