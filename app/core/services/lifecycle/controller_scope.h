#pragma once
// The feature controllers that belong to one session, in the order they are deleted.
//
// The composition root makes the application's scope at start-up and registers it as
// `ControllerScope`; sign-out and a business switch end it with `disposeAll()`. Each
// member says how its controller ends: the registration may stay (the next look-up
// builds a fresh controller for the new session) or go with it. A member whose
// controller was never built or registered costs nothing. The scope itself outlives
// every session: after `disposeAll()` it is ready for the next one.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/services/lifecycle/service_registry.h"

namespace pazuno {

class ControllerScope {
public:
    // How a member's controller ends with the session.
    enum class Ending {
        // The built instance is deleted; a re-creatable registration stays, so the next
        // look-up builds a new one.
        instance,
        // A built instance is deleted with its registration; a registration never built
        // stays.
        builtRegistration,
        // The instance (if any) and the registration are deleted.
        registration,
    };

    // Adds a member after the existing ones; a member of the same name is replaced in
    // its place. `build` looks the controller up (building it), answering whether one is
    // registered.
    void add(const QString& name, std::function<void()> dispose,
             std::function<bool()> build = {});

    // A controller registered under T (no tag), named by its type without namespace.
    template <class T>
    void add(Ending ending) {
        add(typeName(ServiceRegistry::nameOf<T>()), [ending] {
            auto& services = registry();
            switch (ending) {
                case Ending::instance:
                    if (services.isPrepared<T>()) services.remove<T>();
                    break;
                case Ending::builtRegistration:
                    if (services.isPrepared<T>()) services.remove<T>({}, true);
                    break;
                case Ending::registration:
                    services.remove<T>({}, true);
                    break;
            }
        }, [] { return registry().maybeFind<T>() != nullptr; });
    }

    // The members' names, in the order they are deleted.
    [[nodiscard]] QStringList names() const;

    // Builds every member's controller through the registry, as a screen's look-up would
    // (for the checks that must see each); answers the members none is registered for.
    QStringList buildEach();

    // A member whose deletion threw, with the error's text.
    struct Fault {
        QString name;
        QString error;
    };

    // Deletes every member's controller, in order. A member that throws does not stop the
    // others; the faults are returned, in order, for the caller to log.
    std::vector<Fault> disposeAll();

    // A registered type's name without its namespace.
    static QString typeName(const std::string& qualified);

private:
    struct Member {
        QString name;
        std::function<void()> dispose;
        std::function<bool()> build;
    };
    std::vector<Member> m_members;
};

}  // namespace pazuno
