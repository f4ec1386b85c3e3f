/*
 * Loads the native notifications library at run time, binds its four C functions and puts a
 * coroutine interface over its callbacks. initialize opens the library, hands it the settings and
 * two static thunks with this object as their context, then waits on a shared completer that the
 * ready thunk completes. Clicks come in later through the other thunk, and show calls straight
 * into the library. The library, its function table and the client are stored together, once a
 * candidate has passed every check.
 */
#include "core/notifications/local_notifications.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLibrary>
#include <stdexcept>

#include "core/utils/completer.h"

namespace pazuno {

namespace {

// The library's C interface (plugins/notifications): the application code never
// includes a plug-in header, so the shapes are restated here.
struct NativeSettings {
    // Borrowed UTF-8 text. The first three pointers are never null; desktopEntry, iconPath and
    // busAddress are null when their setting is empty.
    const char* appName;
    const char* appId;
    const char* activatorClsid;
    const char* desktopEntry;
    const char* iconPath;
    const char* busAddress;
};
using Activated = void (*)(void*, const char*);
using Ready = void (*)(void*, int, const char*);
using CreateFn = void* (*)();
using InitializeFn = void (*)(void*, const NativeSettings*, Activated, Ready, void*);
using ShowFn = int (*)(void*, const char*, const char*, const char*);
using DestroyFn = void (*)(void*);

}  // namespace

// Once m_api is set all four pointers are non-null, because open rejects a library that lacks one;
// callers need no check of their own.
struct LocalNotifications::Api {
    CreateFn create = nullptr;
    InitializeFn initialize = nullptr;
    ShowFn show = nullptr;
    DestroyFn destroy = nullptr;
};

// Shared, so that a coroutine waiting in initialize can keep the completer alive by itself. The
// pair holds whether the service registered, and the error text.
struct LocalNotifications::Pending {
    Completer<std::pair<bool, QString>> done;
};

LocalNotifications::LocalNotifications(QStringList candidates)
    : m_candidates(std::move(candidates)) {}

LocalNotifications::~LocalNotifications() {
    if (m_client && m_api) m_api->destroy(m_client);
    // The library stays loaded: a queued deletion inside it may still run.
}

QStringList LocalNotifications::defaultLibraryCandidates() {
    QStringList candidates;
    // applicationDirPath needs an application object; without one only the plain name is tried,
    // which leaves the search to the system's loader.
    if (QCoreApplication::instance()) {
        candidates << QDir(QCoreApplication::applicationDirPath())
                          .filePath(QStringLiteral("lib/lib%1.so").arg(QLatin1String(libraryName)));
    }
    candidates << QString::fromLatin1(libraryName);
    return candidates;
}

void LocalNotifications::open() {
    // Still null after a failed attempt, so a later call goes through the candidates again.
    if (m_client) return;
    QStringList errors;
    for (const QString& candidate : m_candidates) {
        auto library = std::make_unique<QLibrary>(candidate);
        if (!library->load()) {
            errors << library->errorString();
            continue;
        }
        auto api = std::make_unique<Api>();
        api->create = reinterpret_cast<CreateFn>(library->resolve("pazuno_notifications_create"));
        api->initialize =
            reinterpret_cast<InitializeFn>(library->resolve("pazuno_notifications_initialize"));
        api->show = reinterpret_cast<ShowFn>(library->resolve("pazuno_notifications_show"));
        api->destroy =
            reinterpret_cast<DestroyFn>(library->resolve("pazuno_notifications_destroy"));
        if (!api->create || !api->initialize || !api->show || !api->destroy) {
            errors
                << QStringLiteral("%1 lacks the notification functions").arg(library->fileName());
            continue;
        }
        void* client = api->create();
        if (!client) {
            errors << QStringLiteral("%1 could not create a client").arg(library->fileName());
            continue;
        }
        // Stored only now, so a rejected candidate leaves the members untouched.
        m_library = std::move(library);
        m_api = std::move(api);
        m_client = client;
        return;
    }
    throw std::runtime_error(QStringLiteral("the notifications library %1 could not be opened (%2)")
                                 .arg(QLatin1String(libraryName), errors.join(QStringLiteral("; ")))
                                 .toStdString());
}

void LocalNotifications::activatedThunk(void* context, const char* argument) {
    auto* self = static_cast<LocalNotifications*>(context);
    if (self->m_onActivated) self->m_onActivated(QString::fromUtf8(argument ? argument : ""));
}

void LocalNotifications::readyThunk(void* context, int registered, const char* error) {
    auto* self = static_cast<LocalNotifications*>(context);
    if (self->m_pending)
        self->m_pending->done.complete({registered != 0, QString::fromUtf8(error ? error : "")});
}

QCoro::Task<bool> LocalNotifications::initialize(Settings settings,
                                                 std::function<void(QString)> onActivated) {
    open();
    if (!m_pending) {
        m_onActivated = std::move(onActivated);
        // Set before the native call, so a ready callback that arrives during that call finds a
        // completer. It also marks registration as started: a later initialize ignores its own
        // arguments and waits on this same one.
        m_pending = std::make_shared<Pending>();
        // Named so that the pointers in native stay valid until the library's initialize returns;
        // they end with this block.
        const QByteArray appName = settings.appName.toUtf8();
        const QByteArray appId = settings.appId.toUtf8();
        const QByteArray clsid = settings.activatorClsid.toUtf8();
        const QByteArray entry = settings.desktopEntry.toUtf8();
        const QByteArray icon = settings.iconPath.toUtf8();
        const QByteArray bus = settings.busAddress.toUtf8();
        const NativeSettings native{appName.constData(),
                                    appId.constData(),
                                    clsid.constData(),
                                    entry.isEmpty() ? nullptr : entry.constData(),
                                    icon.isEmpty() ? nullptr : icon.constData(),
                                    bus.isEmpty() ? nullptr : bus.constData()};
        m_api->initialize(m_client, &native, &LocalNotifications::activatedThunk,
                          &LocalNotifications::readyThunk, this);
    }
    // The client outlives this wait only while it exists: keep the state alive ourselves.
    const std::shared_ptr<Pending> pending = m_pending;
    auto wait = pending->done.wait();
    co_await wait;
    // The reference points into the completer held by the local pending, and nothing after the
    // wait touches this object.
    const auto& [registered, error] = pending->done.value();
    if (!registered) qWarning().noquote() << "[Notifications] no notification service: " + error;
    co_return registered;
}

bool LocalNotifications::show(const QString& title, const QString& body, const QString& argument) {
    if (!m_client) return false;
    // The temporary byte arrays live to the end of the whole expression, so the pointers hold for
    // the call.
    return m_api->show(m_client, title.toUtf8().constData(), body.toUtf8().constData(),
                       argument.toUtf8().constData()) != 0;
}

}  // namespace pazuno
