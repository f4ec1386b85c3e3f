// Locales, the two variants and their lookup, the delegates, and the
// per-engine localisation that screens and QML read.

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QtTest>

#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_ha.h"
#include "l10n/l10n.h"
#include "support/test_environment.h"

using pazuno::AppLocale;
using pazuno::LocalizationScope;
using pazuno::AppLocalizationsX::l10n;

Q_DECLARE_METATYPE(AppLocale)

namespace {
AppLocale tag(const char* text) { return AppLocale::fromTag(QString::fromLatin1(text)); }
}  // namespace

// The tests go from plain values (tags, lookup, delegates) to the scope installed in a QML engine,
// and end with what callers get where no scope was installed.
class TestL10n : public QObject {
    Q_OBJECT
private slots:
    // A country does not affect the choice of variant, and both separators, hyphen and underscore,
    // are accepted. The last two rows use old codes whose replacements are unsupported as well.
    void looksUpVariants_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");  // empty: unsupported
        QTest::newRow("en") << "en"
                            << "en";
        QTest::newRow("en-NG") << "en-NG"
                               << "en";
        QTest::newRow("ha") << "ha"
                            << "ha";
        QTest::newRow("ha_NG") << "ha_NG"
                               << "ha";
        QTest::newRow("fr") << "fr"
                            << "";
        QTest::newRow("in becomes id") << "in"
                                       << "";
        QTest::newRow("iw becomes he") << "iw"
                                       << "";
    }
    void looksUpVariants() {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        const AppLocale wanted = AppLocale::fromTag(locale);
        // isSupported has to agree with the lookup: where it says no, the lookup below throws, and
        // where it says yes, load() returns a variant.
        QCOMPARE(pazuno::AppLocalizationsDelegate().isSupported(wanted), !expected.isEmpty());
        if (expected.isEmpty()) {
            try {
                (void)pazuno::lookupAppLocalizations(wanted);
                // Reached only if the lookup did not throw; QFAIL then records the failure.
                QFAIL("an unsupported locale was looked up");
            } catch (const pazuno::UnsupportedLocale& e) {
                // The message must quote the locale as toTag() writes it, so the comparison uses
                // that and not the text of the data row.
                QVERIFY(QString::fromUtf8(e.what()).contains('"' + wanted.toTag() + '"'));
            }
            // There is nothing to load for an unsupported locale, so the checks below are for
            // supported ones only.
            return;
        }
        const auto l10n = pazuno::AppLocalizationsDelegate().load(wanted);
        QCOMPARE(l10n->localeName(), expected);
        QCOMPARE(l10n->isHausa(), expected == "ha");
        // text() takes the English wording first and the Hausa second, and returns the one for its
        // variant: "Ajiye" for ha, "Save" for en.
        QCOMPARE(l10n->text("Save", "Ajiye"), QString(expected == "ha" ? "Ajiye" : "Save"));
    }

    // The last three rows are controls: a current code, or one the table does not know such as
    // xyz, must come back unchanged.
    void replacesDeprecatedLanguageCodes_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("canonical");
        for (const auto& [from, to] :
             std::initializer_list<std::pair<const char*, const char*>>{{"in", "id"},
                                                                        {"iw", "he"},
                                                                        {"ji", "yi"},
                                                                        {"jw", "jv"},
                                                                        {"mo", "ro"},
                                                                        {"aam", "aas"},
                                                                        {"drh", "khk"},
                                                                        {"yuu", "yug"},
                                                                        {"en", "en"},
                                                                        {"ha", "ha"},
                                                                        {"xyz", "xyz"}}) {
            QTest::newRow(from) << from << to;
        }
    }
    void replacesDeprecatedLanguageCodes() {
        QFETCH(QString, code);
        QFETCH(QString, canonical);
        // The locale is built from its fields and not through fromTag, so the replacement seen
        // here is the work of canonicalLanguageCode() itself.
        QCOMPARE(AppLocale({code, {}, {}}).canonicalLanguageCode(), canonical);
    }

    // The parts are language, script and country. Underscores are accepted on reading, while
    // toTag() writes hyphens; parts that the tag lacks stay empty.
    void parsesTags() {
        QCOMPARE(tag("sr_Latn_RS"), (AppLocale{"sr", "Latn", "RS"}));
        QCOMPARE(tag("ha-NG").toTag(), QString("ha-NG"));
        QCOMPARE(tag("en"), (AppLocale{"en", {}, {}}));
    }

    // The toolkit's own texts stay English whatever the locale, Hausa included.
    void keepsTheToolkitEnglish() {
        const auto& delegates = pazuno::localizationDelegates();
        for (const auto& toolkit : delegates.toolkit) {
            // Hausa must count as supported even though the texts loaded for it are English.
            // French is still refused, so the delegates do not simply accept everything.
            QVERIFY(toolkit.isSupported(tag("ha")));
            QVERIFY(!toolkit.isSupported(tag("fr")));
            QCOMPARE(toolkit.load(tag("ha")).languageCode, QString("en"));
            // Comparing a delegate with itself stands for a rebuild in which nothing changed: no
            // reload is due.
            QVERIFY(!toolkit.shouldReload(toolkit));
        }
        QVERIFY(!delegates.application.shouldReload(delegates.application));
    }

    void givesEachEngineItsLocalization() {
        QQmlEngine engine;
        // What a view's binding evaluates, and an object the engine owns.
        auto label = [&engine] {
            // A new expression is made on each call, so label() reads whatever is installed at
            // that moment. The name l10n is resolved through the root context, as in a view.
            QQmlExpression expression(engine.rootContext(), nullptr, "l10n.text('Save', 'Ajiye')");
            return expression.evaluate().toString();
        };
        QObject screen;
        // A plain QObject has no link to an engine. Giving it the root context is what lets
        // l10n(&screen) find this engine's localisation.
        QQmlEngine::setContextForObject(&screen, engine.rootContext());

        auto* scope = LocalizationScope::install(engine, tag("en"));
        QCOMPARE(label(), QString("Save"));
        // The C++ lookup must return the scope's own localisation, so that code and QML read the
        // same texts.
        QCOMPARE(l10n(&screen), scope->localizations());

        // The Hausa variant, as it would be installed with the switch on.
        QCOMPARE(LocalizationScope::install(engine, tag("ha")), scope);
        QCOMPARE(label(), QString("Ajiye"));
        QVERIFY(l10n(&screen)->isHausa());
        // The engine itself is accepted as well as an object that belongs to it.
        QVERIFY(l10n(&engine)->isHausa());
        // Checked while Hausa is installed: the three toolkit texts must not follow the
        // application's language.
        QCOMPARE(scope->toolkitTexts().size(), 3);
        for (const auto& texts : scope->toolkitTexts()) QCOMPARE(texts.languageCode, QString("en"));

        // Has to be set before the call that warns. QTest also fails the test if the message never
        // comes, so this checks the warning as well as silencing it.
        QTest::ignoreMessage(QtWarningMsg, "[L10n] unsupported locale \"fr\", using English");
        LocalizationScope::install(engine, tag("fr"));
        // The engine was on Hausa until now, so this shows that an unsupported locale switches to
        // English and does not leave the previous one in place.
        QVERIFY(!l10n(&screen)->isHausa());
        QCOMPARE(label(), QString("Save"));
    }

    // An object without an engine, a null pointer and an engine without a scope all lead to the
    // same fallback. The comparisons with first check that it is one shared instance, not merely
    // equal texts.
    void fallsBackToOneSharedEnglish() {
        QObject outside;
        const auto first = l10n(&outside);
        QCOMPARE(first->localeName(), QString("en"));
        QVERIFY(!first->isHausa());
        QCOMPARE(l10n(nullptr), first);
        QQmlEngine bare;  // an engine nobody localised
        QCOMPARE(l10n(&bare), first);
    }
};

PAZUNO_TEST_MAIN(TestL10n)
#include "tst_l10n.moc"
