/*
 * Finds the secure storage service anew on each read, so one registered later takes over from the
 * process's instance. A lookup or read that throws gives nothing.
 */
#include "core/network/session_storage.h"

#include "core/services/lifecycle/service_registry.h"
#include "core/services/storage/secure_storage_service.h"

namespace pazuno::session_storage {

SecureStorageService* store() {
    if (auto* registered = registry().maybeFind<SecureStorageService>()) return registered;
    return SecureStorageService::instance();
}

std::optional<QString> read(const QString& key) {
    try {
        if (auto* service = store()) return service->getString(key);
    } catch (...) {
    }
    return std::nullopt;
}

}  // namespace pazuno::session_storage
