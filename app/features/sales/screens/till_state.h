#pragma once
// TillState: what the till's and the checkout's QML reads and does, over the
// registered PosController (search, checkout form, complete-sale action), its
// SalesController (the cart) and its InventoryController (the loaded catalogue).
// A screen makes its own state object; the data stays in the controllers, so the
// cart, the search and the form survive a swap between the wide and the narrow
// layout, a tab switch and a resize. Only leave() (the till's route popped) empties
// the cart and resets the form.
//
// Product rows and cart lines are handed to QML as maps, built here with every
// text and rule the rows show (stock line, unit chips, out-of-stock state, the
// "2.5 Cartons" count), so the QML only lays them out.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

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
    // "loading", "products", "noMatch" or "noProducts".
    Q_PROPERTY(QString listContent READ listContent NOTIFY productsChanged)
    Q_PROPERTY(QString noMatchTitle READ noMatchTitle NOTIFY productsChanged)
    Q_PROPERTY(QVariantList products READ products NOTIFY productsChanged)
    // ---- cart
    Q_PROPERTY(QVariantList cartLines READ cartLines NOTIFY cartChanged)
    Q_PROPERTY(int cartCount READ cartCount NOTIFY cartChanged)
    Q_PROPERTY(double cartTotal READ cartTotal NOTIFY cartChanged)
    Q_PROPERTY(bool isProcessingSale READ isProcessingSale NOTIFY cartChanged)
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
    [[nodiscard]] QString listContent() const;
    [[nodiscard]] QString noMatchTitle() const;
    [[nodiscard]] QVariantList products() const { return m_products; }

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

    // Enter in the search field: the barcode entry (a SKU or barcode match goes into
    // the cart and empties the field), else the text stays as a search.
    Q_INVOKABLE void submitSearch();
    // Empties the field, the query and the results (the field then drops the focus).
    Q_INVOKABLE void clearSearch();
    Q_INVOKABLE void removeLine(const QString& productId);
    Q_INVOKABLE void clearCart();
    // Whether a cart line's product is among the loaded products (else the line
    // cannot be edited).
    Q_INVOKABLE bool canEditLine(const QString& productId) const;
    // The complete-sale action (not awaited: the cart and busy flag follow).
    Q_INVOKABLE void checkout();
    // The till's route was popped: the cart is emptied and the form reset.
    Q_INVOKABLE void leave();

    // A cart line's count in its selling unit: "2.5 Cartons", "1 Carton" (Hausa never
    // adds a plural ending).
    static QString lineCountText(const SaleItem& line, bool hausa);
    // One product of the till's list, refreshed from the loaded catalogue first.
    static QVariantMap productRow(const inventory::Product& product, bool hausa);

signals:
    void searchChanged();
    void productsChanged();
    void cartChanged();
    void formChanged();
    // The controller emptied the search: the field gives up the keyboard focus.
    void searchCleared();

private:
    void rebuildProducts();
    void rebuildCart();
    [[nodiscard]] static bool hausa();
    [[nodiscard]] QString field(const char* name) const;
    void setField(const char* name, const QString& value);

    QPointer<PosController> m_pos;
    QPointer<SalesController> m_sales;
    QPointer<inventory::InventoryController> m_inventory;
    QVariantList m_products;
    QVariantList m_cartLines;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace pazuno
