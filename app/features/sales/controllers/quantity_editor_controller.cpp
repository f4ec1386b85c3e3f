/*
 * Turns a product, or the cart line being edited, into an editable count, selling unit and price
 * per unit, and hands the result to the till. open and openProduct find the product and start
 * init, which fills the fields in two stages around a possible wait for the packaging sizes. From
 * then on the handlers change m_unitQuantity, m_selectedUnit and the two field texts, while
 * limits, labels and totals are worked out from them and m_product on each read. That is why one
 * changed signal serves all properties. submit tests the whole state again through canSubmit
 * before the line leaves.
 */
#include "features/sales/controllers/quantity_editor_controller.h"

#include <QDebug>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/services/session/liveness_guard.h"
#include "core/utils/extensions.h"
#include "core/utils/host_diagnostics.h"
#include "core/utils/role_helper.h"
#include "core/utils/spawn.h"
#include "core/widgets/pazuno_money.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/inventory/controllers/inventory_controller.h"
#include "features/inventory/models/unit_definition.h"
#include "features/sales/controllers/pos_controller.h"
#include "features/sales/controllers/sales_controller.h"

namespace pazuno {

using inventory::InventoryController;
using inventory::Product;
using inventory::UnitDefinition;

namespace {

constexpr double kTolerance = 1e-9;

// Infinity and NaN both make the subtraction NaN, which fails the comparison, so neither counts as
// whole.
bool isWhole(double value) { return std::fabs(value - std::round(value)) < kTolerance; }

// An absent stock reads as 0, which leaves nothing to sell; an absent cost reads as 0, so the
// price need only be above 0.
double numberOr0(const std::optional<inventory::Number>& n) { return n ? n->toDouble() : 0.0; }

const QString kRestrictedPriceMessage = QStringLiteral("Price is too low for this product.");

// The loaded catalogue's copy of the product when it knows the packaging sizes (it knows
// them best), else the product as given.
Product fullestCopy(Product product) {
    if (auto* catalogue = registry().maybeFind<InventoryController>()) {
        for (const Product& loaded : catalogue->catalogue()) {
            // A product without an id matches nothing and comes back as given.
            if (!product.id || loaded.id != product.id) continue;
            const bool hasUnits = loaded.units && !loaded.units->empty();
            // No unit list but a base unit also counts as knowing the sizes: the product is sold
            // in its base unit alone. A list that is present but empty meets neither test.
            const bool baseOnly = !loaded.units && loaded.baseUnit;
            if (hasUnits || baseOnly) return loaded;
            // The first entry with the id decides; later ones are not looked at.
            break;
        }
    }
    return product;
}

// The price the product may be sold at per base unit; 0 for a product the till refuses
// (such a product is never offered, and its line cannot be confirmed).
double sellingPriceOf(const Product& product) {
    return product.sellablePrice().value_or(0.0);
}

}  // namespace

// The role is looked up at each call, not stored here, so a change of user while the editor is
// open takes effect at the next price check.
QuantityEditorController::QuantityEditorController(QObject* parent)
    : QuantityEditorController(
          []() -> std::optional<QString> {
              const auto* auth = registry().maybeFind<AuthController>();
              if (!auth || !auth->currentUser()) return std::nullopt;
              return auth->currentUser()->role;
          },
          parent) {}

QuantityEditorController::QuantityEditorController(RoleSource role, QObject* parent)
    : QObject(parent), m_role(std::move(role)) {}

// A destructor's body runs before the members are destroyed, so endWork() is called while they
// still exist.
QuantityEditorController::~QuantityEditorController() { endWork(); }

// The first stage sets product, unit and count; the second, after the possible wait, sets the unit
// list and the price. m_ready is false in between, which keeps canSubmit false until both are
// done.
QCoro::Task<void> QuantityEditorController::init(Product product,
                                                 std::optional<SaleItem> existingLine) {
    // Taken before the wait, because afterwards this object may be gone and touching a member
    // would be invalid.
    const LivenessGuard alive(this);
    m_ready = false;
    // submit seals this gate after a hand-over, so without the reset a second opening of the same
    // controller could not submit.
    m_submit.reset();
    m_existingLine = std::move(existingLine);
    m_product = fullestCopy(std::move(product));
    const QString base = m_product.effectiveBaseUnit();
    const SaleItem* line = m_existingLine ? &*m_existingLine : nullptr;
    m_selectedUnit = line && !line->unit.isEmpty() ? line->unit : base;
    // A line without a count in its own unit falls back to its quantity: unitQuantity 0 and
    // quantity 3 open the editor at 3.
    double count = line ? (line->unitQuantity > 0 ? line->unitQuantity : line->quantity) : 1.0;
    // Written as a negation so that NaN, for which each comparison is false, also becomes 1.
    if (!(count > 0)) count = 1.0;
    m_unitQuantity = count;
    m_quantityText = NumExtensions::toCleanQuantity(count);
    m_units.clear();
    m_priceError.reset();
    m_quantityError.reset();
    // Listeners can already show the product and the count while the sizes are being fetched; the
    // unit list is still empty.
    emit changed();

    std::vector<UnitDefinition> found = m_product.units.value_or(std::vector<UnitDefinition>{});
    // The fetch is a fallback: it runs only when the product carries no sizes and has an id to ask
    // with.
    if (found.empty() && m_product.id) {
        if (auto* catalogue = registry().maybeFind<InventoryController>()) {
            try {
                QCoro::Task<std::vector<UnitDefinition>> fetch =
                    catalogue->fetchProductUnits(*m_product.id);
                std::vector<UnitDefinition> fetched = co_await fetch;
                if (!alive) co_return;
                if (!fetched.empty()) found = std::move(fetched);
            } catch (...) {
                // A failed fetch is not an error for the user: the editor carries on with the base
                // unit alone.
                if (!alive) co_return;
            }
        }
    }

    const QString baseKey = base.toLower();
    std::vector<UnitDefinition> units;
    // Entries named like the base unit are dropped whatever their case, so the product's own
    // spelling wins. With base Bottle, the list bottle 1, Carton 24 becomes Carton 24, and the
    // next step adds Bottle 1.
    for (const UnitDefinition& unit : found)
        if (unit.name.toLower() != baseKey) units.push_back(unit);
    if (std::none_of(units.begin(), units.end(),
                     [](const UnitDefinition& u) { return u.conversionFactor == 1; }))
        units.emplace_back(base, 1);
    // Largest size first; the stable sort leaves units with equal factors in the order they came.
    std::stable_sort(units.begin(), units.end(),
                     [](const UnitDefinition& a, const UnitDefinition& b) {
                         return a.conversionFactor > b.conversionFactor;
                     });
    m_units = std::move(units);
    const auto selected = unitNamedIgnoringCase(m_selectedUnit);
    // A cart line's unit that matches no entry gives way to the base unit, with factor 1 for the
    // price below.
    if (!selected) m_selectedUnit = base;
    const qint64 selectedFactor = selected ? selected->conversionFactor : 1;
    // An edited line keeps the price it was given. A new one starts from the base price times the
    // factor: 50 a bottle and 24 to the carton give 1200.
    m_priceText = priceTextOf(line ? line->unitPrice
                                   : sellingPriceOf(m_product) * double(selectedFactor));
    // Cleared a second time because the fields could be edited, and so gain errors, while the
    // fetch was waiting.
    m_priceError.reset();
    m_quantityError.reset();
    m_ready = true;
    emit changed();
    // The editor has its fields and the keyboard: what a test at the keyboard waits for.
    if (hostDiagnostics())
        qInfo().noquote() << QStringLiteral("[App] editor: ") + title() + QStringLiteral(" ") +
                                 productName();
}

namespace {

const QString kPreparing = QStringLiteral("[QuantityEditor] preparing");

// Empty when there is no sales controller or no such line. init then gets no line, so even a
// request to edit opens as adding.
std::optional<SaleItem> cartLineOf(const QString& productId) {
    std::optional<SaleItem> line;
    if (auto* sales = registry().maybeFind<SalesController>()) {
        // The loop does not stop at a match, so of several lines for one product the last is
        // taken.
        for (const SaleItem& item : sales->cartItems())
            if (item.productId == productId) line = item;
    }
    return line;
}

}  // namespace

bool QuantityEditorController::openProduct(const QVariantMap& map, bool editLine) {
    Product product;
    // The map goes through JSON text so that the model's own parser reads it; whatever that parser
    // rejects ends as a warning and false.
    try {
        product = Product::fromJson(json::parse(
            QJsonDocument::fromVariant(map).toJson(QJsonDocument::Compact).toStdString()));
    } catch (const std::exception& e) {
        qWarning().noquote() << "[QuantityEditor] unreadable product:" << e.what();
        return false;
    }
    // The offer check sees the same fuller copy that init will hold. Editing skips it, so a line
    // already in the cart can still be opened.
    if (!editLine && !PosController::mayOffer(fullestCopy(product))) return false;
    const QString id = product.id.value_or(QString());
    // The result true means that preparing has begun; whether the editor is filled is told by
    // ready.
    spawn(init(product, editLine ? cartLineOf(id) : std::nullopt), kPreparing);
    return true;
}

bool QuantityEditorController::open(const QString& productId, bool editLine) {
    std::optional<Product> product;
    auto pick = [&](const std::vector<Product>& list) {
        for (const Product& p : list) {
            if (p.id == productId) {
                product = p;
                return;
            }
        }
    };
    // The till's search results come first, and the catalogue is searched only when they do not
    // hold the id.
    if (auto* pos = registry().maybeFind<PosController>()) pick(pos->searchResults());
    if (!product) {
        if (auto* catalogue = registry().maybeFind<InventoryController>())
            pick(catalogue->catalogue());
    }
    if (!product) return false;
    if (!editLine && !PosController::mayOffer(fullestCopy(*product))) return false;
    spawn(init(*product, editLine ? cartLineOf(productId) : std::nullopt), kPreparing);
    return true;
}

// ---- derived values

QString QuantityEditorController::title() const {
    return editing() ? QStringLiteral("Edit item") : QStringLiteral("Add to cart");
}

QString QuantityEditorController::submitLabel() const {
    return editing() ? QStringLiteral("Update cart") : QStringLiteral("Add to cart");
}

UnitDefinition QuantityEditorController::currentUnit() const {
    for (const UnitDefinition& unit : m_units)
        if (unit.name == m_selectedUnit) return unit;
    // Also answers before init has filled m_units, so factor() gives 1 then instead of having no
    // value.
    return UnitDefinition(m_product.effectiveBaseUnit(), 1);
}

std::optional<UnitDefinition> QuantityEditorController::unitNamedIgnoringCase(
    const QString& name) const {
    const QString key = name.toLower();
    for (const UnitDefinition& unit : m_units)
        if (unit.name.toLower() == key) return unit;
    return std::nullopt;
}

double QuantityEditorController::stock() const { return numberOr0(m_product.quantity); }

// The cost is kept per base unit, so it is scaled to the selected one: 40 a bottle makes 960 for a
// carton of 24.
double QuantityEditorController::unitCost() const {
    return numberOr0(m_product.costPrice) * double(factor());
}

double QuantityEditorController::defaultPrice() const {
    return sellingPriceOf(m_product) * double(factor());
}

// Text that is empty, unreadable or not finite yields the default, so the line total stays a
// number during typing. Stopping a bad entry is the job of m_priceError, not of this fallback.
double QuantityEditorController::price() const {
    bool ok = false;
    const double typed = m_priceText.toDouble(&ok);
    return ok && std::isfinite(typed) ? typed : defaultPrice();
}

bool QuantityEditorController::mayManagePrices() const {
    return m_role && RoleHelper::isManagerOrAdmin(m_role());
}

// The limits are tested here as well as the error texts, because init clears both errors without
// running the checks. A cart line that now exceeds the stock opens with no message, yet cannot be
// submitted. The price must exceed the cost: at a cost of 960, 960 fails and 961 passes.
bool QuantityEditorController::canSubmit() const {
    const double base = baseQuantity();
    return m_ready && !m_priceError && price() > unitCost() && base <= stock() && base > 0 &&
           !m_quantityError && m_unitQuantity > 0;
}

// Reaching the stock exactly is allowed: at factor 24 and stock 60, a count of 1.5 may go to 2.5,
// which is 60.
bool QuantityEditorController::canIncrement() const {
    return (m_unitQuantity + 1) * double(factor()) <= stock();
}

// Asks the same function that decrement uses, so the button's state and its effect cannot
// disagree.
bool QuantityEditorController::canDecrement() const {
    return nextLowerStep(factor(), m_unitQuantity).has_value();
}

// Compares the texts, not the numbers: 12.5 typed over a default written as 12.50 still offers the
// reset.
bool QuantityEditorController::showsPriceReset() const {
    return m_priceText != priceTextOf(defaultPrice());
}

QVariantList QuantityEditorController::unitChoices() const {
    const QString base = m_product.effectiveBaseUnit();
    QVariantList out;
    for (const UnitDefinition& unit : m_units) {
        // The texts go into one arg call, so a placeholder such as %2 inside a unit's name is not
        // itself replaced.
        const QString label =
            unit.conversionFactor == 1
                ? unit.name + QStringLiteral(" (base unit)")
                : QStringLiteral("%1 (%2 %3s)")
                      .arg(unit.name, QString::number(unit.conversionFactor), base);
        out.append(
            QVariantMap{{QStringLiteral("name"), unit.name}, {QStringLiteral("label"), label}});
    }
    return out;
}

QString QuantityEditorController::priceLabel() const {
    return QStringLiteral("Sale price per ") + m_selectedUnit;
}

QString QuantityEditorController::defaultPriceHint() const {
    return QStringLiteral("Default: ") + PazunoMoney::format(defaultPrice());
}

QString QuantityEditorController::quantityLabel() const {
    return QStringLiteral("Quantity (") + m_selectedUnit + QLatin1Char(')');
}

QVariantList QuantityEditorController::presets() const {
    // Matched to presetCounts by index: a change to one list needs the same change in the other,
    // or the chips carry wrong labels.
    static const char* const labels[] = {"¼ (0.25)", "½ (0.5)", "¾ (0.75)", "1",
                                         "1½ (1.5)", "2",       "5"};
    const qint64 f = factor();
    QVariantList out;
    if (f <= 1) return out;
    for (std::size_t i = 0; i < std::size(presetCounts); ++i) {
        const double count = presetCounts[i];
        // At factor 6, 0.25 gives 1.5 and 0.75 gives 4.5, so both are left out; 0.5 gives 3 and
        // 1.5 gives 9, so both stay.
        if (!isWhole(count * double(f))) continue;
        // A preset beyond the stock is still listed, but disabled. The exact comparison for
        // selected works because all these counts have an exact binary form.
        out.append(QVariantMap{{QStringLiteral("count"), count},
                               {QStringLiteral("label"), QString::fromUtf8(labels[i])},
                               {QStringLiteral("enabled"), count * double(f) <= stock()},
                               {QStringLiteral("selected"), m_unitQuantity == count}});
    }
    return out;
}

QString QuantityEditorController::baseEquivalentText() const {
    if (factor() <= 1) return {};
    const double base = baseQuantity();
    QString unit = m_product.effectiveBaseUnit();
    if (base != 1) unit += QLatin1Char('s');
    return QStringLiteral("= %1 %2").arg(NumExtensions::toCleanQuantity(base), unit);
}

QString QuantityEditorController::stockText() const {
    return QStringLiteral("In stock: ") +
           inventory::formatStock(stock(), m_product.units, m_product.effectiveBaseUnit());
}

std::optional<double> QuantityEditorController::nextLowerStep(qint64 factor, double count) {
    // Taking off 1 needs no test for whole base units, since the fraction stays the same: at
    // factor 4, 1.25 is 5 base units and 0.25 is 1.
    if (count > 1) return count - 1;
    // At factor 6 a count of 1 skips 0.75 (4.5) and goes to 0.5 (3); from there 0.25 (1.5) fails,
    // so there is no lower step.
    for (const double candidate : {0.75, 0.5, 0.25}) {
        if (candidate < count && isWhole(candidate * double(factor))) return candidate;
    }
    return std::nullopt;
}

QString QuantityEditorController::priceTextOf(double price) {
    // A whole price beyond a 64-bit whole number is written out as it is: rounding it into
    // one would wrap it around (an absurd catalogue price read as a negative one).
    if (isWhole(price))
        return std::fabs(price) < 9.0e15 ? QString::number(qint64(std::llround(price)))
                                         : QString::number(price, 'f', 0);
    return QString::number(price, 'f', 2);
}

// A minus sign is dropped, so -5 becomes 5. Several points survive, and onPriceChanged then
// refuses a text such as 1.2.3 as no number.
QString QuantityEditorController::filterPriceText(const QString& text) {
    QString out;
    for (const QChar c : text)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.')) out += c;
    return out;
}

QString QuantityEditorController::filterQuantityText(const QString& text) {
    // Each part may be empty, so the pattern matches any text: 1.5.2 keeps 1.5, and abc keeps
    // nothing.
    static const QRegularExpression leading(QStringLiteral("^[0-9]*\\.?[0-9]*"));
    return leading.match(text).captured(0);
}

// ---- operations

void QuantityEditorController::setQuantityError(std::optional<QString> error) {
    // An unchanged error sends no signal, so a caller that has also changed a field must emit
    // changed itself.
    if (m_quantityError == error) return;
    m_quantityError = std::move(error);
    emit changed();
}

void QuantityEditorController::setPriceError(std::optional<QString> error) {
    if (m_priceError == error) return;
    m_priceError = std::move(error);
    emit changed();
}

void QuantityEditorController::setPriceField(const QString& text) {
    m_priceText = text;
    emit changed();
}

void QuantityEditorController::setQuantityField(const QString& text) {
    m_quantityText = text;
    emit changed();
}

void QuantityEditorController::validateQuantity() {
    const UnitDefinition unit = currentUnit();
    const double q = m_unitQuantity;
    const double f = double(unit.conversionFactor);
    // The order picks the message: a count that is both over the stock and off the quarter steps
    // reports only the stock.
    if (q * f > stock()) {
        setQuantityError(QStringLiteral("Exceeds available stock"));
    } else if (!inventory::isQuarterIncrement(q)) {
        setQuantityError(QStringLiteral(
            "Quantity must be a whole number, or in half (.5) / quarter (.25) increments"));
    } else if (!inventory::resolvesToWholeBaseUnits(q, unit.conversionFactor)) {
        setQuantityError(QStringLiteral("Can't sell that fraction of a %1 — 1 %1 = %2 %3s, which "
                                        "doesn't divide evenly")
                             .arg(unit.name, QString::number(unit.conversionFactor),
                                  m_product.effectiveBaseUnit()));
    } else {
        setQuantityError(std::nullopt);
    }
}

void QuantityEditorController::setUnitQuantity(double count) {
    // The negated test turns away NaN along with zero and negative counts.
    if (!(count > 0)) return;
    m_unitQuantity = count;
    setQuantityField(NumExtensions::toCleanQuantity(count));
    validateQuantity();
}

void QuantityEditorController::increment() {
    if (canIncrement()) setUnitQuantity(m_unitQuantity + 1);
}

void QuantityEditorController::decrement() {
    if (const auto lower = nextLowerStep(factor(), m_unitQuantity)) setUnitQuantity(*lower);
}

void QuantityEditorController::onQuantityChanged(const QString& text) {
    // The text is kept just as typed; setUnitQuantity, by contrast, writes the count back in its
    // clean form.
    m_quantityText = text;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        setQuantityError(QStringLiteral("Quantity is required"));
        // Needed besides setQuantityError, which stays silent when the same error was already set
        // although the text has changed.
        emit changed();
        return;
    }
    bool ok = false;
    const double count = trimmed.toDouble(&ok);
    // On refusal m_unitQuantity keeps the last good count, so the totals still show that one while
    // the error blocks submit.
    if (!ok || !std::isfinite(count) || count <= 0) {
        setQuantityError(QStringLiteral("Enter a valid quantity"));
        emit changed();
        return;
    }
    m_unitQuantity = count;
    emit changed();
    validateQuantity();
}

