#pragma once
// The machinery every table shares. Each table is described once, as a tuple of
// field descriptors (SQL column, row member, write-record member and column
// options) in its schema struct (see app_database_tables.h); everything else is
// derived from that list: the DDL, row mapping, JSON and text forms, column
// maps, the integrity check of write records and the insert/upsert SQL.
//
// Storage of values: text as TEXT, whole numbers as INTEGER, decimals as REAL,
// flags as INTEGER 0/1 under CHECK ("col" IN (0, 1)), date-times as INTEGER
// whole seconds since the epoch (read back as local time; milliseconds in JSON).

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <charconv>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/database/database_error.h"
#include "core/database/sqlite_connection.h"
#include "core/database/value.h"
#include "core/utils/json.h"

namespace pazuno::db {

class AppDatabase;

enum class ColumnKind { Text, Integer, Real, Boolean, DateTime };

struct ColumnDefault {
    enum class Kind { None, Constant, CurrentTime };
    Kind kind = Kind::None;
    const char* sql = nullptr;  // a constant as SQL text: "0.0", "'pcs'", "1"
};

// The SQL default of "now": the insert time in whole Unix seconds.
inline constexpr const char* currentTimeSql = "CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)";

struct ColumnOptions {
    ColumnDefault defaultValue{};
    bool primaryKey = false;
    bool autoIncrement = false;  // INTEGER PRIMARY KEY AUTOINCREMENT
    bool unique = false;
    const char* references = nullptr;  // "sales (id)": declared, never enforced
};
inline constexpr ColumnDefault defaultsTo(const char* sql) {
    return {ColumnDefault::Kind::Constant, sql};
}
inline constexpr ColumnDefault defaultsToNow() {
    return {ColumnDefault::Kind::CurrentTime, nullptr};
}

// One column as the schema declares it.
struct ColumnInfo {
    const char* sqlName = nullptr;
    const char* fieldName = nullptr;
    ColumnKind kind = ColumnKind::Text;
    bool nullable = false;
    ColumnOptions options{};

