#pragma once
// The inventory screens' QML module, `import Pazuno.Inventory`: the screens' state
// objects as QML types and every QML file of qrc:/qml/Pazuno/Inventory.

#include <QStringList>

namespace pazuno::InventoryScreensModule {
inline constexpr auto uri = "Pazuno.Inventory";
inline constexpr auto resourceFolder = ":/qml/Pazuno/Inventory";
// Registers the module once per process (with the design module it builds on).
QStringList registerTypes();
}  // namespace pazuno::InventoryScreensModule
