/*
 * Puts a window system of classes, handles and message procedures on top of QWindow. A registered
 * class supplies the procedure; createWindow builds a NativeWindow from it, whose Qt events and
 * own notices become messages for that procedure, and what the procedure passes on reaches
 * defaultWindowProcedure, which hands it back to Qt or applies a default. Handles are checked
 * against the list of live windows, so calls on a destroyed window do nothing or return an empty
 * value. Callers give and get rectangles in physical pixels while Qt works in logical ones, so the
 * helpers at the top convert at each crossing. The class table and the window list have no lock
 * and belong to the GUI thread.
 */
#include "platform/window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <cmath>
#include <limits>

#ifdef PAZUNO_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace pazuno::host::platform {

namespace {

QHash<QString, WindowClass>& classes() {
    static QHash<QString, WindowClass> registered;
    return registered;
}

// Every window of this process that has not been destroyed, in creation order.
QList<NativeWindow*>& liveWindows() {
    static QList<NativeWindow*> windows;
    return windows;
}

// Combines both ways a screen can be scaled: 96 logical dots per inch at a pixel ratio of 1.5 give
// 144.
int dpiOfScreen(const QScreen* screen) {
    if (!screen) return defaultDpi;
    return static_cast<int>(std::lround(screen->logicalDotsPerInch() * screen->devicePixelRatio()));
}

// Screens keep their origin in both coordinate systems; only distances scale.
QPoint toPhysical(const QPoint& p, const QScreen* screen) {
    if (!screen) return p;
    const QPoint o = screen->geometry().topLeft();
    const qreal r = screen->devicePixelRatio();
    // With the origin at x 1920 and a ratio of 2, logical 2020 lies 100 from the origin and
    // becomes 1920 + 200 = 2120.
    return o + QPoint(static_cast<int>(std::lround((p.x() - o.x()) * r)),
                      static_cast<int>(std::lround((p.y() - o.y()) * r)));
}

// The inverse of toPhysical, except for rounding: at ratio 2 a physical distance of 101 becomes
// 51, which converts back to 102.
QPoint toLogical(const QPoint& p, const QScreen* screen) {
    if (!screen) return p;
    const QPoint o = screen->geometry().topLeft();
    const qreal r = screen->devicePixelRatio();
    return o + QPoint(static_cast<int>(std::lround((p.x() - o.x()) / r)),
                      static_cast<int>(std::lround((p.y() - o.y()) / r)));
}

QSize scaled(const QSize& s, qreal factor) {
    return {static_cast<int>(std::lround(s.width() * factor)),
            static_cast<int>(std::lround(s.height() * factor))};
}

QRect physicalGeometryOf(const QScreen* screen) {
    if (!screen) return {};
    return {screen->geometry().topLeft(),
            scaled(screen->geometry().size(), screen->devicePixelRatio())};
}

// Takes the first screen that contains the point, else the one whose edge is closest. The result
// is null only when there is no screen at all.
QScreen* screenNearest(const QPoint& physicalPoint) {
    QScreen* best = QGuiApplication::primaryScreen();
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect r = physicalGeometryOf(screen);
        if (r.contains(physicalPoint)) return screen;
        // Zero while the point is within the screen's horizontal span. For a screen over x 0 to
        // 1919, a point at 2000 is 81 away.
        const qint64 dx =
            std::max({0, r.left() - physicalPoint.x(), physicalPoint.x() - r.right()});
        const qint64 dy =
            std::max({0, r.top() - physicalPoint.y(), physicalPoint.y() - r.bottom()});
        const qint64 distance = dx * dx + dy * dy;
        // Squared distances order the screens as well as real ones would; on a tie the earlier
        // screen stays.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = screen;
        }
    }
    return best;
}

// Zero marks a slot not yet registered, which works because Qt hands out types from QEvent::User
// upwards. Registering once per slot keeps the type the same for the whole run.
QEvent::Type registeredType(int& slot) {
    if (slot == 0) slot = QEvent::registerEventType();
    return static_cast<QEvent::Type>(slot);
}

}  // namespace

