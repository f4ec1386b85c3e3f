#pragma once
// One SQLite connection and the statements run on it. Lives on the database
// worker thread and is used by nothing else (the worker serialises all work),
// so nothing here locks.
//
// - Prepared statements are cached by their SQL text and reused (reset and
//   unbound after each use); a statement still in use by an outer query is not
//   shared, a fresh one is prepared instead.
// - Every value reaches SQL as a bound parameter; SQL text is built only from
//   our own table and column names.
// - transaction() nests: the outermost is BEGIN IMMEDIATE ... COMMIT, inner
//   ones are savepoints, so an operation that opens a transaction of its own
//   joins its caller's transaction when called inside one.
// - A fault hook (tests only; inert unless set) runs before each statement and
//   may throw to simulate a failure between two statements.

#include <QDateTime>
#include <QString>
#include <QStringEncoder>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/database/database_error.h"
#include "core/database/sqlite_library.h"
#include "core/database/value.h"

namespace pazuno::db {

class Connection;

// A cached prepared statement.
struct StatementSlot {
    sqlite3_stmt* statement = nullptr;
    bool inUse = false;
    const std::string* sql = nullptr;  // the cache's key
};

// One execution of a (usually cached) prepared statement. Parameters are bound
// in order with bind(); next() steps to the next row; the destructor resets
// the statement and hands it back to the cache.
class Query {
public:
    Query(Connection& connection, std::string_view sql);
    // A generated statement cached under key; build() gives its SQL the first time.
    Query(Connection& connection, std::uint64_t key, const std::function<std::string()>& build);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    Query(Query&& other) noexcept;
    Query& operator=(Query&&) = delete;

    Query& bind(std::nullptr_t);
    Query& bind(const QString& text);
    Query& bind(std::string_view utf8);
    Query& bind(const char* utf8) { return bind(std::string_view(utf8)); }
    Query& bind(qint64 value);
    Query& bind(int value) { return bind(static_cast<qint64>(value)); }
    Query& bind(double value);
    Query& bind(bool value) { return bind(static_cast<qint64>(value ? 1 : 0)); }
    Query& bind(const QDateTime& value) { return bind(toEpochSeconds(value)); }
    Query& bind(const SqlValue& value);
    template <class T>
    Query& bind(const std::optional<T>& value) {
        return value ? bind(*value) : bind(nullptr);
    }
    template <class T>
    Query& bind(const Value<T>& value) {
        return value.hasValue() ? bind(value.value()) : bind(nullptr);
    }
    template <class... A>
    Query& bindAll(const A&... values) {
        (bind(values), ...);
        return *this;
    }

    // Steps once: true when a row is ready, false when the statement is done.
    bool next();
    // Steps until done; returns the number of rows changed.
    int run();

    [[nodiscard]] int columnCount() const;
    [[nodiscard]] QString columnName(int column) const;
    [[nodiscard]] bool isNull(int column) const;
    [[nodiscard]] qint64 integer(int column) const;
    [[nodiscard]] double real(int column) const;
    [[nodiscard]] bool boolean(int column) const { return integer(column) != 0; }
    [[nodiscard]] QString text(int column) const;
    // The column's text as SQLite holds it (UTF-8), valid until the next step; empty for NULL.
    [[nodiscard]] std::string_view utf8(int column) const;
    [[nodiscard]] QDateTime dateTime(int column) const { return fromEpochSeconds(integer(column)); }
    [[nodiscard]] SqlValue value(int column) const;

private:
    friend class Connection;
    Connection* m_connection;
    sqlite3_stmt* m_statement = nullptr;
    std::string m_ownedSql;            // the text of a statement outside the cache
    std::string_view m_sql;            // the cache's key, or m_ownedSql
    StatementSlot* m_entry = nullptr;  // the cache entry in use; null outside the cache
    bool m_started = false;
    int m_nextParameter = 1;
};

class Connection {
public:
    using FaultHook = std::function<void(std::string_view sql)>;

