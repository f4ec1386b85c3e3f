#pragma once
// What the help tests share: a user signed in with a role (the session controller restored
// from the secure store, over a fake server and a test database), a small catalogue, a
// tutorial service over it, and the analytics events the console received.

#include <QMap>
#include <QStringList>
#include <memory>

#include "auth_fakes.h"
#include "core/database/database_test_support.h"
#include "core/network/network_fakes.h"
#include "core/network/refresh_interceptor.h"
#include "core/services/telemetry/analytics_service.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/help/services/tutorial_service.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/test_environment.h"

namespace pazuno::test::help {

// Tutorials of the sales category for every role, one for managers only, one for the
// phone only, an inactive one; "a" and "b" on the path (and "m", for managers).
inline const char* const kCatalog =
    "{\"categories\": ["
    "{\"id\": \"sales\", \"title\": \"Selling\", \"icon\": \"sales\", \"order\": 1},"
    "{\"id\": \"stock\", \"title\": \"Stock\", \"icon\": \"inventory\", \"order\": 2},"
    "{\"id\": \"empty\", \"title\": \"Nobody's\", \"icon\": \"team\", \"order\": 3}"
    "], \"learningPath\": [\"a\", \"m\", \"b\", \"a\", \"gone\"], \"tutorials\": ["
    "{\"id\": \"a\", \"title\": \"Record a sale\", \"description\": \"The till step by step\", \"category\": \"sales\", \"roles\": [\"admin\", \"manager\", \"salesperson\"], \"featured\": true, \"order\": 1, \"durationSeconds\": 90, \"route\": \"/sales\", \"steps\": [\"Search\", \"Pay with cash\"]},"
    "{\"id\": \"b\", \"title\": \"Sell on credit\", \"description\": \"Pay later\", \"category\": \"sales\", \"roles\": [\"admin\", \"manager\", \"salesperson\"], \"order\": 2, \"youtubeId\": \"abcdefghijk\", \"prerequisites\": [\"a\", \"m\", \"zzz\", \"a\"], \"requiresOnline\": true, \"note\": \"Needs a phone number.\", \"difficulty\": \"medium\", \"route\": \"/inventory/low-stock\", \"ctaLabel\": \"See low stock\"},"
    "{\"id\": \"m\", \"title\": \"Count stock\", \"description\": \"Managers count\", \"category\": \"stock\", \"roles\": [\"manager\", \"admin\"], \"order\": 3, \"durationSeconds\": 125},"
    "{\"id\": \"p\", \"title\": \"Phone only\", \"category\": \"sales\", \"roles\": [\"admin\", \"salesperson\"], \"platform\": \"mobile\", \"order\": 4},"
    "{\"id\": \"x\", \"title\": \"Withdrawn\", \"category\": \"sales\", \"roles\": [\"admin\"], \"isActive\": false},"
    "{\"id\": \"z\", \"title\": \"Elsewhere\", \"category\": \"unknown\", \"roles\": [\"admin\", \"salesperson\"], \"order\": 6}"
    "]}";

// A user signed in with the role, restored from the secure store as at start-up; the
// store may hold more (the stored tutorial progress).
class SignedIn {
public:
    // An empty role: nobody signed in.
    explicit SignedIn(const QString& role, QMap<QString, QString> stored = {}) {
        RefreshInterceptor::resetProcessState();
        if (!role.isEmpty()) stored.insert(QStringLiteral("currentUser"),
                      QString::fromStdString(json::dump(Json{{"uid", "u1"},
                                                             {"email", "ade@shop.ng"},
                                                             {"firstName", "Ade"},
                                                             {"businessId", "b1"},
                                                             {"role", role.toStdString()}})));
        stored.insert(QStringLiteral("currentBusiness"),
                      QStringLiteral(R"({"id":"b1","name":"Ade Stores","status":"active"})"));
        if (!role.isEmpty()) stored.insert(QStringLiteral("token"), QStringLiteral("access"));
        storage = std::make_unique<RegisteredStorage>(stored);
        registerServerAndDatabase(server, clock, *database.db);
        registry().put<SessionSyncControl>(std::make_shared<FakeSessionSync>());
        registry().put<AnalyticsService>(std::make_shared<AnalyticsService>());
        auth = &AuthController::registerService(std::make_shared<AuthController>(clock));
    }
    ~SignedIn() {
        registry().clear();
    }

    // A tutorial service over the catalogue text (and a remote source), registered and
    // started; waits for its first load.
    TutorialService& service(const QString& catalog = QString::fromUtf8(kCatalog),
                             TutorialRepository::RemoteSource remote = {}) {
        auto repository = std::make_shared<TutorialRepository>(
            QString(), std::move(remote), [catalog]() -> QCoro::Task<QString> { co_return catalog; });
        auto& registered = registry().put<TutorialService>(
            std::make_shared<TutorialService>(repository, storage->service(), clock));
        await(registered.init());
        return registered;
    }

    FakeClock clock{QDateTime(QDate(2026, 3, 7), QTime(13, 5), Qt::UTC)};
    FakeApiServer server;
    TestDatabase database;
    std::unique_ptr<RegisteredStorage> storage;
    AuthController* auth = nullptr;
};

// The analytics events written to the console while it lives ("name: parameters").
class AnalyticsEvents {
public:
    AnalyticsEvents() {
        lines().clear();
        previous() = qInstallMessageHandler(&AnalyticsEvents::handler);
    }
    ~AnalyticsEvents() { qInstallMessageHandler(previous()); }
    AnalyticsEvents(const AnalyticsEvents&) = delete;
    AnalyticsEvents& operator=(const AnalyticsEvents&) = delete;

    static QStringList& lines() {
        static QStringList all;
        return all;
    }

private:
    static QtMessageHandler& previous() {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        static const QString prefix = QStringLiteral("AnalyticsEvent [");
        if (message.startsWith(prefix)) {
            lines() << message.mid(prefix.size()).replace(QStringLiteral("]: "), QStringLiteral(": "));
            return;
        }
        if (previous()) previous()(type, context, message);
    }
};

}  // namespace pazuno::test::help
