#pragma once
// The tab shell's own binding: MainController, the shell's tab state. Sign-out and a
// business switch delete it; the next shell builds a new one.

namespace pazuno::ShellBinding {
void dependencies();
}  // namespace pazuno::ShellBinding
