/*
 * Sets up the QML side of the selling screens: the types and QML files become importable under one
 * uri, and the caller gets back the names registerQmlFolder reports. The modules these screens
 * build on are registered first, then the resources, the C++ types and the QML folder.
 */
#include "features/sales/screens/sales_screens_module.h"

#include <QQmlEngine>

#include "core/widgets/design_module.h"
#include "core/widgets/kit_types.h"
#include "features/help/views/help_screens_module.h"
#include "features/sales/controllers/quantity_editor_controller.h"
#include "features/sales/controllers/sale_detail_controller.h"
#include "features/sales/screens/sale_display.h"
#include "features/sales/screens/sales_history_state.h"
#include "features/sales/screens/sync_issues_state.h"
#include "features/sales/screens/till_state.h"

// Stays outside the namespace because Q_INIT_RESOURCE declares an external function, which would
// otherwise be looked up inside that namespace and fail to link.
static void initSalesScreenResources() { Q_INIT_RESOURCE(pazuno_sales_screens); }

namespace pazuno::SalesScreensModule {

// The lambda runs while the static is initialised, so later calls skip the registrations and
// return the stored names.
QStringList registerTypes() {
    static const QStringList registered = [] {
        DesignModule::registerTypes();
        registerKitQmlTypes();
        // The narrow till offers the "make-sale" tutorial.
        HelpScreensModule::registerTypes();
        // Comes before registerQmlFolder, whose folder is a ":/" resource path.
        initSalesScreenResources();
        const int major = 1;
        const int minor = 0;
        qmlRegisterType<QuantityEditorController>(uri, major, minor, "QuantityEditorController");
        qmlRegisterType<TillState>(uri, major, minor, "TillState");
        qmlRegisterType<SaleDetailController>(uri, major, minor, "SaleDetailController");
        qmlRegisterType<SyncIssuesState>(uri, major, minor, "SyncIssuesState");
        // Created without a parent: the QML engine asks for the object and takes ownership of it.
        qmlRegisterSingletonType<SaleDisplay>(
            uri, major, minor, "SaleDisplay",
            [](QQmlEngine*, QJSEngine*) -> QObject* { return new SaleDisplay; });
        qmlRegisterType<SalesHistoryState>(uri, major, minor, "SalesHistoryState");
        const QStringList names =
            DesignModule::registerQmlFolder(uri, QString::fromLatin1(resourceFolder));
        qmlRegisterModule(uri, major, minor);
        return names;
    }();
    return registered;
}

}  // namespace pazuno::SalesScreensModule
