#pragma once
// What the sales history screens' QML reads: one small object over the shared
// SalesController (the list, its paging, filters and sync action) and the
// SalesHistoryController (the wide form's selection). It turns sales into rows the QML
// lays out, picks the content (placeholders, empty state, failure, list), writes the
// counts in the active language, and navigates. The screens hold no sales of their own:
// a form swapped at the 720 width keeps the search, the dates, the sync filter, the
// list and the selection.

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "core/utils/record_rows_model.h"
#include "features/sales/models/sales_record.h"

namespace pazuno {

class SalesController;
class SalesHistoryController;

namespace sales_history {
// "1 sale" / "n sales" (the wide pill); "1 item" / "n items" (line count).
QString saleCount(int n);
QString itemCount(int n);
// The next-page rule of both forms: nothing is being fetched, more may exist and the
// offset is within `threshold` of the end.
bool shouldFetchMore(bool fetchingMore, bool hasMore, double offset, double maxExtent,
                     double threshold);
// Children of the separated list: max(0, 2n - 1).
int separatedChildCount(int items);
}  // namespace sales_history

// The rows as a list model (role "row": the row's map). A longer list that begins with
// the rows shown is an insertion, so a next page keeps the list's scroll position and
// its delegates; anything else resets.
class SaleRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    void setRows(const QVariantList& rows);

private:
    QVariantList m_rows;
};

