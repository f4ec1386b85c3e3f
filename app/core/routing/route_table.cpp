/*
 * Builds the fixed list of routes and translates between locations and routes in both directions.
 * match splits a path into segments and compares them with the patterns in list order; locationOf
 * takes a pattern and fills in its parameters, encoding what match decodes. Matches and name
 * lookups hand out pointers into the table's own list, so the table must outlive them. The small
 * builders at the top compose the entries, and the functions at the end read what a navigation
 * carries besides its path.
 */
#include "core/routing/route_table.h"

#include <QUrl>

#include "core/routing/app_routes.h"

namespace pazuno {

namespace {

constexpr auto none = RouteTransition::none;

// Leaves branch, transition and modules at their defaults, so a plain page covers the shell on the
// root stack with the platform's transition.
RouteDefinition page(const char* pattern, const char* screen, QStringList bindings = {}) {
    RouteDefinition route;
    route.pattern = QString::fromLatin1(pattern);
    route.screen = QString::fromLatin1(screen);
    route.bindings = std::move(bindings);
    return route;
}

// Takes the route by value and returns the changed copy, as held and without do, so the calls can
// be nested; each sets a different field, and the order of nesting does not matter.
RouteDefinition deferred(RouteDefinition route, const char* module) {
    route.deferredModule = QString::fromLatin1(module);
    return route;
}

RouteDefinition held(RouteDefinition route, const char* controller) {
    route.heldController = QString::fromLatin1(controller);
    return route;
}

RouteDefinition without(RouteDefinition route, RouteTransition transition) {
    route.transition = transition;
    return route;
}

RouteDefinition tab(int branch, const char* pattern, const char* screen,
                    QStringList bindings = {}) {
    RouteDefinition route = page(pattern, screen, std::move(bindings));
    route.branch = branch;
    route.transition = none;  // switching tabs does not animate
    return route;
}

const QString auth = QStringLiteral("AuthBinding");
const QString inventory = QStringLiteral("InventoryBinding");
const QString sales = QStringLiteral("SalesBinding");
const QString debt = QStringLiteral("DebtBinding");
const QString teamBinding = QStringLiteral("TeamBinding");
const QString notification = QStringLiteral("NotificationBinding");
const QString settingsBinding = QStringLiteral("SettingsBinding");
const QString business = QStringLiteral("BusinessBinding");
const QString dashboardBinding = QStringLiteral("DashboardBinding");
const QString shellBinding = QStringLiteral("ShellBinding");

// Order carries meaning. A fixed path must precede a parameter pattern that would also fit it, and
// dashboard stands before root because branchDefaultLocation returns the first entry of a branch.
// Several patterns may lead to one screen, as these two do.
QList<RouteDefinition> appRoutes() {
    using R = AppRoutes;
    return {
        page(R::splash, "SplashScreen"),
        page(R::onboarding, "OnboardingScreen", {QStringLiteral("OnboardingBinding")}),
        page(R::login, "LoginScreen", {auth}),
        page(R::authRegister, "RegisterScreen", {auth}),
        page(R::registerShort, "RegisterScreen", {auth}),
        page(R::forgotPassword, "ForgotPassword"),
        page(R::resetPassword, "ResetPassword"),
        page(R::mfaVerify, "MfaVerificationScreen"),
        page(R::maintenance, "MaintenanceScreen"),
        deferred(page(R::privacy, "PrivacyPolicyScreen"), "privacy_policy"),
        deferred(page(R::terms, "TermsOfServiceScreen"), "terms_of_service"),
        page(R::connectionError, "ConnectionErrorScreen"),
        without(page(R::locked, "AppLockScreen"), none),
        // The tab shell: its branches stand here in the matching order.
        tab(0, R::dashboard, "DashboardScreen"),
        tab(0, R::root, "DashboardScreen"),
        tab(1, R::sales, "SalesScreen", {sales}),
        tab(2, R::inventory, "InventoryScreen", {inventory}),
        tab(3, R::debts, "DebtsScreen", {debt}),
        tab(4, R::settings, "SettingsScreen", {settingsBinding}),
        page(R::lowStock, "LowStockScreen", {inventory}),
        page(R::productCreate, "ProductFlowScreen", {inventory}),
        page(R::productDetail, "ProductScreen", {inventory}),
        page(R::productShort, "ProductScreen", {inventory}),
        page(R::productEdit, "ProductFlowScreen", {inventory}),
        page(R::stockAdjust, "AdjustStockScreen", {inventory}),
        page(R::checkout, "RecordSalesScreen", {sales}),
        page(R::checkoutDetails, "CheckoutDetailsScreen", {sales}),
        page(R::salesHistory, "SalesHistoryScreen", {sales}),
        page(R::syncIssues, "SyncIssuesScreen", {sales}),
        page(R::saleDetail, "SaleScreen", {sales}),
        page(R::receipt, "SaleScreen", {sales}),
        deferred(page(R::debtDetail, "DebtScreen", {debt}), "debt_screen"),
        deferred(held(page(R::team, "TeamScreen", {teamBinding}), "TeamController"), "team_screen"),
        page(R::teamMember, "TeamMemberDetailScreen", {teamBinding}),
        held(page(R::notifications, "NotificationScreen", {notification}),
             "NotificationController"),
        deferred(held(page(R::notificationSettings, "NotificationSettingsScreen", {notification}),
                      "NotificationSettingsController"),
                 "notification_settings"),
        deferred(held(page(R::accountDeletion, "AccountDeletionScreen",
                           {QStringLiteral("AccountDeletionBinding")}),
                      "AccountDeletionController"),
                 "account_deletion"),
        page(R::editProfile, "EditProfileScreen", {auth}),
        page(R::changePassword, "ChangePasswordScreen", {auth}),
        page(R::accountSettings, "AccountSettingsScreen", {auth, teamBinding}),
        deferred(page(R::help, "HelpScreen", {QStringLiteral("HelpBinding")}), "help_screen"),
        deferred(page(R::tutorial, "TutorialPlayerScreen"), "tutorial_player"),
        page(R::preferences, "AppPreferencesScreen", {settingsBinding, notification}),
        deferred(page(R::securitySettings, "SecuritySettingsScreen", {settingsBinding, auth}),
                 "security_settings"),
        deferred(page(R::trustedDevices, "TrustedDevicesScreen", {settingsBinding, auth}),
                 "trusted_devices"),
        without(page(R::switchingBusiness, "SwitchingBusinessScreen"), none),
        deferred(held(page(R::workspaces, "WorkspaceScreen", {QStringLiteral("WorkspaceBinding")}),
                      "WorkspaceController"),
                 "workspace_screen"),
        deferred(held(page(R::businessProfile, "BusinessProfileScreen",
                           {business, dashboardBinding, auth}),
                      "BusinessController"),
                 "business_profile"),
        deferred(held(page(R::analytics, "AnalyticsScreen", {business}), "BusinessController"),
                 "analytics_screen"),
        deferred(held(page(R::referrals, "ReferralScreen", {business}), "BusinessController"),
                 "referral_screen"),
    };
}

// The segment matches the pattern segment; a parameter captures its decoded value.
bool matchSegments(const QList<QString>& pattern, const QList<QString>& path,
                   QHash<QString, QString>& parameters) {
    // A pattern never matches a mere prefix: "/sales/:id" has two segments and cannot take a path
    // with three.
    if (pattern.size() != path.size()) return false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QString& want = pattern.at(i);
        if (want.startsWith(u':')) {
            if (path.at(i).isEmpty()) return false;
            // Decoding happens after the split, so an encoded slash stays inside its value: for
            // ":id" the segment "a%2Fb" gives id = "a/b" and does not become two segments.
            parameters.insert(
                want.mid(1),
                QString::fromUtf8(QByteArray::fromPercentEncoding(path.at(i).toUtf8())));
        } else if (want != path.at(i)) {
            return false;
        }
    }
    return true;
}

}  // namespace

