#pragma once
// Settings: values the build fixes by default and the environment may
// override as PAZUNO_<NAME> (for example PAZUNO_API_BASE_URL). Tests and the
// local demo point the application at a server on 127.0.0.1 this way.

#include <QString>
#include <QStringList>
#include <optional>

namespace pazuno::settings {

// Known names. Every setting has a compiled default in settings.cpp.
inline constexpr auto apiBaseUrl = "API_BASE_URL";
inline constexpr auto stagingApiBaseUrl = "STAGING_API_BASE_URL";
inline constexpr auto downloadHost = "DOWNLOAD_HOST";
inline constexpr auto updateCheckDelaySeconds = "UPDATE_CHECK_DELAY_SECONDS";
inline constexpr auto webAppBaseUrl = "WEB_APP_BASE_URL";
inline constexpr auto websiteHost = "WEBSITE_HOST";
inline constexpr auto remoteConfigEndpoint = "REMOTE_CONFIG_ENDPOINT";
inline constexpr auto remoteConfigRealtimeEndpoint = "REMOTE_CONFIG_REALTIME_ENDPOINT";
inline constexpr auto firebaseApiKey = "FIREBASE_API_KEY";
inline constexpr auto firebaseAppId = "FIREBASE_APP_ID";
inline constexpr auto firebaseSenderId = "FIREBASE_SENDER_ID";
inline constexpr auto firebaseProjectId = "FIREBASE_PROJECT_ID";
inline constexpr auto firebaseAuthDomain = "FIREBASE_AUTH_DOMAIN";
inline constexpr auto firebaseStorageBucket = "FIREBASE_STORAGE_BUCKET";
inline constexpr auto firebaseMeasurementId = "FIREBASE_MEASUREMENT_ID";
inline constexpr auto supportPhone = "SUPPORT_PHONE";
inline constexpr auto supportEmail = "SUPPORT_EMAIL";
inline constexpr auto supportChatBase = "SUPPORT_CHAT_BASE";
inline constexpr auto notificationAppId = "NOTIFICATION_APP_ID";
inline constexpr auto notificationActivatorClsid = "NOTIFICATION_ACTIVATOR_CLSID";
inline constexpr auto videoWatchHost = "VIDEO_WATCH_HOST";
inline constexpr auto videoImageHost = "VIDEO_IMAGE_HOST";
// The largest answer body the REST client reads, in MiB (a positive whole number).
inline constexpr auto maxResponseMib = "MAX_RESPONSE_MIB";
// The longest a whole REST request may take, in seconds (a positive whole number).
inline constexpr auto requestDeadlineSeconds = "REQUEST_DEADLINE_SECONDS";
// "1" (or "true"): the user asked for reduced motion; pages appear without transitions.
inline constexpr auto reduceMotion = "REDUCE_MOTION";
// "1" (or "true"): the UI thread's waits over 30 ms are written to the console.
inline constexpr auto uiStallLog = "UI_STALL_LOG";

// The environment override when set (even to an empty text), else the compiled default.
// Throws std::invalid_argument for a name without a compiled default: a typo fails loudly.
QString value(const char* name);
// The compiled default alone.
QString defaultValue(const char* name);
// The environment variable that overrides name.
QString environmentName(const char* name);
// Every known name, sorted.
QStringList names();

}  // namespace pazuno::settings
