#pragma once
// The selling screens' QML module, `import Pazuno.Sales`: the editor's controller
// as a QML type (one per open editor) and every QML file of qrc:/qml/Pazuno/Sales.

#include <QStringList>

namespace pazuno::SalesScreensModule {
inline constexpr auto uri = "Pazuno.Sales";
inline constexpr auto resourceFolder = ":/qml/Pazuno/Sales";
// Registers the module once per process (with the design module it builds on).
QStringList registerTypes();
}  // namespace pazuno::SalesScreensModule
