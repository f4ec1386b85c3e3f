// The user's language choice over a real SecureStorageService, the locale
// every text resolves to, and appStrings for code without a screen.

#include <QSignalSpy>
#include <QtTest>

#include "core/services/lifecycle/service_registry.h"
#include "core/services/user_settings/locale_service.h"
#include "l10n/l10n.h"
#include "secure_storage_harness.h"

using pazuno::AppLocale;
using pazuno::LocaleService;
using pazuno::test::await;
using pazuno::test::PersistedStores;
using pazuno::test::SecureStorageHarness;
using List = LocaleService::LocaleList;

namespace {
AppLocale tag(const QString& text) { return AppLocale::fromTag(text); }
// Keeps the order of the texts, which matters to resolve(): an earlier entry is preferred, and the
// first supported locale is the last resort.
List tags(const QStringList& texts) {
    List list;
    for (const auto& t : texts) list << tag(t);
    return list;
}
// Stands in for the system's language list. The texts are captured by value because the service
// calls the function after this one has returned.
LocaleService::SystemLocales systemPrefers(QStringList texts) {
    return [texts] { return tags(texts); };
}
}  // namespace

class TestLocaleService : public QObject {
    Q_OBJECT

    int m_count = 0;
    // The counter gives each call a preferences path of its own (locale1, locale2 and so on), so
    // one test or data row cannot read what another wrote.
    PersistedStores freshStores() {
        return {{},
                pazuno::test::privateRoot() +
                    QString("/config/locale%1/preferences.ini").arg(++m_count)};
    }

private slots:
    // Empties the registry after each test function, since a LocaleService left there would change
    // what appStrings() returns in a later one.
    void cleanup() { pazuno::registry().clear(); }

    // Null and empty are different cases: a null text is not inserted at all, while an empty one
    // is stored, as changeLocale(std::nullopt) does to clear the choice.
    void readsTheStoredChoice_data() {
        QTest::addColumn<QString>("stored");  // null: nothing stored
        QTest::addColumn<QString>("chosen");  // empty: none
        QTest::newRow("nothing") << QString() << "";
        QTest::newRow("cleared") << ""
                                 << "";
        QTest::newRow("english") << "en"
                                 << "en";
        // A stored ha counts as no choice and not as an error, the same outcome as for the unknown
        // fr.
        QTest::newRow("hausa is ignored in this build") << "ha"
                                                        << "";
        QTest::newRow("unknown") << "fr"
                                 << "";
    }
    void readsTheStoredChoice() {
        QFETCH(QString, stored);
        QFETCH(QString, chosen);
        auto stores = freshStores();
        if (!stored.isNull()) stores.secure.insert("appLocale", stored);
        // The storage must be filled and in place before the service is built: the checks follow
        // the constructor directly, with nothing awaited in between.
        SecureStorageHarness storage(stores);
        // The system prefers Hausa; English is all this build supports.
        LocaleService locale(systemPrefers({"ha-NG", "fr"}));
        QCOMPARE(locale.locale().has_value(), !chosen.isEmpty());
        if (!chosen.isEmpty()) QCOMPARE(locale.locale()->languageCode, chosen);
        // English in each row, whether chosen or not, although the system list names Hausa and
        // French.
        QCOMPARE(locale.resolved(), tag("en"));
        QCOMPARE(locale.languageCode(), QString("en"));
    }

    // Without a choice the system's locales decide (not the list passed in).
    void resolvesAgainstTheSupportedLocales_data() {
        // The rows show the order of the rules: an exact match for any preferred locale, then the
        // language, then the country, and finally the first supported locale.
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<QStringList>("supported");
        QTest::addColumn<QString>("expected");
        QTest::newRow("exact") << QStringList{"ha-NG"} << QStringList{"en", "ha-NG"} << "ha-NG";
        // Plain en comes first in the supported list and shares the language, but en-NG matches in
        // both parts and wins.
        QTest::newRow("language and country before language")
            << QStringList{"en-NG"} << QStringList{"en", "en-NG"} << "en-NG";
        QTest::newRow("language") << QStringList{"ha-NE"} << QStringList{"en", "ha"} << "ha";
        // ha-NE comes first and could take ha by its language, but exact matches are sought
        // through the whole preferred list before that, so en-GB wins.
        QTest::newRow("later preferred exact beats earlier language")
            << QStringList{"ha-NE", "en-GB"} << QStringList{"en-GB", "ha"} << "en-GB";
        // No supported locale has the language yo, so the shared country NG decides and gives
        // ha-NG.
        QTest::newRow("country") << QStringList{"yo-NG"} << QStringList{"en", "ha-NG"} << "ha-NG";
        // Languages are compared by their current codes: iw stands for he, so it matches.
        QTest::newRow("deprecated code") << QStringList{"iw"} << QStringList{"en", "he"} << "he";
        QTest::newRow("nothing matches: first supported")
            << QStringList{"fr-FR"} << QStringList{"en", "ha"} << "en";
        QTest::newRow("no preference") << QStringList{} << QStringList{"en", "ha"} << "en";
    }
    void resolvesAgainstTheSupportedLocales() {
        QFETCH(QStringList, preferred);
        QFETCH(QStringList, supported);
        QFETCH(QString, expected);
        LocaleService locale(systemPrefers(preferred));
        // The first argument is deliberately a list that would mislead: if it were used, the
        // "exact" row would give en and not ha-NG.
        QCOMPARE(locale.resolve(tags({"en"}), tags(supported)).toTag(), expected);
    }

