#pragma once
// A screen's refresh scope (F5, Ctrl+R, its button, pulling) made to run a controller's
// load and wait for it, so the button spins while it runs. Nothing once the controller
// is gone.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>

#include "core/widgets/desktop_refresh_scope.h"

namespace pazuno {

namespace refresh_binding_detail {
template <class C, class Load>
QCoro::Task<> runOn(QPointer<C> controller, Load load) {
    if (!controller) co_return;
    QCoro::Task<> loading = load(*controller);
    co_await loading;
}
}  // namespace refresh_binding_detail

// load(controller) returns the load's task.
template <class C, class Load>
void bindRefreshScope(QObject* scope, QPointer<C> controller, Load load) {
    auto* refreshScope = qobject_cast<DesktopRefreshScope*>(scope);
    if (!refreshScope) return;
    refreshScope->setCallback(
        [controller, load] { return refresh_binding_detail::runOn(controller, load); });
}

}  // namespace pazuno
