/*
 * Runs the built program end to end against a local API server on a private Xvfb screen, with keys
 * sent by xdotool or through a named pipe. Child wraps a long-running process and gathers its
 * output in one growing buffer; the classes around it learn what happened by waiting for lines
 * there. Waits tied to one action take an offset into that buffer, so older lines cannot satisfy
 * them. DesktopSession::start() brings up the API, the display, the optional bus and then the
 * program, which needs the addresses of the others; the destructor ends the program first. Errors
 * are collected as text for failure().
 */
#include "desktop_session.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QtEndian>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <map>

#include "core/config/settings.h"
#include "support/qml_output_trap.h"
#include "support/test_time.h"

namespace pazuno::test::e2e {

namespace {

const QString kBundle = QStringLiteral(PAZUNO_BUNDLE_DIR);
const QString kLocalApi = QStringLiteral(PAZUNO_LOCAL_API_PROGRAM);

// Nothing listens on port 9: an address pointing there fails at once, never leaves the
// machine and never waits.
const QString kClosedPort = QStringLiteral("http://127.0.0.1:9");

// mkpath() also succeeds for a folder that exists, so a restart can reuse the user's folders. Only
// the last folder of the path is restricted to its owner; parents created on the way keep default
// permissions.
bool makePrivateFolder(const QString& path) {
    if (!QDir().mkpath(path)) return false;
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

int scaled(int ms) { return pazuno::test::scaledWait(ms); }

// ---------------------------------------------------------------- Child

Child::Child(QString name) : m_name(std::move(name)) {
    // Patterns are matched against one stream, so it does not matter whether a line was written to
    // standard output or standard error.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // A child must not depend on the folder the test was started from, so relative paths resolve
    // from the root.
    m_process.setWorkingDirectory(QDir::rootPath());
}

Child::~Child() { stop(scaled(3000)); }

// True means that the process was launched, not that it is ready. Callers follow up with waitFor()
// on a line it prints once it is up.
bool Child::start(const QString& program, const QStringList& arguments) {
    m_process.start(program, arguments);
    return m_process.waitForStarted(scaled(5000));
}

// No event loop runs here, so waitForReadyRead(0) makes QProcess fetch what is waiting in the
// pipe. Output is only appended, which keeps earlier offsets into m_output valid.
void Child::collect() {
    m_process.waitForReadyRead(0);
    m_output += m_process.readAll();
}

// Waits until the pattern matches somewhere after byte offset from. ^ and $ match at line breaks.
// The buffer is checked before the clock, so a line already there succeeds even with a timeout of
// 0.
bool Child::waitFor(const QString& pattern, int timeoutMs, qsizetype from) {
    const QRegularExpression re(pattern, QRegularExpression::MultilineOption);
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        collect();
        // The text from the offset on is matched again each round, so a line that arrives in two
        // reads is found once its rest is there.
        if (re.match(QString::fromUtf8(m_output.mid(from))).hasMatch()) return true;
        // On timeout or when the process has ended, one last read and match follow: a line printed
        // just before the exit still counts.
        if (timer.elapsed() > timeoutMs || !running()) {
            m_process.waitForReadyRead(0);
            collect();
            return re.match(QString::fromUtf8(m_output.mid(from))).hasMatch();
        }
        // Sleeps for at most 50 ms and wakes earlier when output arrives.
        m_process.waitForReadyRead(50);
    }
}

// Gives group 1 of the first match in the whole buffer, or an empty string. It does not read new
// output, so call it after waitFor() has seen the line.
QString Child::captured(const QString& pattern) const {
    return QRegularExpression(pattern, QRegularExpression::MultilineOption)
        .match(QString::fromUtf8(m_output))
        .captured(1);
}

// Empty while the process is running. waitForFinished(0) lets QProcess notice an exit without an
// event loop; the remaining output is then collected, so a later output() includes it.
QString Child::ending() {
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(0)) return {};
    collect();
    return m_process.exitStatus() == QProcess::NormalExit
               ? QStringLiteral("exit code %1").arg(m_process.exitCode())
               : QStringLiteral("crashed");
}

QString Child::output() const { return QString::fromUtf8(m_output); }

QString Child::outputSince(qsizetype from) const { return QString::fromUtf8(m_output.mid(from)); }

// Asks the process to end, then kills it after timeoutMs, so a stuck one can take twice that time.
// Returns -1 when it had to be killed or crashed while stopping. A second call, such as the one
// from the destructor, finds it stopped and returns at once.
int Child::stop(int timeoutMs) {
    if (m_process.state() == QProcess::NotRunning) return m_process.exitCode();
    m_process.terminate();
    if (!m_process.waitForFinished(timeoutMs)) {
        m_process.kill();
        m_process.waitForFinished(timeoutMs);
        collect();
        return -1;
    }
    collect();
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

// ---------------------------------------------------------------- LocalApi

LocalApi::LocalApi() : m_child(QStringLiteral("local API")) {}

bool LocalApi::start(QString* why) {
    // The child inherits the test's environment, with the account password added as a variable.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PAZUNO_LOCAL_API_PASSWORD"), QString::fromLatin1(password));
    m_child.setEnvironment(env);
    if (!m_child.start(kLocalApi, QStringList{QStringLiteral("--port"), QStringLiteral("0")} +
                                      m_extraArguments)) {
        *why = QStringLiteral("the local API could not be started: ") + kLocalApi;
        return false;
    }
    // It prints its address once it listens; the password line comes after the accounts.
    // A large generated catalogue takes a while to seed.
    if (!m_child.waitFor(QStringLiteral("^  password "),
                         scaled(m_extraArguments.isEmpty() ? 10000 : 120000))) {
        *why = QStringLiteral("the local API did not come up:\n") + m_child.output();
        return false;
    }
    // The address line was printed before the password line just waited for, so it is already in
    // the buffer. Port 0 let the system pick a free port, which is why the address has to be read
    // back.
    m_baseUrl = m_child.captured(QStringLiteral("^Pazuno local API listening on (\\S+)$"));
    // A missing line gives an empty string, which fails this check too. An address other than
    // loopback is refused.
    if (!m_baseUrl.startsWith(QLatin1String("http://127.0.0.1:"))) {
        *why = QStringLiteral("the local API did not say where it listens:\n") + m_child.output();
        return false;
    }
    return true;
}

// Counts since the server started. The path follows the /api/v2 prefix, and the line break at the
// end stops a request for a longer path from being counted: "/a" does not count "/a/b".
int LocalApi::requestCount(const QString& method, const QString& path) {
    m_child.collect();
    const QString line = QStringLiteral("[request] %1 /api/v2%2\n").arg(method, path);
    return static_cast<int>(m_child.output().count(line));
}

bool LocalApi::waitForRequest(const QString& method, const QString& path, int atLeast,
                              int timeoutMs) {
    // The path can hold characters with a meaning in a pattern, such as a dot or a question mark,
    // so the line is escaped.
    const QString line =
        QRegularExpression::escape(QStringLiteral("[request] %1 /api/v2%2\n").arg(method, path));
    // atLeast lines: the pattern repeated, anything between.
    QString pattern = line;
    // For atLeast 2 the pattern becomes line, anything, line. [\s\S] is used because a dot does
    // not match line breaks. The search starts at the beginning of the output, so requests made
    // before the call count as well.
    for (int i = 1; i < atLeast; ++i) pattern += QStringLiteral("[\\s\\S]*") + line;
    return m_child.waitFor(pattern, timeoutMs);
}

bool LocalApi::suspend(int timeoutMs) {
    // Taken before the signal is sent, so that the confirmation of an earlier suspend() is not
    // mistaken for this one.
    const qsizetype from = m_child.outputSize();
    // running() comes first because processId() is 0 without a process, and kill() with 0 would
    // signal the test's own process group.
    if (!m_child.running() || ::kill(pid_t(m_child.processId()), SIGUSR1) != 0) return false;
    return m_child.waitFor(QStringLiteral("^Pazuno local API suspended$"), timeoutMs, from);
}

// The counterpart of suspend(), with the same offset and process check; it returns once the server
// confirms that it is answering again.
bool LocalApi::resume(int timeoutMs) {
    const qsizetype from = m_child.outputSize();
    if (!m_child.running() || ::kill(pid_t(m_child.processId()), SIGUSR2) != 0) return false;
    return m_child.waitFor(QStringLiteral("^Pazuno local API resumed$"), timeoutMs, from);
}

// Uses SIGHUP as its signal and waits for the server's own confirmation, so sessions are gone
// before the test goes on.
bool LocalApi::endSessions(int timeoutMs) {
    const qsizetype from = m_child.outputSize();
    if (!m_child.running() || ::kill(pid_t(m_child.processId()), SIGHUP) != 0) return false;
    return m_child.waitFor(QStringLiteral("^Pazuno local API ended every session$"), timeoutMs,
                           from);
}

// ---------------------------------------------------------------- VirtualDisplay

VirtualDisplay::VirtualDisplay(QString folder, int width, int height)
    : m_child(QStringLiteral("Xvfb")),
      m_folder(std::move(folder)),
      m_width(width),
      m_height(height) {}

bool VirtualDisplay::start(QString* why) {
    // -displayfd 1: it picks a free display number and writes it to its standard output.
    // -fbdir: its screen is a file in our folder, read for screenshots.
    if (!m_child.start(
            QStringLiteral("Xvfb"),
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
             QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(m_width).arg(m_height),
             QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-fbdir"),
             m_folder})) {
        *why = QStringLiteral("Xvfb could not be started");
        return false;
    }
    // Xvfb's messages are merged into the same output, so only a line made of digits is taken as
    // the display number.
    if (!m_child.waitFor(QStringLiteral("^(\\d+)$"), scaled(10000))) {
        *why = QStringLiteral("Xvfb did not report its display:\n") + m_child.output();
        return false;
    }
    // For example, "5" becomes ":5", the form that the DISPLAY variable takes.
    m_display = QLatin1Char(':') + m_child.captured(QStringLiteral("^(\\d+)$"));
    return true;
}

bool VirtualDisplay::saveScreenshot(const QString& path) const {
    // The screen file is an X window dump: a header of big-endian 32-bit fields, a
    // colour map, then the pixels.
    QFile file(m_folder + QStringLiteral("/Xvfb_screen0"));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray data = file.readAll();
    // The highest field read below is number 19, which ends at byte 80, so this check keeps the
    // header reads inside the data.
    if (data.size() < 100) return false;
    // The index counts 32-bit fields, not bytes: field(4) starts at byte 16.
    const auto field = [&data](int index) {
        return qFromBigEndian<quint32>(data.constData() + index * 4);
    };
    const quint32 headerSize = field(0);
    const quint32 width = field(4);
    const quint32 height = field(5);
    const quint32 byteOrder = field(7);
    const quint32 bitsPerPixel = field(11);
    const quint32 bytesPerLine = field(12);
    const quint32 colours = field(19);
    // A colour map entry takes 12 bytes. With a header of 160 bytes and 256 colours, for example,
    // the pixels start at 160 + 3072 = 3232.
    const qsizetype offset = qsizetype(headerSize) + qsizetype(colours) * 12;
    // Only what this display is made with: 24-bit colour in 32-bit little-endian pixels.
    if (field(1) != 7 || bitsPerPixel != 32 || byteOrder != 0 || width == 0 || height == 0 ||
        offset + qsizetype(bytesPerLine) * height > data.size())
        return false;
    // QImage does not copy the bytes it is given, so data has to stay alive while the image is
    // used; copy() gives the saved image its own pixels.
    const QImage image(reinterpret_cast<const uchar*>(data.constData() + offset), int(width),
                       int(height), int(bytesPerLine), QImage::Format_RGB32);
    return image.copy().save(path, "PNG");
}

// ---------------------------------------------------------------- Keyboard

bool Keyboard::run(const QStringList& arguments, int timeoutMs) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points xdotool at the virtual display, so that keys do not go to the desktop of the person
    // running the tests.
    env.insert(QStringLiteral("DISPLAY"), m_display);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("xdotool"), arguments);
    // The timeout is scaled here, so callers pass plain milliseconds; Child::waitFor() takes its
    // timeout as given.
    if (!process.waitForFinished(scaled(timeoutMs))) {
        process.kill();
        process.waitForFinished(1000);
        m_lastError = QStringLiteral("xdotool %1: no answer").arg(arguments.join(QLatin1Char(' ')));
        return false;
    }
    // xdotool also fails this way when a search finds no window, so a non-zero exit code is
    // reported with the text it printed.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_lastError = QStringLiteral("xdotool %1: %2")
                          .arg(arguments.value(0), QString::fromUtf8(process.readAll()));
        return false;
    }
    // Cleared on success, so failure() does not report a keyboard error that was overcome.
    m_lastError.clear();
    return true;
}

