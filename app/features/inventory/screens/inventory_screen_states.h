#pragma once
// What the inventory screens' QML reads: the product list, the low-stock screens and the
// product detail, each a small object over the one shared InventoryController. They turn
// the controller's records into rows the QML lays out, decide which content shows, and
// navigate through the router. A screen makes its own state object; the data stays in the
// controller, so a form swapped at the 720 width keeps the search and the category.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

#include "core/utils/record_rows_model.h"
#include "features/inventory/models/inventory_model.h"

namespace pazuno::inventory {

class InventoryController;

// A product as the route's extra argument (its JSON object as a map) and back.
QVariantMap productToVariant(const Product& product);
std::optional<Product> productFromVariant(const QVariant& value);
// The route extra read as a product: a map is accepted only when its "id" is the path id.
std::optional<Product> productFromRoute(const QVariant& extra, const QString& pathId);

// Pushes a route by name with an optional id path parameter and extra argument.
void pushInventoryRoute(const QString& name, const std::optional<QString>& id = std::nullopt,
                        const QVariant& extra = {});

// The inventory tab (both forms). Its rows are a model over the shown products: a next
// page inserts the rows of its own products, a changed product repaints its row, and the
// list keeps its scroll position; a new search text starts it again from the top.
class InventoryListState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* rowModel READ rowModel CONSTANT)
    Q_PROPERTY(QString content READ content NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY changed)
    Q_PROPERTY(QString emptyIcon READ emptyIcon NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool isFetchingMore READ isFetchingMore NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY changed)
    Q_PROPERTY(bool isManagerOrAdmin READ isManagerOrAdmin NOTIFY changed)
    Q_PROPERTY(QStringList categories READ categories NOTIFY changed)
    Q_PROPERTY(QStringList availableCategories READ availableCategories NOTIFY changed)
    Q_PROPERTY(
        QString selectedCategory READ selectedCategory WRITE setSelectedCategory NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
    Q_PROPERTY(int lowStockCount READ lowStockCount NOTIFY changed)
    Q_PROPERTY(QString lowStockChip READ lowStockChip NOTIFY changed)
    Q_PROPERTY(QString lowStockTooltip READ lowStockTooltipText NOTIFY changed)
    Q_PROPERTY(QString lowStockSummary READ lowStockSummaryText NOTIFY changed)
    Q_PROPERTY(int pagingRequests READ pagingRequests NOTIFY changed)
    // The page is in front (from its page host): the low-stock notice follows sync runs.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY changed)

public:
    explicit InventoryListState(QObject* parent = nullptr);
    ~InventoryListState() override;

    [[nodiscard]] bool shown() const { return m_shown; }
    void setShown(bool shown);

    [[nodiscard]] QObject* rowModel() { return &m_model; }
    // The row maps of every shown product, in order (built on each call: for tests).
    [[nodiscard]] QVariantList rows() const;
    [[nodiscard]] QString content() const;
    [[nodiscard]] QString emptyTitle() const;
    [[nodiscard]] QString emptyMessage() const;
    [[nodiscard]] QString emptyIcon() const;
    [[nodiscard]] QString errorMessage() const;
    [[nodiscard]] bool isFetchingMore() const;
    [[nodiscard]] bool hasMore() const;
    [[nodiscard]] bool isRefreshing() const;
    [[nodiscard]] bool isManagerOrAdmin() const;
    [[nodiscard]] QStringList categories() const;
    [[nodiscard]] QStringList availableCategories() const;
    [[nodiscard]] QString selectedCategory() const;
    void setSelectedCategory(const QString& category);
    [[nodiscard]] QString searchText() const;
    void setSearchText(const QString& text);
    [[nodiscard]] int lowStockCount() const;
    [[nodiscard]] QString lowStockChip() const;
    [[nodiscard]] QString lowStockTooltipText() const;
    [[nodiscard]] QString lowStockSummaryText() const;
    // Paging calls this state has scheduled (for the paging rule's tests and diagnostics).
    [[nodiscard]] int pagingRequests() const { return m_pagingRequests; }

    // A reload from the first page (refresh button, pull, "Try again"); resolves when done.
    Q_INVOKABLE void refresh();
    // The page is in front again: its low-stock notice is asked for again unless fresh.
    Q_INVOKABLE void showAgain();
    // The list's scroll position changed: the next page after the current frame when the
    // offset is within 200 pixels of the end (see shouldFetchMore).
    Q_INVOKABLE void scrolled(double offset, double maxExtent);
    Q_INVOKABLE void openProduct(int row);
    Q_INVOKABLE void editProduct(int row);
    Q_INVOKABLE void adjustProduct(int row);
    Q_INVOKABLE void addProduct();
    Q_INVOKABLE void openLowStock();

signals:
    void changed();

private:
    // The controller's list changed: the rows follow it without starting again.
    void followProducts();
    // Products appended from `first`: only their rows are built and inserted.
    void appendProducts(int first);
    // A new search text: a new list from the top.
    void resetRows();
    [[nodiscard]] std::optional<Product> productAt(int row) const;

    QPointer<InventoryController> m_controller;
    RecordRowsModel<Product> m_model;
    int m_pagingRequests = 0;
    bool m_pagingScheduled = false;
    bool m_shown = false;
};

