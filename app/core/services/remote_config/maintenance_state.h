#pragma once
// Whether the shop's server is in maintenance, as the remote configuration reports it.
// The remote configuration service registers itself under this interface; without
// one registered, there is no maintenance.

namespace pazuno {

class MaintenanceState {
public:
    virtual ~MaintenanceState() = default;
    [[nodiscard]] virtual bool maintenanceOn() const = 0;
};

// Sets up desktop notifications after the first frame; the splash starts it and never
// waits for it. Registered by the notification service.
class NotificationSetup {
public:
    virtual ~NotificationSetup() = default;
    virtual void completeSetup() = 0;
};

}  // namespace pazuno
