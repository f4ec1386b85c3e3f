/*
 * Binds SQLite at run time: loads the shared library, fills a table of function pointers by symbol
 * name, then checks the library's version through that table. The caller gets either a complete
 * table or a DatabaseError of kind LibraryUnavailable.
 */
#include "core/database/sqlite_library.h"

#include <QLibrary>

#include "core/database/database_error.h"

namespace pazuno::db {

namespace {
// The table together with the QLibrary that resolved it. QLibrary does not
// unload on destruction, so statements finalised late in the process stay valid.
struct LoadedApi final : SqliteApi {
    std::unique_ptr<QLibrary> library;
};
}  // namespace

std::shared_ptr<const SqliteApi> SqliteApi::load(const QString& name, int version) {
    auto library = std::make_unique<QLibrary>(name, version);
    if (!library->load()) {
        throw DatabaseError(
            DatabaseError::Kind::LibraryUnavailable,
            QStringLiteral("SQLite library unavailable: %1").arg(library->errorString()));
    }
    // Held as LoadedApi so that the QLibrary lives as long as the table, although callers see only
    // the SqliteApi base.
    auto api = std::make_shared<LoadedApi>();
#define PAZUNO_SQLITE_RESOLVE(fn)                                                        \
    api->fn = reinterpret_cast<decltype(api->fn)>(library->resolve(#fn));                \
    if (!api->fn) {                                                                      \
        throw DatabaseError(                                                             \
            DatabaseError::Kind::LibraryUnavailable,                                     \
            QStringLiteral("SQLite library %1 lacks %2").arg(library->fileName(), #fn)); \
    }
    // Runs before the version check, so an old library lacking a listed function is reported by
    // that function's name.
    PAZUNO_SQLITE_FUNCTIONS(PAZUNO_SQLITE_RESOLVE)
#undef PAZUNO_SQLITE_RESOLVE
    const int found = api->sqlite3_libversion_number();
    // The number is major * 1000000 + minor * 1000 + patch, so 3.24.0 is 3024000. The message
    // spells the minimum out; change both together.
    if (found < minimumVersion) {
        throw DatabaseError(DatabaseError::Kind::LibraryUnavailable,
                            QStringLiteral("SQLite %1 is too old (3.24.0 or later needed)")
                                .arg(QString::fromUtf8(api->sqlite3_libversion())));
    }
    api->library = std::move(library);
    return api;
}

}  // namespace pazuno::db