bool Keyboard::type(const QString& text) {
    // The "--" ends the options, so a text that starts with a dash is typed and not read as an
    // option.
    return run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"),
                QStringLiteral("--"), text});
}

bool Keyboard::press(const QString& keys) {
    QStringList arguments{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40"),
                          QStringLiteral("--")};
    // Chords are separated by spaces and pressed one after the other: "ctrl+a Tab" becomes two
    // arguments.
    arguments += keys.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return run(arguments);
}

PipeKeyboard::~PipeKeyboard() {
    // Closes only the descriptor; the pipe itself remains in its folder.
    if (m_fd >= 0) ::close(m_fd);
}

bool PipeKeyboard::open(QString* why) {
    const QByteArray path = QFile::encodeName(m_path);
    // mkfifo() fails when the path exists, so a new keyboard needs a new name. On Linux, opening a
    // pipe for reading and writing does not wait for a reader; opening it just for writing would
    // block here until the program had started.
    if (::mkfifo(path.constData(), 0600) != 0 ||
        (m_fd = ::open(path.constData(), O_RDWR | O_CLOEXEC)) < 0) {
        *why = QStringLiteral("cannot make the key pipe ") + m_path;
        return false;
    }
    return true;
}

QString PipeKeyboard::pluginSpecification() const {
    // Qt's evdev plugin takes a device path that starts with /dev/. The detour through "/dev/.."
    // keeps that prefix and still leads to the pipe: "/dev/../tmp/x" is "/tmp/x". m_path therefore
    // has to be absolute.
    return QStringLiteral("evdevkeyboard:/dev/..") + m_path;
}