QString RouteMatch::pathParameter(const QString& key) const { return pathParameters.value(key); }

std::optional<QString> RouteMatch::nonEmptyPathParameter(const QString& key) const {
    QString value = pathParameter(key);
    if (value.isEmpty()) return std::nullopt;
    return value;
}

RouteTable::RouteTable(QList<RouteDefinition> routes, QStringList shellBindings)
    : m_routes(std::move(routes)), m_shellBindings(std::move(shellBindings)) {}

const RouteTable& RouteTable::app() {
    // Built on the first call and kept until the program ends, which keeps the route pointers of
    // its matches valid. The dashboard entries name no bindings of their own; DashboardBinding
    // stands in this shell list instead.
    static const RouteTable table(appRoutes(),
                                  {shellBinding, dashboardBinding, auth, inventory, sales, debt,
                                   teamBinding});
    return table;
}

// Kept apart from the route lists, with an empty pattern, so neither match nor byName hands it
// out; callers have to ask for it.
const RouteDefinition& RouteTable::errorPage() {
    static const RouteDefinition error = deferred(page("", "ErrorScreen"), "error_screen");
    return error;
}

// Returns the pattern itself as a location, which works only while the first route of a branch has
// no parameters. A branch without routes gives an empty text.
QString RouteTable::branchDefaultLocation(int branch) const {
    for (const RouteDefinition& route : m_routes) {
        if (route.branch == branch) return route.pattern;
    }
    return {};
}

