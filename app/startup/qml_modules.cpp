/*
 * Loads the fonts, then has each module register its QML types, in one straight pass that keeps no
 * state of its own. The design system and the kit come ahead of the feature screens; navigation
 * and the shell close the list. A new screens module needs its header and its call here, since QML
 * can only create C++ types that are registered by then.
 */
#include "startup/qml_modules.h"

#include "core/routing/navigation_module.h"
#include "core/theme/design_fonts.h"
#include "core/widgets/design_module.h"
#include "core/widgets/kit_types.h"
#include "features/auth/screens/auth_screens_module.h"
#include "features/auth/views/shell_module.h"
#include "features/help/views/help_screens_module.h"
#include "features/business/views/business_screens_module.h"
#include "features/dashboard/views/dashboard_screens_module.h"
#include "features/debt/views/debt_screens_module.h"
#include "features/inventory/screens/inventory_screens_module.h"
#include "features/inventory/views/stock_screens_module.h"
#include "features/notification/views/notification_screens_module.h"
#include "features/sales/screens/sales_screens_module.h"
#include "features/settings/views/settings_screens_module.h"
#include "features/team/views/team_screens_module.h"
#include "features/workspace/views/workspace_screens_module.h"

namespace pazuno::startup {

// Only the fonts need the folder. Nothing is returned, so a caller has no result to check.
void registerApplicationQml(const QString& assetFolder) {
    DesignFonts::load(assetFolder);
    DesignModule::registerTypes();
    registerKitQmlTypes();
    AuthScreensModule::registerTypes();
    SalesScreensModule::registerTypes();
    WorkspaceScreensModule::registerTypes();
    SettingsScreensModule::registerTypes();
    InventoryScreensModule::registerTypes();
    // Separate from InventoryScreensModule, and declared in the inventory namespace, hence the
    // qualifier.
    inventory::StockScreensModule::registerTypes();
    NotificationScreensModule::registerTypes();
    HelpScreensModule::registerTypes();
    DashboardScreensModule::registerTypes();
    BusinessScreensModule::registerTypes();
    TeamScreensModule::registerTypes();
    DebtScreensModule::registerTypes();
    NavigationModule::registerTypes();
    ShellModule::registerTypes();
}

}  // namespace pazuno::startup
