#pragma once
// The settings hub's state: the selected sidebar category, the search text (held
// trimmed and lower-cased) and the theme mode the preferences page edits. A feature
// controller: sign-out and a business switch delete it, so the hub reopens on
// "Overview" with no filter; leaving the tab and coming back keeps both.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include "core/services/user_settings/theme_service.h"

namespace pazuno {

class AuthController;
class LocaleService;

class SettingsController final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString searchQuery READ searchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(QString selectedCategory READ selectedCategory NOTIFY selectedCategoryChanged)
    Q_PROPERTY(QString effectiveCategory READ effectiveCategory NOTIFY selectedCategoryChanged)
    Q_PROPERTY(pazuno::ThemeService::Mode themeMode READ themeMode NOTIFY themeModeChanged)
public:
    // The ids of the hub's four categories, in the sidebar's order.
    static const QStringList& categoryIds();
    static constexpr auto overview = "overview";

    // Looks up the theme, locale and session services (each may be missing).
    explicit SettingsController(QObject* parent = nullptr);

    [[nodiscard]] QString searchQuery() const { return m_searchQuery; }
    [[nodiscard]] QString selectedCategory() const { return m_selectedCategory; }
    // The selected category when it names one of the four, else "overview". The stored
    // selection itself is left as it is.
    [[nodiscard]] QString effectiveCategory() const {
        return effectiveCategoryOf(m_selectedCategory);
    }
    [[nodiscard]] static QString effectiveCategoryOf(const QString& selected);
    [[nodiscard]] ThemeService::Mode themeMode() const { return m_themeMode; }

    [[nodiscard]] AuthController* session() const { return m_session; }
    [[nodiscard]] LocaleService* locales() const { return m_locales; }

    Q_INVOKABLE void setSearchQuery(const QString& text);
    Q_INVOKABLE void setSelectedCategory(const QString& id);
    // An empty query matches; so does a keyword text containing it; else any title
    // containing it once lower-cased. The query is expected trimmed and lower-cased.
    Q_INVOKABLE static bool matchesSearch(const QString& query, const QString& keywords,
                                          const QStringList& titles);

    // Stores the mode through the theme service and shows it.
    QCoro::Task<> setThemeMode(ThemeService::Mode mode);

signals:
    void searchQueryChanged();
    void selectedCategoryChanged();
    void themeModeChanged();

private:
    ThemeService* m_theme = nullptr;
    LocaleService* m_locales = nullptr;
    AuthController* m_session = nullptr;
    ThemeService::Mode m_themeMode = ThemeService::Mode::system;
    QString m_searchQuery;
    QString m_selectedCategory;  // names no category at first: the hub opens on "overview"
};

}  // namespace pazuno
