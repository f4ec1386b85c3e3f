// The engine layer: starting the application code from a project record, the
// first frame (drawn on screen while the window is transparent, offscreen when it
// is not shown or never drawn), registrars, life-cycle notices and the
// top-level message delegates.

#include <QGuiApplication>
#include <QLibrary>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "pazuno/engine/view_controller.h"
#include "support/test_environment.h"

using pazuno::engine::AppLifecycleState;
using pazuno::engine::EngineProject;
using pazuno::engine::ViewController;

namespace {
EngineProject projectFor(const QString& library, std::vector<std::string> arguments = {}) {
    EngineProject project = EngineProject::fromDataFolder(QStringLiteral("data"));
    project.appLibraryPath = library;
    project.assetsPath = QDir::tempPath();
    project.entrypointArguments = std::move(arguments);
    return project;
}

QStringList receivedArguments() {
    using Fn = QStringList (*)();
    auto fn = reinterpret_cast<Fn>(
        QLibrary::resolve(QStringLiteral(PAZUNO_TEST_APP_LIBRARY), "pazuno_test_app_arguments"));
    return fn ? fn() : QStringList{QStringLiteral("<unresolved>")};
}

int entryCalls() {
    using Fn = int (*)();
    auto fn = reinterpret_cast<Fn>(
        QLibrary::resolve(QStringLiteral(PAZUNO_TEST_APP_LIBRARY), "pazuno_test_app_calls"));
    return fn ? fn() : -1;
}
}  // namespace

class TestEngine : public QObject {
    Q_OBJECT
private slots:
    void startsTheApplicationWithItsArguments() {
        const int callsBefore = entryCalls();
        ViewController controller(640, 400,
                                  projectFor(PAZUNO_TEST_APP_LIBRARY, {"a", "café", "", "--x"}));
        QVERIFY2(controller.engine(), qPrintable(controller.errorString()));
        QVERIFY(controller.view());
        QCOMPARE(entryCalls(), callsBefore + 1);
        QCOMPARE(receivedArguments(), (QStringList{"a", "café", "", "--x"}));
        auto* root =
            qobject_cast<QQuickWindow*>(controller.view())->contentItem()->childItems().value(0);
        QVERIFY(root);
        QCOMPARE(root->objectName(), QStringLiteral("testRoot"));
        // Relative project paths are resolved against the executable's folder.
        QCOMPARE(controller.engine()->paths().icuDataPath,
                 QCoreApplication::applicationDirPath() + QStringLiteral("/data/icudtl.dat"));
    }

    void failedStartsLeaveNoEngine_data() {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing library") << QStringLiteral("/nonexistent/libapp.so") << QByteArray()
                                         << QStringLiteral("could not be loaded");
        QTest::newRow("no entry point") << QStringLiteral(PAZUNO_TEST_NO_ENTRY_LIBRARY)
                                        << QByteArray() << QStringLiteral("no entry point");
        QTest::newRow("entry point fails") << QStringLiteral(PAZUNO_TEST_APP_LIBRARY)
                                           << QByteArray("fail") << QStringLiteral("failed with 3");
        QTest::newRow("root page missing")
            << QStringLiteral(PAZUNO_TEST_APP_LIBRARY) << QByteArray("bad-root")
            << QStringLiteral("failed with 1");
    }
    void failedStartsLeaveNoEngine() {
        QFETCH(QString, library);
        QFETCH(QByteArray, mode);
        QFETCH(QString, reason);
        qputenv("PAZUNO_TEST_APP_MODE", mode);
        ViewController controller(640, 400, projectFor(library));
        qunsetenv("PAZUNO_TEST_APP_MODE");
        QVERIFY(!controller.engine());
        QVERIFY(!controller.view());
        QVERIFY2(controller.errorString().contains(reason), qPrintable(controller.errorString()));
    }

    // The host shows its window fully transparent until the first frame: the render loop
    // draws that frame on screen, with the scene graph the window keeps, while the user
    // still sees nothing; nothing is rendered offscreen.
    void theFirstFrameIsDrawnOnScreenWhileTheWindowIsTransparent() {
        QWindow top;  // outlives the controller, whose view it holds
        ViewController controller(640, 400, projectFor(PAZUNO_TEST_APP_LIBRARY));
        auto* engine = controller.engine();
        QVERIFY(engine);
        top.resize(640, 400);
        top.setOpacity(0);
        QWindow* view = controller.view();
        view->setParent(&top);
        view->setGeometry(0, 0, 640, 400);
        view->setVisible(true);
        int first = 0;
        qreal opacityAtTheFrame = -1;
        int onScreenAtTheFrame = -1;
        engine->setNextFrameCallback([&] {
            ++first;
            opacityAtTheFrame = top.opacity();
            onScreenAtTheFrame = engine->framesOnScreen();
        });
        top.show();
        engine->forceRedraw();
        QCOMPARE(first, 0);  // never inside the call
        QTRY_COMPARE(first, 1);
        QCOMPARE(opacityAtTheFrame, 0.0);
        QCOMPARE(onScreenAtTheFrame, 1);
        QCOMPARE(engine->framesProduced(), 1);
    }

