/*
 * Reads and writes one flag in the secure store, preferring the registered store over the shared
 * instance; without a store it reads as false and writing does nothing.
 */
#include "features/auth/utils/second_factor_flag.h"

#include "core/services/lifecycle/service_registry.h"
#include "core/services/storage/secure_storage_service.h"

namespace pazuno::second_factor {

namespace {
SecureStorageService* store() {
    if (auto* registered = registry().maybeFind<SecureStorageService>()) return registered;
    return SecureStorageService::instance();
}
}  // namespace

bool signedInWithSecondFactor() {
    auto* s = store();
    return s && s->getString(storageKey) == QStringLiteral("1");
}

QCoro::Task<> remember(bool on) {
    auto* s = store();
    if (!s) co_return;
    // Off removes the entry instead of writing another value.
    QCoro::Task<> write = on ? s->setString(storageKey, QStringLiteral("1")) : s->remove(storageKey);
    co_await write;
}

}  // namespace pazuno::second_factor
