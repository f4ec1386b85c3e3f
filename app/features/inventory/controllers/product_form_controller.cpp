/*
 * Holds the texts and choices of a product form, for a new or an existing product, and turns them
 * into create or update calls on the inventory controller. Stored sizes come as a flat list
 * counted in base units; loadUnitRows turns them into rows that may each be counted in a smaller
 * one, and unitsFromRows flattens them again for saving. Setters keep the raw text and signal a
 * change; numbers are read from it when needed. Changes to the category, the base unit or the rows
 * go through bump, which also raises a revision. submitProduct copies the form before its first
 * wait and, on an edit, saves the sizes before the product.
 */
#include "features/inventory/controllers/product_form_controller.h"

#include <QDebug>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/services/session/liveness_guard.h"
#include "core/services/telemetry/analytics_service.h"
#include "core/utils/spawn.h"
#include "features/inventory/controllers/inventory_controller.h"

namespace pazuno::inventory {

using namespace record_json;

namespace {

// Reads a trimmed text as a real number; none when it is not one.
std::optional<double> readReal(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// One category's usual units. The sizes are counted in base units, not in the size before: a Box
// of 100 means 100 tablets, not 100 strips.
struct Preset {
    const char* key;
    const char* baseUnit;
    std::vector<std::pair<const char*, qint64>> sizes;
};

// Built on the first call and kept. The order counts, because getPresetForCategory takes the first
// key that matches.
const std::vector<Preset>& presets() {
    static const std::vector<Preset> table = {
        {"Pharmaceuticals", "Tablet", {{"Strip", 10}, {"Box", 100}, {"Carton", 1000}}},
        {"Beverages", "Bottle", {{"Pack", 6}, {"Carton", 24}}},
        {"Provisions", "Piece", {{"Pack", 12}, {"Carton", 48}}},
        {"Grocery", "Sachet", {{"Roll", 10}, {"Carton", 100}}},
        {"Cosmetics", "Bottle", {{"Pack", 6}, {"Carton", 24}}},
        {"Building & Hardware", "Bag", {{"Ton", 20}}},
        {"Textiles & Fashion", "Yard", {{"Bundle", 10}, {"Bale", 50}}},
        {"Electronics", "Piece", {{"Box", 5}, {"Carton", 20}}},
    };
    return table;
}

}  // namespace

// ---------------------------------------------------------------- rows

qint64 UnitRowData::factor() const {
    // Text that is blank, not whole or too large for 64 bits reads as 0. Negative numbers come
    // back as they are; baseFactor turns them away.
    bool ok = false;
    const qint64 value = factorText.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

// How many base units this row holds, found by multiplying up the countedIn chain. A Box of 10
// counted in a Strip of 10 gives 100. 0 means unknown, and it spreads: a row counted in an
// unreadable row is 0 too.
qint64 UnitRowData::baseFactor() const {
    const qint64 own = factor();
    if (own < 1) return 0;
    // countedIn does not keep its row alive. With no parent, or one already removed, the row's own
    // count is taken as base units.
    const auto parent = countedIn.lock();
    if (!parent) return own;
    const qint64 below = parent->baseFactor();
    // Counts are at most six digits, so a chain overflows only when absurdly long.
    if (below != 0 && own > std::numeric_limits<qint64>::max() / below) return 0;
    return own * below;
}

std::optional<UnitSuggestionConfig> CategoryUnitPresets::getPresetForCategory(
    const QString& category) {
    // Matching ignores case and works both ways: "building" finds "Building & Hardware", and "cold
    // beverages" finds "Beverages". Blank text has to leave early, since an empty string is
    // contained in every key and would pick the first preset.
    const QString c = category.trimmed().toLower();
    if (c.isEmpty()) return std::nullopt;
    for (const Preset& preset : presets()) {
        const QString key = QString::fromUtf8(preset.key).toLower();
        if (!key.contains(c) && !c.contains(key)) continue;
        UnitSuggestionConfig config;
        config.baseUnit = QString::fromUtf8(preset.baseUnit);
        for (const auto& [name, factor] : preset.sizes)
            config.units.emplace_back(QString::fromUtf8(name), factor);
        return config;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- life

ProductFormController::ProductFormController() = default;
ProductFormController::~ProductFormController() { endWork(); }

// Work is ended before the rows are dropped. The destructor ends it too, for a form destroyed
// without onClose.
void ProductFormController::onClose() {
    endWork();
    m_rows.clear();
}

// Looked up on each call instead of being kept, and null when no inventory controller is
// registered, so callers check it.
InventoryController* ProductFormController::inventory() const {
    return registry().maybeFind<InventoryController>();
}

// The revision goes up before the signal, so whoever reads it in answer to formChanged sees the
// new value.
void ProductFormController::bump() {
    ++m_unitsRevision;
    emit formChanged();
}

// Text for a price field. A missing price and a price of 0 both show as a blank field, which
// submitProduct reads back as 0.
QString ProductFormController::formatAmountText(const std::optional<Number>& amount) {
    if (!amount || amount->toDouble() == 0) return {};
    const double value = amount->toDouble();
    // Naira and kobo, as every other price is shown ("180.00", "12.50"), when the two
    // decimals read back as the very price stored, so a save sends what was loaded.
    if (std::abs(value) < 1e13) {
        // 180 becomes "180.00" and reads back equal. 12.505 cannot survive two decimals, so it
        // falls through to the last line and shows as "12.505".
        const QString withKobo = QString::number(value, 'f', 2);
        if (withKobo.toDouble() == value) return withKobo;
    }
    // Reached by whole amounts from 1e13 up, as smaller ones have already returned with two
    // decimals. The 9e15 bound keeps the cast well inside 64 bits.
    if (value == std::trunc(value) && std::abs(value) < 9e15) return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

void ProductFormController::init(const std::optional<Product>& product) {
    if (auto* c = inventory()) {
        QPointer<InventoryController> inv = c;
        // The QPointer turns null when the inventory controller is destroyed, so the check in the
        // task skips the call instead of using a dead object.
        spawn(
            [inv]() -> QCoro::Task<> {
                if (inv) co_await inv->ensureUnitSuggestions();
            },
            QStringLiteral("[ProductForm]"));
    }
    m_product = product;
    m_isEditing = product.has_value();
    m_name = product ? product->name.value_or(QString()) : QString();
    m_category = product ? product->category.value_or(QString()) : QString();
    m_stock = product && product->quantity ? jsonText(product->quantity->toJson()) : QString();
    m_cost = formatAmountText(product ? product->costPrice : std::nullopt);
    m_sell = formatAmountText(product ? product->sellingPrice : std::nullopt);
    // Products without a base unit fall back to their plain unit, and to blank text when they have
    // neither.
    const QString b =
        product ? product->baseUnit.value_or(product->unit.value_or(QString())) : QString();
    m_baseUnit = b;
    m_lowStock = product && product->lowStockThreshold
                     ? jsonText(product->lowStockThreshold->toJson())
                     : QString();
    // A product that carries no marketplace flag counts as allowed, the same as a new one.
    m_allowOnMarketplace = product ? product->allowOnMarketplace.value_or(true) : true;
    // Both amounts were loaded in base units, so their unit starts as the base. On save they are
    // then multiplied by 1 and not by the size of a pack. A blank name matches no size and also
    // ends at the base.
    m_openingStockUnitName = b;
    m_lowStockUnitName = b;
    loadUnitRows(product ? product->units : std::nullopt, b);
    // Derived from the rows, so it has to come after loadUnitRows.
    m_sellsInPacks = !m_rows.empty();
    // Forgets the base unit an earlier category pick filled in, so a later pick cannot mistake
    // this product's own unit for it.
    m_presetBaseUnit.reset();
    emit formChanged();
}

void ProductFormController::setName(const QString& v) {
    if (v == m_name) return;
    m_name = v;
    emit formChanged();
}
void ProductFormController::setCategory(const QString& v) {
    if (v == m_category) return;
    m_category = v;
    // Uses bump and not the plain signal because the counts from usualCountFor depend on the
    // category.
    bump();
}
void ProductFormController::setStock(const QString& v) {
    if (v == m_stock) return;
    m_stock = v;
    emit formChanged();
}
void ProductFormController::setCostPrice(const QString& v) {
    if (v == m_cost) return;
    m_cost = v;
    emit formChanged();
}
void ProductFormController::setSellingPrice(const QString& v) {
    if (v == m_sell) return;
    m_sell = v;
    emit formChanged();
}
void ProductFormController::setBaseUnit(const QString& v) {
    if (v == m_baseUnit) return;
    m_baseUnit = v;
    // The base name decides which rows unitsFromRows leaves out and what rowCountedInName shows,
    // so a change here counts as a change of units.
    onUnitRowChanged();
}
void ProductFormController::setLowStock(const QString& v) {
    if (v == m_lowStock) return;
    m_lowStock = v;
    emit formChanged();
}
void ProductFormController::setAllowOnMarketplace(bool v) {
    if (v == m_allowOnMarketplace) return;
    m_allowOnMarketplace = v;
    emit formChanged();
}
void ProductFormController::setOpeningStockUnitName(const QString& v) {
    if (v == m_openingStockUnitName) return;
    m_openingStockUnitName = v;
    emit formChanged();
}
void ProductFormController::setLowStockUnitName(const QString& v) {
    if (v == m_lowStockUnitName) return;
    m_lowStockUnitName = v;
    emit formChanged();
}

// ---------------------------------------------------------------- rows

QString ProductFormController::rowName(int i) const {
    return i >= 0 && i < rowCount() ? m_rows[std::size_t(i)]->name : QString();
}
void ProductFormController::setRowName(int i, const QString& name) {
    if (i < 0 || i >= rowCount() || m_rows[std::size_t(i)]->name == name) return;
    m_rows[std::size_t(i)]->name = name;
    onUnitRowChanged();
}
QString ProductFormController::rowFactorText(int i) const {
    return i >= 0 && i < rowCount() ? m_rows[std::size_t(i)]->factorText : QString();
}
void ProductFormController::setRowFactorText(int i, const QString& text) {
    if (i < 0 || i >= rowCount() || m_rows[std::size_t(i)]->factorText == text) return;
    m_rows[std::size_t(i)]->factorText = text;
    onUnitRowChanged();
}
qint64 ProductFormController::rowFactor(int i) const {
    return i >= 0 && i < rowCount() ? m_rows[std::size_t(i)]->factor() : 0;
}
qint64 ProductFormController::rowBaseFactor(int i) const {
    return i >= 0 && i < rowCount() ? m_rows[std::size_t(i)]->baseFactor() : 0;
}
// The name of the unit this row is counted in. The base unit's name stands in when the row has no
// parent or the index is out of range.
QString ProductFormController::rowCountedInName(int i) const {
    if (i < 0 || i >= rowCount()) return baseUnitText();
    const auto parent = m_rows[std::size_t(i)]->countedIn.lock();
    return parent ? parent->name.trimmed() : baseUnitText();
}

// Rebuilds the nested rows from flat base-unit factors. Sizes of 10, 100 and 1000 become 10 of the
// base, then 10 of the first, then 10 of the second.
void ProductFormController::loadUnitRows(const std::optional<std::vector<UnitDefinition>>& units,
                                         const QString& baseUnit) {
    m_rows.clear();
    const QString base = baseUnit.toLower();
    std::vector<UnitDefinition> kept;
    for (const UnitDefinition& u : units.value_or(std::vector<UnitDefinition>{}))
        if (u.conversionFactor >= 2 && u.name.trimmed().toLower() != base) kept.push_back(u);
    // Ascending order makes sure that every smaller size already has its row when a larger one
    // looks for a parent.
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
        return a.conversionFactor < b.conversionFactor;
    });
    for (const UnitDefinition& u : kept) {
        std::shared_ptr<UnitRowData> picked;
        qint64 pickedFactor = 0;
        for (const auto& row : m_rows) {
            // The parent is the largest smaller size that divides evenly. With rows of 10 and 25,
            // a size of 100 is counted in the 25 and shows 4; the 25 itself is not a multiple of
            // 10, so it stays counted in the base.
            const qint64 b = row->baseFactor();
            if (b >= 2 && b < u.conversionFactor && u.conversionFactor % b == 0 &&
                b > pickedFactor) {
                picked = row;
                pickedFactor = b;
            }
        }
        auto row = std::make_shared<UnitRowData>();
        row->name = u.name;
        // The division leaves no remainder, since a parent is picked only when it divides the
        // factor. baseFactor therefore gives back exactly the stored factor.
        row->factorText = QString::number(u.conversionFactor / (picked ? pickedFactor : 1));
        row->countedIn = picked;
        const auto before = std::find_if(m_rows.begin(), m_rows.end(), [&](const auto& r) {
            return r->baseFactor() > u.conversionFactor;
        });
        m_rows.insert(before, std::move(row));
    }
    bump();
}

// The new row is blank and has factor 0, so unitsFromRows passes over it until a name and a count
// are typed.
void ProductFormController::addUnitRow() {
    m_rows.push_back(std::make_shared<UnitRowData>());
    bump();
}

void ProductFormController::onUnitRowChanged() { bump(); }

// Blank text becomes "Unit", and that is also what gets saved, so the base unit sent has a name.
QString ProductFormController::baseUnitText() const {
    const QString t = m_baseUnit.trimmed();
    return t.isEmpty() ? QStringLiteral("Unit") : t;
}

// The rows as flat sizes, largest first. Left out are rows without a name, rows that hold one base
// unit or an unknown count, and rows named like the base. A nameless row with a valid count is not
// listed itself but still counts for the rows above it.
std::vector<UnitDefinition> ProductFormController::unitsFromRows() const {
    const QString base = baseUnitText().toLower();
    std::vector<UnitDefinition> out;
    for (const auto& row : m_rows) {
        const QString name = row->name.trimmed();
        if (name.isEmpty() || row->baseFactor() <= 1 || name.toLower() == base) continue;
        out.emplace_back(name, row->baseFactor());
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a.conversionFactor > b.conversionFactor;
    });
    return out;
}

// Selling singly hides the rows without deleting them, so switching back to packs brings them
// back.
std::vector<UnitDefinition> ProductFormController::getEffectiveUnits() const {
    return m_sellsInPacks ? unitsFromRows() : std::vector<UnitDefinition>{};
}

// The base comes first with factor 1 and stays there, since unitsFromRows drops rows that share
// its name. When two rows share a name, the later one replaces the earlier, which leaves the
// smaller size because the list runs from largest to smallest.
std::vector<UnitDefinition> ProductFormController::getAvailableUnits() const {
    std::vector<UnitDefinition> out{UnitDefinition(baseUnitText(), 1)};
    for (const UnitDefinition& u : getEffectiveUnits()) {
        const auto same = std::find_if(out.begin(), out.end(), [&](const auto& existing) {
            return existing.name.toLower() == u.name.toLower();
        });
        if (same != out.end())
            *same = u;
        else
            out.push_back(u);
    }
    return out;
}

// Finds the chosen unit by name, ignoring case. A name that no longer exists, for example after a
// row was renamed, falls back to the base at the front of the list.
UnitDefinition ProductFormController::openingStockUnit() const {
    const auto available = getAvailableUnits();
    for (const UnitDefinition& u : available)
        if (u.name.toLower() == m_openingStockUnitName.toLower()) return u;
    return available.front();
}

// Goes by the quantity of the loaded product, not by the stock text being typed, so clearing that
// field does not unlock the base unit.
bool ProductFormController::baseUnitLocked() const {
    if (!m_isEditing || !m_product) return false;
    return (m_product->quantity ? m_product->quantity->toDouble() : 0) > 0;
}

// The preset's usual count for a named size, turned from base units into units of the row before.
// For Pharmaceuticals, "Box" is 100; after a Strip row of 10 the answer is 10, while as the first
// row it is 100.
std::optional<qint64> ProductFormController::usualCountFor(int index, const QString& name) const {
    const auto preset = CategoryUnitPresets::getPresetForCategory(m_category);
    if (!preset) return std::nullopt;
    const QString wanted = name.trimmed().toLower();
    const auto size = std::find_if(preset->units.begin(), preset->units.end(),
                                   [&](const auto& u) { return u.name.toLower() == wanted; });
    if (size == preset->units.end()) return std::nullopt;
    const qint64 below = index == 0 ? 1 : rowBaseFactor(index - 1);
    // No suggestion when the row before has no usable count, or when the size is not a whole
    // multiple of it: a Box of 100 after a row of 30 gives none.
    if (below <= 0 || size->conversionFactor % below != 0) return std::nullopt;
    const qint64 q = size->conversionFactor / below;
    if (q > 1) return q;
    return std::nullopt;
}

// ---------------------------------------------------------------- choices

void ProductFormController::onCategoryPicked(const QString& category) {
    m_category = category;
    bump();
    // The unit names are filled in for new products only; an existing product keeps its own. The
    // category change has already been signalled by then.
    if (m_isEditing) return;
    const auto preset = CategoryUnitPresets::getPresetForCategory(category);
    if (!preset) return;
    const QString typed = m_baseUnit.trimmed();
    // Replaces the base unit only when it is blank or still the one an earlier pick filled in.
    // Beverages then Grocery moves from Bottle to Sachet, but a typed "Crate" stays.
    if (!typed.isEmpty() && typed != m_presetBaseUnit.value_or(QString())) return;
    m_baseUnit = preset->baseUnit;
    m_presetBaseUnit = preset->baseUnit;
    // The stock and low-stock units follow the new base, so neither keeps naming the old one.
    m_openingStockUnitName = preset->baseUnit;
    m_lowStockUnitName = preset->baseUnit;
    bump();
}

// The row at index stays; -1 removes every row. loadUnitRows and addBiggerSize place a parent
// before its child, so cutting from the end does not take the parent from a row that is kept.
void ProductFormController::keepSizesUpTo(int index) {
    while (int(m_rows.size()) > index + 1) m_rows.pop_back();
    bump();
}

int ProductFormController::addBiggerSize() {
    // Taken before addUnitRow, after which the last row is the new one. For the first row it is
    // null, so that row is counted in the base.
    const std::shared_ptr<UnitRowData> previous = m_rows.empty() ? nullptr : m_rows.back();
    addUnitRow();
    m_rows.back()->countedIn = previous;
    // addUnitRow signalled before the link was set; this second signal lets listeners read the row
    // with its parent.
    onUnitRowChanged();
    return rowCount() - 1;
}

void ProductFormController::chooseSellsInPacks(bool value) {
    if (value == m_sellsInPacks) return;
    m_sellsInPacks = value;
    // Turning packs on with no rows starts a blank one to fill in. Rows from an earlier choice are
    // reused.
    if (value && m_rows.empty()) addUnitRow();
    bump();
    AnalyticsService::tryLog(QStringLiteral("product_sell_mode"),
                             Json{{"mode", value ? "packs" : "single"}});
}

void ProductFormController::logStep(const QString& step) {
    AnalyticsService::tryLog(QStringLiteral("product_form_step"),
                             Json{{"step", step.toStdString()}, {"editing", m_isEditing}});
}

// ---------------------------------------------------------------- saving

QCoro::Task<bool> ProductFormController::submitProduct(std::function<void()> close) {
    // The pass is a local, so it is held across every wait until the submit ends. A call that gets
    // none returns false without sending anything.
    auto pass = m_submit.enter();
    if (!pass) co_return false;
    auto* inv = inventory();
    if (!inv) co_return false;
    // Both controllers can go while a request runs, so these guards are checked after a wait and
    // before either is used again.
    const LivenessGuard alive(this);
    const LivenessGuard inventoryAlive(inv);
    const QString name = m_name.trimmed();
    const QString category = m_category.trimmed();
    // The form is read into locals before the first wait, so typing during the request does not
    // change what is sent. Price and stock text that cannot be read counts as 0.
    const double cost = readReal(m_cost).value_or(0);
    const double sell = readReal(m_sell).value_or(0);
    const double s = readReal(m_stock).value_or(0);
    const std::vector<UnitDefinition> units = getEffectiveUnits();
    const QString base = baseUnitText();
    const UnitDefinition opening = openingStockUnit();
    // A whole number of base units, used only for a new product. The edit path works out its own
    // quantity, so that a fraction survives.
    const qint64 quantity = toBaseUnits(s, opening.conversionFactor);
    const std::optional<double> l = readReal(m_lowStock);
    // Stays at the base with factor 1 when no size carries the chosen name.
    UnitDefinition lowUnit(base, 1);
    for (const UnitDefinition& u : units)
        if (u.name.toLower() == m_lowStockUnitName.toLower()) {
            lowUnit = u;
            break;
        }
    // Remains unset when the low-stock text is blank or not a number, which is different from a
    // threshold of 0.
    std::optional<Number> threshold;
    if (l) threshold = Number(toBaseUnits(*l, lowUnit.conversionFactor));

    if (!m_isEditing || !m_product) {
        NewProduct created;
        created.name = name;
        created.category = category;
        created.quantity = quantity;
        created.costPrice = cost;
        created.sellingPrice = sell;
        created.unit = base;
        created.baseUnit = base;
        created.units = units;
        created.lowStockThreshold = threshold;
        created.allowOnMarketplace = m_allowOnMarketplace;
        // Copied because the value is logged after the wait, when the form may have changed.
        const bool sellsInPacks = m_sellsInPacks;
        auto request = inv->createProduct(std::move(created));
        const bool ok = co_await request;
        // False can also mean that the product was created but the form went meanwhile; the form
        // is then neither reset nor closed from here.
        if (!ok || !alive) co_return false;
        AnalyticsService::tryLog(
            QStringLiteral("product_units_added"),
            Json{{"count", qint64(units.size())}, {"sells_in_packs", sellsInPacks}});
    } else {
        const Product held = *m_product;
        double q = 0;
        // A blank stock field keeps the quantity the product was loaded with, while a typed "0"
        // sets it to 0. Otherwise the amount is converted: 3 of a size of 24 gives 72.
        if (s > 0 || !m_stock.trimmed().isEmpty())
            q = s * double(opening.conversionFactor);
        else
            q = held.quantity ? held.quantity->toDouble() : 0;
        Json body = Json::object();
        body["name"] = name.toStdString();
        body["category"] = category.toStdString();
        // A whole quantity goes as a whole number; a fraction is kept (2.75 stays 2.75).
        if (q == std::trunc(q) && std::abs(q) < 9e15)
            body["quantity"] = qint64(q);
        else
            body["quantity"] = q;
        body["costPrice"] = cost;
        body["sellingPrice"] = sell;
        body["unit"] = base.toStdString();
        body["baseUnit"] = base.toStdString();
        // The list is left out when there are no sizes. Taking away the last ones is done by
        // saveUnitChanges, not by sending an empty list.
        if (!units.empty()) {
            Json list = Json::array();
            for (const UnitDefinition& u : units) list.push_back(u.toJson());
            body["units"] = std::move(list);
        }
        // Sent as an explicit null when the field was cleared, so the key is present in either
        // case.
        body["lowStockThreshold"] = threshold ? threshold->toJson() : Json(nullptr);
        body["allowOnMarketplace"] = m_allowOnMarketplace;
        const QString id = held.id.value_or(QString());
        // Sizes go first, and the product update is sent only if every one of them was saved.
        // After a failure the form keeps its entries.
        auto unitSave = saveUnitChanges(id, units);
        const bool unitsSaved = co_await unitSave;
        if (!unitsSaved || !alive || !inventoryAlive) co_return false;
        auto update = inv->updateProduct(id, std::move(body));
        const bool updated = co_await update;
        if (!updated || !alive) co_return false;
    }
    // Reached only when everything succeeded. The form is cleared before close runs, and close may
    // be empty.
    resetForm();
    if (close) close();
    co_return true;
}

QCoro::Task<bool> ProductFormController::saveUnitChanges(QString productId,
                                                         std::vector<UnitDefinition> units) {
    // Sends only the difference between the loaded sizes and the form's. After the first wait it
    // uses locals alone, so the form may go meanwhile; the caller checks for that.
    InventoryController* inv = inventory();
    if (!inv) co_return false;
    const LivenessGuard inventoryAlive(inv);
    // Compares with the base unit as loaded, not as typed. Like loadUnitRows, the filter skips
    // sizes below 2 or named like the base, so entries the form did not show are not taken for
    // removed ones.
    const QString oldBase = m_product ? m_product->effectiveBaseUnit().toLower() : QString();
    std::vector<UnitDefinition> existing;
    if (m_product && m_product->units)
        for (const UnitDefinition& u : *m_product->units)
            if (u.conversionFactor >= 2 && u.name.toLower() != oldBase) existing.push_back(u);
    // Two sizes are the same when name and factor both match, ignoring case. A Carton changed from
    // 24 to 12 is therefore one removal and one addition. Removal goes by name alone, which is why
    // it has to come before the addition of the same name.
    const auto sameIn = [](const std::vector<UnitDefinition>& list, const UnitDefinition& u) {
        return std::any_of(list.begin(), list.end(), [&](const UnitDefinition& other) {
            return other.name.toLower() == u.name.toLower() &&
                   other.conversionFactor == u.conversionFactor;
        });
    };
    std::vector<UnitDefinition> removals;
    std::vector<UnitDefinition> additions;
    for (const UnitDefinition& u : existing)
        if (!sameIn(units, u)) removals.push_back(u);
    for (const UnitDefinition& u : units)
        if (!sameIn(existing, u)) additions.push_back(u);
    if (removals.empty() && additions.empty()) co_return true;
    // One failed call does not stop the rest; it only makes the final answer false.
    bool ok = true;
    // Every removal before any addition (see the class comment).
    for (const UnitDefinition& u : removals) {
        // Checked before each call because inv is a plain pointer and each wait gives the
        // controller a chance to go.
        if (!inventoryAlive) co_return false;
        auto call = inv->removeProductUnit(productId, u.name);
        if (!co_await call) ok = false;
    }
    for (const UnitDefinition& u : additions) {
        if (!inventoryAlive) co_return false;
        auto call = inv->addProductUnit(productId, u.conversionFactor, u.name);
        if (!co_await call) ok = false;
    }
    // Called once after the whole batch, also when some of the calls failed.
    if (inventoryAlive) inv->commitProductChanges();
    co_return ok;
}

}  // namespace pazuno::inventory
