/*
 * Holds the parts of the table machinery that need no schema type: column DDL, conversion between
 * SQL values and C++ types, name lookup in column maps and result rows, and the wording of
 * integrity failures. The templates in the header call these once per field or record.
 */
#include "core/database/table_family.h"

#include <QHashFunctions>
#include <array>
#include <cmath>

namespace pazuno::db {

const char* ColumnInfo::sqlType() const {
    switch (kind) {
        case ColumnKind::Text:
            return "TEXT";
        case ColumnKind::Real:
            return "REAL";
        case ColumnKind::Integer:
        case ColumnKind::Boolean:
        case ColumnKind::DateTime:
            return "INTEGER";
    }
    return "TEXT";
}

std::string quoted(const char* name) { return std::string("\"") + name + "\""; }

// A non-null Boolean "active" with default 1 gives "active" INTEGER NOT NULL DEFAULT 1 CHECK
// ("active" IN (0, 1)).
std::string ColumnInfo::definition() const {
    std::string sql = quoted(sqlName) + " " + sqlType();
    // Returns early, so any default, unique or references option on such a column is ignored.
    // createTableSql then leaves out its own PRIMARY KEY clause.
    if (options.autoIncrement) return sql + " NOT NULL PRIMARY KEY AUTOINCREMENT";
    sql += nullable ? " NULL" : " NOT NULL";
    switch (options.defaultValue.kind) {
        case ColumnDefault::Kind::None:
            break;
        case ColumnDefault::Kind::Constant:
            sql += std::string(" DEFAULT ") + options.defaultValue.sql;
            break;
        case ColumnDefault::Kind::CurrentTime:
            // SQLite accepts an expression as a default only in parentheses.
            sql += std::string(" DEFAULT (") + currentTimeSql + ")";
            break;
    }
    if (options.unique) sql += " UNIQUE";
    if (options.references) sql += std::string(" REFERENCES ") + options.references;
    if (kind == ColumnKind::Boolean) sql += " CHECK (" + quoted(sqlName) + " IN (0, 1))";
    return sql;
}

QString formatReal(double value) {
    // NaN and infinities go first: to_chars would write "inf", which would then gain a ".0".
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    std::array<char, 64> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    QString text = QString::fromLatin1(buffer.data(), end - buffer.data());
    // 2.0 comes out of to_chars as "2" and becomes "2.0"; "0.1" and "1e+22" stay as they are.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

std::size_t hashOf(const QString& v) { return qHash(v); }

QString SqlType<double>::toText(double v) { return formatReal(v); }

// The fromSql functions return none for NULL as well as for a wrong kind, so mapRow tests for NULL
// first.
std::optional<QString> SqlType<QString>::fromSql(const SqlValue& v) {
    if (const auto* s = std::get_if<QString>(&v)) return *s;
    return std::nullopt;
}
std::optional<qint64> SqlType<qint64>::fromSql(const SqlValue& v) {
    if (const auto* i = std::get_if<qint64>(&v)) return *i;
    return std::nullopt;
}
std::optional<double> SqlType<double>::fromSql(const SqlValue& v) {
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* i = std::get_if<qint64>(&v))
        return static_cast<double>(*i);  // REAL affinity may hand back 0
    return std::nullopt;
}
std::optional<bool> SqlType<bool>::fromSql(const SqlValue& v) {
    if (const auto* i = std::get_if<qint64>(&v)) return *i != 0;
    return std::nullopt;
}
std::optional<QDateTime> SqlType<QDateTime>::fromSql(const SqlValue& v) {
    if (const auto* i = std::get_if<qint64>(&v)) return fromEpochSeconds(*i);
    return std::nullopt;
}

QStringList ColumnMap::keys() const {
    QStringList k;
    for (const auto& [name, value] : m_entries) k << name;
    return k;
}

// Linear search; the first of duplicate names wins. A stored NULL still gives a pointer, which a
// later insert may invalidate.
const SqlValue* ColumnMap::find(const QString& name) const {
    for (const auto& [n, v] : m_entries) {
        if (n == name) return &v;
    }
    return nullptr;
}

// Copies the current row without stepping, so next() must have returned true.
ResultRow ResultRow::fromQuery(const Query& query) {
    ResultRow row;
    const int n = query.columnCount();
    for (int i = 0; i < n; ++i) row.insert(query.columnName(i), query.value(i));
    return row;
}

const SqlValue* ResultRow::find(const QString& name) const {
    for (const auto& [n, v] : m_values) {
        if (n == name) return &v;
    }
    return nullptr;
}

QStringList VerificationResult::failingColumns() const {
    QStringList columns = missing;
    // Cuts "price: must not be null" down to "price", so a reason may contain colons but a field
    // name may not.
    for (const QString& entry : invalid) columns << entry.section(QLatin1Char(':'), 0, 0);
    return columns;
}

QString VerificationResult::describe() const {
    QStringList parts;
    for (const QString& m : missing) parts << m + QStringLiteral(": required on insert");
    parts << invalid;
    return parts.join(QStringLiteral("; "));
}

}  // namespace pazuno::db
