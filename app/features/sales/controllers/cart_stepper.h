#pragma once
// The cart line's quick steps: one selling unit more or less per tap, or the line
// removed. They change the cart in place and do not consult the quantity editor's
// rules: a half step needs only a selling unit of more than one base unit.
//
// With u the line's count and b its base quantity, one selling unit is p = b / u
// base units (p = b when u is not above 0).
// - step up: count u + 1 at (u + 1) x p base units, refused with the error toast
//   "Only {S} left in stock." when that exceeds the stock limit S;
// - step down: u - 1 above 1; else a half unit when u is above 0.5 and p above 1;
//   else the line goes.
// A line that has left the cart meanwhile is never written back.

#include <QString>
#include <optional>
#include <vector>

#include "features/inventory/models/inventory_model.h"
#include "features/sales/models/sale_item.h"

namespace pazuno {

class SalesController;

namespace CartStepper {

// "1 Pack", "1.5 Packs", "2 Packs", "0.5 Packs": the clean count, a blank and the unit,
// with an "s" unless the count is exactly 1 (in Hausa, `hausa`, never: its plural has
// no ending to add).
QString cartLabel(double count, const QString& unit, bool hausa = false);

// The stock the step up may reach: the loaded product's quantity, else the line's own.
double stockLimit(const SaleItem& line, const std::vector<inventory::Product>& products);

// The line after one step; none when the line is to be removed (step down) or the step
// is refused (step up).
std::optional<SaleItem> steppedUp(const SaleItem& line, double stockLimit);
std::optional<SaleItem> steppedDown(const SaleItem& line);

// The steps applied to the cart's current line for this product (nothing when it has
// none). False when the step up was refused (the toast has been shown).
bool increment(SalesController& sales, const QString& productId, double stockLimit);
void decrement(SalesController& sales, const QString& productId);

}  // namespace CartStepper
}  // namespace pazuno
