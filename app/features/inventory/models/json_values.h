#pragma once
// The catalogue records' number and their JSON writing. The records read their fields
// with record_json: a number field is read leniently (a number or a number given as
// text; anything else there reads as none, which stored rows rely on and which the till
// refuses to sell at); a text, flag, list or whole-number field of the wrong JSON kind
// throws JsonReadError, which fails the whole record.

#include <QString>
#include <cstddef>
#include <optional>
#include <variant>

#include "core/utils/json.h"
#include "core/utils/record_json.h"

namespace pazuno::inventory {

// A number that keeps the kind it arrived with: 5 stays whole, 5.0 stays real. Two
// numbers are equal by value whatever their kinds.
class Number {
public:
    Number(qint64 whole) : m_value(whole) {}       // NOLINT(implicit)
    Number(int whole) : m_value(qint64(whole)) {}  // NOLINT(implicit)
    Number(double real) : m_value(real) {}         // NOLINT(implicit)

    [[nodiscard]] bool isWhole() const { return std::holds_alternative<qint64>(m_value); }
    [[nodiscard]] double toDouble() const;
    // Whole numbers as they are; reals truncated toward zero (clamped).
    [[nodiscard]] qint64 toWhole() const;
    [[nodiscard]] Json toJson() const;
    [[nodiscard]] std::size_t hashCode() const;
    bool operator==(const Number& other) const;

private:
    std::variant<qint64, double> m_value;
};

// A number read by the record readers (record_json) as the catalogue keeps it; none
// stays none.
std::optional<Number> numberOf(const std::optional<Json>& value);

// A value given to a write or a comparison: null for none.
inline Json jsonOf(const std::optional<QString>& text) {
    return text ? Json(text->toStdString()) : Json(nullptr);
}
inline Json jsonOf(const std::optional<Number>& number) {
    return number ? number->toJson() : Json(nullptr);
}
inline Json jsonOf(const std::optional<bool>& flag) { return flag ? Json(*flag) : Json(nullptr); }

}  // namespace pazuno::inventory
