#pragma once
// Drives the real bundle the way a person at the keyboard does: the local API with its
// demo shop, a virtual X server of our own, the `pazuno` program on it with private
// folders, and keys typed through the X server. What the program does is read from the
// outside: its diagnostic lines (PAZUNO_HOST_DIAGNOSTICS=1, one "[App] route: …" line per
// location) and the local API's request lines. Every wait is a bounded poll whose deadline
// is scaled by PAZUNO_TEST_TIME_FACTOR.
//
// A QML error or warning the program prints (a TypeError, a binding loop, …; see
// support/qml_output_trap.h) fails the test that ran it: the session reads the program's
// whole output when the program ends (a restart, or the end of the session).
//
//   DesktopSession session;
//   if (!session.available()) QSKIP(qPrintable(session.unavailableReason()));
//   QVERIFY2(session.start(), qPrintable(session.failure()));
//   QVERIFY2(session.app().waitForRoute("/auth/login"), qPrintable(session.failure()));
//   session.keyboard().type("admin@demo.pazuno.test");
//   session.keyboard().press("Tab");

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

// Fails the test with what the session saw (its output, the route, a screenshot) when
// condition is false. The description is only put together on failure.
#define PAZUNO_E2E_VERIFY(session, condition, what)                   \
    do {                                                              \
        if (!(condition)) QFAIL(qPrintable((session).failure(what))); \
    } while (false)

namespace pazuno::test::e2e {

// A duration in milliseconds, longer by PAZUNO_TEST_TIME_FACTOR (a sanitizer build).
[[nodiscard]] int scaled(int ms);

// A child process whose standard output and error are collected as they come.
class Child {
public:
    explicit Child(QString name);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void setEnvironment(const QProcessEnvironment& env) { m_process.setProcessEnvironment(env); }
    [[nodiscard]] bool start(const QString& program, const QStringList& arguments);
    // Polls the output until pattern (a regular expression) matches, the process ends or
    // the deadline passes. from: where in the output to begin looking.
    [[nodiscard]] bool waitFor(const QString& pattern, int timeoutMs, qsizetype from = 0);
    // The first capture of pattern in the output, or empty.
    [[nodiscard]] QString captured(const QString& pattern) const;
    [[nodiscard]] QString output() const;
    // Takes in what the process has written so far.
    void collect();
    // The output after a position (see outputSize()).
    [[nodiscard]] QString outputSince(qsizetype from) const;
    [[nodiscard]] qsizetype outputSize() const { return m_output.size(); }
    [[nodiscard]] bool running() const { return m_process.state() != QProcess::NotRunning; }
    [[nodiscard]] qint64 pid() const { return m_process.processId(); }
    // How the process ended ("exit code N", "crashed"), or empty while it runs; asks the
    // system first, since no event loop may have run to notice.
    [[nodiscard]] QString ending();
    // SIGTERM, then a bounded wait; SIGKILL when it did not end. The exit code, or -1.
    int stop(int timeoutMs);
    [[nodiscard]] const QString& name() const { return m_name; }
    [[nodiscard]] qint64 processId() const { return m_process.processId(); }

private:
    QString m_name;
    QProcess m_process;
    QByteArray m_output;
};

// pazuno-local-api on a free 127.0.0.1 port, with a known demo password.
class LocalApi {
public:
    static constexpr auto password = "e2e-Demo-Pass-2026";
    static constexpr auto administrator = "admin@demo.pazuno.test";
    static constexpr auto manager = "manager@demo.pazuno.test";
    static constexpr auto salesperson = "sales@demo.pazuno.test";

