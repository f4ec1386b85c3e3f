#include "core/services/user_settings/amount_visibility_service.h"

#include "core/services/session/session_watch.h"
#include "core/services/storage/secure_storage_service.h"

namespace pazuno {

AmountVisibilityService::AmountVisibilityService(SecureStorageService& storage, QObject* parent)
    : QObject(parent), m_storage(storage) {
    m_hidden = m_storage.getBool(QString::fromLatin1(storageKey)).value_or(true);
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
    // The storage service outlives every service (it is never replaced or closed).
    return m_storage.setBool(QString::fromLatin1(storageKey), hidden);
}

}  // namespace pazuno
