/*
 * Turns parsed JSON into Qt and C++ values and back, field by field. Most readers look the key up
 * with present, which folds an absent key, a null and a non-object into a null pointer; they then
 * check the kind and convert, throw JsonReadError with the field's path, or give nothing. Time
 * stamps take two routes: one yields a QDateTime under a TimeStampRule, the other keeps seconds
 * and nanoseconds as JSON and uses the first for text alone. Element and object readers hand out
 * pointers and references into the caller's document, which must outlive them.
 */
#include "core/utils/record_json.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "core/utils/extensions.h"

namespace pazuno::record_json {

namespace {

std::string pathOf(const char* where, const char* key) { return std::string(where) + "." + key; }

// Looks up with field and not present, so a null counts as there and fails the caller's kind check
// instead of being reported as missing. When object is no JSON object, the key is reported as
// missing.
const Json* required(const Json& object, const char* key) {
    const Json* value = field(object, key);
    if (!value) throw JsonReadError(pathOf("$", key), "required, missing");
    return value;
}

QString textOf(const Json& value) { return QString::fromStdString(value.get<std::string>()); }

}  // namespace

const Json* field(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

void wrongKindAt(const std::string& path, const char* expected, const Json& found) {
    throw JsonReadError(path,
                        std::string("expected ") + expected + ", found " + json::kindName(found));
}

void wrongKind(const char* key, const char* expected, const Json& found) {
    wrongKindAt(pathOf("$", key), expected, found);
}

void requireObject(const Json& value, const char* what) {
    if (!value.is_object())
        throw JsonReadError(
            "$", std::string("a ") + what + " must be an object, found " + json::kindName(value));
}

std::optional<QString> optionalText(const Json& object, const char* key, const char* where) {
    const Json* value = present(object, key);
    if (!value) return std::nullopt;
    if (!value->is_string()) wrongKindAt(pathOf(where, key), "text", *value);
    return textOf(*value);
}

// Null is tested here as well, so the pointer may come from field or from present. Without a where
// argument, an error names the field as "$.key" even if the value was nested deeper.
std::optional<QString> optionalText(const Json* value, const char* key) {
    if (!value || value->is_null()) return std::nullopt;
    if (!value->is_string()) wrongKind(key, "text", *value);
    return textOf(*value);
}

QString requiredText(const Json& object, const char* key) {
    const Json* value = required(object, key);
    if (!value->is_string()) wrongKind(key, "text", *value);
    return textOf(*value);
}

std::optional<bool> optionalFlag(const Json& object, const char* key, const char* where) {
    const Json* value = present(object, key);
    if (!value) return std::nullopt;
    if (!value->is_boolean()) wrongKindAt(pathOf(where, key), "true or false", *value);
    return value->get<bool>();
}

std::optional<bool> optionalFlag(const Json* value, const char* key) {
    if (!value || value->is_null()) return std::nullopt;
    if (!value->is_boolean()) wrongKind(key, "true or false", *value);
    return value->get<bool>();
}

// Hands back the JSON number itself and not a double, so a large 64-bit integer keeps all its
// digits until the caller converts it.
std::optional<Json> optionalRawNumber(const Json& object, const char* key, const char* where) {
    const Json* value = present(object, key);
    if (!value) return std::nullopt;
    if (!value->is_number()) wrongKindAt(pathOf(where, key), "number", *value);
    return *value;
}

namespace {

// Beyond 100,000,000 days either side of the epoch a date-time is not representable.
constexpr double maxMilliseconds = 8.64e15;

// One part of a time stamp's object as a number under the rule; none when unreadable.
std::optional<double> stampPart(const Json& value, TimeStampRule::Fraction fractions) {
    using Fraction = TimeStampRule::Fraction;
    if (!value.is_number()) return std::nullopt;
    if (value.is_number_unsigned()) return static_cast<double>(value.get<std::uint64_t>());
    if (value.is_number_integer()) return static_cast<double>(value.get<std::int64_t>());
    // Integers have returned by now, so the JSON kind decides and not the value: 5.0 is unreadable
    // under this rule although it has no fraction.
    if (fractions == Fraction::unreadable) return std::nullopt;
    const double real = value.get<double>();
    if (!std::isfinite(real)) return std::nullopt;
    return fractions == Fraction::dropped ? std::trunc(real) : real;
}

// The part under the underscored key, else (when the rule reads them) the plain one.
const Json* stampKey(const Json& object, const char* underscored, const char* plain,
                     bool plainKeys) {
    const Json* value = present(object, underscored);
    if (!value && plainKeys) value = present(object, plain);
    return value;
}

std::optional<QDateTime> instantOfParts(const Json& object, const TimeStampRule& rule) {
    const Json* secondsValue = stampKey(object, "_seconds", "seconds", rule.plainKeys);
    if (!secondsValue) return std::nullopt;
    const std::optional<double> seconds = stampPart(*secondsValue, rule.fractions);
    if (!seconds) return std::nullopt;
    double nanoseconds = 0;
    if (rule.nanoseconds) {
        if (const Json* value = stampKey(object, "_nanoseconds", "nanoseconds", rule.plainKeys)) {
            const std::optional<double> part = stampPart(*value, rule.fractions);
            // A nanoseconds part of the wrong kind makes the whole instant unreadable; only an
            // absent or null one counts as 0.
            if (!part) return std::nullopt;
            nanoseconds = *part;
        }
    }
    // Each term is truncated on its own: 1.9996 seconds give 1999 and 1,500,000 nanoseconds give
    // 1, so 2000 ms, where truncating the sum would give 2001.
    const double ms = std::trunc(*seconds * 1000) + std::trunc(nanoseconds / 1'000'000);
    // Must come before the cast below, since converting a double outside the range of qint64 is
    // undefined.
    if (!std::isfinite(ms) || std::fabs(ms) > maxMilliseconds) return std::nullopt;
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms), Qt::UTC);
    return rule.secondsZone == Qt::UTC ? utc : utc.toLocalTime();
}

std::optional<QDateTime> instantOfText(const QString& text, const TimeStampRule& rule) {
    const QDateTime parsed = parseIsoDateTime(text);
    if (!parsed.isValid()) return std::nullopt;
    return rule.textInLocalTime ? parsed.toLocalTime() : parsed;
}

}  // namespace