    void changesTheLocale() {
        auto stores = freshStores();
        SecureStorageHarness storage(stores);
        LocaleService locale(systemPrefers({"en-NG"}));
        QSignalSpy chosen(&locale, &LocaleService::chosenChanged);
        QSignalSpy applied(&locale, &LocaleService::appliedLocaleChanged);
        // Nothing counts as applied until the first change, even though the service already
        // resolves to a locale.
        QVERIFY(!locale.appliedLocale());

        // An old code shows what is kept where: languageCode() and both stores get the replacement
        // he, while the applied locale equals the one passed in.
        await(locale.changeLocale(tag("iw")));
        QCOMPARE(locale.languageCode(), QString("he"));
        QCOMPARE(stores.secure.value("appLocale"), QString("he"));
        QCOMPARE(storage.plain("appLocale"),
                 std::optional<pazuno::PlainPreferences::Value>(QString("he")));
        QCOMPARE(locale.appliedLocale(), std::optional<AppLocale>(tag("iw")));

        await(locale.changeLocale(std::nullopt));
        QVERIFY(!locale.locale());
        // Clearing writes an empty text and does not remove the entry; the "cleared" row above
        // reads such a value back as no choice.
        QCOMPARE(stores.secure.value("appLocale"), QString(""));
        QCOMPARE(locale.appliedLocale(),
                 std::optional<AppLocale>(tag("en-NG")));  // the system's own
        // Two changes, setting and clearing, so each signal was sent exactly once per change.
        QCOMPARE(chosen.count(), 2);
        QCOMPARE(applied.count(), 2);

        await(locale.markLanguagePromptAnswered());
        // The secure store holds the answer as the text "true", the plain preferences as a real
        // boolean.
        QCOMPARE(stores.secure.value("languagePromptAnswered"), QString("true"));
        QCOMPARE(storage.plain("languagePromptAnswered"),
                 std::optional<pazuno::PlainPreferences::Value>(true));
    }

    // No harness is created here, so there is nowhere to save. The choice must still take effect
    // in memory, and both awaited calls must finish.
    void worksWithoutStorage() {
        QVERIFY(!pazuno::SecureStorageService::instance());
        LocaleService locale(systemPrefers({"en"}));
        QVERIFY(!locale.locale());
        await(locale.changeLocale(tag("en")));
        QCOMPARE(locale.locale(), std::optional<AppLocale>(tag("en")));
        await(locale.markLanguagePromptAnswered());
    }

    void appStringsFollowTheRegisteredService() {
        QVERIFY(!pazuno::appStrings()->isHausa());  // before registration: English
        QCOMPARE(pazuno::appStrings()->localeName(), QString("en"));
        // The registry is given the service and returns a reference to it; the last check confirms
        // that LocaleService::to() finds that same object.
        auto& locale = pazuno::registry().put<LocaleService>(
            std::make_shared<LocaleService>(systemPrefers({"en"})));
        QVERIFY(!pazuno::appStrings()->isHausa());
        // Only reachable with the Hausa switch on; the glue already follows it.
        await(locale.changeLocale(tag("ha")));
        // The strings are asked for anew after the change. Reading a stored ha ignores it, but
        // changeLocale() applies it, which is how the test reaches the Hausa variant.
        QVERIFY(pazuno::appStrings()->isHausa());
        QCOMPARE(&LocaleService::to(), &locale);
    }
};

PAZUNO_TEST_MAIN(TestLocaleService)
#include "tst_locale_service.moc"