// The low-stock screens (both forms): their own search over the loaded list. The rows are
// a model over the shown products (pointers into the controller's list, which the state
// shares, so that a list of thousands arrives without a copy) whose row maps are built
// only for the tiles a view makes (those in view): a reload of the list (a restock, a sync) repaints the rows that
// changed, inserts and removes the others, and keeps every other row and its tile, so the
// view keeps its place; a new search text brings the rows to the products it matches.
class LowStockState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* rowModel READ rowModel CONSTANT)
    Q_PROPERTY(QString content READ content NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
    Q_PROPERTY(QString noMatchMessage READ noMatchMessage NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(int outOfStock READ outOfStock NOTIFY changed)
    Q_PROPERTY(QString lowSummary READ lowSummary NOTIFY changed)
    Q_PROPERTY(QString totalSummary READ totalSummary NOTIFY changed)
    Q_PROPERTY(QString outSummary READ outSummary NOTIFY changed)
    // The page is in front (from its page host): the list follows sync runs.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY changed)

public:
    // Looks the controller up and has the list loaded for this opening (see
    // InventoryController::loadLowStockForOpening).
    explicit LowStockState(QObject* parent = nullptr);
    ~LowStockState() override;

    [[nodiscard]] bool shown() const { return m_shown; }
    void setShown(bool shown);

    [[nodiscard]] QObject* rowModel() { return &m_model; }
    // The row maps of every shown product, in order (built on each call: for tests).
    [[nodiscard]] QVariantList rows() const;
    [[nodiscard]] QString content() const;
    [[nodiscard]] QString searchText() const { return m_search; }
    // Stored trimmed and lower-cased.
    void setSearchText(const QString& text);
    [[nodiscard]] QString noMatchMessage() const;
    [[nodiscard]] int total() const { return m_total; }
    [[nodiscard]] int outOfStock() const { return m_outOfStock; }
    // The wide form's first tile: the low products that are not out of stock.
    [[nodiscard]] QString lowSummary() const;
    // The banner and the narrow summary: every low-stock product.
    [[nodiscard]] QString totalSummary() const;
    [[nodiscard]] QString outSummary() const;

    Q_INVOKABLE void refresh();
    // The page is in front again: the list is asked for again unless fresh.
    Q_INVOKABLE void showAgain();
    Q_INVOKABLE void openProduct(int row);
    Q_INVOKABLE void restock(int row);
    Q_INVOKABLE void goToInventory();

signals:
    void changed();

private:
    // The controller's list or the search changed: the rows follow, the counts are taken
    // again.
    void followList();

    // A row: one product of the held list, never copied. Two rows are the same record when
    // they are the same product or equal ones (a reload brings equal copies).
    struct Entry {
        const Product* product = nullptr;
        bool operator==(const Entry& other) const {
            return product == other.product || *product == *other.product;
        }
    };

    QPointer<InventoryController> m_controller;
    QString m_search;
    // The controller's list the rows point into, held until the rows follow a new one.
    std::shared_ptr<const std::vector<Product>> m_list;
    RecordRowsModel<Entry> m_model;
    int m_total = 0;
    int m_outOfStock = 0;
    bool m_shown = false;
};

// The product detail (both forms).
class ProductDetailState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString routeId READ routeId WRITE setRouteId NOTIFY changed)
    Q_PROPERTY(QVariant routeExtra READ routeExtra WRITE setRouteExtra NOTIFY changed)
    Q_PROPERTY(QVariantMap product READ product NOTIFY changed)
    Q_PROPERTY(bool canManage READ canManage NOTIFY changed)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY changed)
    Q_PROPERTY(bool showCost READ showCost NOTIFY changed)
    Q_PROPERTY(bool showProfit READ showProfit NOTIFY changed)
    Q_PROPERTY(int selectedImage READ selectedImage WRITE setSelectedImage NOTIFY changed)
    Q_PROPERTY(bool deleting READ deleting NOTIFY changed)

public:
    explicit ProductDetailState(QObject* parent = nullptr);

    [[nodiscard]] QString routeId() const { return m_routeId; }
    void setRouteId(const QString& id);
    [[nodiscard]] QVariant routeExtra() const { return m_routeExtra; }
    void setRouteExtra(const QVariant& extra);
    // Everything the forms show of the resolved product (see the .cpp for the keys).
    [[nodiscard]] QVariantMap product() const { return m_view; }
    [[nodiscard]] bool canManage() const;
    [[nodiscard]] bool canDelete() const;
    [[nodiscard]] bool showCost() const;
    [[nodiscard]] bool showProfit() const;
    [[nodiscard]] int selectedImage() const { return m_selectedImage; }
    void setSelectedImage(int index);
    [[nodiscard]] bool deleting() const { return m_deleting; }

    // The product shown: the list's entry with the id, else the passed one, else empty.
    [[nodiscard]] Product shownProduct() const;

    Q_INVOKABLE void adjustStock();
    Q_INVOKABLE void edit();
    // After the dialog answered "Delete": deletes through the controller and, on success,
    // pops the route while this state still exists.
    Q_INVOKABLE void deleteConfirmed();
    Q_INVOKABLE void copyText(const QString& label, const QString& value);

signals:
    void changed();

private:
    void rebuild();
    void ensureLoaded();
    [[nodiscard]] QString effectiveId() const;

    QPointer<InventoryController> m_controller;
    QString m_routeId;
    QVariant m_routeExtra;
    std::optional<Product> m_passed;
    QVariantMap m_view;
    int m_selectedImage = 0;
    bool m_deleting = false;
    QString m_lookedUp;
};

}  // namespace pazuno::inventory
