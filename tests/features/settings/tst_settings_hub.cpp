// What the settings hub shows, decided without a screen: the search rule, the effective
// category, the wide cards a category and a search let through with the rows the role
// allows, the narrow cards of a role, the role wording and the business plate's texts,
// the controller's stored query and its lifetime, and the pages the hub's rows open.

#include <QtTest>

#include "core/routing/route_pages.h"
#include "core/routing/route_table.h"
#include "core/services/lifecycle/service_registry.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/settings/bindings/settings_binding.h"
#include "features/settings/controllers/settings_controller.h"
#include "features/settings/models/settings_hub.h"
#include "features/settings/widgets/common/settings_business_profile_hero.h"
#include "support/test_environment.h"

using namespace pazuno;

namespace {

// "cardId: rowId rowId | cardId: …" of the cards shown.
QString layoutOf(const QList<settings::Card>& cards) {
    // Flattening cards and rows into one string lets a single QCOMPARE check which cards appear,
    // which rows they hold and the order of both. A card left with no rows would still print as
    // "id: ", so an expected empty string means that no card at all came back.
    QStringList parts;
    for (const settings::Card& card : cards) {
        QStringList rows;
        for (const settings::NavRow& row : card.rows) rows << row.id;
        parts << card.id + QStringLiteral(": ") + rows.join(u' ');
    }
    return parts.join(QStringLiteral(" | "));
}

// The account card of the wide form as an administrator gets it. The staff version below differs
// by one row, rowTeam.
const QString allAccountRows = QStringLiteral(
    "accountCard: rowEditProfile rowChangePassword rowAccountSettings rowTeam rowBusinesses");
const QString staffAccountRows = QStringLiteral(
    "accountCard: rowEditProfile rowChangePassword rowAccountSettings rowBusinesses");

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row, and QFETCH finds a column by its name and type, so
// both must agree with addColumn.
class TestSettingsHub : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and every data row, even a failed one. The
    // registry outlives a single test, so without clearing it a registration or a live controller
    // would carry over into the next one.
    void cleanup() {
        registry().clear();
    }

