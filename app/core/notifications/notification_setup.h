#pragma once
// The core's view of the desktop notification set-up, implemented by the composition root
// over NotificationServices.

#include <qcoro/qcorotask.h>

namespace pazuno {

// Sets up desktop notifications after the first frame; the splash starts it, never waits
// for it, and subscribes to the notification topic once it ends. Registered at start-up.
// Runs once however often it is asked; never fails.
class NotificationSetup {
public:
    virtual ~NotificationSetup() = default;
    virtual QCoro::Task<> completeSetup() = 0;
};

}  // namespace pazuno
