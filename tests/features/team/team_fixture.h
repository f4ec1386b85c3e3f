#pragma once
// What the team tests share: a signed-in administrator (u1) over a fake API server that
// answers the team's requests from a small team, and the toasts shown.

#include <QtTest>

#include "auth_fakes.h"
#include "core/database/database_test_support.h"
#include "core/network/network_fakes.h"
#include "core/network/refresh_interceptor.h"
#include "core/utils/ui_utils.h"
#include "core/widgets/toast_center.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/team/bindings/team_binding.h"
#include "features/team/controllers/team_controller.h"
#include "startup/feature_controller_scope.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"

namespace pazuno::test::team {

inline QString text(const Json& j) { return QString::fromStdString(json::dump(j)); }

// Six members: the owner (the viewer), a manager, a "sales" member without a last name
// or phone, an inactive shared manager, an "owner" without an e-mail, and a salesperson
// known only by "id".
inline Json teamJson() {
    return json::parse(R"([
        {"uid":"u1","email":"tolu@shop.ng","firstName":"Tolu","lastName":"Adebayo","role":"admin","phone":"08030000001"},
        {"uid":"u2","email":"ada@shop.ng","firstName":"Ada","lastName":"Obi","role":"manager","phone":"08031234567","createdAt":"2026-01-05T09:00:00Z"},
        {"uid":"u3","email":"bayo@shop.ng","firstName":"Bayo","role":"sales"},
        {"uid":"u4","email":"kemi@other.ng","firstName":"Kemi","lastName":"Ade","role":"Manager","isActive":false,"isHomeBusiness":false},
        {"uid":"u5","firstName":"Femi","lastName":"Lawal","role":"owner","phone":"07012345678"},
        {"id":"u6","email":"musa@shop.ng","firstName":"Musa","lastName":"Bello","role":"salesperson"}
    ])");
}

inline Json activityJson(int sales) {
    Json rows = Json::array();
    for (int i = 0; i < sales; ++i)
        rows.push_back(Json{{"id", "s" + std::to_string(i)}, {"type", "sale"}, {"totalAmount", 100}});
    return rows;
}

class TeamFixture {
public:
    TeamFixture() {
        registry().clear();
        RefreshInterceptor::resetProcessState();
        resetVisibleToasts();
        server.route("GET", "/team", [this](const RecordedRequest&) {
            return FakeResponse::ok(members);
        });
        server.route("GET", "/team/{uid}/activity", [](const RecordedRequest& r) {
            return FakeResponse::ok(activityJson(r.params.value("uid") == "u2" ? 2 : 1));
        });
        toasts = std::make_shared<ToastCenter>(clock);
        toasts->attachHost();
    }
    ~TeamFixture() {
        registry().clear();
        RefreshInterceptor::resetProcessState();
    }

    // Signed in as u1 with the role; the team binding registered.
    void signIn(const char* role = "admin") {
        storage = std::make_unique<RegisteredStorage>(QMap<QString, QString>{
            {"currentUser",
             text(Json{{"uid", "u1"}, {"email", "tolu@shop.ng"}, {"firstName", "Tolu"},
                       {"businessId", "b1"}, {"role", role},
                       {"createdAt", "2026-01-01T08:00:00.000"},
                       {"updatedAt", "2026-01-01T08:00:00.000"}})},
            {"currentBusiness", text(Json{{"id", "b1"}, {"name", "Ade Stores"}})},
            {"token", "access-1"},
            {"refreshToken", "refresh-1"}});
        registerServerAndDatabase(server, clock, *database.db);
        registry().put<ToastCenter>(toasts);
        registry().put<SessionSyncControl>(sync);
        registry().put<SessionPrompter>(prompter);
        // As start-up does: the session's feature controllers, in their order.
        registerFeatureControllerScope();
        auth = &AuthController::registerService(std::make_shared<AuthController>(clock));
        QTRY_VERIFY(!auth->isRestoring());
        TeamBinding::dependencies();
    }
    // The registered controller once its first load has ended.
    TeamController& controller() {
        auto& c = registry().find<TeamController>();
        if (!QTest::qWaitFor([&] { return !c.isLoading(); })) qWarning("the team did not load");
        return c;
    }
    QStringList toastTitles() const {
        QStringList titles;
        for (const QVariant& t : toasts->toasts()) titles << t.toMap().value("title").toString();
        return titles;
    }

    FakeClock clock;
    FakeApiServer server;
    TestDatabase database;
    Json members = teamJson();
    std::shared_ptr<ToastCenter> toasts;
    std::shared_ptr<FakeSessionSync> sync = std::make_shared<FakeSessionSync>();
    std::shared_ptr<FakePrompter> prompter = std::make_shared<FakePrompter>();
    std::unique_ptr<RegisteredStorage> storage;
    AuthController* auth = nullptr;
};

}  // namespace pazuno::test::team
