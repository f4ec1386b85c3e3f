#pragma once
// What the services that react to sign-out, and the router, need of the session
// controller: whether a user is signed in now and with which role, and a notice each
// time the signed-in user (sign-in, sign-out, switching user) or the access token
// changes. The session controller derives from this and registers itself under this
// type as well as its own; a service that starts without one registered simply does
// not watch.

#include <QObject>
#include <QString>
#include <optional>

namespace pazuno {

class SessionWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    [[nodiscard]] virtual bool hasCurrentUser() const = 0;
    // The role of the user signed in now, or none.
    [[nodiscard]] virtual std::optional<QString> currentRole() const { return std::nullopt; }
    // The role the route guard goes by: the signed-in user's, else the role of the user
    // stored for the next start (unreadable counts as none), else none.
    [[nodiscard]] virtual std::optional<QString> sessionRole() const { return currentRole(); }

signals:
    // Emitted on every real change of the current user (including to none).
    void currentUserChanged();
    // Each time the access token changes (the router's refresh source listens to it).
    void accessTokenChanged();
};

}  // namespace pazuno
