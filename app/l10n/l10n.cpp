/*
 * Installs a localisation on a QML engine and finds it again from any object of that engine. The
 * scope is a named direct child of the engine, so install() and of() reach the same object through
 * the same search. Installing settles on a supported locale first, then loads the application's
 * texts and the toolkit's, and only then publishes the scope and signals the change. Code outside
 * a localised engine gets a shared English instance.
 */
#include "l10n/l10n.h"

#include <QDebug>
#include <QQmlContext>
#include <QQmlEngine>

namespace pazuno {

namespace {
constexpr auto scopeObjectName = "pazunoLocalizationScope";

ToolkitTexts english(const QString& catalogue) { return {catalogue, QStringLiteral("en")}; }

// Built on first use and kept for the run, so callers share one object.
std::shared_ptr<const AppLocalizations> sharedEnglish() {
    static const std::shared_ptr<const AppLocalizations> instance =
        lookupAppLocalizations(AppLocale{QStringLiteral("en"), {}, {}});
    return instance;
}
}  // namespace

QList<AppLocale> AppL10n::supportedLocales() {
    QList<AppLocale> locales{{QStringLiteral("en"), {}, {}}};
    if constexpr (hausaEnabled) locales.append({QStringLiteral("ha"), {}, {}});
    return locales;
}

bool EnglishFrameworkDelegate::isSupported(const AppLocale& locale) const {
    return AppLocalizationsDelegate().isSupported(locale);
}

ToolkitTexts EnglishFrameworkDelegate::load(const AppLocale&) const {
    // The locale passed in is ignored, so a supported "ha" still loads the English set.
    return m_loader(AppLocale{QStringLiteral("en"), {}, {}});
}

const LocalizationDelegates& localizationDelegates() {
    // Qt's own texts come from its translation catalogues; with the English set
    // nothing is translated, so no translator is ever installed for them.
    static const LocalizationDelegates delegates{
        AppLocalizationsDelegate{},
        {EnglishFrameworkDelegate(
             [](const AppLocale&) { return english(QStringLiteral("qtbase")); }),
         EnglishFrameworkDelegate(
             [](const AppLocale&) { return english(QStringLiteral("qtdeclarative")); }),
         EnglishFrameworkDelegate(
             [](const AppLocale&) { return english(QStringLiteral("qtquickcontrols")); })}};
    return delegates;
}

LocalizationScope::LocalizationScope(QQmlEngine& engine)
    : QObject(&engine), m_l10n(sharedEnglish()) {
    setObjectName(QString::fromLatin1(scopeObjectName));
}

LocalizationScope* LocalizationScope::install(QQmlEngine& engine, const AppLocale& locale) {
    auto* scope = engine.findChild<LocalizationScope*>(QString::fromLatin1(scopeObjectName),
                                                       Qt::FindDirectChildrenOnly);
    // A repeated install reuses the scope, so pointers already held to it stay valid and see the
    // new locale.
    if (!scope) scope = new LocalizationScope(engine);

    const auto& delegates = localizationDelegates();
    AppLocale effective = locale;
    // Must come before load(), which throws for an unsupported locale. For example, "fr-FR" logs a
    // warning and continues as "en".
    if (!delegates.application.isSupported(locale)) {
        qWarning().noquote() << QStringLiteral("[L10n] unsupported locale \"%1\", using English")
                                    .arg(locale.toTag());
        effective = AppLocale{QStringLiteral("en"), {}, {}};
    }
    scope->m_l10n = delegates.application.load(effective);
    // Without this, each repeated install would append its three toolkit entries to the earlier
    // ones.
    scope->m_toolkit.clear();
    for (const auto& toolkit : delegates.toolkit) {
        if (toolkit.isSupported(effective)) scope->m_toolkit.append(toolkit.load(effective));
    }
    engine.rootContext()->setContextProperty(QStringLiteral("l10n"), scope);
    emit scope->changed();
    return scope;
}

LocalizationScope* LocalizationScope::of(const QObject* context) {
    if (!context) return nullptr;
    // The engine itself is tried first, because qmlEngine() looks up the engine an object belongs
    // to.
    const QQmlEngine* engine = qobject_cast<const QQmlEngine*>(context);
    if (!engine) engine = qmlEngine(context);
    if (!engine) return nullptr;
    return engine->findChild<LocalizationScope*>(QString::fromLatin1(scopeObjectName),
                                                 Qt::FindDirectChildrenOnly);
}

std::shared_ptr<const AppLocalizations> AppLocalizationsX::l10n(const QObject* context) {
    if (const auto* scope = LocalizationScope::of(context)) return scope->localizations();
    return sharedEnglish();
}

}  // namespace pazuno
