#pragma once
// With PAZUNO_HOST_DIAGNOSTICS=1 (the end-to-end tests, the cold-start benchmark) the
// program writes "[App] …" console lines saying what it shows, so a test driving the
// window from the outside knows when a page is ready. Those lines carry no secret.

#include <QtGlobal>

namespace pazuno {

[[nodiscard]] inline bool hostDiagnostics() {
    static const bool on = qEnvironmentVariable("PAZUNO_HOST_DIAGNOSTICS") == QLatin1String("1");
    return on;
}

}  // namespace pazuno
