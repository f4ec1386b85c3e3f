#pragma once
// The localisation glue: the build's Hausa switch, the supported locales, the
// delegates the application root runs, and the per-screen accessor.
//
// A QML engine (the application root's, or the storage-unavailable page's) gets
// its localisation installed with LocalizationScope::install. QML reads it as
// the context property "l10n" (l10n.text("Save", "Ajiye")); C++ code with a
// screen object asks AppLocalizationsX::l10n(object); code without a screen
// uses appStrings() (core/services/user_settings/locale_service.h).

#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "l10n/app_locale.h"
#include "l10n/app_localizations.h"

class QQmlEngine;

namespace pazuno {

namespace AppL10n {
// Off in this build: English is the one supported locale and every text is English.
inline constexpr bool hausaEnabled = false;
// English ("en", no country); with the switch on, Hausa after it.
QList<AppLocale> supportedLocales();
}  // namespace AppL10n

// One of the UI toolkit's own text sets: in Qt, a translation catalogue.
struct ToolkitTexts {
    QString catalogue;
    QString languageCode;
};

// Keeps one of the toolkit's text sets English whatever the locale, so buttons
// and dialogs of the toolkit read English even under Hausa.
class EnglishFrameworkDelegate {
public:
    using Loader = std::function<ToolkitTexts(const AppLocale&)>;
    explicit EnglishFrameworkDelegate(Loader englishLoader) : m_loader(std::move(englishLoader)) {}
    // The same answer as the application delegate's.
    [[nodiscard]] bool isSupported(const AppLocale& locale) const;
    // The wrapped English loader's result, asked for English whatever the locale.
    [[nodiscard]] ToolkitTexts load(const AppLocale& locale) const;
    [[nodiscard]] bool shouldReload(const EnglishFrameworkDelegate&) const { return false; }

private:
    Loader m_loader;
};

// The delegates in the order the root runs them: the application's own, then the
// toolkit's base layer, its Qt Quick layer and its controls, each held English.
struct LocalizationDelegates {
    AppLocalizationsDelegate application;
    std::array<EnglishFrameworkDelegate, 3> toolkit;
};
const LocalizationDelegates& localizationDelegates();

// The localisation installed on one QML engine.
class LocalizationScope : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString localeName READ localeName NOTIFY changed)
    Q_PROPERTY(bool hausa READ isHausa NOTIFY changed)
public:
    // Runs the delegates for locale on engine (replacing an earlier installation) and
    // publishes the result as the context property "l10n". A locale no delegate
    // supports falls back to English, with a console line.
    static LocalizationScope* install(QQmlEngine& engine, const AppLocale& locale);
    // The scope of the engine that context belongs to (context may be the engine
    // itself or any object it created), or null.
    static LocalizationScope* of(const QObject* context);

    [[nodiscard]] std::shared_ptr<const AppLocalizations> localizations() const { return m_l10n; }
    [[nodiscard]] QString localeName() const { return m_l10n->localeName(); }
    [[nodiscard]] bool isHausa() const { return m_l10n->isHausa(); }
    [[nodiscard]] const QList<ToolkitTexts>& toolkitTexts() const { return m_toolkit; }
    // The form of a text for the installed variant.
    Q_INVOKABLE QString text(const QString& english, const QString& hausa) const {
        return m_l10n->text(english, hausa);
    }

signals:
    void changed();

private:
    explicit LocalizationScope(QQmlEngine& engine);
    std::shared_ptr<const AppLocalizations> m_l10n;
    QList<ToolkitTexts> m_toolkit;
};

namespace AppLocalizationsX {
// The localisation installed for the screen that context belongs to, or, outside
// any localised engine, one shared English instance kept for the run.
std::shared_ptr<const AppLocalizations> l10n(const QObject* context);
}  // namespace AppLocalizationsX

}  // namespace pazuno
