/*
 * Maps the name of a route to the QML component that draws its page. The constructor fills the
 * table, and pageFor joins a lookup in it with the title and module from the route definition. A
 * route without an entry still gets a page, drawn by the empty page component. The shell page
 * stands outside the table, and setComponent can change an entry after construction.
 */
#include "core/routing/route_pages.h"

#include "core/routing/app_routes.h"

namespace pazuno {

namespace {

// Paths are relative to the application's QML folder: "Auth/LoginScreen.qml" gives
// "qrc:/qml/Pazuno/Auth/LoginScreen.qml". Nothing here checks that the file exists, so a mistyped
// path shows only when the page is loaded.
QUrl qrc(const char* path) {
    return QUrl(QStringLiteral("qrc:/qml/Pazuno/") + QLatin1String(path));
}

}  // namespace

// Routes may share a component: productCreate and productEdit both open ProductFlowScreen, so the
// URL alone does not say which of the two is shown. The last entry has an empty name and gives
// ErrorScreen to a route whose name() is empty, which therefore counts as built.
RoutePages::RoutePages() {
    using R = AppRoutes;
    // route name → the component that builds its page. Add a line when a screen lands.
    m_components = {
        {QString::fromLatin1(R::splash), qrc("Onboarding/SplashScreen.qml")},
        {QString::fromLatin1(R::onboarding), qrc("Auth/OnboardingScreen.qml")},
        {QString::fromLatin1(R::login), qrc("Auth/LoginScreen.qml")},
        {QString::fromLatin1(R::authRegister), qrc("Auth/RegisterScreen.qml")},
        {QString::fromLatin1(R::registerShort), qrc("Auth/RegisterScreen.qml")},
        {QString::fromLatin1(R::workspaces), qrc("Workspace/WorkspaceScreen.qml")},
        {QString::fromLatin1(R::switchingBusiness), qrc("Workspace/SwitchingBusinessScreen.qml")},
        {QString::fromLatin1(R::forgotPassword), qrc("Auth/ForgotPasswordScreen.qml")},
        {QString::fromLatin1(R::resetPassword), qrc("Auth/ResetPasswordScreen.qml")},
        {QString::fromLatin1(R::mfaVerify), qrc("Auth/MfaVerificationScreen.qml")},
        {QString::fromLatin1(R::maintenance), qrc("Auth/MaintenanceScreen.qml")},
        {QString::fromLatin1(R::privacy), qrc("Auth/PrivacyPolicyScreen.qml")},
        {QString::fromLatin1(R::terms), qrc("Auth/TermsOfServiceScreen.qml")},
        {QString::fromLatin1(R::connectionError), qrc("Auth/ConnectionErrorScreen.qml")},
        {QString::fromLatin1(R::locked), qrc("Auth/AppLockScreen.qml")},
        {QString::fromLatin1(R::inventory), qrc("Inventory/InventoryScreen.qml")},
        {QString::fromLatin1(R::lowStock), qrc("Inventory/LowStockScreen.qml")},
        {QString::fromLatin1(R::productDetail), qrc("Inventory/ProductScreen.qml")},
        {QString::fromLatin1(R::productShort), qrc("Inventory/ProductScreen.qml")},
        {QString::fromLatin1(R::productCreate), qrc("Inventory/ProductFlowScreen.qml")},
        {QString::fromLatin1(R::productEdit), qrc("Inventory/ProductFlowScreen.qml")},
        {QString::fromLatin1(R::stockAdjust), qrc("Stock/AdjustStockScreen.qml")},
        {QString::fromLatin1(R::sales), qrc("Sales/SalesScreen.qml")},
        {QString::fromLatin1(R::checkout), qrc("Sales/RecordSalesScreen.qml")},
        {QString::fromLatin1(R::checkoutDetails), qrc("Sales/CheckoutDetailsScreen.qml")},
        {QString::fromLatin1(R::saleDetail), qrc("Sales/SaleScreen.qml")},
        {QString::fromLatin1(R::receipt), qrc("Sales/SaleScreen.qml")},
        {QString::fromLatin1(R::syncIssues), qrc("Sales/SyncIssuesScreen.qml")},
        {QString::fromLatin1(R::salesHistory), qrc("Sales/SalesHistoryScreen.qml")},
        {QString::fromLatin1(R::settings), qrc("Settings/SettingsScreen.qml")},
        {QString::fromLatin1(R::notifications), qrc("Notification/NotificationScreen.qml")},
        {QString::fromLatin1(R::notificationSettings),
         qrc("Notification/NotificationSettingsScreen.qml")},
        {QString::fromLatin1(R::help), qrc("Help/HelpScreen.qml")},
        {QString::fromLatin1(R::tutorial), qrc("Help/TutorialPlayerScreen.qml")},
        {QString::fromLatin1(R::dashboard), qrc("Dashboard/DashboardScreen.qml")},
        {QString::fromLatin1(R::root), qrc("Dashboard/DashboardScreen.qml")},
        {QString::fromLatin1(R::businessProfile), qrc("Business/BusinessProfileScreen.qml")},
        {QString::fromLatin1(R::analytics), qrc("Business/AnalyticsScreen.qml")},
        {QString::fromLatin1(R::referrals), qrc("Business/ReferralScreen.qml")},
        {QString::fromLatin1(R::team), qrc("Team/Screens/TeamScreen.qml")},
        {QString::fromLatin1(R::teamMember), qrc("Team/Screens/TeamMemberDetailScreen.qml")},
        {QString::fromLatin1(R::debts), qrc("Debt/DebtsScreen.qml")},
        {QString::fromLatin1(R::debtDetail), qrc("Debt/DebtScreen.qml")},
        {QString::fromLatin1(R::accountSettings), qrc("Settings/AccountSettingsScreen.qml")},
        {QString::fromLatin1(R::preferences), qrc("Settings/AppPreferencesScreen.qml")},
        {QString::fromLatin1(R::editProfile), qrc("Settings/EditProfileScreen.qml")},
        {QString::fromLatin1(R::accountDeletion), qrc("Settings/AccountDeletionScreen.qml")},
        {QString::fromLatin1(R::changePassword), qrc("Settings/ChangePasswordScreen.qml")},
        {QString::fromLatin1(R::securitySettings), qrc("Settings/SecuritySettingsScreen.qml")},
        {QString::fromLatin1(R::trustedDevices), qrc("Settings/TrustedDevicesScreen.qml")},
        {QString(), qrc("Auth/ErrorScreen.qml")},
    };
}

const RoutePages& RoutePages::app() {
    // Made at the first call and const, so setComponent cannot be called through app(), only on a
    // RoutePages of the caller's own.
    static const RoutePages pages;
    return pages;
}

RoutePage RoutePages::pageFor(const RouteDefinition& route) const {
    RoutePage page;
    // Title and module come from the route, not the table, so they are filled in even when no
    // component is found.
    page.title = titleOf(route.screen);
    page.deferredModule = route.deferredModule;
    const auto found = m_components.constFind(route.name());
    // Taken from the lookup, because the component is set either way and would not show by itself
    // that the route has no screen.
    page.built = found != m_components.constEnd();
    page.component = page.built ? *found : emptyPage();
    return page;
}

QUrl RoutePages::shellPage() const { return qrc("Shell/MainScreen.qml"); }

QUrl RoutePages::emptyPage() { return qrc("Routing/EmptyRoutePage.qml"); }

// Turns a screen's type name into words: "ForgotPasswordScreen" loses its last six letters and
// becomes "Forgot password".
QString RoutePages::titleOf(const QString& screen) {
    QString name = screen;
    // The test minds case and looks only at the end; a name that is just "Screen" gives an empty
    // title.
    if (name.endsWith(QLatin1String("Screen"))) name.chop(6);
    QString title;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        // Each capital after the first character starts a new word, so capitals in a row are
        // split: "QRCode" becomes "Q r code". The first character keeps its case.
        if (i > 0 && c.isUpper()) {
            title += u' ';
            title += c.toLower();
        } else {
            title += c;
        }
    }
    return title;
}

// Adds the route or replaces its entry, which pageFor uses from its next call. An empty routeName
// replaces the error page's entry.
void RoutePages::setComponent(const QString& routeName, const QUrl& component) {
    m_components.insert(routeName, component);
}

}  // namespace pazuno
