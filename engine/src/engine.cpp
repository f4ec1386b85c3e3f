#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLibrary>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "pazuno/engine/view_controller.h"

namespace pazuno::engine {

// What the application code sees of the engine.
class Engine::Host final : public AppHost {
public:
    explicit Host(Engine& engine) : m_engine(engine) {}

    ChannelMessenger& messenger() override { return m_engine.messenger(); }
    QQmlEngine& qmlEngine() override { return m_engine.qmlEngine(); }
    bool setRoot(const QUrl& url) override { return m_engine.setRoot(url); }
    QStringList arguments() const override { return m_engine.entrypointArguments(); }
    QString assetFolder() const override { return m_engine.paths().assetsPath; }
    void addPostFrameCallback(std::function<void()> callback) override {
        m_engine.addPostFrameCallback(std::move(callback));
    }
    void scheduleFrame() override { m_engine.scheduleFrame(); }
    int addLifecycleListener(std::function<void(AppLifecycleState)> listener) override {
        return m_engine.addLifecycleListener(std::move(listener));
    }
    void removeLifecycleListener(int id) override { m_engine.removeLifecycleListener(id); }
    AppLifecycleState lifecycleState() const override { return m_engine.lifecycleState(); }

private:
    Engine& m_engine;
};

class Engine::Registrar final : public PluginRegistrar {
public:
    Registrar(Engine& engine, QString name) : m_engine(engine), m_name(std::move(name)) {
        m_context.setObjectName(m_name);
    }

    QString pluginName() const override { return m_name; }
    ChannelMessenger& messenger() override { return m_engine.messenger(); }
    QObject* context() override { return &m_context; }
    int addLifecycleListener(std::function<void(AppLifecycleState)> listener) override {
        return m_engine.addLifecycleListener(std::move(listener));
    }

    void clearContext() { qDeleteAll(m_context.children()); }

private:
    Engine& m_engine;
    QString m_name;
    QObject m_context;
};

Engine::Engine(EngineProject project)
    : m_project(std::move(project)),
      m_paths(m_project.resolved(QCoreApplication::applicationDirPath())),
      m_messenger(std::make_unique<LocalMessenger>()),
      m_qmlEngine(std::make_unique<QQmlEngine>()),
      m_host(std::make_unique<Host>(*this)) {
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this] { updateLifecycle(); });
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] { updateLifecycle(); });
}

Engine::~Engine() { shutdown(); }

void Engine::shutdown() {
    if (m_shutDown) return;
    m_shutDown = true;
    setLifecycle(AppLifecycleState::detached);
    m_lifecycleListeners.clear();
    m_postFrameCallbacks.clear();
    // What the application asked of the plug-ins before this point is carried out while
    // they are still here; whatever is left unanswered is answered when the messenger goes.
    m_messenger->settle();
    // Plug-in objects go first: they may still talk on the channels while they die.
    for (auto& [name, registrar] : m_registrars) registrar->clearContext();
    m_registrars.clear();
    if (m_topLevel) disconnect(m_topLevelDestroyed);
    m_topLevel = nullptr;
    // The view's items belong to the QML engine's contexts: the view goes before the engine.
    // It is hidden first: a threaded render loop may be drawing a frame right now, and some
    // of the scene's nodes read their items while they draw. Hiding waits for that frame to
    // end and stops the loop for this window, so no item dies under the render thread.
    if (m_view) m_view->hide();
    m_view.reset();
    m_qmlEngine.reset();
    m_messenger.reset();
}

PluginRegistrar* Engine::registrarForPlugin(const QString& name) {
    for (auto& [existing, registrar] : m_registrars)
        if (existing == name) return registrar.get();
    m_registrars.emplace_back(name, std::make_unique<Registrar>(*this, name));
    return m_registrars.back().second.get();
}

