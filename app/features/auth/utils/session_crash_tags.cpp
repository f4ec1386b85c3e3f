/*
 * Connects two signals of the session controller to the registered crash reporter. Each handler
 * reads the controller's state when the signal arrives and sends it through spawn, without waiting
 * for the result. The controller is also the context object of both connections, so they end with
 * it.
 */
#include "features/auth/utils/session_crash_tags.h"

#include "core/services/diagnostics/crashlytics_service.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/utils/spawn.h"
#include "features/auth/controllers/auth_controller.h"

namespace pazuno {

void followSessionInCrashReports(AuthController& auth) {
    QObject::connect(&auth, &SessionWatch::currentUserChanged, &auth, [&auth] {
        auto* crash = registry().maybeFind<CrashlyticsService>();
        const auto& user = auth.currentUser();
        if (!crash || !user || user->uid.isEmpty()) return;
        // Copies, because the spawned work must not refer to a user that the controller may
        // replace meanwhile.
        const QString uid = user->uid;
        const QString role = user->role;
        spawn([crash, uid] { return crash->setUserIdentifier(uid); },
              QStringLiteral("[AuthController] Crash reporter user"));
        if (!role.isEmpty())
            spawn([crash, role] { return crash->setCustomKey(QStringLiteral("user_role"), role); },
                  QStringLiteral("[AuthController] Crash reporter role"));
    });
    QObject::connect(&auth, &AuthController::currentBusinessChanged, &auth, [&auth] {
        auto* crash = registry().maybeFind<CrashlyticsService>();
        const auto& business = auth.currentBusiness();
        // An absent and an empty id both stop here, so the dereference below has a value.
        if (!crash || !business || business->id.value_or(QString()).isEmpty()) return;
        const QString id = *business->id;
        spawn([crash, id] { return crash->setCustomKey(QStringLiteral("business_id"), id); },
              QStringLiteral("[AuthController] Crash reporter business"));
    });
}

}  // namespace pazuno
