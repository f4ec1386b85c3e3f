/*
 * Ties a C++ object to a native top-level window and routes the window's messages to it. Open
 * registers the shared window class if needed and passes the object as the creation parameter;
 * WindowProcedure stores it as the window's user data and sends later messages to HandleMessage.
 * Closing runs through Close whether the program or the window system starts it, with m_window
 * cleared first so that the window isn't destroyed twice. The object count and the class
 * registration are shared by all instances.
 */
#include "win32_window.h"

#include <QIcon>
#include <QPointer>
#include <cmath>

#include "platform/color_scheme.h"
#include "utils.h"

namespace pazuno::host {

namespace {
// Counts Win32Window objects, not open windows: an object that was never opened, or is already
// closed, still holds the class registered.
int g_activeWindowCount = 0;

// Registered lazily on the first Open; unregistered when the last window object goes.
struct WindowClassRegistrar {
    bool classRegistered = false;
};

WindowClassRegistrar& classState() {
    static WindowClassRegistrar state;
    return state;
}

// The class icon: the program's icon, drawn as a scalable image and rendered at every size
// the window system asks for.
QIcon applicationIcon() { return QIcon(QStringLiteral(":/pazuno/host/icons/pazuno.svg")); }
}  // namespace

const QString Win32Window::WindowClassName = QStringLiteral("PAZUNO_HOST_WINDOW");

Win32Window::Win32Window() { ++g_activeWindowCount; }

Win32Window::~Win32Window() {
    // Must come before Close, which unregisters the class only when it sees a count of zero.
    --g_activeWindowCount;
    Close();
}

int Win32Window::ObjectCount() { return g_activeWindowCount; }
bool Win32Window::ClassRegistered() { return classState().classRegistered; }

bool Win32Window::Open(const QString& title, const Point& origin, const Size& size) {
    // Drops a window left from an earlier Open, so one object has at most one window.
    Close();

    auto& state = classState();
    if (!state.classRegistered) {
        platform::WindowClass windowClass;
        windowClass.name = WindowClassName;
        windowClass.style =
            platform::classStyleHorizontalRedraw | platform::classStyleVerticalRedraw;
        windowClass.icon = applicationIcon();
        windowClass.cursor = Qt::ArrowCursor;
        windowClass.procedure = &Win32Window::WindowProcedure;
        platform::registerWindowClass(windowClass);
        // Set even when registration failed: creating the window then fails and says so.
        state.classRegistered = true;
    }

    const double s =
        static_cast<double>(platform::dpiForMonitorNearest(QPoint(origin.x, origin.y))) /
        kLogicalDpi;
    // Logical to physical pixels: at 120 DPI s is 1.25, so an origin of (10, 10) gives 12.5 and is
    // truncated to (12, 12). The size covers the outer window, frame included.
    auto scale = [s](double v) { return static_cast<int>(std::trunc(v * s)); };
    const QRect outer(scale(origin.x), scale(origin.y), scale(size.width), scale(size.height));
    // The non-client create message arrives during this call, so m_window is already set when it
    // returns and OnOpened can rely on it.
    const WindowHandle window = platform::createWindow(
        WindowClassName, title, platform::overlappedWindowStyle, outer, this);
    if (!window) return false;

    ApplyTitleBarTheme(window);
    return OnOpened();
}

void Win32Window::Close() {
    // Runs even when no window is open. Destroying an open window sends the destroy message, whose
    // handler calls Close again, so OnClosed can run twice for one window and has to tolerate
    // that.
    OnClosed();
    if (m_window) {
        const WindowHandle window = m_window;
        m_window = nullptr;
        platform::destroyWindow(window);
    }
    if (g_activeWindowCount == 0) {
        platform::unregisterWindowClass(WindowClassName);
        classState().classRegistered = false;
    }
}

QRect Win32Window::ClientArea() { return platform::clientRect(m_window); }

void Win32Window::SetContent(QWindow* content) {
    m_child = content;
    // Parenting comes first because moveWindow places the content relative to its parent's client
    // area.
    platform::setParent(content, m_window);
    // The content is a visible child; it shows when its parent does.
    platform::showWindow(content, platform::ShowCommand::showNoActivate);
    platform::moveWindow(content, ClientArea(), true);
    platform::setFocus(content);
}

void Win32Window::QuitWhenClosed(bool quitWhenClosed) { m_quitOnClose = quitWhenClosed; }

void Win32Window::ShowTransparent() {
    // The alpha is set before showing, so the window is never shown opaque first; ShowNormal later
    // restores 255 and shows it normally.
    platform::setWindowAlpha(m_window, 0);
    platform::showWindow(platform::asQWindow(m_window), platform::ShowCommand::showNoActivate);
}

void Win32Window::ShowNormal() {
    platform::setWindowAlpha(m_window, 255);
    platform::showWindow(platform::asQWindow(m_window), platform::ShowCommand::normal);
}

// One procedure serves every window of the class, so the object has to be found from the window
// itself. Until the user data is set, messages get default processing.
MessageResult Win32Window::WindowProcedure(WindowHandle window, Message& message) {
    if (message.kind == platform::MessageKind::nonClientCreate) {
        auto* that = static_cast<Win32Window*>(message.createParam);
        platform::setUserData(window, that);
        // Optional: the frame follows the DPI where the platform needs to be asked.
        platform::enableNonClientDpiScaling(window);
        if (that) that->m_window = window;
        return platform::defaultWindowProcedure(window, message);
    }
    if (auto* that = static_cast<Win32Window*>(platform::userData(window)))
        return that->HandleMessage(window, message);
    return platform::defaultWindowProcedure(window, message);
}

MessageResult Win32Window::HandleMessage(WindowHandle window, Message& message) {
    using platform::MessageKind;
    switch (message.kind) {
        case MessageKind::destroy:
            // The window is already going, so clearing the handle makes Close skip destroyWindow
            // and do only the remaining clean-up.
            m_window = nullptr;
            Close();
            if (m_quitOnClose) platform::postQuitMessage(0);
            return 0;
        case MessageKind::size:
            if (m_child) platform::moveWindow(m_child, ClientArea(), true);
            return 0;
        case MessageKind::activate:
            if (m_child) platform::setFocus(m_child);
            return 0;
        case MessageKind::getMinMaxInfo: {
            const int dpi = platform::dpiForWindow(window);
            // The minimum is defined for the client area but the system wants outer sizes, so the
            // frame is added. At 96 DPI the client part is 1024 by 640. The maximum is left as it
            // came.
            const QRect frame =
                platform::adjustWindowRectForDpi(QRect(QPoint(0, 0), minimumClientSize(dpi)),
                                                 platform::overlappedWindowStyle, dpi, window);
            if (message.minMaxInfo) message.minMaxInfo->minTrackSize = frame.size();
            return 0;
        }
        case MessageKind::dpiChanged:
            // The suggested rectangle is taken as it is; the flags leave stacking order and
            // activation alone.
            platform::setWindowPos(window, message.suggestedRect,
                                   platform::windowPosNoZOrder | platform::windowPosNoActivate);
            return 0;
        case MessageKind::colorSchemeChanged:
            ApplyTitleBarTheme(window);
            return 0;
        default:
            return platform::defaultWindowProcedure(window, message);
    }
}

bool Win32Window::OnOpened() { return true; }

void Win32Window::OnClosed() {}

void ApplyTitleBarTheme(WindowHandle window) {
    const std::optional<quint32> appsUseLightTheme =
        platform::colorSchemeSource().readAppsUseLightTheme();
    // With no preference to read, the title bar keeps its current state. Otherwise 0 means dark
    // and any other value light.
    if (!appsUseLightTheme) return;
    platform::setDarkTitleBar(window, *appsUseLightTheme == 0);
}

}  // namespace pazuno::host
