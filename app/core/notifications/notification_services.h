#pragma once
// Desktop notification activation: registers the application with the desktop
// notifications library so that a clicked notification brings the user to the
// right screen, and decides that screen from the notification's payload. It
// shows no notifications itself and polls nothing.
//
// Start-up calls registerHandlers() right after the crash service and runs
// completeSetup() after the first frame; the splash screen may call
// completeSetup() too. The set-up runs once per process however often it is
// called, never fails, and a failed set-up is not retried (taps then never
// arrive). Everything runs on the UI thread.
//
// A tapped notification's route is pushed onto the router registered as
// AppNavigator; its guard then applies the sign-in and role rules. Nothing here
// opens a web page: web and "pazuno://" links are reduced to their path and
// query, which the router resolves like any other location.

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/utils/json.h"

namespace pazuno {

class LocalNotifications;

class NotificationServices {
public:
    NotificationServices() = delete;

    // Sets the handlers-registered flag, once. On this platform that is all it does.
    static void registerHandlers();
    [[nodiscard]] static bool handlersRegistered();

    // Single flight: the first call starts the set-up, every later call waits for
    // (or finds finished) the same one. Never fails.
    static QCoro::Task<> completeSetup();
    // Whether the set-up has run (whatever its outcome).
    [[nodiscard]] static bool setupFinished();

    // The route for a payload map without a usable link, for the signed-in user's role
    // (read from the session controller when it is registered).
    static QString destinationFor(const Json& payload);
    // The same for a given role. Throws when relatedId/id is present and not a text.
    static QString destinationFor(const Json& payload, const std::optional<QString>& role);

    // What a tap on a notification with this payload text does: the locations pushed
    // (none for a payload that is JSON but not an object). role: the signed-in user's.
    static void handleTap(const QString& payload, const std::optional<QString>& role,
                          const std::function<void(const QString&)>& push);

    // The location a link leads to: web and "pazuno://" links reduced to path and
    // query; other texts trimmed and kept.
    static QString locationOfLink(const QString& link);

    // Where the library is looked for and which bus it talks to; before the first
    // set-up (tests). Empty candidates: the default ones.
    struct Options {
        QStringList libraryCandidates;
        QString busAddress;
    };
    static void configure(Options options);
    // Forgets every flag, the set-up and the client (tests).
    static void reset();
    // The client of the notifications library, created at first use.
    static LocalNotifications& localNotifications();

    // The activation callback: a clicked notification's argument text.
    static void onLocalNotificationTap(const QString& payload);

private:
    static QCoro::Task<> runCompleteSetup();
    static QCoro::Task<> initLocalNotifications();
    static QCoro::Task<> doInitLocalNotifications();
    static void handleNotificationNavigation(const Json& data, const std::optional<QString>& role,
                                             const std::function<void(const QString&)>& push);
    static QString inventoryOrHome(const std::optional<QString>& role);
    static std::optional<QString> signedInRole();
};

}  // namespace pazuno
