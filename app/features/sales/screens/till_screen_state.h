#pragma once
// TillScreenState: what the narrow till, its cart bar, cart sheet and the narrow
// checkout show, derived from the three selling controllers, and the actions their
// buttons run. The screens hold no state of their own: the cart, the search and the
// checkout form live in the controllers, which outlive the screens, so the tab and the
// pushed till show the same cart and a resize keeps everything.
//
// The controllers are taken on creation (the registered PosController, or a new one
// registered then; the cart and the catalogue through it). They go away on sign-out
// or a business switch; from then on this object shows nothing and does nothing.

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <vector>

#include "features/inventory/models/inventory_model.h"

namespace pazuno {

class PosController;
class SalesController;
namespace inventory {
class InventoryController;
}

class TillScreenState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* pos READ posObject CONSTANT)
    Q_PROPERTY(QVariantList cartLines READ cartLines NOTIFY cartChanged)
    Q_PROPERTY(int cartCount READ cartCount NOTIFY cartChanged)
    Q_PROPERTY(double cartTotal READ cartTotal NOTIFY cartChanged)
    Q_PROPERTY(bool isProcessingSale READ isProcessingSale NOTIFY processingChanged)
    Q_PROPERTY(QVariantList products READ products NOTIFY productsChanged)
    Q_PROPERTY(QString listContent READ listContent NOTIFY productsChanged)
    Q_PROPERTY(QString noMatchTitle READ noMatchTitle NOTIFY productsChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool hasSearchQuery READ hasSearchQuery NOTIFY productsChanged)

public:
    explicit TillScreenState(QObject* parent = nullptr);
    ~TillScreenState() override;

    [[nodiscard]] QObject* posObject() const;

    // One map per cart line, in cart order: productId, productName, unitPrice, unit,
    // lineTotal, label (the cart label: "1.5 Packs"), editable (its product is loaded).
    [[nodiscard]] QVariantList cartLines() const;
    [[nodiscard]] int cartCount() const;
    [[nodiscard]] double cartTotal() const;
    [[nodiscard]] bool isProcessingSale() const;

    // The product list: "searching", "noMatch", "products" or "noProducts".
    [[nodiscard]] QString listContent() const;
    // "No products match "{query}"" (the trimmed, lower-cased query).
    [[nodiscard]] QString noMatchTitle() const;
    // The cards of the list in order: id, name, category, unitChips [{label, base}],
    // outOfStock, stockText, price, baseUnit, image, inCartLabel ("" without a line).
    [[nodiscard]] QVariantList products() const;
    [[nodiscard]] QString searchText() const;
    void setSearchText(const QString& text);
    [[nodiscard]] bool hasSearchQuery() const;

    // ---- actions
    // The stepper of a cart line; a refused step up shows "Only {S} left in stock.".
    Q_INVOKABLE void increment(const QString& productId);
    Q_INVOKABLE void decrement(const QString& productId);
    Q_INVOKABLE void remove(const QString& productId);
    Q_INVOKABLE void clearCart();
    Q_INVOKABLE void clearSearch();
    // The search field's Enter: the barcode entry, else an ordinary search.
    Q_INVOKABLE void submitSearch(const QString& text);
    // The product's wire form for the editor (the search results first, then the loaded
    // catalogue, each as the catalogue refreshes it); empty when unknown.
    Q_INVOKABLE QVariantMap productMap(const QString& productId) const;
    // Whether the product of a cart line is among the loaded products.
    Q_INVOKABLE bool isLoaded(const QString& productId) const;
    // What a money field keeps of an edit: at most 12 digits before the point and 2
    // after; an edit that does not fit leaves the previous text.
    Q_INVOKABLE static QString filterAmount(const QString& previous, const QString& typed);
    // The complete-sale action (PosController::checkout), not awaited.
    Q_INVOKABLE void checkout();
    // Routes: the sales history and the checkout details are pushed; back pops.
    Q_INVOKABLE void openHistory();
    Q_INVOKABLE void openCheckoutDetails();
    Q_INVOKABLE void back();

    // The card content of a product (exposed for the tests of its exact form).
    static QVariantMap productCard(const inventory::Product& product, const QString& inCartLabel);

signals:
    void cartChanged();
    void processingChanged();
    void productsChanged();
    void searchTextChanged();

private:
    // The catalogue's copy of the product when it is fuller (see productCard's caller).
    [[nodiscard]] inventory::Product refreshed(const inventory::Product& product) const;
    [[nodiscard]] const std::vector<inventory::Product>& catalogue() const;

    QPointer<PosController> m_pos;
    QPointer<SalesController> m_sales;
    QPointer<inventory::InventoryController> m_inventory;
};

}  // namespace pazuno