    void searchMatchesKeywordsThenTitles_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("keywords");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<bool>("matches");
        // The keywords hold "&" while the titles spell out "and", so the ampersand row can match
        // through the keywords alone. "businesses" is the reverse: it is absent here and is found
        // in "My businesses".
        const QString account =
            QStringLiteral("account & security profile password edit team permissions");
        const QStringList accountTitles{"Account and security", "Edit profile", "Change password",
                                        "Team members", "My businesses"};
        QTest::newRow("nothing typed") << "" << account << accountTitles << true;
        QTest::newRow("blanks only") << "   " << account << accountTitles << true;
        QTest::newRow("TEAM with blanks") << "  TEAM " << account << accountTitles << true;
        QTest::newRow("ampersand") << "&" << account << accountTitles << true;
        QTest::newRow("a title only") << "businesses" << account << accountTitles << true;
        // The query is stored as "my bus" but the title reads "My businesses", so titles have to
        // be compared without regard to case, and a match may end in the middle of a word.
        QTest::newRow("title in capitals") << "MY BUS" << account << accountTitles << true;
        QTest::newRow("zzz") << "zzz" << account << accountTitles << false;
        QTest::newRow("no titles") << "whatsapp" << QString() << QStringList{} << false;
    }
    void searchMatchesKeywordsThenTitles() {
        QFETCH(QString, typed);
        QFETCH(QString, keywords);
        QFETCH(QStringList, titles);
        QFETCH(bool, matches);
        // matchesSearch is static and gets the query as the controller stored it, already trimmed
        // and in lower case: "  TEAM " arrives as "team", and blanks alone arrive as an empty
        // query, which lets everything through.
        SettingsController controller;
        controller.setSearchQuery(typed);
        QCOMPARE(controller.searchQuery(), typed.trimmed().toLower());
        QCOMPARE(SettingsController::matchesSearch(controller.searchQuery(), keywords, titles),
                 matches);
    }

    void theEffectiveCategoryFallsBackToOverview_data() {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("effective");
        QTest::newRow("never chosen") << ""
                                      << "overview";
        QTest::newRow("account") << "account"
                                 << "account";
        QTest::newRow("operations") << "operations"
                                    << "operations";
        QTest::newRow("preferences") << "preferences"
                                     << "preferences";
        // Category ids are compared exactly, unlike search text, so "Account" counts as unknown
        // and falls back just as "billing" does.
        QTest::newRow("case differs") << "Account"
                                      << "overview";
        QTest::newRow("unknown") << "billing"
                                 << "overview";
    }
    void theEffectiveCategoryFallsBackToOverview() {
        QFETCH(QString, selected);
        QFETCH(QString, effective);
        SettingsController controller;
        // The spy has to be connected before the setter runs, or the change it counts would be
        // missed.
        QSignalSpy changed(&controller, &SettingsController::selectedCategoryChanged);
        controller.setSelectedCategory(selected);
        QCOMPARE(controller.effectiveCategory(), effective);
        // The stored selection is not corrected.
        QCOMPARE(controller.selectedCategory(), selected);
        // Setting the value already held emits nothing, and a new controller starts with an empty
        // selection. An unknown id such as "billing" still counts as one change, although the
        // effective category stays on overview.
        QCOMPARE(changed.count(), selected.isEmpty() ? 0 : 1);
    }

    // Category, search and role are combined here. Category and search decide whether a card
    // appears; the role then removes single rows from it.
    void theWideCardsFollowCategorySearchAndRole_data() {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<QString>("shown");
        const QString business = QStringLiteral("operationsCard: rowAnalytics rowReferrals");
        const QString staffBusiness = QStringLiteral("operationsCard: rowReferrals");
        const QString preferences =
            QStringLiteral("preferencesCard: rowPreferences rowNotifications");
        QTest::newRow("first opening, administrator")
            << ""
            << "" << true << allAccountRows + " | " + business + " | " + preferences;
        QTest::newRow("first opening, salesperson")
            << ""
            << "" << false << staffAccountRows + " | " + staffBusiness + " | " + preferences;
        QTest::newRow("Business, administrator") << "operations"
                                                 << "" << true << business;
        QTest::newRow("Business, salesperson") << "operations"
                                               << "" << false << staffBusiness;
        QTest::newRow("account") << "account"
                                 << "" << true << allAccountRows;
        QTest::newRow("preferences") << "preferences"
                                     << "" << false << preferences;
        QTest::newRow("WhatsApp with blanks") << "overview"
                                              << "  WhatsApp" << true << preferences;
        // Search picks whole cards, not rows. "team" still brings up the account card for a
        // salesperson, although rowTeam itself is withheld, and the rows that do not mention the
        // word stay on it.
        QTest::newRow("team as a salesperson") << "overview"
                                               << "team" << false << staffAccountRows;
        QTest::newRow("zzz") << "overview"
                             << "zzz" << true << "";
        QTest::newRow("ampersand") << "overview"
                                   << "&" << true << allAccountRows;
        // Both filters must let a card through. rowReferrals sits on the operations card, which
        // the chosen category excludes, so nothing is left.
        QTest::newRow("search outside the category") << "preferences"
                                                     << "referrals" << true << "";
        QTest::newRow("unknown category reads as overview") << "billing"
                                                            << "profit" << false << staffBusiness;
    }
    void theWideCardsFollowCategorySearchAndRole() {
        QFETCH(QString, category);
        QFETCH(QString, typed);
        QFETCH(bool, administrator);
        QFETCH(QString, shown);
        SettingsController controller;
        controller.setSelectedCategory(category);
        controller.setSearchQuery(typed);
        // The raw selection is passed, not effectiveCategory(), so visibleWideCards has to apply
        // the fallback itself. The "billing" row depends on that: it is treated as overview, and
        // "profit" then narrows the result to the operations card.
        QCOMPARE(
            layoutOf(settings::visibleWideCards(controller.selectedCategory(),
                                                controller.searchQuery(), administrator, false)),
            shown);
    }

    // In the narrow form a salesperson loses the operations card as a whole, rowReferrals
    // included, whereas the wide form keeps that card and drops just rowAnalytics.
    void theNarrowCardsFollowTheRole_data() {
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<QString>("shown");
        QTest::newRow("administrator")
            << true
            << "accountCard: rowAccountSettings rowBusinesses | operationsCard: rowAnalytics "
               "rowReferrals | helpCard: rowHelp rowPreferences";
        QTest::newRow("salesperson")
            << false
            << "accountCard: rowAccountSettings rowBusinesses | helpCard: rowHelp rowPreferences";
    }
    void theNarrowCardsFollowTheRole() {
        QFETCH(bool, administrator);
        QFETCH(QString, shown);
        QCOMPARE(layoutOf(settings::visibleNarrowCards(administrator)), shown);
    }

    void theSidebarListsFourCategories() {
        QStringList ids;
        QStringList titles;
        for (const auto& category : settings::categories()) {
            ids << category.id;
            titles << category.title.english;
        }
        // Comparing whole lists also checks order and length, so a category added, removed or
        // moved in the sidebar but not in the controller fails here.
        QCOMPARE(ids, SettingsController::categoryIds());
        QCOMPARE(titles, (QStringList{"Overview", "Account and security", "Business",
                                      "Preferences and support"}));
    }

    void theRoleIsWordedForPeople_data() {
        // A QVariant column lets a row tell an absent role from an empty one: QVariant() is
        // invalid and becomes nullopt, while QVariant("") is valid and holds an empty string.
        QTest::addColumn<QVariant>("role");
        QTest::addColumn<QString>("label");
        // The role is matched after trimming and without regard to case, so "ADMIN " reads as
        // Owner. A role of two words gets one leading capital, as "SALES PERSON" becomes "Sales
        // person".
        QTest::newRow("ADMIN and a blank") << QVariant("ADMIN ") << "Owner";
        QTest::newRow("manager") << QVariant("Manager") << "Manager";
        QTest::newRow("salesperson") << QVariant("salesperson") << "Salesperson";
        QTest::newRow("cashier") << QVariant("cashier") << "Cashier";
        QTest::newRow("two words") << QVariant("SALES PERSON") << "Sales person";
        QTest::newRow("empty") << QVariant("") << "Team member";
        QTest::newRow("absent") << QVariant() << "Team member";
    }
    void theRoleIsWordedForPeople() {
        QFETCH(QVariant, role);
        QFETCH(QString, label);
        const std::optional<QString> text =
            role.isValid() ? std::optional<QString>(role.toString()) : std::nullopt;
        QCOMPARE(settings::settingsRoleLabel(text), label);
    }

    void thePlateNamesTheShop_data() {
        QTest::addColumn<QVariant>("profileName");
        QTest::addColumn<QVariant>("sessionName");
        QTest::addColumn<QString>("name");
        QTest::newRow("profile name wins")
            << QVariant("Ade Mart") << QVariant("Ade Stores") << "Ade Mart";
        // An empty profile name does not fall through to the session name. The session name counts
        // only while the profile name is absent, as in the next row; an empty name from either
        // source gives "Your shop".
        QTest::newRow("empty profile name")
            << QVariant("") << QVariant("Ade Stores") << "Your shop";
        QTest::newRow("no profile yet") << QVariant() << QVariant("Ade Stores") << "Ade Stores";
        QTest::newRow("nothing at all") << QVariant() << QVariant() << "Your shop";
        QTest::newRow("empty session name") << QVariant() << QVariant("") << "Your shop";
    }
    void thePlateNamesTheShop() {
        QFETCH(QVariant, profileName);
        QFETCH(QVariant, sessionName);
        QFETCH(QString, name);
        const auto optional = [](const QVariant& v) {
            return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
        };
        QCOMPARE(settings::plateName(optional(profileName), optional(sessionName)), name);
    }

    void thePlateSecondLineIsTheOwnerElseThePhone() {
        CurrentUser user;
        // Only the ends of the joined name are trimmed. " Ada " and "Obi " meet with a blank
        // between them, and the two inner blanks survive as "Ada  Obi".
        user.firstName = QStringLiteral(" Ada ");
        user.lastName = QStringLiteral("Obi ");
        QCOMPARE(settings::plateOwnerName(user), QStringLiteral("Ada  Obi"));
        QCOMPARE(settings::plateSecondLine(QStringLiteral("Ada Obi"), QStringLiteral("0803")),
                 std::optional<QString>(QStringLiteral("Ada Obi")));
        // With both names empty the result must be empty too, not a lone separating blank, because
        // plateSecondLine takes an empty owner name as the sign to show the phone.
        user.firstName.clear();
        user.lastName.clear();
        QCOMPARE(settings::plateOwnerName(user), QString());
        QCOMPARE(settings::plateSecondLine(QString(), QStringLiteral("0803")),
                 std::optional<QString>(QStringLiteral("0803")));
        QVERIFY(!settings::plateSecondLine(QString(), std::nullopt).has_value());
        QCOMPARE(settings::plateOwnerName(std::nullopt), QString());
    }

    // The binding registers only; the controller comes at the first look-up and is built
    // again after it was deleted, back on Overview with no filter.
    void theBindingRegistersLazily() {
        SettingsBinding::dependencies();
        SettingsBinding::dependencies();  // a second run changes nothing
        QVERIFY(registry().isRegistered<SettingsController>());
        // This must be checked before the first find, since find is what builds the controller.
        QVERIFY(!registry().isPrepared<SettingsController>());
        auto& first = registry().find<SettingsController>();
        // Both values are moved away from their defaults so that the later checks can tell a new
        // controller from the old one.
        first.setSelectedCategory(QStringLiteral("operations"));
        first.setSearchQuery(QStringLiteral("team"));
        QCOMPARE(&registry().find<SettingsController>(), &first);
        // Removing deletes the instance but keeps the registration, so find can build another. The
        // reference first dangles from here on. The new controller is recognised by its state, not
        // its address, because the allocator may reuse the same memory.
        registry().remove<SettingsController>();
        QVERIFY(registry().isRegistered<SettingsController>());
        auto& second = registry().find<SettingsController>();
        QCOMPARE(second.effectiveCategory(), QStringLiteral("overview"));
        QCOMPARE(second.searchQuery(), QString());
    }

    // Every row of both hub forms opens a page the router knows: a built screen, or the
    // plain notice that this version does not have it yet (never the error page).
    void everyRowOpensAKnownPage() {
        // These two routes are checked along with those gathered from the cards.
        QStringList routes{QStringLiteral("/business/workspaces"),
                           QStringLiteral("/business/profile")};
        // The full card lists are walked, not the visible ones, so rows that a role or a search
        // would hide are covered as well.
        for (const auto* cards : {&settings::wideCards(), &settings::narrowCards()})
            for (const auto& card : *cards)
                for (const auto& row : card.rows) routes << row.route;
        for (const QString& route : routes) {
            const auto matched = RouteTable::app().match(*RouteLocation::parse(route));
            // QVERIFY2 leaves the function on failure, which keeps the later use of matched->route
            // from running on an empty match. The route is the failure message, since one loop
            // covers them all.
            QVERIFY2(matched, qPrintable(route));
            const RoutePage page = RoutePages::app().pageFor(*matched->route);
            QVERIFY2(page.built || page.component == RoutePages::emptyPage(), qPrintable(route));
            QVERIFY2(!page.title.isEmpty(), qPrintable(route));
        }
        const auto hub =
            RouteTable::app().match(*RouteLocation::parse(QStringLiteral("/settings")));
        QVERIFY(hub);
        // The hub itself must be a built screen; the plain notice accepted for its rows is not
        // enough here.
        QVERIFY(RoutePages::app().pageFor(*hub->route).built);
    }
};

// The moc file is included below because a class with Q_OBJECT is defined in this source file
// rather than in a header.
PAZUNO_TEST_MAIN(TestSettingsHub)
#include "tst_settings_hub.moc"
