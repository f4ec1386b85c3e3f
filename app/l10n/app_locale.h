#pragma once
// A locale as the application reasons about it: the language code as given
// (never normalised behind our back, unlike QLocale), an optional script and
// an optional country.

#include <QList>
#include <QLocale>
#include <QString>

namespace pazuno {

struct AppLocale {
    QString languageCode;
    QString scriptCode;
    QString countryCode;

    // "en", "ha-NG", "sr-Latn-RS" (underscores are read as hyphens).
    static AppLocale fromTag(const QString& tag);

    // The language code with a deprecated subtag replaced by its preferred value
    // ("iw" -> "he", "in" -> "id", "drh" -> "khk").
    [[nodiscard]] QString canonicalLanguageCode() const;
    [[nodiscard]] QString toTag() const;

    friend bool operator==(const AppLocale&, const AppLocale&) = default;
};

// The preferred value of a deprecated language subtag (the IANA Language Subtag
// Registry's 78 "Preferred-Value" entries for languages), or the code unchanged.
[[nodiscard]] QString replaceDeprecatedLanguageCode(const QString& code);

}  // namespace pazuno