std::optional<QDateTime> readTimeStamp(const Json* value, const TimeStampRule& rule) {
    if (!value || value->is_null()) return std::nullopt;
    std::optional<QDateTime> instant;
    if (value->is_string())
        instant = instantOfText(textOf(*value), rule);
    else if (value->is_object())
        instant = instantOfParts(*value, rule);
    // Numbers, flags and lists matched neither branch above, so they arrive here empty, just like
    // a text or object that could not be read, and the rule settles them all in one place.
    if (instant) return instant;
    if (rule.unreadable == TimeStampRule::Unreadable::now) return QDateTime::currentDateTime();
    return std::nullopt;
}

namespace {

// The strict flag is consulted only for an object's parts, so neither form rejects a text that
// does not parse or a value that is no object.
TimeStamp timeStamp(const Json& value, bool strict) {
    TimeStamp out;
    // The pointer is not null and the rule asks for the present moment on failure, so
    // readTimeStamp gives a value in every case here; the direct dereference relies on that.
    if (value.is_string()) {
        // A text that is no date-time stands for the moment it was read.
        const qint64 ms = readTimeStamp(&value, {.unreadable = TimeStampRule::Unreadable::now})
                              ->toMSecsSinceEpoch();
        // Division rounds toward zero, so an instant before 1970 has to borrow a second: -1500 ms
        // splits into -1 and -500, which becomes -2 seconds and 500 ms, stored as 500,000,000
        // nanoseconds.
        qint64 seconds = ms / 1000;
        qint64 rest = ms % 1000;
        if (rest < 0) {
            rest += 1000;
            seconds -= 1;
        }
        out.seconds = seconds;
        out.nanoseconds = rest * 1'000'000;
        return out;
    }
    if (value.is_object()) {
        // The first of the two keys that is present decides.
        const auto either = [&value, strict](const char* key, const char* otherKey) -> Json {
            // The second key is tried only when the first is absent or null. With "_seconds" a
            // text and "seconds" 5, the strict form throws and the lenient one gives null; neither
            // gives 5.
            if (strict) {
                std::optional<Json> found = optionalRawNumber(value, key);
                if (!found) found = optionalRawNumber(value, otherKey);
                return orNull(found);
            }
            const Json* found = present(value, key);
            if (!found) found = present(value, otherKey);
            return found && found->is_number() ? *found : Json(nullptr);
        };
        out.seconds = either("_seconds", "seconds");
        out.nanoseconds = either("_nanoseconds", "nanoseconds");
        return out;
    }
    out.seconds = 0;
    out.nanoseconds = 0;
    return out;
}

}  // namespace

