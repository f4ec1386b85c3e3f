/*
 * Answers the route guard from the live session, reading its sources anew on each call and caching
 * nothing, so a changed token, role or lock counts at the next question.
 */
#include "core/routing/session_guard_state.h"

#include "core/network/session_hooks.h"
#include "core/network/session_storage.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/storage/secure_storage_service.h"
#include "core/services/storage/setting_keys.h"
#include "core/services/user_settings/app_lock_service.h"

namespace pazuno {

namespace {

SecureStorageService& storage() {
    if (SecureStorageService* store = session_storage::store()) return *store;
    throw ServiceNotRegistered("Service not registered: SecureStorageService");
}

}  // namespace

SessionGuardState::SessionGuardState(UserRole userRole) : m_userRole(std::move(userRole)) {}

bool SessionGuardState::hasToken() const {
    const auto token = storage().getString(session_key::token);
    // A stored but empty token counts as signed out.
    return token && !token->isEmpty();
}

bool SessionGuardState::hasSeenOnboarding() const {
    return storage().getBool(setting_key::onboardingSeen).value_or(false);
}

std::optional<QString> SessionGuardState::role() const {
    // Calling an empty std::function throws std::bad_function_call, so without one the role is
    // simply unknown.
    return m_userRole ? m_userRole() : std::nullopt;
}

bool SessionGuardState::isLocked() const {
    auto* lock = ServiceRegistry::instance().maybeFind<AppLockService>();
    return lock && lock->locked();
}

}  // namespace pazuno
