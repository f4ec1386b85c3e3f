/*
 * Turns usage events into console lines. The instance methods build a line and hand it to print(),
 * which passes it through sanitizeErrorText() on the way out. The coroutines here have no
 * suspension point, and a QCoro task starts running when called, so the line is printed before the
 * caller gets its task back. tryLog() finds the registered instance and hands its task to spawn(),
 * so its caller awaits nothing.
 */
#include "core/services/telemetry/analytics_service.h"

#include <QDebug>

#include "core/services/diagnostics/web_error_reporter.h"
#include "core/utils/spawn.h"

namespace pazuno {

void AnalyticsService::print(const QString& line) {
    // Parameters come from the features; a phone number or an e-mail address never reaches
    // the console in the clear.
    qInfo().noquote() << sanitizeErrorText(line);
}

// Calls itself for nested values down to the innermost one: {"a": "x", "b": ["y", null]} becomes
// {a: x, b: [y, null]}. Text is not escaped, so the result is for reading and cannot be parsed
// back reliably.
QString AnalyticsService::mapNotation(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return QStringLiteral("null");
        case Json::value_t::string:
            return QString::fromStdString(value.get<std::string>());
        case Json::value_t::object: {
            QStringList entries;
            for (auto it = value.begin(); it != value.end(); ++it) {
                entries << QString::fromStdString(it.key()) + QStringLiteral(": ") +
                               mapNotation(it.value());
            }
            return u'{' + entries.join(QStringLiteral(", ")) + u'}';
        }
        case Json::value_t::array: {
            QStringList items;
            for (const auto& item : value) items << mapNotation(item);
            return u'[' + items.join(QStringLiteral(", ")) + u']';
        }
        // Numbers and booleans hold no nested values, so their JSON text ends the recursion.
        default:
            return QString::fromStdString(json::dump(value));
    }
}

void AnalyticsService::onInit() {
    print(QStringLiteral(
        "AnalyticsService: Analytics is not available on this platform. Running in mock mode."));
}

QCoro::Task<> AnalyticsService::logEvent(QString name, std::optional<Json> parameters) {
    // Absent parameters and a JSON null print the same word.
    print(QStringLiteral("AnalyticsEvent [") + name + QStringLiteral("]: ") +
          (parameters ? mapNotation(*parameters) : QStringLiteral("null")));
    // Makes the function a coroutine, though it awaits nothing.
    co_return;
}

QCoro::Task<> AnalyticsService::logScreenView(QString screenName) {
    print(QStringLiteral("AnalyticsScreenView: ") + screenName);
    co_return;
}

QCoro::Task<> AnalyticsService::logLogin() {
    print(QStringLiteral("AnalyticsLogin: loginMethod=api"));
    co_return;
}

QCoro::Task<> AnalyticsService::setUserId(std::optional<QString> id) {
    print(QStringLiteral("AnalyticsUserId: ") + id.value_or(QStringLiteral("null")));
    co_return;
}

void AnalyticsService::tryLog(const QString& name, std::optional<Json> parameters) {
    if (auto* service = registry().maybeFind<AnalyticsService>())
        spawn(service->logEvent(name, std::move(parameters)),
              QStringLiteral("[AnalyticsService] event ") + name);
}

}  // namespace pazuno
