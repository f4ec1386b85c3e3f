/*
 * Chooses the English or Hausa object from a locale's canonical language code. Script and country
 * play no part, so "ha-NG" gives Hausa. The delegate's support test accepts the same two codes as
 * the look-up, which lets a caller avoid the exception by asking first.
 */
#include "l10n/app_localizations.h"

#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_ha.h"

namespace pazuno {

// The object's type decides, not localeName().
bool AppLocalizations::isHausa() const {
    return dynamic_cast<const AppLocalizationsHa*>(this) != nullptr;
}

UnsupportedLocale::UnsupportedLocale(const QString& tag)
    : std::invalid_argument(
          QStringLiteral("No localisation for the locale \"%1\": only English (en) "
                         "and Hausa (ha) exist.")
              .arg(tag)
              .toStdString()) {}

std::unique_ptr<AppLocalizations> lookupAppLocalizations(const AppLocale& locale) {
    const QString code = locale.canonicalLanguageCode();
    if (code == QLatin1String("en")) return std::make_unique<AppLocalizationsEn>();
    if (code == QLatin1String("ha")) return std::make_unique<AppLocalizationsHa>();
    // Names the locale as it was given, before any deprecated code is replaced.
    throw UnsupportedLocale(locale.toTag());
}

bool AppLocalizationsDelegate::isSupported(const AppLocale& locale) const {
    const QString code = locale.canonicalLanguageCode();
    return code == QLatin1String("en") || code == QLatin1String("ha");
}

}  // namespace pazuno