class SalesHistoryState : public QObject {
    Q_OBJECT
    // The shown sales as a model (role "rowData"): a next page inserts its own rows, a
    // reload changes, inserts and removes rows without starting the list again, a new
    // search text or sync filter starts it from the top.
    Q_PROPERTY(QObject* rowModel READ rowModel CONSTANT)
    Q_PROPERTY(QString wideContent READ wideContent NOTIFY changed)
    Q_PROPERTY(QString narrowContent READ narrowContent NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY changed)
    Q_PROPERTY(QString emptyIcon READ emptyIcon NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(int filteredCount READ filteredCount NOTIFY changed)
    Q_PROPERTY(int loadedCount READ loadedCount NOTIFY changed)
    // The wide pill's "n sales"; "—" while the first load runs with nothing listed.
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(QString showingText READ showingText NOTIFY changed)
    Q_PROPERTY(QString allLoadedText READ allLoadedText NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isFetchingMore READ isFetchingMore NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
    Q_PROPERTY(bool hasDateFilter READ hasDateFilter NOTIFY changed)
    Q_PROPERTY(QString dateChipText READ dateChipText NOTIFY changed)
    Q_PROPERTY(QString startDate READ startDateText NOTIFY changed)
    Q_PROPERTY(QString endDate READ endDateText NOTIFY changed)
    Q_PROPERTY(QString syncFilter READ syncFilter WRITE setSyncFilter NOTIFY changed)
    Q_PROPERTY(int unsyncedCount READ unsyncedCount NOTIFY changed)
    Q_PROPERTY(bool isSyncRunning READ isSyncRunning NOTIFY changed)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY selectionChanged)
    Q_PROPERTY(QVariantMap selectedSale READ selectedSale NOTIFY selectionChanged)
    Q_PROPERTY(bool hasSummary READ hasSummary NOTIFY changed)
    Q_PROPERTY(QVariantList overviewCards READ overviewCards NOTIFY changed)
    Q_PROPERTY(QString overviewNote READ overviewNote NOTIFY changed)
    Q_PROPERTY(int pagingRequests READ pagingRequests NOTIFY changed)
    // The shown amount whose figure is the longest (0 with none): the wide table's Amount
    // column is as wide as that figure, so every amount in it is whole.
    Q_PROPERTY(double widestAmount READ widestAmount NOTIFY changed)

public:
    explicit SalesHistoryState(QObject* parent = nullptr);

    // The row maps of every shown sale (built on each call: for tests).
    [[nodiscard]] QVariantList rows() const;
    [[nodiscard]] QObject* rowModel() { return &m_model; }
    // "loading" (8 placeholders only over an empty list), "error", "empty" or "list".
    [[nodiscard]] QString wideContent() const;
    // As the wide one, but every load replaces the list by the placeholders.
    [[nodiscard]] QString narrowContent() const;
    [[nodiscard]] QString emptyTitle() const;
    [[nodiscard]] QString emptyMessage() const;
    [[nodiscard]] QString emptyIcon() const;
    [[nodiscard]] QString errorMessage() const;
    [[nodiscard]] int filteredCount() const { return m_model.rowCount(); }
    [[nodiscard]] double widestAmount() const;
    [[nodiscard]] int loadedCount() const;
    [[nodiscard]] QString countText() const;
    [[nodiscard]] QString showingText() const;
    [[nodiscard]] QString allLoadedText() const;
    [[nodiscard]] bool isLoading() const;
    [[nodiscard]] bool isFetchingMore() const;
    [[nodiscard]] bool hasMore() const;
    [[nodiscard]] QString searchText() const;
    void setSearchText(const QString& text);
    [[nodiscard]] bool hasDateFilter() const;
    [[nodiscard]] QString dateChipText() const;
    [[nodiscard]] QString startDateText() const;
    [[nodiscard]] QString endDateText() const;
    [[nodiscard]] QString syncFilter() const;
    void setSyncFilter(const QString& filter);
    [[nodiscard]] int unsyncedCount() const;
    [[nodiscard]] bool isSyncRunning() const;
    [[nodiscard]] bool hasSelection() const;
    [[nodiscard]] QString selectedId() const;
    [[nodiscard]] QVariantMap selectedSale() const;
    [[nodiscard]] bool hasSummary() const;
    // The overview's figure cards: {key, label, value, amount, isMoney, icon}.
    [[nodiscard]] QVariantList overviewCards() const;
    // Under the cards: how many sales waiting to sync the figures include (empty when none).
    [[nodiscard]] QString overviewNote() const;
    [[nodiscard]] int pagingRequests() const { return m_pagingRequests; }

    // A reload from the first page (refresh button, pull to refresh, "Try again").
    Q_INVOKABLE void refresh();
    // The next page ("Load more").
    Q_INVOKABLE void loadMore();
    // The list scrolled: the next page after the current frame when the offset is within
    // `threshold` of the end (150 on the wide table, 200 on the narrow list).
    Q_INVOKABLE void scrolled(double offset, double maxExtent, double threshold);
    // Clears both dates and reloads.
    Q_INVOKABLE void clearDates();
    // A confirmed date range ("yyyy-MM-dd" each, local days); reloads from the first page.
    // A range outside the selectable days, or an end before the start, is refused.
    Q_INVOKABLE bool setDateRange(const QString& start, const QString& end);
    // The picker's bounds: 2020-01-01 and the day of now + 24 hours.
    Q_INVOKABLE QString firstSelectableDay() const;
    Q_INVOKABLE QString lastSelectableDay() const;
    Q_INVOKABLE void syncNow();
    Q_INVOKABLE void selectRow(int row);
    // The row of the selected sale among the rows shown, -1 when it is not shown.
    Q_INVOKABLE int selectedRowIndex() const;
    Q_INVOKABLE void clearSelection();
    // The panel reported the selected sale deleted.
    Q_INVOKABLE void selectedSaleDeleted();
    // Pushes "/sales/:id" with the sale as the route's extra.
    Q_INVOKABLE void openRow(int row);
    // Shares the row's receipt (a sale card's long press or its "Share receipt").
    Q_INVOKABLE void shareRow(int row);
    Q_INVOKABLE void recordSale();
    // Pops when the history was pushed, otherwise goes to the sales tab.
    Q_INVOKABLE void back();

signals:
    void changed();
    void selectionChanged();

private:
    // The controller's list changed: the rows follow without starting again.
    void followSales();
    // Sales appended from `first`: only their rows are added.
    void appendSales(int first);
    // A new search text or sync filter: a new list from the top.
    void resetRows();
    [[nodiscard]] const Sale* shownAt(int row) const { return m_model.at(row); }
    // A search text or a start date is in force: an empty list then means "nothing
    // matches", never "no sales yet". The sync filter alone does not count: with it, an
    // empty list still reads "No sales yet".
    [[nodiscard]] bool anyFilter() const;

    QPointer<SalesController> m_controller;
    QPointer<SalesHistoryController> m_history;
    RecordRowsModel<Sale> m_model;
    bool m_isAdmin = false;  // taken when the screen is built, not observed
    int m_pagingRequests = 0;
};

}  // namespace pazuno
