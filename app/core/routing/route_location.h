#pragma once
// A location the router is asked to show: a path with an optional query
// ("/inventory/product/7?tab=a"). Query values travel form-encoded: letters,
// digits and "-._~" as they are, a blank as "+", every other UTF-8 byte as "%XX"
// with upper-case hex digits.

#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace pazuno {

struct RouteLocation {
    QString location;  // path and query, as requested (a fragment is dropped)
    QString path;      // as requested, never decoded
    QString query;     // without the "?"; empty when there is none
    QList<std::pair<QString, QString>> queryItems;  // decoded, in order

    // The value of key (the last one when it repeats), or nothing.
    [[nodiscard]] std::optional<QString> queryValue(const QString& key) const;

    // Nothing for text that is not a location: empty, not starting with "/", a
    // control character, or a "%" not followed by two hex digits.
    static std::optional<RouteLocation> parse(const QString& text);
};

// Encodes one query value (or key) as described above.
QString encodeQueryValue(const QString& value);
// Decodes one query value: "+" is a blank, "%XX" a byte of UTF-8. Nothing when a
// "%" is not followed by two hex digits.
std::optional<QString> decodeQueryValue(const QString& encoded);

// The path's segments between "/" ("/" alone has none).
QList<QString> pathSegments(const QString& path);

}  // namespace pazuno