// Kinds that Qt has no event for get a type of their own; the others borrow the nearest Qt type,
// so that the event in a message always has a type to go with its kind.
QEvent::Type messageEventType(MessageKind kind) {
    static int nonClientCreate = 0;
    static int minMax = 0;
    static int dpi = 0;
    switch (kind) {
        case MessageKind::nonClientCreate:
            return registeredType(nonClientCreate);
        case MessageKind::getMinMaxInfo:
            return registeredType(minMax);
        case MessageKind::dpiChanged:
            return registeredType(dpi);
        case MessageKind::colorSchemeChanged:
            return QEvent::ThemeChange;
        case MessageKind::fontChange:
            return QEvent::ApplicationFontChange;
        case MessageKind::destroy:
            return QEvent::Destroy;
        case MessageKind::close:
            return QEvent::Close;
        case MessageKind::size:
            return QEvent::Resize;
        case MessageKind::activate:
            return QEvent::FocusIn;
        case MessageKind::other:
            return QEvent::None;
    }
    return QEvent::None;
}

// A QWindow that offers its events to its class's procedure first. It holds a copy of the class,
// so it does not depend on the class table afterwards. destroyWindow ends its life in two steps:
// the destroyed flag at once, the deletion later from the event loop.
class NativeWindow final : public QWindow {
public:
    NativeWindow(WindowClass windowClass, quint32 style)
        : m_class(std::move(windowClass)), m_style(style) {
        setFlags(Qt::Window);
        setSurfaceType(QSurface::RasterSurface);
        // A move to another screen changes the DPI as much as a new setting on the same screen
        // does, so the watch moves along and the value is compared at once.
        connect(this, &QWindow::screenChanged, this, [this](QScreen* screen) {
            watchScreen(screen);
            checkDpi();
        });
        watchScreen(screen());
        m_dpi = dpiOfScreen(screen());
    }

    ~NativeWindow() override {
        // destroyWindow has normally done this already; here it covers a window deleted in another
        // way, whose pointer must not stay in the list.
        liveWindows().removeAll(this);
        // Child windows belong to whoever made them (the engine owns its view): hand them
        // back hidden instead of deleting them with us.
        for (QObject* child : children()) {
            if (auto* w = qobject_cast<QWindow*>(child)) {
                w->setVisible(false);
                w->setParent(nullptr);
            }
        }
    }

    const WindowClass& windowClass() const { return m_class; }
    quint32 style() const { return m_style; }
    // Belongs to the caller: it is stored and returned, never freed here.
    void* userData = nullptr;
    // Empty until setDarkTitleBar is called, which tells "never chosen" from "light".
    std::optional<bool> darkTitleBar;
    bool destroyed = false;

    // Once the window is destroyed its procedure is not called again, since the data behind it may
    // be gone; the default handling takes over.
    MessageResult dispatch(Message& message) {
        if (destroyed || !m_class.procedure) return defaultWindowProcedure(this, message);
        return m_class.procedure(this, message);
    }

    // Goes past the override below. Calling event() from the default procedure instead would
    // dispatch the same event again without end.
    bool baseEvent(QEvent* event) { return QWindow::event(event); }

    // Runs the procedure before returning, with an event on the stack: neither the message nor its
    // event may be kept.
    MessageResult send(MessageKind kind) {
        QEvent event(messageEventType(kind));
        Message message{kind, &event};
        return dispatch(message);
    }

