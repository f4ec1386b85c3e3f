/*
 * Takes each module through its load and tells listeners how it ended. start moves a module from
 * NotLoaded to Loading and spawns the run coroutine, which awaits the loader and then writes
 * Loaded or Failed. retry is the way out of Failed: it clears the state and goes through start
 * again.
 */
#include "core/routing/deferred_modules.h"

#include <QDebug>

#include "core/services/session/liveness_guard.h"
#include "core/utils/spawn.h"

namespace pazuno {

DeferredModules::DeferredModules(Loader loader, QObject* parent)
    : QObject(parent), m_loader(std::move(loader)) {}

DeferredModules::~DeferredModules() = default;

DeferredModules& DeferredModules::app() {
    static auto* modules = new DeferredModules();  // lives for the run
    return *modules;
}

int DeferredModules::state(const QString& module) const {
    return m_states.value(module, NotLoaded);
}

void DeferredModules::start(const QString& module) {
    if (state(module) != NotLoaded) return;
    // Set before the signal and the spawn, so a handler that calls start again, or a loader that
    // ends at once, finds Loading.
    m_states.insert(module, Loading);
    m_started[module] += 1;
    const int generation = ++m_generation[module];
    emit stateChanged(module);
    spawn(run(module, generation), QStringLiteral("[Routing] loading module ") + module);
}

void DeferredModules::retry(const QString& module) {
    if (state(module) != Failed) return;
    m_states.remove(module);
    start(module);
}

QCoro::Task<> DeferredModules::run(QString module, int generation) {
    // Tells after the await whether this object still exists, before a member is read.
    const LivenessGuard guard(this);
    bool ok = true;
    // With no loader nothing is awaited and ok stays true, so the module ends as Loaded.
    if (m_loader) {
        try {
            auto load = m_loader(module);
            co_await load;
        } catch (const std::exception& error) {
            ok = false;
            qWarning().noquote() << QStringLiteral("[Routing] module %1 could not load: %2")
                                        .arg(module, QString::fromUtf8(error.what()));
        } catch (...) {
            ok = false;
            qWarning().noquote()
                << QStringLiteral("[Routing] module %1 could not load").arg(module);
        }
    }
    // A newer start of the module (after a retry) owns its state now.
    if (!guard || m_generation.value(module) != generation) co_return;
    m_states.insert(module, ok ? Loaded : Failed);
    emit stateChanged(module);
}

}  // namespace pazuno