    // Opens (creating when absent) the file at path. Throws DatabaseError (OpenFailed).
    Connection(std::shared_ptr<const SqliteApi> api, const QString& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    [[nodiscard]] const SqliteApi& api() const { return *m_api; }
    [[nodiscard]] sqlite3* handle() const { return m_db; }
    [[nodiscard]] const QString& path() const { return m_path; }

    Query query(std::string_view sql) { return Query(*this, sql); }
    // Runs one statement with the given parameters; returns the rows changed.
    template <class... A>
    int execute(std::string_view sql, const A&... params) {
        Query q(*this, sql);
        q.bindAll(params...);
        return q.run();
    }
    // The first column of the first row, or none.
    template <class... A>
    std::optional<SqlValue> scalar(std::string_view sql, const A&... params) {
        Query q(*this, sql);
        q.bindAll(params...);
        if (!q.next()) return std::nullopt;
        return q.value(0);
    }

    // Runs f inside a transaction (or a savepoint when one is open). Any
    // exception rolls back everything f did and propagates unchanged.
    template <class F>
    decltype(auto) transaction(F&& f) {
        const int depth = m_depth;
        begin(depth);
        m_depth = depth + 1;
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
                f();
                commit(depth);
                m_depth = depth;
            } else {
                auto result = f();
                commit(depth);
                m_depth = depth;
                return result;
            }
        } catch (...) {
            m_depth = depth;
            rollback(depth);
            throw;
        }
    }
    [[nodiscard]] bool inTransaction() const { return m_depth > 0; }

    // The write-ahead log's checkpoints. SQLite would copy the log into the database
    // inside whichever commit first finds it over 1000 pages, with two fsyncs, so a
    // checkout or a settlement would now and then wait for it. Here a commit checkpoints
    // only past walBackstopPages; the database's worker checkpoints the rest when it has
    // been idle for a moment (checkpointIfDue).
    static constexpr int walCheckpointPages = 1000;
    static constexpr int walBackstopPages = 10000;
    // Pages in the log not yet copied into the database (0 outside WAL mode).
    [[nodiscard]] int walPages() const { return m_walPages; }
    // A passive checkpoint when the log holds walCheckpointPages or more. True when one ran.
    bool checkpointIfDue();

    void setFaultHook(FaultHook hook) { m_faultHook = std::move(hook); }

    [[nodiscard]] std::size_t cachedStatementCount() const { return m_cache.size(); }
    static constexpr std::size_t statementCacheLimit = 128;

    // Throws DatabaseError (Statement) for a SQLite result code.
    [[noreturn]] void fail(int resultCode, std::string_view sql) const;

private:
    friend class Query;
    // The idle cached statement for sql (prepared and cached on first use), or
    // a fresh uncached one when the cached one is busy in an outer query.
    void acquire(Query& query, std::string_view sql);
    void acquireGenerated(Query& query, std::uint64_t key,
                          const std::function<std::string()>& build);
    void release(Query& query);
    void aboutToRun(std::string_view sql) {
        if (m_faultHook) m_faultHook(sql);
    }
    void begin(int depth);
    void commit(int depth);
    void rollback(int depth) noexcept;
    static int onWalCommit(void* self, sqlite3* db, const char* name, int pages);
    bool checkpoint(const char* name);

    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::shared_ptr<const SqliteApi> m_api;
    sqlite3* m_db = nullptr;
    QString m_path;
    int m_depth = 0;
    int m_walPages = 0;
    FaultHook m_faultHook;
    std::unordered_map<std::string, StatementSlot, StringHash, std::equal_to<>> m_cache;
    // Generated statements by key, so their (long) SQL text is not hashed per row.
    std::unordered_map<std::uint64_t, StatementSlot*> m_generated;
    // Text parameters are encoded to UTF-8 here, one at a time.
    QStringEncoder m_encoder{QStringEncoder::Utf8};
    std::vector<char> m_scratch;
};

}  // namespace pazuno::db
