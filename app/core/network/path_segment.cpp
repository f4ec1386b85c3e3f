/*
 * Turns a record id into one percent-encoded path segment, refusing ids that cannot stand as one:
 * "a/b" comes out as "a%2Fb".
 */
#include "core/network/path_segment.h"

#include <QUrl>
#include <stdexcept>
#include <string>

namespace pazuno {

QString pathSegment(const QString& id, const char* what) {
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String(".."))
        throw std::invalid_argument(std::string("not a usable ") + what + ": \"" +
                                    id.toStdString() + "\"");
    return QString::fromLatin1(QUrl::toPercentEncoding(id, "!*'()"));
}

}  // namespace pazuno