    // A view that is not shown does not render: its first frame is rendered offscreen, so
    // a host that keeps its window hidden still learns that the first frame is ready.
    void aViewThatIsNotShownStillProducesItsFirstFrame() {
        ViewController controller(640, 400, projectFor(PAZUNO_TEST_APP_LIBRARY));
        auto* engine = controller.engine();
        QVERIFY(engine);
        QVERIFY(!controller.view()->isVisible());
        int first = 0;
        engine->setNextFrameCallback([&] { ++first; });
        QCOMPARE(first, 0);  // never inside the call
        engine->forceRedraw();
        QTRY_COMPARE(first, 1);
        QVERIFY(!controller.view()->isExposed());
        QCOMPARE(engine->framesProduced(), 1);
        QCOMPARE(engine->framesOnScreen(), 0);

        // A callback runs once: a later frame runs only the callbacks added since.
        int second = 0;
        engine->setNextFrameCallback([&] { ++second; });
        engine->forceRedraw();
        QTRY_COMPARE(second, 1);
        QCOMPARE(first, 1);
    }

    // Shown, but the window system never lets it draw (a window started minimised, a
    // system that keeps it unexposed): after a short wait the first frame is rendered
    // offscreen and the callbacks run, or the window would never become visible.
    void aShownViewThatNeverDrawsGetsItsFirstFrameOffscreen() {
        ViewController controller(640, 400, projectFor(PAZUNO_TEST_APP_LIBRARY));
        auto* engine = controller.engine();
        QVERIFY(engine);
        // Neither the exposure nor an update request reaches the view's render loop.
        struct NeverDrawn final : QObject {
            bool eventFilter(QObject*, QEvent* event) override {
                return event->type() == QEvent::Expose || event->type() == QEvent::UpdateRequest;
            }
        } neverDrawn;
        controller.view()->installEventFilter(&neverDrawn);
        int first = 0;
        int onScreenAtTheFrame = -1;
        engine->setNextFrameCallback([&] {
            ++first;
            onScreenAtTheFrame = engine->framesOnScreen();
        });
        QElapsedTimer waited;
        waited.start();
        controller.view()->show();
        engine->forceRedraw();
        QTRY_COMPARE_WITH_TIMEOUT(first, 1, 10000);
        QCOMPARE(onScreenAtTheFrame, 0);
        // It waited for the render loop first.
        QVERIFY(waited.elapsed() >= pazuno::engine::Engine::kFirstFrameExposeWait - 50);
        controller.view()->removeEventFilter(&neverDrawn);
    }

    void framesOnScreenComeFromTheRenderLoop() {
        ViewController controller(640, 400, projectFor(PAZUNO_TEST_APP_LIBRARY));
        auto* engine = controller.engine();
        controller.view()->show();
        QVERIFY(QTest::qWaitForWindowExposed(controller.view()));
        const int before = engine->framesProduced();
        int ran = 0;
        engine->setNextFrameCallback([&] { ++ran; });
        engine->forceRedraw();  // nothing changed: the frame is forced
        QTRY_COMPARE(ran, 1);
        QVERIFY(engine->framesProduced() > before);
    }

    void registrarsArePerPluginAndDieWithTheEngine() {
        auto controller =
            std::make_unique<ViewController>(640, 400, projectFor(PAZUNO_TEST_APP_LIBRARY));
        auto* engine = controller->engine();
        auto* connectivity = engine->registrarForPlugin(QStringLiteral("connectivity"));
        auto* share = engine->registrarForPlugin(QStringLiteral("share"));
        QCOMPARE(engine->registrarForPlugin(QStringLiteral("connectivity")), connectivity);
        QVERIFY(connectivity != share);
        QCOMPARE(connectivity->pluginName(), QStringLiteral("connectivity"));
        QCOMPARE(&connectivity->messenger(), &engine->messenger());
        QPointer<QObject> pluginObject = new QObject(connectivity->context());

        QList<AppLifecycleState> seen;
        connectivity->addLifecycleListener([&](AppLifecycleState s) { seen << s; });
        controller.reset();
        QVERIFY(pluginObject.isNull());
        QCOMPARE(seen.value(seen.size() - 1), AppLifecycleState::detached);
    }

