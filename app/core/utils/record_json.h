#pragma once
// Strict reading and writing of JSON records (the dashboard, analytics and referral
// replies use it).
// A present value of another JSON kind than the field's throws JsonReadError (naming where
// it was); absent and null keys give nothing.

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "core/utils/json.h"

namespace pazuno::record_json {

// A reader over value, which must be an object.
[[nodiscard]] json::Reader objectAt(const Json& value, const std::string& path);

// A number as received, or none.
[[nodiscard]] std::optional<Json> number(const json::Reader& r, const char* key);
// The number's value, or fallback when absent or null.
[[nodiscard]] double numberOr(const json::Reader& r, const char* key, double fallback = 0);
// The reply's record: the object under "data" when the reply holds one there, the reply
// itself when "data" is absent or null; any other value under "data" throws.
[[nodiscard]] json::Reader dataOrTop(const Json& reply);
// A date-time from ISO-8601 text, or none (also for text that does not parse); a value
// that is not text throws.
[[nodiscard]] std::optional<QDateTime> dateText(const json::Reader& r, const char* key);
// The same, keeping the zone the text was written in, so that date() is the calendar day
// the text names (a chart's day), not that day moved to another zone.
[[nodiscard]] std::optional<QDateTime> calendarDateText(const json::Reader& r, const char* key);
// Every element of the list under key read by read(element reader); each must be an
// object. Absent or null: an empty list.
template <class T, class Read>
std::vector<T> objects(const json::Reader& r, const char* key, Read read) {
    std::vector<T> out;
    if (const auto list = r.optArray(key)) {
        out.reserve(list->size());
        for (const json::Reader& element : *list)
            out.push_back(read(objectAt(element.value(), element.path())));
    }
    return out;
}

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
