#include "core/services/user_settings/amount_visibility_service.h"

#include "core/services/session/liveness_guard.h"
#include "core/services/session/session_watch.h"
#include "core/services/storage/secure_storage_service.h"
#include "core/services/storage/setting_keys.h"
#include "core/services/user_settings/setting_not_saved.h"

namespace pazuno {

AmountVisibilityService::AmountVisibilityService(SecureStorageService& storage, QObject* parent)
    : QObject(parent), m_storage(storage) {
    m_hidden = m_storage.getBool(setting_key::hideAmounts).value_or(true);
}

AmountVisibilityService& AmountVisibilityService::to() {
    return registry().find<AmountVisibilityService>();
}

void AmountVisibilityService::onInit() {
    auto* session = registry().maybeFind<SessionWatch>();
    if (!session) return;
    connect(session, &SessionWatch::currentUserChanged, this, [this, session] {
        if (!session->hasCurrentUser())
            assign(true);  // not stored: the choice stays for next start
    });
}

void AmountVisibilityService::assign(bool hidden) {
    if (m_hidden == hidden) return;
    m_hidden = hidden;
    emit hiddenChanged();
}

QCoro::Task<> AmountVisibilityService::setHidden(bool hidden) {
    assign(hidden);
    const LivenessGuard alive(this);
    // The storage service outlives every service (it is never replaced or closed).
    QCoro::Task<std::optional<QString>> write =
        m_storage.setBoolOrFail(setting_key::hideAmounts, hidden);
    const std::optional<QString> failure = co_await write;
    if (!failure || !alive) co_return;
    // The device keeps the choice it had, and the next start shows that one. Until then the
    // amounts are hidden whichever way the switch went: a choice that was not kept never
    // leaves the takings on screen.
    assign(true);
    saySettingNotSaved();
}

}  // namespace pazuno
