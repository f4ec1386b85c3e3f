// The host window over the engine: unseen until the first frame, the engine
// view as its content, minimum size, title-bar theme, messages to the engine
// first, font changes, closing, and the window class's life.

#include <QGuiApplication>
#include <QTimer>
#include <QtTest>

#include "host_window.h"
#include "platform/color_scheme.h"
#include "support/test_environment.h"

using namespace pazuno::host;
namespace platform = pazuno::host::platform;

namespace {
pazuno::engine::EngineProject testProject(
    const QString& library = QStringLiteral(PAZUNO_TEST_APP_LIBRARY)) {
    auto project = pazuno::engine::EngineProject::fromDataFolder(QStringLiteral("data"));
    project.appLibraryPath = library;
    project.assetsPath = QDir::tempPath();
    return project;
}

class FakeColorScheme final : public platform::ColorSchemeSource {
public:
    std::optional<quint32> value;
    int reads = 0;
    std::optional<quint32> readAppsUseLightTheme() override {
        ++reads;
        return value;
    }
    void set(std::optional<quint32> v) {
        value = v;
        emit changed();
    }
};

// Runs the event loop until the window quits it; 99 when it never does.
int runUntilQuit() {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(5000);
    return QGuiApplication::exec();
}
}  // namespace

class TestHostWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { platform::setColorSchemeSource(&m_scheme); }
    void cleanup() {
        platform::setColorSchemeSource(nullptr);
        m_scheme.value.reset();
    }

    void opensUnseenAndShowsAtTheFirstFrame() {
        HostWindow window(testProject());
        QVERIFY(window.Open(QStringLiteral("Pazuno"), {10, 10}, {1280, 720}));
        QWindow* top = platform::asQWindow(window.GetHandle());
        QVERIFY(top);
        QVERIFY(Win32Window::ClassRegistered());
        QCOMPARE(platform::windowClassName(window.GetHandle()), Win32Window::WindowClassName);
        auto* engine = window.controller()->engine();
        // Until the engine has produced its first frame the window is on screen (so the
        // render loop draws that frame) but fully transparent: the user sees nothing, and
        // the application hears that it is hidden.
        QVERIFY(top->isVisible());
        QCOMPARE(top->opacity(), 0.0);
        QCOMPARE(engine->framesProduced(), 0);
        bool heardShownWhileTransparent = false;
        engine->addLifecycleListener([&](pazuno::engine::AppLifecycleState state) {
            if (state != pazuno::engine::AppLifecycleState::hidden && top->opacity() < 1.0)
                heardShownWhileTransparent = true;
        });
        int producedWhenSeen = -1;
        int onScreenWhenSeen = -1;
        connect(top, &QWindow::opacityChanged, this, [&](qreal opacity) {
            if (opacity < 1.0 || producedWhenSeen >= 0) return;
            producedWhenSeen = engine->framesProduced();
            onScreenWhenSeen = engine->framesOnScreen();
        });
        QTRY_COMPARE(top->opacity(), 1.0);
        QVERIFY(producedWhenSeen >= 1);
        // The render loop drew it: the frame was not rendered a second time offscreen.
        QCOMPARE(onScreenWhenSeen, producedWhenSeen);
        QTRY_VERIFY(engine->lifecycleState() != pazuno::engine::AppLifecycleState::hidden);
        QVERIFY(!heardShownWhileTransparent);

        QCOMPARE(top->title(), QStringLiteral("Pazuno"));
        QCOMPARE(top->size(), QSize(1280, 720));
        QCOMPARE(top->minimumSize(), QSize(1024, 640));
        // The engine view fills the client area as a child of the window.
        QWindow* view = window.GetContent();
        QCOMPARE(view, window.controller()->view());
        QCOMPARE(view->parent(), top);
        QCOMPARE(view->geometry(), QRect(QPoint(0, 0), top->size()));
        top->resize(1400, 800);
        QTRY_COMPARE(view->size(), QSize(1400, 800));
    }

    void noEngineMeansNoWindow() {
        const int before = Win32Window::ObjectCount();
        {
            HostWindow window(testProject(QStringLiteral("/nonexistent/libapp.so")));
            QVERIFY(!window.Open(QStringLiteral("Pazuno"), {10, 10}, {1280, 720}));
            QVERIFY(!window.controller() || !window.controller()->engine());
        }
        QCOMPARE(Win32Window::ObjectCount(), before);
    }

    void closingReleasesTheEngineAndQuits() {
        auto window = std::make_unique<HostWindow>(testProject());
        QVERIFY(window->Open(QStringLiteral("Pazuno"), {10, 10}, {1280, 720}));
        QPointer<QWindow> view = window->controller()->view();
        const WindowHandle handle = window->GetHandle();
        window->QuitWhenClosed(true);
        QTimer::singleShot(0, [handle] { platform::postCloseRequest(handle); });
        QCOMPARE(runUntilQuit(), 0);
        QVERIFY(!window->GetHandle());
        QVERIFY(!window->controller());
        QVERIFY(view.isNull());
        QVERIFY(!platform::isWindow(handle));
        // The last window object takes the class with it.
        QVERIFY(Win32Window::ClassRegistered());
        window.reset();
        QVERIFY(!Win32Window::ClassRegistered());
        QVERIFY(!platform::isWindowClassRegistered(Win32Window::WindowClassName));
    }

    void theEngineSeesMessagesFirst() {
        HostWindow window(testProject());
        QVERIFY(window.Open(QStringLiteral("Pazuno"), {10, 10}, {1280, 720}));
        auto* engine = window.controller()->engine();
        // An engine that finishes the close request keeps the window open.
        const int id =
            engine->addTopLevelWindowDelegate([](QWindow*, QEvent* event) -> std::optional<qint64> {
                if (event && event->type() == QEvent::Close) return 0;
                return std::nullopt;
            });
        const WindowHandle handle = window.GetHandle();
        platform::postCloseRequest(handle);
        int frames = engine->framesProduced();
        engine->forceRedraw();  // an event-loop turn after the close request was handled
        QTRY_VERIFY(engine->framesProduced() > frames);
        QVERIFY(platform::isWindow(handle));
        engine->removeTopLevelWindowDelegate(id);
        platform::postCloseRequest(handle);
        QTRY_VERIFY(!platform::isWindow(handle));
    }

    void fontChangesReloadTheEnginesFonts() {
        HostWindow window(testProject());
        QVERIFY(window.Open(QStringLiteral("Pazuno"), {10, 10}, {1280, 720}));
        QCOMPARE(window.controller()->engine()->fontReloadCount(), 0);
        platform::broadcastMessage(platform::MessageKind::fontChange);
        QCOMPARE(window.controller()->engine()->fontReloadCount(), 1);
    }

    void titleBarFollowsTheColourScheme_data() {
        QTest::addColumn<std::optional<quint32>>("appsUseLightTheme");
        QTest::addColumn<std::optional<bool>>("dark");
        QTest::newRow("unreadable keeps the default")
            << std::optional<quint32>() << std::optional<bool>();
        QTest::newRow("0 is dark") << std::optional<quint32>(0) << std::optional<bool>(true);
        QTest::newRow("1 is light") << std::optional<quint32>(1) << std::optional<bool>(false);
    }
    void titleBarFollowsTheColourScheme() {
        QFETCH(std::optional<quint32>, appsUseLightTheme);
        QFETCH(std::optional<bool>, dark);
        m_scheme.value = appsUseLightTheme;
        HostWindow window(testProject());
        QVERIFY(window.Open(QStringLiteral("Pazuno"), {10, 10}, {1280, 720}));
        QCOMPARE(platform::darkTitleBar(window.GetHandle()), dark);
        // A change of preference while running is applied at once.
        m_scheme.set(0);
        QCOMPARE(platform::darkTitleBar(window.GetHandle()), std::optional<bool>(true));
        m_scheme.set(1);
        QCOMPARE(platform::darkTitleBar(window.GetHandle()), std::optional<bool>(false));
    }

    // The window procedure answers the tracking-size query at the window's DPI, and the
    // query is made again when the window moves to a screen of another DPI. The test runs
    // with two screens (see main): 96 DPI on the left, 144 DPI (150 %) on the right. The
    // tracking size is the minimum client area, 1024 by 640 logical pixels, plus the frame,
    // in physical pixels. The offscreen frame is 2 device pixels on each side, which Qt
    // gives as 2 logical pixels at 96 DPI and as round(2 / 1.5) = 1 at 144 DPI; the window
    // layer scales that back by the DPI:
    //   at  96 DPI: 1024 + 2 x 2 = 1028 by 640 + 2 x 2 = 644;
    //   at 144 DPI: 1024 x 1.5 + 2 x round(1 x 1.5) = 1536 + 4 = 1540
    //           by   640 x 1.5 + 4 = 964.
    // With the DPI taken as 96 whatever the screen, the second would be 1026 by 642.
    // The window's own minimum (logical client pixels) is the tracking size over 1.5, less
    // the frame: 1540 / 1.5 = 1026.67 -> 1027 - 2 = 1025 by 964 / 1.5 = 642.67 -> 643 - 2 =
    // 641 (one pixel over 1024 by 640 because Qt gives the frame rounded to 1 logical
    // pixel); with the DPI taken as 96 it would be 682 by 426.
    void minimumSizeFollowsTheDpi() {
        const QList<QScreen*> screens = QGuiApplication::screens();
        QCOMPARE(screens.size(), 2);
        HostWindow window(testProject());
        QVERIFY(window.Open(QStringLiteral("Pazuno"), {10, 10}, {1280, 720}));
        const platform::WindowHandle handle = window.GetHandle();
        QWindow* qt = platform::asQWindow(handle);
        QCOMPARE(qt->frameMargins(), QMargins(2, 2, 2, 2));
        auto ask = [&] {
            platform::MinMaxInfo info{QSize(0, 0), QSize(100000, 100000)};
            QEvent event(platform::messageEventType(platform::MessageKind::getMinMaxInfo));
            platform::Message message{platform::MessageKind::getMinMaxInfo, &event};
            message.minMaxInfo = &info;
            Win32Window::WindowProcedure(handle, message);
            return info;
        };
        QCOMPARE(platform::dpiForWindow(handle), 96);
        QCOMPARE(ask().minTrackSize, QSize(1028, 644));
        QCOMPARE(ask().maxTrackSize, QSize(100000, 100000));
        QCOMPARE(qt->minimumSize(), QSize(1024, 640));

        qt->setScreen(screens.at(1));
        QTRY_COMPARE(platform::dpiForWindow(handle), 144);
        QCOMPARE(ask().minTrackSize, QSize(1540, 964));
        // The system's own re-query after the change set the window's minimum again.
        QCOMPARE(qt->minimumSize(), QSize(1025, 641));

        qt->setScreen(screens.at(0));
        QTRY_COMPARE(platform::dpiForWindow(handle), 96);
        QCOMPARE(ask().minTrackSize, QSize(1028, 644));
        QCOMPARE(qt->minimumSize(), QSize(1024, 640));
    }

private:
    FakeColorScheme m_scheme;
};

int main(int argc, char** argv) {
    pazuno::test::isolateEnvironment();
    // Two offscreen screens side by side: 96 DPI and 144 DPI (Qt scales the second by 1.5,
    // as it does a 150 % monitor).
    const QString screens = pazuno::test::privateRoot() + QStringLiteral("/screens.json");
    {
        QFile config(screens);
        if (!config.open(QIODevice::WriteOnly)) return 2;
        config.write(R"({"windowFrameMargins": true, "screens": [
            {"name": "left", "x": 0, "y": 0, "width": 800, "height": 600,
             "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
            {"name": "right", "x": 800, "y": 0, "width": 1600, "height": 1200,
             "logicalDpi": 144, "logicalBaseDpi": 96, "dpr": 1}]})");
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens));
    QGuiApplication app(argc, argv);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    TestHostWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_host_window.moc"
