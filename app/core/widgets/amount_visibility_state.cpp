/*
 * Looks the visibility service up in the registry and passes its flag and change signal on to QML,
 * reading as not hidden while there is none.
 */
#include "core/widgets/amount_visibility_state.h"

#include "core/services/lifecycle/service_registry.h"
#include "core/services/user_settings/amount_visibility_service.h"

namespace pazuno {

AmountVisibilityState::AmountVisibilityState(QObject* parent) : QObject(parent) { reload(); }

bool AmountVisibilityState::hidden() const { return m_service && m_service->hidden(); }

void AmountVisibilityState::reload() {
    // Without this, a second reload would relay each change of the same service twice.
    disconnect(m_connection);
    m_service = registry().maybeFind<AmountVisibilityService>();
    if (m_service)
        m_connection = connect(m_service, &AmountVisibilityService::hiddenChanged, this,
                               &AmountVisibilityState::changed);
    emit changed();
}

void AmountVisibilityState::toggle() {
    if (m_service) m_service->toggleHidden();
}

}  // namespace pazuno
