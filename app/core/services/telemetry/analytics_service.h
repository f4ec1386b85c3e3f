#pragma once
// The one entry point for usage events. This build has no analytics backend,
// so the service runs in mock mode: every call prints exactly one console line
// and never fails. Features call it all the same (sign-in, registration,
// workspace switch, sales, stock, product form, tutorials).

#include <qcoro/qcorotask.h>

#include <QString>
#include <optional>

#include "core/services/lifecycle/service_registry.h"
#include "core/utils/json.h"

namespace pazuno {

class AnalyticsService : public RegistryLifecycle {
public:
    // Prints that analytics runs without a backend.
    void onInit() override;

    // "AnalyticsEvent [<name>]: <parameters>" (map notation, or null when none).
    QCoro::Task<> logEvent(QString name, std::optional<Json> parameters = std::nullopt);
    QCoro::Task<> logScreenView(QString screenName);
    QCoro::Task<> logLogin();
    QCoro::Task<> setUserId(std::optional<QString> id);

    // logEvent on the registered service; nothing when none is registered.
    static void tryLog(const QString& name, std::optional<Json> parameters = std::nullopt);

    // {key: value, ...} in insertion order; texts bare, lists as [a, b], none as null.
    static QString mapNotation(const Json& value);

private:
    static void print(const QString& line);
};

}  // namespace pazuno
