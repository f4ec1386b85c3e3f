#pragma once
// The application's client of the desktop notifications library. The library
// is opened by name at run time (it ships beside the engine in the bundle's
// lib folder); when it is missing or lacks a function, initialisation fails
// with an error that names it, and nothing else breaks.

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QLibrary;

namespace pazuno {

class LocalNotifications {
public:
    struct Settings {
        QString appName;
        QString appId;
        QString activatorClsid;
        QString desktopEntry;
        QString iconPath;
        // Empty: the user's session bus.
        QString busAddress;
    };

    // candidates: the library files or names tried in order.
    explicit LocalNotifications(QStringList candidates = defaultLibraryCandidates());
    ~LocalNotifications();
    LocalNotifications(const LocalNotifications&) = delete;
    LocalNotifications& operator=(const LocalNotifications&) = delete;

    // The bundle's lib folder beside the executable, then the plain name.
    static QStringList defaultLibraryCandidates();
    static constexpr auto libraryName = "pazuno_notifications";

    // Opens the library and registers with the notification service. True when the
    // service answered, false when it did not (taps will not arrive). Throws
    // std::runtime_error when the library cannot be opened. A second call changes
    // nothing and answers as the first did.
    QCoro::Task<bool> initialize(Settings settings, std::function<void(QString)> onActivated);

    // Shows a notification whose click calls back with argument; false when not registered.
    bool show(const QString& title, const QString& body, const QString& argument);

private:
    struct Api;
    struct Pending;
    void open();
    static void activatedThunk(void* context, const char* argument);
    static void readyThunk(void* context, int registered, const char* error);

    QStringList m_candidates;
    std::unique_ptr<QLibrary> m_library;
    std::unique_ptr<Api> m_api;
    void* m_client = nullptr;
    std::function<void(QString)> m_onActivated;
    std::shared_ptr<Pending> m_pending;
};

}  // namespace pazuno
