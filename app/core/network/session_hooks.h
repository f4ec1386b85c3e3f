#pragma once
// What the request pipeline needs from services that other layers own. Each is
// found in the service registry by these types; a missing one is skipped (or
// falls back as the pipeline's rules say).
//
// - SessionKeyStore: the secure store's session keys ("token", "refreshToken", ...).
// - SessionControl: the session controller (token in memory, forced sign-out).
// - ErrorNotifier: shows an error message to the user (the design system's toast).
// - AppNavigator: moves the router to a location, replacing the current stack.

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

namespace pazuno {

class SessionKeyStore {
public:
    virtual ~SessionKeyStore() = default;
    // Synchronous read from memory; nothing when absent.
    [[nodiscard]] virtual std::optional<QString> getString(const QString& key) const = 0;
    // Updates memory at once; completes when stored. Never fails towards the caller.
    virtual QCoro::Task<> setString(const QString& key, const QString& value) = 0;
    virtual QCoro::Task<> remove(const QString& key) = 0;
};

class SessionControl {
public:
    virtual ~SessionControl() = default;
    // Sets the session's access token in memory when the text is not empty.
    virtual void updateTokenInMemory(const QString& token) = 0;
    // Ends the session. With userInitiated false it asks nothing and goes to sign-in.
    virtual QCoro::Task<> logout(bool userInitiated) = 0;
};

class ErrorNotifier {
public:
    virtual ~ErrorNotifier() = default;
    virtual void errorToast(const QString& message) = 0;
};

class AppNavigator {
public:
    virtual ~AppNavigator() = default;
    virtual void go(const QString& location) = 0;
};

// The session keys the pipeline touches.
namespace session_key {
inline const QString token = QStringLiteral("token");
inline const QString refreshToken = QStringLiteral("refreshToken");
inline const QString currentUser = QStringLiteral("currentUser");
inline const QString currentBusiness = QStringLiteral("currentBusiness");
inline const QString offlineToken = QStringLiteral("offline_token");
inline const QString offlineTokenExpires = QStringLiteral("offline_token_expires");
}  // namespace session_key

}  // namespace pazuno
