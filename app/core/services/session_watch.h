#pragma once
// What the services that react to sign-out need of the session controller:
// whether a user is signed in now, and a notice each time the signed-in user
// changes (sign-in, sign-out, switching user). The session controller derives
// from this and registers itself under this type as well as its own; a service
// that starts without one registered simply does not watch.

#include <QObject>

namespace pazuno {

class SessionWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    [[nodiscard]] virtual bool hasCurrentUser() const = 0;

signals:
    // Emitted on every real change of the current user (including to none).
    void currentUserChanged();
};

}  // namespace pazuno
