#pragma once
// Products and rows of the local products table, both ways. A server product
// becomes a row with its SKU doubling as the barcode, "Product" for a missing
// name and "pcs" for a missing unit; the low-stock level, images and dates are
// not kept locally. A row becomes a product with only the columns the table has.

#include <QString>
#include <optional>
#include <vector>

#include "core/database/app_database_tables.h"
#include "features/inventory/models/inventory_model.h"

namespace pazuno::inventory {

// The JSON text of the sizes ([{"name":"Pack","conversionFactor":6}]); none for none or
// an empty list.
std::optional<QString> encodeUnitsJson(const std::optional<std::vector<UnitDefinition>>& units);
// The sizes of a stored text: object entries read in order, others skipped; none for
// none, blank text, text that is not JSON or not an array.
std::optional<std::vector<UnitDefinition>> parseUnitsJson(const std::optional<QString>& text);

// The selling price column holds no "none": a product without a selling price (the
// server sent none, or text that is not a number) is stored with this negative figure,
// and a row's negative selling price reads back as none, so such a product stays
// unsellable offline too instead of coming back priced at 0.
inline constexpr double kNoSellingPrice = -1.0;

// The row of a server product. The id is the product's, else fallbackId, else a fresh
// UUID v4; remoteId is the product's id. synced is true; minStockLevel, imageUrl,
// version, isDeleted and updatedAt are left absent.
db::ProductsCompanion productRow(const Product& product,
                                 const std::optional<QString>& fallbackId = std::nullopt);

// The product of a row. With wholeQuantities a quantity without a fraction is whole
// (5.0 → 5); otherwise the stored real stays.
Product productOfRow(const db::LocalProduct& row, bool wholeQuantities);

// A real without a fraction as a whole number, else the real.
Number toWholeIfPossible(double value);

}  // namespace pazuno::inventory
