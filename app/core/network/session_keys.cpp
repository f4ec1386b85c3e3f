/*
 * Looks up a stored session value by its key. An exception from the lookup or the read gives the
 * same empty answer as a missing store.
 */
#include "core/network/session_keys.h"

#include "core/services/secure_storage_service.h"
#include "core/services/service_registry.h"

namespace pazuno::session_keys {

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

}  // namespace pazuno::session_keys
