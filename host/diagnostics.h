#pragma once
// Diagnostic lines of the host on standard error, written only when the
// environment sets PAZUNO_HOST_DIAGNOSTICS=1 (the end-to-end test does). They
// carry geometry and states, never the program's arguments or anything a user typed.

#include "platform/single_instance.h"
#include "platform/window.h"

namespace pazuno::host::diagnostics {

[[nodiscard]] bool enabled();
// firstFrameOnScreen: whether the frame the window waited for was drawn by the render loop
// on screen (else it was rendered offscreen).
void windowShown(platform::WindowHandle window, bool firstFrameOnScreen);
// The window's client size after each resize (the end-to-end tests narrow the window).
void windowResized(platform::WindowHandle window);
void broughtForward(bool raised);
void secondInstance(platform::BringForwardResult result);
void note(const QString& line);

}  // namespace pazuno::host::diagnostics
