#include "startup/route_binding_setup.h"

#include "core/services/lifecycle/service_registry.h"
#include "features/auth/controllers/register_controller.h"
#include "features/auth/screens/auth_screen_controllers.h"
#include "features/auth/screens/onboarding_controller.h"
#include "features/help/bindings/help_binding.h"
#include "features/business/bindings/business_binding.h"
#include "features/business/controllers/business_controller.h"
#include "features/dashboard/bindings/dashboard_binding.h"
#include "features/debt/bindings/debt_binding.h"
#include "features/inventory/controllers/inventory_controller.h"
#include "features/notification/bindings/notification_binding.h"
#include "features/notification/controllers/notification_controller.h"
#include "features/notification/controllers/notification_settings_controller.h"
#include "features/onboarding/controllers/splash_controller.h"
#include "features/sales/controllers/pos_controller.h"
#include "features/sales/controllers/quantity_editor_controller.h"
#include "features/sales/controllers/sales_controller.h"
#include "features/sales/controllers/sales_history_controller.h"
#include "features/sales/controllers/sync_issues_controller.h"
#include "features/settings/bindings/account_deletion_binding.h"
#include "features/settings/bindings/settings_binding.h"
#include "features/settings/controllers/account_deletion_controller.h"
#include "features/team/bindings/team_binding.h"
#include "features/team/controllers/team_controller.h"
#include "features/workspace/bindings/workspace_binding.h"
#include "features/workspace/controllers/workspace_controller.h"

namespace pazuno {

namespace {

template <class T>
void lazily() {
    registry().lazyPut<T>([] { return std::make_unique<T>(); }, {.recreate = true});
}

}  // namespace

void AuthBinding::dependencies() {
    lazily<LoginController>();
    lazily<ResetPasswordController>();
}

void OnboardingBinding::dependencies() {
    lazily<OnboardingController>();
    lazily<SplashController>();
}

void SalesBinding::dependencies(Clock& clock) {
    registry().lazyPut<SalesController>(
        [&clock] { return std::make_unique<SalesController>(clock); }, {.recreate = true});
    registry().lazyPut<PosController>([&clock] { return std::make_unique<PosController>(clock); },
                                      {.recreate = true});
    lazily<QuantityEditorController>();
    lazily<SalesHistoryController>();
    lazily<SyncIssuesController>();
}

void registerRouteBindings(RouteBindings& bindings, Clock& clock) {
    bindings.addBinding(QStringLiteral("AuthBinding"), &AuthBinding::dependencies);
    // The registration form's controller comes with the session's binding too.
    bindings.addBinding(QStringLiteral("AuthBinding"), &RegisterController::registerLazily);
    bindings.addBinding(QStringLiteral("OnboardingBinding"), &OnboardingBinding::dependencies);
    bindings.addBinding(QStringLiteral("InventoryBinding"),
                        &inventory::InventoryBinding::dependencies);
    bindings.addBinding(QStringLiteral("SalesBinding"),
                        [&clock] { SalesBinding::dependencies(clock); });
    // The settings pages' binding registers the hub's, the password page's and the
    // security pages' controllers (and, below, the dashboard's).
    bindings.addBinding(QStringLiteral("SettingsBinding"), &SettingsBinding::dependencies);
    bindings.addBinding(QStringLiteral("NotificationBinding"), &NotificationBinding::dependencies);
    bindings.addHeldController<NotificationController>(QStringLiteral("NotificationController"));
    bindings.addHeldController<NotificationSettingsController>(
        QStringLiteral("NotificationSettingsController"));
    bindings.addBinding(QStringLiteral("HelpBinding"), &HelpBinding::dependencies);
    // The settings pages also prepare the dashboard's controller (for the dashboard tab).
    bindings.addBinding(QStringLiteral("SettingsBinding"), &DashboardBinding::dependencies);
    bindings.addBinding(QStringLiteral("DashboardBinding"), &DashboardBinding::dependencies);
    bindings.addBinding(QStringLiteral("BusinessBinding"), &BusinessBinding::dependencies);
    bindings.addHeldController<BusinessController>(QStringLiteral("BusinessController"));
    // Team management: "/team" holds its controller; "/team/:id", the account settings
    // page and the shell only register it.
    bindings.addBinding(QStringLiteral("TeamBinding"), &TeamBinding::dependencies);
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
