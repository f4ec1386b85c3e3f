#include "features/sales/screens/till_state.h"

#include <QDebug>

#include "core/services/locale_service.h"
#include "core/services/service_registry.h"
#include "core/utils/extensions.h"
#include "features/inventory/controllers/detached_task.h"
#include "features/inventory/controllers/inventory_controller.h"
#include "features/inventory/models/unit_definition.h"
#include "features/sales/controllers/pos_controller.h"
#include "features/sales/controllers/sales_controller.h"
#include "l10n/app_localizations.h"

namespace pazuno {

using inventory::Product;

namespace {

PosController* posOrNull() {
    try {
        if (auto* found = registry().maybeFind<PosController>()) return found;
        return &registry().put<PosController>(std::make_unique<PosController>());
    } catch (const std::exception& error) {
        qWarning().noquote() << "[Till] no till controller:" << error.what();
        return nullptr;
    }
}

// The loaded copy of a product when it carries units (or has none but a base unit):
// it holds the newest stock and price.
Product refreshed(const Product& product) {
    auto* inventory = registry().maybeFind<inventory::InventoryController>();
    if (!inventory || !product.id) return product;
    for (const Product& loaded : inventory->products()) {
        if (loaded.id != product.id) continue;
        const bool hasUnits = loaded.units && !loaded.units->empty();
        const bool baseOnly =
            !loaded.units && loaded.baseUnit && !loaded.baseUnit->trimmed().isEmpty();
        if (hasUnits || baseOnly) return loaded;
    }
    return product;
}

}  // namespace

TillState::TillState(QObject* parent) : QObject(parent), m_pos(posOrNull()) {
    if (m_pos) {
        try {
            m_sales = &m_pos->salesController();
            m_inventory = &m_pos->inventoryController();
        } catch (const std::exception& error) {
            qWarning().noquote() << "[Till] controllers missing:" << error.what();
        }
        connect(m_pos, &PosController::searchTextChanged, this, &TillState::searchChanged);
        connect(m_pos, &PosController::searchQueryChanged, this, &TillState::searchChanged);
        connect(m_pos, &PosController::searchQueryChanged, this, &TillState::rebuildProducts);
        connect(m_pos, &PosController::searchResultsChanged, this, &TillState::rebuildProducts);
        connect(m_pos, &PosController::searchCleared, this, &TillState::searchCleared);
        connect(m_pos, &PosController::formChanged, this, &TillState::formChanged);
    }
    if (m_sales) {
        connect(m_sales, &SalesController::cartChanged, this, &TillState::rebuildCart);
        connect(m_sales, &SalesController::isProcessingSaleChanged, this, &TillState::cartChanged);
    }
    if (m_inventory) {
        connect(m_inventory, &inventory::InventoryController::productsChanged, this,
                &TillState::rebuildProducts);
        connect(m_inventory, &inventory::InventoryController::stateChanged, this,
                &TillState::rebuildProducts);
    }
    rebuildProducts();
    rebuildCart();
}

TillState::~TillState() { *m_alive = false; }

bool TillState::hausa() { return appStrings()->isHausa(); }

// ---------------------------------------------------------------- search and list

QString TillState::searchText() const { return m_pos ? m_pos->searchText() : QString(); }
void TillState::setSearchText(const QString& text) {
    if (m_pos) m_pos->setSearchText(text);
}
QString TillState::searchQuery() const { return m_pos ? m_pos->searchQuery() : QString(); }

QString TillState::listContent() const {
    if (!m_pos) return QStringLiteral("noProducts");
    if (!m_pos->searchQuery().isEmpty()) {
        if (m_pos->isSearching()) return QStringLiteral("loading");
        return m_pos->searchResults().empty() ? QStringLiteral("noMatch")
                                              : QStringLiteral("products");
    }
    return m_inventory && !m_inventory->products().empty() ? QStringLiteral("products")
                                                           : QStringLiteral("noProducts");
}

QString TillState::noMatchTitle() const {
    const QString query = searchQuery().trimmed().toLower();
    return appStrings()->text(QStringLiteral("No products match \"%1\"").arg(query),
                              QStringLiteral("Babu kayan da suka dace da \"%1\"").arg(query));
}

QVariantMap TillState::productRow(const Product& original, bool hausa) {
    const Product p = refreshed(original);
    const double stock = p.quantity ? p.quantity->toDouble() : 0.0;
    const bool out = stock <= 0;
    const QString base = p.effectiveBaseUnit();
    QVariantMap row;
    row[QStringLiteral("id")] = p.id.value_or(QString());
    row[QStringLiteral("name")] = p.name && !p.name->isEmpty() ? *p.name : QStringLiteral("-");
    row[QStringLiteral("category")] = p.category.value_or(QString()).trimmed();
    QVariantList chips;
    const auto packaging = p.packagingUnits();
    if (!packaging.empty()) {
        chips << QVariantMap{{QStringLiteral("label"), base + QStringLiteral(" (base)")},
                             {QStringLiteral("base"), true}};
        for (const auto& unit : packaging)
            chips << QVariantMap{
                {QStringLiteral("label"),
                 QStringLiteral("%1 (%2 %3)").arg(unit.name).arg(unit.conversionFactor).arg(base)},
                {QStringLiteral("base"), false}};
    }
    row[QStringLiteral("unitChips")] = chips;
    row[QStringLiteral("outOfStock")] = out;
    row[QStringLiteral("stockText")] =
        out ? (hausa ? QStringLiteral("Ya ƙare") : QStringLiteral("Out of stock"))
            : inventory::formatStock(stock, p.units, base);
    row[QStringLiteral("price")] = p.sellingPrice ? p.sellingPrice->toDouble() : 0.0;
    row[QStringLiteral("perUnit")] = QStringLiteral("/ ") + base;
    row[QStringLiteral("image")] = p.primaryImage().value_or(QString());
    return row;
}

void TillState::rebuildProducts() {
    QVariantList rows;
    const bool ha = hausa();
    if (m_pos && !m_pos->searchQuery().isEmpty()) {
        if (!m_pos->isSearching())
            for (const Product& p : m_pos->searchResults()) rows << productRow(p, ha);
    } else if (m_inventory) {
        for (const Product& p : m_inventory->products()) rows << productRow(p, ha);
    }
    m_products = rows;
    emit productsChanged();
}

// ---------------------------------------------------------------- cart

QString TillState::lineCountText(const SaleItem& line, bool hausa) {
    const QString count = NumExtensions::toCleanQuantity(line.unitQuantity);
    const bool one = line.unitQuantity == 1.0;
    return count + QLatin1Char(' ') + line.unit + (hausa || one ? QString() : QStringLiteral("s"));
}

void TillState::rebuildCart() {
    QVariantList lines;
    const bool ha = hausa();
    if (m_sales)
        for (const SaleItem& line : m_sales->cartItems())
            lines << QVariantMap{{QStringLiteral("productId"), line.productId},
                                 {QStringLiteral("name"), line.productName},
                                 {QStringLiteral("unitPrice"), line.unitPrice},
                                 {QStringLiteral("countText"), lineCountText(line, ha)},
                                 {QStringLiteral("total"), line.totalRevenue()}};
    m_cartLines = lines;
    emit cartChanged();
}

double TillState::cartTotal() const { return m_sales ? m_sales->cartTotal() : 0.0; }
bool TillState::isProcessingSale() const { return m_sales && m_sales->isProcessingSale(); }

void TillState::removeLine(const QString& productId) {
    if (m_sales) m_sales->removeFromCart(productId);
}
void TillState::clearCart() {
    if (m_sales) m_sales->clearCart();
}

bool TillState::canEditLine(const QString& productId) const {
    if (!m_inventory) return false;
    for (const Product& p : m_inventory->products())
        if (p.id == productId) return true;
    return false;
}

// ---------------------------------------------------------------- form

QString TillState::field(const char* name) const {
    return m_pos ? m_pos->property(name).toString() : QString();
}
// Through the property system, so the controller's formChanged follows.
void TillState::setField(const char* name, const QString& value) {
    if (m_pos && m_pos->property(name).toString() != value) m_pos->setProperty(name, value);
}
QString TillState::customerName() const { return field("customerName"); }
void TillState::setCustomerName(const QString& v) { setField("customerName", v); }
QString TillState::customerPhone() const { return field("customerPhone"); }
void TillState::setCustomerPhone(const QString& v) { setField("customerPhone", v); }
QString TillState::customerEmail() const { return field("customerEmail"); }
void TillState::setCustomerEmail(const QString& v) { setField("customerEmail", v); }
QString TillState::amountPaid() const { return field("amountPaid"); }
void TillState::setAmountPaid(const QString& v) { setField("amountPaid", v); }
QString TillState::notes() const { return field("notes"); }
void TillState::setNotes(const QString& v) { setField("notes", v); }

QString TillState::paymentMethod() const { return m_pos ? m_pos->paymentMethod() : QString(); }
void TillState::setPaymentMethod(const QString& v) {
    if (m_pos) m_pos->setPaymentMethod(v);
}
QString TillState::paymentStatus() const { return m_pos ? m_pos->paymentStatus() : QString(); }
void TillState::setPaymentStatus(const QString& v) {
    if (m_pos) m_pos->setPaymentStatus(v);
}

QString TillState::statusChoice() const {
    const QString status = paymentStatus().trimmed().toLower();
    return status.isEmpty() ? QStringLiteral("paid") : status;
}
QString TillState::methodChoice() const {
    const QString method = paymentMethod().toLower();
    return method.isEmpty() ? QStringLiteral("cash") : method;
}
bool TillState::customerRequired() const {
    const QString status = statusChoice();
    return status == QLatin1String("pending") || status == QLatin1String("partial");
}

// ---------------------------------------------------------------- actions

void TillState::submitSearch() {
    if (!m_pos) return;
    QPointer<PosController> pos = m_pos;
    const QString text = m_pos->searchText();
    inventory::runDetached(
        [pos, text]() -> QCoro::Task<> {
            if (!pos) co_return;
            QCoro::Task<void> submit = pos->submitSearch(text);
            co_await submit;
        },
        QStringLiteral("[Till] barcode entry"));
}

void TillState::clearSearch() {
    if (m_pos) m_pos->clearSearch();
}

void TillState::checkout() {
    if (!m_pos || isProcessingSale()) return;
    QPointer<PosController> pos = m_pos;
    inventory::runDetached(
        [pos]() -> QCoro::Task<> {
            if (!pos) co_return;
            QCoro::Task<std::optional<Sale>> run = pos->checkout();
            const auto sale = co_await run;
            Q_UNUSED(sale);
        },
        QStringLiteral("[Till] checkout"));
}

void TillState::leave() {
    // The controllers may already be gone (a sign-out takes them with the screens).
    if (m_sales) m_sales->clearCart();
    if (m_pos) m_pos->resetCheckoutFields();
}

}  // namespace pazuno
