/*
 * Sets up the desktop notification client and turns a tapped notification's payload into a route.
 * Set-up passes through two nested single flights; their finished flags are raised even after an
 * error, so a failure is logged and not tried again until reset. A tap goes through handleTap,
 * which parses the payload, then handleNotificationNavigation, which prefers a link in the data
 * and otherwise takes the route destinationFor picks by category or type. One process-wide State
 * is shared by the set-up steps.
 */
#include "core/notifications/notification_services.h"

#include <QDebug>
#include <QUrl>
#include <exception>
#include <memory>

#include "core/config/settings.h"
#include "core/network/session_hooks.h"
#include "core/notifications/local_notifications.h"
#include "core/routing/app_routes.h"
#include "core/routing/auth_guard.h"
#include "core/services/diagnostics/crashlytics_service.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/session_watch.h"
#include "core/utils/console_log.h"
#include "core/utils/record_json.h"
#include "core/utils/role_helper.h"
#include "core/utils/single_flight.h"

namespace pazuno {

namespace {

// The finished flags mean that an attempt has ended, not that it succeeded. The client is made on
// first use by localNotifications.
struct State {
    bool handlersRegistered = false;
    bool setupFinished = false;
    bool localFinished = false;
    SingleFlight<void> setup;
    SingleFlight<void> local;
    NotificationServices::Options options;
    std::unique_ptr<LocalNotifications> client;
};

State& state() {
    static auto* s = new State;  // lives for the process, like the library's client
    return *s;
}

using record_json::present;

// The text of a value that is present: another kind throws (the payload is not ours).
QString textOf(const Json& value, const char* key) {
    return record_json::optionalText(&value, key).value_or(QString());
}

// A word compared lower-cased; a value that is not a text counts by its JSON form.
QString lowerWord(const Json& data, const char* name) {
    return record_json::lenientText(data, name).value_or(QString()).toLower();
}

// An id becomes one path segment whatever it holds ("a/b?c" cannot reach another route).
QString segment(const QString& id) { return QString::fromLatin1(QUrl::toPercentEncoding(id)); }

}  // namespace

// Only raises the flag; the tap callback itself is handed over in doInitLocalNotifications.
void NotificationServices::registerHandlers() { state().handlersRegistered = true; }

bool NotificationServices::handlersRegistered() { return state().handlersRegistered; }

bool NotificationServices::setupFinished() { return state().setupFinished; }

// Call this before the set-up: the library candidates are read only when the client is created,
// and the bus address only when it is initialised.
void NotificationServices::configure(Options options) { state().options = std::move(options); }

void NotificationServices::reset() {
    // The options are not cleared, so a set-up after a reset runs with the same configuration.
    // Dropping the client also destroys the native one behind it.
    State& s = state();
    s.handlersRegistered = false;
    s.setupFinished = false;
    s.localFinished = false;
    s.setup.reset();
    s.local.reset();
    s.client.reset();
}

LocalNotifications& NotificationServices::localNotifications() {
    State& s = state();
    if (!s.client) {
        s.client = std::make_unique<LocalNotifications>(
            s.options.libraryCandidates.isEmpty() ? LocalNotifications::defaultLibraryCandidates()
                                                  : s.options.libraryCandidates);
    }
    return *s.client;
}

QCoro::Task<> NotificationServices::completeSetup() {
    State& s = state();
    if (s.setupFinished) co_return;
    auto flight = s.setup.run(&NotificationServices::runCompleteSetup);
    co_await flight;
}

QCoro::Task<> NotificationServices::runCompleteSetup() {
    try {
        auto local = initLocalNotifications();
        co_await local;
    } catch (...) {
        console_log::line(QStringLiteral("NotificationServices init error: ") +
                          ReportedError::fromException(std::current_exception()).text);
    }
    // Outside the try, so it is reached after an error too; completeSetup then returns at once.
    state().setupFinished = true;
}

QCoro::Task<> NotificationServices::initLocalNotifications() {
    State& s = state();
    if (s.localFinished) co_return;
    auto flight = s.local.run(&NotificationServices::doInitLocalNotifications);
    co_await flight;
}

QCoro::Task<> NotificationServices::doInitLocalNotifications() {
    try {
        LocalNotifications::Settings settings;
        settings.appName = QStringLiteral("Pazuno");
        settings.appId = settings::value(settings::notificationAppId);
        settings.activatorClsid = settings::value(settings::notificationActivatorClsid);
        settings.desktopEntry = QStringLiteral("pazuno");
        // iconPath is left empty, which LocalNotifications passes to the library as null, as it
        // does with an empty bus address.
        settings.busAddress = state().options.busAddress;
        auto init = localNotifications().initialize(
            settings, [](QString payload) { onLocalNotificationTap(payload); });
        // The answer is dropped: false means no notification service, which initialize has already
        // logged, and the set-up still counts as finished.
        co_await init;
    } catch (...) {
        // Not retried during this run: the finished set-up stays as it is.
        console_log::line(QStringLiteral("Local notifications init error: ") +
                          ReportedError::fromException(std::current_exception()).text);
    }
    state().localFinished = true;
}

void NotificationServices::onLocalNotificationTap(const QString& payload) {
    console_log::line(QStringLiteral("Local notification tapped \u2014 payload: ") + payload);
    // The role is read at the moment of the tap, not when the notification was shown, so the route
    // fits whoever is signed in now.
    handleTap(payload, signedInRole(), [](const QString& location) {
        if (auto* navigator = registry().maybeFind<AppNavigator>()) {
            navigator->push(location);
        } else {
            qWarning().noquote() << "[Notifications] no router to open " + location;
        }
    });
}

void NotificationServices::handleTap(const QString& payload, const std::optional<QString>& role,
                                     const std::function<void(const QString&)>& push) {
    // An empty object has no link, category or type, so this ends at the notifications list.
    if (payload.isEmpty()) {
        handleNotificationNavigation(Json::object(), role, push);
        return;
    }
    // The try covers the navigation as well as the parsing. An object whose deepLink is a number
    // makes textOf throw and falls through to the bare form below, where the whole text matches no
    // known type and opens the notifications list.
    try {
        const Json decoded = json::parse(payload.toUtf8());
        // Valid JSON of another kind (array, number, text) opens nothing.
        if (!decoded.is_object()) return;
        handleNotificationNavigation(decoded, role, push);
        return;
    } catch (...) {
        // Not JSON, or an object that could not be handled: the whole text is the type.
    }
    // The payload low_stock, for example, becomes an object with that type and leads to the
    // inventory or the home location. The object holds no link and no id, so textOf is not reached
    // again.
    Json bare = Json::object();
    bare["type"] = payload.toStdString();
    handleNotificationNavigation(bare, role, push);
}

// Reduces a link to the path and query the router understands: host app, path /sales/12 and query
// tab=a give "/sales/12?tab=a". Text without one of the prefixes, such as "/sales", comes back
// trimmed. A link with only a host gives an empty text, which the caller treats as no link.
QString NotificationServices::locationOfLink(const QString& link) {
    const QString trimmed = link.trimmed();
    static const QStringList prefixes = {QStringLiteral("http://"), QStringLiteral("https://"),
                                         QStringLiteral("pazuno://")};
    for (const QString& prefix : prefixes) {
        if (!trimmed.startsWith(prefix)) continue;
        const QUrl url(trimmed, QUrl::StrictMode);
        if (!url.isValid()) return trimmed;  // does not parse: kept as it is
        // Scheme, host (for "pazuno://" the word after the slashes) and fragment go.
        QString location = url.path(QUrl::FullyEncoded);
        if (url.hasQuery()) location += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
        return location;
    }
    return trimmed;
}

void NotificationServices::handleNotificationNavigation(
    const Json& data, const std::optional<QString>& role,
    const std::function<void(const QString&)>& push) {
    console_log::line(QStringLiteral("NotificationServices: routing data=") +
                      QString::fromStdString(data.dump()));
    // The first key present decides alone: when deepLink is there but blank, link and url are not
    // tried and the route comes from destinationFor.
    const Json* link = present(data, "deepLink");
    if (!link) link = present(data, "link");
    if (!link) link = present(data, "url");
    if (link) {
        const QString text = textOf(*link, "deepLink");
        if (!text.trimmed().isEmpty()) {
            const QString location = locationOfLink(text);
            if (!location.isEmpty()) {
                console_log::line(
                    QStringLiteral("NotificationServices: navigating directly to deepLink: ") +
                    location);
                push(location);
                return;
            }
        }
    }
    const QString route = destinationFor(data, role);
    console_log::line(QStringLiteral("NotificationServices: pushing destination: ") + route);
    push(route);
}

QString NotificationServices::destinationFor(const Json& payload) {
    return destinationFor(payload, signedInRole());
}

// The checks run in order and either word is enough, so category "sales" with type "low_stock"
// goes to sales. Without an id the section's list opens, with one the detail page: type
// "low_stock" and relatedId "a/b" give the product route for "a%2Fb".
QString NotificationServices::destinationFor(const Json& payload,
                                             const std::optional<QString>& role) {
    const QString category = lowerWord(payload, "category");
    const QString type = lowerWord(payload, "type");
    // id counts only when relatedId is not present.
    const Json* idValue = present(payload, "relatedId");
    if (!idValue) idValue = present(payload, "id");
    const QString id = idValue ? textOf(*idValue, "relatedId") : QString();

    if (category == QLatin1String("sales") || type == QLatin1String("new_sale"))
        return id.isEmpty() ? QString::fromLatin1(AppRoutes::sales)
                            : AppRoutes::buildSaleDetailRoute(segment(id));
    if (category == QLatin1String("inventory") || type == QLatin1String("low_stock"))
        return id.isEmpty() ? inventoryOrHome(role)
                            : AppRoutes::buildProductDetailRoute(segment(id));
    if (category == QLatin1String("debts") || type == QLatin1String("overdue_debt"))
        return id.isEmpty() ? QString::fromLatin1(AppRoutes::debts)
                            : AppRoutes::buildDebtDetailRoute(segment(id));
    return QString::fromLatin1(AppRoutes::notifications);
}

// Stands in for the inventory list when no product is named: roles other than manager or admin are
// sent to their home location instead.
QString NotificationServices::inventoryOrHome(const std::optional<QString>& role) {
    if (RoleHelper::isManagerOrAdmin(role)) return QString::fromLatin1(AppRoutes::inventory);
    return GoAuthGuard::homeLocation(role);
}

std::optional<QString> NotificationServices::signedInRole() {
    const auto* session = registry().maybeFind<SessionWatch>();
    // No session service gives no role, and the routes are then chosen as for an unknown role.
    if (!session) return std::nullopt;
    return session->currentRole();
}

}  // namespace pazuno