    void lifecycleFollowsTheTopLevelWindow() {
        QList<AppLifecycleState> seen;  // outlives the controller, which reports "detached"
        ViewController controller(640, 400, projectFor(PAZUNO_TEST_APP_LIBRARY));
        auto* engine = controller.engine();
        QCOMPARE(engine->lifecycleState(), AppLifecycleState::hidden);
        engine->addLifecycleListener([&](AppLifecycleState s) { seen << s; });

        QWindow topLevel;
        topLevel.resize(320, 200);
        QEvent probe(QEvent::Show);
        controller.handleTopLevelWindowProc(&topLevel, &probe);  // the engine learns its window
        topLevel.show();
        topLevel.requestActivate();
        QTRY_COMPARE(engine->lifecycleState(), AppLifecycleState::resumed);
        // Fully transparent (as the host's window is until its first frame), it is not seen.
        topLevel.setOpacity(0);
        QTRY_COMPARE(engine->lifecycleState(), AppLifecycleState::hidden);
        topLevel.setOpacity(1);
        QTRY_COMPARE(engine->lifecycleState(), AppLifecycleState::resumed);
        topLevel.showMinimized();
        QTRY_COMPARE(engine->lifecycleState(), AppLifecycleState::hidden);
        QVERIFY(seen.contains(AppLifecycleState::resumed));
        QCOMPARE(seen.last(), AppLifecycleState::hidden);
    }

    void topLevelMessagesReachDelegatesFirst() {
        ViewController controller(640, 400, projectFor(PAZUNO_TEST_APP_LIBRARY));
        QWindow topLevel;
        QList<QEvent::Type> seen;
        const int id = controller.engine()->addTopLevelWindowDelegate(
            [&](QWindow* window, QEvent* event) -> std::optional<qint64> {
                seen << event->type();
                if (window == &topLevel && event->type() == QEvent::User) return 42;
                return std::nullopt;
            });
        QEvent user(QEvent::User);
        QEvent other(QEvent::Move);
        QCOMPARE(controller.handleTopLevelWindowProc(&topLevel, &user), std::optional<qint64>(42));
        QCOMPARE(controller.handleTopLevelWindowProc(&topLevel, &other), std::nullopt);
        controller.engine()->removeTopLevelWindowDelegate(id);
        QCOMPARE(controller.handleTopLevelWindowProc(&topLevel, &user), std::nullopt);
        QCOMPARE(seen, (QList<QEvent::Type>{QEvent::User, QEvent::Move}));
    }

    void projectPathsResolveAgainstTheBase_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        QTest::newRow("relative") << "data/libapp.so"
                                  << "/opt/pazuno"
                                  << "/opt/pazuno/data/libapp.so";
        QTest::newRow("dot segments") << "./data/../data/assets"
                                      << "/opt/pazuno/"
                                      << "/opt/pazuno/data/assets";
        QTest::newRow("absolute kept") << "/srv/app/libapp.so"
                                       << "/opt/pazuno"
                                       << "/srv/app/libapp.so";
        QTest::newRow("empty stays empty") << ""
                                           << "/opt/pazuno"
                                           << "";
    }
    void projectPathsResolveAgainstTheBase() {
        QFETCH(QString, path);
        QFETCH(QString, base);
        QFETCH(QString, expected);
        // The working directory must play no part.
        const QString before = QDir::currentPath();
        QDir::setCurrent(QDir::tempPath());
        QCOMPARE(EngineProject::resolvePath(path, base), expected);
        QDir::setCurrent(before);
    }

    void bundleProjectRecord() {
        const EngineProject project = EngineProject::fromDataFolder(QStringLiteral("data"));
        QCOMPARE(project.assetsPath, QStringLiteral("data/assets"));
        QCOMPARE(project.icuDataPath, QStringLiteral("data/icudtl.dat"));
        QCOMPARE(project.appLibraryPath, QStringLiteral("data/libapp.so"));
        QVERIFY(project.entrypoint.isEmpty());
    }
};

int main(int argc, char** argv) {
    pazuno::test::isolateEnvironment();
    QGuiApplication app(argc, argv);
    TestEngine test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_engine.moc"