    // Every non-null column without a default (and not assigned by the engine).
    [[nodiscard]] bool requiredOnInsert() const {
        return !nullable && options.defaultValue.kind == ColumnDefault::Kind::None &&
               !options.autoIncrement;
    }
    [[nodiscard]] const char* sqlType() const;
    // The column's definition in CREATE TABLE.
    [[nodiscard]] std::string definition() const;
};

// ---------------------------------------------------------------- value traits

template <class T>
struct SqlType;

template <>
struct SqlType<QString> {
    static constexpr ColumnKind kind = ColumnKind::Text;
    static QString read(const Query& q, int c) { return q.text(c); }
    static SqlValue toSql(const QString& v) { return v; }
    static std::optional<QString> fromSql(const SqlValue& v);
    static Json toJson(const QString& v) { return v.toStdString(); }
    static QString toText(const QString& v) { return v; }
};
template <>
struct SqlType<qint64> {
    static constexpr ColumnKind kind = ColumnKind::Integer;
    static qint64 read(const Query& q, int c) { return q.integer(c); }
    static SqlValue toSql(qint64 v) { return v; }
    static std::optional<qint64> fromSql(const SqlValue& v);
    static Json toJson(qint64 v) { return v; }
    static QString toText(qint64 v) { return QString::number(v); }
};
template <>
struct SqlType<double> {
    static constexpr ColumnKind kind = ColumnKind::Real;
    static double read(const Query& q, int c) { return q.real(c); }
    static SqlValue toSql(double v) { return v; }
    static std::optional<double> fromSql(const SqlValue& v);
    static Json toJson(double v) { return v; }
    static QString toText(double v);
};
template <>
struct SqlType<bool> {
    static constexpr ColumnKind kind = ColumnKind::Boolean;
    static bool read(const Query& q, int c) { return q.integer(c) != 0; }
    static SqlValue toSql(bool v) { return qint64(v ? 1 : 0); }
    static std::optional<bool> fromSql(const SqlValue& v);
    static Json toJson(bool v) { return v; }
    static QString toText(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
};
template <>
struct SqlType<QDateTime> {
    static constexpr ColumnKind kind = ColumnKind::DateTime;
    static QDateTime read(const Query& q, int c) { return q.dateTime(c); }
    static SqlValue toSql(const QDateTime& v) { return toEpochSeconds(v); }
    static std::optional<QDateTime> fromSql(const SqlValue& v);
    static Json toJson(const QDateTime& v) { return v.toMSecsSinceEpoch(); }
    static QString toText(const QDateTime& v) {
        return v.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    }
};

// Shortest text that reads back as the same double; whole numbers keep ".0".
QString formatReal(double value);

inline void hashCombine(std::size_t& seed, std::size_t h) {
    seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}
std::size_t hashOf(const QString& v);
inline std::size_t hashOf(qint64 v) { return std::hash<qint64>{}(v); }
inline std::size_t hashOf(double v) { return std::hash<double>{}(v); }
inline std::size_t hashOf(bool v) { return std::hash<bool>{}(v); }
inline std::size_t hashOf(const QDateTime& v) { return std::hash<qint64>{}(v.toMSecsSinceEpoch()); }

// ---------------------------------------------------------------- field descriptors

template <class M>
struct Unwrap {
    using type = M;
    static constexpr bool optional = false;
};
template <class T>
struct Unwrap<std::optional<T>> {
    using type = T;
    static constexpr bool optional = true;
};

// One column: its row member (T, or std::optional<T> when nullable) and its
// write-record member (Value<T>).
template <class Row, class Comp, class M>
struct Field {
    using T = typename Unwrap<M>::type;
    static constexpr bool nullable = Unwrap<M>::optional;
    ColumnInfo info;
    M Row::*row;
    Value<T> Comp::*companion;
};

template <class Row, class Comp, class M, class T>
constexpr Field<Row, Comp, M> field(const char* sqlName, const char* fieldName, M Row::*row,
                                    Value<T> Comp::*companion, ColumnOptions options = {}) {
    static_assert(std::is_same_v<typename Unwrap<M>::type, T>, "row and write-record types differ");
    return Field<Row, Comp, M>{
        ColumnInfo{sqlName, fieldName, SqlType<T>::kind, Unwrap<M>::optional, options}, row,
        companion};
}

template <class S, class F>
void forEachField(F&& f) {
    std::apply([&](const auto&... fd) { (f(fd), ...); }, S::fields());
}
template <class S>
constexpr std::size_t fieldCount() {
    return std::tuple_size_v<std::remove_cvref_t<decltype(S::fields())>>;
}

// ---------------------------------------------------------------- maps and checks

// Columns by SQL name, in column order.
class ColumnMap {
public:
    void insert(QString name, SqlValue value) {
        m_entries.emplace_back(std::move(name), std::move(value));
    }
    [[nodiscard]] bool contains(const QString& name) const { return find(name) != nullptr; }
    // The value under name; NULL when the name is not in the map.
    [[nodiscard]] SqlValue value(const QString& name) const {
        const SqlValue* v = find(name);
        return v ? *v : SqlValue{};
    }
    [[nodiscard]] QStringList keys() const;
    [[nodiscard]] int size() const { return static_cast<int>(m_entries.size()); }
    [[nodiscard]] const std::vector<std::pair<QString, SqlValue>>& entries() const {
        return m_entries;
    }
    bool operator==(const ColumnMap&) const = default;

private:
    [[nodiscard]] const SqlValue* find(const QString& name) const;
    std::vector<std::pair<QString, SqlValue>> m_entries;
};

// One result row by column name (used for joins, where columns carry a table prefix).
class ResultRow {
public:
    static ResultRow fromQuery(const Query& query);
    void insert(QString name, SqlValue value) {
        m_values.emplace_back(std::move(name), std::move(value));
    }
    // Null when the row has no such column.
    [[nodiscard]] const SqlValue* find(const QString& name) const;

private:
    std::vector<std::pair<QString, SqlValue>> m_values;
};

// The outcome of the integrity check of a write record.
struct VerificationResult {
    QStringList missing;  // required on insert but absent (field names)
    QStringList invalid;  // present with a value the column refuses ("field: reason")
    [[nodiscard]] bool ok() const { return missing.isEmpty() && invalid.isEmpty(); }
    [[nodiscard]] QStringList failingColumns() const;
    [[nodiscard]] QString describe() const;
};

enum class WriteMode : std::uint8_t {
    Insert,          // plain insert: any conflict fails
    InsertOrIgnore,  // a conflicting row is left as it is and nothing is written
    Upsert,          // insert; on a conflict on the key, update the present columns
};

std::string quoted(const char* name);

// ---------------------------------------------------------------- generic members

template <class S>
const std::vector<ColumnInfo>& columnInfos() {
    static const std::vector<ColumnInfo> infos = [] {
        std::vector<ColumnInfo> v;
        forEachField<S>([&](const auto& fd) { v.push_back(fd.info); });
        return v;
    }();
    return infos;
}

// "products"."id", ... in column order, for SELECT lists that feed readRow.
template <class S>
const std::string& selectList() {
    static const std::string list = [] {
        std::string s;
        forEachField<S>([&](const auto& fd) {
            if (!s.empty()) s += ", ";
            s += quoted(S::tableName) + "." + quoted(fd.info.sqlName);
        });
        return s;
    }();
    return list;
}

template <class S>
std::string createTableSql(std::string_view tableName) {
    std::string sql = "CREATE TABLE IF NOT EXISTS " + quoted(std::string(tableName).c_str()) + " (";
    bool first = true;
    bool inlineKey = false;
    for (const auto& c : columnInfos<S>()) {
        if (!first) sql += ", ";
        first = false;
        sql += c.definition();
        inlineKey = inlineKey || c.options.autoIncrement;
    }
    if (!inlineKey) sql += ", PRIMARY KEY (" + quoted(S::keyColumn) + ")";
    sql += ")";
    return sql;
}

// Reads a row whose columns come in column order from `first` on.
template <class S>
typename S::Row readRow(const Query& q, int first = 0) {
    typename S::Row row{};
    int c = first;
    forEachField<S>([&](const auto& fd) {
        using FD = std::remove_cvref_t<decltype(fd)>;
        using T = typename FD::T;
        if constexpr (FD::nullable) {
            if (q.isNull(c)) {
                row.*fd.row = std::nullopt;
            } else {
                row.*fd.row = SqlType<T>::read(q, c);
            }
        } else {
            if (q.isNull(c)) {
                throw DatabaseError(
                    DatabaseError::Kind::Statement,
                    QStringLiteral("NULL in the non-null column %1.%2")
                        .arg(QLatin1String(S::tableName), QLatin1String(fd.info.sqlName)));
            }
            row.*fd.row = SqlType<T>::read(q, c);
        }
        ++c;
    });
    return row;
}

// Builds a row from a result row by column name, each under "prefix." when a
// prefix is given. A missing column, a NULL in a non-null column or a value of
// the wrong kind fails.
template <class S>
typename S::Row mapRow(const ResultRow& result, const QString& prefix = {}) {
    typename S::Row row{};
    forEachField<S>([&](const auto& fd) {
        using FD = std::remove_cvref_t<decltype(fd)>;
        using T = typename FD::T;
        const QString name = prefix.isEmpty()
                                 ? QString::fromLatin1(fd.info.sqlName)
                                 : prefix + QLatin1Char('.') + QLatin1String(fd.info.sqlName);
        const SqlValue* v = result.find(name);
        if (!v || isSqlNull(*v)) {
            if constexpr (FD::nullable) {
                row.*fd.row = std::nullopt;
                return;
            } else {
                throw DatabaseError(
                    DatabaseError::Kind::Statement,
                    QStringLiteral("NULL or missing value in the non-null column %1").arg(name));
            }
        }
        auto converted = SqlType<T>::fromSql(*v);
        if (!converted) {
            throw DatabaseError(
                DatabaseError::Kind::Statement,
                QStringLiteral("column %1 holds a value of the wrong kind").arg(name));
        }
        row.*fd.row = std::move(*converted);
    });
    return row;
}

template <class S>
Json rowToJson(const typename S::Row& row) {
    Json j = Json::object();
    forEachField<S>([&](const auto& fd) {
        using FD = std::remove_cvref_t<decltype(fd)>;
        using T = typename FD::T;
        if constexpr (FD::nullable) {
            const auto& v = row.*fd.row;
            j[fd.info.fieldName] = v ? SqlType<T>::toJson(*v) : Json(nullptr);
        } else {
            j[fd.info.fieldName] = SqlType<T>::toJson(row.*fd.row);
        }
    });
    return j;
}

template <class S>
QString rowToString(const typename S::Row& row) {
    QString s = QLatin1String(S::rowClass) + QLatin1Char('(');
    bool first = true;
    forEachField<S>([&](const auto& fd) {
        using FD = std::remove_cvref_t<decltype(fd)>;
        using T = typename FD::T;
        if (!first) s += QStringLiteral(", ");
        first = false;
        s += QLatin1String(fd.info.fieldName) + QStringLiteral(": ");
        if constexpr (FD::nullable) {
            const auto& v = row.*fd.row;
            s += v ? SqlType<T>::toText(*v) : QStringLiteral("null");
        } else {
            s += SqlType<T>::toText(row.*fd.row);
        }
    });
    return s + QLatin1Char(')');
}

// Every non-null column, and each nullable column that has a value.
template <class S>
ColumnMap rowColumns(const typename S::Row& row) {
    ColumnMap map;
    forEachField<S>([&](const auto& fd) {
        using FD = std::remove_cvref_t<decltype(fd)>;
        using T = typename FD::T;
        if constexpr (FD::nullable) {
            if (const auto& v = row.*fd.row)
                map.insert(QString::fromLatin1(fd.info.sqlName), SqlType<T>::toSql(*v));
        } else {
            map.insert(QString::fromLatin1(fd.info.sqlName), SqlType<T>::toSql(row.*fd.row));
        }
    });
    return map;
}

template <class S>
std::size_t rowHash(const typename S::Row& row) {
    std::size_t seed = 0;
    forEachField<S>([&](const auto& fd) {
        using FD = std::remove_cvref_t<decltype(fd)>;
        if constexpr (FD::nullable) {
            const auto& v = row.*fd.row;
            hashCombine(seed, v ? hashOf(*v) : 0x5a5a5a5aULL);
        } else {
            hashCombine(seed, hashOf(row.*fd.row));
        }
    });
    return seed;
}

// The present columns only, by SQL name.
template <class S>
ColumnMap companionColumns(const typename S::Companion& record) {
    ColumnMap map;
    forEachField<S>([&](const auto& fd) {
        using FD = std::remove_cvref_t<decltype(fd)>;
        using T = typename FD::T;
        const auto& v = record.*fd.companion;
        if (v.isAbsent()) return;
        map.insert(QString::fromLatin1(fd.info.sqlName),
                   v.isNull() ? SqlValue{} : SqlType<T>::toSql(v.value()));
    });
    return map;
}

template <class T>
QString valueText(const Value<T>& v) {
    if (v.isAbsent()) return QStringLiteral("Value.absent()");
    if (v.isNull()) return QStringLiteral("Value(null)");
    return QStringLiteral("Value(") + SqlType<T>::toText(v.value()) + QLatin1Char(')');
}

template <class S>
QString companionToString(const typename S::Companion& record) {
    QString s = QLatin1String(S::companionClass) + QLatin1Char('(');
    bool first = true;
    forEachField<S>([&](const auto& fd) {
        if (!first) s += QStringLiteral(", ");
        first = false;
        s += QLatin1String(fd.info.fieldName) + QStringLiteral(": ") +
             valueText(record.*fd.companion);
    });
    if constexpr (S::hasRowid) s += QStringLiteral(", rowid: ") + valueText(record.rowid);
    return s + QLatin1Char(')');
}

// The integrity check: each present column against its column (null only where
// nullable); when inserting, every required column that is absent is missing.
template <class S>
VerificationResult verify(const typename S::Companion& record, bool inserting) {
    VerificationResult result;
    forEachField<S>([&](const auto& fd) {
        const auto& v = record.*fd.companion;
        if (v.isAbsent()) {
            if (inserting && fd.info.requiredOnInsert())
                result.missing << QString::fromLatin1(fd.info.fieldName);
            return;
        }
        if (v.isNull() && !fd.info.nullable) {
            result.invalid << QString::fromLatin1(fd.info.fieldName) +
                                  QStringLiteral(": must not be null");
        }
    });
    return result;
}

template <class S>
void verifyOrThrow(const typename S::Companion& record, bool inserting) {
    const VerificationResult r = verify<S>(record, inserting);
    if (!r.ok()) {
        throw DatabaseError(
            DatabaseError::Kind::InvalidData,
            QStringLiteral("Invalid %1: %2").arg(QLatin1String(S::companionClass), r.describe()), 0,
            r.failingColumns());
    }
}

// A write record with every column of the row present.
template <class S>
typename S::Companion toCompanion(const typename S::Row& row) {
    typename S::Companion record{};
    forEachField<S>([&](const auto& fd) {
        using FD = std::remove_cvref_t<decltype(fd)>;
        using T = typename FD::T;
        if constexpr (FD::nullable) {
            record.*fd.companion = Value<T>::fromOptional(row.*fd.row);
        } else {
            record.*fd.companion = Value<T>(row.*fd.row);
        }
    });
    return record;
}

// A copy of row with the present values of changes applied (null clears a
// nullable field; null for a non-null field is a programming error).
template <class S>
typename S::Row applyChanges(typename S::Row row, const typename S::Companion& changes) {
    forEachField<S>([&](const auto& fd) {
        using FD = std::remove_cvref_t<decltype(fd)>;
        const auto& v = changes.*fd.companion;
        if (v.isAbsent()) return;
        if constexpr (FD::nullable) {
            row.*fd.row = v.toOptional();
        } else {
            if (v.isNull())
                throw std::logic_error(std::string("copyWith: null for ") + fd.info.fieldName);
            row.*fd.row = v.value();
        }
    });
    return row;
}

template <class S>
std::uint32_t presentMask(const typename S::Companion& record) {
    std::uint32_t mask = 0;
    std::uint32_t bit = 1;
    forEachField<S>([&](const auto& fd) {
        if ((record.*fd.companion).isPresent()) mask |= bit;
        bit <<= 1;
    });
    return mask;
}

template <class S>
std::string writeSql(std::uint32_t mask, WriteMode mode) {
    std::string columns;
    std::string params;
    std::string updates;
    const auto& infos = columnInfos<S>();
    for (std::size_t i = 0; i < infos.size(); ++i) {
        if (!(mask & (1u << i))) continue;
        const std::string name = quoted(infos[i].sqlName);
        if (!columns.empty()) {
            columns += ", ";
            params += ", ";
        }
        columns += name;
        params += "?";
        if (std::string_view(infos[i].sqlName) != S::keyColumn) {
            if (!updates.empty()) updates += ", ";
            updates += name + " = excluded." + name;
        }
    }
    std::string sql = mode == WriteMode::InsertOrIgnore ? "INSERT OR IGNORE INTO " : "INSERT INTO ";
    sql += quoted(S::tableName);
    sql += columns.empty() ? std::string(" DEFAULT VALUES")
                           : " (" + columns + ") VALUES (" + params + ")";
    if (mode == WriteMode::Upsert) {
        sql += " ON CONFLICT (" + quoted(S::keyColumn) + ") DO ";
        sql += updates.empty() ? std::string("NOTHING") : "UPDATE SET " + updates;
    }
    return sql;
}

// Writes one record (after the integrity check as an insert); returns the rows changed.
template <class S>
int writeRecord(Connection& c, const typename S::Companion& record, WriteMode mode) {
    static_assert(fieldCount<S>() <= 24, "mask key holds 24 columns");
    verifyOrThrow<S>(record, /*inserting=*/true);
    const std::uint32_t mask = presentMask<S>(record);
    const std::uint64_t key = (std::uint64_t(S::index) << 32) | (std::uint64_t(mode) << 24) | mask;
    Query q(c, key, [&] { return writeSql<S>(mask, mode); });
    forEachField<S>([&](const auto& fd) {
        const auto& v = record.*fd.companion;
        if (v.isPresent()) q.bind(v);
    });
    return q.run();
}

// ---------------------------------------------------------------- table objects

// A column of a table object, bound to the table's name or alias.
struct TableColumn {
    const ColumnInfo* info = nullptr;
    QString tableName;  // the aliased name of the table it belongs to
};

// The table object: describes one table of one database, optionally under an alias.
template <class S>
class Table {
public:
    using Row = typename S::Row;
    using Companion = typename S::Companion;

