#pragma once
// The tolerant field readers shared by the catalogue records: a missing key or
// null reads as none. A number field (readNum) takes a number or a number given
// as text; anything else there (text that is not a number, a flag, a list, an
// object) reads as none, which stored rows rely on and which the till refuses to
// sell at. A text, flag, list or whole-number field of the wrong JSON kind throws
// JsonReadError, which fails the whole record.

#include <QString>
#include <cstddef>
#include <optional>
#include <variant>

#include "core/utils/json.h"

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

// The text form of any JSON value: a text as it is, numbers in their JSON form
// (12 and 12.5), anything else in compact JSON.
QString jsonText(const Json& value);

// A number, or a number given as text (integer notation gives a whole number,
// decimal or exponent notation a real, white space around allowed); anything else none.
std::optional<Number> parseNum(const Json& value);

// The field under key, or null when the key is missing.
const Json* fieldOf(const Json& object, const char* key);
// Null or missing: nothing. Otherwise the kind must match, else JsonReadError.
std::optional<QString> readText(const Json& object, const char* key);
std::optional<bool> readFlag(const Json& object, const char* key);
const Json* readArray(const Json& object, const char* key);
// Must be a number when present; a real is truncated toward zero.
std::optional<qint64> readWhole(const Json& object, const char* key);
// Any value: parseNum of it (none for a value of another kind).
std::optional<Number> readNum(const Json& object, const char* key);

[[noreturn]] void wrongKind(const char* key, const char* expected, const Json& found);

// A value given to a write or a comparison: null for none.
inline Json jsonOf(const std::optional<QString>& text) {
    return text ? Json(text->toStdString()) : Json(nullptr);
}
inline Json jsonOf(const std::optional<Number>& number) {
    return number ? number->toJson() : Json(nullptr);
}
inline Json jsonOf(const std::optional<bool>& flag) { return flag ? Json(*flag) : Json(nullptr); }

}  // namespace pazuno::inventory