    // Lets the procedure set the smallest and largest outer size in physical pixels, then gives
    // them to Qt as logical client sizes.
    void queryTrackingSizes() {
        const qreal ratio = devicePixelRatio();
        constexpr int unbounded = (1 << 24) - 1;  // Qt's largest window size
        MinMaxInfo info{scaled(minimumSize(), ratio), QSize(unbounded, unbounded)};
        QEvent event(messageEventType(MessageKind::getMinMaxInfo));
        Message message{MessageKind::getMinMaxInfo, &event};
        message.minMaxInfo = &info;
        dispatch(message);
        // Qt sizes the client area; the tracking sizes include the frame.
        const QMargins frame = frameMargins();
        const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
        auto client = [&](const QSize& outer) {
            // An outer size of 800 x 600 at ratio 2 with a 30-high title bar becomes 400 x 300,
            // then 400 x 270. A frame larger than the size gives 0 instead of a negative value.
            return (scaled(outer, 1.0 / ratio) - frameSize).expandedTo(QSize(0, 0));
        };
        setMinimumSize(client(info.minTrackSize));
        // Qt's own maximum stays untouched unless the procedure lowered at least one side.
        if (info.maxTrackSize.width() < unbounded || info.maxTrackSize.height() < unbounded)
            setMaximumSize(client(info.maxTrackSize));
    }

protected:
    bool event(QEvent* event) override {
        // Events still arrive between destroyWindow and the deletion; they go straight to Qt.
        if (destroyed) return QWindow::event(event);
        MessageKind kind = MessageKind::other;
        switch (event->type()) {
            case QEvent::Close:
                kind = MessageKind::close;
                break;
            case QEvent::Resize:
                kind = MessageKind::size;
                break;
            case QEvent::FocusIn:
                kind = MessageKind::activate;
                break;
            default:
                break;
        }
        Message message{kind, event};
        const MessageResult result = dispatch(message);
        // The three translated kinds count as handled whatever the procedure returns. For the rest
        // its result decides, and the default procedure returns what QWindow said.
        return kind == MessageKind::other ? result != 0 : true;
    }

private:
    void watchScreen(QScreen* screen) {
        // Otherwise the screen the window has left would go on triggering checkDpi.
        disconnect(m_screenDpi);
        if (screen)
            m_screenDpi =
                connect(screen, &QScreen::logicalDotsPerInchChanged, this, [this] { checkDpi(); });
    }

    void checkDpi() {
        const int dpi = dpiOfScreen(screen());
        // Several signals lead here for one change; only a value that differs from the last one
        // announced sends a message.
        if (dpi == m_dpi || destroyed) return;
        // Stored before the dispatch, so that a procedure that moves the window in reply does not
        // set off the same notice again.
        m_dpi = dpi;
        QEvent event(messageEventType(MessageKind::dpiChanged));
        Message message{MessageKind::dpiChanged, &event};
        message.newDpi = dpi;
        // Qt keeps the window's logical geometry across screens: suggest the same logical
        // rectangle at the new scale.
        message.suggestedRect = windowRect(this);
        dispatch(message);
        // The system asks for the tracking sizes again at the new DPI.
        if (!destroyed) queryTrackingSizes();
    }

    WindowClass m_class;
    quint32 m_style;
    int m_dpi = defaultDpi;
    QMetaObject::Connection m_screenDpi;
};

// The first registration of a name stands: a second one is refused, as are an empty name and a
// class without a procedure.
bool registerWindowClass(const WindowClass& windowClass) {
    if (windowClass.name.isEmpty() || !windowClass.procedure ||
        classes().contains(windowClass.name))
        return false;
    classes().insert(windowClass.name, windowClass);
    return true;
}

// Windows already passed to destroyWindow no longer block this, as they have left the list and
// carry their own copy of the class. An unknown name gives false too.
bool unregisterWindowClass(const QString& name) {
    for (NativeWindow* w : liveWindows())
        if (w->windowClass().name == name) return false;  // still in use
    return classes().remove(name) > 0;
}

bool isWindowClassRegistered(const QString& name) { return classes().contains(name); }