    explicit Table(const AppDatabase* database = nullptr, QString alias = {})
        : m_database(database), m_alias(std::move(alias)) {}

    [[nodiscard]] QString actualTableName() const { return QString::fromLatin1(S::tableName); }
    [[nodiscard]] QString aliasedName() const {
        return m_alias.isEmpty() ? actualTableName() : m_alias;
    }
    [[nodiscard]] const AppDatabase* database() const { return m_database; }
    [[nodiscard]] const std::vector<ColumnInfo>& columnInfos() const {
        return db::columnInfos<S>();
    }
    [[nodiscard]] std::vector<TableColumn> columns() const {
        std::vector<TableColumn> v;
        for (const auto& info : db::columnInfos<S>()) v.push_back({&info, aliasedName()});
        return v;
    }
    // By SQL name or field name; none for an unknown name.
    [[nodiscard]] std::optional<TableColumn> column(const QString& name) const {
        for (const auto& info : db::columnInfos<S>()) {
            if (name == QLatin1String(info.sqlName) || name == QLatin1String(info.fieldName)) {
                return TableColumn{&info, aliasedName()};
            }
        }
        return std::nullopt;
    }
    [[nodiscard]] QStringList primaryKey() const { return {QString::fromLatin1(S::keyColumn)}; }
    [[nodiscard]] std::vector<QStringList> uniqueKeys() const { return {}; }
    [[nodiscard]] VerificationResult validateIntegrity(const Companion& record,
                                                       bool inserting) const {
        return verify<S>(record, inserting);
    }
    [[nodiscard]] Row map(const ResultRow& row, const QString& tablePrefix = {}) const {
        return mapRow<S>(row, tablePrefix);
    }
    [[nodiscard]] Table createAlias(const QString& alias) const { return Table(m_database, alias); }

    bool operator==(const Table& other) const {
        return aliasedName() == other.aliasedName() && m_database == other.m_database;
    }
    [[nodiscard]] std::size_t hash() const {
        std::size_t seed = hashOf(aliasedName());
        hashCombine(seed, hashOf(actualTableName()));
        hashCombine(seed, std::hash<const void*>{}(m_database));
        return seed;
    }

private:
    const AppDatabase* m_database;
    QString m_alias;
};

}  // namespace pazuno::db
