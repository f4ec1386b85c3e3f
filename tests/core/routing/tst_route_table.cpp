/*
 * Checks the app's route table from the outside, with no window or session. Location text is
 * parsed into a path and query and matched against the table, and the resulting route, path
 * parameters and arguments are compared with literal expectations. The opposite direction is
 * covered too: locations built from a route name or an id are compared as text, and some are
 * matched again. The whole table is also written out as text lines and compared with a fixed
 * listing, so a change to a route must be made there as well. The tests read one shared table and
 * do not depend on each other's order.
 */
#include <QtTest>

#include "core/routing/app_routes.h"
#include "core/routing/route_location.h"
#include "core/routing/route_pages.h"
#include "core/routing/route_table.h"
#include "support/test_environment.h"

using pazuno::AppRoutes;
using pazuno::RouteDefinition;
using pazuno::RouteLocation;
using pazuno::RoutePage;
using pazuno::RoutePages;
using pazuno::RouteTable;
using pazuno::RouteTransition;

namespace {

// Two failures fall together here: text that does not parse and a location without a route both
// give nullopt. Tests that dereference the result directly therefore need a location known to
// match.
std::optional<pazuno::RouteMatch> matchOf(const QString& text) {
    auto location = RouteLocation::parse(text);
    if (!location) return std::nullopt;
    return RouteTable::app().match(*location);
}

}  // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row. A
// failed QVERIFY or QCOMPARE returns from the slot at once, which is why checks that guard a
// dereference come first.
class TestRouteTable : public QObject {
    Q_OBJECT
private slots:
    // The values of a row are streamed in the order the columns are added: location, expected
    // pattern, expected id. The id stays empty for patterns without a parameter.
    void matching_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("pattern");  // empty: no route
        QTest::addColumn<QString>("id");

