#pragma once
// PosController: the till's product search, the way a product enters the cart,
// barcode entry, the "Complete sale" action and its checkout form.
//
// The search box's trimmed text is the search query; 200 ms after its last
// change the query runs against the local catalogue (InventoryController's
// ranked search). Enter in the box first tries the text as a SKU or barcode: a
// match goes into the cart as one base unit and empties the box for the next
// scan; a miss leaves the text as an ordinary search.
//
// checkout makes the checkout record from the form and the cart, checks it,
// asks about a sale that looks like a duplicate, gives the record its
// operation id and has SalesController::createSale record it. One operation id
// (UUID v4) serves every attempt of the same unchanged checkout as long as no
// more than 600 seconds pass between attempts, so a retry after an unclear
// failure is recognised by the server; any change of the priced fields or of
// the cart (its revision) gives a new id, and so do a recorded sale and a
// refusal with a 4xx status.

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <optional>

#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/liveness_guard.h"
#include "core/utils/clock.h"
#include "core/utils/submit_gate.h"
#include "features/inventory/models/inventory_model.h"
#include "features/sales/controllers/sales_controller.h"

namespace pazuno::inventory {
class InventoryController;
}

namespace pazuno {

class PosController : public QObject, public RegistryLifecycle, public WorkOwner {
    Q_OBJECT
    Q_PROPERTY(QString customerName MEMBER m_customerName NOTIFY formChanged)
    Q_PROPERTY(QString customerPhone MEMBER m_customerPhone NOTIFY formChanged)
    Q_PROPERTY(QString customerEmail MEMBER m_customerEmail NOTIFY formChanged)
    Q_PROPERTY(QString paymentMethod READ paymentMethod WRITE setPaymentMethod NOTIFY formChanged)
    Q_PROPERTY(QString selectedPaymentStatus READ selectedPaymentStatus NOTIFY formChanged)
    Q_PROPERTY(QString amountPaid MEMBER m_amountPaid NOTIFY formChanged)
    Q_PROPERTY(QString notes MEMBER m_notes NOTIFY formChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY searchResultsChanged)
public:
    static constexpr std::chrono::seconds operationIdReuseWindow{600};
    static constexpr std::chrono::milliseconds searchDebounce{200};

