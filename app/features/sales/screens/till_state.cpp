/*
 * Keeps the till's product rows, cart lines and checkout form in step with the registered
 * controllers and hands the user's actions back to them. It holds the row list, the cart lines and
 * a map from product id to cart label that the rows read. A search change refills the rows, a
 * catalogue change appends, reconciles or repaints them, and a cart change repaints just the rows
 * whose label differs. Searches, checkouts and catalogue retries run as spawned coroutines, so the
 * objects they use may be gone after a wait.
 */
#include "features/sales/screens/till_state.h"

#include <QDebug>
#include <QHash>
#include <QJsonDocument>
#include <QSet>
#include <algorithm>
#include <exception>

#include "core/routing/app_router.h"
#include "core/routing/app_routes.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/user_settings/locale_service.h"
#include "core/utils/numeric_input.h"
#include "core/utils/spawn.h"
#include "features/inventory/controllers/inventory_controller.h"
#include "features/inventory/models/unit_definition.h"
#include "features/sales/controllers/cart_stepper.h"
#include "features/sales/controllers/pos_controller.h"
#include "features/sales/controllers/sales_controller.h"
#include "l10n/app_localizations.h"

namespace pazuno {

using inventory::Product;

namespace {

// Takes a controller that is already registered and does not create one. A lookup that throws is
// logged and becomes null, and the till then answers with empty values.
PosController* registeredPos() {
    try {
        return &registry().find<PosController>();
    } catch (const std::exception& error) {
        qWarning().noquote() << "[Till] no till controller:" << error.what();
        return nullptr;
    }
}

const std::vector<Product>& noProducts() {
    static const std::vector<Product> none;
    return none;
}

AppRouter& router() {
    AppRouter* current = AppRouter::current();
    return current ? *current : AppRouter::router();
}

}  // namespace

// Each group of connects depends on its own controller. m_sales is taken before m_inventory, so
// when the catalogue cannot be had the cart is still wired. The row list gets two callbacks: one
// builds a row from a product, the other gives its key, the id, or an empty string for a product
// without one.
TillState::TillState(QObject* parent)
    : QObject(parent),
      m_pos(registeredPos()),
      m_rows([this](const Product& listed) { return rowOf(listed); },
             [](const Product& p) { return p.id.value_or(QString()); }) {
    if (m_pos) {
        try {
            m_sales = &m_pos->salesController();
            m_inventory = &m_pos->inventoryController();
        } catch (const std::exception& error) {
            qWarning().noquote() << "[Till] no cart or catalogue:" << error.what();
        }
        connect(m_pos, &PosController::searchTextChanged, this, &TillState::searchChanged);
        connect(m_pos, &PosController::searchQueryChanged, this, &TillState::searchChanged);
        // A second connection for the same signal: the first announces the query properties, this
        // one refills the rows, whose source may have switched between catalogue and results.
        connect(m_pos, &PosController::searchQueryChanged, this, &TillState::resetProducts);
        connect(m_pos, &PosController::searchResultsChanged, this, &TillState::resetProducts);
        connect(m_pos, &PosController::searchCleared, this, &TillState::searchCleared);
        connect(m_pos, &PosController::saleRecorded, this, &TillState::saleRecorded);
        connect(m_pos, &PosController::formChanged, this, &TillState::formChanged);
        connect(m_pos, &PosController::checkingOutChanged, this, &TillState::processingChanged);
    }
    if (m_sales) {
        connect(m_sales, &SalesController::cartChanged, this, [this] {
            rebuildCart();
            followCart();
        });
        connect(m_sales, &SalesController::isProcessingSaleChanged, this,
                &TillState::processingChanged);
    }
    if (m_inventory) {
        connect(m_inventory, &inventory::InventoryController::catalogueChanged, this, [this] {
            followCatalogue(std::nullopt);
            rebuildCart();  // a line's editability
        });
        connect(m_inventory, &inventory::InventoryController::catalogueAppended, this,
                [this](int first) {
                    followCatalogue(first);
                    rebuildCart();
                });
        connect(m_inventory, &inventory::InventoryController::catalogueErrorChanged, this,
                &TillState::productsChanged);
    }
    // The controllers may already hold a cart and a search, and no signal comes for those, so the
    // first fill is done by hand. followCart goes before resetProducts because the rows read the
    // labels it stores.
    rebuildCart();
    followCart();
    resetProducts();
}

TillState::~TillState() = default;

bool TillState::hausa() { return appStrings()->isHausa(); }

const std::vector<Product>& TillState::catalogue() const {
    return m_inventory ? m_inventory->catalogue() : noProducts();
}

// ---------------------------------------------------------------- search and list

QString TillState::searchText() const { return m_pos ? m_pos->searchText() : QString(); }
void TillState::setSearchText(const QString& text) {
    if (m_pos) m_pos->setSearchText(text);
}
QString TillState::searchQuery() const { return m_pos ? m_pos->searchQuery() : QString(); }
bool TillState::hasSearchQuery() const { return !searchQuery().trimmed().isEmpty(); }

QString TillState::listContent() const {
    if (!m_pos) return QStringLiteral("noProducts");
    // Nothing listed while the catalogue could not be read proves no empty shop and no
    // unknown product: the failure is shown instead.
    const bool unread = catalogue().empty() && m_inventory && m_inventory->catalogueError();
    if (hasSearchQuery()) {
        if (m_pos->isSearching()) return QStringLiteral("searching");
        if (!m_pos->searchResults().empty()) return QStringLiteral("products");
        return unread && !m_retrying ? QStringLiteral("loadFailed") : QStringLiteral("noMatch");
    }
    // Loaded products win over an error: with 40 in the catalogue and a failed later read, the
    // answer is still "products".
    if (!catalogue().empty()) return QStringLiteral("products");
    if (m_retrying) return QStringLiteral("loading");
    return unread ? QStringLiteral("loadFailed") : QStringLiteral("noProducts");
}

QString TillState::loadError() const {
    return m_inventory ? m_inventory->catalogueError().value_or(QString()) : QString();
}

void TillState::retryCatalogue() {
    if (!m_inventory || m_retrying) return;
    // Set before the signal, so that listContent already answers "loading" for an empty catalogue
    // when QML asks, and further calls return at once.
    m_retrying = true;
    emit productsChanged();
    QPointer<inventory::InventoryController> inventory = m_inventory;
    spawn(
        [this, alive = LivenessGuard(this), inventory]() -> QCoro::Task<> {
            if (inventory) {
                QCoro::Task<> load = inventory->fetchProducts(true);
                co_await load;
            }
            // The screen may have closed during the wait. The guard is captured before it and
            // asked here, before m_retrying or a signal touches this object.
            if (!alive) co_return;
            m_retrying = false;
            emit productsChanged();
        },
        QStringLiteral("[Till] catalogue again"));
}

QString TillState::noMatchTitle() const {
    const QString query = searchQuery().trimmed().toLower();
    return appStrings()->text(QStringLiteral("No products match \"%1\"").arg(query),
                              QStringLiteral("Babu kayan da suka dace da \"%1\"").arg(query));
}

Product TillState::refreshed(const Product& product) const {
    // Two empty optionals compare equal, so without this test a product with no id would match the
    // first catalogue entry that has none.
    if (!product.id) return product;
    for (const Product& loaded : catalogue()) {
        if (loaded.id != product.id) continue;
        // The catalogue's copy is taken when it has a filled units list, or has no list but a base
        // unit that is not blank. A copy with an empty list is passed over and the given product
        // returned. The first entry with the id settles it.
        const bool hasUnits = loaded.units && !loaded.units->empty();
        const bool baseOnly =
            !loaded.units && loaded.baseUnit && !loaded.baseUnit->trimmed().isEmpty();
        if (hasUnits || baseOnly) return loaded;
        break;
    }
    return product;
}

// Works from its arguments alone, so the caller supplies the cart label and the language. A
// missing quantity counts as 0, and 0 or less means out of stock.
QVariantMap TillState::productRow(const Product& p, const QString& inCartLabel, bool hausa) {
    const double stock = p.quantity ? p.quantity->toDouble() : 0.0;
    const bool out = stock <= 0;
    const QString base = p.effectiveBaseUnit();
    QVariantList chips;
    const std::vector<inventory::UnitDefinition> packaging = p.packagingUnits();
    if (!packaging.empty()) {
        chips << QVariantMap{{QStringLiteral("label"), base + QStringLiteral(" (base)")},
                             {QStringLiteral("base"), true}};
        for (const inventory::UnitDefinition& unit : packaging)
            chips << QVariantMap{
                {QStringLiteral("label"),
                 QStringLiteral("%1 (%2 %3)").arg(unit.name).arg(unit.conversionFactor).arg(base)},
                {QStringLiteral("base"), false}};
    }
    QVariantMap row;
    row[QStringLiteral("id")] = p.id.value_or(QString());
    row[QStringLiteral("name")] = p.name && !p.name->isEmpty() ? *p.name : QStringLiteral("-");
    row[QStringLiteral("category")] = p.category.value_or(QString()).trimmed();
    row[QStringLiteral("unitChips")] = chips;
    row[QStringLiteral("outOfStock")] = out;
    row[QStringLiteral("stockText")] =
        out ? (hausa ? QStringLiteral("Ya ƙare") : QStringLiteral("Out of stock"))
            : inventory::formatStock(stock, p.units, base);
    // A price the till may not charge is shown as none, never as a figure.
    const std::optional<double> price = p.sellablePrice();
    // A product without a sellable price has price 0.0 as well, so hasPrice is what tells it apart
    // from a real figure.
    row[QStringLiteral("hasPrice")] = price.has_value();
    row[QStringLiteral("price")] = price.value_or(0.0);
    row[QStringLiteral("baseUnit")] = base;
    row[QStringLiteral("image")] = p.primaryImage().value_or(QString());
    // A product in the cart that ran out of stock shows the ordinary out-of-stock row.
    row[QStringLiteral("inCartLabel")] = out ? QString() : inCartLabel;
    return row;
}

QVariantMap TillState::rowOf(const Product& listed) const {
    const Product shown = refreshed(listed);
    return productRow(shown, m_cartLabels.value(shown.id.value_or(QString())), hausa());
}

QVariantList TillState::products() const {
    QVariantList out;
    for (const Product& p : m_rows.records()) out << rowOf(p);
    return out;
}

std::vector<Product> TillState::shownSource() const {
    if (listContent() != QLatin1String("products")) return {};
    // m_pos is not null here, since without it listContent answers "noProducts".
    return hasSearchQuery() ? m_pos->searchResults() : catalogue();
}

void TillState::resetProducts() {
    // Remembers what filled the rows, so that a later catalogue change knows whether it may append
    // to them or must leave the records alone.
    m_rowsAreCatalogue = !hasSearchQuery();
    m_rows.reset(shownSource());
    emit productsChanged();
}

void TillState::followCatalogue(std::optional<int> appendedFrom) {
    // Chooses between repaint, append and reconcile. The flag and the live query are both tested,
    // because the query may have changed before resetProducts refilled the rows.
    if (!m_rowsAreCatalogue || hasSearchQuery()) {
        // A search's answer shows the catalogue's fuller copies: its rows are built again.
        m_rows.repaintRows([](const Product&) { return true; });
    } else if (appendedFrom && listContent() == QLatin1String("products") && !m_rows.empty()) {
        // Keeps the start within the list: with 70 products and a first index of 50, entries 50 to
        // 69 are added; an index of 80 becomes 70 and adds none; a negative one becomes 0.
        const std::vector<Product>& all = catalogue();
        m_rows.append(std::vector<Product>(
            all.begin() + std::min<qsizetype>(qsizetype(all.size()), std::max(0, *appendedFrom)),
            all.end()));
    } else {
        m_rows.reconcile(shownSource());
    }
    emit productsChanged();
}

void TillState::followCart() {
    QHash<QString, QString> labels;
    if (m_sales)
        for (const SaleItem& line : m_sales->cartItems())
            labels.insert(line.productId, CartStepper::cartLabel(line.unitQuantity, line.unit));
    // Collects the ids whose label is new, different or gone. From {A: "1 Pack", B: "2 Packs"} to
    // {A: "2 Packs", C: "1 Pack"} that is A, C and B; a line with an unchanged label is left out.
    QSet<QString> changed;
    for (auto it = labels.cbegin(); it != labels.cend(); ++it)
        if (m_cartLabels.value(it.key()) != it.value()) changed.insert(it.key());
    for (auto it = m_cartLabels.cbegin(); it != m_cartLabels.cend(); ++it)
        if (!labels.contains(it.key())) changed.insert(it.key());
    // Stored before the repaint, because rowOf reads m_cartLabels.
    m_cartLabels = std::move(labels);
    // A change of price alone leaves the labels as they were and needs no repaint.
    if (changed.isEmpty()) return;
    m_rows.repaintRows([&changed](const Product& p) { return p.id && changed.contains(*p.id); });
}

// ---------------------------------------------------------------- cart

void TillState::rebuildCart() {
    QVariantList lines;
    const bool ha = hausa();
    if (m_sales)
        for (const SaleItem& line : m_sales->cartItems())
            lines << QVariantMap{
                {QStringLiteral("productId"), line.productId},
                {QStringLiteral("productName"), line.productName},
                {QStringLiteral("unitPrice"), line.unitPrice},
                {QStringLiteral("unit"), line.unit},
                {QStringLiteral("lineTotal"), line.totalRevenue()},
                {QStringLiteral("label"), CartStepper::cartLabel(line.unitQuantity, line.unit)},
                {QStringLiteral("countText"),
                 CartStepper::cartLabel(line.unitQuantity, line.unit, ha)},
                {QStringLiteral("editable"), canEditLine(line.productId)}};
    m_cartLines = lines;
    emit cartChanged();
}

double TillState::cartTotal() const { return m_sales ? m_sales->cartTotal() : 0.0; }
bool TillState::isProcessingSale() const {
    // Either flag is enough: the controller's checkout and the processing of the sale each count
    // as busy. checkout() relies on this to refuse a second run.
    return (m_sales && m_sales->isProcessingSale()) || (m_pos && m_pos->checkingOut());
}

void TillState::increment(const QString& productId) {
    if (!m_sales) return;
    for (const SaleItem& line : m_sales->cartItems()) {
        if (line.productId == productId) {
            CartStepper::increment(*m_sales, productId, CartStepper::stockLimit(line, catalogue()));
            return;
        }
    }
}

void TillState::decrement(const QString& productId) {
    if (m_sales) CartStepper::decrement(*m_sales, productId);
}

void TillState::removeLine(const QString& productId) {
    if (m_sales) m_sales->removeFromCart(productId);
}

void TillState::clearCart() {
    if (m_sales) m_sales->clearCart();
}

bool TillState::canEditLine(const QString& productId) const {
    for (const Product& p : catalogue())
        if (p.id == productId) return true;
    return false;
}

QVariantMap TillState::productMap(const QString& productId) const {
    auto wire = [](const Product& product) {
        return QJsonDocument::fromJson(json::dumpBytes(product.toJson())).toVariant().toMap();
    };
    if (m_pos)
        for (const Product& p : m_pos->searchResults())
            if (p.id == productId) return wire(refreshed(p));
    for (const Product& p : catalogue())
        if (p.id == productId) return wire(p);
    return {};
}

// Judges the same copy that productMap would hand out: a search result in its refreshed form
// first, then the catalogue's. A product found in neither is answered with true, as nothing known
// here speaks against it.
bool TillState::mayOffer(const QString& productId) const {
    if (m_pos)
        for (const Product& p : m_pos->searchResults())
            if (p.id == productId) return PosController::mayOffer(refreshed(p));
    for (const Product& p : catalogue())
        if (p.id == productId) return PosController::mayOffer(p);
    return true;
}

QString TillState::filterAmount(const QString& previous, const QString& typed) {
    TextEditingValue value{typed, int(typed.size()), int(typed.size())};
    const TextEditingValue old{previous, int(previous.size()), int(previous.size())};
    for (const DecimalTextInputFormatter& formatter : NumericInput::moneyFormatters())
        value = formatter.formatEditUpdate(old, value);
    return value.text;
}

// ---------------------------------------------------------------- form

QString TillState::field(const char* name) const {
    // The name must be one of the controller's properties: Qt answers an unknown one with an
    // invalid value, which turns into an empty string here without an error.
    return m_pos ? m_pos->property(name).toString() : QString();
}
// Through the property system, so the controller's formChanged follows.
void TillState::setField(const char* name, const QString& value) {
    // Equal text is not written again, so a field that echoes the controller's value back does not
    // start another round of change signals.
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
    // An empty status stands for "paid", and " Partial " becomes "partial", so callers can compare
    // plain lower-case words.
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

void TillState::submitSearch(const QString& text) {
    if (!m_pos) return;
    // Captures the controller's pointer and not this, so the search can go on after the screen is
    // closed; the body tests the pointer itself.
    QPointer<PosController> pos = m_pos;
    spawn(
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
    spawn(
        [pos]() -> QCoro::Task<> {
            if (!pos) co_return;
            QCoro::Task<std::optional<Sale>> run = pos->checkout();
            // The result is not used: the signals relayed in the constructor tell the screen about
            // the sale.
            const auto sale = co_await run;
            Q_UNUSED(sale);
        },
        QStringLiteral("[Till] checkout"));
}

// Empties the cart and the checkout fields, each on its own, so one missing controller does not
// stop the other from being reset.
void TillState::leave() {
    // The controllers may already be gone (a sign-out takes them with the screens).
    if (m_sales) m_sales->clearCart();
    if (m_pos) m_pos->resetCheckoutFields();
}

void TillState::openHistory() { router().push(QString::fromLatin1(AppRoutes::salesHistory)); }

void TillState::openCheckoutDetails() {
    router().push(QString::fromLatin1(AppRoutes::checkoutDetails));
}

void TillState::back() { router().pop(); }

}  // namespace pazuno
