#pragma once
// Values of the typed database layer.
//
// Value<T> is one column of a write record: absent (the column is not written:
// an insert takes the column's default, an update keeps the stored value),
// null (NULL is written) or a value. Absent and null are different on purpose:
// "leave the quantity alone" must never turn into "set it to NULL".
//
// SqlValue is a value as SQLite stores it (NULL, INTEGER, REAL or TEXT).

#include <QDateTime>
#include <QString>
#include <concepts>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

namespace pazuno::db {

template <class T>
class Value {
public:
    using value_type = T;

    // Absent.
    Value() = default;
    // Present and null.
    Value(std::nullptr_t) : m_state(State::Null) {}
    Value(T value) : m_state(State::Set), m_value(std::move(value)) {}
    // Anything T can be made from (a literal text, an int for a qint64 or double column).
    template <class U>
    requires(!std::same_as<std::remove_cvref_t<U>, T> &&
             !std::same_as<std::remove_cvref_t<U>, Value> &&
             !std::same_as<std::remove_cvref_t<U>, std::nullptr_t> && std::constructible_from<T, U>)
        Value(U&& value)
        : m_state(State::Set), m_value(T(std::forward<U>(value))) {}

    static Value absent() { return Value(); }
    static Value null() { return Value(nullptr); }
    // Null for none, else the value.
    static Value fromOptional(std::optional<T> value) {
        return value ? Value(std::move(*value)) : Value(nullptr);
    }

    // Present: written by the record (as a value or as NULL).
    [[nodiscard]] bool isPresent() const { return m_state != State::Absent; }
    [[nodiscard]] bool isAbsent() const { return m_state == State::Absent; }
    [[nodiscard]] bool isNull() const { return m_state == State::Null; }
    // Present and not null.
    [[nodiscard]] bool hasValue() const { return m_state == State::Set; }

    // The value; throws std::logic_error when absent or null.
    [[nodiscard]] const T& value() const {
        if (m_state != State::Set) throw std::logic_error("Value: no value present");
        return *m_value;
    }
    [[nodiscard]] std::optional<T> toOptional() const {
        return hasValue() ? m_value : std::nullopt;
    }

    bool operator==(const Value& other) const = default;

private:
    enum class State : std::uint8_t { Absent, Null, Set };
    State m_state = State::Absent;
    std::optional<T> m_value;
};

// A value as SQLite holds it. Text is kept as UTF-16 QString on the Qt side.
using SqlValue = std::variant<std::monostate, qint64, double, QString>;

inline bool isSqlNull(const SqlValue& v) { return std::holds_alternative<std::monostate>(v); }

// The stored form of a date-time: whole seconds since the Unix epoch, fractions
// floored (so 12:00:00.999 stores 12:00:00, and the same holds before 1970).
inline qint64 toEpochSeconds(const QDateTime& dt) {
    const qint64 ms = dt.toMSecsSinceEpoch();
    // Floor without negating: -ms overflows for the earliest stamp a damaged row can hold.
    return ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
}
// Read back as local time.
inline QDateTime fromEpochSeconds(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds); }

}  // namespace pazuno::db
