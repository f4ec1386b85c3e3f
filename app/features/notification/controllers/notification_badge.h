#pragma once
// The unread count of the inbox for a bell elsewhere (the dashboard's): it follows the
// NotificationController that exists, and reads 0 with `available` false while none
// does. `follow()` without an argument is what a bell calls when it is built: when the
// controller's entry is registered (its binding has run) and no instance exists, the
// look-up builds one, which loads the inbox and the count.

#include <QMetaObject>
#include <QObject>
#include <QPointer>

namespace pazuno {

class NotificationController;

class NotificationBadge final : public QObject {
    Q_OBJECT
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY changed)
    Q_PROPERTY(bool available READ available NOTIFY changed)
public:
    static NotificationBadge& instance();

    [[nodiscard]] int unreadCount() const;
    [[nodiscard]] bool available() const { return !m_controller.isNull(); }

    // The controller to follow (each new controller announces itself).
    void follow(NotificationController* controller);
    // Looks the registered controller up (building it) when none is followed.
    Q_INVOKABLE void follow();

signals:
    void changed();

private:
    using QObject::QObject;
    QPointer<NotificationController> m_controller;
    QMetaObject::Connection m_countConnection;
    QMetaObject::Connection m_goneConnection;
};

}  // namespace pazuno