ChannelMessenger& Engine::messenger() { return *m_messenger; }
QQmlEngine& Engine::qmlEngine() { return *m_qmlEngine; }
QQuickWindow* Engine::view() const { return m_view.get(); }
const EngineProject::Resolved& Engine::paths() const { return m_paths; }

QStringList Engine::entrypointArguments() const {
    QStringList list;
    list.reserve(static_cast<qsizetype>(m_project.entrypointArguments.size()));
    for (const auto& argument : m_project.entrypointArguments)
        list << QString::fromUtf8(argument.data(), static_cast<qsizetype>(argument.size()));
    return list;
}

bool Engine::createView(int physicalWidth, int physicalHeight, QString* error) {
    Q_UNUSED(error);
    auto view = std::make_unique<QQuickView>(m_qmlEngine.get(), nullptr);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setColor(QColor(QStringLiteral("#F7F8FA")));
    const QScreen* screen = view->screen() ? view->screen() : QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    view->resize(std::max(1, static_cast<int>(std::lround(physicalWidth / ratio))),
                 std::max(1, static_cast<int>(std::lround(physicalHeight / ratio))));
    // Frames reach us from the render thread: hop to the engine's thread.
    connect(
        view.get(), &QQuickWindow::frameSwapped, this,
        [this] {
            ++m_framesOnScreen;
            if (m_firstFrameFallback) m_firstFrameFallback->stop();
            onFrameProduced();
        },
        Qt::QueuedConnection);
    connect(view.get(), &QWindow::visibilityChanged, this, [this] { updateLifecycle(); });
    // The native window is created when the view is first shown or rendered, so that the
    // host can make it a child first.
    m_view = std::move(view);
    return true;
}

bool Engine::run(QString* error) {
    if (!QFileInfo(m_paths.assetsPath).isDir())
        qWarning().noquote() << "[Engine] the asset folder is missing:" << m_paths.assetsPath;

    if (!QFileInfo(m_paths.appLibraryPath).isFile()) {
        *error = QStringLiteral("the application code could not be loaded: %1 is missing")
                     .arg(m_paths.appLibraryPath);
        return false;
    }
    QLibrary library(m_paths.appLibraryPath);
    if (!library.load()) {
        *error =
            QStringLiteral("the application code could not be loaded: ") + library.errorString();
        return false;
    }
    // The library stays loaded for the life of the process: objects it created may outlive
    // the engine until exit, so it is never unloaded.
    const QByteArray symbol =
        m_project.entrypoint.isEmpty() ? QByteArray(appEntryPointSymbol) : m_project.entrypoint;
    auto entry = reinterpret_cast<AppEntryPoint>(library.resolve(symbol.constData()));
    if (!entry) {
        *error = QStringLiteral("the application code has no entry point %1")
                     .arg(QString::fromLatin1(symbol));
        return false;
    }
    const int status = entry(m_host.get());
    if (status != 0) {
        *error = QStringLiteral("the application code's entry point failed with %1").arg(status);
        return false;
    }
    updateLifecycle();
    return true;
}

bool Engine::setRoot(const QUrl& url) {
    auto* view = qobject_cast<QQuickView*>(m_view.get());
    if (!view) return false;
    view->setSource(url);
    if (view->status() != QQuickView::Ready || !view->rootObject()) {
        for (const QQmlError& e : view->errors())
            qWarning().noquote() << "[Engine] root component:" << e.toString();
        return false;
    }
    return true;
}

void Engine::reloadSystemFonts() {
    ++m_fontReloads;
    // fontconfig is loaded with Qt's own font support; ask it to rescan the system's font
    // folders if they changed. Text laid out from now on sees the new set.
    using BringUpToDate = int (*)();
    static const auto bringUpToDate = reinterpret_cast<BringUpToDate>(
        QLibrary::resolve(QStringLiteral("fontconfig"), 1, "FcInitBringUptoDate"));
    if (bringUpToDate && !bringUpToDate())
        qWarning().noquote() << "[Engine] the system font configuration could not be reloaded";
    forceRedraw();
}

