#pragma once
// Packaging sizes and stock arithmetic. A product keeps its stock as one number
// in its base unit (a bottle, a tablet); a size holds a fixed whole number of
// base units (a pack of 6, a carton of 24). These helpers turn counts in a size
// into base units, write a stock level in its sizes, pluralise unit names and
// test fractional sale quantities. They are pure and allocate only their results.

#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

#include "core/utils/json.h"

namespace pazuno::inventory {

struct UnitDefinition {
    QString name;                 // as the user typed it; empty when missing
    qint64 conversionFactor = 1;  // base units in one of this size, at least 1

    UnitDefinition() = default;
    UnitDefinition(QString unitName, qint64 factor)
        : name(std::move(unitName)), conversionFactor(factor) {}

    // Never fails: a factor that is missing, unreadable or below 1 reads as 1; the name is
    // the text form of "name" (empty when absent).
    static UnitDefinition fromJson(const Json& object);
    // {"name", "conversionFactor"} in that order.
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] std::size_t hashCode() const;
    bool operator==(const UnitDefinition&) const = default;
};

// count × factor, truncated toward zero; a factor below 1 counts as 1.
qint64 toBaseUnits(qint64 count, qint64 factor);
qint64 toBaseUnits(double count, qint64 factor);

// The stock text of the product screens: "2 Cartons, 5 Bottles", with includeTotal
// "2 Cartons, 5 Bottles (53 Bottles)".
QString formatStock(double quantity, const std::optional<std::vector<UnitDefinition>>& units,
                    const QString& baseUnit, bool includeTotal = false);

// The English plural of a unit name ("Box" → "Boxes"): pluralizeUnit with a count of 2.
QString pluralUnitName(const QString& name);
// The form of a unit name for a count: unchanged for exactly 1, else with "es" after a
// name ending in s, x, ch or sh and "s" after any other.
QString pluralizeUnit(const QString& name, qint64 count);

// Whether quantity of a size of factor base units is a whole number of base units.
bool resolvesToWholeBaseUnits(double quantity, qint64 factor);
// Whether value is a non-negative multiple of 0.25.
bool isQuarterIncrement(double value);
// The pack-size limit written with thousands separators: "100,000".
QString groupDigits();

// Turns a real into a whole number truncated toward zero, clamped to the 64-bit range
// (0 for a value that is not a number).
qint64 truncateToWhole(double value);

}  // namespace pazuno::inventory
