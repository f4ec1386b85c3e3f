#pragma once
// The adjust-stock screen's QML module, `import Pazuno.Stock`: the `StockScreens`
// singleton (the registered AdjustStockController and the screen's way out) and every
// QML file of qrc:/qml/Pazuno/Stock.

#include <QObject>
#include <QStringList>
#include <QVariant>

#include "features/inventory/controllers/adjust_stock_controller.h"

namespace pazuno::inventory {

class StockScreensBridge final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The registered controller, made and registered when none is.
    Q_INVOKABLE pazuno::inventory::AdjustStockController* adjustController() const;
    // Back to the page below (the inventory when there is none).
    Q_INVOKABLE static void close();
    // "Change sizes": the product's edit flow.
    Q_INVOKABLE static void editProduct(const QString& productId);
    Q_INVOKABLE static bool canGoBack();
};

namespace StockScreensModule {
inline constexpr auto uri = "Pazuno.Stock";
inline constexpr auto resourceFolder = ":/qml/Pazuno/Stock";
// Registers the module once per process (with the design module it builds on).
QStringList registerTypes();
}  // namespace StockScreensModule

}  // namespace pazuno::inventory