TimeStamp strictTimeStamp(const Json& value) { return timeStamp(value, true); }
TimeStamp lenientTimeStamp(const Json& value) { return timeStamp(value, false); }

// Writes the underscored keys whichever spelling was read, and keeps a null part as an explicit
// null.
Json TimeStamp::toJson() const {
    return Json{{"_seconds", seconds}, {"_nanoseconds", nanoseconds}};
}

std::optional<double> optionalNumber(const Json& object, const char* key, const char* where) {
    const auto raw = optionalRawNumber(object, key, where);
    if (!raw) return std::nullopt;
    return raw->get<double>();
}

double requiredNumber(const Json& object, const char* key) {
    const Json* value = required(object, key);
    if (!value->is_number()) wrongKind(key, "number", *value);
    return value->get<double>();
}

std::optional<qint64> optionalWhole(const Json& object, const char* key) {
    const auto raw = optionalRawNumber(object, key);
    if (!raw) return std::nullopt;
    // Unsigned first: the JSON library counts an unsigned number as an integer too.
    if (raw->is_number_unsigned()) {
        const auto whole = raw->get<std::uint64_t>();
        return whole <= std::uint64_t(std::numeric_limits<qint64>::max())
                   ? qint64(whole)
                   : std::numeric_limits<qint64>::max();
    }
    if (raw->is_number_integer()) return raw->get<qint64>();
    const double real = raw->get<double>();
    // The largest qint64 has no exact double, and 2^63 is one past it, so the test below is >= and
    // not >: 2^63 itself would overflow the cast. Thus 1e30 gives the maximum, while -2.9 passes
    // both tests and gives -2.
    constexpr double upper = 9223372036854775807.0;  // rounds to 2^63
    if (real >= upper) return std::numeric_limits<qint64>::max();
    if (real <= -upper) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::trunc(real));
}

