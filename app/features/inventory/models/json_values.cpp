/*
 * Keeps a catalogue number in the kind it arrived with and converts it to double, 64-bit whole or
 * JSON on request. Comparison and hashing look at value rather than kind, so a real 5.0 and a
 * whole 5 are equal and hash alike.
 */
#include "features/inventory/models/json_values.h"

#include <QHash>
#include <cmath>
#include <limits>

#include "features/inventory/models/unit_definition.h"

namespace pazuno::inventory {

double Number::toDouble() const {
    if (const auto* w = std::get_if<qint64>(&m_value)) return static_cast<double>(*w);
    return std::get<double>(m_value);
}

qint64 Number::toWhole() const {
    if (const auto* w = std::get_if<qint64>(&m_value)) return *w;
    return truncateToWhole(std::get<double>(m_value));
}

Json Number::toJson() const {
    if (const auto* w = std::get_if<qint64>(&m_value)) return Json(*w);
    return Json(std::get<double>(m_value));
}

std::size_t Number::hashCode() const {
    // Equal values hash alike: a real with no fraction hashes as its whole number.
    const double d = toDouble();
    if (isWhole()) return qHash(std::get<qint64>(m_value));
    if (std::trunc(d) == d && std::fabs(d) < 9.2e18) return qHash(static_cast<qint64>(d));
    return qHash(d);
}

bool Number::operator==(const Number& other) const {
    // Two wholes are compared as integers because double cannot tell neighbours above 2^53 apart,
    // for example 9007199254740992 and 9007199254740993.
    if (isWhole() && other.isWhole())
        return std::get<qint64>(m_value) == std::get<qint64>(other.m_value);
    return toDouble() == other.toDouble();
}

std::optional<Number> numberOf(const std::optional<Json>& value) {
    if (!value) return std::nullopt;
    // Tested before the real branch so that a JSON 5 stays whole.
    if (value->is_number_integer()) return Number(value->get<qint64>());
    return Number(value->get<double>());
}

}  // namespace pazuno::inventory
