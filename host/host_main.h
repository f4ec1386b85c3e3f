#pragma once
// The program's start-up, event loop and teardown.

#include <string>

namespace pazuno::host {

inline constexpr auto kSingleInstanceMutexName = "PazunoSingleInstanceMutex";
inline constexpr auto kWindowTitle = "Pazuno";
inline constexpr int kWindowWidth = 1280;
inline constexpr int kWindowHeight = 720;

// Claims the single instance, builds the engine project, opens the window and runs the
// event loop. Returns the exit code: 0 when the window was closed or another instance
// runs, 1 when the window, the engine or its view could not be created.
int wWinMain(int argc, char** argv);

// Opens a console of the program's own and points the standard streams at it. This
// platform has none to open, so it does nothing (see platform/process.h).
void AttachDebugConsole();

}  // namespace pazuno::host
