#pragma once
// The navigation's QML module (import Pazuno.Navigation): the router, the deferred
// modules, the shell state and the loading overlay as singletons, and every QML file
// under qrc:/qml/Pazuno/{Routing,Shell,Onboarding,App} as a component of its name.

namespace pazuno::NavigationModule {

// Registers the module once; later calls do nothing.
void registerTypes();

}  // namespace pazuno::NavigationModule
