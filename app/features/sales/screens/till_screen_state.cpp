/*
 * Turns the state of the sales, search and catalogue controllers into QVariant lists, texts and
 * flags that QML can bind to, and passes button presses back to those controllers. Nothing is
 * cached here: a getter reads the controllers again at each call, so the signals wired in the
 * constructor are what makes a binding refresh. The controllers are held by QPointer and may
 * vanish, so methods that use them test them first and fall back to an empty answer. Product cards
 * combine the listed product, the catalogue's copy of it and the cart line with the same id.
 */
#include "features/sales/screens/till_screen_state.h"

#include <QDebug>
#include <QJsonDocument>
#include <exception>

#include "core/routing/app_router.h"
#include "core/routing/app_routes.h"
#include "core/services/service_registry.h"
#include "core/utils/numeric_input.h"
#include "features/inventory/controllers/inventory_controller.h"
#include "features/sales/controllers/cart_stepper.h"
#include "features/sales/controllers/pos_controller.h"
#include "features/sales/controllers/sales_controller.h"

namespace pazuno {

using inventory::Product;

namespace {

// Uses the registered controller, or registers a new one, which the registry then owns. A failure
// in either step is logged and becomes null, so the screen still opens, empty, instead of the
// exception escaping the constructor.
PosController* registeredPos() {
    try {
        if (auto* found = registry().maybeFind<PosController>()) return found;
        return &registry().put<PosController>(std::make_unique<PosController>());
    } catch (const std::exception& error) {
        qWarning().noquote() << "[Till] no till controller:" << error.what();
        return nullptr;
    }
}

// A function-local static, so that catalogue() can hand out a reference that stays valid after the
// call even when there is no inventory controller.
const std::vector<Product>& noProducts() {
    static const std::vector<Product> none;
    return none;
}

AppRouter& router() {
    AppRouter* current = AppRouter::current();
    return current ? *current : AppRouter::router();
}

}  // namespace

TillScreenState::TillScreenState(QObject* parent) : QObject(parent), m_pos(registeredPos()) {
    if (!m_pos) return;
    try {
        m_sales = &m_pos->salesController();
        m_inventory = &m_pos->inventoryController();
    } catch (const std::exception& error) {
        qWarning().noquote() << "[Till] no cart or catalogue:" << error.what();
        // Stops before the connects below, which need both the cart and the catalogue as senders.
        return;
    }
    connect(m_pos, &PosController::searchTextChanged, this, &TillScreenState::searchTextChanged);
    // listContent, noMatchTitle, hasSearchQuery and products all notify through productsChanged,
    // so a new query and new results must both raise it.
    for (auto signal : {&PosController::searchQueryChanged, &PosController::searchResultsChanged})
        connect(m_pos, signal, this, &TillScreenState::productsChanged);
    connect(m_sales, &SalesController::cartChanged, this, [this] {
        emit cartChanged();
        emit productsChanged();  // the in-cart pills
    });
    connect(m_sales, &SalesController::isProcessingSaleChanged, this,
            &TillScreenState::processingChanged);
    connect(m_inventory, &inventory::InventoryController::productsChanged, this, [this] {
        emit productsChanged();
        emit cartChanged();  // a line's stock limit and editability
    });
}

TillScreenState::~TillScreenState() = default;

QObject* TillScreenState::posObject() const { return m_pos.data(); }

const std::vector<Product>& TillScreenState::catalogue() const {
    return m_inventory ? m_inventory->products() : noProducts();
}

// ---- the cart

QVariantList TillScreenState::cartLines() const {
    QVariantList lines;
    if (!m_sales) return lines;
    for (const SaleItem& line : m_sales->cartItems()) {
        QVariantMap row;
        row[QStringLiteral("productId")] = line.productId;
        row[QStringLiteral("productName")] = line.productName;
        row[QStringLiteral("unitPrice")] = line.unitPrice;
        row[QStringLiteral("unit")] = line.unit;
        row[QStringLiteral("lineTotal")] = line.totalRevenue();
        row[QStringLiteral("label")] = CartStepper::cartLabel(line.unitQuantity, line.unit);
        row[QStringLiteral("editable")] = isLoaded(line.productId);
        lines.push_back(row);
    }
    return lines;
}

int TillScreenState::cartCount() const { return m_sales ? int(m_sales->cartItems().size()) : 0; }

double TillScreenState::cartTotal() const { return m_sales ? m_sales->cartTotal() : 0.0; }

bool TillScreenState::isProcessingSale() const { return m_sales && m_sales->isProcessingSale(); }

// ---- the product list

QString TillScreenState::listContent() const {
    if (!m_pos) return QStringLiteral("noProducts");
    // A query of blanks counts as no query and shows the catalogue. While a search runs,
    // "searching" wins over any results already held, so products() returns no cards until it
    // ends.
    if (!m_pos->searchQuery().trimmed().isEmpty()) {
        if (m_pos->isSearching()) return QStringLiteral("searching");
        return m_pos->searchResults().empty() ? QStringLiteral("noMatch")
                                              : QStringLiteral("products");
    }
    return catalogue().empty() ? QStringLiteral("noProducts") : QStringLiteral("products");
}

QString TillScreenState::noMatchTitle() const {
    const QString query = m_pos ? m_pos->searchQuery().trimmed().toLower() : QString();
    return QStringLiteral("No products match \"%1\"").arg(query);
}

bool TillScreenState::hasSearchQuery() const {
    return m_pos && !m_pos->searchQuery().trimmed().isEmpty();
}

QString TillScreenState::searchText() const { return m_pos ? m_pos->searchText() : QString(); }

void TillScreenState::setSearchText(const QString& text) {
    if (m_pos) m_pos->setSearchText(text);
}

// Finds the catalogue's copy by id and prefers it when it says more about units: a filled units
// list, or no list at all but a base unit. A copy whose list is present but empty loses, and the
// product is returned as it came. The first entry with the id decides.
Product TillScreenState::refreshed(const Product& product) const {
    for (const Product& loaded : catalogue()) {
        if (loaded.id != product.id) continue;
        const bool hasUnits = loaded.units && !loaded.units->empty();
        const bool baseOnly = !loaded.units && loaded.baseUnit;
        if (hasUnits || baseOnly) return loaded;
        break;
    }
    return product;
}

QVariantMap TillScreenState::productCard(const Product& p, const QString& inCartLabel) {
    // A missing quantity counts as 0, and 0 or less is out of stock.
    const double stock = p.quantity ? p.quantity->toDouble() : 0;
    const bool out = stock <= 0;
    const QString base = p.effectiveBaseUnit();
    QVariantList chips;
    const std::vector<inventory::UnitDefinition> packaging = p.packagingUnits();
    // Without packaging units there are no chips, not even the base one. With base "piece" and a
    // unit "Pack" of factor 12 the chips read "piece (base)" and "Pack (12 piece)".
    if (!packaging.empty()) {
        chips.push_back(QVariantMap{{QStringLiteral("label"), base + QStringLiteral(" (base)")},
                                    {QStringLiteral("base"), true}});
        for (const inventory::UnitDefinition& unit : packaging) {
            chips.push_back(QVariantMap{
                {QStringLiteral("label"),
                 QStringLiteral("%1 (%2 %3)").arg(unit.name).arg(unit.conversionFactor).arg(base)},
                {QStringLiteral("base"), false}});
        }
    }
    QVariantMap card;
    card[QStringLiteral("id")] = p.id.value_or(QString());
    card[QStringLiteral("name")] = p.name && !p.name->isEmpty() ? *p.name : QStringLiteral("-");
    card[QStringLiteral("category")] = p.category.value_or(QString());
    card[QStringLiteral("unitChips")] = chips;
    card[QStringLiteral("outOfStock")] = out;
    card[QStringLiteral("stockText")] =
        out ? QStringLiteral("Out of stock") : inventory::formatStock(stock, p.units, base);
    card[QStringLiteral("price")] = p.sellingPrice ? p.sellingPrice->toDouble() : 0.0;
    card[QStringLiteral("baseUnit")] = base;
    card[QStringLiteral("image")] = p.primaryImage().value_or(QString());
    // A product in the cart that ran out of stock shows the ordinary out-of-stock card.
    card[QStringLiteral("inCartLabel")] = out ? QString() : inCartLabel;
    return card;
}

QVariantList TillScreenState::products() const {
    QVariantList cards;
    // Covers "searching", "noMatch" and "noProducts" at once; past this line m_pos is set and the
    // chosen source has entries.
    if (!m_pos || listContent() != QStringLiteral("products")) return cards;
    // Indexed by product id so that each card finds its cart line without walking the cart again.
    // Were two lines to share an id, the later one would give the label.
    QHash<QString, const SaleItem*> lines;
    if (m_sales)
        for (const SaleItem& line : m_sales->cartItems()) lines.insert(line.productId, &line);
    const std::vector<Product>& source = hasSearchQuery() ? m_pos->searchResults() : catalogue();
    for (const Product& listed : source) {
        const Product shown = refreshed(listed);
        const SaleItem* line = lines.value(shown.id.value_or(QString()), nullptr);
        cards.push_back(productCard(
            shown, line ? CartStepper::cartLabel(line->unitQuantity, line->unit) : QString()));
    }
    return cards;
}

// ---- actions

void TillScreenState::increment(const QString& productId) {
    if (!m_sales) return;
    for (const SaleItem& line : m_sales->cartItems()) {
        if (line.productId == productId) {
            // The limit comes from the line and the loaded products. The return right after the
            // step matters: the step may change the cart, and the loop must not go on over a
            // changed list.
            CartStepper::increment(*m_sales, productId, CartStepper::stockLimit(line, catalogue()));
            return;
        }
    }
}

void TillScreenState::decrement(const QString& productId) {
    if (m_sales) CartStepper::decrement(*m_sales, productId);
}

void TillScreenState::remove(const QString& productId) {
    if (m_sales) m_sales->removeFromCart(productId);
}

void TillScreenState::clearCart() {
    if (m_sales) m_sales->clearCart();
}

void TillScreenState::clearSearch() {
    if (m_pos) m_pos->clearSearch();
}

void TillScreenState::submitSearch(const QString& text) {
    if (!m_pos) return;
    // The pointer and the text are parameters, not captures: a coroutine copies its parameters
    // into its frame, while captures would die with the temporary lambda at the end of this
    // statement. Errors are caught inside because nobody awaits the task.
    [](QPointer<PosController> pos, QString typed) -> QCoro::Task<> {
        try {
            auto task = pos->submitSearch(std::move(typed));
            co_await task;
        } catch (const std::exception& error) {
            qWarning().noquote() << "[Till] search failed:" << error.what();
        }
    }(m_pos, text);
}

QVariantMap TillScreenState::productMap(const QString& productId) const {
    // Writes the product as JSON and parses it back, which leaves plain maps, lists and values
    // that QML can read.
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

bool TillScreenState::isLoaded(const QString& productId) const {
    for (const Product& p : catalogue())
        if (p.id == productId) return true;
    return false;
}

QString TillScreenState::filterAmount(const QString& previous, const QString& typed) {
    // Both values put the cursor at the end of their text. Each formatter compares the same old
    // text with the result of the one before it. With at most 2 decimals allowed, going from
    // "12.34" to "12.345" gives back "12.34".
    TextEditingValue value{typed, int(typed.size()), int(typed.size())};
    const TextEditingValue old{previous, int(previous.size()), int(previous.size())};
    for (const DecimalTextInputFormatter& formatter : NumericInput::moneyFormatters())
        value = formatter.formatEditUpdate(old, value);
    return value.text;
}

void TillScreenState::checkout() {
    // A press while a sale is being processed is dropped, so that it does not start a second
    // checkout.
    if (!m_pos || isProcessingSale()) return;
    [](QPointer<PosController> pos) -> QCoro::Task<> {
        try {
            auto task = pos->checkout();
            co_await task;
        } catch (const std::exception& error) {
            qWarning().noquote() << "[Till] checkout failed:" << error.what();
        }
    }(m_pos);
}

void TillScreenState::openHistory() { router().push(QString::fromLatin1(AppRoutes::salesHistory)); }

void TillScreenState::openCheckoutDetails() {
    router().push(QString::fromLatin1(AppRoutes::checkoutDetails));
}

void TillScreenState::back() { router().pop(); }

}  // namespace pazuno
