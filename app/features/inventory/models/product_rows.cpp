/*
 * Converts products to local table rows and back, with the packaging sizes held as JSON text in
 * one column. Missing values are replaced on the way in, and the selling price sentinel is undone
 * on the way out. The two directions are not exact inverses, since defaults written to a row come
 * back as ordinary values.
 */
#include "features/inventory/models/product_rows.h"

#include <cmath>

#include "core/network/api_types.h"

namespace pazuno::inventory {

std::optional<QString> encodeUnitsJson(const std::optional<std::vector<UnitDefinition>>& units) {
    if (!units || units->empty()) return std::nullopt;
    Json list = Json::array();
    for (const auto& unit : *units) list.push_back(unit.toJson());
    return QString::fromStdString(json::dump(list));
}

std::optional<std::vector<UnitDefinition>> parseUnitsJson(const std::optional<QString>& text) {
    if (!text || text->trimmed().isEmpty()) return std::nullopt;
    const QByteArray utf8 = text->toUtf8();
    const auto parsed =
        json::tryParse(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    if (!parsed || !parsed->is_array()) return std::nullopt;
    std::vector<UnitDefinition> units;
    // One malformed entry does not lose the rest, but an array without objects gives an empty
    // list, not none.
    for (const Json& entry : *parsed)
        if (entry.is_object()) units.push_back(UnitDefinition::fromJson(entry));
    return units;
}

Number toWholeIfPossible(double value) {
    // The range check comes before the cast because converting a real outside the 64-bit range is
    // undefined. So 7.0 becomes whole 7, while 2.5, NaN and infinities stay real.
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 9.0e18)
        return Number(static_cast<qint64>(value));
    return Number(value);
}

db::ProductsCompanion productRow(const Product& p, const std::optional<QString>& fallbackId) {
    using db::Value;
    db::ProductsCompanion row;
    row.id = p.id ? *p.id : (fallbackId ? *fallbackId : generateUuidV4());
    // Built from the product's own id alone; a fallback or generated id goes only into id.
    row.remoteId = Value<QString>::fromOptional(p.id);
    row.name = p.name.value_or(QStringLiteral("Product"));
    row.sku = Value<QString>::fromOptional(p.sku);
    row.barcode = Value<QString>::fromOptional(p.sku);
    row.category = Value<QString>::fromOptional(p.category);
    row.costPrice = p.costPrice ? p.costPrice->toDouble() : 0.0;
    row.sellingPrice = p.sellingPrice ? p.sellingPrice->toDouble() : kNoSellingPrice;
    row.quantity = p.quantity ? p.quantity->toDouble() : 0.0;
    row.unit = p.unit.value_or(QStringLiteral("pcs"));
    row.baseUnit = Value<QString>::fromOptional(p.baseUnit ? p.baseUnit : p.unit);
    row.unitsJson = Value<QString>::fromOptional(encodeUnitsJson(p.units));
    row.synced = true;
    return row;
}

Product productOfRow(const db::LocalProduct& row, bool wholeQuantities) {
    Product p;
    p.id = row.id;
    p.name = row.name;
    p.category = row.category;
    p.sku = row.sku;
    p.unit = row.unit;
    p.baseUnit = row.baseUnit ? row.baseUnit : std::optional<QString>(row.unit);
    p.costPrice = Number(row.costPrice);
    // Zero is a real price, so only a negative figure reads as none.
    if (row.sellingPrice >= 0) p.sellingPrice = Number(row.sellingPrice);
    p.quantity = wholeQuantities ? toWholeIfPossible(row.quantity) : Number(row.quantity);
    p.units = parseUnitsJson(row.unitsJson);
    return p;
}

}  // namespace pazuno::inventory
