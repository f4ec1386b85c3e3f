/*
 * Keeps the theme mode as text in secure storage and the last applied mode in memory. textOf()
 * serves both directions: changeThemeMode() writes its result and themeMode() compares against it,
 * so the two cannot drift apart. Until a mode is applied, reads go to storage.
 */
#include "core/services/user_settings/theme_service.h"

#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/storage/secure_storage_service.h"
#include "core/services/user_settings/setting_not_saved.h"

namespace pazuno {

ThemeService::ThemeService(QString storageKey, QObject* parent)
    : QObject(parent), m_storageKey(std::move(storageKey)) {}

ThemeService& ThemeService::to() { return registry().find<ThemeService>(); }

QString ThemeService::textOf(Mode mode) {
    switch (mode) {
        case Mode::light:
            return QStringLiteral("ThemeMode.light");
        case Mode::dark:
            return QStringLiteral("ThemeMode.dark");
        case Mode::system:
            break;
    }
    return QStringLiteral("ThemeMode.system");
}

ThemeService::Mode ThemeService::themeMode() const {
    const auto* storage = SecureStorageService::instance();
    if (!storage) return Mode::system;
    const auto stored = storage->getString(m_storageKey);
    // A missing value equals neither text and falls through to system.
    if (stored == textOf(Mode::light)) return Mode::light;
    if (stored == textOf(Mode::dark)) return Mode::dark;
    return Mode::system;
}

QCoro::Task<> ThemeService::changeThemeMode(Mode mode) {
    // Taken before the write: the stored value is what mode() shows until one is applied.
    const Mode before = this->mode();
    if (auto* storage = SecureStorageService::instance()) {
        const LivenessGuard alive(this);
        auto write = storage->setStringOrFail(m_storageKey, textOf(mode));
        const std::optional<QString> failure = co_await write;
        // The service may be gone after the wait, so m_applied must not be touched then.
        if (!alive) co_return;
        if (failure) saySettingNotSaved();
    }
    m_applied = mode;
    // Compared with the mode taken before the write, because mode() already returns the new one
    // here. Choosing light while light is shown sends no signal.
    if (before != mode) emit modeChanged();
}

}  // namespace pazuno
