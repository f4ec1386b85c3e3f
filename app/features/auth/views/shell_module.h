#pragma once
// The signed-in shell and the splash in the navigation's QML module (import
// Pazuno.Navigation): the ShellState singleton, the shell's and the splash's controller
// types, and every QML file under qrc:/qml/Pazuno/{Shell,Onboarding} as a component of
// its name. Registers the navigation's own types first.

namespace pazuno::ShellModule {

// Registers the shell once; later calls do nothing.
void registerTypes();

}  // namespace pazuno::ShellModule
