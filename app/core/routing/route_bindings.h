#pragma once
// What a route's page runs before it is built, by the names the route table uses.
//
// A binding registers controller factories in the service registry (lazily: the
// controller is created at its first look-up); a page runs its route's bindings in
// order every time it is built, and registering a type already registered changes
// nothing. A held controller belongs to its page: the page looks it up when it is
// first built (creating it) and deletes it from the registry when it is removed from
// its stack, so the next visit starts with a new one.
//
// Features add theirs at start-up (addBinding / addHeldController). Several features
// may add to one binding name (the session's binding registers the sign-in and the
// registration controllers, which live apart): its parts run in the order added. A name
// nobody has added yet does nothing: the feature that owns it has not landed.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>

#include "core/services/lifecycle/service_registry.h"

namespace pazuno {

// How every binding registers a controller: lazily and re-creatably, so it is built at
// its first look-up and built again at a look-up after its page, a sign-out or a business
// switch deleted it. A registration already there is left as it is.
template <class T>
void bindController(std::function<std::unique_ptr<T>()> build) {
    registry().lazyPut<T>(std::move(build), {.recreate = true});
}
template <class T>
void bindController() {
    bindController<T>([] { return std::make_unique<T>(); });
}

// The registered controller T, its binding run first when none is registered (a page
// built outside the router, as the screen tests build them): a screen that makes its
// controller when none is registered still has it made by its binding.
template <class T, class Binding>
T& boundController(Binding&& binding) {
    if (!registry().isRegistered<T>()) std::forward<Binding>(binding)();
    return registry().find<T>();
}

class RouteBindings {
public:
    struct HeldController {
        std::function<void()> acquire;  // looks the controller up (creating it)
        std::function<void()> release;  // deletes it from the registry
    };

    // The application's bindings.
    static RouteBindings& app();

    // Adds a part to the binding name.
    void addBinding(const QString& name, std::function<void()> apply);
    void addHeldController(const QString& name, HeldController controller);
    // The held controller of type T under name: the page's look-up creates it from the
    // factory its binding registered; leaving deletes the instance (a re-creatable
    // registration stays, so the next visit builds a new one).
    template <class T>
    void addHeldController(const QString& name) {
        addHeldController(name, {[] { registry().find<T>(); },
                                 [] {
                                     if (registry().isPrepared<T>()) registry().remove<T>();
                                 }});
    }
    void clear();

    // Runs the named bindings in order; unknown names are skipped.
    void apply(const QStringList& names) const;
    void acquire(const QString& controller) const;
    void release(const QString& controller) const;

private:
    QHash<QString, QList<std::function<void()>>> m_bindings;
    QHash<QString, HeldController> m_held;
};

}  // namespace pazuno