bool PipeKeyboard::key(int code, bool down) {
    // The reader expects whole input_event records as a keyboard device delivers them. The braces
    // zero the time and the rest of the fields.
    input_event event{};
    event.type = EV_KEY;
    event.code = quint16(code);
    event.value = down ? 1 : 0;
    return ::write(m_fd, &event, sizeof event) == ssize_t(sizeof event);
}

// Modifiers go down before the key and up after it, so for "@" the order is shift down, 2 down, 2
// up, shift up. After a failed write nothing more is sent, and a modifier may then stay down.
bool PipeKeyboard::stroke(const QList<int>& modifiers, int code) {
    bool ok = true;
    for (const int modifier : modifiers) ok = ok && key(modifier, true);
    ok = ok && key(code, true) && key(code, false);
    for (const int modifier : modifiers) ok = ok && key(modifier, false);
    QThread::msleep(15);  // a person's pace, as xdotool types
    return ok;
}

// The key code of a character on a US keyboard, adding the shift it needs; -1 when the
// pipe cannot type it.
static int pipeKeyCode(QChar ch, QList<int>& modifiers) {
    // The keys of one row have consecutive codes in linux/input.h, so the first code plus the
    // position is enough: "e" is at position 2, which gives KEY_Q + 2 = KEY_E, and "-" at position
    // 10 gives KEY_1 + 10 = KEY_MINUS. The strings must keep the order of the physical keys.
    static const QString rows[] = {QStringLiteral("1234567890-"), QStringLiteral("qwertyuiop"),
                                   QStringLiteral("asdfghjkl"), QStringLiteral("zxcvbnm")};
    static const int firstCode[] = {KEY_1, KEY_Q, KEY_A, KEY_Z};
    if (ch == QLatin1Char(' ')) return KEY_SPACE;
    if (ch == QLatin1Char('.')) return KEY_DOT;
    if (ch == QLatin1Char('@')) {
        modifiers << KEY_LEFTSHIFT;
        return KEY_2;
    }
    // The rows hold lower-case letters; a capital is looked up as its small letter and gets its
    // shift below.
    const QChar lower = ch.toLower();
    for (int row = 0; row < 4; ++row) {
        if (const qsizetype at = rows[row].indexOf(lower); at >= 0) {
            if (ch.isUpper()) modifiers << KEY_LEFTSHIFT;
            return firstCode[row] + int(at);
        }
    }
    return -1;
}

