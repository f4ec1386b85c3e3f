#pragma once
// The desktop notifications library. It is not registered by the host: the
// application code opens it by name at run time (QLibrary) and resolves the
// functions below, so a missing library only means no notification activation.
//
// On this platform notifications go to the freedesktop notification service
// (org.freedesktop.Notifications on the session bus). Initialising registers
// the application with that service: the library checks that the service
// answers and subscribes to its ActionInvoked and NotificationClosed signals.
// A click on a notification shown through this library calls the activation
// callback with the argument text given when it was shown.
//
// Every function is called on the application's UI thread; both callbacks run
// on it too, from the event loop. All texts are UTF-8.

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PazunoNotificationSettings {
    const char* appName;         // shown by the notification service ("Pazuno")
    const char* appId;           // the application identity ("Orlenta.Pazuno")
    const char* activatorClsid;  // kept for the Windows activator; no meaning on D-Bus
    const char*
        desktopEntry;        // the desktop file name, sent as the "desktop-entry" hint; may be null
    const char* iconPath;    // may be null
    const char* busAddress;  // null: the user's session bus; tests give a private bus
} PazunoNotificationSettings;

// argument: the text the clicked notification was shown with.
typedef void (*PazunoNotificationActivated)(void* context, const char* argument);
// registered: 1 when the notification service answered, else 0 with error set.
typedef void (*PazunoNotificationsReady)(void* context, int registered, const char* error);

// A client; null when it cannot be made.
void* pazuno_notifications_create(void);
// Initialises once: a later call on an initialised client changes nothing and
// answers ready with the first registration's outcome. ready is always called,
// never from inside this function.
void pazuno_notifications_initialize(void* client, const PazunoNotificationSettings* settings,
                                     PazunoNotificationActivated activated,
                                     PazunoNotificationsReady ready, void* context);
// Shows a notification whose click calls back with argument. 1 when it was sent,
// 0 when the client is not registered.
int pazuno_notifications_show(void* client, const char* title, const char* body,
                              const char* argument);
// Ends the client: no callback is made after this returns.
void pazuno_notifications_destroy(void* client);

#ifdef __cplusplus
}
#endif
