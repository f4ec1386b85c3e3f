#include "startup/feature_controller_scope.h"

#include "features/auth/controllers/main_controller.h"
#include "features/business/controllers/business_controller.h"
#include "features/dashboard/controllers/dashboard_controller.h"
#include "features/debt/controllers/debt_payment_dialog_controller.h"
#include "features/debt/controllers/debts_controller.h"
#include "features/help/controllers/help_controller.h"
#include "features/inventory/controllers/adjust_stock_controller.h"
#include "features/inventory/controllers/inventory_controller.h"
#include "features/inventory/controllers/product_form_controller.h"
#include "features/notification/controllers/notification_controller.h"
#include "features/notification/controllers/notification_settings_controller.h"
#include "features/sales/controllers/pos_controller.h"
#include "features/sales/controllers/sales_controller.h"
#include "features/sales/controllers/sales_history_controller.h"
#include "features/sales/controllers/sync_issues_controller.h"
#include "features/settings/controllers/account_deletion_controller.h"
#include "features/settings/controllers/change_password_controller.h"
#include "features/settings/controllers/security_settings_controller.h"
#include "features/settings/controllers/settings_controller.h"
#include "features/team/controllers/add_member_dialog_controller.h"
#include "features/team/controllers/team_controller.h"
#include "features/workspace/controllers/workspace_controller.h"

namespace pazuno {

std::shared_ptr<ControllerScope> makeFeatureControllerScope() {
    using Ending = ControllerScope::Ending;
    auto scope = std::make_shared<ControllerScope>();
    scope->add<DashboardController>(Ending::instance);
    scope->add<inventory::InventoryController>(Ending::instance);
    scope->add<inventory::ProductFormController>(Ending::registration);
    scope->add<inventory::AdjustStockController>(Ending::registration);
    // The product form's, the stock form's and the sales controllers go with their
    // registrations: their routes' bindings (and the shell's) register them again.
    scope->add<SalesController>(Ending::registration);
    scope->add<PosController>(Ending::registration);
    scope->add<SalesHistoryController>(Ending::registration);
    scope->add<SyncIssuesController>(Ending::registration);
    scope->add<DebtsController>(Ending::instance);
    scope->add<DebtPaymentDialogController>(Ending::instance);
    scope->add<TeamController>(Ending::builtRegistration);
    scope->add<NotificationController>(Ending::builtRegistration);
    scope->add<NotificationSettingsController>(Ending::builtRegistration);
    scope->add<AccountDeletionController>(Ending::instance);
    scope->add<BusinessController>(Ending::instance);
    scope->add<SettingsController>(Ending::instance);
    // The password form (what was typed) and the help page (its search) are the
    // signed-in user's too.
    scope->add<ChangePasswordController>(Ending::instance);
    scope->add<HelpController>(Ending::instance);
    // The shell's tab state; the next shell's binding registers it again.
    scope->add<MainController>(Ending::registration);
    scope->add<AddMemberDialogController>(Ending::builtRegistration);
    // Shared by the security and trusted-devices pages.
    scope->add<SecuritySettingsController>(Ending::instance);
    // Last: a switch deletes it while its own switch is finishing; the registration stays,
    // so the screen's next look-up builds a fresh controller.
    scope->add<WorkspaceController>(Ending::instance);
    return scope;
}

ControllerScope& registerFeatureControllerScope() {
    return registry().put<ControllerScope>(makeFeatureControllerScope(), {.permanent = true});
}

}  // namespace pazuno