WindowHandle createWindow(const QString& className, const QString& title, quint32 style,
                          const QRect& outerRect, void* createParam) {
    const auto it = classes().constFind(className);
    if (it == classes().constEnd() || !qGuiApp) return nullptr;

    static bool fontWatch = false;
    // One connection serves every window. Without the flag each new window would add another, and
    // a font change would be broadcast once per connection.
    if (!fontWatch) {
        fontWatch = true;
        QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp,
                         [] { broadcastMessage(MessageKind::fontChange); });
    }

    auto* window = new NativeWindow(*it, style);
    // Listed before the first message, so that the procedure can already use the handle:
    // setUserData, for one, ignores windows that are not in the list.
    liveWindows().append(window);
    window->setTitle(title);
    if (!it->icon.isNull()) window->setIcon(it->icon);
    window->setCursor(QCursor(it->cursor));

    // The top-left corner alone picks the screen, and with it the ratio for the whole rectangle.
    QScreen* screen = screenNearest(outerRect.topLeft());
    if (screen) window->setScreen(screen);
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    const QPoint position = toLogical(outerRect.topLeft(), screen);
    // The frame is the window manager's and unknown until the window is mapped: the size
    // asked for becomes the client size, and the position is that of the frame.
    window->setGeometry(QRect(position, scaled(outerRect.size(), 1.0 / ratio)));
    window->setFramePosition(position);

    // The first message the window is sent from here, ahead of the platform window. createParam
    // travels only with this one, so a procedure that needs it later has to store it now.
    QEvent event(messageEventType(MessageKind::nonClientCreate));
    Message message{MessageKind::nonClientCreate, &event};
    message.createParam = createParam;
    window->dispatch(message);

    window->create();
    if (!window->handle()) {
        // Goes through destroyWindow so that the procedure receives its destroy message and can
        // release what it set up on nonClientCreate.
        destroyWindow(window);
        return nullptr;
    }
    window->queryTrackingSizes();
    return window;
}

void destroyWindow(WindowHandle window) {
    if (!isWindow(window) || window->destroyed) return;
    // Sent while the window is still listed, so that the procedure can read its user data one last
    // time.
    window->send(MessageKind::destroy);
    // Set before hiding, so that events caused by the hiding no longer reach the procedure.
    window->destroyed = true;
    liveWindows().removeAll(window);
    window->setVisible(false);
    // We may be inside one of this window's own messages: release it from the event loop.
    window->deleteLater();
}

// Compares the pointer and never follows it, so a handle whose window has been deleted may be
// passed.
bool isWindow(WindowHandle window) { return window && liveWindows().contains(window); }

MessageResult defaultWindowProcedure(WindowHandle window, Message& message) {
    if (!window) return 0;
    switch (message.kind) {
        case MessageKind::close:
            // The default answer to a close request destroys the window.
            if (message.event) message.event->accept();
            // Only marks and hides the window and queues its deletion, so the event code that
            // called this can still return through it.
            destroyWindow(window);
            return 0;
        case MessageKind::nonClientCreate:
            return 1;  // go on creating the window
        case MessageKind::other:
            // A result of 1 tells event() that Qt used the event.
            return message.event && window->baseEvent(message.event) ? 1 : 0;
        case MessageKind::size:
        case MessageKind::activate:
            // Qt still needs these for its own handling, even though the procedure has seen them.
            if (message.event) window->baseEvent(message.event);
            return 0;
        // The remaining kinds are notices or questions without a default action; a MinMaxInfo
        // keeps the values it came with.
        default:
            return 0;
    }
}

void postCloseRequest(WindowHandle window) {
    if (!isWindow(window)) return;
    QPointer<QWindow> guard(window);
    QMetaObject::invokeMethod(
        window,
        [guard, window] {
            // Much can happen before the queued call runs. The list check catches a window
            // destroyed but not yet deleted; the guard catches a deleted one, even if a new window
            // has taken its address.
            if (!guard || !isWindow(window)) return;
            QCloseEvent event;
            Message message{MessageKind::close, &event};
            window->dispatch(message);
        },
        Qt::QueuedConnection);
}

void postCloseRequestToAll() {
    // The list can be walked directly because the requests are only queued: no window closes
    // during the loop.
    for (NativeWindow* window : liveWindows()) postCloseRequest(window);
}

