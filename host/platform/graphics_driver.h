#pragma once
// Loading the GL driver ahead. A window drawn with OpenGL loads the system's GL driver the
// first time a GL surface is chosen, on the GUI thread; with Mesa that is one large library
// (every Mesa driver is the same file, with LLVM behind it) whose loading and linking is
// the largest single cost of a cold start. Loading it on a helper thread as the program
// starts lets that run beside the application object's and the display connection's set-up;
// when Qt asks for it the library is already there.

#include <QByteArray>
#include <QString>
#include <thread>

namespace pazuno::host::platform {

// What the start-up knows when it decides.
struct GraphicsSession {
    QByteArray platforms;        // the Qt platform asked for (-platform, else QT_QPA_PLATFORM)
    QByteArray quickBackend;     // QT_QUICK_BACKEND (else QMLSCENE_DEVICE)
    QByteArray rhiBackend;       // QSG_RHI_BACKEND
    QByteArray glxVendor;        // __GLX_VENDOR_LIBRARY_NAME
    QByteArray driverFolders;    // LIBGL_DRIVERS_PATH (folders separated by ':')
    QString libraryFolder;       // the folder of the system's libraries (the C library's)
    bool graphicsDevice = true;  // a graphics card's device is there (see hasGraphicsDevice)
};

// Whether the device folder given (/dev) holds a graphics card's device: a DRM card or
// render node (dri/card*, dri/renderD*) or NVIDIA's own (nvidia0, …). Without one, the only
// GL there is Mesa's software rasterizer.
[[nodiscard]] bool hasGraphicsDevice(const QString& deviceFolder);

// True when the scene is to be drawn by Qt Quick's own software renderer although the
// platform draws with GL, with the reason in *why: no graphics device, and neither a scene
// graph (QT_QUICK_BACKEND, QSG_RHI_BACKEND) nor a GL vendor asked for. GL there would be
// Mesa's software rasterizer, which draws every frame whole and holds about 100 MiB more
// (its LLVM, its compiled shaders, its copies of every texture and buffer); Qt Quick's
// software renderer draws only what changed. The glass surfaces then show their opaque form.
// QSG_RHI_BACKEND=opengl keeps GL on such a machine.
[[nodiscard]] bool drawsSceneInSoftware(const GraphicsSession& session, QString* why);

// True when Qt Quick will draw this session's scene in software, with the reason in *why:
// a platform that draws without GL (offscreen, minimal, a frame buffer, …) or the software
// scene graph asked for.
[[nodiscard]] bool drawsWithoutGL(const GraphicsSession& session, QString* why);

// The driver file to load ahead, or empty with the reason in *why: a platform that draws
// without GL (offscreen, minimal, a frame buffer), the software scene graph, a graphics
// interface other than OpenGL, another vendor's GL than Mesa, or no Mesa driver installed.
[[nodiscard]] QString graphicsDriverToLoadAhead(const GraphicsSession& session, QString* why);

// This process's session: its arguments and environment.
[[nodiscard]] GraphicsSession currentGraphicsSession(int argc, char** argv);

// Loads the driver that graphicsDriverToLoadAhead names on a thread of its own, from
// construction; the destructor waits for that thread (the program never leaves while a
// library is half loaded). With host diagnostics on, says what it did.
class GraphicsDriverLoader {
public:
    explicit GraphicsDriverLoader(const GraphicsSession& session);
    ~GraphicsDriverLoader();
    GraphicsDriverLoader(const GraphicsDriverLoader&) = delete;
    GraphicsDriverLoader& operator=(const GraphicsDriverLoader&) = delete;

private:
    std::thread m_thread;
};

}  // namespace pazuno::host::platform
