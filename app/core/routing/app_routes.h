#pragma once
// Every location the application can show, as constants, and the builders of
// the detail locations that other code (notification routing, lists) links to.
// A pattern segment ":id" is a path parameter; everything else is literal.

#include <QString>

namespace pazuno {

class AppRoutes {
public:
    AppRoutes() = delete;

    // Outside the signed-in shell.
    static constexpr auto splash = "/splash";
    static constexpr auto onboarding = "/onboarding";
    static constexpr auto login = "/auth/login";
    static constexpr auto authRegister = "/auth/register";
    static constexpr auto registerShort = "/register";
    static constexpr auto forgotPassword = "/auth/forgot-password";
    static constexpr auto resetPassword = "/auth/reset-password";
    static constexpr auto mfaVerify = "/auth/mfa/verify";
    static constexpr auto maintenance = "/maintenance";
    static constexpr auto privacy = "/privacy";
    static constexpr auto terms = "/terms";
    static constexpr auto connectionError = "/connection-error";
    static constexpr auto locked = "/locked";

    // The five tabs of the shell, in branch order, and the administrator's home.
    static constexpr auto root = "/";
    static constexpr auto dashboard = "/dashboard";
    static constexpr auto sales = "/sales";
    static constexpr auto inventory = "/inventory";
    static constexpr auto debts = "/debts";
    static constexpr auto settings = "/settings";

    static constexpr auto lowStock = "/inventory/low-stock";
    static constexpr auto productCreate = "/inventory/create";
    static constexpr auto productDetail = "/inventory/product/:id";
    static constexpr auto productShort = "/inventory/:id";
    static constexpr auto productEdit = "/inventory/edit/:id";
    static constexpr auto stockAdjust = "/inventory/adjust/:id";
    static constexpr auto checkout = "/sales/checkout";
    static constexpr auto checkoutDetails = "/sales/checkout/details";
    static constexpr auto salesHistory = "/sales/history";
    static constexpr auto syncIssues = "/sales/sync-issues";
    static constexpr auto saleDetail = "/sales/:id";
    static constexpr auto receipt = "/receipts/:id";
    static constexpr auto debtDetail = "/debts/:id";
    static constexpr auto team = "/team";
    static constexpr auto teamMember = "/team/:id";
    static constexpr auto notifications = "/notifications";
    static constexpr auto notificationSettings = "/notifications/settings";
    static constexpr auto accountDeletion = "/account-deletion";
    static constexpr auto editProfile = "/settings/edit-profile";
    static constexpr auto changePassword = "/settings/change-password";
    static constexpr auto accountSettings = "/settings/account";
    static constexpr auto help = "/help";
    static constexpr auto tutorial = "/help/:id";
    static constexpr auto preferences = "/settings/preferences";
    static constexpr auto securitySettings = "/settings/security";
    static constexpr auto trustedDevices = "/settings/devices";
    static constexpr auto switchingBusiness = "/business/switching";
    static constexpr auto workspaces = "/business/workspaces";
    static constexpr auto businessProfile = "/business/profile";
    static constexpr auto analytics = "/business/analytics";
    static constexpr auto referrals = "/business/referrals";

    // The id is appended as given, without escaping: callers pass record ids.
    static QString buildSaleDetailRoute(const QString& saleId);
    static QString buildProductDetailRoute(const QString& productId);
    static QString buildDebtDetailRoute(const QString& debtId);
};

}  // namespace pazuno