bool PipeKeyboard::type(const QString& text) {
    for (const QChar ch : text) {
        QList<int> modifiers;
        const int code = pipeKeyCode(ch, modifiers);
        // Stops at the first character that cannot be typed. The characters before it have already
        // been sent.
        if (code < 0 || !stroke(modifiers, code)) return false;
    }
    return true;
}

bool PipeKeyboard::press(const QString& keys) {
    // The names follow xdotool's spelling, so a test can use the same text with either keyboard
    // from keys().
    static const std::map<QString, int> named{
        {QStringLiteral("Tab"), KEY_TAB},         {QStringLiteral("Return"), KEY_ENTER},
        {QStringLiteral("BackSpace"), KEY_BACKSPACE}, {QStringLiteral("Escape"), KEY_ESC},
        {QStringLiteral("Down"), KEY_DOWN},       {QStringLiteral("Up"), KEY_UP},
        {QStringLiteral("space"), KEY_SPACE}};
    for (const QString& chord : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // "ctrl+shift+z" gives the modifiers ctrl and shift, with z as the key. Any other
        // modifier, such as alt, is refused before a key of that chord is sent.
        QStringList parts = chord.split(QLatin1Char('+'));
        const QString last = parts.takeLast();
        QList<int> modifiers;
        for (const QString& part : parts) {
            if (part == QLatin1String("ctrl")) modifiers << KEY_LEFTCTRL;
            else if (part == QLatin1String("shift")) modifiers << KEY_LEFTSHIFT;
            else return false;
        }
        // The chord's modifiers are held for a letter too ("ctrl+f").
        int code = -1;
        // Names are tried first, then a single character, which may add a shift of its own. A
        // longer unknown name leaves the code at -1 and fails below.
        if (const auto it = named.find(last); it != named.end()) code = it->second;
        else if (last.size() == 1) code = pipeKeyCode(last.front(), modifiers);
        if (code < 0 || !stroke(modifiers, code)) return false;
    }
    return true;
}

// For questions whose failure is normal while polling: it returns an empty string and leaves
// m_lastError alone, unlike run(). Only standard output is used, so warnings do not end up in the
// answer.
QString Keyboard::answer(const QStringList& arguments) const {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(scaled(5000)) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Asks at least once, even with a timeout of 0. The clock is checked between questions, and one
// question to xdotool may take seconds, so the whole wait can exceed timeoutMs.
bool Keyboard::poll(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        QThread::msleep(100);  // between polls, not an assertion
    }
    return true;
}

bool Keyboard::focusWindow(const QString& title, int timeoutMs) {
    // The program activates its window itself once it is shown (there is no window
    // manager); moving the focus from here could pick one of Qt's helper windows, so this
    // only waits until the X server's focus is on the window with that title.
    const QStringList focusedName{QStringLiteral("getwindowfocus"),
                                  QStringLiteral("getwindowname")};
    if (poll([&] { return answer(focusedName) == title; }, timeoutMs)) return true;
    m_lastError = QStringLiteral("the focus is not on the window \"%1\"").arg(title);
    return false;
}

