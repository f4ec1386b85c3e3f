#pragma once
// The user's language choice and the locale every text resolves to.
//
// The choice is read from the secure storage service ("appLocale") at its first
// use; a stored code the build does not support (in this build anything but
// "en") is ignored. Without a choice the operating system's preferred locales
// decide against the supported ones, which in this build always gives English.
//
// changeLocale is the application's locale switch: it stores the choice and
// publishes the locale to apply (appliedLocaleChanged); the application root
// rebuilds its texts from it.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <functional>
#include <optional>

#include "l10n/app_locale.h"
#include "l10n/app_localizations.h"

namespace pazuno {

class LocaleService : public QObject {
    Q_OBJECT
    // The resolved language code ("en"); what Accept-Language carries.
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY chosenChanged)
public:
    using LocaleList = QList<AppLocale>;
    // The operating system's preferred locales, most preferred first.
    using SystemLocales = std::function<LocaleList()>;

    explicit LocaleService(SystemLocales systemLocales = {}, QObject* parent = nullptr);

    // The registered service; throws ServiceNotRegistered when there is none.
    static LocaleService& to();

    // The user's choice, or none (the system's locales decide).
    [[nodiscard]] std::optional<AppLocale> locale();
    // The choice when there is one; otherwise the system's preferred locales resolved
    // against supported (the preferred list passed in is not consulted).
    [[nodiscard]] AppLocale resolve(const LocaleList& preferred, const LocaleList& supported);
    [[nodiscard]] AppLocale resolved();
    // The resolved locale's language code, deprecated codes replaced.
    [[nodiscard]] QString languageCode();

    // Stores the choice (or clears it with none), then applies it: the chosen locale,
    // or the system's own when none. A choice the device cannot keep is applied for this run
    // and said (setting_not_saved.h).
    QCoro::Task<> changeLocale(std::optional<AppLocale> locale);
    QCoro::Task<> markLanguagePromptAnswered();

    // The locale last applied through changeLocale, or none when it was never called
    // (the root then resolves through resolve()).
    [[nodiscard]] std::optional<AppLocale> appliedLocale() const { return m_applied; }

    // Matching of preferred against supported locales: the first preferred locale with
    // an exact match, else with the same language and country, else the same language
    // and script, else the same language, else the same country; else the first
    // supported locale.
    [[nodiscard]] static AppLocale basicResolution(const LocaleList& preferred,
                                                   const LocaleList& supported);
    [[nodiscard]] static LocaleList operatingSystemLocales();

signals:
    void chosenChanged();
    void appliedLocaleChanged();

private:
    const std::optional<AppLocale>& chosen();

    SystemLocales m_systemLocales;
    bool m_read = false;
    std::optional<AppLocale> m_chosen;
    std::optional<AppLocale> m_applied;
};

// The localisation for code without a screen (services, repositories, controllers):
// that of the locale service's resolved locale, English before it is registered.
// Computed anew on every call.
[[nodiscard]] std::unique_ptr<AppLocalizations> appStrings();

}  // namespace pazuno