void broadcastMessage(MessageKind kind) {
    // Works on a copy, because a procedure may create or destroy windows while it handles the
    // message. The check below skips those destroyed by an earlier one.
    const auto windows = liveWindows();
    for (NativeWindow* window : windows)
        if (isWindow(window)) window->send(kind);
}

void setUserData(WindowHandle window, void* data) {
    if (isWindow(window)) window->userData = data;
}

void* userData(WindowHandle window) { return isWindow(window) ? window->userData : nullptr; }

QString windowClassName(WindowHandle window) {
    return isWindow(window) ? window->windowClass().name : QString();
}

WindowHandle findWindow(const QString& className, const QString& title) {
    // Both texts must match exactly, including case; among equals the window created first wins.
    for (NativeWindow* window : liveWindows())
        if (window->windowClass().name == className && window->title() == title) return window;
    return nullptr;
}

void showWindow(QWindow* window, ShowCommand command) {
    if (!window) return;
    switch (command) {
        case ShowCommand::normal:
            window->showNormal();
            window->requestActivate();
            break;
        // Does not ask for activation, unlike normal; a caller that wants the window in front
        // follows with setForegroundWindow.
        case ShowCommand::restore:
            window->showNormal();
            break;
        case ShowCommand::showNoActivate:
            window->setVisible(true);
            break;
    }
}

namespace {
// What a platform plug-in without window opacity (offscreen, minimal, …) says on every call.
QtMessageHandler g_beforeOpacity = nullptr;
// In place only while setWindowAlpha sets the opacity. The message handler is one for the whole
// process, so every other message that comes by has to be handed on.
void withoutTheOpacityNotice(QtMsgType type, const QMessageLogContext& context,
                             const QString& text) {
    if (type == QtWarningMsg &&
        text == QLatin1String("This plugin does not support setting window opacity"))
        return;
    if (g_beforeOpacity) g_beforeOpacity(type, context, text);
}
}  // namespace

void setWindowAlpha(WindowHandle window, quint8 alpha) {
    if (!isWindow(window)) return;
    // Where the plug-in cannot make a window transparent it says so on every call; the
    // window keeps the value either way (the engine reads it), so that notice is dropped.
    g_beforeOpacity = qInstallMessageHandler(withoutTheOpacityNotice);
    // Maps 0 to 255 onto Qt's 0.0 to 1.0: 255 is fully opaque, 51 gives 0.2.
    window->setOpacity(alpha / 255.0);
    qInstallMessageHandler(g_beforeOpacity);
    g_beforeOpacity = nullptr;
}

bool isMinimized(WindowHandle window) {
    return isWindow(window) && (window->windowStates() & Qt::WindowMinimized);
}

void setForegroundWindow(WindowHandle window) {
    if (!isWindow(window)) return;
    window->raise();
    window->requestActivate();
}

// The origin is always (0, 0), as client coordinates start at the window's own corner; only the
// size carries information.
QRect clientRect(WindowHandle window) {
    if (!isWindow(window)) return {};
    return {QPoint(0, 0), scaled(window->size(), window->devicePixelRatio())};
}

QRect windowRect(WindowHandle window) {
    if (!isWindow(window)) return {};
    // Includes the window manager's frame, unlike clientRect.
    const QRect frame = window->frameGeometry();
    return {toPhysical(frame.topLeft(), window->screen()),
            scaled(frame.size(), window->devicePixelRatio())};
}

void setParent(QWindow* child, WindowHandle parent) {
    if (!child || !isWindow(parent)) return;
    child->setParent(parent);
}

void moveWindow(QWindow* window, const QRect& rect, bool repaint) {
    if (!window) return;
    // A child's position counts from its parent's corner, so the parent's ratio applies and no
    // screen origin is involved: at ratio 2, (100, 50) with 400 x 300 becomes (50, 25) with 200 x
    // 150.
    const QWindow* reference = window->parent() ? window->parent() : window;
    const qreal ratio = reference->devicePixelRatio();
    window->setGeometry(QRect(QPoint(static_cast<int>(std::lround(rect.x() / ratio)),
                                     static_cast<int>(std::lround(rect.y() / ratio))),
                              scaled(rect.size(), 1.0 / ratio)));
    if (repaint) window->requestUpdate();
}

