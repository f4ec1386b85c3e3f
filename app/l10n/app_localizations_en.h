/*
 * Supplies the default name "en"; text() picks English because this type isn't AppLocalizationsHa.
 */
#pragma once
// The English variant.

#include "l10n/app_localizations.h"

namespace pazuno {

class AppLocalizationsEn final : public AppLocalizations {
public:
    explicit AppLocalizationsEn(QString localeName = QStringLiteral("en"))
        : AppLocalizations(std::move(localeName)) {}
};

}  // namespace pazuno