void QuantityEditorController::onUnitChanged(const QString& unitName) {
    if (unitName == m_selectedUnit) return;
    // Must come before defaultPrice, which reads the factor of the selected unit.
    m_selectedUnit = unitName;
    m_priceText = priceTextOf(defaultPrice());
    m_priceError.reset();
    emit changed();
    // The same count can break a limit in the new unit: 5 bottles become 5 cartons of 24, which is
    // 120 base units.
    validateQuantity();
}

void QuantityEditorController::onPriceChanged(const QString& text) {
    setPriceField(text);
    if (text.isEmpty()) {
        setPriceError(QStringLiteral("Enter a price."));
        return;
    }
    bool ok = false;
    const double typed = text.toDouble(&ok);
    if (!ok || !std::isfinite(typed)) {
        setPriceError(QStringLiteral("Enter a valid number."));
        return;
    }
    if (typed <= unitCost()) {
        // Only those who may manage prices are told that the cost is the limit; others get a text
        // that does not mention it.
        setPriceError(mayManagePrices()
                          ? QStringLiteral("Price must be higher than the cost price.")
                          : kRestrictedPriceMessage);
        return;
    }
    setPriceError(std::nullopt);
}

void QuantityEditorController::resetPrice() {
    m_priceText = priceTextOf(defaultPrice());
    m_priceError.reset();
    emit changed();
}

bool QuantityEditorController::submit() {
    auto pass = m_submit.enter();
    if (!pass || !canSubmit()) return false;
    PosController::AddOptions options;
    // The quantity is in base units while price and unitQuantity are per selected unit: 1.5
    // cartons of 24 go out as qty 36 and unitQuantity 1.5.
    options.qty = baseQuantity();
    options.isUpdate = editing();
    options.unitPrice = price();
    options.unit = m_selectedUnit;
    options.unitQuantity = m_unitQuantity;
    auto* pos = registry().maybeFind<PosController>();
    if (!pos) {
        qWarning("[QuantityEditor] no till to add to");
        return false;
    }
    // A copy, so the till is not working on a reference into this editor's state.
    const Product product = m_product;
    pos->addItemToCart(product, options);
    // Sealed only after the hand-over; the early returns above leave the gate unsealed.
    pass->seal();
    emit closeRequested();
    return true;
}

}  // namespace pazuno
