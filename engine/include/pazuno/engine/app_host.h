#pragma once
// What the engine offers the application code. The engine loads the
// application library, resolves its entry point and calls it with an AppHost.

#include "pazuno/engine/channels.h"

#include <QStringList>
#include <QUrl>

#include <functional>

class QQmlEngine;

namespace pazuno::engine {

// Application life-cycle notices, in the order of decreasing activity.
enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };

class AppHost {
public:
    virtual ~AppHost() = default;

    [[nodiscard]] virtual ChannelMessenger& messenger() = 0;
    [[nodiscard]] virtual QQmlEngine& qmlEngine() = 0;
    // Replaces the view's root with the component at url (qrc:/ or file).
    // Returns false when the component cannot be created; the errors are logged.
    virtual bool setRoot(const QUrl& url) = 0;
    // The entry-point arguments, as the host received them.
    [[nodiscard]] virtual QStringList arguments() const = 0;
    // Absolute path of the engine's asset folder.
    [[nodiscard]] virtual QString assetFolder() const = 0;

    // Runs once after the next frame has been produced.
    virtual void addPostFrameCallback(std::function<void()> callback) = 0;
    // Makes sure a frame is produced even when nothing changed.
    virtual void scheduleFrame() = 0;

    virtual int addLifecycleListener(std::function<void(AppLifecycleState)> listener) = 0;
    virtual void removeLifecycleListener(int id) = 0;
    [[nodiscard]] virtual AppLifecycleState lifecycleState() const = 0;
};

// The application library's entry point: extern "C" int pazuno_app_main(AppHost*).
// A non-zero return is a failed start.
using AppEntryPoint = int (*)(AppHost*);
inline constexpr auto appEntryPointSymbol = "pazuno_app_main";

}  // namespace pazuno::engine
