/*
 * Computes a cart line's next step and applies it to the cart. steppedUp and steppedDown only
 * calculate and return a new line; increment and decrement look up the current line, call them and
 * write the result back or remove the line.
 */
#include "features/sales/controllers/cart_stepper.h"

#include "core/utils/extensions.h"
#include "core/utils/ui_utils.h"
#include "features/sales/controllers/sales_controller.h"

namespace pazuno::CartStepper {

namespace {

double perUnit(const SaleItem& line) {
    // A line of 24 base units counted as 2 gives 12 per unit; the test also avoids a division by
    // zero.
    return line.unitQuantity > 0 ? line.quantity / line.unitQuantity : line.quantity;
}

const SaleItem* lineOf(const SalesController& sales, const QString& productId) {
    for (const SaleItem& line : sales.cartItems())
        if (line.productId == productId) return &line;
    return nullptr;
}

}  // namespace

QString cartLabel(double count, const QString& unit, bool hausa) {
    return NumExtensions::toCleanQuantity(count) + QLatin1Char(' ') + unit +
           (hausa || count == 1 ? QString() : QStringLiteral("s"));
}

double stockLimit(const SaleItem& line, const std::vector<inventory::Product>& products) {
    for (const inventory::Product& product : products) {
        // A product without a known quantity falls back to the line's own, as an unlisted one
        // does.
        if (product.id == line.productId)
            return product.quantity ? product.quantity->toDouble() : line.quantity;
    }
    return line.quantity;
}

std::optional<SaleItem> steppedUp(const SaleItem& line, double stockLimit) {
    const double count = line.unitQuantity + 1;
    const double base = count * perUnit(line);
    // Reaching the limit exactly is allowed: from 2 units of 12, a limit of 36 permits the third
    // and 35 refuses it.
    if (base > stockLimit) return std::nullopt;
    return line.copyWith(base, count);
}

std::optional<SaleItem> steppedDown(const SaleItem& line) {
    const double u = line.unitQuantity;
    const double p = perUnit(line);
    // With 12 base units per unit, 2 steps to 1, 1 to 0.5 (6 base units), and 0.5 to removal; with
    // 1 per unit, 1 goes straight to removal.
    if (u > 1) return line.copyWith((u - 1) * p, u - 1);
    if (u > 0.5 && p > 1) return line.copyWith(p * 0.5, 0.5);
    return std::nullopt;
}

bool increment(SalesController& sales, const QString& productId, double stockLimit) {
    const SaleItem* line = lineOf(sales, productId);
    // A line no longer in the cart is not a refusal, so no toast is shown.
    if (!line) return true;
    const std::optional<SaleItem> next = steppedUp(*line, stockLimit);
    if (!next) {
        errorToast(QStringLiteral("Only %1 left in stock.")
                       .arg(NumExtensions::toCleanQuantity(stockLimit)));
        return false;
    }
    sales.replaceCartLine(*next);
    return true;
}

void decrement(SalesController& sales, const QString& productId) {
    const SaleItem* line = lineOf(sales, productId);
    if (!line) return;
    const std::optional<SaleItem> next = steppedDown(*line);
    if (next)
        sales.replaceCartLine(*next);
    else
        sales.removeFromCart(productId);
}

}  // namespace pazuno::CartStepper
