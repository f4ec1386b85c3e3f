// The real bundle, started as a user would: the window and its geometry, the
// single instance, the arguments, a missing application library, and closing.
// The program writes its diagnostic lines (PAZUNO_HOST_DIAGNOSTICS=1) to
// standard error; the tests read them.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

#include "support/test_environment.h"
#include "support/test_time.h"

namespace {

// Every wait on the program (and the one bound on a start's duration) is scaled for a
// sanitizer build.
int scaled(int ms) { return pazuno::test::scaledWait(ms); }
const QString kBundle = QStringLiteral(PAZUNO_BUNDLE_DIR);

// An offscreen screen of that size and DPI, as a platform configuration file.
QString screenConfig(const QString& folder, int width, int height, int dpi) {
    const QString path =
        folder + QStringLiteral("/screen-%1x%2-%3.json").arg(width).arg(height).arg(dpi);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(
        QStringLiteral(R"({"windowFrameMargins": false, "screens": [{"name": "S", "x": 0, "y": 0,
        "width": %1, "height": %2, "logicalDpi": %3, "logicalBaseDpi": 96, "dpr": 1}]})")
            .arg(width)
            .arg(height)
            .arg(dpi)
            .toUtf8());
    return path;
}

class Program {
public:
    explicit Program(const QString& executable, const QString& screen = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PAZUNO_HOST_DIAGNOSTICS"), QStringLiteral("1"));
        env.remove(QStringLiteral("QSG_RENDER_LOOP"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"),
                   screen.isEmpty() ? QStringLiteral("offscreen")
                                    : QStringLiteral("offscreen:configfile=") + screen);
        m_process.setProcessEnvironment(env);
        m_process.setProgram(executable);
        // Started from elsewhere: the bundle must find its files beside itself.
        m_process.setWorkingDirectory(QDir::rootPath());
        QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process,
                         [this] { m_stderr += m_process.readAllStandardError(); });
    }
    ~Program() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }

    void setEnvironment(const QString& name, const QString& value) {
        QProcessEnvironment env = m_process.processEnvironment();
        env.insert(name, value);
        m_process.setProcessEnvironment(env);
    }
    void start(const QStringList& arguments = {}) {
        m_process.setArguments(arguments);
        m_process.start();
        QVERIFY2(m_process.waitForStarted(5000), qPrintable(m_process.errorString()));
    }
    // QProcess passes text only; arguments written as printf formats reach the program as
    // the raw bytes they spell (the shell replaces itself with the program).
    void startWithRawArguments(const QStringList& printfFormats) {
        QString script = QStringLiteral("exec \"$0\"");
        for (const QString& format : printfFormats)
            script += QStringLiteral(" \"$(printf -- '%1')\"").arg(format);
        const QString program = m_process.program();
        m_process.setProgram(QStringLiteral("/bin/sh"));
        start({QStringLiteral("-c"), script, program});
    }
    bool waitForLine(const QString& pattern, int timeoutMs = 10000) {
        timeoutMs = scaled(timeoutMs);
        const QRegularExpression re(pattern);
        QElapsedTimer timer;
        timer.start();
        while (!re.match(QString::fromUtf8(m_stderr)).hasMatch()) {
            if (timer.elapsed() > timeoutMs || m_process.state() == QProcess::NotRunning) {
                m_process.waitForReadyRead(0);
                return re.match(QString::fromUtf8(m_stderr)).hasMatch();
            }
            m_process.waitForReadyRead(50);
        }
        return true;
    }
    QRegularExpressionMatch match(const QString& pattern) const {
        return QRegularExpression(pattern).match(QString::fromUtf8(m_stderr));
    }
    int finish(int timeoutMs = 10000) {
        if (!m_process.waitForFinished(scaled(timeoutMs))) return -1;
        m_stderr += m_process.readAllStandardError();
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -2;
    }
    void terminate() { ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM); }
    QString log() const { return QString::fromUtf8(m_stderr); }

private:
    QProcess m_process;
    QByteArray m_stderr;
};

const QString kShown = QStringLiteral("window shown: title=\"Pazuno\"");

