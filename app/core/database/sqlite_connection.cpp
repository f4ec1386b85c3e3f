/*
 * Wraps one SQLite handle and its prepared statements. A Query borrows a statement from the
 * connection's cache when constructed, binds its parameters from left to right, is stepped by next
 * or run, and gives the statement back in its destructor, so it must not outlive its Connection.
 * Failed calls on a statement surface as DatabaseError through fail. The connection also nests
 * transactions by means of savepoints and decides for itself when the write-ahead log is
 * checkpointed.
 */
#include "core/database/sqlite_connection.h"

#include <QFile>
#include <algorithm>

namespace pazuno::db {

namespace {
constexpr const char* savepointNames[] = {"pazuno_sp_1", "pazuno_sp_2", "pazuno_sp_3",
                                          "pazuno_sp_4", "pazuno_sp_5", "pazuno_sp_6",
                                          "pazuno_sp_7", "pazuno_sp_8"};
constexpr int maxDepth = static_cast<int>(std::size(savepointNames)) + 1;
}  // namespace

// ---------------------------------------------------------------- Query

Query::Query(Connection& connection, std::string_view sql) : m_connection(&connection) {
    connection.acquire(*this, sql);
}

Query::Query(Connection& connection, std::uint64_t key, const std::function<std::string()>& build)
    : m_connection(&connection) {
    connection.acquireGenerated(*this, key, build);
}

// A cached statement's text lives in the cache and its view can be copied, but a view of owned
// text must point at this object's string, since moving a short string changes its address.
// Initialisers run in the order the class declares its members, so m_ownedSql must come before
// m_sql, and m_sql before m_entry, which is cleared in the other object.
Query::Query(Query&& other) noexcept
    : m_connection(other.m_connection),
      m_statement(std::exchange(other.m_statement, nullptr)),
      m_ownedSql(std::move(other.m_ownedSql)),
      m_sql(other.m_entry ? other.m_sql : std::string_view(m_ownedSql)),
      m_entry(std::exchange(other.m_entry, nullptr)),
      m_started(other.m_started),
      m_nextParameter(other.m_nextParameter) {}

Query::~Query() {
    // A moved-from query holds no statement and releases nothing.
    if (m_statement) m_connection->release(*this);
}

Query& Query::bind(std::nullptr_t) {
    const int rc = m_connection->api().sqlite3_bind_null(m_statement, m_nextParameter++);
    if (rc != SQLITE_OK) m_connection->fail(rc, m_sql);
    return *this;
}

Query& Query::bind(const QString& text) {
    // Encoded into the connection's scratch buffer (no allocation per value);
    // SQLite copies the bytes before this returns.
    std::vector<char>& buffer = m_connection->m_scratch;
    QStringEncoder& encoder = m_connection->m_encoder;
    const auto needed = static_cast<std::size_t>(encoder.requiredSpace(text.size()));
    // The extra byte keeps the buffer from being empty, so empty text still has a non-null
    // pointer; SQLite would bind a null one as NULL.
    if (buffer.size() < needed + 1) buffer.resize(needed + 1);
    const char* end = encoder.appendToBuffer(buffer.data(), text);
    return bind(std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data())));
}

// A view whose data pointer is null is bound as NULL, not as empty text.
Query& Query::bind(std::string_view utf8) {
    const int rc =
        m_connection->api().sqlite3_bind_text(m_statement, m_nextParameter++, utf8.data(),
                                              static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) m_connection->fail(rc, m_sql);
    return *this;
}

Query& Query::bind(qint64 value) {
    const int rc = m_connection->api().sqlite3_bind_int64(m_statement, m_nextParameter++, value);
    if (rc != SQLITE_OK) m_connection->fail(rc, m_sql);
    return *this;
}

Query& Query::bind(double value) {
    const int rc = m_connection->api().sqlite3_bind_double(m_statement, m_nextParameter++, value);
    if (rc != SQLITE_OK) m_connection->fail(rc, m_sql);
    return *this;
}

Query& Query::bind(const SqlValue& value) {
    return std::visit(
        [this](const auto& v) -> Query& {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return bind(nullptr);
            } else {
                return bind(v);
            }
        },
        value);
}

bool Query::next() {
    // Announced once per query, at the first step, not for each row.
    if (!m_started) {
        m_started = true;
        m_connection->aboutToRun(m_sql);
    }
    const int rc = m_connection->api().sqlite3_step(m_statement);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    m_connection->fail(rc, m_sql);
}

// Steps to the end and discards any rows. SQLite's change count is that of the latest INSERT,
// UPDATE or DELETE, so after another kind of statement the result still belongs to an earlier one.
int Query::run() {
    while (next()) {
    }
    return m_connection->api().sqlite3_changes(m_connection->handle());
}

int Query::columnCount() const { return m_connection->api().sqlite3_column_count(m_statement); }

QString Query::columnName(int column) const {
    return QString::fromUtf8(m_connection->api().sqlite3_column_name(m_statement, column));
}