// Nothing is truncated or clamped, unlike optionalWhole: 5.0 throws, because the JSON library
// holds it as a real.
std::optional<qint64> optionalInteger(const Json& object, const char* key, const char* where) {
    const Json* value = present(object, key);
    if (!value) return std::nullopt;
    if (!value->is_number_integer()) wrongKindAt(pathOf(where, key), "whole number", *value);
    // Without this test an unsigned value such as 2^63 would wrap to a negative number in the
    // conversion below.
    if (value->is_number_unsigned() &&
        value->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
        throw JsonReadError(pathOf(where, key), "whole number out of range");
    return value->get<qint64>();
}

std::optional<Json> optionalNumberOrText(const Json& object, const char* key) {
    const Json* value = present(object, key);
    if (!value) return std::nullopt;
    if (value->is_number() || value->is_string()) return lenientNumber(*value);
    // No return follows because wrongKind is declared noreturn.
    wrongKind(key, "number", *value);
}

// Strict about the kind but not the content: a number throws inside optionalText, while text that
// is no date gives nothing.
std::optional<QDateTime> optionalDate(const Json& object, const char* key) {
    const std::optional<QString> text = optionalText(object, key);
    if (!text) return std::nullopt;
    const QDateTime parsed = parseIsoDateTime(*text);
    if (!parsed.isValid()) return std::nullopt;
    return parsed;
}

const Json* optionalArray(const Json& object, const char* key) {
    const Json* value = present(object, key);
    if (!value) return nullptr;
    if (!value->is_array()) wrongKind(key, "list", *value);
    return value;
}

// An absent list and an empty one give the same empty vector; optionalArray tells them apart.
std::vector<const Json*> arrayElements(const Json& object, const char* key) {
    std::vector<const Json*> out;
    if (const Json* list = optionalArray(object, key))
        for (const Json& element : *list) out.push_back(&element);
    return out;
}

// Skipped elements leave no gap, so a position in the result may differ from the one in the list.
// The error names the list's key, not the index of the element.
std::vector<const Json*> objectElements(const Json& object, const char* key, bool skipOthers) {
    std::vector<const Json*> out;
    for (const Json* element : arrayElements(object, key)) {
        if (element->is_object())
            out.push_back(element);
        else if (!skipOthers)
            wrongKind(key, "list of objects", *element);
    }
    return out;
}

std::optional<Json> lenientNumber(const Json& value) {
    // Unsigned first: the JSON library counts an unsigned number as an integer too.
    if (value.is_number_unsigned()) {
        const auto whole = value.get<std::uint64_t>();
        // Whole numbers that fit are stored signed, the same kind that text gives below. Larger
        // ones become a real and may lose their last digits.
        if (whole <= std::uint64_t(std::numeric_limits<qint64>::max())) return Json(qint64(whole));
        return Json(static_cast<double>(whole));
    }
    if (value.is_number_integer()) return value;
    if (value.is_number_float()) return value;
    if (!value.is_string()) return std::nullopt;
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression real(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    const QString text = textOf(value).trimmed();
    bool ok = false;
    // "12" stays whole and "12.0" becomes a real. "99999999999999999999" overflows toLongLong and
    // is read as the real 1e20, while "1e999" fits the real pattern but is beyond a double and
    // gives nothing.
    if (whole.match(text).hasMatch()) {
        const qint64 n = text.toLongLong(&ok);
        if (ok) return Json(n);
        // Too long for a whole number: read it as a real.
    }
    if (real.match(text).hasMatch()) {
        const double d = text.toDouble(&ok);
        if (ok && std::isfinite(d)) return Json(d);
    }
    return std::nullopt;
}

std::optional<Json> lenientNumber(const Json& object, const char* key) {
    const Json* value = present(object, key);
    if (!value) return std::nullopt;
    return lenientNumber(*value);
}

// The result is the argument itself, not a copy, so a caller that keeps it must not pass a
// temporary.
const Json& objectAt(const Json& value, const std::string& path) {
    if (!value.is_object()) wrongKindAt(path, "object", value);
    return value;
}

const Json* optionalObject(const Json& object, const char* key, const char* where) {
    const Json* value = present(object, key);
    if (value && !value->is_object()) wrongKindAt(pathOf(where, key), "object", *value);
    return value;
}

double numberOr(const Json& object, const char* key, double fallback) {
    return optionalNumber(object, key).value_or(fallback);
}

const Json& dataOrTop(const Json& reply) {
    const Json& top = objectAt(reply, "$");
    if (const Json* data = optionalObject(top, "data")) return *data;
    return top;
}

const Json& dataObject(const Json& reply) {
    const Json* data = present(objectAt(reply, "$"), "data");
    // present does not tell an absent "data" from a null one, so a null is passed as the value
    // found and both give the same error. The call does not return, which makes the dereference
    // below valid.
    if (!data) wrongKindAt("$.data", "object", Json(nullptr));
    return objectAt(*data, "$.data");
}

std::optional<QDateTime> calendarDate(const Json& object, const char* key) {
    const std::optional<QDateTime> instant = optionalDate(object, key);
    if (!instant) return std::nullopt;
    // Parsed a second time to keep the written offset: "2024-03-01T00:30:00+01:00" is 29 February
    // in UTC but names 1 March. The text can be dereferenced because optionalDate has already
    // found one under this key.
    const QDateTime asWritten =
        QDateTime::fromString(*optionalText(object, key), Qt::ISODateWithMs);
    // Text that parseIsoDateTime reads but Qt's own ISO parser does not still gives its instant.
    return asWritten.isValid() ? asWritten : *instant;
}

Json orNull(const std::optional<Json>& value) { return value ? *value : Json(nullptr); }

Json orNull(const std::optional<QString>& text) {
    return text ? Json(json::fromQString(*text)) : Json(nullptr);
}

QString isoText(const QDateTime& instant) { return instant.toString(Qt::ISODateWithMs); }

Json orNull(const std::optional<QDateTime>& instant) {
    return instant ? Json(json::fromQString(isoText(*instant))) : Json(nullptr);
}

}  // namespace pazuno::record_json
