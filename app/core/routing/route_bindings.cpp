/*
 * Keeps, by name, the functions that prepare controllers for a page and the pairs that acquire and
 * release a controller the page holds. Features fill both tables; apply, acquire and release look
 * names up in them.
 */
#include "core/routing/route_bindings.h"

namespace pazuno {

RouteBindings& RouteBindings::app() {
    static RouteBindings bindings;
    return bindings;
}

void RouteBindings::addBinding(const QString& name, std::function<void()> apply) {
    if (apply) m_bindings[name].append(std::move(apply));
}

void RouteBindings::addHeldController(const QString& name, HeldController controller) {
    // Unlike addBinding, this replaces an earlier entry under the same name.
    m_held.insert(name, std::move(controller));
}

void RouteBindings::clear() {
    m_bindings.clear();
    m_held.clear();
}

void RouteBindings::apply(const QStringList& names) const {
    for (const QString& name : names) {
        const auto found = m_bindings.constFind(name);
        if (found == m_bindings.constEnd()) continue;
        // The copy keeps the walk valid if the table changes; a part added to this name now runs
        // from the next time the name is applied.
        const auto parts = *found;  // a part may add bindings of its own
        for (const auto& part : parts) part();
    }
}

void RouteBindings::acquire(const QString& controller) const {
    const auto found = m_held.constFind(controller);
    if (found != m_held.constEnd() && found->acquire) found->acquire();
}

void RouteBindings::release(const QString& controller) const {
    const auto found = m_held.constFind(controller);
    if (found != m_held.constEnd() && found->release) found->release();
}

}  // namespace pazuno
