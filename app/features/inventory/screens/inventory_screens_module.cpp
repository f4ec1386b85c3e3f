/*
 * Makes the inventory screens usable from QML: the modules they build on come first, then the
 * compiled-in resources, the state classes and the folder's QML files, all inside the initialiser
 * of a function-local static, so later calls only return the stored names.
 */
#include "features/inventory/screens/inventory_screens_module.h"

#include <QQmlEngine>

#include "core/widgets/design_module.h"
#include "core/widgets/kit_types.h"
#include "features/help/views/help_screens_module.h"
#include "features/inventory/controllers/product_form_controller.h"
#include "features/inventory/screens/inventory_screen_states.h"
#include "features/inventory/screens/product_flow_state.h"
#include "features/inventory/views/stock_screens_module.h"

// Q_INIT_RESOURCE declares an external function, so it must be expanded outside any namespace;
// inside one the reference would not link.
static void initInventoryScreenResources() { Q_INIT_RESOURCE(pazuno_inventory_screens); }

namespace pazuno::InventoryScreensModule {

QStringList registerTypes() {
    static const QStringList registered = [] {
        DesignModule::registerTypes();
        registerKitQmlTypes();
        // The question flow counts the opening stock with the adjust screen's boxes.
        inventory::StockScreensModule::registerTypes();
        // The narrow list offers the "add-product" tutorial.
        HelpScreensModule::registerTypes();
        initInventoryScreenResources();
        const int major = 1;
        const int minor = 0;
        using namespace inventory;
        qmlRegisterType<InventoryListState>(uri, major, minor, "InventoryListState");
        qmlRegisterType<LowStockState>(uri, major, minor, "LowStockState");
        qmlRegisterType<ProductDetailState>(uri, major, minor, "ProductDetailState");
        qmlRegisterType<ProductFlowState>(uri, major, minor, "ProductFlowState");
        // QML can name this type and read its properties, but an attempt to create one there fails
        // with the message given here.
        qmlRegisterUncreatableType<ProductFormController>(
            uri, major, minor, "ProductFormController",
            QStringLiteral("read from ProductFlowState.form"));
        const QStringList names =
            DesignModule::registerQmlFolder(uri, QString::fromLatin1(resourceFolder));
        qmlRegisterModule(uri, major, minor);
        return names;
    }();
    return registered;
}

}  // namespace pazuno::InventoryScreensModule
