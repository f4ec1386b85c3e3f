/*
 * Answers the device-authentication channel with fixed replies and keeps no state: one handler,
 * installed by registerWith on behalf of the C entry point, gives false to both queries and an
 * error to "authenticate".
 */
#include <QPointer>

#include "pazuno/plugins/local_auth.h"

namespace pazuno::plugins::local_auth {

void registerWith(engine::PluginRegistrar* registrar) {
    if (!registrar) return;
    // The QPointer turns null when the context object is destroyed, so the handler can outlive
    // that object and still notice it is gone.
    QPointer<QObject> context = registrar->context();
    registrar->messenger().setMethodHandler(
        QString::fromLatin1(engine::channel::localAuth),
        [context](const engine::MethodCall& call, engine::MethodResponder responder) {
            if (!context) return;  // shutting down: the responder answers "not implemented"
            if (call.method == QLatin1String("isSupported") ||
                call.method == QLatin1String("canCheck")) {
                responder.success(false);
            } else if (call.method == QLatin1String("authenticate")) {
                responder.error(
                    QString::fromLatin1(notSupported),
                    QStringLiteral("Device authentication is not supported on this platform."));
            } else {
                responder.notImplemented();
            }
        });
}

}  // namespace pazuno::plugins::local_auth

extern "C" void pazuno_local_auth_plugin_register(pazuno::engine::PluginRegistrar* registrar) {
    pazuno::plugins::local_auth::registerWith(registrar);
}
