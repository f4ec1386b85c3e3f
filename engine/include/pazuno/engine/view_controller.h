#pragma once
// The engine's desktop interface for the host. A ViewController is created
// from a size in physical pixels and an EngineProject; it creates the engine
// (a QML engine, the message channels, the plug-in registrars and the
// application life-cycle notices) and the engine view (a Qt Quick window), loads
// the application library and runs its entry point. A controller whose engine
// or view could not be created reports them as null; the host treats that as a
// failed start.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "pazuno/engine/app_host.h"
#include "pazuno/engine/channels.h"
#include "pazuno/engine/engine_project.h"
#include "pazuno/engine/plugin_registrar.h"

class QEvent;
class QQmlEngine;
class QQuickWindow;
class QTimer;
class QWindow;

namespace pazuno::engine {

// Where the host obtains each plug-in's registrar.
class PluginRegistrarProvider {
public:
    virtual ~PluginRegistrarProvider() = default;
    // The registrar of the plug-in called name; the same one for the same name.
    virtual PluginRegistrar* registrarForPlugin(const QString& name) = 0;
};

// Handles one message of the host's top-level window before the host does.
// A value finishes the message with that result; nullopt lets it go on.
using TopLevelWindowDelegate = std::function<std::optional<qint64>(QWindow* window, QEvent* event)>;

class Engine final : public QObject, public PluginRegistrarProvider {
    Q_OBJECT
public:
    ~Engine() override;

    PluginRegistrar* registrarForPlugin(const QString& name) override;

    [[nodiscard]] ChannelMessenger& messenger();
    [[nodiscard]] QQmlEngine& qmlEngine();
    [[nodiscard]] QQuickWindow* view() const;
    [[nodiscard]] const EngineProject::Resolved& paths() const;
    [[nodiscard]] QStringList entrypointArguments() const;

    // Asks the platform's font configuration to pick up fonts installed or removed
    // since start and redraws.
    void reloadSystemFonts();
    [[nodiscard]] int fontReloadCount() const { return m_fontReloads; }

    // Runs callback once, after the next frame has been produced.
    void setNextFrameCallback(std::function<void()> callback);
    // Schedules a frame even when nothing changed. Until the render loop has drawn
    // the view, the first frame comes from the render loop when the view has been
    // shown (the host shows its window fully transparent until then), and is rendered
    // offscreen (polish, sync and render of the scene) when the view is not shown, or
    // was shown but drew nothing within kFirstFrameExposeWait. Either way "the first
    // frame is ready" is known before the user sees the window.
    void forceRedraw();
    [[nodiscard]] int framesProduced() const { return m_framesProduced; }
    // The frames of those the render loop drew on screen (not rendered offscreen).
    [[nodiscard]] int framesOnScreen() const { return m_framesOnScreen; }

    // How long a shown view may take to draw its first frame on screen before it is
    // rendered offscreen instead.
    static constexpr int kFirstFrameExposeWait = 1000;  // ms

    [[nodiscard]] AppLifecycleState lifecycleState() const { return m_lifecycle; }
    int addLifecycleListener(std::function<void(AppLifecycleState)> listener);
    void removeLifecycleListener(int id);

    int addTopLevelWindowDelegate(TopLevelWindowDelegate delegate);
    void removeTopLevelWindowDelegate(int id);

    // Re-synchronises the engine's output streams after a console was opened. On this
    // platform the process inherits its standard streams and no console is ever created,
    // so there is nothing to re-open; kept so the host's console step has its counterpart.
    static void resyncOutputStreams();

private:
    friend class ViewController;
    class Host;
    class Registrar;

    explicit Engine(EngineProject project);
    bool createView(int physicalWidth, int physicalHeight, QString* error);
    bool run(QString* error);
    void shutdown();

    std::optional<qint64> handleTopLevelWindowMessage(QWindow* window, QEvent* event);
    void trackTopLevelWindow(QWindow* window);
    void updateLifecycle();
    void setLifecycle(AppLifecycleState state);
    void produceFirstFrame();
    void produceOffscreenFrame();
    void onFrameProduced();
    void addPostFrameCallback(std::function<void()> callback);
    void scheduleFrame();
    bool setRoot(const QUrl& url);

    EngineProject m_project;
    EngineProject::Resolved m_paths;
    std::unique_ptr<LocalMessenger> m_messenger;
    std::unique_ptr<QQmlEngine> m_qmlEngine;
    std::unique_ptr<QQuickWindow> m_view;
    std::unique_ptr<Host> m_host;
    std::vector<std::pair<QString, std::unique_ptr<Registrar>>> m_registrars;
    std::vector<std::function<void()>> m_postFrameCallbacks;
    std::vector<std::pair<int, std::function<void(AppLifecycleState)>>> m_lifecycleListeners;
    std::vector<std::pair<int, TopLevelWindowDelegate>> m_delegates;
    QWindow* m_topLevel = nullptr;
    QMetaObject::Connection m_topLevelDestroyed;
    AppLifecycleState m_lifecycle = AppLifecycleState::hidden;
    QTimer* m_firstFrameFallback = nullptr;  // a child of the engine, made when first needed
    bool m_firstFramePending = false;
    bool m_lifecycleUpdatePending = false;
    bool m_shutDown = false;
    int m_nextId = 1;
    int m_framesProduced = 0;
    int m_framesOnScreen = 0;
    int m_fontReloads = 0;
};

class ViewController {
public:
    // width and height in physical pixels (the host's client area).
    ViewController(int width, int height, const EngineProject& project);
    ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // Null when the engine could not be started (see errorString()).
    [[nodiscard]] Engine* engine() const { return m_engine.get(); }
    // The engine view's window; null without an engine.
    [[nodiscard]] QWindow* view() const;
    [[nodiscard]] const QString& errorString() const { return m_error; }

    // Gives the engine a message of the host's top-level window first. A value means
    // the engine finished the message with that result.
    std::optional<qint64> handleTopLevelWindowProc(QWindow* window, QEvent* event);

private:
    std::unique_ptr<Engine> m_engine;
    QString m_error;
};

}  // namespace pazuno::engine
