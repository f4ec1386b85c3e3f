#pragma once
// SQLite's functions, bound at run time. The application never links
// libsqlite3: it loads the library by name when the first statement runs and
// resolves every function it uses into this table, so a missing or broken
// library is an error value (and the storage-unavailable screen), not a crash
// at load time. sqlite3.h is included for its types and constants only.

#include <sqlite3.h>

#include <QString>
#include <memory>

namespace pazuno::db {

#define PAZUNO_SQLITE_FUNCTIONS(X)   \
    X(sqlite3_libversion)            \
    X(sqlite3_libversion_number)     \
    X(sqlite3_open_v2)               \
    X(sqlite3_close_v2)              \
    X(sqlite3_errmsg)                \
    X(sqlite3_errstr)                \
    X(sqlite3_extended_errcode)      \
    X(sqlite3_extended_result_codes) \
    X(sqlite3_exec)                  \
    X(sqlite3_free)                  \
    X(sqlite3_prepare_v3)            \
    X(sqlite3_step)                  \
    X(sqlite3_reset)                 \
    X(sqlite3_clear_bindings)        \
    X(sqlite3_finalize)              \
    X(sqlite3_bind_null)             \
    X(sqlite3_bind_int64)            \
    X(sqlite3_bind_double)           \
    X(sqlite3_bind_text)             \
    X(sqlite3_column_count)          \
    X(sqlite3_column_name)           \
    X(sqlite3_column_type)           \
    X(sqlite3_column_int64)          \
    X(sqlite3_column_double)         \
    X(sqlite3_column_text)           \
    X(sqlite3_column_bytes)          \
    X(sqlite3_changes)               \
    X(sqlite3_get_autocommit)        \
    X(sqlite3_wal_hook)              \
    X(sqlite3_wal_checkpoint_v2)

struct SqliteApi {
#define PAZUNO_SQLITE_MEMBER(name) decltype(&::name) name = nullptr;
    PAZUNO_SQLITE_FUNCTIONS(PAZUNO_SQLITE_MEMBER)
#undef PAZUNO_SQLITE_MEMBER

    // The oldest library we accept: the upsert (ON CONFLICT ... DO UPDATE) needs 3.24.
    static constexpr int minimumVersion = 3024000;

    // Loads the library (QLibrary naming: "sqlite3" with version 0 is
    // libsqlite3.so.0) and resolves every function. Throws DatabaseError
    // (LibraryUnavailable) naming what is missing. The library stays loaded for
    // the life of the process.
    static std::shared_ptr<const SqliteApi> load(const QString& name, int version);
};

}  // namespace pazuno::db