QString Keyboard::waitForWindow(const QString& title, int timeoutMs) {
    // xdotool treats the name as a pattern, so the title is escaped and anchored: "Pazuno" does
    // not match a window called "Pazuno settings".
    const QStringList search{
        QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
        QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')};
    QString first;
    // The search prints one window number per line; the first is kept, and an empty answer means
    // that polling goes on.
    if (poll([&] { return !(first = answer(search).section(QLatin1Char('\n'), 0, 0)).isEmpty(); },
             timeoutMs))
        return first;
    m_lastError = QStringLiteral("no window \"%1\" was shown").arg(title);
    return {};
}

QString Keyboard::focusedWindow() { return answer({QStringLiteral("getwindowfocus")}); }

QString Keyboard::describeFocus() const {
    const QString window = answer({QStringLiteral("getwindowfocus")});
    if (window.isEmpty()) return QStringLiteral("none");
    // The three values are filled in by a single arg() call, so a "%1" inside a window title is
    // not replaced by mistake.
    return QStringLiteral("%1 class=\"%2\" title=\"%3\"")
        .arg(window, answer({QStringLiteral("getwindowclassname"), window}),
             answer({QStringLiteral("getwindowname"), window}));
}

bool Keyboard::giveFocus(const QString& window) {
    // An empty window number, as waitForWindow() returns on failure, is refused here. With --sync,
    // xdotool waits for the focus to move before it returns.
    return !window.isEmpty() &&
           run({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
}

bool Keyboard::resizeWindow(const QString& title, const QSize& size) {
    // One xdotool command line with two steps: the search remembers the windows it found and "%@"
    // hands them to windowsize. Success means the request was made; DesktopSession::resizeWindow()
    // waits until the program reports the new size.
    return run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$'),
                QStringLiteral("windowsize"), QStringLiteral("%@"), QString::number(size.width()),
                QString::number(size.height())});
}

// ---------------------------------------------------------------- SessionBus

SessionBus::SessionBus() : m_child(QStringLiteral("dbus-daemon")) {}

bool SessionBus::start(const QProcessEnvironment& user, QString* why) {
    // Starts from the program's own user environment, so the services on this bus share its home
    // and runtime folders.
    QProcessEnvironment env = user;
    // The services the bus starts: the portal picks its GTK back-end for this desktop;
    // GTK stays off the accessibility bus and the desktop's virtual file systems, and
    // keeps its settings in memory, so nothing else is started or written.
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
    env.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    env.insert(QStringLiteral("GTK_A11Y"), QStringLiteral("none"));
    env.insert(QStringLiteral("GIO_USE_VFS"), QStringLiteral("local"));
    env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    m_child.setEnvironment(env);
    if (!m_child.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")})) {
        *why = QStringLiteral("dbus-daemon could not be started");
        return false;
    }
    // The same pattern is used to wait and to capture, so what is found is a complete address line
    // and not one of the daemon's messages.
    const QString pattern = QStringLiteral("^(unix:\\S+)$");
    if (!m_child.waitFor(pattern, scaled(10000))) {
        *why = QStringLiteral("dbus-daemon did not report its address:\n") + m_child.output();
        return false;
    }
    m_address = m_child.captured(pattern);
    return true;
}

// ---------------------------------------------------------------- Application

Application::Application(QString folder)
    : m_child(QStringLiteral("pazuno")), m_folder(std::move(folder)) {}

std::optional<QProcessEnvironment> Application::userEnvironment(const QString& display,
                                                                QString* why) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These would tie the program to the desktop of the person running the tests, or change its
    // platform and log output, on which the waits depend.
    for (const char* name : {"WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "QT_QPA_PLATFORM",
                             "QT_LOGGING_RULES", "SESSION_MANAGER"})
        env.remove(QString::fromLatin1(name));
    // A user of its own: nothing left by another run or another test.
    const QStringList folders{QStringLiteral("HOME"),
                              QStringLiteral("XDG_DATA_HOME"),
                              QStringLiteral("XDG_CONFIG_HOME"),
                              QStringLiteral("XDG_CACHE_HOME"),
                              QStringLiteral("XDG_RUNTIME_DIR"),
                              QStringLiteral("TMPDIR")};
    for (const QString& name : folders) {
        // The folder is named after the variable in lower case, so XDG_DATA_HOME becomes
        // xdg_data_home. The same m_folder gives the same paths, so a restarted program finds its
        // earlier data.
        const QString path = m_folder + QLatin1Char('/') + name.toLower();
        if (!makePrivateFolder(path)) {
            *why = QStringLiteral("cannot create ") + path;
            return std::nullopt;
        }
        env.insert(name, path);
    }
    env.insert(QStringLiteral("DISPLAY"), display);
    return env;
}

