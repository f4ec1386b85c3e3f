/*
 * Fills a table that links names to functions, so that a page gets its controllers by name. No
 * binding runs here: an entry stores a function, or names a controller type to hold, for the
 * router's pages to use later. Some names appear more than once, and their functions then belong
 * together. The names are plain strings, so one that differs from the route table's still
 * compiles.
 */
#include "startup/route_binding_setup.h"

#include "features/auth/bindings/auth_binding.h"
#include "features/auth/bindings/onboarding_binding.h"
#include "features/auth/bindings/shell_binding.h"
#include "features/business/bindings/business_binding.h"
#include "features/business/controllers/business_controller.h"
#include "features/dashboard/bindings/dashboard_binding.h"
#include "features/debt/bindings/debt_binding.h"
#include "features/help/bindings/help_binding.h"
#include "features/inventory/bindings/inventory_binding.h"
#include "features/inventory/bindings/product_form_binding.h"
#include "features/notification/bindings/notification_binding.h"
#include "features/notification/controllers/notification_controller.h"
#include "features/notification/controllers/notification_settings_controller.h"
#include "features/onboarding/bindings/splash_binding.h"
#include "features/sales/bindings/sales_binding.h"
#include "features/settings/bindings/account_deletion_binding.h"
#include "features/settings/bindings/settings_binding.h"
#include "features/settings/controllers/account_deletion_controller.h"
#include "features/team/bindings/team_binding.h"
#include "features/team/controllers/team_controller.h"
#include "features/workspace/bindings/workspace_binding.h"
#include "features/workspace/controllers/workspace_controller.h"

namespace pazuno {

void registerRouteBindings(RouteBindings& bindings, Clock& clock) {
    bindings.addBinding(QStringLiteral("AuthBinding"), &AuthBinding::dependencies);
    bindings.addBinding(QStringLiteral("OnboardingBinding"), &OnboardingBinding::dependencies);
    // Second function under the same name: the splash's registrations come with the onboarding
    // ones. This relies on addBinding keeping the earlier function instead of replacing it, as do
    // the repeated InventoryBinding and SettingsBinding entries.
    bindings.addBinding(QStringLiteral("OnboardingBinding"), &SplashBinding::dependencies);
    bindings.addBinding(QStringLiteral("ShellBinding"), &ShellBinding::dependencies);
    bindings.addBinding(QStringLiteral("InventoryBinding"),
                        &inventory::InventoryBinding::dependencies);
    bindings.addBinding(QStringLiteral("InventoryBinding"),
                        &inventory::ProductFormBinding::dependencies);
    // A lambda, because this binding takes an argument and the table stores functions without one.
    // It keeps a reference to the clock, which must therefore outlive the bindings. Start-up also
    // calls SalesBinding::dependencies itself with the same clock, so the controllers keep the
    // same time whichever call registers them.
    bindings.addBinding(QStringLiteral("SalesBinding"),
                        [&clock] { SalesBinding::dependencies(clock); });
    // The settings pages' binding registers the hub's, the password page's and the
    // security pages' controllers (and, below, the dashboard's).
    bindings.addBinding(QStringLiteral("SettingsBinding"), &SettingsBinding::dependencies);
    bindings.addBinding(QStringLiteral("NotificationBinding"), &NotificationBinding::dependencies);
    // One binding serves both notification controllers, but each is held under its own name, so a
    // page can hold one without the other.
    bindings.addHeldController<NotificationController>(QStringLiteral("NotificationController"));
    bindings.addHeldController<NotificationSettingsController>(
        QStringLiteral("NotificationSettingsController"));
    bindings.addBinding(QStringLiteral("HelpBinding"), &HelpBinding::dependencies);
    // The settings pages also prepare the dashboard's controller (for the dashboard tab).
    bindings.addBinding(QStringLiteral("SettingsBinding"), &DashboardBinding::dependencies);
    // The same function as under SettingsBinding. If a settings page ran it first, the dashboard's
    // run finds the controller registered and changes nothing.
    bindings.addBinding(QStringLiteral("DashboardBinding"), &DashboardBinding::dependencies);
    bindings.addBinding(QStringLiteral("BusinessBinding"), &BusinessBinding::dependencies);
    bindings.addHeldController<BusinessController>(QStringLiteral("BusinessController"));
    // Team management: "/team" holds its controller; "/team/:id", the account settings
    // page and the shell only register it.
    bindings.addBinding(QStringLiteral("TeamBinding"), &TeamBinding::dependencies);
    // Holding has its own name, apart from TeamBinding, so that a page can register the controller
    // without holding it.
    bindings.addHeldController<TeamController>(QStringLiteral("TeamController"));
    bindings.addBinding(QStringLiteral("DebtBinding"), &DebtBinding::dependencies);
    // The account-deletion page holds its form's controller: every visit starts afresh.
    bindings.addBinding(QStringLiteral("AccountDeletionBinding"),
                        &AccountDeletionBinding::dependencies);
    bindings.addHeldController<AccountDeletionController>(
        QStringLiteral("AccountDeletionController"));
    // The workspaces screen's controller belongs to its page.
    bindings.addBinding(QStringLiteral("WorkspaceBinding"), &WorkspaceBinding::dependencies);
    bindings.addHeldController<WorkspaceController>(QStringLiteral("WorkspaceController"));
}

}  // namespace pazuno
