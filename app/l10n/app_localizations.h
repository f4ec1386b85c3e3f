#pragma once
// The localisation object. Texts are not held here: at every place of use the
// English form and its Hausa twin are written side by side and text() picks
// one by the variant of the active localisation (the Hausa form under
// AppLocalizationsHa, the English form otherwise). A text without a Hausa twin
// is simply English under both variants. Objects are interchangeable: only the
// variant matters.

#include <QString>
#include <memory>
#include <stdexcept>

#include "l10n/app_locale.h"

namespace pazuno {

class AppLocalizations {
public:
    virtual ~AppLocalizations() = default;

    // The canonical language code: "en" or "ha".
    [[nodiscard]] const QString& localeName() const { return m_localeName; }
    [[nodiscard]] bool isHausa() const;
    // The form for this variant.
    [[nodiscard]] QString text(const QString& english, const QString& hausa) const {
        return isHausa() ? hausa : english;
    }

protected:
    explicit AppLocalizations(QString localeName) : m_localeName(std::move(localeName)) {}

private:
    QString m_localeName;
};

class UnsupportedLocale : public std::invalid_argument {
public:
    explicit UnsupportedLocale(const QString& tag);
};

// English for "en", Hausa for "ha" (after deprecated codes are replaced); anything
// else throws UnsupportedLocale naming the locale.
[[nodiscard]] std::unique_ptr<AppLocalizations> lookupAppLocalizations(const AppLocale& locale);

// Loads AppLocalizations for the application root. Accepts English and Hausa
// whatever the build's switch says; never reloads.
class AppLocalizationsDelegate {
public:
    [[nodiscard]] bool isSupported(const AppLocale& locale) const;
    [[nodiscard]] std::unique_ptr<AppLocalizations> load(const AppLocale& locale) const {
        return lookupAppLocalizations(locale);
    }
    [[nodiscard]] bool shouldReload(const AppLocalizationsDelegate&) const { return false; }
};

}  // namespace pazuno