void Engine::setNextFrameCallback(std::function<void()> callback) {
    addPostFrameCallback(std::move(callback));
}

void Engine::addPostFrameCallback(std::function<void()> callback) {
    if (callback) m_postFrameCallbacks.push_back(std::move(callback));
}

void Engine::forceRedraw() { scheduleFrame(); }

void Engine::scheduleFrame() {
    if (!m_view || m_shutDown) return;
    if (m_framesOnScreen > 0) {
        // The render loop has drawn the view: it produces this frame too (and reports it
        // through frameSwapped as soon as the window is exposed again).
        m_view->update();
        return;
    }
    if (m_firstFramePending) return;
    m_firstFramePending = true;
    // Decided from the event loop: the host may show its window right after asking.
    QMetaObject::invokeMethod(this, &Engine::produceFirstFrame, Qt::QueuedConnection);
}

namespace {
// Whether the window and every window it sits in have been shown (perhaps fully
// transparent): the window system is about to expose it, or has.
bool onItsWayToTheScreen(const QWindow* window) {
    for (; window; window = window->parent())
        if (!window->isVisible()) return false;
    return true;
}
}  // namespace

void Engine::produceFirstFrame() {
    m_firstFramePending = false;
    if (!m_view || m_shutDown) return;
    if (m_framesOnScreen > 0) {
        m_view->update();
        return;
    }
    if (onItsWayToTheScreen(m_view.get())) {
        // Shown (the host shows its window fully transparent until the first frame): the
        // render loop draws the first frame once the window is exposed, with the scene
        // graph the window keeps. Should no frame come within a short while (a window
        // started minimised, a window system that keeps it unexposed), it is rendered
        // offscreen instead.
        m_view->update();
        if (!m_firstFrameFallback) {
            m_firstFrameFallback = new QTimer(this);
            m_firstFrameFallback->setSingleShot(true);
            m_firstFrameFallback->setInterval(kFirstFrameExposeWait);
            connect(m_firstFrameFallback, &QTimer::timeout, this, [this] {
                if (m_framesOnScreen == 0) produceOffscreenFrame();
            });
        }
        if (!m_firstFrameFallback->isActive()) m_firstFrameFallback->start();
        return;
    }
    produceOffscreenFrame();
}

void Engine::produceOffscreenFrame() {
    if (!m_view || m_shutDown) return;
    if (!m_view->handle()) m_view->create();
    if (!m_view->handle()) {
        qWarning().noquote() << "[Engine] the engine view has no native window";
        onFrameProduced();
        return;
    }
    // A window that is not on screen does not render. grabWindow() renders one frame of the
    // scene offscreen (items polished, scene graph synchronised and drawn): that is the
    // frame, produced while the window stays out of sight.
    const QImage frame = m_view->grabWindow();
    if (frame.isNull()) {
        // Without a frame the window would never be shown; go on and let the on-screen render
        // loop produce it.
        qWarning().noquote() << "[Engine] the first frame could not be rendered offscreen";
    }
    onFrameProduced();
}

void Engine::onFrameProduced() {
    if (m_shutDown) return;
    ++m_framesProduced;
    auto callbacks = std::exchange(m_postFrameCallbacks, {});
    for (auto& callback : callbacks) {
        try {
            callback();
        } catch (const std::exception& e) {
            qWarning().noquote() << "[Engine] a post-frame callback failed:" << e.what();
        } catch (...) {
            qWarning().noquote() << "[Engine] a post-frame callback failed";
        }
    }
}

int Engine::addLifecycleListener(std::function<void(AppLifecycleState)> listener) {
    const int id = m_nextId++;
    if (listener && !m_shutDown) m_lifecycleListeners.emplace_back(id, std::move(listener));
    return id;
}

void Engine::removeLifecycleListener(int id) {
    std::erase_if(m_lifecycleListeners, [id](const auto& entry) { return entry.first == id; });
}

