#pragma once
// What the maintenance switch needs of the router: where it is, and a way to go
// somewhere else replacing the current navigation. The router registers an
// implementation under this type; without one registered the switch moves nothing
// (the splash screen reads the switch itself when it chooses a route).

#include <QString>

namespace pazuno {

class MaintenanceNavigator {
public:
    virtual ~MaintenanceNavigator() = default;
    // The location matched by the last route shown; empty while no route is shown.
    [[nodiscard]] virtual QString currentLocation() const = 0;
    // Goes to location, replacing the current navigation (not pushing).
    virtual void go(const QString& location) = 0;
};

}  // namespace pazuno