bool Application::start(const QString& display, const QString& apiBaseUrl, QString* why,
                        const QString& busAddress) {
    std::optional<QProcessEnvironment> user = userEnvironment(display, why);
    if (!user) return false;
    QProcessEnvironment env = *user;
    if (!busAddress.isEmpty()) env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    // The order decides who wins: the extra variables replace those set before, while the
    // platform, logging and address settings below replace the extra ones.
    env.insert(m_extra);
    // On another platform, such as offscreen, the program gets no DISPLAY and so cannot reach the
    // X server by accident.
    if (m_platform != QLatin1String("xcb")) env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), m_platform);
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.qpa.*=false"));
    env.insert(QStringLiteral("PAZUNO_HOST_DIAGNOSTICS"), QStringLiteral("1"));
    // Every outside address (remote configuration, updates, the web application, …) goes
    // to the closed local port; the shop's API to the local one. Without a session bus of
    // the session's own, notifications and the keyring stay quietly off.
    for (const QString& name : settings::names()) {
        const QByteArray latin = name.toLatin1();
        // A setting counts as an outside address when its default value starts with "http", so a
        // new one is covered without a change here.
        if (settings::defaultValue(latin.constData()).startsWith(QLatin1String("http")))
            env.insert(settings::environmentName(latin.constData()), kClosedPort);
    }
    // Has to follow the loop, which would otherwise replace this address with the closed port if
    // its default starts with "http" too.
    env.insert(settings::environmentName(settings::apiBaseUrl), apiBaseUrl);
    m_child.setEnvironment(env);
    if (!m_child.start(kBundle + QStringLiteral("/pazuno"), {})) {
        *why = QStringLiteral("the program could not be started");
        return false;
    }
    // The route is known before the first page is shown: wait for the start-up's end, when
    // the page is there to take keys.
    if (!m_child.waitFor(QStringLiteral("^\\[App\\] start-up finished: application root$"),
                         scaled(15000))) {
        *why = QStringLiteral("the application did not start:\n") + m_child.output();
        return false;
    }
    return true;
}

// A page's route is set before the page is built: keys typed then may reach it before its
// focus chain is complete. It is ready once the first frame showing it has been drawn.
bool Application::waitForRoute(const QString& route, int timeoutMs, qsizetype from) {
    // Both waits share one time budget, but the second gets at least scaled(2000). With a timeout
    // of 10000 and a route seen after 9500 ms, 500 ms would be left, and the minimum applies
    // instead.
    QElapsedTimer timer;
    timer.start();
    const QString escaped = QRegularExpression::escape(route);
    return m_child.waitFor(QStringLiteral("^\\[App\\] route: ") + escaped + QLatin1Char('$'),
                           timeoutMs, from) &&
           m_child.waitFor(QStringLiteral("^\\[App\\] first frame of ") + escaped + QLatin1Char('$'),
                           std::max(int(timeoutMs - timer.elapsed()), scaled(2000)), from);
}

QString Application::waitForAnyRoute(const QStringList& routes, int timeoutMs, qsizetype from) {
    QStringList escaped;
    // Routes are escaped one by one and then joined with "|", so the bars stay alternatives. The
    // brackets added in waitForRouteMatching() keep them inside the route part of the line.
    for (const QString& route : routes) escaped << QRegularExpression::escape(route);
    return waitForRouteMatching(escaped.join('|'), timeoutMs, from);
}

QString Application::waitForRouteMatching(const QString& pattern, int timeoutMs,
                                          qsizetype from) {
    QElapsedTimer timer;
    timer.start();
    const QString line = QStringLiteral("^\\[App\\] route: (%1)$").arg(pattern);
    if (!m_child.waitFor(line, timeoutMs, from)) return {};
    // Finds out which route matched. The outer brackets are group 1, so groups inside the caller's
    // pattern do not shift it. If several lines match, the first one after the offset is taken.
    const QString route = QRegularExpression(line, QRegularExpression::MultilineOption)
                              .match(m_child.outputSince(from))
                              .captured(1);
    const int left = std::max(int(timeoutMs - timer.elapsed()), scaled(2000));
    // Waits for the frame of the route that was found, not of any route that fits the pattern.
    // Both searches begin at the same offset.
    if (!m_child.waitFor(QStringLiteral("^\\[App\\] first frame of ") +
                             QRegularExpression::escape(route) + QLatin1Char('$'),
                         left, from))
        return {};
    return route;
}

bool Application::waitForFocus(const QString& name, int timeoutMs, qsizetype from) {
    // The named line, with no focus line after it.
    return m_child.waitFor(QStringLiteral("^\\[App\\] focus: ") + QRegularExpression::escape(name) +
                               QStringLiteral("$(?![\\s\\S]*^\\[App\\] focus: )"),
                           timeoutMs, from);
}

QString Application::qmlVerdict() {
    // Reads pending output first, so warnings printed last are judged too. An empty verdict means
    // that no problem was found.
    m_child.collect();
    return qmlProblemVerdict(QStringLiteral("The program"), m_child.output());
}

QString Application::currentRoute() const {
    const QRegularExpression re(QStringLiteral("^\\[App\\] route: (.*)$"),
                                QRegularExpression::MultilineOption);
    // Keeps the last route line of the output read so far; it stays empty when the program has not
    // reported a route.
    QString last;
    auto matches = re.globalMatch(m_child.output());
    while (matches.hasNext()) last = matches.next().captured(1);
    return last;
}

// ---------------------------------------------------------------- DesktopSession

