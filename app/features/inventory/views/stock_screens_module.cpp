#include "features/inventory/views/stock_screens_module.h"

#include <QQmlEngine>

#include "core/routing/app_router.h"
#include "core/routing/route_bindings.h"
#include "core/widgets/design_module.h"
#include "core/widgets/kit_types.h"
#include "features/inventory/bindings/inventory_binding.h"

static void initStockScreenResources() { Q_INIT_RESOURCE(pazuno_stock_screens); }

namespace pazuno::inventory {

AdjustStockController* StockScreensBridge::adjustController() const {
    auto& controller = boundController<AdjustStockController>(&InventoryBinding::dependencies);
    QQmlEngine::setObjectOwnership(&controller, QQmlEngine::CppOwnership);
    return &controller;
}

void StockScreensBridge::close() {
    auto* router = AppRouter::current();
    if (!router) return;
    if (router->canPop())
        router->pop();
    else
        router->go(QStringLiteral("/inventory"));
}

void StockScreensBridge::editProduct(const QString& productId) {
    if (productId.isEmpty()) return;
    auto& controller = boundController<AdjustStockController>(&InventoryBinding::dependencies);
    QVariant extra;
    if (controller.product() && controller.productId() == productId)
        extra = QVariant::fromValue(*controller.product());
    if (auto* router = AppRouter::current())
        router->pushNamed(QStringLiteral("/inventory/edit/:id"),
                          {{QStringLiteral("id"), productId}}, {}, extra);
}

bool StockScreensBridge::canGoBack() {
    auto* router = AppRouter::current();
    return router && router->canPop();
}

namespace StockScreensModule {

QStringList registerTypes() {
    static const QStringList registered = [] {
        DesignModule::registerTypes();
        registerKitQmlTypes();
        initStockScreenResources();
        const int major = 1;
        const int minor = 0;
        qmlRegisterUncreatableType<AdjustStockController>(
            uri, major, minor, "AdjustStockController",
            QStringLiteral("read from the StockScreens singleton"));
        qmlRegisterSingletonType<StockScreensBridge>(
            uri, major, minor, "StockScreens", [](QQmlEngine* engine, QJSEngine*) -> QObject* {
                return new StockScreensBridge(engine);
            });
        const QStringList names =
            DesignModule::registerQmlFolder(uri, QString::fromLatin1(resourceFolder));
        qmlRegisterModule(uri, major, minor);
        return names;
    }();
    return registered;
}

}  // namespace StockScreensModule

}  // namespace pazuno::inventory
