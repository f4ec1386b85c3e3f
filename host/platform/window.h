#pragma once
// A small window layer of our own, built on Qt, that offers the host the window
// operations it is written against: window classes with a window procedure,
// top-level windows created hidden at a position and size in physical pixels,
// messages delivered to the class's procedure, default processing, user data,
// finding a window by class and title, showing, restoring, focusing, moving,
// the frame, the DPI of a window and of a monitor, the dark title-bar hint and
// the quit message.
//
// Messages carry the Qt event behind them. Those with no Qt event of their own
// (the non-client create, the minimum-size query, the DPI change, the colour
// scheme and font changes) carry a synthesised one, so whoever handles messages
// sees a QEvent for every message.

#include <QByteArray>
#include <QEvent>
#include <QList>
#include <QIcon>
#include <QMargins>
#include <QRect>
#include <QString>
#include <QWindow>
#include <optional>

namespace pazuno::host::platform {

class NativeWindow;
using WindowHandle = NativeWindow*;
using MessageResult = qint64;

enum class MessageKind {
    nonClientCreate,     // first message; createParam holds the creation parameter
    destroy,             // the window is being destroyed
    close,               // the user (or a termination request) asks the window to close
    size,                // the client area changed size
    activate,            // the window became the active window
    getMinMaxInfo,       // the system asks for the minimum and maximum tracking sizes
    dpiChanged,          // the window's DPI changed; suggestedRect is where it should go
    colorSchemeChanged,  // the user's light/dark preference changed
    fontChange,          // the set of fonts changed
    other,               // any other Qt event
};

// Tracking sizes of the outer window, in physical pixels.
struct MinMaxInfo {
    QSize minTrackSize;
    QSize maxTrackSize;
};

struct Message {
    MessageKind kind = MessageKind::other;
    QEvent* event = nullptr;
    void* createParam = nullptr;
    MinMaxInfo* minMaxInfo = nullptr;
    QRect suggestedRect;  // physical pixels
    int newDpi = 0;
};

using WindowProcedure = MessageResult (*)(WindowHandle window, Message& message);

// The class styles the host asks for. Here they are recorded only: the content
// window fills the client area and redraws itself on every resize.
inline constexpr quint32 classStyleVerticalRedraw = 0x0001;
inline constexpr quint32 classStyleHorizontalRedraw = 0x0002;
// The overlapped window style: caption, system menu, sizing frame, minimise and maximise.
inline constexpr quint32 overlappedWindowStyle = 0x00CF0000;

struct WindowClass {
    QString name;
    quint32 style = 0;
    QIcon icon;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    WindowProcedure procedure = nullptr;
};

// Returns false when the class name is empty, has no procedure or is already registered.
bool registerWindowClass(const WindowClass& windowClass);
bool unregisterWindowClass(const QString& name);
[[nodiscard]] bool isWindowClassRegistered(const QString& name);

// Creates a hidden top-level window of the class at outerRect (physical pixels). The
// non-client create message reaches the class's procedure before this returns. Null when
// the class is unknown or the system refuses the window.
WindowHandle createWindow(const QString& className, const QString& title, quint32 style,
                          const QRect& outerRect, void* createParam);
// Sends the destroy message, then releases the window (later, when called from one of
// its own messages). Does nothing for a handle that is no longer a window.
void destroyWindow(WindowHandle window);
[[nodiscard]] bool isWindow(WindowHandle window);
// What the system does with a message nobody handled.
MessageResult defaultWindowProcedure(WindowHandle window, Message& message);
// Delivers a close request to the window from the event loop, as the window manager would.
void postCloseRequest(WindowHandle window);
// Posts a close request to every window of the process.
void postCloseRequestToAll();

void setUserData(WindowHandle window, void* data);
[[nodiscard]] void* userData(WindowHandle window);
[[nodiscard]] QString windowClassName(WindowHandle window);

// A top-level window of this process with that class and exactly that title.
[[nodiscard]] WindowHandle findWindow(const QString& className, const QString& title);

enum class ShowCommand { normal, restore, showNoActivate };
void showWindow(QWindow* window, ShowCommand command);
// The window's constant alpha, as a layered window's: 0 fully transparent, 255 opaque.
// Honoured where the window system composites windows (a compositing window manager,
// Wayland's opacity protocol where offered); a bare X server without a compositor draws
// the window opaque whatever its alpha. The value is kept on the window either way.
void setWindowAlpha(WindowHandle window, quint8 alpha);
[[nodiscard]] bool isMinimized(WindowHandle window);
void setForegroundWindow(WindowHandle window);

// The client rectangle in physical pixels, with its origin at (0, 0).
[[nodiscard]] QRect clientRect(WindowHandle window);
// The outer rectangle in physical screen coordinates.
[[nodiscard]] QRect windowRect(WindowHandle window);
// Makes child a child window of parent (it keeps its own visibility).
void setParent(QWindow* child, WindowHandle parent);
// Moves a child window to rect (physical, relative to its parent's client area).
void moveWindow(QWindow* window, const QRect& rect, bool repaint);
void setFocus(QWindow* window);

inline constexpr quint32 windowPosNoZOrder = 0x0004;
inline constexpr quint32 windowPosNoActivate = 0x0010;
// Moves and sizes a top-level window to the outer rectangle rect (physical).
void setWindowPos(WindowHandle window, const QRect& rect, quint32 flags);
// rect (a client rectangle in physical pixels) enlarged by the frame that a window of
// that style has at that DPI. The frame belongs to the window manager here: it is known
// once a window has been mapped (the one given, when given) and taken as none before.
[[nodiscard]] QRect adjustWindowRectForDpi(const QRect& rect, quint32 style, int dpi,
                                           WindowHandle window = nullptr);

// DPI: the screen's logical DPI times its device pixel ratio (96 at 100 %).
inline constexpr int defaultDpi = 96;
[[nodiscard]] int dpiForWindow(WindowHandle window);
// The DPI of the monitor nearest to point (physical screen coordinates).
[[nodiscard]] int dpiForMonitorNearest(const QPoint& point);
// The primary monitor's work area in physical pixels; nullopt without a screen.
[[nodiscard]] std::optional<QRect> primaryWorkArea();
// Whether Qt will find somewhere to open a window, asked before the application object
// exists (Qt aborts the process when its platform cannot start). The platform is the one
// Qt would take: "-platform" among the arguments, else QT_QPA_PLATFORM (a list separated
// by ";" when several are tried), else X11 or, in a Wayland session, Wayland. X11 is
// available when its display server answers, Wayland when WAYLAND_DISPLAY is set; every
// other platform plug-in (offscreen, vnc, eglfs, …) stands on its own.
[[nodiscard]] bool graphicalSessionAvailable(int argc, char** argv);

// The platform list Qt is asked for: "-platform" among the arguments, else QT_QPA_PLATFORM
// (empty: the desktop's own).
[[nodiscard]] QByteArray requestedPlatforms(int argc, char** argv);
// The names in such a list, in the order Qt tries them, without their options
// ("offscreen:configfile=…" is "offscreen").
[[nodiscard]] QList<QByteArray> platformNames(const QByteArray& platforms);

// Picks Qt Quick's render loop before the application object exists. Where text goes
// through FreeType (Linux), Qt 6.4's threaded loop shares font faces between the GUI
// thread and the render thread, and a face the render thread lets go of can be freed while
// the GUI thread still measures text with it: the program crashed opening a sale's page
// after a sale. There the scene is drawn on the GUI thread ("basic"). A loop the user
// chose (QSG_RENDER_LOOP) is kept, except "threaded" where the scene is drawn in software
// (drawnInSoftware): Qt 6.4's software threaded loop draws shapes whose items are being
// destroyed and can hang for good when its window goes, so there it is "basic" too.
// True when the user's choice was set aside.
bool chooseRenderLoop(bool drawnInSoftware);

// Lets the frame scale with the DPI. Qt scales the whole window by itself: always true.
bool enableNonClientDpiScaling(WindowHandle window);

// The dark title-bar attribute. Applied as far as the platform allows (the
// _GTK_THEME_VARIANT hint under X11, nothing elsewhere); the chosen value is recorded
// on the window either way. Returns whether the platform took it.
bool setDarkTitleBar(WindowHandle window, bool dark);
[[nodiscard]] std::optional<bool> darkTitleBar(WindowHandle window);

// Delivers a message of that kind (colour scheme or font change) to every window.
void broadcastMessage(MessageKind kind);

// Ends the event loop with code from its next turn.
void postQuitMessage(int code);

// The Qt window behind a handle (for the engine, which sees windows as QWindow).
[[nodiscard]] QWindow* asQWindow(WindowHandle window);

// The QEvent types synthesised for messages that Qt has no event for.
[[nodiscard]] QEvent::Type messageEventType(MessageKind kind);

}  // namespace pazuno::host::platform