        // The root has a route of its own, so the matched pattern stays "/" and is not rewritten
        // to "/dashboard".
        QTest::newRow("root is the dashboard") << "/"
                                               << "/"
                                               << "";
        QTest::newRow("dashboard") << "/dashboard"
                                   << "/dashboard"
                                   << "";
        // "/inventory/:id" has the same number of segments and would accept "low-stock" as an id.
        // The fixed route has to win, or the product page would open for a product called
        // low-stock.
        QTest::newRow("low stock before product") << "/inventory/low-stock"
                                                  << "/inventory/low-stock"
                                                  << "";
        QTest::newRow("create before product") << "/inventory/create"
                                               << "/inventory/create"
                                               << "";
        // Two patterns lead to the product screen. This one has three segments, with "product"
        // fixed in the middle, and the id is taken from the last.
        QTest::newRow("product long") << "/inventory/product/7"
                                      << "/inventory/product/:id"
                                      << "7";
        // With two segments and no fixed route of that name, the text falls through to the
        // parameter, so the id is "p-12".
        QTest::newRow("product short") << "/inventory/p-12"
                                       << "/inventory/:id"
                                       << "p-12";
        QTest::newRow("product edit") << "/inventory/edit/9"
                                      << "/inventory/edit/:id"
                                      << "9";
        QTest::newRow("stock adjust") << "/inventory/adjust/9"
                                      << "/inventory/adjust/:id"
                                      << "9";
        // The same rule as for the inventory: "checkout", "history" and "sync-issues" must be
        // found before "/sales/:id" can take them as ids.
        QTest::newRow("checkout before sale") << "/sales/checkout"
                                              << "/sales/checkout"
                                              << "";
        QTest::newRow("checkout details") << "/sales/checkout/details"
                                          << "/sales/checkout/details"
                                          << "";
        QTest::newRow("history before sale") << "/sales/history"
                                             << "/sales/history"
                                             << "";
        QTest::newRow("sync issues before sale") << "/sales/sync-issues"
                                                 << "/sales/sync-issues"
                                                 << "";
        // The query is cut off before matching. Otherwise the id would be "s-1?from=list" instead
        // of "s-1".
        QTest::newRow("sale") << "/sales/s-1?from=list"
                              << "/sales/:id"
                              << "s-1";
        QTest::newRow("receipt") << "/receipts/r1"
                                 << "/receipts/:id"
                                 << "r1";
        QTest::newRow("debt") << "/debts/d1"
                              << "/debts/:id"
                              << "d1";
        QTest::newRow("team member") << "/team/u1"
                                     << "/team/:id"
                                     << "u1";
        QTest::newRow("notification settings") << "/notifications/settings"
                                               << "/notifications/settings"
                                               << "";
        QTest::newRow("tutorial") << "/help/intro"
                                  << "/help/:id"
                                  << "intro";
        // Path parameters are handed out percent-decoded, so "a%20b" arrives as "a b".
        QTest::newRow("decoded id") << "/sales/a%20b"
                                    << "/sales/:id"
                                    << "a b";
        QTest::newRow("query ignored") << "/register?ref=X"
                                       << "/register"
                                       << "";
        QTest::newRow("case-sensitive") << "/Sales"
                                        << ""
                                        << "";
        // A parameter covers one segment. "/sales/1/extra" has three and "/sales/:id" two, so
        // nothing matches, not even a prefix.
        QTest::newRow("too deep") << "/sales/1/extra"
                                  << ""
                                  << "";
        // The trailing slash makes this neither "/sales" nor "/sales/:id" with an empty id.
        QTest::newRow("empty id") << "/sales/"
                                  << ""
                                  << "";
        QTest::newRow("unknown") << "/nowhere"
                                 << ""
                                 << "";
    }
    // An empty expected pattern means that no match may come back; in the other rows the pattern,
    // the name and the id are compared.
    void matching() {
        QFETCH(QString, location);
        QFETCH(QString, pattern);
        QFETCH(QString, id);
        const auto match = matchOf(location);
        if (pattern.isEmpty()) {
            // On failure the message names the route that matched by mistake. The conditional
            // keeps an empty match from being dereferenced while the message is built.
            QVERIFY2(!match, qPrintable(match ? match->route->pattern : QString()));
            return;
        }
        QVERIFY(match);
        QCOMPARE(match->route->pattern, pattern);
        // A route's name is its pattern, which is what lets locationOf be called with patterns
        // such as "/sales/:id".
        QCOMPARE(match->route->name(), pattern);
        QCOMPARE(match->pathParameter("id"), id);
    }

    // Every route, its stack, transition, holder and deferred module, as one listing:
    // a route lost, moved or rewired shows as a difference.
    void everyRoute() {
        // Each line holds seven fields split by bars: pattern, screen, branch, transition,
        // bindings, held controller, deferred module. Empty fields keep their bar, so "/splash"
        // ends in three bars.
        QStringList lines;
        for (const RouteDefinition& r : RouteTable::app().routes()) {
            // This arg overload fills the places in one pass, so a percent sign inside a value is
            // not taken for another place. Any transition other than none is printed as "default".
            lines << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                         .arg(r.pattern, r.screen, QString::number(r.branch),
                              r.transition == RouteTransition::none ? "none" : "default",
                              r.bindings.join(','), r.heldController, r.deferredModule);
        }
        // The order is part of the expectation. Branch numbers 0 to 4 mark the routes inside a
        // branch, and -1 the ones outside. Long entries are split into adjacent literals, which
        // the compiler joins, so a missing comma would silently merge two routes.
        const QStringList expected{
            "/splash|SplashScreen|-1|default|||",
            "/onboarding|OnboardingScreen|-1|default|OnboardingBinding||",
            "/auth/login|LoginScreen|-1|default|AuthBinding||",
            "/auth/register|RegisterScreen|-1|default|AuthBinding||",
            "/register|RegisterScreen|-1|default|AuthBinding||",
            "/auth/forgot-password|ForgotPassword|-1|default|||",
            "/auth/reset-password|ResetPassword|-1|default|||",
            "/auth/mfa/verify|MfaVerificationScreen|-1|default|||",
            "/maintenance|MaintenanceScreen|-1|default|||",
            "/privacy|PrivacyPolicyScreen|-1|default|||privacy_policy",
            "/terms|TermsOfServiceScreen|-1|default|||terms_of_service",
            "/connection-error|ConnectionErrorScreen|-1|default|||",
            "/locked|AppLockScreen|-1|none|||",
            "/dashboard|DashboardScreen|0|none|||",
            "/|DashboardScreen|0|none|||",
            "/sales|SalesScreen|1|none|SalesBinding||",
            "/inventory|InventoryScreen|2|none|InventoryBinding||",
            "/debts|DebtsScreen|3|none|DebtBinding||",
            "/settings|SettingsScreen|4|none|SettingsBinding||",
            "/inventory/low-stock|LowStockScreen|-1|default|InventoryBinding||",
            "/inventory/create|ProductFlowScreen|-1|default|InventoryBinding||",
            "/inventory/product/:id|ProductScreen|-1|default|InventoryBinding||",
            "/inventory/:id|ProductScreen|-1|default|InventoryBinding||",
            "/inventory/edit/:id|ProductFlowScreen|-1|default|InventoryBinding||",
            "/inventory/adjust/:id|AdjustStockScreen|-1|default|InventoryBinding||",
            "/sales/checkout|RecordSalesScreen|-1|default|SalesBinding||",
            "/sales/checkout/details|CheckoutDetailsScreen|-1|default|SalesBinding||",
            "/sales/history|SalesHistoryScreen|-1|default|SalesBinding||",
            "/sales/sync-issues|SyncIssuesScreen|-1|default|SalesBinding||",
            "/sales/:id|SaleScreen|-1|default|SalesBinding||",
            "/receipts/:id|SaleScreen|-1|default|SalesBinding||",
            "/debts/:id|DebtScreen|-1|default|DebtBinding||debt_screen",
            "/team|TeamScreen|-1|default|TeamBinding|TeamController|team_screen",
            "/team/:id|TeamMemberDetailScreen|-1|default|TeamBinding||",
            "/notifications|NotificationScreen|-1|default|NotificationBinding|"
            "NotificationController|",
            "/notifications/settings|NotificationSettingsScreen|-1|default|NotificationBinding|"
            "NotificationSettingsController|notification_settings",
            "/account-deletion|AccountDeletionScreen|-1|default|AccountDeletionBinding|"
            "AccountDeletionController|account_deletion",
            "/settings/edit-profile|EditProfileScreen|-1|default|AuthBinding||",
            "/settings/change-password|ChangePasswordScreen|-1|default|AuthBinding||",
            "/settings/account|AccountSettingsScreen|-1|default|AuthBinding,TeamBinding||",
            "/help|HelpScreen|-1|default|HelpBinding||help_screen",
            "/help/:id|TutorialPlayerScreen|-1|default|||tutorial_player",
            "/settings/"
            "preferences|AppPreferencesScreen|-1|default|SettingsBinding,NotificationBinding||",
            "/settings/security|SecuritySettingsScreen|-1|default|SettingsBinding,AuthBinding||"
            "security_settings",
            "/settings/devices|TrustedDevicesScreen|-1|default|SettingsBinding,AuthBinding||"
            "trusted_devices",
            "/business/switching|SwitchingBusinessScreen|-1|none|||",
            "/business/workspaces|WorkspaceScreen|-1|default|WorkspaceBinding|WorkspaceController|"
            "workspace_screen",
            "/business/profile|BusinessProfileScreen|-1|default|BusinessBinding,DashboardBinding,"
            "AuthBinding|BusinessController|business_profile",
            "/business/analytics|AnalyticsScreen|-1|default|BusinessBinding|BusinessController|"
            "analytics_screen",
            "/business/referrals|ReferralScreen|-1|default|BusinessBinding|BusinessController|"
            "referral_screen",
        };
        // Lines are compared before the sizes, so a route lost in the middle is reported at its
        // position with the text found there. Stopping at the shorter list keeps at() within
        // range.
        for (qsizetype i = 0; i < qMin(lines.size(), expected.size()); ++i) {
            QCOMPARE(lines.at(i), expected.at(i));
        }
        // Catches what the loop cannot see: routes missing from or added at the end of the table.
        QCOMPARE(lines.size(), expected.size());

        // Counts routes, not distinct names: BusinessController is held by three routes and counts
        // three times towards the 8. Both totals have to change along with the listing.
        qsizetype held = 0, deferredRoutes = 0;
        for (const RouteDefinition& r : RouteTable::app().routes()) {
            held += r.heldController.isEmpty() ? 0 : 1;
            deferredRoutes += r.deferredModule.isEmpty() ? 0 : 1;
        }
        QCOMPARE(held, 8);
        QCOMPARE(deferredRoutes, 14);
        // The error page is not among the routes, so the listing and the count of 14 deferred
        // modules leave it out and it is checked here.
        QCOMPARE(RouteTable::errorPage().screen, QString("ErrorScreen"));
        QCOMPARE(RouteTable::errorPage().deferredModule, QString("error_screen"));
        // The lists are compared in order, so moving a shell binding fails the test as well as
        // losing one.
        QCOMPARE(RouteTable::app().shellBindings(),
                 QStringList({"ShellBinding", "DashboardBinding", "AuthBinding", "InventoryBinding",
                              "SalesBinding", "DebtBinding", "TeamBinding"}));
    }

    // Every route of the table opens its own page: none falls back to the page that says
    // the screen is not available.
    void everyRouteOpensABuiltPage() {
        // Patterns are collected instead of failing at the first, so the whole table is walked
        // before the comparison.
        QStringList missing;
        for (const RouteDefinition& r : RouteTable::app().routes()) {
            const RoutePage page = RoutePages::app().pageFor(r);
            // Either sign is enough: a page marked as built still counts as missing if its
            // component is the empty page.
            if (!page.built || page.component == RoutePages::emptyPage()) missing << r.pattern;
        }
        QCOMPARE(missing, QStringList());
    }

    // Branch 0 holds both "/dashboard" and "/". The first one in table order is the start, so
    // swapping the two would change where the branch opens.
    void branchesStartOnTheirFirstRoute() {
        const RouteTable& table = RouteTable::app();
        QCOMPARE(table.branchDefaultLocation(0), QString("/dashboard"));
        QCOMPARE(table.branchDefaultLocation(1), QString("/sales"));
        QCOMPARE(table.branchDefaultLocation(2), QString("/inventory"));
        QCOMPARE(table.branchDefaultLocation(3), QString("/debts"));
        QCOMPARE(table.branchDefaultLocation(4), QString("/settings"));
        // Branch 5 is one past the last, and the answer is an empty string.
        QCOMPARE(table.branchDefaultLocation(5), QString());
        // "/" and "/dashboard" are one page of the first branch.
        QCOMPARE(matchOf("/")->route->branch, 0);
        QCOMPARE(matchOf("/dashboard")->route->screen, matchOf("/")->route->screen);
    }

    // These builders paste the id in as it stands, so "d 1" keeps its blank. An id with reserved
    // characters needs locationOf, which encodes it.
    void detailBuilders() {
        QCOMPARE(AppRoutes::buildSaleDetailRoute("s-1"), QString("/sales/s-1"));
        QCOMPARE(AppRoutes::buildProductDetailRoute("42"), QString("/inventory/product/42"));
        QCOMPARE(AppRoutes::buildDebtDetailRoute("d 1"), QString("/debts/d 1"));  // unescaped
        // The built location must lead back to the long product pattern, not to "/inventory/:id",
        // which opens the same screen.
        QCOMPARE(matchOf(AppRoutes::buildProductDetailRoute("42"))->route->pattern,
                 QString(AppRoutes::productDetail));
    }

    void locationsByName() {
        const RouteTable& table = RouteTable::app();
        // The slash in the id becomes %2F and the blank %20. Unencoded, "/sales/s 1/2" would have
        // three segments and no longer fit the pattern.
        QCOMPARE(table.locationOf("/sales/:id", {{"id", "s 1/2"}}), QString("/sales/s%201%2F2"));
        // The round trip works only if the path is cut into segments before %2F is decoded.
        QCOMPARE(matchOf(*table.locationOf("/sales/:id", {{"id", "s 1/2"}}))->pathParameter("id"),
                 QString("s 1/2"));
        // Query values use form encoding, unlike the path: the blank becomes a plus, and the
        // ampersand %26 so that it does not start another parameter.
        QCOMPARE(table.locationOf("/register", {}, {{"ref", "A B&c"}}),
                 QString("/register?ref=A+B%26c"));
        QCOMPARE(table.locationOf("/", {}), QString("/"));
        // A missing parameter or an unknown name gives no location, rather than one with ":id"
        // left in it.
        QVERIFY(!table.locationOf("/sales/:id", {}));  // missing parameter
        QVERIFY(!table.locationOf("/nowhere"));
    }

    // Each row is used in both directions, so an encoded text here must be the exact output of the
    // encoder and not just one that decodes to the value.
    void queryValues_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("encoded");
        // Slash, question mark and equals sign are escaped, so a whole location can travel as one
        // value inside another location's query.
        QTest::newRow("path and query") << "/inventory/product/7?tab=a"
                                        << "%2Finventory%2Fproduct%2F7%3Ftab%3Da";
        QTest::newRow("unreserved kept") << "aZ09-._~"
                                         << "aZ09-._~";
        // Since a blank is written as a plus, a real plus has to be %2B, or decoding would turn it
        // into a blank.
        QTest::newRow("blank and plus") << "a b+c"
                                        << "a+b%2Bc";
        // The sign is three bytes in UTF-8, E2 82 A6, each escaped by itself. The final 5 is the
        // plain digit, as an escape takes exactly two hex digits.
        QTest::newRow("utf-8 bytes") << QString::fromUtf8("₦5") << "%E2%82%A65";
        QTest::newRow("ampersand and equals") << "x=1&y"
                                              << "x%3D1%26y";
    }
    void queryValues() {
        QFETCH(QString, value);
        QFETCH(QString, encoded);
        QCOMPARE(pazuno::encodeQueryValue(value), encoded);
        // Decoding yields an optional, so the expected value is wrapped to compare like with like.
        QCOMPARE(pazuno::decodeQueryValue(encoded), std::optional<QString>(value));
    }

    void parsing() {
        // One text covers three rules: a plus as a blank, a repeated key, and a fragment at the
        // end.
        auto loc = RouteLocation::parse("/register?ref=a+b&referralCode=Z&ref=last#top");
        QVERIFY(loc);
        QCOMPARE(loc->path, QString("/register"));
        // The location keeps the query as written, still encoded and with both "ref" entries; the
        // fragment "#top" is dropped.
        QCOMPARE(loc->location, QString("/register?ref=a+b&referralCode=Z&ref=last"));
        // For a repeated key the last value wins, so "a b" gives way to "last".
        QCOMPARE(loc->queryValue("ref"), std::optional<QString>("last"));
        QCOMPARE(loc->queryValue("referralCode"), std::optional<QString>("Z"));
        QVERIFY(!loc->queryValue("none"));
        // Refused as a whole, with no partial result: empty text, no leading slash, a full address
        // with a scheme, a bad escape in the path, a cut-off escape in the query, and a line
        // break.
        QVERIFY(!RouteLocation::parse(""));
        QVERIFY(!RouteLocation::parse("sales"));
        QVERIFY(!RouteLocation::parse("https://evil.com/"));
        QVERIFY(!RouteLocation::parse("/sales%zz"));
        QVERIFY(!RouteLocation::parse("/sales?x=%4"));
        QVERIFY(!RouteLocation::parse("/sales\n"));
    }

    void arguments() {
        namespace args = pazuno::route_arguments;
        // "ref" takes precedence when both keys are present; "referralCode" is used when it stands
        // alone.
        QCOMPARE(args::referralCode(*matchOf("/register?ref=R1&referralCode=R2")),
                 std::optional<QString>("R1"));
        QCOMPARE(args::referralCode(*matchOf("/auth/register?referralCode=R2")),
                 std::optional<QString>("R2"));
        QVERIFY(!args::referralCode(*matchOf("/auth/register")));

        const auto reset = *matchOf("/auth/reset-password?email=q%40x.com");
        // The address passed along with the navigation beats the one in the query, which serves as
        // the fallback and is decoded from "q%40x.com".
        QCOMPARE(args::resetEmail(reset, QVariant(QString("e@x.com"))),
                 std::optional<QString>("e@x.com"));
        QCOMPARE(args::resetEmail(reset, QVariant()), std::optional<QString>("q@x.com"));
        QVERIFY(!args::resetEmail(*matchOf("/auth/reset-password"), QVariant()));

        // Without an argument the challenge is an empty map, so a lookup in it yields an invalid
        // value.
        QCOMPARE(args::mfaChallenge(QVariant()), QVariantMap());
        QCOMPARE(args::mfaChallenge(QVariantMap{{"challengeToken", "t"}}).value("challengeToken"),
                 QVariant("t"));

        QCOMPARE(matchOf("/team/u1")->nonEmptyPathParameter("id"), std::optional<QString>("u1"));
        // "/team" has no id. This accessor reports that as nullopt, while pathParameter gives an
        // empty string.
        QVERIFY(!matchOf("/team")->nonEmptyPathParameter("id"));
        QCOMPARE(matchOf("/team")->pathParameter("id"), QString());
    }
};

PAZUNO_TEST_MAIN(TestRouteTable)
#include "tst_route_table.moc"
