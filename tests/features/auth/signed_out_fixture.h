/*
 * Sets up the process-wide service registry that a signed-out screen talks to, and takes it down
 * again. The fixture first clears shared state, then makes the clock, server, storage and
 * database, then registers the services that are given them. A test drives a screen and reads the
 * outcome from the navigator's record, the toast titles, the server's requests and the stored
 * keys. Because the registry is global, only one fixture may live at a time, and it has to be
 * emptied before the objects its services use are destroyed.
 */
#pragma once
// What the signed-out screens' tests share: a navigator that records where the screens
// send the user, and the session controller over the fake API server with the toasts
// collected.

#include <QStringList>
#include <QVariantMap>
#include <memory>

#include "auth_fakes.h"
#include "core/config/app_config.h"
#include "core/database/database_test_support.h"
#include "core/network/api_client.h"
#include "core/network/network_fakes.h"
#include "core/network/refresh_interceptor.h"
#include "core/plugins/connectivity.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/reachability/network_service.h"
#include "core/utils/ui_utils.h"
#include "core/widgets/toast_center.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/auth/screens/screen_navigator.h"
#include "features/auth/screens/screen_support.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"

namespace pazuno::test {

class FakeScreenNavigator final : public ScreenNavigator {
public:
    void go(const QString& location, const QVariantMap& extra = {}) override {
        calls << QStringLiteral("go ") + location;
        extras << extra;
        // Going somewhere replaces the whole history, while push() adds to it. After go("/a") and
        // push("/b") canPop() is true; after go("/a") alone it is false.
        stack = {location};
    }
    void push(const QString& location, const QVariantMap& extra = {}) override {
        calls << QStringLiteral("push ") + location;
        extras << extra;
        stack << location;
    }
    [[nodiscard]] bool canPop() const override { return stack.size() > 1; }
    void pop() override {
        calls << QStringLiteral("pop");
        // The call is recorded even with an empty stack; only the removal is guarded, since
        // removeLast() requires an element.
        if (!stack.isEmpty()) stack.removeLast();
    }
    QStringList calls;
    // Grows with go() and push() but not with pop(), so its indexes match those of calls only up
    // to the first pop.
    QList<QVariantMap> extras;
    QStringList stack;
};

inline Json accountJson(const char* email = "ade@shop.ng", const char* role = "admin") {
    return Json{{"uid", "u1"},
                {"email", email},
                {"firstName", "Ade"},
                {"phone", "08031111111"},
                {"businessId", "b1"},
                {"role", role},
                {"createdAt", "2026-01-01T08:00:00.000"},
                {"updatedAt", "2026-01-01T08:00:00.000"}};
}

inline Json sessionAnswer(const char* email = "ade@shop.ng", const char* role = "admin",
                          const char* status = "active") {
    return Json{
        {"success", true},
        {"data",
         {{"user", accountJson(email, role)},
          {"business",
           {{"id", "b1"}, {"name", "Ade Stores"}, {"phone", "08030000000"}, {"status", status}}},
          {"token", "access-1"},
          {"refreshToken", "refresh-1"}}}};
}

// The session controller and the services it asks of, over the fake API server.
class SignedOutFixture {
public:
    SignedOutFixture() {
        registry().clear();
        RefreshInterceptor::resetProcessState();
        resetVisibleToasts();
        clock = std::make_unique<FakeClock>();
        setScreenClock(clock.get());
        server = std::make_unique<FakeApiServer>();
        // An empty store means no saved session, so the controller starts signed out.
        storage = std::make_unique<RegisteredStorage>(QMap<QString, QString>{});
        database = std::make_unique<TestDatabase>();
        AppConfig config = AppConfig::fromEnvironment(Environment::prod);
        config.baseUrl = server->baseUrl().toString();
        registry().put<AppConfig>(std::make_shared<AppConfig>(config));
        registry().put<ApiClient>(std::make_shared<ApiClient>(config, *clock));
        registry().put<ErrorNotifier>(std::make_shared<FakeNotifier>());
        registry().put<AppNavigator>(std::make_shared<FakeNavigator>());
        registry().put<SessionSyncControl>(std::make_shared<FakeSessionSync>());
        registry().put<SessionPrompter>(std::make_shared<FakePrompter>());
        // The deleter does nothing because the TestDatabase member owns the database.
        registry().put<db::AppDatabase>(
            std::shared_ptr<db::AppDatabase>(database->db.get(), [](db::AppDatabase*) {}));
        // A plain pointer to the registry's own object, valid until the registry is cleared.
        toasts = &registry().put<ToastCenter>(std::make_shared<ToastCenter>(*clock));
        toasts->attachHost();
        navigator = std::make_shared<FakeScreenNavigator>();
        registry().put<ScreenNavigator>(navigator);
        auth = &AuthController::registerService(std::make_shared<AuthController>(*clock));
        registry().put<NetworkService>(
            std::make_shared<NetworkService>(*clock, std::make_shared<Connectivity>(nullptr)));
    }
    ~SignedOutFixture() {
        // Runs before the members are destroyed, so the services go while the clock, server and
        // database they were given still exist.
        registry().clear();
        RefreshInterceptor::resetProcessState();
        // The screens' clock is a raw pointer to this fixture's clock and must not outlive it.
        setScreenClock(nullptr);
    }

    // The titles of the toasts on screen, oldest first.
    [[nodiscard]] QStringList toastTitles() const {
        QStringList out;
        for (const QVariant& t : toasts->toasts()) out << t.toMap().value("title").toString();
        return out;
    }
    [[nodiscard]] QList<RecordedRequest> requestsTo(const QString& apiPath) const {
        QList<RecordedRequest> out;
        // Matches the path alone, whatever the HTTP method.
        for (const RecordedRequest& r : server->requests())
            if (r.apiPath == apiPath) out << r;
        return out;
    }
    // An absent key and a stored empty value both compare equal to an empty string here.
    [[nodiscard]] QString stored(const QString& key) const {
        return storage->service().getString(key).value_or(QString());
    }

    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<RegisteredStorage> storage;
    std::unique_ptr<TestDatabase> database;
    std::shared_ptr<FakeScreenNavigator> navigator;
    ToastCenter* toasts = nullptr;
    AuthController* auth = nullptr;
};

}  // namespace pazuno::test
