/*
 * Decides which language the texts use, from the stored choice or the system's preferences, and
 * carries a change through storage to the listeners. Resolving goes through chosen(), which reads
 * the store once and caches the result. changeLocale() replaces that cached choice, writes it,
 * then publishes the locale to apply: chosenChanged comes before the write, appliedLocaleChanged
 * after it. Without storage a change lives in memory only.
 */
#include "core/services/user_settings/locale_service.h"

#include <QLocale>
#include <array>

#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/storage/secure_storage_service.h"
#include "core/services/storage/setting_keys.h"
#include "core/services/user_settings/setting_not_saved.h"
#include "l10n/l10n.h"

namespace pazuno {

LocaleService::LocaleService(SystemLocales systemLocales, QObject* parent)
    : QObject(parent),
      m_systemLocales(systemLocales ? std::move(systemLocales)
                                    : SystemLocales(&operatingSystemLocales)) {}

LocaleService& LocaleService::to() { return registry().find<LocaleService>(); }

const std::optional<AppLocale>& LocaleService::chosen() {
    if (m_read) return m_chosen;
    // Set before the lookup, so the first call settles the answer. Storage must exist by then for
    // a stored choice to count.
    m_read = true;
    const auto* storage = SecureStorageService::instance();
    if (!storage) return m_chosen;
    const auto stored = storage->getString(setting_key::locale);
    if (!stored || stored->isEmpty()) return m_chosen;
    // Only a language code is stored, so a script or country in the choice does not survive a
    // restart.
    const AppLocale candidate{*stored, {}, {}};
    if (AppL10n::supportedLocales().contains(candidate)) m_chosen = candidate;
    return m_chosen;
}

std::optional<AppLocale> LocaleService::locale() { return chosen(); }

AppLocale LocaleService::resolve(const LocaleList&, const LocaleList& supported) {
    if (const auto& choice = chosen()) return *choice;
    return basicResolution(m_systemLocales(), supported);
}

AppLocale LocaleService::resolved() { return resolve({}, AppL10n::supportedLocales()); }

QString LocaleService::languageCode() { return resolved().canonicalLanguageCode(); }

QCoro::Task<> LocaleService::changeLocale(std::optional<AppLocale> locale) {
    // Calling chosen() first also marks the store as read; otherwise a later first read could
    // replace the new choice with the stored one.
    const bool changed = chosen() != locale;
    m_chosen = locale;
    if (changed) emit chosenChanged();
    if (auto* storage = SecureStorageService::instance()) {
        const LivenessGuard alive(this);
        // Named first: gcc 12 mishandles a conditional's temporary inside co_await.
        QString code;
        // No choice is written as an empty code, which chosen() reads back as none.
        if (locale) code = locale->canonicalLanguageCode();
        auto write = storage->setStringOrFail(setting_key::locale, code);
        const std::optional<QString> failure = co_await write;
        if (!alive) co_return;
        if (failure) saySettingNotSaved();
    }
    const auto systemLocales = m_systemLocales();
    // Without a choice the system's first locale is published as it stands, not matched against
    // the supported ones as resolve() does.
    m_applied = locale ? *locale
                       : (systemLocales.isEmpty() ? AppLocale{QStringLiteral("en"), {}, {}}
                                                  : systemLocales.first());
    // Sent even when the same locale is applied again.
    emit appliedLocaleChanged();
}

QCoro::Task<> LocaleService::markLanguagePromptAnswered() {
    if (auto* storage = SecureStorageService::instance()) {
        co_await storage->setBool(setting_key::languagePromptAnswered, true);
    }
}

LocaleService::LocaleList LocaleService::operatingSystemLocales() {
    LocaleList locales;
    for (const QString& tag : QLocale::system().uiLanguages())
        locales.append(AppLocale::fromTag(tag));
    return locales;
}

AppLocale LocaleService::basicResolution(const LocaleList& preferred, const LocaleList& supported) {
    // Guards the fallback at the end: first() needs a list that is not empty.
    if (supported.isEmpty()) return AppLocale{QStringLiteral("en"), {}, {}};
    using Match = std::function<bool(const AppLocale&, const AppLocale&)>;
    const auto lang = [](const AppLocale& a, const AppLocale& b) {
        return a.canonicalLanguageCode() == b.canonicalLanguageCode();
    };
    const std::array<Match, 5> stages{
        Match([&](const AppLocale& p, const AppLocale& s) {
            return lang(p, s) && p.scriptCode == s.scriptCode && p.countryCode == s.countryCode;
        }),
        Match([&](const AppLocale& p, const AppLocale& s) {
            return lang(p, s) && !p.countryCode.isEmpty() && p.countryCode == s.countryCode;
        }),
        Match([&](const AppLocale& p, const AppLocale& s) {
            return lang(p, s) && !p.scriptCode.isEmpty() && p.scriptCode == s.scriptCode;
        }),
        Match(lang),
        Match([](const AppLocale& p, const AppLocale& s) {
            // Without the empty check, two locales that name no country would count as sharing
            // one, and "de" would match "en" here.
            return !p.countryCode.isEmpty() && p.countryCode == s.countryCode;
        }),
    };
    // The stages form the outer loop, so a closer kind of match beats a higher preference. With
    // de-AT, fr-FR wanted and de, fr-FR offered, the exact stage returns fr-FR before the language
    // stage could pair de-AT with de.
    for (const auto& matches : stages) {
        for (const auto& wanted : preferred) {
            for (const auto& offered : supported) {
                if (matches(wanted, offered)) return offered;
            }
        }
    }
    // Also reached when the preferred list is empty.
    return supported.first();
}

std::unique_ptr<AppLocalizations> appStrings() {
    if (auto* service = registry().maybeFind<LocaleService>()) {
        return lookupAppLocalizations(service->resolved());
    }
    return lookupAppLocalizations(AppLocale{QStringLiteral("en"), {}, {}});
}

}  // namespace pazuno