// In the sanitizer build, LeakSanitizer's own tracer now and then crashes while it checks a
// program started from here at its exit (seen only under QProcess, never by hand): the
// sanitizer runtime failing, not a leak. Such a run is skipped, never passed; a leak report
// fails as usual.
const QString kLeakCheckerCrashed = QStringLiteral("LeakSanitizer has encountered a fatal error");
}  // namespace

// The program's exit code, with its own lines when it is not the expected one.
#define VERIFY_EXIT(program, expected)                                                    \
    do {                                                                                  \
        const int code = (program).finish();                                              \
        if (code != (expected) && (program).log().contains(kLeakCheckerCrashed))          \
            QSKIP("the leak checker's tracer crashed at the program's exit (sanitizer)"); \
        QVERIFY2(code == (expected), qPrintable((program).log()));                        \
    } while (false)

class TestHostEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY2(QFile::exists(kBundle + QStringLiteral("/pazuno")),
                 "build the pazuno target first");
        QVERIFY(QFile::exists(kBundle + QStringLiteral("/data/libapp.so")));
        // The programs started here never reach out: their API is a closed local port.
        qputenv("PAZUNO_API_BASE_URL", "http://127.0.0.1:9/api/v2");
    }

    void opensCentredAndClosesWithZero_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("frame");     // logical
        QTest::addColumn<QString>("physical");  // outer rectangle in physical pixels
        QTest::newRow("1920x1080 at 96") << 1920 << 1080 << 96 << "320,180"
                                         << "320,180 1280x720";
        QTest::newRow("2880x1620 at 144") << 2880 << 1620 << 144 << "320,180"
                                          << "480,270 1920x1080";
        QTest::newRow("small screen") << 1024 << 600 << 96 << "0,0"
                                      << "0,0 1280x720";
    }
    void opensCentredAndClosesWithZero() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, dpi);
        QFETCH(QString, frame);
        QFETCH(QString, physical);
        Program program(kBundle + QStringLiteral("/pazuno"),
                        screenConfig(pazuno::test::privateRoot(), width, height, dpi));
        program.start();
        QVERIFY2(program.waitForLine(kShown), qPrintable(program.log()));
        const auto shown =
            program.match(QStringLiteral("frame=(\\d+,\\d+) client=(\\d+x\\d+) physical=(\\d+,\\d+ "
                                         "\\d+x\\d+) minimum=(\\d+x\\d+)"));
        QVERIFY2(shown.hasMatch(), qPrintable(program.log()));
        QCOMPARE(shown.captured(1), frame);
        QCOMPARE(shown.captured(2), QStringLiteral("1280x720"));
        QCOMPARE(shown.captured(3), physical);
        QCOMPARE(shown.captured(4), QStringLiteral("1024x640"));
        // No session bus here: the title bar keeps the system's default.
        QVERIFY(program.log().contains(QStringLiteral("title-bar=default")));
        // Nothing draws with GL offscreen: no driver is loaded ahead.
        QVERIFY2(program.log().contains(QStringLiteral(
                     "[Host] graphics driver not loaded ahead: the offscreen platform draws "
                     "without GL\n")),
                 qPrintable(program.log()));

        // A termination request closes the window like the user would.
        program.terminate();
        VERIFY_EXIT(program, 0);
    }

    // The scene is drawn on the GUI thread (the threaded loop crashed measuring text with a
    // font face the render thread had let go of), unless the user chose a loop; the frame
    // the window waits for is the loop's own, drawn on screen. Offscreen the scene is drawn
    // in software, where a threaded loop asked for is set aside (Qt's software threaded loop
    // drew shapes whose items were being destroyed, and could hang when its window closed):
    // stopped during its start-up, the program still leaves with zero.
    void theSceneIsDrawnOnTheGuiThreadUnlessTheUserChose_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("used");
        QTest::newRow("none chosen") << QString() << QStringLiteral("basic");
        QTest::newRow("basic chosen") << QStringLiteral("basic") << QStringLiteral("basic");
        QTest::newRow("threaded chosen, drawn in software")
            << QStringLiteral("threaded") << QStringLiteral("basic");
    }
    void theSceneIsDrawnOnTheGuiThreadUnlessTheUserChose() {
        QFETCH(QString, chosen);
        QFETCH(QString, used);
        Program program(kBundle + QStringLiteral("/pazuno"));
        if (!chosen.isEmpty()) program.setEnvironment(QStringLiteral("QSG_RENDER_LOOP"), chosen);
        program.start();
        QVERIFY2(program.waitForLine(kShown), qPrintable(program.log()));
        QVERIFY2(program.waitForLine(QStringLiteral("render-loop=") + used +
                                     QStringLiteral(" first-frame=on-screen\\n")),
                 qPrintable(program.log()));
        QCOMPARE(program.log().contains(
                     QStringLiteral("[Host] the threaded render loop asked for is set aside: the "
                                    "offscreen platform draws without GL")),
                 chosen == QLatin1String("threaded"));
        program.terminate();
        VERIFY_EXIT(program, 0);
    }

    // Stopped while the sign-in page still draws its opening frames (a threaded loop asked
    // for, set aside here as above: Qt's software threaded loop crashed at this moment,
    // reading a shape's window while its items were destroyed), the program leaves with zero.
    void aStopWhileTheSignInPageDrawsLeavesCleanly_data() {
        QTest::addColumn<int>("delay");
        for (const int delay : {50, 100, 150, 200})
            QTest::addRow("%d ms after the first frame", delay) << delay;
    }
    void aStopWhileTheSignInPageDrawsLeavesCleanly() {
        QFETCH(int, delay);
        Program program(kBundle + QStringLiteral("/pazuno"));
        program.setEnvironment(QStringLiteral("QSG_RENDER_LOOP"), QStringLiteral("threaded"));
        program.start();
        QVERIFY2(program.waitForLine(QStringLiteral("\\[App\\] first frame of /auth/login\\n")),
                 qPrintable(program.log()));
        QTest::qWait(delay);  // the chosen moment into the first page
        program.terminate();
        VERIFY_EXIT(program, 0);
    }

    // The application code's start-up runs to the end in the real bundle: its services
    // registered in order, then the application root set on the view, which draws the
    // sign-in screen.
    void theApplicationCodeStartsToItsRoot() {
        Program program(kBundle + QStringLiteral("/pazuno"));
        program.start();
        QVERIFY2(program.waitForLine(QStringLiteral("\\[App\\] start-up finished: [^\\n]*\\n")),
                 qPrintable(program.log()));
        QVERIFY2(
            program.log().contains(QStringLiteral("[App] start-up finished: application root\n")),
            qPrintable(program.log()));
        QVERIFY2(program.log().contains(QStringLiteral(
                     "[App] start-up registered: CrashlyticsService, SecureStorageService, "
                     "DeviceInfoService, ")),
                 qPrintable(program.log()));
        QVERIFY2(program.waitForLine(QStringLiteral("\\[App\\] first frame of /auth/login\n")),
                 qPrintable(program.log()));
        program.terminate();
        VERIFY_EXIT(program, 0);
    }

    void aSecondStartRaisesTheFirstAndLeaves() {
        Program first(kBundle + QStringLiteral("/pazuno"));
        first.start();
        QVERIFY2(first.waitForLine(kShown), qPrintable(first.log()));
        // The second asks the first over its event loop and waits under a second for the
        // answer: ask once the first has finished starting, as a user's second click would.
        QVERIFY2(first.waitForLine(QStringLiteral("\\[App\\] start-up finished: ")),
                 qPrintable(first.log()));

        Program second(kBundle + QStringLiteral("/pazuno"));
        second.start({"--ignored"});
        // Its whole run (a loaded machine's process start included) is not timed here: how
        // long it waits for the answer is its own bound, and the log below says it got one.
        QCOMPARE(second.finish(), 0);
        QVERIFY2(second.log().contains(QStringLiteral("its window was brought to the front")),
                 qPrintable(second.log()));
        // It started nothing of its own.
        QVERIFY(!second.log().contains(QStringLiteral("[App]")));
        QVERIFY(!second.log().contains(kShown));
        QVERIFY2(first.waitForLine(
                     QStringLiteral("brought to the front at the request of another instance")),
                 qPrintable(first.log()));

        first.terminate();
        VERIFY_EXIT(first, 0);
        // With the first gone, a new start is the running instance again.
        Program third(kBundle + QStringLiteral("/pazuno"));
        third.start();
        QVERIFY2(third.waitForLine(kShown), qPrintable(third.log()));
        third.terminate();
        VERIFY_EXIT(third, 0);
    }

    void argumentsReachTheApplicationCode() {
        Program program(kBundle + QStringLiteral("/pazuno"));
        program.startWithRawArguments(
            {"plain", "caf\\303\\251 \\342\\202\\246", "bad\\377\\376", "", "--flag=1"});
        QVERIFY2(program.waitForLine(QStringLiteral("entry-point argument 4 = [^\\n]*\\n")),
                 qPrintable(program.log()));
        const QString log = program.log();
        QVERIFY(log.contains(QStringLiteral("[App] entry-point arguments: 5\n")));
        QVERIFY(log.contains(QStringLiteral("argument 0 = plain\n")));
        QVERIFY(log.contains(QStringLiteral("argument 1 = caf%C3%A9%20%E2%82%A6\n")));
        QVERIFY(log.contains(QStringLiteral("argument 2 = \n")));  // not UTF-8: empty
        QVERIFY(log.contains(QStringLiteral("argument 3 = \n")));
        QVERIFY(log.contains(QStringLiteral("argument 4 = --flag%3D1\n")));
        QVERIFY(!log.contains(QStringLiteral("pazuno\n")));  // never the program's own name
        program.terminate();
        VERIFY_EXIT(program, 0);
    }

    // Started where no window can be shown, the program says so in one line, with the way
    // to run it under a virtual X server, and exits with 1 instead of Qt's abort.
    void withoutADisplayItSaysSoAndExitsWithOne_data() {
        QTest::addColumn<QString>("platform");  // "<unset>" for none
        QTest::addColumn<QString>("display");   // "<unset>" for none
        QTest::newRow("nothing set") << "<unset>"
                                     << "<unset>";
        QTest::newRow("X11 asked for, no display") << "xcb"
                                                   << "<unset>";
        QTest::newRow("a display that does not answer") << "<unset>"
                                                        << ":4999";
        QTest::newRow("Wayland asked for, no compositor") << "wayland"
                                                          << "<unset>";
    }
    void withoutADisplayItSaysSoAndExitsWithOne() {
        QFETCH(QString, platform);
        QFETCH(QString, display);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
        if (platform != "<unset>") env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        if (display != "<unset>") env.insert(QStringLiteral("DISPLAY"), display);
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(kBundle + QStringLiteral("/pazuno"), {});
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        const QString said = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(said.count(u'\n'), 1);
        QVERIFY2(said.contains(QStringLiteral("needs a graphical session")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("xvfb-run -a pazuno")), qPrintable(said));
    }

    void aBundleWithoutTheApplicationCodeExitsWithOne() {
        QTemporaryDir copy(pazuno::test::privateRoot() + QStringLiteral("/bundle-XXXXXX"));
        QVERIFY(copy.isValid());
        QProcess cp;
        cp.start(QStringLiteral("cp"),
                 {QStringLiteral("-a"), kBundle + QStringLiteral("/."), copy.path()});
        QVERIFY(cp.waitForFinished(10000));
        QCOMPARE(cp.exitCode(), 0);
        QVERIFY(QFile::remove(copy.path() + QStringLiteral("/data/libapp.so")));

        Program program(copy.path() + QStringLiteral("/pazuno"));
        program.start();
        VERIFY_EXIT(program, 1);
        QVERIFY(!program.log().contains(kShown));
        QVERIFY2(program.log().contains(QStringLiteral("libapp.so is missing")),
                 qPrintable(program.log()));
    }
};

PAZUNO_TEST_MAIN(TestHostEndToEnd)
#include "tst_host_e2e.moc"