std::optional<RouteMatch> RouteTable::match(const RouteLocation& location) const {
    const QList<QString> path = pathSegments(location.path);
    for (const RouteDefinition& route : m_routes) {
        // Fresh for each route: matchSegments may have stored some parameters before a later
        // segment fails, and those must not reach the next candidate.
        QHash<QString, QString> parameters;
        if (!matchSegments(pathSegments(route.pattern), path, parameters)) continue;
        RouteMatch found;
        found.route = &route;
        found.location = location;
        found.pathParameters = std::move(parameters);
        return found;
    }
    return std::nullopt;
}

const RouteDefinition* RouteTable::byName(const QString& name) const {
    for (const RouteDefinition& route : m_routes) {
        if (route.name() == name) return &route;
    }
    return nullptr;
}

std::optional<QString> RouteTable::locationOf(
    const QString& name, const QHash<QString, QString>& pathParameters,
    const QList<std::pair<QString, QString>>& query) const {
    const RouteDefinition* route = byName(name);
    if (!route) return std::nullopt;
    QStringList segments;
    for (const QString& segment : pathSegments(route->pattern)) {
        if (!segment.startsWith(u':')) {
            segments.append(segment);
            continue;
        }
        const QString value = pathParameters.value(segment.mid(1));
        // match refuses an empty segment for a parameter, so a location built with one could not
        // lead back to this route.
        if (value.isEmpty()) return std::nullopt;
        // Slashes are encoded too, so a value stays one segment: "a/b" becomes "a%2Fb", and match
        // turns it back. The encoded bytes are plain ASCII, which makes fromLatin1 lossless.
        segments.append(QString::fromLatin1(QUrl::toPercentEncoding(value)));
    }
    QString location = u'/' + segments.join(u'/');
    QStringList items;
    // Pairs keep their given order, and a repeated key is written as often as it occurs; a hash
    // would lose both.
    for (const auto& [key, value] : query) {
        items.append(encodeQueryValue(key) + u'=' + encodeQueryValue(value));
    }
    if (!items.isEmpty()) location += u'?' + items.join(u'&');
    return location;
}

namespace route_arguments {

std::optional<QString> referralCode(const RouteMatch& match) {
    // Any value the lookup returns for ref wins, even an empty one; the longer name is read only
    // when there is none.
    if (auto ref = match.queryParameter(QStringLiteral("ref"))) return ref;
    return match.queryParameter(QStringLiteral("referralCode"));
}

std::optional<QString> resetEmail(const RouteMatch& match, const QVariant& extra) {
    // Tests for the exact type instead of asking whether the value converts, since a number would
    // convert to text as well. A text extra wins even when it is empty.
    if (extra.typeId() == QMetaType::QString) return extra.toString();
    return match.queryParameter(QStringLiteral("email"));
}

QVariantMap mfaChallenge(const QVariant& extra) {
    // An absent extra or a value of another type gives an empty map, so callers must check for the
    // keys they need.
    if (extra.typeId() == QMetaType::QVariantMap) return extra.toMap();
    return {};
}

}  // namespace route_arguments

}  // namespace pazuno
