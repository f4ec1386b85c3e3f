#pragma once
// The stand-alone page shown instead of the application when the local stores
// cannot be opened: it explains the problem and offers no action (the user
// closes the application and starts it again). It needs no service: only its
// localisation, which the caller installs on the engine that shows it.

#include <QUrl>

namespace pazuno::StorageUnavailableApp {

// The page's QML document.
[[nodiscard]] QUrl pageUrl();

}  // namespace pazuno::StorageUnavailableApp
