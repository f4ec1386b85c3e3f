#pragma once
// TillState: what both forms of the till (wide and narrow), the cart panel, the
// narrow cart bar, cart sheet and checkout read and do, over the registered
// PosController (search, checkout form, complete-sale action), its SalesController
// (the cart) and its InventoryController (the loaded catalogue). A screen makes its
// own state object; the data stays in the controllers, so the cart, the search and
// the form survive a swap between the wide and the narrow layout, a tab switch and a
// resize. Only leave() (the till's route popped) empties the cart and resets the form.
//
// The controllers are taken on creation (the registered PosController, or a new one
// registered then). They go away on sign-out or a business switch; from then on this
// object shows nothing and does nothing.
//
// Product rows and cart lines are handed to QML as maps, built here with every text
// and rule they show (stock line, unit chips, out-of-stock state, the in-cart pill,
// the "2.5 Cartons" count), so the QML only lays them out.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "core/utils/record_rows_model.h"
#include "features/inventory/models/inventory_model.h"
#include "features/sales/models/sale_item.h"

namespace pazuno {

class PosController;
class SalesController;
namespace inventory {
class InventoryController;
}

class TillState : public QObject {
    Q_OBJECT
    // ---- search and product list
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery NOTIFY searchChanged)
    Q_PROPERTY(bool hasSearchQuery READ hasSearchQuery NOTIFY searchChanged)
    // "searching", "products", "noMatch", "noProducts", "loadFailed" (the catalogue could not
    // be read and nothing is listed: not an empty shop) or "loading" (its "Try again" runs).
    Q_PROPERTY(QString listContent READ listContent NOTIFY productsChanged)
    Q_PROPERTY(QString noMatchTitle READ noMatchTitle NOTIFY productsChanged)
    // With "loadFailed": why, as the inventory's error state says it.
    Q_PROPERTY(QString loadError READ loadError NOTIFY productsChanged)
    // The product rows (role "rowData", see productRow): the search's answer, else the
    // loaded catalogue. A cart change repaints only the rows whose in-cart pill changed;
    // a catalogue page appends its rows.
    Q_PROPERTY(QObject* products READ productModel CONSTANT)
    // ---- cart
    Q_PROPERTY(QVariantList cartLines READ cartLines NOTIFY cartChanged)
    Q_PROPERTY(int cartCount READ cartCount NOTIFY cartChanged)
    Q_PROPERTY(double cartTotal READ cartTotal NOTIFY cartChanged)
    Q_PROPERTY(bool isProcessingSale READ isProcessingSale NOTIFY processingChanged)
    // ---- the checkout form (texts as typed)
    Q_PROPERTY(QString customerName READ customerName WRITE setCustomerName NOTIFY formChanged)
    Q_PROPERTY(QString customerPhone READ customerPhone WRITE setCustomerPhone NOTIFY formChanged)
    Q_PROPERTY(QString customerEmail READ customerEmail WRITE setCustomerEmail NOTIFY formChanged)
    Q_PROPERTY(QString paymentMethod READ paymentMethod WRITE setPaymentMethod NOTIFY formChanged)
    Q_PROPERTY(QString paymentStatus READ paymentStatus WRITE setPaymentStatus NOTIFY formChanged)
    Q_PROPERTY(QString amountPaid READ amountPaid WRITE setAmountPaid NOTIFY formChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY formChanged)
    // The status field trimmed and lower-cased ("paid" when empty); the method field
    // lower-cased ("cash" when empty): the values the chips show selected.
    Q_PROPERTY(QString statusChoice READ statusChoice NOTIFY formChanged)
    Q_PROPERTY(QString methodChoice READ methodChoice NOTIFY formChanged)
    // Part payment or credit: the customer's name and phone are required.
    Q_PROPERTY(bool customerRequired READ customerRequired NOTIFY formChanged)

public:
    explicit TillState(QObject* parent = nullptr);
    ~TillState() override;

    [[nodiscard]] QString searchText() const;
    void setSearchText(const QString& text);
    [[nodiscard]] QString searchQuery() const;
    [[nodiscard]] bool hasSearchQuery() const;
    [[nodiscard]] QString listContent() const;
    // "No products match "{query}"" (the trimmed, lower-cased query).
    [[nodiscard]] QString noMatchTitle() const;
    [[nodiscard]] QString loadError() const;
    // The rows of the list in order (see productRow); empty unless listContent is
    // "products". Built on each call (for tests); the screens read productModel.
    [[nodiscard]] QVariantList products() const;
    [[nodiscard]] QObject* productModel() { return &m_rows; }

    // One map per cart line, in cart order: productId, productName, unitPrice, unit,
    // lineTotal, label (the narrow cart label: "1.5 Packs"), countText (the same count
    // in the app's language: Hausa adds no plural ending), editable (its product is
    // loaded).
    [[nodiscard]] QVariantList cartLines() const { return m_cartLines; }
    [[nodiscard]] int cartCount() const { return int(m_cartLines.size()); }
    [[nodiscard]] double cartTotal() const;
    [[nodiscard]] bool isProcessingSale() const;