    explicit PosController(Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~PosController() override;

    // Registry hooks: the debounced search, and one catalogue download (not awaited) so
    // the local catalogue the till searches is filled; the end stops the search.
    void onInit() override;
    void onClose() override;

    // The registered SalesController (the sales binding registers it).
    SalesController& salesController();
    // The registered InventoryController, created and registered first when missing.
    inventory::InventoryController& inventoryController();

    // ---- product search
    [[nodiscard]] QString searchText() const { return m_searchText; }
    // The search box's text as typed; its trimmed form becomes the query (an unchanged
    // query starts nothing).
    void setSearchText(const QString& text);
    [[nodiscard]] QString searchQuery() const { return m_searchQuery; }
    [[nodiscard]] const std::vector<inventory::Product>& searchResults() const {
        return m_searchResults;
    }
    [[nodiscard]] bool isSearching() const { return m_isSearching; }
    // Up to 50 local products for the query, best first; when the local search itself
    // fails, the loaded products whose name, SKU or category contains it.
    QCoro::Task<void> executeSearch(QString query);
    // Empties the box, the query and the results; the screen drops the keyboard focus
    // on searchCleared.
    Q_INVOKABLE void clearSearch();

    // ---- the cart
    struct AddOptions {
        double qty = 1;  // base units
        std::optional<QString> unit;
        std::optional<double> unitPrice;     // per selling unit
        std::optional<double> unitQuantity;  // count in the selling unit
        bool isUpdate = false;               // replace the product's line
    };
    // The one way a product enters the cart: refused (error toast) when its selling price
    // is none (missing or unreadable on the server), not finite, below zero or beyond the
    // largest amount the till takes, whatever price the editor offers (0 is a price), and
    // beyond its stock; otherwise the product's line is replaced (isUpdate) or the line is
    // added or merged by SalesController::addToCart. Defaults: one base unit at the
    // selling price.
    void addItemToCart(const inventory::Product& product, const AddOptions& options);
    void addItemToCart(const inventory::Product& product) { addItemToCart(product, AddOptions{}); }
    // Whether the product may be offered at all (its quantity editor opened, its line
    // added): true with a sellable price; otherwise the till's refusal ("{name} has no
    // valid selling price. Set its price in Inventory to sell it.") is shown and false.
    static bool mayOffer(const inventory::Product& product);

    // ---- barcode entry
    // The search box's Enter: a SKU or barcode match goes into the cart and leaves the
    // box empty; a miss puts the text back as a search.
    QCoro::Task<void> submitSearch(QString text);
    // True when a product was found for the code and handed to the cart.
    QCoro::Task<bool> processBarcode(QString code);
    // The product of candidates that the local store knows under this barcode, or none.
    static QCoro::Task<std::optional<inventory::Product>> localBarcodeMatch(
        QString code, std::vector<inventory::Product> candidates);

    // ---- the form (texts as typed)
    void setCustomerName(const QString& v) { m_customerName = v; }
    void setCustomerPhone(const QString& v) { m_customerPhone = v; }
    void setCustomerEmail(const QString& v) { m_customerEmail = v; }
    void setAmountPaid(const QString& v) { m_amountPaid = v; }
    void setNotes(const QString& v) { m_notes = v; }
    [[nodiscard]] QString paymentMethod() const { return m_paymentMethod; }
    Q_INVOKABLE void setPaymentMethod(const QString& value);
    [[nodiscard]] QString paymentStatus() const { return m_paymentStatus; }
    [[nodiscard]] QString selectedPaymentStatus() const { return m_paymentStatus; }
    Q_INVOKABLE void setPaymentStatus(const QString& value);
    // Back to a fresh form (and no pending operation id); the cart is not touched.
    Q_INVOKABLE void resetCheckoutFields();

    // ---- checkout
    // The complete-sale action: the recorded sale, or none (the user was told why). One
    // at a time: while a checkout runs (its duplicate-sale question included) another is
    // ignored and gives none.
    QCoro::Task<std::optional<Sale>> checkout();
    // A checkout is under way.
    [[nodiscard]] bool checkingOut() const { return m_checkout.busy(); }
    // True when the sale may proceed; otherwise the reason was shown in an error toast.
    bool validateCheckout();
    // The form and the cart as one checkout, without its operation id.
    [[nodiscard]] Checkout checkoutRecord();
    // The operation id for this attempt (reused or new); updates the pending state.
    QString operationIdForCheckout(const Checkout& checkout);
    void clearPendingCheckout();
    [[nodiscard]] const std::optional<QString>& pendingOperationId() const {
        return m_pendingOperationId;
    }

    // The duplicate dialog's message for the sale found.
    static QString duplicateSaleMessage(const Sale& existing);

signals:
    void formChanged();
    void searchTextChanged();
    void searchQueryChanged();
    void searchResultsChanged();
    void searchCleared();
    void checkingOutChanged();
    // A checkout recorded its sale (online, or kept on this device) and the form is fresh:
    // the next sale starts at the search.
    void saleRecorded();

private:
    void setSearching(bool searching);
    void setSearchResults(std::vector<inventory::Product> results);

    Clock& m_clock;
    std::unique_ptr<ClockTimer> m_searchTimer;
    QString m_searchText;
    QString m_searchQuery;
    std::vector<inventory::Product> m_searchResults;
    bool m_isSearching = false;
    QString m_customerName;
    QString m_customerPhone;
    QString m_customerEmail;
    QString m_paymentMethod = QStringLiteral("cash");
    QString m_paymentStatus = QStringLiteral("paid");
    QString m_amountPaid;
    QString m_notes;

    std::optional<QString> m_pendingOperationId;
    std::optional<CheckoutFingerprint> m_pendingFingerprint;
    QPointer<SalesController> m_pendingSalesController;
    std::optional<int> m_pendingCartRevision;
    std::optional<QDateTime> m_pendingUsedAt;
    SubmitGate m_checkout{[this] { emit checkingOutChanged(); }};
};

}  // namespace pazuno
