#include "host_main.h"

#include <unistd.h>

#include <QGuiApplication>
#include <QQuickWindow>
#include <cstdio>
#include <memory>

#include "diagnostics.h"
#include "host_window.h"
#include "platform/graphics_driver.h"
#include "platform/process.h"
#include "platform/single_instance.h"
#include "utils.h"

namespace pazuno::host {

void AttachDebugConsole() {
    if (!platform::allocateConsole()) return;
    // A console of our own exists: point both streams at it; a stream that cannot be
    // reopened shares standard output's descriptor.
    if (!std::freopen("/dev/tty", "w", stdout)) ::dup2(STDOUT_FILENO, STDOUT_FILENO);
    if (!std::freopen("/dev/tty", "w", stderr)) ::dup2(STDOUT_FILENO, STDERR_FILENO);
    std::fflush(stdout);
    std::fflush(stderr);
    engine::Engine::resyncOutputStreams();
}

int wWinMain(int argc, char** argv) {
    platform::tuneMemoryAllocator();
    // 0. Somewhere to show the window; Qt would abort without one.
    if (!platform::graphicalSessionAvailable(argc, argv)) {
        std::fputs(
            "pazuno needs a graphical session and found no display to open its window on; "
            "on a machine without a screen run it under a virtual X server: "
            "xvfb-run -a pazuno\n",
            stderr);
        return 1;
    }

    const QString mutexName = QString::fromLatin1(kSingleInstanceMutexName);
    const QString title = QString::fromLatin1(kWindowTitle);

    // 1. One instance: a second start brings the first one's window forward and leaves.
    bool alreadyRunning = false;
    std::unique_ptr<platform::NamedMutex> mutex =
        platform::NamedMutex::create(mutexName, &alreadyRunning);
    if (mutex && alreadyRunning) {
        diagnostics::secondInstance(
            platform::bringRunningInstanceForward(mutexName, Win32Window::WindowClassName, title));
        return 0;
    }

    // Without a graphics card the scene is drawn by Qt Quick's software renderer; else the
    // GL driver loads on a thread of its own beside the rest of the start-up, ready when the
    // window first draws (see platform/graphics_driver.h).
    platform::GraphicsSession graphics = platform::currentGraphicsSession(argc, argv);
    if (QString why; platform::drawsSceneInSoftware(graphics, &why)) {
        graphics.quickBackend = "software";
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        diagnostics::note(QStringLiteral("the scene is drawn in software: ") + why);
    }
    const platform::GraphicsDriverLoader graphicsDriver(graphics);

    // 2. Console.
    if (!platform::attachParentConsole() && platform::isDebuggerPresent()) AttachDebugConsole();

    // 3. Apartment.
    platform::initializeComApartment();

    // 4. The engine project, with the arguments copied before Qt strips its own options.
    engine::EngineProject project = engine::EngineProject::fromDataFolder(QStringLiteral("data"));
    project.entrypointArguments = CommandLineArguments(argc, argv);

    if (QString software; platform::chooseRenderLoop(platform::drawsWithoutGL(graphics, &software)))
        diagnostics::note(QStringLiteral("the threaded render loop asked for is set aside: ") +
                          software + QStringLiteral(", and Qt's software threaded loop can "
                                                    "hang when its window closes"));
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Pazuno"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Pazuno"));
    QGuiApplication::setApplicationVersion(QStringLiteral(PAZUNO_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("pazuno"));
    // The window decides when the program ends (when it is destroyed), not Qt.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    if (mutex) {
        mutex->listen();
        QObject::connect(mutex.get(), &platform::NamedMutex::bringForwardRequested, mutex.get(),
                         &diagnostics::broughtForward);
    }
    // A termination request closes the window the way the user would.
    platform::installTerminationHandler([] { platform::postCloseRequestToAll(); });

    // 5. The window object.
    auto window = std::make_unique<HostWindow>(project);

    // 6. Centred on the primary monitor's work area.
    const std::optional<QRect> workArea = platform::primaryWorkArea();
    const int dpi =
        workArea ? platform::dpiForMonitorNearest(workArea->topLeft()) : platform::defaultDpi;
    const QPoint origin = centredOrigin(workArea, dpi, QSize(kWindowWidth, kWindowHeight));

    // 7. Open.
    if (!window->Open(
            title, {origin.x(), origin.y()},
            {static_cast<unsigned>(kWindowWidth), static_cast<unsigned>(kWindowHeight)})) {
        window.reset();
        return 1;
    }

    // 8., 9. Run until the window is destroyed.
    window->QuitWhenClosed(true);
    QGuiApplication::exec();

    // 10. Teardown; the loop's own code is not used.
    platform::uninitializeComApartment();
    mutex.reset();
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

}  // namespace pazuno::host
