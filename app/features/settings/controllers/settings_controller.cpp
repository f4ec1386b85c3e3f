/*
 * Keeps the hub's search text, selected category and theme mode, and announces a value only when
 * it really differs from the one held. The theme mode has two ways in: setThemeMode records and
 * shows a new mode before handing it to the theme service, and the service's modeChanged signal
 * brings in a mode stored elsewhere. The static helpers need no instance, so the card lists can
 * apply the same category and search rules.
 */
#include "features/settings/controllers/settings_controller.h"

#include <QPointer>

#include "core/services/lifecycle/service_registry.h"
#include "core/services/user_settings/locale_service.h"
#include "features/auth/controllers/auth_controller.h"

namespace pazuno {

const QStringList& SettingsController::categoryIds() {
    // These ids must stay equal to those in settings::categories() and in the cards' category
    // lists: effectiveCategoryOf turns an id absent from here into "overview".
    static const QStringList ids{QString::fromLatin1(overview), QStringLiteral("account"),
                                 QStringLiteral("operations"), QStringLiteral("preferences")};
    return ids;
}

SettingsController::SettingsController(QObject* parent)
    : QObject(parent),
      m_theme(registry().maybeFind<ThemeService>()),
      m_locales(registry().maybeFind<LocaleService>()),
      m_session(registry().maybeFind<AuthController>()) {
    // The controller follows the stored choice, so the preferences page marks what the
    // theme service will apply at the next start; a choice made elsewhere while it lives
    // (stored before it is applied) is followed too.
    if (m_theme) {
        m_themeMode = m_theme->themeMode();
        connect(m_theme, &ThemeService::modeChanged, this, [this] {
            const ThemeService::Mode stored = m_theme->themeMode();
            // After setThemeMode the field already holds the new mode, so the service's signal for
            // that same mode ends here and is not announced twice.
            if (stored == m_themeMode) return;
            m_themeMode = stored;
            emit themeModeChanged();
        });
    }
}

QString SettingsController::effectiveCategoryOf(const QString& selected) {
    return categoryIds().contains(selected) ? selected : QString::fromLatin1(overview);
}

void SettingsController::setSearchQuery(const QString& text) {
    // "  Milk " is held as "milk", the form matchesSearch expects; typing a trailing space
    // therefore emits nothing.
    const QString query = text.trimmed().toLower();
    if (query == m_searchQuery) return;
    m_searchQuery = query;
    emit searchQueryChanged();
}

void SettingsController::setSelectedCategory(const QString& id) {
    if (id == m_selectedCategory) return;
    m_selectedCategory = id;
    emit selectedCategoryChanged();
}

bool SettingsController::matchesSearch(const QString& query, const QString& keywords,
                                       const QStringList& titles) {
    if (query.isEmpty()) return true;
    // The keywords are compared as written, so they must already be lower-case; only the titles
    // are lowered here.
    if (keywords.contains(query)) return true;
    for (const QString& title : titles) {
        if (title.toLower().contains(query)) return true;
    }
    return false;
}

QCoro::Task<> SettingsController::setThemeMode(ThemeService::Mode mode) {
    if (mode != m_themeMode) {
        m_themeMode = mode;
        emit themeModeChanged();
    }
    // Without the theme service the mode is still shown, but it lasts only as long as this
    // controller.
    if (!m_theme) co_return;
    QPointer<ThemeService> theme(m_theme);
    auto storing = theme->changeThemeMode(mode);
    co_await storing;
}

}  // namespace pazuno
