#pragma once
// What the inventory, low-stock and product screens show of a product, decided without
// a screen: the stock pills, the list's content in its fixed precedence, the empty
// states' wording, the low-stock sentences and matching, and the product's money
// figures. The screens' QML only lays these out; tests read them directly.

#include <QString>
#include <optional>
#include <vector>

#include "features/inventory/models/inventory_model.h"

namespace pazuno::inventory {

struct StockPill {
    QString label;
    QString tone;  // a PazunoStatusBadge tone: "success", "warning", "danger"
    bool operator==(const StockPill&) const = default;
};

// The inventory list's pill: out of stock (a quantity at most 0), low (quantity at or
// under the low-stock level), else in stock (also when the product has no quantity).
StockPill inventoryStockBadge(const Product& product);
// The product screens' pill: none without a quantity, else as above.
bool isProductOutOfStock(const Product& product);
std::optional<StockPill> productStockBadge(const Product& product);

// Which of the list's contents shows, by the first rule that applies.
enum class ListContent { skeleton, error, items, empty };
ListContent chooseListContent(bool isLoading, bool hasProducts, bool hasError, bool hasShown);

struct EmptyText {
    QString title;
    QString message;
    QString icon;
};
// A blank search (after trimming) and no category (empty or "All") count as unfiltered.
bool isUnfilteredList(const QString& search, const QString& category);
EmptyText inventoryEmptyState(bool filtered, bool managerOrAdmin);

// "1 product is running low." / "N products are running low." (0 included).
QString lowStockSummary(qint64 count);
// "1 product is out of stock." / "N products are out of stock.".
QString outOfStockSummary(qint64 count);
// The narrow inventory screen's tooltip: "1 product running low" / "N products running low".
QString lowStockTooltip(qint64 count);
// The low-stock screens' search: needle is the stored text (trimmed, lower-cased); an
// empty needle matches everything; else the name, SKU or category contains it
// (Product::matchesQuery).
bool lowStockMatches(const Product& product, const QString& needle);

// A quantity as the low-stock lines write it: whole without decimals, else its decimals.
QString plainNumber(double value);
// "5 Bottles": a count, a blank, the base unit and "s" (the product screens' one rule).
QString unitCount(const QString& number, const QString& baseUnit);

// The product screens' money figures; an absent price or quantity reads as 0.
struct ProductFigures {
    double profit = 0;
    double markupPercent = 0;
    double marginPercent = 0;
    double stockValue = 0;
    // "+" when the profit is 0 or more, else "−" (U+2212); the card shows |profit| after it.
    QString profitPrefix;
    // "25.0% markup (20.0% margin)".
    QString caption;
};
ProductFigures productFigures(const Product& product);

// The packaging sizes of the product screen, largest first (every unit, none filtered).
std::vector<UnitDefinition> sortedPackaging(const Product& product);

// The paging rule of the product lists: a further page only while more exist, none is
// being fetched, and the offset is within `threshold` of the end.
bool shouldFetchMore(bool isFetchingMore, bool hasMore, double offset, double maxExtent,
                     double threshold = 200);

}  // namespace pazuno::inventory
