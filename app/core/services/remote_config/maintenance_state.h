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

}  // namespace pazuno
