#include "core/utils/app_helper.h"

#include <cmath>

#include "core/utils/extensions.h"

namespace pazuno {

namespace {

// Beyond 100,000,000 days either side of the epoch a date-time is not representable.
constexpr double maxMilliseconds = 8.64e15;

std::optional<QDateTime> fromSeconds(double seconds, double nanoseconds) {
    if (!std::isfinite(seconds) || !std::isfinite(nanoseconds)) return std::nullopt;
    const double ms = std::trunc(seconds * 1000) + std::trunc(nanoseconds / 1'000'000);
    if (std::fabs(ms) > maxMilliseconds) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms), Qt::UTC).toLocalTime();
}

std::optional<QDateTime> fromText(const QString& text) {
    const QDateTime parsed = parseIsoDateTime(text);
    if (!parsed.isValid()) return std::nullopt;
    return parsed;
}

}  // namespace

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
    if (value.is_string()) return fromText(QString::fromStdString(value.get<std::string>()));
    if (!value.is_object()) return std::nullopt;
    auto number = [&](const char* first, const char* second) -> std::optional<double> {
        for (const char* key : {first, second}) {
            const auto it = value.find(key);
            if (it != value.end()) {
                if (it->is_number()) return it->get<double>();
                return std::nullopt;  // present but not a number: not a time stamp
            }
        }
        return std::nullopt;
    };
    const auto seconds = number("_seconds", "seconds");
    if (!seconds) return std::nullopt;
    return fromSeconds(*seconds, number("_nanoseconds", "nanoseconds").value_or(0));
}

std::optional<QDateTime> Helper::parseDateTime(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    switch (value.typeId()) {
        case QMetaType::QDateTime:
            return value.toDateTime();
        case QMetaType::QString:
            return fromText(value.toString());
        case QMetaType::QVariantMap: {
            const QVariantMap map = value.toMap();
            auto number = [&](const char* first, const char* second) -> std::optional<double> {
                for (const char* key : {first, second}) {
                    const QVariant v = map.value(QString::fromLatin1(key));
                    if (!v.isValid()) continue;
                    bool ok = false;
                    const double d = v.toDouble(&ok);
                    if (ok && v.typeId() != QMetaType::QString && v.typeId() != QMetaType::Bool)
                        return d;
                    return std::nullopt;
                }
                return std::nullopt;
            };
            const auto seconds = number("_seconds", "seconds");
            if (!seconds) return std::nullopt;
            return fromSeconds(*seconds, number("_nanoseconds", "nanoseconds").value_or(0));
        }
        default:
            return std::nullopt;
    }
}

}  // namespace pazuno
