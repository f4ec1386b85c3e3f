#pragma once
// What the request pipeline needs from services that other layers own. Each is
// found in the service registry by these types (the owning service registers
// itself under the type as well as its own); a missing one is skipped, or the
// pipeline falls back as its rules say. The session keys themselves live in
// SecureStorageService.
//
// - SessionControl: the session controller (token in memory, forced sign-out).
// - ErrorNotifier: shows an error message to the user (the design system's toast).
// - AppNavigator: moves the router to a location, replacing the current stack.

#include <qcoro/qcorotask.h>

#include <QString>

#include "core/services/session/session_store_keys.h"

namespace pazuno {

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
    // Pushes a location onto the current stack (a navigator without stacks goes there).
    virtual void push(const QString& location) { go(location); }
    // The location the router stands on; empty when it cannot tell.
    [[nodiscard]] virtual QString currentLocation() const { return {}; }
};

}  // namespace pazuno
