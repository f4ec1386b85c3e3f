#include "core/utils/app_helper.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "core/utils/record_json.h"

namespace pazuno {

const QStringList& Helper::paymentStatus() {
    static const QStringList list{QStringLiteral("paid"), QStringLiteral("partial"),
                                  QStringLiteral("pending")};
    return list;
}

const QStringList& Helper::paymentMethods() {
    static const QStringList list{QStringLiteral("cash"), QStringLiteral("transfer"),
                                  QStringLiteral("pos"), QStringLiteral("card")};
    return list;
}

std::optional<QDateTime> Helper::parseDateTime(const Json& value) {
    // Every form the server sends, seconds and nanoseconds whole or fractional, under
    // either key; a text keeps the zone it was written in, seconds give local time.
    return record_json::readTimeStamp(&value, record_json::TimeStampRule{});
}

std::optional<QDateTime> Helper::parseDateTime(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    switch (value.typeId()) {
        case QMetaType::QDateTime:
            return value.toDateTime();
        case QMetaType::QString:
            return parseDateTime(Json(json::fromQString(value.toString())));
        case QMetaType::QVariantMap:
            // The map's numbers stay numbers and its texts texts, so it is read as the same
            // object would be.
            return parseDateTime(
                json::parse(QJsonDocument(QJsonObject::fromVariantMap(value.toMap()))
                                .toJson(QJsonDocument::Compact)));
        default:
            return std::nullopt;
    }
}

}  // namespace pazuno