    [[nodiscard]] QString customerName() const;
    void setCustomerName(const QString& v);
    [[nodiscard]] QString customerPhone() const;
    void setCustomerPhone(const QString& v);
    [[nodiscard]] QString customerEmail() const;
    void setCustomerEmail(const QString& v);
    [[nodiscard]] QString paymentMethod() const;
    void setPaymentMethod(const QString& v);
    [[nodiscard]] QString paymentStatus() const;
    void setPaymentStatus(const QString& v);
    [[nodiscard]] QString amountPaid() const;
    void setAmountPaid(const QString& v);
    [[nodiscard]] QString notes() const;
    void setNotes(const QString& v);
    [[nodiscard]] QString statusChoice() const;
    [[nodiscard]] QString methodChoice() const;
    [[nodiscard]] bool customerRequired() const;

    // ---- actions
    // Enter in the search field: the barcode entry (a SKU or barcode match goes into
    // the cart and empties the field), else the text stays as a search.
    Q_INVOKABLE void submitSearch(const QString& text);
    // Empties the field, the query and the results (the field then drops the focus).
    Q_INVOKABLE void clearSearch();
    // "Try again" of a catalogue that could not be read: its first page loaded again (once
    // at a time).
    Q_INVOKABLE void retryCatalogue();
    // The narrow stepper of a cart line; a refused step up shows "Only {S} left in
    // stock." (CartStepper).
    Q_INVOKABLE void increment(const QString& productId);
    Q_INVOKABLE void decrement(const QString& productId);
    Q_INVOKABLE void removeLine(const QString& productId);
    Q_INVOKABLE void clearCart();
    // Whether a cart line's product is among the loaded products (else the line
    // cannot be edited).
    Q_INVOKABLE bool canEditLine(const QString& productId) const;
    // The product's wire form for the quantity editor's sheet (the search results
    // first, then the loaded catalogue, each as the catalogue refreshes it); empty
    // when unknown.
    Q_INVOKABLE QVariantMap productMap(const QString& productId) const;
    // A tap on a product row: whether its quantity editor may open. A product without a
    // price the till may charge is refused as everywhere in the till (the refusal toast,
    // false); an unknown one is left to the editor.
    Q_INVOKABLE bool mayOffer(const QString& productId) const;
    // What a money field keeps of an edit: at most 12 digits before the point and 2
    // after; an edit that does not fit leaves the previous text.
    Q_INVOKABLE static QString filterAmount(const QString& previous, const QString& typed);
    // The complete-sale action (not awaited: the cart and busy flag follow).
    Q_INVOKABLE void checkout();
    // The till's route was popped: the cart is emptied and the form reset.
    Q_INVOKABLE void leave();
    // Routes of the narrow form: the sales history and the checkout details are
    // pushed; back pops.
    Q_INVOKABLE void openHistory();
    Q_INVOKABLE void openCheckoutDetails();
    Q_INVOKABLE void back();

    // One product of the list, as given (the caller refreshes it from the catalogue):
    // id, name, category, unitChips [{label, base}], outOfStock, stockText, hasPrice (a
    // price the till may charge, Product::sellablePrice), price (0 without one),
    // baseUnit, image, inCartLabel ("" without a cart line or when out of stock).
    static QVariantMap productRow(const inventory::Product& product, const QString& inCartLabel,
                                  bool hausa);

signals:
    void searchChanged();
    void productsChanged();
    void cartChanged();
    void processingChanged();
    void formChanged();
    // The controller emptied the search: the field gives up the keyboard focus.
    void searchCleared();
    // A sale was recorded: the search takes the keyboard for the next one.
    void saleRecorded();

private:
    // The list's source changed (a search, its answer, the list's content): a new list.
    void resetProducts();
    // The catalogue changed; appendedFrom: only products from that index on are new.
    void followCatalogue(std::optional<int> appendedFrom);
    // The in-cart pills follow the cart: only rows whose pill changed are built again.
    void followCart();
    [[nodiscard]] std::vector<inventory::Product> shownSource() const;
    [[nodiscard]] QVariantMap rowOf(const inventory::Product& listed) const;
    void rebuildCart();
    [[nodiscard]] static bool hausa();
    [[nodiscard]] const std::vector<inventory::Product>& catalogue() const;
    // The catalogue's copy of the product when it is fuller (it holds the newest stock
    // and price).
    [[nodiscard]] inventory::Product refreshed(const inventory::Product& product) const;
    [[nodiscard]] QString field(const char* name) const;
    void setField(const char* name, const QString& value);

    QPointer<PosController> m_pos;
    QPointer<SalesController> m_sales;
    QPointer<inventory::InventoryController> m_inventory;
    RecordRowsModel<inventory::Product> m_rows;
    // Whether the rows list the catalogue (not a search's answer).
    bool m_rowsAreCatalogue = false;
    // The cart's in-cart labels by product id, as the rows show them.
    QHash<QString, QString> m_cartLabels;
    QVariantList m_cartLines;
    // "Try again" of a failed catalogue is under way.
    bool m_retrying = false;
};

}  // namespace pazuno
