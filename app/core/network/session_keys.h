#pragma once
// The session keys as the pipeline reads and writes them: through the secure
// storage service found in the registry (or the process's instance before its
// registration). Reads come from its in-memory mirror and never wait.

#include <qcoro/qcorotask.h>

#include <QString>
#include <optional>

namespace pazuno {

class SecureStorageService;

namespace session_keys {
// The registered secure storage service, else the process's instance, else null.
SecureStorageService* store();
// The value, or nothing when absent, unreadable or when there is no store.
std::optional<QString> read(const QString& key);
}  // namespace session_keys

}  // namespace pazuno
