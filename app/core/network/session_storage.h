#pragma once
// Where the pipeline reads and writes the session's stored values (their key names are
// session_key's, session_store_keys.h): the secure storage service found in the registry
// (or the process's instance before its registration). Reads come from its in-memory
// mirror and never wait.

#include <qcoro/qcorotask.h>

#include <QString>
#include <optional>

namespace pazuno {

class SecureStorageService;

namespace session_storage {
// The registered secure storage service, else the process's instance, else null.
SecureStorageService* store();
// The value, or nothing when absent, unreadable or when there is no store.
std::optional<QString> read(const QString& key);
}  // namespace session_storage

}  // namespace pazuno