void setFocus(QWindow* window) {
    // A window's own visible flag says nothing about its parents, hence the walk up the chain
    // below.
    if (!window || !window->isVisible()) return;
    // Focus can only move into a window that is on screen.
    for (const QWindow* w = window; w; w = w->parent())
        if (!w->isVisible()) return;
    window->requestActivate();
}

void setWindowPos(WindowHandle window, const QRect& rect, quint32 flags) {
    if (!isWindow(window)) return;
    const QRect current = windowRect(window);
    // Setting the rectangle the window already has would only cause needless work; the flags are
    // not looked at in that case.
    if (rect == current) return;
    // The ratio is that of the screen the rectangle lies on, which may not be the one the window
    // is leaving.
    QScreen* screen = screenNearest(rect.topLeft());
    const qreal ratio = screen ? screen->devicePixelRatio() : window->devicePixelRatio();
    const QMargins frame = window->frameMargins();
    const QSize outer = scaled(rect.size(), 1.0 / ratio);
    // Qt's resize takes the client size, so the frame comes off: 1000 x 800 at ratio 2 is 500 x
    // 400 outside, and 500 x 370 inside a 30-high title bar.
    window->resize(outer.width() - frame.left() - frame.right(),
                   outer.height() - frame.top() - frame.bottom());
    window->setFramePosition(toLogical(rect.topLeft(), screen));
    if (!(flags & windowPosNoZOrder)) window->raise();
    if (!(flags & windowPosNoActivate)) window->requestActivate();
}

QRect adjustWindowRectForDpi(const QRect& rect, quint32 style, int dpi, WindowHandle window) {
    Q_UNUSED(style);
    // Without a live window the frame is unknown, and the rectangle comes back unchanged.
    if (!isWindow(window)) return rect;
    const qreal factor = static_cast<qreal>(dpi) / defaultDpi;
    const QMargins m = window->frameMargins();
    auto px = [factor](int v) { return static_cast<int>(std::lround(v * factor)); };
    // Grows a client rectangle by the frame on each side. At twice the default DPI a top margin of
    // 30 moves the top edge up by 60.
    return rect.adjusted(-px(m.left()), -px(m.top()), px(m.right()), px(m.bottom()));
}

int dpiForWindow(WindowHandle window) {
    return isWindow(window) ? dpiOfScreen(window->screen()) : defaultDpi;
}

int dpiForMonitorNearest(const QPoint& point) { return dpiOfScreen(screenNearest(point)); }

// The part of the primary screen that panels leave free, in physical pixels. No screen and an
// empty area both give no value, so a caller never receives an empty rectangle.
std::optional<QRect> primaryWorkArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return std::nullopt;
    const QRect area = screen->availableGeometry();
    if (area.isEmpty()) return std::nullopt;
    return QRect(toPhysical(area.topLeft(), screen),
                 scaled(area.size(), screen->devicePixelRatio()));
}

QByteArray requestedPlatforms(int argc, char** argv) {
    QByteArray platforms = qgetenv("QT_QPA_PLATFORM");
    // The command line beats the environment, and the last -platform beats earlier ones. The bound
    // leaves out a -platform at the very end, which has no value after it.
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "-platform") == 0) platforms = argv[i + 1];
    return platforms;
}

QList<QByteArray> platformNames(const QByteArray& platforms) {
    QList<QByteArray> names;
    // The order of preference is kept and empty entries drop out: "wayland;;xcb:a=b" gives
    // "wayland" and "xcb".
    for (const QByteArray& entry : platforms.split(';')) {
        const qsizetype options = entry.indexOf(':');  // "offscreen:configfile=…"
        const QByteArray name = (options < 0 ? entry : entry.left(options)).trimmed();
        if (!name.isEmpty()) names << name;
    }
    return names;
}

