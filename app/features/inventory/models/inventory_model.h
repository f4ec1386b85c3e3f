#pragma once
// The catalogue records: one product as the server, the local products table
// and the products cache know it; one stock movement; one page of the product
// list; and the server's unit suggestions. Their readers and writers are the
// shared product wire format. Readers are tolerant (a missing key is none, a
// number given as text is parsed) but a value of the wrong JSON kind throws
// JsonReadError and fails the whole read. Records are immutable values.

#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>
#include <vector>

#include "core/utils/json.h"
#include "features/inventory/models/json_values.h"
#include "features/inventory/models/unit_definition.h"

namespace pazuno::inventory {

struct StockAdjustment {
    std::optional<QString> id;
    std::optional<QString> productId;
    std::optional<QString> businessId;
    std::optional<QString> productName;
    std::optional<QString> productSku;
    std::optional<QString> productCategory;
    std::optional<QString> type;  // "add", "subtract", …
    std::optional<Number> quantity;
    std::optional<Number> previousQuantity;
    std::optional<Number> newQuantity;
    std::optional<QString> reason;
    std::optional<QString> adjustedBy;
    std::optional<QString> adjustedByName;
    std::optional<QString> unitName;
    std::optional<Number> unitQuantity;
    std::optional<Number> conversionFactor;
    std::optional<QString> createdAt;  // ISO-8601 text

    static StockAdjustment fromJson(const Json& object);
    // All 17 keys in field order, none as null.
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] std::size_t hashCode() const;
    bool operator==(const StockAdjustment&) const = default;
};

// The replacements of Product::copyWith: a none keeps the current value.
struct ProductChanges {
    std::optional<bool> allowOnMarketplace;
    std::optional<QString> baseUnit;
    std::optional<QString> category;
    std::optional<Number> costPrice;
    std::optional<QStringList> images;
    std::optional<Number> lowStockThreshold;
    std::optional<QString> name;
    std::optional<Number> quantity;
    std::optional<Number> sellingPrice;
    std::optional<QString> sku;
    std::optional<std::vector<StockAdjustment>> stockAdjustments;
    std::optional<qint64> totalAdjustments;
    std::optional<QString> unit;
    std::optional<std::vector<UnitDefinition>> units;
    std::optional<QString> updatedAt;
};

struct Product {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> category;
    std::optional<Number> quantity;  // base units
    std::optional<Number> costPrice;
    std::optional<Number> sellingPrice;
    std::optional<QString> sku;
    std::optional<QString> unit;
    std::optional<QString> baseUnit;
    std::optional<std::vector<UnitDefinition>> units;  // packaging sizes
    std::optional<Number> lowStockThreshold;           // base units
    std::optional<bool> allowOnMarketplace;
    std::optional<QStringList> images;
    std::optional<QString> createdAt;  // ISO-8601 text
    std::optional<QString> updatedAt;
    std::optional<std::vector<StockAdjustment>> stockAdjustments;
    std::optional<qint64> totalAdjustments;
    std::optional<Json> salesHistory;  // an array, kept as received
    std::optional<qint64> totalSales;
    std::optional<Number> totalQuantitySold;
    std::optional<Number> totalRevenue;

    static Product fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] Product copyWith(const ProductChanges& changes) const;

    // The trimmed base unit, else the trimmed unit, else "Unit".
    [[nodiscard]] QString effectiveBaseUnit() const;
    // The sizes of factor 2 or more whose name is not the base unit's (ignoring case).
    [[nodiscard]] std::vector<UnitDefinition> packagingUnits() const;
    // quantity ≤ lowStockThreshold, both present.
    [[nodiscard]] bool isLowStock() const;
    [[nodiscard]] std::optional<QString> primaryImage() const;
    // The price the program may charge for one base unit: the selling price when it is a
    // number from 0 up to NumericInput::maxAmount. None when the server sent none, text
    // that is not a number, a negative or an absurd figure: the till refuses such a
    // product and every screen shows it without a price.
    [[nodiscard]] std::optional<double> sellablePrice() const;
    // Whether a search for query finds this product, in every list that searches products
    // (the inventory, the low-stock list, the till's search over the loaded catalogue): an
    // empty query finds every product; else the name, SKU or category contains the query,
    // both lower-cased.
    [[nodiscard]] bool matchesQuery(const QString& query) const;

    [[nodiscard]] std::size_t hashCode() const;
    bool operator==(const Product&) const = default;
};

struct ProductListModel {
    std::optional<std::vector<Product>> products;
    std::optional<qint64> page;
    qint64 limit = 20;
    std::optional<qint64> total;
    std::optional<QString> cursor;
    std::optional<QString> nextCursor;
    bool hasNext = false;
    bool hasMore = false;
    std::optional<qint64> totalPages;
    bool hasPrev = false;
    std::optional<QString> paginationMode;

    // Reads the page from "data" when that is an object, else from the object itself.
    static ProductListModel fromJson(const Json& object);
    bool operator==(const ProductListModel&) const = default;
};

struct UnitSuggestionConfig {
    QString baseUnit = QStringLiteral("Unit");
    std::vector<UnitDefinition> units;

    static UnitSuggestionConfig fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
    bool operator==(const UnitSuggestionConfig&) const = default;
};

struct CategoryWithUnitSuggestions {
    QString id;
    QString name;
    std::vector<UnitSuggestionConfig> suggestedUnits;

    static CategoryWithUnitSuggestions fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
    bool operator==(const CategoryWithUnitSuggestions&) const = default;
};

// A date field of a product or a movement: a text as it is; {"_seconds": whole n} as UTC
// ISO-8601 with milliseconds and "Z" ("_nanoseconds" ignored); anything else, a real or
// out-of-range "_seconds" included, in its text form. Never throws.
std::optional<QString> parseDate(const Json* value);

}  // namespace pazuno::inventory