bool Query::isNull(int column) const {
    return m_connection->api().sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 Query::integer(int column) const {
    return m_connection->api().sqlite3_column_int64(m_statement, column);
}

double Query::real(int column) const {
    return m_connection->api().sqlite3_column_double(m_statement, column);
}

QString Query::text(int column) const {
    const auto& api = m_connection->api();
    // The text is fetched before its size because fetching may convert the value, and the byte
    // count has to describe the converted form. NULL becomes a null QString.
    const auto* data = reinterpret_cast<const char*>(api.sqlite3_column_text(m_statement, column));
    const int size = api.sqlite3_column_bytes(m_statement, column);
    return data ? QString::fromUtf8(data, size) : QString();
}

// Points into SQLite's own memory without a copy: the view ends with the next step, the release of
// the query or a type conversion of the same column.
std::string_view Query::utf8(int column) const {
    const auto& api = m_connection->api();
    const auto* data = reinterpret_cast<const char*>(api.sqlite3_column_text(m_statement, column));
    const int size = api.sqlite3_column_bytes(m_statement, column);
    return data ? std::string_view(data, std::size_t(size)) : std::string_view();
}

SqlValue Query::value(int column) const {
    switch (m_connection->api().sqlite3_column_type(m_statement, column)) {
        case SQLITE_NULL:
            return std::monostate{};
        case SQLITE_INTEGER:
            return integer(column);
        case SQLITE_FLOAT:
            return real(column);
        // Blobs take this path as well and are read as UTF-8 text.
        default:
            return text(column);
    }
}

// ---------------------------------------------------------------- Connection

Connection::Connection(std::shared_ptr<const SqliteApi> api, const QString& path)
    : m_api(std::move(api)), m_path(path) {
    const QByteArray name = QFile::encodeName(path);
    // With NOMUTEX SQLite does no locking for this handle, so two threads must not use it or its
    // queries at the same time.
    const int rc = m_api->sqlite3_open_v2(
        name.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
        nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the detailed message and has
        // to be closed. The message is read first, and the closing happens here because a
        // constructor that throws gets no destructor call.
        const QString message = m_db ? QString::fromUtf8(m_api->sqlite3_errmsg(m_db))
                                     : QString::fromUtf8(m_api->sqlite3_errstr(rc));
        if (m_db) m_api->sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw DatabaseError(DatabaseError::Kind::OpenFailed,
                            QStringLiteral("Could not open %1: %2").arg(path, message), rc);
    }
    m_api->sqlite3_extended_result_codes(m_db, 1);
    // Replaces SQLite's own checkpoint after commits (see walBackstopPages).
    m_api->sqlite3_wal_hook(m_db, &Connection::onWalCommit, this);
}

// SQLite calls this after a commit in WAL mode with the number of pages now in the log. The result
// of the checkpoint is ignored on purpose of the return value: anything but SQLITE_OK would be
// reported as an error of a commit that has already happened.
int Connection::onWalCommit(void* self, sqlite3*, const char* name, int pages) {
    auto* connection = static_cast<Connection*>(self);
    connection->m_walPages = pages;
    if (pages >= walBackstopPages) connection->checkpoint(name);
    return SQLITE_OK;
}

bool Connection::checkpoint(const char* name) {
    int logged = 0;
    int copied = 0;
    // A passive checkpoint copies what it can without waiting for readers or writers. With 1000
    // pages logged and 400 copied, 600 remain as the new count; on failure the old count stays, so
    // the work remains due.
    const int rc =
        m_api->sqlite3_wal_checkpoint_v2(m_db, name, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
    if (rc != SQLITE_OK) return false;
    m_walPages = std::max(0, logged - copied);
    return true;
}

bool Connection::checkpointIfDue() {
    // A checkpoint cannot run within this connection's own write transaction, so it waits for a
    // later call.
    if (m_walPages < walCheckpointPages || inTransaction()) return false;
    return checkpoint("main");
}

Connection::~Connection() {
    // Statements are finalised before the handle they belong to is closed.
    for (auto& [sql, entry] : m_cache) m_api->sqlite3_finalize(entry.statement);
    m_cache.clear();
    if (m_db) m_api->sqlite3_close_v2(m_db);
}

void Connection::fail(int resultCode, std::string_view sql) const {
    // Error code and message describe the latest call on the handle, so this must run before any
    // other call replaces them. The caller's code is used when SQLite reports none.
    const int code = m_api->sqlite3_extended_errcode(m_db);
    throw DatabaseError(DatabaseError::Kind::Statement,
                        QStringLiteral("%1 (code %2) in: %3")
                            .arg(QString::fromUtf8(m_api->sqlite3_errmsg(m_db)))
                            .arg(code ? code : resultCode)
                            .arg(QString::fromUtf8(sql.data(), static_cast<qsizetype>(sql.size()))),
                        code ? code : resultCode);
}

// Ends in one of three ways: an idle cached statement is reused, a busy one leads to a private
// second statement, and unknown SQL is prepared and added to the cache.
void Connection::acquire(Query& query, std::string_view sql) {
    auto it = m_cache.find(sql);
    if (it != m_cache.end() && !it->second.inUse) {
        it->second.inUse = true;
        query.m_entry = &it->second;
        query.m_statement = it->second.statement;
        query.m_sql = it->first;
        return;
    }
    sqlite3_stmt* statement = nullptr;
    // The hint for long-lived statements is given only to those that will enter the cache.
    const unsigned flags = it == m_cache.end() ? SQLITE_PREPARE_PERSISTENT : 0;
    const int rc = m_api->sqlite3_prepare_v3(m_db, sql.data(), static_cast<int>(sql.size()), flags,
                                             &statement, nullptr);
    if (rc != SQLITE_OK) fail(rc, sql);
    // SQL made up of blanks or comments prepares without an error but yields no statement.
    if (!statement) {
        throw DatabaseError(
            DatabaseError::Kind::Statement,
            QStringLiteral("empty statement: %1")
                .arg(QString::fromUtf8(sql.data(), static_cast<qsizetype>(sql.size()))));
    }
    if (it !=
        m_cache
            .end()) {  // the cached one is busy in an outer query: this one is finalised after use
        query.m_statement = statement;
        // The query keeps its own copy because the caller's text may be gone before the query is.
        query.m_ownedSql.assign(sql);
        query.m_sql = query.m_ownedSql;
        return;
    }
    if (m_cache.size() >= statementCacheLimit) {
        // Evicts the first idle entry in map order, not the least recently used one. If all are
        // busy nothing is removed and the cache grows past its limit.
        for (auto victim = m_cache.begin(); victim != m_cache.end(); ++victim) {
            if (!victim->second.inUse) {
                m_api->sqlite3_finalize(victim->second.statement);
                m_cache.erase(victim);
                m_generated.clear();  // it may have pointed at the victim
                break;
            }
        }
    }
    auto inserted =
        m_cache.emplace(std::string(sql), StatementSlot{statement, true, nullptr}).first;
    // Slots, queries and m_generated hold pointers into this map, so it must be of a kind whose
    // elements keep their address while it grows.
    inserted->second.sql = &inserted->first;
    query.m_entry = &inserted->second;
    query.m_statement = statement;
    query.m_sql = inserted->first;
}

// Finds a statement by number, so that the SQL text need not be built again for each use. A key
// must therefore stand for the same SQL every time.
void Connection::acquireGenerated(Query& query, std::uint64_t key,
                                  const std::function<std::string()>& build) {
    const auto it = m_generated.find(key);
    if (it != m_generated.end() && !it->second->inUse) {
        StatementSlot* slot = it->second;
        slot->inUse = true;
        query.m_entry = slot;
        query.m_statement = slot->statement;
        query.m_sql = *slot->sql;
        return;
    }
    // A known key whose statement is busy lends its text, from which acquire prepares a private
    // one.
    const std::string sql = it != m_generated.end() ? *it->second->sql : build();
    acquire(query, sql);
    // Private statements have no entry and are not remembered, as they are finalised after use.
    if (query.m_entry) m_generated[key] = query.m_entry;
}

void Connection::release(Query& query) {
    if (!query.m_entry) {
        m_api->sqlite3_finalize(query.m_statement);
        return;
    }
    // The reset ends the read a half-finished query may hold open. It keeps the bound values, so
    // these are cleared separately, or the next user could inherit them.
    m_api->sqlite3_reset(query.m_statement);
    m_api->sqlite3_clear_bindings(query.m_statement);
    query.m_entry->inUse = false;
}

void Connection::begin(int depth) {
    if (depth + 1 >= maxDepth) {
        throw DatabaseError(DatabaseError::Kind::Statement,
                            QStringLiteral("transactions nested too deeply"));
    }
    if (depth == 0) {
        // IMMEDIATE takes the write lock at once, so a competing writer shows up here and not
        // halfway through the work.
        execute("BEGIN IMMEDIATE");
    } else {
        execute(std::string("SAVEPOINT ") + savepointNames[depth - 1]);
    }
}

void Connection::commit(int depth) {
    if (depth == 0) {
        execute("COMMIT");
    } else {
        // Releasing a savepoint only merges its changes into the enclosing level; they become
        // permanent with the outermost COMMIT.
        execute(std::string("RELEASE ") + savepointNames[depth - 1]);
    }
}

void Connection::rollback(int depth) noexcept {
    // A failed statement may already have ended the transaction (SQLite rolls
    // back by itself on some errors); then there is nothing left to undo.
    if (m_api->sqlite3_get_autocommit(m_db)) return;
    if (depth == 0) {
        // Called directly because execute may throw, which would end the program in a noexcept
        // function.
        m_api->sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        const std::string name = savepointNames[depth - 1];
        // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE then removes it,
        // so the name is free for the next transaction at this depth.
        m_api->sqlite3_exec(m_db, ("ROLLBACK TO " + name + "; RELEASE " + name).c_str(), nullptr,
                            nullptr, nullptr);
    }
}

}  // namespace pazuno::db