// Needs no application object: it looks only at the arguments, the environment and, for X11, a
// connection of its own. One usable platform in the list is enough.
bool graphicalSessionAvailable(int argc, char** argv) {
    const QByteArray platforms = requestedPlatforms(argc, argv);
    const auto x11Answers = [] {
#ifdef PAZUNO_HAVE_XCB
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        // xcb_connect returns an object even when it fails, so the error has to be asked for, and
        // the object has to be disconnected in either case.
        const bool ok = connection && xcb_connection_has_error(connection) == 0;
        if (connection) xcb_disconnect(connection);
        return ok;
#else
        return !qEnvironmentVariableIsEmpty("DISPLAY");
#endif
    };
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const QList<QByteArray> names = platformNames(platforms);
    // With no platform named either display system will do; the Wayland test comes first as it
    // costs no connection.
    if (names.isEmpty()) return wayland || x11Answers();
    for (const QByteArray& name : names) {
        if (name == "xcb") {
            if (x11Answers()) return true;
        } else if (name.startsWith("wayland")) {
            if (wayland) return true;
        } else {
            // Any other platform, such as offscreen, is taken as usable without a test.
            return true;
        }
    }
    return false;
}

// Works through the environment, so it has to run before Qt Quick sets up its render loop and
// reads the variable. True means that a "threaded" asked for was replaced.
bool chooseRenderLoop(bool drawnInSoftware) {
    if (drawnInSoftware && qgetenv("QSG_RENDER_LOOP") == "threaded") {
        qputenv("QSG_RENDER_LOOP", "basic");
        return true;
    }
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    // Only fills a gap: a value that is already set stays, apart from the case above.
    if (qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP")) qputenv("QSG_RENDER_LOOP", "basic");
#endif
    return false;
}

bool enableNonClientDpiScaling(WindowHandle) { return true; }

bool setDarkTitleBar(WindowHandle window, bool dark) {
    if (!isWindow(window)) return false;
    // Remembered even where no frame can be changed, so darkTitleBar returns the choice although
    // this call returns false.
    window->darkTitleBar = dark;
#ifdef PAZUNO_HAVE_XCB
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        if (!connection) return false;
        auto intern = [connection](const char* name) -> xcb_atom_t {
            // The 0 asks the server to create the atom if it does not exist yet. Waiting for the
            // reply costs one round trip per name.
            const auto cookie =
                xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
            const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            // The reply was allocated by xcb and is the caller's to free; free accepts the null of
            // a failed request.
            std::free(reply);
            return atom;
        };
        // Window managers and decorations that follow GTK read this hint to draw a dark frame.
        const xcb_atom_t variant = intern("_GTK_THEME_VARIANT");
        const xcb_atom_t utf8 = intern("UTF8_STRING");
        if (variant == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE) return false;
        const QByteArray value = dark ? QByteArrayLiteral("dark") : QByteArrayLiteral("light");
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                            static_cast<xcb_window_t>(window->winId()), variant, utf8, 8,
                            static_cast<uint32_t>(value.size()), value.constData());
        // The change has no reply to wait for, so without the flush it could sit in the buffer.
        xcb_flush(connection);
        return true;
    }
#endif
    return false;
}

std::optional<bool> darkTitleBar(WindowHandle window) {
    return isWindow(window) ? window->darkTitleBar : std::nullopt;
}

// Queued, so the exit runs inside the event loop and also works when requested before the loop
// starts, where a direct exit would have no effect. An application object must exist.
void postQuitMessage(int code) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [code] { QCoreApplication::exit(code); },
        Qt::QueuedConnection);
}

// Turns a handle that is no longer live into null, which showWindow and the other functions taking
// a QWindow ignore.
QWindow* asQWindow(WindowHandle window) { return isWindow(window) ? window : nullptr; }

}  // namespace pazuno::host::platform
