#pragma once
// The navigation's QML module (import Pazuno.Navigation): the router, the deferred
// modules and the loading overlay as singletons, the frame watch (FrameWatch), and every
// QML file under qrc:/qml/Pazuno/{Routing,App} as a component of its name. The signed-in
// shell and the splash add their types and components to the module (ShellModule, above
// the core).

namespace pazuno::NavigationModule {

inline constexpr auto uri = "Pazuno.Navigation";

// Registers the module once; later calls do nothing.
void registerTypes();

// Registers every QML file of a resource folder whose name starts with a capital letter
// as a component of the module under its file name.
void registerComponents(const char* folder);

}  // namespace pazuno::NavigationModule
