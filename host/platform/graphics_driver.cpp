#include "platform/graphics_driver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "diagnostics.h"
#include "platform/window.h"

#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
#include <dlfcn.h>
#define PAZUNO_GRAPHICS_DRIVER_AHEAD 1
#endif

namespace pazuno::host::platform {

bool drawsWithoutGL(const GraphicsSession& session, QString* why) {
    const auto yes = [why](const QString& reason) {
        if (why) *why = reason;
        return true;
    };
    // An empty list is the desktop's own platform (X or Wayland), which draws with GL.
    const QByteArray platform = platformNames(session.platforms).value(0);
    if (!platform.isEmpty() && platform != "xcb" && !platform.startsWith("wayland") &&
        !platform.startsWith("eglfs"))
        return yes(QStringLiteral("the %1 platform draws without GL")
                       .arg(QString::fromLatin1(platform)));
    if (session.quickBackend == "software")
        return yes(QStringLiteral("the software scene graph draws without GL"));
    return false;
}

bool hasGraphicsDevice(const QString& deviceFolder) {
    const QDir dev(deviceFolder);
    if (!dev.entryList({QStringLiteral("nvidia[0-9]*")}, QDir::System | QDir::Files).isEmpty())
        return true;
    const QDir dri(dev.filePath(QStringLiteral("dri")));
    return !dri.entryList({QStringLiteral("card*"), QStringLiteral("renderD*")},
                          QDir::System | QDir::Files)
                .isEmpty();
}

bool drawsSceneInSoftware(const GraphicsSession& session, QString* why) {
    if (drawsWithoutGL(session, nullptr) || session.graphicsDevice) return false;
    if (!session.quickBackend.isEmpty() || !session.rhiBackend.isEmpty() ||
        !session.glxVendor.isEmpty())
        return false;
    if (why) *why = QStringLiteral("no graphics device, so GL would be drawn in software too");
    return true;
}

QString graphicsDriverToLoadAhead(const GraphicsSession& session, QString* why) {
    const auto none = [why](const QString& reason) {
        if (why) *why = reason;
        return QString();
    };
    if (QString reason; drawsWithoutGL(session, &reason)) return none(reason);
    if (!session.rhiBackend.isEmpty() && session.rhiBackend != "opengl")
        return none(QStringLiteral("the scene graph draws with %1")
                        .arg(QString::fromLatin1(session.rhiBackend)));
    if (!session.glxVendor.isEmpty() && session.glxVendor != "mesa")
        return none(QStringLiteral("GL comes from %1").arg(QString::fromLatin1(session.glxVendor)));
    // Mesa's drivers are looked for in LIBGL_DRIVERS_PATH, else beside the system's
    // libraries. Every Mesa driver is one file under several names; the software one is
    // there in every build, so its name finds that file whatever the graphics card.
    QStringList folders;
    for (const QByteArray& folder : session.driverFolders.split(':'))
        if (!folder.trimmed().isEmpty()) folders << QString::fromLocal8Bit(folder.trimmed());
    if (folders.isEmpty()) {
        if (session.libraryFolder.isEmpty()) return none(QStringLiteral("no library folder"));
        // Another vendor's GL installed beside Mesa's takes the screen it drives.
        if (QFileInfo::exists(session.libraryFolder + QStringLiteral("/libGLX_nvidia.so.0")))
            return none(QStringLiteral("another vendor's GL is installed"));
        folders << session.libraryFolder + QStringLiteral("/dri");
    }
    for (const QString& folder : folders) {
        const QString driver = QDir(folder).filePath(QStringLiteral("swrast_dri.so"));
        if (QFileInfo(driver).isFile()) return driver;
    }
    return none(QStringLiteral("no Mesa driver in %1").arg(folders.join(QLatin1Char(':'))));
}

GraphicsSession currentGraphicsSession(int argc, char** argv) {
    GraphicsSession session;
    session.platforms = requestedPlatforms(argc, argv);
    session.quickBackend = qgetenv("QT_QUICK_BACKEND");
    if (session.quickBackend.isEmpty()) session.quickBackend = qgetenv("QMLSCENE_DEVICE");
    session.rhiBackend = qgetenv("QSG_RHI_BACKEND");
    session.glxVendor = qgetenv("__GLX_VENDOR_LIBRARY_NAME");
    session.driverFolders = qgetenv("LIBGL_DRIVERS_PATH");
#ifdef PAZUNO_GRAPHICS_DRIVER_AHEAD
    session.graphicsDevice = hasGraphicsDevice(QStringLiteral("/dev"));
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&dlopen), &info) && info.dli_fname)
        session.libraryFolder = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
#endif
    return session;
}

GraphicsDriverLoader::GraphicsDriverLoader(const GraphicsSession& session) {
#ifdef PAZUNO_GRAPHICS_DRIVER_AHEAD
    QString why;
    const QString driver = graphicsDriverToLoadAhead(session, &why);
    if (driver.isEmpty()) {
        diagnostics::note(QStringLiteral("graphics driver not loaded ahead: ") + why);
        return;
    }
    m_thread = std::thread([driver] {
        QElapsedTimer timer;
        timer.start();
        // Bound now, as Mesa binds it, but its symbols kept to itself until Mesa loads it
        // (for everything loaded in between, symbols resolve as they would without this).
        // The handle is kept, so the library stays for the GL that uses it.
        void* handle = dlopen(QFile::encodeName(driver).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* error = dlerror();
            diagnostics::note(QStringLiteral("graphics driver not loaded ahead: %1")
                                  .arg(QString::fromLocal8Bit(error ? error : "unknown error")));
            return;
        }
        diagnostics::note(QStringLiteral("graphics driver loaded ahead: %1 in %2 ms")
                              .arg(driver)
                              .arg(timer.elapsed()));
    });
#else
    Q_UNUSED(session);
#endif
}

GraphicsDriverLoader::~GraphicsDriverLoader() {
    if (m_thread.joinable()) m_thread.join();
}

}  // namespace pazuno::host::platform