    LocalApi();
    // Further command-line options for the server (e.g. "--products", "100000"), set
    // before start().
    void setExtraArguments(QStringList arguments) { m_extraArguments = std::move(arguments); }
    [[nodiscard]] bool start(QString* why);
    // e.g. "http://127.0.0.1:41234/api/v2".
    [[nodiscard]] QString baseUrl() const { return m_baseUrl; }
    // How many requests "METHOD path" (path below the base, e.g. "/auth/login") the server
    // has answered so far.
    [[nodiscard]] int requestCount(const QString& method, const QString& path);
    [[nodiscard]] bool waitForRequest(const QString& method, const QString& path, int atLeast,
                                      int timeoutMs);
    // The network cut and mended: suspend() takes the server off the network (connections
    // are refused, open ones dropped); resume() brings it back on the same port with its
    // data and sign-ins kept. Each waits until the server says it is done.
    [[nodiscard]] bool suspend(int timeoutMs);
    [[nodiscard]] bool resume(int timeoutMs);
    // Every session of the demo accounts ends, with its offline session token, as when the
    // shop's sessions are revoked: the program's next request and its refresh are refused.
    [[nodiscard]] bool endSessions(int timeoutMs);
    [[nodiscard]] Child& process() { return m_child; }

private:
    Child m_child;
    QString m_baseUrl;
    QStringList m_extraArguments;
};

// Xvfb on a display number it picks itself (-displayfd), so parallel tests never meet.
// Its screen is also kept as a file (-fbdir) to be saved as a picture on failure.
class VirtualDisplay {
public:
    VirtualDisplay(QString folder, int width, int height);
    [[nodiscard]] bool start(QString* why);
    [[nodiscard]] QString display() const { return m_display; }  // ":N"
    // Writes the screen as a PNG file; false when it could not be read.
    bool saveScreenshot(const QString& path) const;

private:
    Child m_child;
    QString m_folder;
    int m_width;
    int m_height;
    QString m_display;
};

// What types into the program: its keyboard, whichever way keys reach it.
class Keys {
public:
    virtual ~Keys() = default;
    // Each character as its key; e-mail addresses and passwords as typed by a person.
    virtual bool type(const QString& text) = 0;
    // X key names, e.g. "Tab", "Return", "shift+Tab", "Down", "space".
    virtual bool press(const QString& keys) = 0;
};

// Keys through the X server to the focused window (xdotool).
class Keyboard : public Keys {
public:
    explicit Keyboard(QString display) : m_display(std::move(display)) {}
    bool type(const QString& text) override;
    bool press(const QString& keys) override;
    // Waits until the keyboard focus is on the window with this title.
    bool focusWindow(const QString& title, int timeoutMs);
    // Waits until a window with this title is shown; its id, or empty.
    [[nodiscard]] QString waitForWindow(const QString& title, int timeoutMs);
    // The X window that has the keyboard now (its id), or empty.
    [[nodiscard]] QString focusedWindow();
    // The X window that has the keyboard now, by id, class and title, for a failure's report.
    [[nodiscard]] QString describeFocus() const;
    // Gives the keyboard to a window (an id), as a window manager does when another
    // program's dialog opens or closes: there is none here, and the focus would stay
    // where it was, or nowhere.
    bool giveFocus(const QString& window);
    // Gives the shown windows with this title this size, as a user dragging the edges
    // would (there is no window manager to keep it above its minimum). The program's
    // window and the view inside it share its title; the program fits the view again.
    bool resizeWindow(const QString& title, const QSize& size);
    [[nodiscard]] QString lastError() const { return m_lastError; }

private:
    bool run(const QStringList& arguments, int timeoutMs = 5000);
    // What xdotool printed (trimmed), or empty when it failed.
    [[nodiscard]] QString answer(const QStringList& arguments) const;
    // Asks done() every 100 ms until it holds (true) or the time is up (false).
    static bool poll(const std::function<bool()>& done, int timeoutMs);
    QString m_display;
    QString m_lastError;
};

// Keys for a program on the offscreen platform, which has no window system to type
// through: Qt's evdev keyboard input (a generic plug-in, given to the program in
// QT_QPA_GENERIC_PLUGINS) reads them from a pipe of ours as it would read a keyboard
// device, and hands them to the focused window. Letters, digits, space, ".", "-", "@"
// and the named keys Tab, Return, BackSpace, Escape, Down, Up; "ctrl+" and "shift+".
class PipeKeyboard : public Keys {
public:
    explicit PipeKeyboard(QString path) : m_path(std::move(path)) {}
    ~PipeKeyboard() override;
    PipeKeyboard(const PipeKeyboard&) = delete;
    PipeKeyboard& operator=(const PipeKeyboard&) = delete;
    // Makes the pipe and holds it open (read and write, so the program's open never waits
    // and nothing is lost before it reads).
    [[nodiscard]] bool open(QString* why);
    // The value of QT_QPA_GENERIC_PLUGINS that reads this pipe. The plug-in takes only
    // devices whose path starts with "/dev/", which "/dev/.." followed by ours does.
    [[nodiscard]] QString pluginSpecification() const;
    bool type(const QString& text) override;
    bool press(const QString& keys) override;

private:
    bool key(int code, bool down);
    bool stroke(const QList<int>& modifiers, int code);
    QString m_path;
    int m_fd = -1;
};

// A D-Bus session bus of the session's own (dbus-daemon), with the user's private folders
// and the display: the desktop portal and its GTK back-end start on it when first asked,
// so the program's file dialogs are the desktop's real file chooser, shown on the display
// and driven by keys like the rest. Everything started on the bus ends with it.
class SessionBus {
public:
    SessionBus();
    [[nodiscard]] bool start(const QProcessEnvironment& user, QString* why);
    // e.g. "unix:path=/tmp/dbus-…,guid=…".
    [[nodiscard]] QString address() const { return m_address; }
    [[nodiscard]] Child& process() { return m_child; }

private:
    Child m_child;
    QString m_address;
};

// The bundle's program on a display, with private folders and every outside address
// pointing at the local API or at a closed local port.
class Application {
public:
    explicit Application(QString folder);
    // The Qt platform plug-in it runs on: "xcb" (the default; keys reach it through the
    // display) or "offscreen" (no window system; keys only through a PipeKeyboard).
    void setPlatform(QString platform) { m_platform = std::move(platform); }
    // Further variables of the program's environment, set before start().
    void setExtraEnvironment(QProcessEnvironment env) { m_extra = std::move(env); }
    // The user's private folders (HOME, XDG_*, TMPDIR, created 0700 under the folder) and
    // the display, over this process's environment; empty with *why set when a folder
    // cannot be made.
    [[nodiscard]] std::optional<QProcessEnvironment> userEnvironment(const QString& display,
                                                                     QString* why) const;
    // busAddress: the session bus the program is on; empty: none (desktop services off).
    [[nodiscard]] bool start(const QString& display, const QString& apiBaseUrl, QString* why,
                             const QString& busAddress = {});
    // Waits until the location's path (without its query, except on the lock page) is
    // exactly route and the first frame showing it has been drawn, looking at the lines
    // after the given mark (see mark()).
    [[nodiscard]] bool waitForRoute(const QString& route, int timeoutMs, qsizetype from = 0);
    // The same for the first of several routes; answers it, or empty.
    [[nodiscard]] QString waitForAnyRoute(const QStringList& routes, int timeoutMs,
                                          qsizetype from = 0);
    // The same for the first route matching a regular expression (of the whole path, e.g.
    // "/sales/\\S+"); answers it, or empty.
    [[nodiscard]] QString waitForRouteMatching(const QString& pattern, int timeoutMs,
                                               qsizetype from = 0);
    // Waits until the item holding the keyboard, as the program last named it after the
    // mark, is name: its object name or that of the nearest named item around it (a field's
    // editor answers to the field's name).
    [[nodiscard]] bool waitForFocus(const QString& name, int timeoutMs, qsizetype from = 0);
    // The location the program reported last, or empty.
    [[nodiscard]] QString currentRoute() const;
    // A position in the program's output, to wait only for what comes after it.
    [[nodiscard]] qsizetype mark() const { return m_child.outputSize(); }
    // The QML errors and warnings the program has printed so far, as a failure text;
    // empty when there are none.
    [[nodiscard]] QString qmlVerdict();
    [[nodiscard]] Child& process() { return m_child; }

private:
    Child m_child;
    QString m_folder;
    QString m_platform = QStringLiteral("xcb");
    QProcessEnvironment m_extra;
};

// How a session's screen and window are laid out.
struct SessionOptions {
    // The virtual screen.
    QSize screen{1280, 800};
    // When valid, the program's window takes this client size once it is up (the narrow
    // layout lies below 720 wide); otherwise it keeps the size it opens with.
    QSize window;
    // A session bus with the desktop portal (see SessionBus): the program's save and open
    // dialogs are the real file chooser. Without it the program has no session bus.
    bool desktopPortal = false;
    // Added to the program's environment at every start.
    QProcessEnvironment environment;
};

// The whole set-up for one test: folders, the local API, the display, the program.
class DesktopSession {
public:
    explicit DesktopSession(SessionOptions options = {});
    ~DesktopSession();

