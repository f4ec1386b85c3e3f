/*
 * Turns product records and list flags into the wording, tones, figures and yes-or-no decisions
 * that the inventory screens show. The functions keep no state: each result depends on the
 * arguments and, for wording, on the language the app's strings are set to when it is called. Text
 * is therefore fixed at the call and must be asked for again after a language change.
 */
#include "features/inventory/screens/inventory_display.h"

#include <algorithm>
#include <cmath>

#include "core/services/user_settings/locale_service.h"
#include "l10n/app_localizations.h"

namespace pazuno::inventory {

namespace {

QString text(const QString& english, const QString& hausa) {
    return appStrings()->text(english, hausa);
}

double valueOf(const std::optional<Number>& number) { return number ? number->toDouble() : 0; }

// Rounds to tenths first, so -0.04 becomes -0.0, which compares equal to 0 and is replaced by a
// plain 0.0.
QString oneDecimal(double value) {
    // -0.0 would print as "-0.0".
    const double rounded = std::round(value * 10) / 10;
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', 1);
}

}  // namespace

StockPill inventoryStockBadge(const Product& product) {
    // The test for an empty stock comes first, because a quantity of 0 can also lie under the
    // low-stock level and would otherwise read as low.
    if (product.quantity && product.quantity->toDouble() <= 0)
        return {text(QStringLiteral("Out of stock"), QStringLiteral("Ya ƙare")),
                QStringLiteral("danger")};
    if (product.isLowStock())
        return {text(QStringLiteral("Low stock"), QStringLiteral("Kaya sun kusa ƙarewa")),
                QStringLiteral("warning")};
    return {text(QStringLiteral("In stock"), QStringLiteral("Akwai a ajiya")),
            QStringLiteral("success")};
}

bool isProductOutOfStock(const Product& product) {
    return product.quantity && product.quantity->toDouble() <= 0;
}

std::optional<StockPill> productStockBadge(const Product& product) {
    if (!product.quantity) return std::nullopt;
    return inventoryStockBadge(product);
}

// The placeholders and the error show only while nothing is loaded, so a refresh or a failed
// refresh leaves listed products in view. Products that are loaded but all filtered out end at
// empty.
ListContent chooseListContent(bool isLoading, bool hasProducts, bool hasError, bool hasShown) {
    if (isLoading && !hasProducts) return ListContent::skeleton;
    if (hasError && !hasProducts) return ListContent::error;
    if (hasShown) return ListContent::items;
    return ListContent::empty;
}

bool isUnfilteredList(const QString& search, const QString& category) {
    return search.trimmed().isEmpty() && (category.isEmpty() || category == QLatin1String("All"));
}

EmptyText inventoryEmptyState(bool filtered, bool managerOrAdmin) {
    if (filtered)
        return {text(QStringLiteral("No matches"), QStringLiteral("Ba a sami komai ba")),
                text(QStringLiteral("No products match your search or category."),
                     QStringLiteral("Babu kayan da ya dace da abin da kuka nema ko rukunin.")),
                QStringLiteral("search_off")};
    const QString title =
        text(QStringLiteral("No products yet"), QStringLiteral("Babu kaya tukuna"));
    if (managerOrAdmin)
        return {title,
                text(QStringLiteral("Add your first product to start selling."),
                     QStringLiteral("Ku ƙara kayanku na farko don fara sayarwa.")),
                QStringLiteral("inventory")};
    return {title,
            text(QStringLiteral("Your shop has no products yet."),
                 QStringLiteral("Shagonku ba shi da kaya tukuna.")),
            QStringLiteral("inventory")};
}

QString lowStockSummary(qint64 count) {
    if (count == 1)
        return text(QStringLiteral("1 product is running low."),
                    QStringLiteral("Kaya 1 ya kusa ƙarewa."));
    return text(QStringLiteral("%1 products are running low.").arg(count),
                QStringLiteral("Kayayyaki %1 sun kusa ƙarewa.").arg(count));
}

QString outOfStockSummary(qint64 count) {
    if (count == 1)
        return text(QStringLiteral("1 product is out of stock."),
                    QStringLiteral("Kaya 1 ya ƙare."));
    return text(QStringLiteral("%1 products are out of stock.").arg(count),
                QStringLiteral("Kayayyaki %1 sun ƙare.").arg(count));
}

QString lowStockTooltip(qint64 count) {
    if (count == 1)
        return text(QStringLiteral("1 product running low"),
                    QStringLiteral("Kaya 1 ya kusa ƙarewa"));
    return text(QStringLiteral("%1 products running low").arg(count),
                QStringLiteral("Kayayyaki %1 sun kusa ƙarewa").arg(count));
}

bool lowStockMatches(const Product& product, const QString& needle) {
    return product.matchesQuery(needle);
}

QString plainNumber(double value) {
    // The finite and size tests must precede the cast, since casting a double outside the qint64
    // range is undefined. Below 9e15 a double still holds whole numbers exactly: 12.0 gives "12"
    // and 2.5 falls through to "2.5".
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 9e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QString unitCount(const QString& number, const QString& baseUnit) {
    return number + QLatin1Char(' ') + baseUnit + QLatin1Char('s');
}

ProductFigures productFigures(const Product& product) {
    ProductFigures f;
    const double cost = valueOf(product.costPrice);
    const double sell = product.sellablePrice().value_or(0);
    f.profit = sell - cost;
    // Markup is measured against cost and margin against price: cost 80 and price 100 give profit
    // 20, markup 25 and margin 20. A zero cost or price gives 0 instead of a division by zero.
    f.markupPercent = cost > 0 ? f.profit / cost * 100 : 0;
    f.marginPercent = sell > 0 ? f.profit / sell * 100 : 0;
    f.stockValue = cost * valueOf(product.quantity);
    f.profitPrefix = f.profit >= 0 ? QStringLiteral("+") : QStringLiteral("\u2212");
    const QString markup = oneDecimal(f.markupPercent);
    const QString margin = oneDecimal(f.marginPercent);
    f.caption = text(markup + QStringLiteral("% markup (") + margin + QStringLiteral("% margin)"),
                     QStringLiteral("Ƙarin ") + markup + QStringLiteral("% (riba ") + margin +
                         QStringLiteral("%)"));
    return f;
}

std::vector<UnitDefinition> sortedPackaging(const Product& product) {
    std::vector<UnitDefinition> units = product.units.value_or(std::vector<UnitDefinition>{});
    // The stable sort keeps units with equal factors in their stored order, so rows do not swap
    // places between rebuilds.
    std::stable_sort(units.begin(), units.end(), [](const auto& a, const auto& b) {
        return a.conversionFactor > b.conversionFactor;
    });
    return units;
}

bool shouldFetchMore(bool isFetchingMore, bool hasMore, double offset, double maxExtent,
                     double threshold) {
    if (isFetchingMore || !hasMore) return false;
    // With an extent of 1000 and a threshold of 200, paging starts at offset 800. A list shorter
    // than the threshold makes the right side negative, so offset 0 already qualifies.
    return offset >= maxExtent - threshold;
}

}  // namespace pazuno::inventory
