#include "core/utils/record_json.h"

#include "core/utils/extensions.h"

namespace pazuno::record_json {

json::Reader objectAt(const Json& value, const std::string& path) {
    if (!value.is_object())
        throw JsonReadError(path, std::string("expected object, found ") + json::kindName(value));
    return json::Reader(value, path);
}

std::optional<Json> number(const json::Reader& r, const char* key) {
    if (!r.optReal(key)) return std::nullopt;  // throws for another kind
    return r.value().at(key);
}

double numberOr(const json::Reader& r, const char* key, double fallback) {
    return r.optReal(key).value_or(fallback);
}

json::Reader dataOrTop(const Json& reply) {
    const json::Reader top = objectAt(reply, "$");
    if (const auto data = top.optObject("data")) return *data;
    return top;
}

std::optional<QDateTime> dateText(const json::Reader& r, const char* key) {
    const std::optional<QString> text = r.optQString(key);
    if (!text) return std::nullopt;
    const QDateTime parsed = parseIsoDateTime(*text);
    if (!parsed.isValid()) return std::nullopt;
    return parsed;
}

std::optional<QDateTime> calendarDateText(const json::Reader& r, const char* key) {
    const std::optional<QDateTime> instant = dateText(r, key);
    if (!instant) return std::nullopt;
    const QDateTime asWritten = QDateTime::fromString(*r.optQString(key), Qt::ISODateWithMs);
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
