#pragma once
// The one family that reads and writes the JSON records of every feature.
//
// Every reader gives nothing for an absent key or a null. A strict reader throws
// JsonReadError (naming the field's path) for a present value of another JSON kind, so one
// bad field fails the whole record; a lenient reader never throws for a value's kind and
// reads what it cannot use as nothing. Each record picks the forms its answers need:
// catalogue numbers are lenient (a price that is not a number is none, and the till never
// sells at it), most other fields strict.

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "core/utils/json.h"

namespace pazuno::record_json {

// ---- Field readers over an object and a key. `where` is the object's path in the answer
// ("$" for the top), for the error's path ("$.price").

// The present value under key: null for an absent key, a null value or a non-object.
// This and the lenient text readers below are defined in this header, so that the layers the
// record library itself builds on (network, secure storage, sync) read with them too.
[[nodiscard]] inline const Json* present(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}
// The value under key, null included; null only for an absent key.
[[nodiscard]] const Json* field(const Json& object, const char* key);
// Throws the read error of a value of another kind than expected, at "$.key" or at path.
[[noreturn]] void wrongKind(const char* key, const char* expected, const Json& found);
[[noreturn]] void wrongKindAt(const std::string& path, const char* expected, const Json& found);
// Throws unless value is a JSON object; what names the record.
void requireObject(const Json& value, const char* what);

// Strict forms.
[[nodiscard]] std::optional<QString> optionalText(const Json& object, const char* key,
                                                  const char* where = "$");
// The same over a value already looked up (null: none).
[[nodiscard]] std::optional<QString> optionalText(const Json* value, const char* key);
// Text that must be there: a missing key throws too.
[[nodiscard]] QString requiredText(const Json& object, const char* key);
[[nodiscard]] std::optional<bool> optionalFlag(const Json& object, const char* key,
                                               const char* where = "$");
[[nodiscard]] std::optional<bool> optionalFlag(const Json* value, const char* key);
// A number of either JSON kind, as sent.
[[nodiscard]] std::optional<Json> optionalRawNumber(const Json& object, const char* key,
                                                    const char* where = "$");
[[nodiscard]] std::optional<double> optionalNumber(const Json& object, const char* key,
                                                   const char* where = "$");
// A number that must be there: a missing key throws too.
[[nodiscard]] double requiredNumber(const Json& object, const char* key);
// A number, truncated toward zero and held within the range of a whole number.
[[nodiscard]] std::optional<qint64> optionalWhole(const Json& object, const char* key);
// A whole number as sent: a real, or a whole number beyond the range of qint64, throws too.
[[nodiscard]] std::optional<qint64> optionalInteger(const Json& object, const char* key,
                                                    const char* where = "$");
// A number, or a number written as text (text that is not one reads as none); a value of
// another kind throws.
[[nodiscard]] std::optional<Json> optionalNumberOrText(const Json& object, const char* key);
// A date-time from ISO-8601 text, or none (also for text that does not parse).
[[nodiscard]] std::optional<QDateTime> optionalDate(const Json& object, const char* key);
[[nodiscard]] const Json* optionalArray(const Json& object, const char* key);
// The elements of an optional list.
[[nodiscard]] std::vector<const Json*> arrayElements(const Json& object, const char* key);
// Its object elements: others are skipped (skipOthers) or throw.
[[nodiscard]] std::vector<const Json*> objectElements(const Json& object, const char* key,
                                                      bool skipOthers);

// Lenient forms.
// Any value in its text form: a text as it is, numbers in their JSON form (12 and 12.5),
// anything else in compact JSON.
[[nodiscard]] inline QString jsonText(const Json& value) {
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(json::dump(value));
}
[[nodiscard]] inline std::optional<QString> lenientText(const Json& object, const char* key) {
    const Json* value = present(object, key);
    if (!value) return std::nullopt;
    return jsonText(*value);
}
// The text under key; none for any other kind (a count where a name was expected is no name).
[[nodiscard]] inline std::optional<QString> onlyText(const Json& object, const char* key) {
    const Json* value = present(object, key);
    if (!value || !value->is_string()) return std::nullopt;
    return jsonText(*value);
}
// A number, or a number written as text (integer notation gives a whole number, decimal
// or exponent notation a real, white space around allowed); anything else reads as none.
[[nodiscard]] std::optional<Json> lenientNumber(const Json& value);
[[nodiscard]] std::optional<Json> lenientNumber(const Json& object, const char* key);

// ---- Records and their parts.

// The value itself when it is an object; anything else throws, naming path (a record's
// reader calls it first, for the check alone or for the object).
const Json& objectAt(const Json& value, const std::string& path);
// The object under key, or null when absent or null; a value of another kind throws.
[[nodiscard]] const Json* optionalObject(const Json& object, const char* key,
                                         const char* where = "$");
// The number's value, or fallback when absent or null; a value of another kind throws.
[[nodiscard]] double numberOr(const Json& object, const char* key, double fallback = 0);
// The reply's record: the object under "data" when the reply holds one there, the reply
// itself when "data" is absent or null; any other value under "data", or a reply that is not
// an object, throws.
[[nodiscard]] const Json& dataOrTop(const Json& reply);
// The object under "data", which the reply must hold: a reply that is no object, or a "data"
// that is absent, null or of another kind, throws.
[[nodiscard]] const Json& dataObject(const Json& reply);
// optionalDate, keeping the zone the text was written in, so that date() is the calendar day
// the text names (a chart's day), not that day moved to another zone.
[[nodiscard]] std::optional<QDateTime> calendarDate(const Json& object, const char* key);
// Every element of the list under key read by read(element); each must be an object.
// Absent or null: an empty list.
template <class T, class Read>
std::vector<T> objects(const Json& object, const char* key, Read read) {
    std::vector<T> out;
    for (const Json* element : objectElements(object, key, false)) out.push_back(read(*element));
    return out;
}

// ---- Server time stamps.
//
// The server sends a time stamp as ISO-8601 text, or as an object of seconds since the
// epoch ("_seconds", else "seconds") and nanoseconds within the second ("_nanoseconds",
// else "nanoseconds"; absent: 0). readTimeStamp is the one reader of them into an instant:
// each record names at its call the forms it accepts and what a value none of them reads
// gives. It never throws: an unreadable time stamp gives what its record names, and the
// record stands.
struct TimeStampRule {
    enum class Fraction {
        counted,     // a fractional part counts toward the instant
        dropped,     // a fractional number of seconds is taken as a whole number
        unreadable,  // a part that is not a whole number makes the value unreadable
    };
    enum class Unreadable {
        none,  // nothing for that field
        now,   // the present moment
    };
    // "seconds" and "nanoseconds" read when the underscored key is absent or null.
    bool plainKeys = true;
    Fraction fractions = Fraction::counted;
    // The nanoseconds count (milliseconds kept, finer digits dropped); else ignored,
    // whatever their kind.
    bool nanoseconds = true;
    // The zone of an instant read from seconds (Qt::LocalTime or Qt::UTC).
    Qt::TimeSpec secondsZone = Qt::LocalTime;
    // A text is read as ISO-8601 (extensions.h's parseIsoDateTime: a zone written gives the
    // instant in UTC, none local time); with this, given in local time whatever was written.
    bool textInLocalTime = false;
    // What a present value gives that no accepted form reads: text that does not parse,
    // an object without seconds, a part of another kind, an instant beyond about
    // 100,000,000 days from the epoch, any other JSON kind.
    Unreadable unreadable = Unreadable::none;
};
// Absent (nullptr) or null: none, whatever the rule; the record names its own default.
[[nodiscard]] std::optional<QDateTime> readTimeStamp(const Json* value, const TimeStampRule& rule);

// A server time stamp kept as sent: seconds since the epoch and nanoseconds within the
// second, each a JSON number as the server gave it, or null. A text is read by readTimeStamp
// as ISO-8601 (the present moment when it does not parse), whole seconds and the
// milliseconds as nanoseconds (an instant before 1970 keeps its nanoseconds positive); an
// object gives "_seconds" (else "seconds") and "_nanoseconds" (else "nanoseconds"); any
// other value 0 and 0. The strict form throws for a present value that is not a number,
// the lenient one leaves it null. The business profile reads its time stamps strictly, the
// stored session leniently (a stored session is never refused for one).
struct TimeStamp {
    Json seconds = nullptr;
    Json nanoseconds = nullptr;

    // {"_seconds", "_nanoseconds"}.
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const TimeStamp&, const TimeStamp&) = default;
};
[[nodiscard]] TimeStamp strictTimeStamp(const Json& value);
[[nodiscard]] TimeStamp lenientTimeStamp(const Json& value);

// Writing: none as null.
[[nodiscard]] Json orNull(const std::optional<Json>& value);
[[nodiscard]] Json orNull(const std::optional<QString>& text);
// An instant as ISO-8601 text with milliseconds ("…Z" for UTC, no suffix for local time).
[[nodiscard]] QString isoText(const QDateTime& instant);
[[nodiscard]] Json orNull(const std::optional<QDateTime>& instant);
template <class T>
Json objectList(const std::vector<T>& records) {
    Json list = Json::array();
    for (const T& record : records) list.push_back(record.toJson());
    return list;
}
template <class T>
Json objectOrNull(const std::optional<T>& record) {
    return record ? record->toJson() : Json(nullptr);
}

}  // namespace pazuno::record_json
