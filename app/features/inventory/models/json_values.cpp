#include "features/inventory/models/json_values.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "features/inventory/models/unit_definition.h"

namespace pazuno::inventory {

double Number::toDouble() const {
    if (const auto* w = std::get_if<qint64>(&m_value)) return static_cast<double>(*w);
    return std::get<double>(m_value);
}

qint64 Number::toWhole() const {
    if (const auto* w = std::get_if<qint64>(&m_value)) return *w;
    return truncateToWhole(std::get<double>(m_value));
}

Json Number::toJson() const {
    if (const auto* w = std::get_if<qint64>(&m_value)) return Json(*w);
    return Json(std::get<double>(m_value));
}

std::size_t Number::hashCode() const {
    // Equal values hash alike: a real with no fraction hashes as its whole number.
    const double d = toDouble();
    if (isWhole()) return qHash(std::get<qint64>(m_value));
    if (std::trunc(d) == d && std::fabs(d) < 9.2e18) return qHash(static_cast<qint64>(d));
    return qHash(d);
}

bool Number::operator==(const Number& other) const {
    if (isWhole() && other.isWhole())
        return std::get<qint64>(m_value) == std::get<qint64>(other.m_value);
    return toDouble() == other.toDouble();
}

QString jsonText(const Json& value) {
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(json::dump(value));
}

std::optional<Number> parseNum(const Json& value) {
    if (value.is_number_integer()) return Number(value.get<qint64>());
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u <= std::uint64_t(std::numeric_limits<qint64>::max())) return Number(qint64(u));
        return Number(static_cast<double>(u));
    }
    if (value.is_number_float()) return Number(value.get<double>());
    if (!value.is_string()) return std::nullopt;
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression real(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    const QString text = QString::fromStdString(value.get<std::string>()).trimmed();
    bool ok = false;
    if (whole.match(text).hasMatch()) {
        const qint64 n = text.toLongLong(&ok);
        if (ok) return Number(n);
        // Too long for a whole number: read it as a real.
    }
    if (real.match(text).hasMatch()) {
        const double d = text.toDouble(&ok);
        if (ok && std::isfinite(d)) return Number(d);
    }
    return std::nullopt;
}

void wrongKind(const char* key, const char* expected, const Json& found) {
    throw JsonReadError(std::string("$.") + key,
                        std::string("expected ") + expected + ", found " + json::kindName(found));
}

const Json* fieldOf(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

std::optional<QString> readText(const Json& object, const char* key) {
    const Json* v = fieldOf(object, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) wrongKind(key, "string", *v);
    return QString::fromStdString(v->get<std::string>());
}

std::optional<bool> readFlag(const Json& object, const char* key) {
    const Json* v = fieldOf(object, key);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) wrongKind(key, "boolean", *v);
    return v->get<bool>();
}

const Json* readArray(const Json& object, const char* key) {
    const Json* v = fieldOf(object, key);
    if (!v) return nullptr;
    if (!v->is_array()) wrongKind(key, "array", *v);
    return v;
}

std::optional<qint64> readWhole(const Json& object, const char* key) {
    const Json* v = fieldOf(object, key);
    if (!v) return std::nullopt;
    if (!v->is_number()) wrongKind(key, "number", *v);
    return parseNum(*v)->toWhole();
}

std::optional<Number> readNum(const Json& object, const char* key) {
    const Json* v = fieldOf(object, key);
    if (!v) return std::nullopt;
    return parseNum(*v);
}

}  // namespace pazuno::inventory
