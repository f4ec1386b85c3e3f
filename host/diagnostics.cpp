/*
 * Writes the host's state as single "[Host]" lines through Qt's info log when the environment
 * switch is on. The reporting functions build their text and hand it to note, which tests the
 * switch again, so a caller needs no test of its own. No state is kept between calls.
 */
#include "diagnostics.h"

#include <QDebug>

namespace pazuno::host::diagnostics {

// Reads the environment on each call and accepts exactly "1"; "true", "01" or an unset variable
// leave diagnostics off.
bool enabled() { return qEnvironmentVariable("PAZUNO_HOST_DIAGNOSTICS") == QLatin1String("1"); }

// Also called from the thread that loads the graphics driver, so it must not touch unguarded
// shared state.
void note(const QString& line) {
    if (enabled()) qInfo().noquote() << "[Host]" << line;
}

void windowShown(platform::WindowHandle window, bool firstFrameOnScreen) {
    // Leaves before any window query when nothing would be written or the handle is no longer a
    // window.
    if (!enabled() || !platform::isWindow(window)) return;
    const QWindow* w = platform::asQWindow(window);
    const QRect frame = w->frameGeometry();
    const QRect physical = platform::windowRect(window);
    const auto dark = platform::darkTitleBar(window);
    // Each arg call fills the lowest numbers left, so the chain must follow the text: title and
    // class take %1 and %2, then frame.x() takes %3.
    note(QStringLiteral("window shown: title=\"%1\" class=%2 frame=%3,%4 client=%5x%6 "
                        "physical=%7,%8 %9x%10 minimum=%11x%12 dpi=%13 title-bar=%14 "
                        "render-loop=%15 first-frame=%16")
             .arg(w->title(), platform::windowClassName(window))
             .arg(frame.x())
             .arg(frame.y())
             .arg(w->width())
             .arg(w->height())
             .arg(physical.x())
             .arg(physical.y())
             .arg(physical.width())
             .arg(physical.height())
             .arg(w->minimumWidth())
             .arg(w->minimumHeight())
             .arg(platform::dpiForWindow(window))
             .arg(dark ? (*dark ? QStringLiteral("dark") : QStringLiteral("light"))
                       : QStringLiteral("default"))
             .arg(qEnvironmentVariable("QSG_RENDER_LOOP", QStringLiteral("default")),
                  firstFrameOnScreen ? QStringLiteral("on-screen") : QStringLiteral("offscreen")));
}

void windowResized(platform::WindowHandle window) {
    if (!enabled() || !platform::isWindow(window)) return;
    const QWindow* w = platform::asQWindow(window);
    note(QStringLiteral("window resized: client=%1x%2").arg(w->width()).arg(w->height()));
}

void broughtForward(bool raised) {
    note(raised ? QStringLiteral("brought to the front at the request of another instance")
                : QStringLiteral("another instance asked for a window that does not exist"));
}

// Runs in the second process before its QGuiApplication exists, so it can use only what works
// without one.
void secondInstance(platform::BringForwardResult result) {
    switch (result) {
        case platform::BringForwardResult::raised:
            note(
                QStringLiteral("another instance is running: its window was brought to the front"));
            break;
        case platform::BringForwardResult::notFound:
            note(QStringLiteral("another instance is running: it has no window yet"));
            break;
        case platform::BringForwardResult::noAnswer:
            note(QStringLiteral("another instance is running: it did not answer"));
            break;
    }
}

}  // namespace pazuno::host::diagnostics
