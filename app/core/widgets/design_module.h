#pragma once
// The design system's QML module, `import Pazuno.Design`. Registers the C++
// singletons (Theme, and the helpers added beside it) and every QML component
// found in the module's resource folder (qrc:/qml/Pazuno/Design), under the one
// URI. A file whose text declares `pragma Singleton` becomes a singleton; any
// other upper-case file name a component type of that name.

#include <QStringList>

namespace pazuno::DesignModule {

inline constexpr auto uri = "Pazuno.Design";
inline constexpr auto resourceFolder = ":/qml/Pazuno/Design";

// Registers the module once per process (later calls do nothing). Returns the
// names of the QML component files registered.
QStringList registerTypes();

// Registers every QML file of a resource folder whose name begins with a capital under
// uri 1.0, as DesignModule does with its own (a `pragma Singleton` file as a singleton).
// Returns the names registered. The feature modules use it for their screens.
QStringList registerQmlFolder(const char* uri, const QString& resourceFolder);

}  // namespace pazuno::DesignModule