DesktopSession::DesktopSession(SessionOptions options)
    : m_options(options), m_folder(QDir::tempPath() + QStringLiteral("/e2e-XXXXXX")) {
    QFile::setPermissions(m_folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

DesktopSession::~DesktopSession() {
    // The program first, while its display and its server are still there.
    if (m_app) {
        // Stopped before its output is judged, so that QML problems printed while shutting down
        // are reported as well.
        m_app->process().stop(scaled(5000));
        failOnQmlProblems(*m_app);
    }
    m_app.reset();
    m_bus.reset();
    m_display.reset();
}

bool DesktopSession::available() const { return unavailableReason().isEmpty(); }

// Names the first thing found missing, or returns an empty string when the session can run. The
// portal's programs are checked only when the options ask for them.
QString DesktopSession::unavailableReason() const {
    for (const char* tool : {"Xvfb", "xdotool"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QStringLiteral("%1 is not installed (scripts/setup installs it)")
                .arg(QString::fromLatin1(tool));
    }
    if (!QFile::exists(kBundle + QStringLiteral("/pazuno")))
        return QStringLiteral("the bundle is not built");
    if (!QFile::exists(kLocalApi)) return QStringLiteral("pazuno-local-api is not built");
    if (m_options.desktopPortal) {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            return QStringLiteral("dbus-daemon is not installed (scripts/setup installs it)");
        for (const char* portal : {"xdg-desktop-portal", "xdg-desktop-portal-gtk"}) {
            if (!QFile::exists(QStringLiteral("/usr/libexec/") + QString::fromLatin1(portal)))
                return QStringLiteral("%1 is not installed (scripts/setup installs it)")
                    .arg(QString::fromLatin1(portal));
        }
    }
    return {};
}

bool DesktopSession::start() {
    if (!m_folder.isValid()) {
        m_why = QStringLiteral("no temporary folder");
        return false;
    }
    // The steps fill m_why themselves when they fail, and failure() shows it when called without a
    // text of its own.
    if (!m_api.start(&m_why)) return false;
    const QString screen = m_folder.path() + QStringLiteral("/screen");
    if (!makePrivateFolder(screen)) {
        m_why = QStringLiteral("cannot create ") + screen;
        return false;
    }
    m_display = std::make_unique<VirtualDisplay>(screen, m_options.screen.width(),
                                                 m_options.screen.height());
    if (!m_display->start(&m_why)) return false;
    m_keyboard = std::make_unique<Keyboard>(m_display->display());
    m_app = std::make_unique<Application>(m_folder.path() + QStringLiteral("/user"));
    // Has to come before start(), which copies these variables into the environment of the new
    // process.
    m_app->setExtraEnvironment(m_options.environment);
    QString busAddress;
    if (m_options.desktopPortal) {
        // The bus needs the user's folders before the program exists. Application::start() asks
        // for the same environment again and finds the folders already made.
        const std::optional<QProcessEnvironment> user =
            m_app->userEnvironment(m_display->display(), &m_why);
        if (!user) return false;
        m_bus = std::make_unique<SessionBus>();
        if (!m_bus->start(*user, &m_why)) return false;
        busAddress = m_bus->address();
    }
    if (!m_app->start(m_display->display(), m_api.baseUrl(), &m_why, busAddress)) return false;
    if (!m_keyboard->focusWindow(QStringLiteral("Pazuno"), scaled(10000))) {
        m_why = QStringLiteral("the window did not take the keyboard: ") + m_keyboard->lastError();
        return false;
    }
    // A fresh user's first open is reported once the first frame has been drawn: from then
    // on the page is on the screen with its focus set, and keys reach it.
    if (!m_api.waitForRequest(QStringLiteral("POST"), QStringLiteral("/attribution/install"), 1,
                              scaled(15000))) {
        m_why = QStringLiteral("the first frame was not reported");
        return false;
    }
    // Done last, because the resize needs a window that is already shown and a running program
    // that reports its new size.
    if (m_options.window.isValid() && !resizeWindow(m_options.window)) return false;
    return true;
}

bool DesktopSession::restartApp(const QString& platform) {
    if (!m_app || !m_display) {
        m_why = QStringLiteral("the session was not started");
        return false;
    }
    // Only exit code 0 passes: stop() gives -1 for a program that had to be killed or crashed, so
    // a hang at the end fails the restart.
    if (m_app->process().stop(scaled(10000)) != 0) {
        m_why = QStringLiteral("the program did not end cleanly:\n") +
                m_app->process().output().right(3000);
        return false;
    }
    // Judged before m_app is replaced below, since the output of the old run goes away with its
    // Application.
    failOnQmlProblems(*m_app);
    // The same user folder as in start(), so the new process sees what the last one stored.
    m_app = std::make_unique<Application>(m_folder.path() + QStringLiteral("/user"));
    m_app->setPlatform(platform);
    if (platform == QLatin1String("offscreen")) {
        // The counter gives names such as keys-1 and keys-2, since a pipe from an earlier restart
        // still lies in the folder and its name cannot be made again.
        m_pipeKeyboard = std::make_unique<PipeKeyboard>(
            m_folder.path() + QStringLiteral("/keys-%1").arg(++m_restarts));
        // The pipe must exist before the program starts, because the plugin opens it during
        // start-up.
        if (!m_pipeKeyboard->open(&m_why)) return false;
        // Works on a copy, so the plugin entry does not reach a later restart on xcb.
        QProcessEnvironment keys = m_options.environment;
        keys.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), m_pipeKeyboard->pluginSpecification());
        m_app->setExtraEnvironment(keys);
    } else {
        // Without a pipe keyboard, keys() goes back to the xdotool one.
        m_pipeKeyboard.reset();
        m_app->setExtraEnvironment(m_options.environment);
    }
    if (!m_app->start(m_display->display(), m_api.baseUrl(), &m_why,
                      m_bus ? m_bus->address() : QString()))
        return false;
    // The offscreen platform has no X window that could take the focus, so this wait is for xcb
    // alone.
    if (platform == QLatin1String("xcb") &&
        !m_keyboard->focusWindow(QStringLiteral("Pazuno"), scaled(10000))) {
        m_why = QStringLiteral("the window did not take the keyboard: ") + m_keyboard->lastError();
        return false;
    }
    return true;
}

// Needs a session whose start() got as far as making the keyboard. Ask again after restartApp(),
// which may replace or remove the object this refers to.
Keys& DesktopSession::keys() {
    if (m_pipeKeyboard) return *m_pipeKeyboard;
    return *m_keyboard;
}

bool DesktopSession::resizeWindow(const QSize& size) {
    // Marks the output before asking, so an earlier report of the same size does not count. The
    // program's report, not xdotool's success, proves that the window changed.
    const qsizetype mark = m_app->mark();
    if (!m_keyboard->resizeWindow(QStringLiteral("Pazuno"), size) ||
        !m_app->process().waitFor(QStringLiteral("^\\[Host\\] window resized: client=%1x%2$")
                                      .arg(size.width())
                                      .arg(size.height()),
                                  scaled(10000), mark)) {
        m_why = QStringLiteral("the window did not take the size %1x%2")
                    .arg(size.width())
                    .arg(size.height());
        return false;
    }
    return true;
}

void DesktopSession::failOnQmlProblems(Application& app) {
    const QString verdict = app.qmlVerdict();
    if (verdict.isEmpty()) return;
    // Called from the test function's scope (a restart, or the session going out of
    // scope at its end): the failure is that test's. One failure per test function is
    // reported; after another one the lines still go to the log.
    if (QTest::currentTestFunction() && !QTest::currentTestFailed())
        QTest::qFail(qPrintable(verdict), __FILE__, __LINE__);
    else
        qWarning().noquote() << verdict;
}

QImage DesktopSession::screen() {
    if (!m_display) return {};
    // Goes through a temporary PNG, which is removed once loaded. The result is a null image when
    // there is no display or its screen could not be read.
    const QString picture = m_folder.path() + QStringLiteral("/screen-now.png");
    if (!m_display->saveScreenshot(picture)) return {};
    QImage image(picture);
    QFile::remove(picture);
    return image;
}

QString DesktopSession::failure(const QString& what) {
    // Works for a session that started only in part: an empty text falls back to the reason
    // start() stored, and the optional parts are tested before use.
    QString text = what.isEmpty() ? m_why : what;
    if (m_app) {
        text += QStringLiteral("\nlast route: ") + m_app->currentRoute();
        // If the program has ended, this also collects its remaining output, so the program
        // section added below includes its last lines.
        const QString ending = m_app->process().ending();
        if (!ending.isEmpty()) text += QStringLiteral("\nthe program has ended: ") + ending;
    }
    if (m_keyboard && !m_keyboard->lastError().isEmpty())
        text += QStringLiteral("\nkeyboard: ") + m_keyboard->lastError();
    if (m_keyboard) text += QStringLiteral("\nX focus: ") + m_keyboard->describeFocus();
    if (m_display) {
        // Beside the test program, not in the test's private folders (removed at its exit),
        // so it can be looked at afterwards.
        const QString kept = QCoreApplication::applicationDirPath() +
                             QStringLiteral("/e2e-failures/") +
                             QFileInfo(m_folder.path()).fileName();
        // The counter keeps the pictures of several failures in one session apart.
        const QString picture = kept + QStringLiteral("/screen-%1.png").arg(++m_screenshots);
        if (makePrivateFolder(kept) && m_display->saveScreenshot(picture))
            text += QStringLiteral("\nscreenshot: ") + picture;
    }
    // Only the end of the output is kept, at most 6000 characters here and 3000 for the server and
    // the bus, since the lines nearest the failure come last.
    if (m_app) text += QStringLiteral("\n--- program\n") + m_app->process().output().right(6000);
    text += QStringLiteral("\n--- local API\n") + m_api.process().output().right(3000);
    if (m_bus)
        text += QStringLiteral("\n--- session bus\n") + m_bus->process().output().right(3000);
    return text;
}

}  // namespace pazuno::test::e2e
