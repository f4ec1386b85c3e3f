#include "features/inventory/screens/inventory_screens_module.h"

#include <QDir>
#include <QFileInfo>
#include <QQmlEngine>

#include "core/widgets/design_module.h"
#include "core/widgets/kit_types.h"
#include "features/inventory/controllers/product_form_controller.h"
#include "features/inventory/screens/inventory_screen_states.h"
#include "features/inventory/screens/product_flow_state.h"

static void initInventoryScreenResources() { Q_INIT_RESOURCE(pazuno_inventory_screens); }

namespace pazuno::InventoryScreensModule {

QStringList registerTypes() {
    static const QStringList registered = [] {
        DesignModule::registerTypes();
        registerKitQmlTypes();
        initInventoryScreenResources();
        const int major = 1;
        const int minor = 0;
        using namespace inventory;
        qmlRegisterType<InventoryListState>(uri, major, minor, "InventoryListState");
        qmlRegisterType<LowStockState>(uri, major, minor, "LowStockState");
        qmlRegisterType<ProductDetailState>(uri, major, minor, "ProductDetailState");
        qmlRegisterType<ProductFlowState>(uri, major, minor, "ProductFlowState");
        qmlRegisterUncreatableType<ProductFormController>(
            uri, major, minor, "ProductFormController",
            QStringLiteral("read from ProductFlowState.form"));
        QStringList names;
        const QDir folder(QString::fromLatin1(resourceFolder));
        const auto entries =
            folder.entryInfoList({QStringLiteral("*.qml")}, QDir::Files, QDir::Name);
        for (const QFileInfo& file : entries) {
            const QString name = file.completeBaseName();
            if (name.isEmpty() || !name.at(0).isUpper()) continue;
            const QUrl url(QStringLiteral("qrc") + file.filePath());
            qmlRegisterType(url, uri, major, minor, name.toUtf8().constData());
            names << name;
        }
        qmlRegisterModule(uri, major, minor);
        return names;
    }();
    return registered;
}

}  // namespace pazuno::InventoryScreensModule
