/*
 * Splits a requested location into path and query, and converts query values to and from their
 * encoded form. parse drops the fragment, cuts at the first "?" and decodes each item, refusing
 * the whole text when an escape in the path or query is malformed. The path is checked but stays
 * encoded, and so do the segments pathSegments cuts from it.
 */
#include "core/routing/route_location.h"

#include <QByteArray>
#include <QUrl>

namespace pazuno {

namespace {

bool isHex(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool escapesAreWellFormed(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'%') continue;
        // Two characters must follow: for "%4" at i = 0 the test 2 >= 2 refuses it.
        if (i + 2 >= text.size() || !isHex(text.at(i + 1)) || !isHex(text.at(i + 2))) return false;
        i += 2;
    }
    return true;
}

}  // namespace

QString encodeQueryValue(const QString& value) {
    // QUrl keeps exactly the unreserved set; the blank becomes "+" afterwards, which
    // is safe because a literal "+" has already become %2B.
    QByteArray encoded = QUrl::toPercentEncoding(value);
    // "a b+c" is "a%20b%2Bc" here and leaves as "a+b%2Bc".
    encoded.replace("%20", "+");
    return QString::fromLatin1(encoded);
}

std::optional<QString> decodeQueryValue(const QString& encoded) {
    if (!escapesAreWellFormed(encoded)) return std::nullopt;
    QByteArray bytes = encoded.toUtf8();
    // Done before the escapes are decoded, so a "+" that came as %2B does not turn into a blank.
    bytes.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

QList<QString> pathSegments(const QString& path) {
    QList<QString> segments = path.split(u'/');
    // "/a/b" splits into "", "a" and "b", and the empty first part goes. A trailing "/" leaves an
    // empty last segment: "/a/" gives "a" and "".
    if (!segments.isEmpty() && segments.first().isEmpty()) segments.removeFirst();
    if (segments.size() == 1 && segments.first().isEmpty()) segments.clear();  // "/"
    return segments;
}

std::optional<QString> RouteLocation::queryValue(const QString& key) const {
    std::optional<QString> found;
    for (const auto& [k, v] : queryItems) {
        if (k == key) found = v;
    }
    return found;
}

std::optional<RouteLocation> RouteLocation::parse(const QString& text) {
    if (!text.startsWith(u'/')) return std::nullopt;
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return std::nullopt;
    }
    RouteLocation result;
    QString withoutFragment = text.left(text.indexOf(u'#') < 0 ? text.size() : text.indexOf(u'#'));
    const auto mark = withoutFragment.indexOf(u'?');
    result.path = mark < 0 ? withoutFragment : withoutFragment.left(mark);
    result.query = mark < 0 ? QString() : withoutFragment.mid(mark + 1);
    if (!escapesAreWellFormed(result.path)) return std::nullopt;
    if (!result.query.isEmpty()) {
        for (const QString& item : result.query.split(u'&', Qt::SkipEmptyParts)) {
            // Only the first "=" separates: "a=b=c" has the value "b=c", and "a" alone has an
            // empty one.
            const auto eq = item.indexOf(u'=');
            auto key = decodeQueryValue(eq < 0 ? item : item.left(eq));
            auto value = decodeQueryValue(eq < 0 ? QString() : item.mid(eq + 1));
            if (!key || !value) return std::nullopt;
            result.queryItems.append({*key, *value});
        }
    }
    // A bare "?" disappears: "/a?#top" gives "/a".
    result.location = result.query.isEmpty() ? result.path : result.path + u'?' + result.query;
    return result;
}

}  // namespace pazuno
