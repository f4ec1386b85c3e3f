#pragma once
// The Hausa variant. Not reachable in this build (the Hausa switch is off), but
// complete: every place of use carries the Hausa form beside the English one.

#include "l10n/app_localizations.h"

namespace pazuno {

class AppLocalizationsHa final : public AppLocalizations {
public:
    explicit AppLocalizationsHa(QString localeName = QStringLiteral("ha"))
        : AppLocalizations(std::move(localeName)) {}
};

}  // namespace pazuno
