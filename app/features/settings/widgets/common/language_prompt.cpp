/*
 * Decides whether the Hausa question is offered and carries out the answer. The remote service
 * supplies the switch and its change signal, which is passed on as offerChanged; an answer goes
 * through the locale service and ends at the AuthController.
 */
#include "features/settings/widgets/common/language_prompt.h"

#include "core/services/lifecycle/service_registry.h"
#include "core/services/remote_config/remote_config_service.h"
#include "core/services/user_settings/locale_service.h"
#include "core/utils/spawn.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/settings/controllers/settings_tasks.h"
#include "l10n/l10n.h"

namespace pazuno {

bool shouldOfferHausa(bool remoteSwitch, LocaleService* locales) {
    Q_UNUSED(locales);
    return remoteSwitch && AppL10n::hausaEnabled;
}

LanguagePrompt::LanguagePrompt(QObject* parent)
    : QObject(parent),
      m_remote(registry().maybeFind<RemoteConfigService>()),
      m_locales(registry().maybeFind<LocaleService>()) {
    // With either service missing nothing is connected, and offer() stays false.
    if (available())
        connect(m_remote, &RemoteConfigService::hausaPromptEnabledChanged, this,
                &LanguagePrompt::offerChanged);
}

bool LanguagePrompt::offer() const {
    // available() comes first because it guards the use of m_remote.
    return available() && shouldOfferHausa(m_remote->hausaPromptEnabled(), m_locales);
}

QCoro::Task<> LanguagePrompt::answer(QString locale) {
    if (locale != QLatin1String("ha") && locale != QLatin1String("en")) co_return;
    LocaleService* locales = m_locales;
    if (!locales) co_return;
    QCoro::Task<> marking = locales->markLanguagePromptAnswered();
    co_await marking;
    if (!locales) co_return;
    // The locale changes only after the answer is marked, and the sync starts last, once the new
    // locale has been set.
    QCoro::Task<> changing = locales->changeLocale(AppLocale::fromTag(locale));
    co_await changing;
    if (auto* auth = registry().maybeFind<AuthController>()) auth->syncPreferredLanguage();
}

void LanguagePrompt::answerWith(const QString& locale) {
    spawn(answer(locale), "[LanguagePrompt]");
}

}  // namespace pazuno
