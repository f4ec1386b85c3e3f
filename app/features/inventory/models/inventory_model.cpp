/*
 * Turns the JSON of products, stock movements, product pages and unit suggestions into value
 * records and back, and answers questions about a product from its own fields. Reading runs top
 * down: a record's reader checks that it was given an object, takes the fields key by key, and
 * hands nested lists to readRecords, which calls the reader of the entry type; writing goes back
 * through writeRecords in the same way. A missing value stays a none on the way in, and the
 * writers and hashes keep treating it apart from an empty or zero one. The functions share no
 * state, so calls need no order; a changed product is a new one made by copyWith.
 */
#include "features/inventory/models/inventory_model.h"

#include <QDateTime>
#include <QHash>
#include <cmath>

#include "core/utils/numeric_input.h"

namespace pazuno::inventory {

using namespace record_json;

namespace {

// Mixes a 0 for a none and a 1 before a present value, so a missing quantity and a quantity of 0
// feed different input into the hash. A type with its own hashCode() is hashed through it; others,
// such as QString, bool and qint64, go to Qt's hashing. The result is the seed for the next field,
// so equal texts in different fields do not cancel out.
template <class T>
std::size_t hashOpt(std::size_t seed, const std::optional<T>& value) {
    if (!value) return qHashMulti(seed, 0);
    if constexpr (requires { value->hashCode(); }) {
        return qHashMulti(seed, 1, value->hashCode());
    } else {
        return qHashMulti(seed, 1, *value);
    }
}

// Each entry's hash seeds the next, so the order of the list counts. An empty list may hash like a
// none; operator== still tells them apart.
template <class T>
std::size_t hashList(std::size_t seed, const std::optional<std::vector<T>>& list) {
    if (!list) return qHashMulti(seed, 0);
    for (const auto& entry : *list) seed = qHashMulti(seed, entry.hashCode());
    return qHashMulti(seed, list->size());
}

// Every entry must be an object, read by T::fromJson in order; none when the key is none.
template <class T>
std::optional<std::vector<T>> readRecords(const Json& object, const char* key) {
    const Json* array = optionalArray(object, key);
    // A missing list stays a none, while an empty array gives an empty list. Product::toJson
    // relies on the difference: it leaves out the units key for the first and writes [] for the
    // second.
    if (!array) return std::nullopt;
    std::vector<T> out;
    out.reserve(array->size());
    for (const Json& entry : *array) {
        // One entry of the wrong kind fails the whole read, so a product is not built with part of
        // its sizes or movements. The page reader treats such entries differently: it skips them.
        if (!entry.is_object()) wrongKind(key, "array of objects", entry);
        out.push_back(T::fromJson(entry));
    }
    return out;
}

template <class T>
Json writeRecords(const std::vector<T>& list) {
    Json out = Json::array();
    for (const auto& entry : list) out.push_back(entry.toJson());
    return out;
}

}  // namespace

std::optional<QString> parseDate(const Json* value) {
    // A null pointer is accepted so that callers can pass the result of present() for a missing
    // key straight in.
    if (!value || value->is_null()) return std::nullopt;
    if (value->is_string()) return jsonText(*value);  // as it came, unchecked
    const std::optional<QDateTime> at =
        readTimeStamp(value, {.plainKeys = false,
                              .fractions = TimeStampRule::Fraction::unreadable,
                              .nanoseconds = false,
                              .secondsZone = Qt::UTC,
                              .unreadable = TimeStampRule::Unreadable::none});
    // The Z is plain text in the format, not a conversion, so it is right only because the rule
    // above asks for UTC. A _seconds of 0 gives 1970-01-01T00:00:00.000Z.
    if (at) return at->toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
    // Anything else, an unreadable time stamp included, in its text form: the product
    // stands.
    return jsonText(*value);
}

// ---------------------------------------------------------------- StockAdjustment

StockAdjustment StockAdjustment::fromJson(const Json& object) {
    requireObject(object, "stockAdjustment");
    StockAdjustment a;
    a.id = optionalText(object, "id");
    a.productId = optionalText(object, "productId");
    a.businessId = optionalText(object, "businessId");
    a.productName = optionalText(object, "productName");
    a.productSku = optionalText(object, "productSku");
    a.productCategory = optionalText(object, "productCategory");
    a.type = optionalText(object, "type");
    a.quantity = numberOf(lenientNumber(object, "quantity"));
    a.previousQuantity = numberOf(lenientNumber(object, "previousQuantity"));
    a.newQuantity = numberOf(lenientNumber(object, "newQuantity"));
    a.reason = optionalText(object, "reason");
    a.adjustedBy = optionalText(object, "adjustedBy");
    a.adjustedByName = optionalText(object, "adjustedByName");
    a.unitName = optionalText(object, "unitName");
    a.unitQuantity = numberOf(lenientNumber(object, "unitQuantity"));
    a.conversionFactor = numberOf(lenientNumber(object, "conversionFactor"));
    a.createdAt = parseDate(present(object, "createdAt"));
    return a;
}

Json StockAdjustment::toJson() const {
    Json out = Json::object();
    out["id"] = jsonOf(id);
    out["productId"] = jsonOf(productId);
    out["businessId"] = jsonOf(businessId);
    out["productName"] = jsonOf(productName);
    out["productSku"] = jsonOf(productSku);
    out["productCategory"] = jsonOf(productCategory);
    out["type"] = jsonOf(type);
    out["quantity"] = jsonOf(quantity);
    out["previousQuantity"] = jsonOf(previousQuantity);
    out["newQuantity"] = jsonOf(newQuantity);
    out["reason"] = jsonOf(reason);
    out["adjustedBy"] = jsonOf(adjustedBy);
    out["adjustedByName"] = jsonOf(adjustedByName);
    out["unitName"] = jsonOf(unitName);
    out["unitQuantity"] = jsonOf(unitQuantity);
    out["conversionFactor"] = jsonOf(conversionFactor);
    out["createdAt"] = jsonOf(createdAt);
    return out;
}

// The defaulted operator== takes in a new field by itself, but this hash, fromJson and toJson list
// the fields by hand and need a line for it. A field may be left out of the hash at the cost of
// more collisions; one that operator== ignores must not be put in.
std::size_t StockAdjustment::hashCode() const {
    std::size_t h = 0;
    h = hashOpt(h, id);
    h = hashOpt(h, productId);
    h = hashOpt(h, businessId);
    h = hashOpt(h, productName);
    h = hashOpt(h, productSku);
    h = hashOpt(h, productCategory);
    h = hashOpt(h, type);
    h = hashOpt(h, quantity);
    h = hashOpt(h, previousQuantity);
    h = hashOpt(h, newQuantity);
    h = hashOpt(h, reason);
    h = hashOpt(h, adjustedBy);
    h = hashOpt(h, adjustedByName);
    h = hashOpt(h, unitName);
    h = hashOpt(h, unitQuantity);
    h = hashOpt(h, conversionFactor);
    return hashOpt(h, createdAt);
}

// ---------------------------------------------------------------- Product

Product Product::fromJson(const Json& object) {
    requireObject(object, "product");
    Product p;
    p.id = optionalText(object, "id");
    p.name = optionalText(object, "name");
    p.category = optionalText(object, "category");
    p.quantity = numberOf(lenientNumber(object, "quantity"));
    p.costPrice = numberOf(lenientNumber(object, "costPrice"));
    p.sellingPrice = numberOf(lenientNumber(object, "sellingPrice"));
    p.sku = optionalText(object, "sku");
    p.unit = optionalText(object, "unit");
    p.baseUnit = optionalText(object, "baseUnit");
    // Only a missing base unit is filled here; a blank one stays as sent and is passed over later
    // by effectiveBaseUnit. The copy is made once: with unit "Piece" alone, baseUnit becomes
    // "Piece" and stays so when copyWith later changes just the unit.
    if (!p.baseUnit) p.baseUnit = p.unit;
    p.units = readRecords<UnitDefinition>(object, "units");
    p.lowStockThreshold = numberOf(lenientNumber(object, "lowStockThreshold"));
    p.allowOnMarketplace = optionalFlag(object, "allowOnMarketplace");
    if (const Json* images = optionalArray(object, "images")) {
        QStringList list;
        for (const Json& entry : *images) list << jsonText(entry);
        p.images = std::move(list);
    }
    p.createdAt = parseDate(present(object, "createdAt"));
    p.updatedAt = parseDate(present(object, "updatedAt"));
    p.stockAdjustments = readRecords<StockAdjustment>(object, "stockAdjustments");
    p.totalAdjustments = optionalWhole(object, "totalAdjustments");
    // The array is copied whole and its entries are not looked at, so any shape of sale record
    // passes through to toJson unchanged.
    if (const Json* history = optionalArray(object, "salesHistory")) p.salesHistory = *history;
    p.totalSales = optionalWhole(object, "totalSales");
    p.totalQuantitySold = numberOf(lenientNumber(object, "totalQuantitySold"));
    p.totalRevenue = numberOf(lenientNumber(object, "totalRevenue"));
    return p;
}

// Missing values are written in two ways. The plain fields up to updatedAt, images among them, are
// written as null, while units, the stock movements, the sales history and the totals are left
// out, so a reader can tell a product sent without its history from one whose history is empty.
Json Product::toJson() const {
    Json out = Json::object();
    out["id"] = jsonOf(id);
    out["name"] = jsonOf(name);
    out["category"] = jsonOf(category);
    out["quantity"] = jsonOf(quantity);
    out["costPrice"] = jsonOf(costPrice);
    out["sellingPrice"] = jsonOf(sellingPrice);
    out["sku"] = jsonOf(sku);
    out["unit"] = jsonOf(unit);
    // Repeats the fallback of fromJson for products that were built in code and have only a unit.
    out["baseUnit"] = jsonOf(baseUnit ? baseUnit : unit);
    if (units) out["units"] = writeRecords(*units);
    out["lowStockThreshold"] = jsonOf(lowStockThreshold);
    out["allowOnMarketplace"] = jsonOf(allowOnMarketplace);
    if (images) {
        Json list = Json::array();
        for (const QString& image : *images) list.push_back(image.toStdString());
        out["images"] = std::move(list);
    } else {
        out["images"] = nullptr;
    }
    out["createdAt"] = jsonOf(createdAt);
    out["updatedAt"] = jsonOf(updatedAt);
    if (stockAdjustments) out["stockAdjustments"] = writeRecords(*stockAdjustments);
    if (totalAdjustments) out["totalAdjustments"] = *totalAdjustments;
    if (salesHistory) out["salesHistory"] = *salesHistory;
    if (totalSales) out["totalSales"] = *totalSales;
    if (totalQuantitySold) out["totalQuantitySold"] = totalQuantitySold->toJson();
    if (totalRevenue) out["totalRevenue"] = totalRevenue->toJson();
    return out;
}

Product Product::copyWith(const ProductChanges& c) const {
    Product p = *this;
    const auto take = [](auto& field, const auto& replacement) {
        // Tests whether a replacement is present, not its value, so a false for allowOnMarketplace
        // or a quantity of 0 does replace the old one. It follows that copyWith cannot turn a
        // field back into a none; an empty list is the way to clear units or images.
        if (replacement) field = replacement;
    };
    take(p.allowOnMarketplace, c.allowOnMarketplace);
    take(p.baseUnit, c.baseUnit);
    take(p.category, c.category);
    take(p.costPrice, c.costPrice);
    take(p.images, c.images);
    take(p.lowStockThreshold, c.lowStockThreshold);
    take(p.name, c.name);
    take(p.quantity, c.quantity);
    take(p.sellingPrice, c.sellingPrice);
    take(p.sku, c.sku);
    take(p.stockAdjustments, c.stockAdjustments);
    take(p.totalAdjustments, c.totalAdjustments);
    take(p.unit, c.unit);
    take(p.units, c.units);
    take(p.updatedAt, c.updatedAt);
    return p;
}

// Goes further than the fallback in fromJson by also passing over blank text: a baseUnit of two
// spaces with the unit " Bottle " gives "Bottle".
QString Product::effectiveBaseUnit() const {
    if (baseUnit && !baseUnit->trimmed().isEmpty()) return baseUnit->trimmed();
    if (unit && !unit->trimmed().isEmpty()) return unit->trimmed();
    return QStringLiteral("Unit");
}

std::vector<UnitDefinition> Product::packagingUnits() const {
    std::vector<UnitDefinition> out;
    if (!units) return out;
    const QString base = effectiveBaseUnit().toLower();
    // Inside the loop, unit is the size at hand and hides the product's own unit field. With base
    // unit "Piece", the sizes piece of 1, Pack of 12 and PIECE of 24 leave just Pack: the first
    // fails both tests, the last the name test.
    for (const auto& unit : *units)
        if (unit.conversionFactor >= 2 && unit.name.toLower() != base) out.push_back(unit);
    return out;
}

bool Product::isLowStock() const {
    // The limit itself counts as low: 5 left with a threshold of 5 is low, 6 is not. Without a
    // threshold or a quantity a product is not low, even if it may have run out.
    return quantity && lowStockThreshold && quantity->toDouble() <= lowStockThreshold->toDouble();
}

bool Product::matchesQuery(const QString& query) const {
    if (query.isEmpty()) return true;
    const QString needle = query.toLower();
    // Walks over pointers to the optionals, so the texts are not copied and a none is skipped.
    // Spaces in the query count: "milk " does not find a product named "Milk".
    for (const auto* field : {&name, &sku, &category})
        if (*field && (*field)->toLower().contains(needle)) return true;
    return false;
}

std::optional<QString> Product::primaryImage() const {
    // An empty list needs its own test because front() on it is undefined.
    if (!images || images->isEmpty()) return std::nullopt;
    return images->front();
}

std::optional<double> Product::sellablePrice() const {
    if (!sellingPrice) return std::nullopt;
    const double price = sellingPrice->toDouble();
    // The finite test cannot be dropped in favour of the two bounds: NaN compares false with both
    // and would pass as a price. A price of 0 is accepted.
    if (!std::isfinite(price) || price < 0 || price > NumericInput::maxAmount) return std::nullopt;
    return price;
}

// Of the sales history only the number of entries goes in, so two products that differ just in
// those entries share a hash and operator== has to separate them.
std::size_t Product::hashCode() const {
    std::size_t h = 0;
    h = hashOpt(h, id);
    h = hashOpt(h, name);
    h = hashOpt(h, category);
    h = hashOpt(h, quantity);
    h = hashOpt(h, costPrice);
    h = hashOpt(h, sellingPrice);
    h = hashOpt(h, sku);
    h = hashOpt(h, unit);
    h = hashOpt(h, baseUnit);
    h = hashList(h, units);
    h = hashOpt(h, lowStockThreshold);
    h = hashOpt(h, allowOnMarketplace);
    h = images ? qHashMulti(h, 1, *images) : qHashMulti(h, 0);
    h = hashOpt(h, createdAt);
    h = hashOpt(h, updatedAt);
    h = hashList(h, stockAdjustments);
    h = hashOpt(h, totalAdjustments);
    // Raw values: numbers by value, so 5 and 5.0 hash alike.
    h = salesHistory ? qHashMulti(h, 1, salesHistory->size()) : qHashMulti(h, 0);
    h = hashOpt(h, totalSales);
    h = hashOpt(h, totalQuantitySold);
    return hashOpt(h, totalRevenue);
}

// ---------------------------------------------------------------- ProductListModel

ProductListModel ProductListModel::fromJson(const Json& outer) {
    requireObject(outer, "page");
    const Json* data = present(outer, "data");
    // Once data is an object everything is read from it, and paging keys beside it are ignored.
    // When data is missing or is itself an array, the outer object is the page. The reference
    // points into the caller's JSON, so nothing is copied.
    const Json& object = (data && data->is_object()) ? *data : outer;
    ProductListModel page;
    const char* listKey = present(object, "items") ? "items" : "products";
    if (const Json* list = optionalArray(object, listKey)) {
        std::vector<Product> products;
        products.reserve(list->size());
        // An entry that is not an object is dropped and the rest of the page stands, but an object
        // with a field of the wrong kind still throws and fails the page. The list can therefore
        // be shorter than the array received.
        for (const Json& entry : *list)
            if (entry.is_object()) products.push_back(Product::fromJson(entry));
        page.products = std::move(products);
    }
    page.page = optionalWhole(object, "page");
    page.limit = optionalWhole(object, "limit").value_or(20);
    page.total = optionalWhole(object, "total");
    page.cursor = optionalText(object, "cursor");
    page.nextCursor = optionalText(object, "nextCursor");
    const auto hasNext = optionalFlag(object, "hasNext");
    const auto hasMore = optionalFlag(object, "hasMore");
    // Either flag stands in for the other when just one is sent: hasMore true alone makes both
    // true. If both are sent each keeps its own value, even when they disagree; if neither is,
    // both are false and paging ends.
    page.hasNext = hasNext.value_or(hasMore.value_or(false));
    page.hasMore = hasMore.value_or(hasNext.value_or(false));
    page.totalPages = optionalWhole(object, "totalPages");
    page.hasPrev = optionalFlag(object, "hasPrev").value_or(false);
    page.paginationMode = optionalText(object, "paginationMode");
    return page;
}

// ---------------------------------------------------------------- unit suggestions

UnitSuggestionConfig UnitSuggestionConfig::fromJson(const Json& object) {
    requireObject(object, "suggestedUnit");
    UnitSuggestionConfig config;
    // A missing key leaves the default "Unit" from the struct in place, and missing sizes leave an
    // empty list, so callers have no none to handle here.
    if (const Json* base = present(object, "baseUnit")) config.baseUnit = jsonText(*base);
    if (auto units = readRecords<UnitDefinition>(object, "units")) config.units = std::move(*units);
    return config;
}

Json UnitSuggestionConfig::toJson() const {
    Json out = Json::object();
    out["baseUnit"] = baseUnit.toStdString();
    // Written even when empty, as [], unlike the units of a product.
    out["units"] = writeRecords(units);
    return out;
}

CategoryWithUnitSuggestions CategoryWithUnitSuggestions::fromJson(const Json& object) {
    requireObject(object, "category");
    CategoryWithUnitSuggestions category;
    if (const Json* id = present(object, "id")) category.id = jsonText(*id);
    if (const Json* name = present(object, "name")) category.name = jsonText(*name);
    // Two levels are read here, since each suggestion reads its own sizes in turn; a bad entry at
    // either level fails the whole category.
    if (auto configs = readRecords<UnitSuggestionConfig>(object, "suggestedUnits"))
        category.suggestedUnits = std::move(*configs);
    return category;
}

Json CategoryWithUnitSuggestions::toJson() const {
    Json out = Json::object();
    out["id"] = id.toStdString();
    out["name"] = name.toStdString();
    out["suggestedUnits"] = writeRecords(suggestedUnits);
    return out;
}

}  // namespace pazuno::inventory