    // Whether the tools are on this machine (scripts/setup installs them).
    [[nodiscard]] bool available() const;
    [[nodiscard]] QString unavailableReason() const;

    // Starts the local API, the display and the program, and gives the program's window
    // the keyboard. False with failure() set when anything did not come up.
    [[nodiscard]] bool start();
    // Gives the program's window this size (through the X server, which has no window
    // manager to hold it to its minimum) and waits until the program reports it.
    [[nodiscard]] bool resizeWindow(const QSize& size);
    // Ends the program and starts it again on the same private folders (what it stored is
    // kept: the session, the local database) and the given platform plug-in. Under "xcb"
    // it waits until the window has the keyboard again; under "offscreen" keys() types
    // through a PipeKeyboard.
    [[nodiscard]] bool restartApp(const QString& platform);
    [[nodiscard]] LocalApi& api() { return m_api; }
    [[nodiscard]] Application& app() { return *m_app; }
    [[nodiscard]] Keyboard& keyboard() { return *m_keyboard; }
    // The keys of the running program, on whichever platform it runs.
    [[nodiscard]] Keys& keys();
    [[nodiscard]] QString folder() const { return m_folder.path(); }
    // The whole virtual screen as it is now, or a null image when it cannot be read.
    [[nodiscard]] QImage screen();

    // What went wrong, for a failing check: the last reported route, the program's and
    // the server's output, and the path of a screenshot taken now.
    [[nodiscard]] QString failure(const QString& what = {});

private:
    // Ends the test with a failure when the program printed a QML error or warning.
    void failOnQmlProblems(Application& app);

    SessionOptions m_options;
    QTemporaryDir m_folder;
    LocalApi m_api;
    std::unique_ptr<VirtualDisplay> m_display;
    std::unique_ptr<SessionBus> m_bus;
    std::unique_ptr<Application> m_app;
    std::unique_ptr<Keyboard> m_keyboard;
    std::unique_ptr<PipeKeyboard> m_pipeKeyboard;
    int m_restarts = 0;
    QString m_why;
    int m_screenshots = 0;
};

}  // namespace pazuno::test::e2e
