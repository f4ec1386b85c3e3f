#pragma once
// Whether the shop's server is in maintenance, as the remote configuration reports it.
// The remote configuration service registers itself under this interface; without
// one registered, there is no maintenance.

#include <qcoro/qcorotask.h>

namespace pazuno {

class MaintenanceState {
public:
    virtual ~MaintenanceState() = default;
    [[nodiscard]] virtual bool maintenanceOn() const = 0;
};

// Sets up desktop notifications after the first frame; the splash starts it, never waits
// for it, and subscribes to the notification topic once it ends. Registered by the
// notification service. Runs once however often it is asked; never fails.
class NotificationSetup {
public:
    virtual ~NotificationSetup() = default;
    virtual QCoro::Task<> completeSetup() = 0;
};

}  // namespace pazuno