int Engine::addTopLevelWindowDelegate(TopLevelWindowDelegate delegate) {
    const int id = m_nextId++;
    if (delegate) m_delegates.emplace_back(id, std::move(delegate));
    return id;
}

void Engine::removeTopLevelWindowDelegate(int id) {
    std::erase_if(m_delegates, [id](const auto& entry) { return entry.first == id; });
}

void Engine::resyncOutputStreams() {
    // Nothing to do: see the declaration.
}

std::optional<qint64> Engine::handleTopLevelWindowMessage(QWindow* window, QEvent* event) {
    if (m_shutDown) return std::nullopt;
    if (window && window != m_topLevel) trackTopLevelWindow(window);
    if (event) {
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::Expose:
            case QEvent::WindowStateChange:
            case QEvent::FocusIn:
            case QEvent::FocusOut:
            case QEvent::WindowActivate:
            case QEvent::WindowDeactivate:
                updateLifecycle();
                break;
            default:
                break;
        }
    }
    // Copy: a delegate may remove itself.
    const auto delegates = m_delegates;
    for (const auto& [id, delegate] : delegates) {
        if (auto result = delegate(window, event)) return result;
    }
    return std::nullopt;
}

void Engine::trackTopLevelWindow(QWindow* window) {
    if (m_topLevel) disconnect(m_topLevelDestroyed);
    m_topLevel = window;
    m_topLevelDestroyed = connect(window, &QObject::destroyed, this, [this] {
        m_topLevel = nullptr;
        updateLifecycle();
    });
    connect(window, &QWindow::visibilityChanged, this, [this] { updateLifecycle(); });
    connect(window, &QWindow::activeChanged, this, [this] { updateLifecycle(); });
    connect(window, &QWindow::opacityChanged, this, [this] { updateLifecycle(); });
    updateLifecycle();
}

void Engine::updateLifecycle() {
    // Window state changes arrive in several events; compute once they have all landed.
    if (m_lifecycleUpdatePending || m_shutDown) return;
    m_lifecycleUpdatePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_lifecycleUpdatePending = false;
            if (m_shutDown) return;
            const QWindow* window = m_topLevel ? m_topLevel : m_view.get();
            AppLifecycleState state;
            if (QGuiApplication::applicationState() == Qt::ApplicationSuspended)
                state = AppLifecycleState::paused;
            // A window shown fully transparent (until its first frame) is not seen.
            else if (!window || !window->isVisible() ||
                     window->visibility() == QWindow::Minimized ||
                     window->visibility() == QWindow::Hidden || window->opacity() <= 0.0)
                state = AppLifecycleState::hidden;
            else if (window->isActive())
                state = AppLifecycleState::resumed;
            else
                state = AppLifecycleState::inactive;
            setLifecycle(state);
        },
        Qt::QueuedConnection);
}

void Engine::setLifecycle(AppLifecycleState state) {
    if (state == m_lifecycle) return;
    m_lifecycle = state;
    const auto listeners = m_lifecycleListeners;
    for (const auto& [id, listener] : listeners) listener(state);
}

// --- ViewController ---------------------------------------------------------

ViewController::ViewController(int width, int height, const EngineProject& project) {
    std::unique_ptr<Engine> engine(new Engine(project));
    if (!engine->createView(width, height, &m_error) || !engine->run(&m_error)) {
        qWarning().noquote() << "[Engine] start failed:" << m_error;
        return;
    }
    m_engine = std::move(engine);
}

ViewController::~ViewController() = default;

QWindow* ViewController::view() const { return m_engine ? m_engine->view() : nullptr; }

std::optional<qint64> ViewController::handleTopLevelWindowProc(QWindow* window, QEvent* event) {
    return m_engine ? m_engine->handleTopLevelWindowMessage(window, event) : std::nullopt;
}

}  // namespace pazuno::engine
