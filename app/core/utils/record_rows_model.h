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
#include <QVariantMap>
#include <functional>
#include <utility>
#include <vector>

namespace pazuno {

template <typename Record>
class RecordRowsModel final : public QAbstractListModel {
public:
    // The row map a delegate reads.
    using Build = std::function<QVariantMap(const Record&)>;
    // Whether two records are the same entry (the same id): reconcile keeps its row.
    using SameEntry = std::function<bool(const Record&, const Record&)>;

    RecordRowsModel(Build build, SameEntry sameEntry, QObject* parent = nullptr)
        : QAbstractListModel(parent), m_build(std::move(build)), m_same(std::move(sameEntry)) {}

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

    // Brings the rows to `next`: the entries both lists share at their start and at their
    // end keep their rows (repainted when the record changed); the part between is removed
    // and the new part inserted.
    void reconcile(std::vector<Record> next) {
        const std::size_t oldSize = m_records.size();
        const std::size_t newSize = next.size();
        std::size_t head = 0;
        while (head < oldSize && head < newSize && m_same(m_records[head], next[head])) ++head;
        std::size_t tail = 0;
        while (tail < oldSize - head && tail < newSize - head &&
               m_same(m_records[oldSize - 1 - tail], next[newSize - 1 - tail]))
            ++tail;
        // Shared rows first (their positions are still the old ones at the end).
        const auto refresh = [this, &next](std::size_t oldRow, std::size_t newRow) {
            if (m_records[oldRow] == next[newRow]) return;
            m_records[oldRow] = next[newRow];
            emit dataChanged(index(int(oldRow)), index(int(oldRow)));
        };
        for (std::size_t i = 0; i < head; ++i) refresh(i, i);
        for (std::size_t i = 0; i < tail; ++i) refresh(oldSize - 1 - i, newSize - 1 - i);
        const std::size_t removed = oldSize - head - tail;
        const std::size_t added = newSize - head - tail;
        if (removed > 0) {
            beginRemoveRows({}, int(head), int(head + removed - 1));
            m_records.erase(m_records.begin() + qsizetype(head),
                            m_records.begin() + qsizetype(head + removed));
            endRemoveRows();
        }
        if (added > 0) {
            beginInsertRows({}, int(head), int(head + added - 1));
            m_records.insert(m_records.begin() + qsizetype(head),
                             std::make_move_iterator(next.begin() + qsizetype(head)),
                             std::make_move_iterator(next.begin() + qsizetype(head + added)));
            endInsertRows();
        }
    }

private:
    Build m_build;
    SameEntry m_same;
    std::vector<Record> m_records;
};

}  // namespace pazuno
