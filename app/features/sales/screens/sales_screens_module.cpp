#include "features/sales/screens/sales_screens_module.h"

#include <QQmlEngine>

#include "core/widgets/design_module.h"
#include "core/widgets/kit_types.h"
#include "features/sales/controllers/quantity_editor_controller.h"
#include "features/sales/screens/sales_history_state.h"

static void initSalesScreenResources() { Q_INIT_RESOURCE(pazuno_sales_screens); }

namespace pazuno::SalesScreensModule {

QStringList registerTypes() {
    static const QStringList registered = [] {
        DesignModule::registerTypes();
        registerKitQmlTypes();
        initSalesScreenResources();
        const int major = 1;
        const int minor = 0;
        qmlRegisterType<QuantityEditorController>(uri, major, minor, "QuantityEditorController");
        qmlRegisterType<SalesHistoryState>(uri, major, minor, "SalesHistoryState");
        const QStringList names =
            DesignModule::registerQmlFolder(uri, QString::fromLatin1(resourceFolder));
        qmlRegisterModule(uri, major, minor);
        return names;
    }();
    return registered;
}

}  // namespace pazuno::SalesScreensModule
