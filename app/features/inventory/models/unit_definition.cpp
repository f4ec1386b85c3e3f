/*
 * Reads and writes packaging sizes, converts counts to base units and words stock levels. Factors
 * are brought to at least 1 when read from JSON, and the arithmetic helpers repeat that floor
 * because the constructor accepts any factor. Conversions from real numbers pass through
 * truncateToWhole, which clamps instead of overflowing. formatStock splits a quantity over the
 * sizes from largest to smallest and pluralises each part.
 */
#include "features/inventory/models/unit_definition.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

#include "features/inventory/models/json_values.h"

namespace pazuno::inventory {

using namespace record_json;

qint64 truncateToWhole(double value) {
    // NaN has to be caught first: it fails both comparisons below and would reach the cast, which
    // is undefined for it.
    if (std::isnan(value)) return 0;
    constexpr double upper = 9223372036854775807.0;  // rounds to 2^63
    // The bound itself is 2^63, one more than the largest qint64, so equality must clamp as well.
    if (value >= upper) return std::numeric_limits<qint64>::max();
    if (value <= -upper) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::trunc(value));
}

UnitDefinition UnitDefinition::fromJson(const Json& object) {
    UnitDefinition unit;
    qint64 factor = 1;
    if (object.is_object()) {
        if (const auto it = object.find("conversionFactor"); it != object.end()) {
            if (it->is_number_integer() || it->is_number_unsigned()) {
                // JSON may hold unsigned values beyond the signed range; these clamp to the
                // largest qint64 instead of wrapping to a negative factor.
                factor = it->is_number_unsigned() &&
                                 it->get<std::uint64_t>() >
                                     std::uint64_t(std::numeric_limits<qint64>::max())
                             ? std::numeric_limits<qint64>::max()
                             : it->get<qint64>();
            } else if (it->is_number_float()) {
                factor = truncateToWhole(it->get<double>());
            } else if (it->is_string()) {
                static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
                const QString text = QString::fromStdString(it->get<std::string>());
                bool ok = false;
                // Only plain digits with an optional sign are accepted. "24" gives 24, while "2.5"
                // fails the pattern and a digit string too long for 64 bits fails the conversion;
                // both leave ok false and the factor at 1.
                const qint64 parsed = whole.match(text).hasMatch() ? text.toLongLong(&ok) : 0;
                factor = ok ? parsed : 1;
            }
        }
        if (const auto name = lenientText(object, "name")) unit.name = *name;
    }
    unit.conversionFactor = factor < 1 ? 1 : factor;
    return unit;
}

Json UnitDefinition::toJson() const {
    Json out = Json::object();
    out["name"] = name.toStdString();
    out["conversionFactor"] = conversionFactor;
    return out;
}

std::size_t UnitDefinition::hashCode() const { return qHashMulti(0, name, conversionFactor); }

qint64 toBaseUnits(qint64 count, qint64 factor) {
    if (factor < 1) factor = 1;
    qint64 out = 0;
    // On overflow the result saturates. The factor is at least 1 by now, so the sign of count
    // alone decides which end.
    if (__builtin_mul_overflow(count, factor, &out))
        return (count < 0) ? std::numeric_limits<qint64>::min()
                           : std::numeric_limits<qint64>::max();
    return out;
}

qint64 toBaseUnits(double count, qint64 factor) {
    if (factor < 1) factor = 1;
    // Truncation comes after the multiplication, so 2.5 of a pack of 6 is 15, not 12.
    return truncateToWhole(count * static_cast<double>(factor));
}

QString pluralizeUnit(const QString& name, qint64 count) {
    if (count == 1) return name;
    const QString lower = name.toLower();
    // Endings are tested in lower case but the suffix joins the original, so "BOX" becomes
    // "BOXes".
    if (lower.endsWith(u's') || lower.endsWith(u'x') || lower.endsWith(QLatin1String("ch")) ||
        lower.endsWith(QLatin1String("sh")))
        return name + QLatin1String("es");
    return name + QLatin1Char('s');
}

QString pluralUnitName(const QString& name) { return pluralizeUnit(name, 2); }

QString formatStock(double quantity, const std::optional<std::vector<UnitDefinition>>& units,
                    const QString& baseUnit, bool includeTotal) {
    QString base = baseUnit.trimmed();
    if (base.isEmpty()) base = QStringLiteral("Unit");
    const qint64 whole = truncateToWhole(quantity);
    const QString baseLower = base.toLower();

    std::vector<UnitDefinition> sizes;
    if (units) {
        for (const auto& unit : *units)
            if (unit.name.toLower() != baseLower) sizes.push_back(unit);
    }
    const bool hasOne = std::any_of(sizes.begin(), sizes.end(), [](const UnitDefinition& u) {
        return u.conversionFactor == 1;
    });
    // A factor of 1 must be present so the split below leaves no remainder. Another size that
    // already has factor 1 serves instead of the base unit.
    if (!hasOne) sizes.emplace_back(base, 1);
    std::stable_sort(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) {
        return a.conversionFactor > b.conversionFactor;
    });

    const auto count = [](qint64 n, const QString& name) {
        return QString::number(n) + QLatin1Char(' ') + pluralizeUnit(name, n);
    };
    if (sizes.size() < 2) return count(whole, base);

    QStringList parts;
    qint64 remainder = whole;
    // Each size takes as many as fit and passes the rest on: 53 with a carton of 24 gives 2
    // cartons, then 53 - 48 = 5 base units. The descending sort above is what makes the larger
    // sizes fill first.
    for (const auto& size : sizes) {
        // Readers never give a factor below 1; one that slipped through counts as 1.
        const qint64 factor = std::max<qint64>(1, size.conversionFactor);
        const qint64 n = remainder / factor;
        if (n > 0) {
            parts << count(n, size.name);
            remainder -= n * factor;
        }
    }
    // A quantity of zero fills no size, so the base unit is written explicitly.
    if (parts.isEmpty()) parts << QStringLiteral("0 ") + pluralizeUnit(base, 0);
    QString text = parts.join(QStringLiteral(", "));
    if (includeTotal) text += QStringLiteral(" (") + count(whole, base) + QLatin1Char(')');
    return text;
}

namespace {
// Round half away from zero, as the tolerance checks expect.
bool nearWhole(double value) {
    if (!std::isfinite(value)) return false;
    // The tolerance absorbs binary rounding: 0.29 × 100 comes out as 28.999999999999996 and still
    // counts as whole.
    return std::fabs(value - std::round(value)) < 1e-9;
}
}  // namespace

bool resolvesToWholeBaseUnits(double quantity, qint64 factor) {
    return nearWhole(quantity * static_cast<double>(factor));
}

bool isQuarterIncrement(double value) {
    if (std::isnan(value) || value < 0) return false;
    // Quarters become whole when multiplied by 4: 0.75 gives 3, but 0.3 gives 1.2.
    return nearWhole(value * 4);
}

QString groupDigits() {
    const QString digits = QString::number(100000);
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to write are a multiple of three; for 100000
        // that is only at i = 3.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += QLatin1Char(',');
        out += digits.at(i);
    }
    return out;
}

}  // namespace pazuno::inventory
