/*
 * Drives the session controller from launch through sign-in to sign-out and checks what is left in
 * memory, in the secure store, in the local database and in the server's request list. Before a
 * test, init() makes fresh fakes; the test then calls start(), which registers them, creates the
 * controller and waits for its restore. The registry and the refresh state belong to the whole
 * process, so they are cleared both before and after a test. Offline paths are reached by leaving
 * out the reachability service, by marking the server unreachable or by a server fault. Many tests
 * end by checking that the sync depth is zero, meaning that no suspension of the sync engine was
 * left without its resume.
 */
#include <QtTest>

#include "auth_fakes.h"
#include "core/database/database_test_support.h"
#include "core/network/api_client.h"
#include "core/network/failure.h"
#include "core/network/network_fakes.h"
#include "core/network/refresh_interceptor.h"
#include "core/plugins/connectivity.h"
#include "core/services/lifecycle/controller_scope.h"
#include "core/services/reachability/network_service.h"
#include "core/services/user_settings/device_info_service.h"
#include "features/auth/controllers/auth_controller.h"
#include "startup/feature_controller_scope.h"
#include "features/auth/utils/offline_password.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/test_environment.h"

using namespace pazuno;
using namespace std::chrono_literals;
using pazuno::test::await;
using pazuno::test::FakeApiServer;
using pazuno::test::FakeResponse;
using pazuno::test::RecordedRequest;

namespace {

const char* const kEmail = "ade@shop.ng";

// The phone is empty so that a sign-in can be seen to complete it from the business. The language
// "ha" is there to show that fields a profile update does not send survive it.
Json userJson(const char* uid, const char* email = kEmail, const char* businessId = "b1") {
    return Json{{"uid", uid},
                {"email", email},
                {"firstName", "Ade"},
                {"phone", ""},
                {"businessId", businessId},
                {"role", "admin"},
                {"createdAt", "2026-01-01T08:00:00.000"},
                {"updatedAt", "2026-01-01T08:00:00.000"},
                {"preferredLanguage", "ha"}};
}

Json businessJson(const char* id, const char* status = "active") {
    return Json{{"id", id}, {"name", "Ade Stores"}, {"phone", "08030000000"}, {"status", status}};
}

// With the default arguments the queue's owner after a sign-in is "u1|b1". A test that needs a
// refusal or another owner changes the arguments or the owner stored beforehand.
Json signInAnswer(const char* uid = "u1", const char* businessId = "b1",
                  const char* status = "active") {
    return Json{{"success", true},
                {"data",
                 {{"user", userJson(uid, kEmail, businessId)},
                  {"business", businessJson(businessId, status)},
                  {"token", "access-1"},
                  {"refreshToken", "refresh-1"}}}};
}

QString text(const Json& j) { return QString::fromStdString(json::dump(j)); }

// Another account of another business.
Json otherSignInAnswer() {
    // Uid, address, business id and tokens all differ from signInAnswer(), so a value left over
    // from one account cannot be mistaken for the other's.
    return Json{{"success", true},
                {"data",
                 {{"user", userJson("u2", "other@shop.ng", "b2")},
                  {"business", businessJson("b2")},
                  {"token", "access-2"},
                  {"refreshToken", "refresh-2"}}}};
}

// Uses the same address and password as the other two ways of entering, so the same checks fit
// whichever way a test row names.
RegistrationRequest registration() {
    RegistrationRequest r;
    r.email = QString::fromLatin1(kEmail);
    r.password = QStringLiteral("pw");
    r.businessName = QStringLiteral("Ade Stores");
    r.firstName = QStringLiteral("Ade");
    r.lastName = QStringLiteral("Bola");
    r.phone = QStringLiteral("08031234567");
    return r;
}

// A verifier of few rounds, so that checks in tests are quick (a correct sign-in with it
// stores a fresh one of the full count).
QString quickVerifier(const QString& password) {
    // The salt is fixed too, so the same password gives the same text on each call. Tests that
    // expect the "pbkdf2-sha256$100000$" prefix therefore see whether this verifier was replaced.
    return OfflinePasswordVerifier::_create(password, "saltsalt", 10);
}

}  // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each run. A slot
// whose name ends in _data is not a test: it supplies the rows for the slot of the same name,
// which then runs once per row with fresh fakes. The members below are the state the helpers and
// the running test share.
class TestAuthController : public QObject {
    Q_OBJECT

    std::unique_ptr<pazuno::test::FakeClock> clock;
    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<pazuno::test::RegisteredStorage> storage;
    std::shared_ptr<pazuno::test::FakeSessionSync> sync;
    std::shared_ptr<pazuno::test::FakePrompter> prompter;
    std::shared_ptr<pazuno::test::FakeNotifier> notifier;
    std::shared_ptr<pazuno::test::FakeNavigator> navigator;
    std::shared_ptr<NetworkService> network;
    std::unique_ptr<pazuno::test::TestDatabase> database;
    // Not owned: points at the registry's controller and is valid from start() until cleanup()
    // clears the registry.
    AuthController* auth = nullptr;
    // Keys in the order they were written through the storage service since start() returned. A
    // key written and later removed still shows here, which a look at the final store would miss.
    QStringList writes;

    // Registers the services and the controller over a store holding these keys (that
    // cannot be read, failing with readAllFailure, when that is given).
    void start(QMap<QString, QString> stored, bool withNetwork = true,
               QString readAllFailure = {}, const QMap<QString, QString>& plain = {}) {
        // The store has to be filled and registered before the controller exists, because the
        // controller's restore reads it without being asked.
        storage = std::make_unique<pazuno::test::RegisteredStorage>(
            std::move(stored), std::move(readAllFailure), plain);
        storage->onWrite([this](const QString& key, const QString&) { writes << key; });
        pazuno::test::registerServerAndDatabase(*server, *clock, *database->db);
        registry().put<ErrorNotifier>(notifier);
        registry().put<AppNavigator>(navigator);
        registry().put<SessionSyncControl>(sync);
        registry().put<SessionPrompter>(prompter);
        // As start-up does: the session's feature controllers, in their order.
        registerFeatureControllerScope();
        auth = &AuthController::registerService(std::make_shared<AuthController>(*clock));
        // Left out, a sign-in does not try the server at all and takes the offline path.
        // Registered, the server is asked first and the offline path is only a fallback.
        if (withNetwork) registry().put<NetworkService>(network);
        // Runs the event loop until the restore has ended, so that a test acts on a settled
        // controller and not in the middle of the launch.
        QTRY_VERIFY(!auth->isRestoring());
        // Forgets what the restore itself wrote. Several tests compare this list with an exact
        // order or with an empty list.
        writes.clear();
    }

    // Gives an empty string for an absent key as well as for an empty value; has() tells the two
    // apart.
    QString key(const QString& k) { return storage->service().getString(k).value_or(QString()); }
    bool has(const QString& k) { return storage->service().getString(k).has_value(); }

    // A sign-in by the named way: "sign-in" (online, or offline without the reachability
    // service), "second factor" (the sign-in answer asks for one, then "123456"),
    // "registration".
    Result<AuthResponse> enter(const QString& entry) {
        if (entry == QLatin1String("registration")) return await(auth->registerAccount(registration()));
        if (entry == QLatin1String("second factor")) {
            // Replaces the login route set by init(), so the first step answers with a challenge
            // and no session. The session then comes from the "/auth/mfa/verify" route, which
            // init() has set.
            server->route("POST", "/auth/login",
                          FakeResponse::ok(Json{{"mfaRequired", true}, {"challengeToken", "c1"}}));
            const auto first = await(auth->login(QString::fromLatin1(kEmail), QStringLiteral("pw")));
            // If the first step fails or asks for no second factor, its result is handed back as
            // it is, so the caller judges that and no code is sent.
            if (!first.isSuccess() || !first.valueOrNull()->mfaRequired) return first;
            return await(auth->verifyMfa(QStringLiteral("c1"), QStringLiteral("123456"),
                                         QStringLiteral("email_otp")));
        }
        return await(auth->login(QString::fromLatin1(kEmail), QStringLiteral("pw")));
    }
    // The request whose answer carries the session. For the second factor that is the
    // verification, not the login before it, so a test that interferes on this path hits the step
    // that would sign the user in.
    static QString pathOf(const QString& entry) {
        return entry == QLatin1String("registration")    ? QStringLiteral("/auth/register")
               : entry == QLatin1String("second factor") ? QStringLiteral("/auth/mfa/verify")
                                                         : QStringLiteral("/auth/login");
    }
    // What is left of a session in memory and in the secure store.
    QStringList sessionLeft() {
        // An empty list means signed out. The keys kept for an address and the queue's owner are
        // not looked at, since a sign-out leaves them in place.
        QStringList left;
        if (auth->hasCurrentUser()) left << "user in memory";
        if (!auth->tokenText().isEmpty()) left << "token in memory";
        // Looks at each key twice, through the service and in what has been persisted, because the
        // two can differ for a moment. A token left in both places gives "token" and "token on
        // disk".
        for (const char* k : {"token", "refreshToken", "currentUser", "currentBusiness"}) {
            if (has(k)) left << k;
            if (storage->persisted().contains(k)) left << QStringLiteral("%1 on disk").arg(k);
        }
        return left;
    }

    // A pending queued change made at `at`: a sale's payload carries `cashierId`; a sale
    // with a cashier name also gets its local record, which keeps `recordedCashier` (the
    // payload's id when empty) and the name.
    void addQueuedChange(const QString& id, const char* type, const QDateTime& at,
                         const QString& cashierId = {}, const QString& cashierName = {},
                         const QString& recordedCashier = {}) {
        // Only a sale gets a payload with an amount and a cashier; the other types are stored with
        // an empty object, so the tests can tell them apart by their type and date alone.
        const bool sale = QLatin1String(type) == QLatin1String("sale.create");
        const QString payload =
            sale ? text(Json{{"totalAmount", 100}, {"cashierId", cashierId.toStdString()}})
                 : QStringLiteral("{}");
        // The queue row's own id and its operation id differ: change "s1" is stored as row "q-s1"
        // with operation "s1". The time is kept in whole seconds since 1970.
        database->exec(R"(INSERT INTO "sync_queue" ("id", "operation_id", "type", )"
                       R"("client_timestamp", "payload_json", "sync_status") )"
                       R"(VALUES (?, ?, ?, ?, ?, 'pending'))",
                       QStringLiteral("q-") + id, id, QString::fromLatin1(type),
                       qint64(at.toSecsSinceEpoch()), payload);
        // Tests for a null name, not an empty one: leaving the argument out gives a sale that is
        // in the queue but has no local record.
        if (!sale || cashierName.isNull()) return;
        // The sale's id equals the queued change's operation id, which is what links the two rows.
        // Its cashier can be made to differ from the payload's: with cashierId "u1" and
        // recordedCashier "u7" the queue says one person and the local record another.
        database->exec(R"(INSERT INTO "sales" ("id", "receipt_number", "total_amount", )"
                       R"("amount_paid", "payment_method", "payment_status", "cashier_id", )"
                       R"("cashier_name") VALUES (?, ?, 100, 100, 'cash', 'paid', ?, ?))",
                       id, QStringLiteral("R-") + id,
                       recordedCashier.isEmpty() ? cashierId : recordedCashier, cashierName);
    }
    // Uses the local date and a fixed English locale, so the expected text follows the machine's
    // time zone but not its language. Noon UTC on 2 March 2026 reads "2 Mar 2026" on a machine set
    // to UTC.
    static QString day(const QDateTime& at) {
        return QLocale(QLocale::English).toString(at.toLocalTime().date(), "d MMM yyyy");
    }

    // A bare queue row for tests where only the number of rows and their status matter. It has no
    // time and an empty payload, so use addQueuedChange() where the text of a question is checked.
    void addQueueRow(const char* id, const char* status) {
        database->exec(R"(INSERT INTO "sync_queue" ("id", "operation_id", "type", "payload_json", )"
                       R"("sync_status") VALUES (?, ?, 'sale.create', '{}', ?))",
                       QString::fromLatin1(id), QString::fromLatin1(id),
                       QString::fromLatin1(status));
    }

private slots:
    void init() {
        // An earlier test may have ended early at a failed check, so nothing global is taken to be
        // fresh.
        registry().clear();
        RefreshInterceptor::resetProcessState();
        clock = std::make_unique<pazuno::test::FakeClock>();
        server = std::make_unique<FakeApiServer>();
        // By default all three ways of entering succeed as u1 of b1. A test calls route() again
        // for the same path, or sets a fault, before the request that should go differently.
        server->route("POST", "/auth/login", FakeResponse::json(200, signInAnswer()));
        server->route("POST", "/auth/register", FakeResponse::json(201, signInAnswer()));
        server->route("POST", "/auth/mfa/verify", FakeResponse::json(200, signInAnswer()));
        sync = std::make_shared<pazuno::test::FakeSessionSync>();
        prompter = std::make_shared<pazuno::test::FakePrompter>();
        notifier = std::make_shared<pazuno::test::FakeNotifier>();
        navigator = std::make_shared<pazuno::test::FakeNavigator>();
        // Only created here. It takes effect when start() registers it, which the offline tests
        // ask it not to do.
        network = std::make_shared<NetworkService>(*clock, std::make_shared<Connectivity>(nullptr));
        database = std::make_unique<pazuno::test::TestDatabase>();
        writes.clear();
    }

    // The order matters: the registry lets go of the services first, while the database, server
    // and clock they were given still exist. The reachability service is also held by a member, so
    // it outlives the clearing and has to be reset before the clock, which goes last.
    void cleanup() {
        registry().clear();
        RefreshInterceptor::resetProcessState();
        auth = nullptr;
        network.reset();
        storage.reset();
        database.reset();
        server.reset();
        clock.reset();
    }

    // ---- restore at launch

    void restoreUsesTheCacheWithoutTheServer_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("business");
        QTest::addColumn<bool>("restored");
        QTest::newRow("user, token and business")
            << text(userJson("u1")) << "t0" << text(businessJson("b1")) << true;
        QTest::newRow("no business") << text(userJson("u1")) << "t0" << QString() << true;
        // An empty token counts as no token: a cached user alone is not a session.
        QTest::newRow("empty token") << text(userJson("u1")) << "" << QString() << false;
        // Text that does not parse and text that parses to something other than an object are both
        // treated as no saved user. The launch goes on signed out.
        QTest::newRow("corrupt user") << "{not json"
                                      << "t0" << QString() << false;
        QTest::newRow("user not an object") << "[1]"
                                            << "t0" << QString() << false;
    }

    void restoreUsesTheCacheWithoutTheServer() {
        QFETCH(QString, user);
        QFETCH(QString, token);
        QFETCH(QString, business);
        QFETCH(bool, restored);
        QMap<QString, QString> stored{{"currentUser", user},
                                      {"token", token},
                                      {"refreshToken", "r0"},
                                      {"offline_user_ade@shop.ng", user}};
        // A null business in the row means the key is absent, not stored empty. The session is
        // restored without it.
        if (!business.isNull()) stored.insert("currentBusiness", business);
        // Without the reachability service, so what is restored can only have come from the store.
        start(stored, false);
        QCOMPARE(auth->hasCurrentUser(), restored);
        QCOMPARE(auth->token().has_value(), restored);
        QCOMPARE(auth->currentBusiness().has_value(), restored && !business.isNull());
        QVERIFY(server->requests().isEmpty());
        if (!restored) {
            // Polled, because the removal may still be running when the restore is reported as
            // over. Token and refresh token go together with the user, so no half session is left
            // for the next launch.
            QTRY_VERIFY(!has("currentUser") && !has("token") && !has("refreshToken"));
            // The copy kept for offline sign-in belongs to the address and not to the session, so
            // it survives the clearing.
            QVERIFY(has("offline_user_ade@shop.ng"));
        } else {
            QCOMPARE(auth->currentUser()->preferredLanguage, QStringLiteral("ha"));
            QCOMPARE(auth->signedInUser()->userId, QStringLiteral("u1"));
        }
    }

    void revalidationOutcomes_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("firstName");
        // Three kinds of answer to the token refresh: a success replaces token and profile, a 401
        // ends the session, and a 503 says nothing about the session, so the cached "t0" and "Ade"
        // stay in use.
        QTest::newRow("confirmed") << 200 << "access-2" << true << "Bola";
        QTest::newRow("refused") << 401 << QString() << false << QString();
        QTest::newRow("server unavailable") << 503 << "t0" << true << "Ade";
    }

    void revalidationOutcomes() {
        QFETCH(int, status);
        QFETCH(QString, token);
        QFETCH(bool, signedIn);
        QFETCH(QString, firstName);
        server->route("POST", "/auth/refresh-token",
                      status == 200
                          ? FakeResponse::ok(Json{{"token", "access-2"}, {"refreshToken", "r2"}})
                          : FakeResponse::error(status, "nope"));
        // The cached user is called Ade and the server's is called Bola, so the first name after
        // the run tells which copy won.
        Json profile = userJson("u1");
        profile["firstName"] = "Bola";
        server->route("GET", "/auth/account/profile", FakeResponse::ok(Json{{"profile", profile}}));
        start({{"currentUser", text(userJson("u1"))},
               {"currentBusiness", text(businessJson("b1"))},
               {"token", "t0"},
               {"refreshToken", "r0"}});
        // Restoring sends nothing, even with the reachability service registered; the server is
        // asked only when initAuth() is called.
        QVERIFY(server->requests().isEmpty());
        await(auth->initAuth());
        QCOMPARE(auth->hasCurrentUser(), signedIn);
        QCOMPARE(auth->tokenText(), token);
        if (signedIn) QCOMPARE(auth->currentUser()->firstName, firstName);
        if (status == 200) {
            // A confirmed session also asks the sync engine for an offline token, by the account's
            // address.
            QCOMPARE(sync->tokenRequests, QStringList{kEmail});
            QVERIFY(key("currentUser").contains("Bola"));
            QCOMPARE(key("token"), QStringLiteral("access-2"));
        }
        if (status == 401) {
            // A refusal removes the stored keys as well as the session in memory. Otherwise the
            // next launch would restore a session the server has ended.
            QVERIFY(!has("token") && !has("currentUser"));
            QTRY_COMPARE(navigator->locations, QStringList{"/auth/login"});
        }
    }

    void revalidationOfAnOlderEpochChangesNothing() {
        server->route("POST", "/auth/refresh-token",
                      FakeResponse::ok(Json{{"token", "access-2"}, {"refreshToken", "r2"}}));
        // Holds the refresh answer back for 100 ms, so the session change made when the request
        // arrives is in place before the answer is handled.
        server->setFault(QStringLiteral("/auth/refresh-token"), {.delayMs = 100});
        start({{"currentUser", text(userJson("u1"))}, {"token", "t0"}, {"refreshToken", "r0"}});
        connect(server.get(), &FakeApiServer::requestReceived, this, [](const RecordedRequest& r) {
            // A sign-in begins while the revalidation waits for its refresh.
            if (r.apiPath == QLatin1String("/auth/refresh-token"))
                advanceSessionEpoch();
        });
        await(auth->initAuth());
        // The refresh itself succeeded with "access-2" and "r2", but for an older epoch. The new
        // tokens are dropped, and neither the profile nor an offline token is requested after it.
        QCOMPARE(auth->tokenText(), QStringLiteral("t0"));
        QCOMPARE(server->count("GET", "/auth/account/profile"), 0);
        QVERIFY(sync->tokenRequests.isEmpty());
        QCOMPARE(key("refreshToken"), QStringLiteral("r0"));
    }

    void revalidationDropsTheProfileOfAnEndedSession() {
        server->route("POST", "/auth/refresh-token",
                      FakeResponse::ok(Json{{"token", "access-2"}, {"refreshToken", "r2"}}));
        server->route("GET", "/auth/account/profile",
                      FakeResponse::ok(Json{{"profile", userJson("u1")}}));
        start({{"currentUser", text(userJson("u1"))}, {"token", "t0"}, {"refreshToken", "r0"}});
        // A sign-out begins while the offline session token is requested.
        sync->onTokenRequest = [] { advanceSessionEpoch(); };
        await(auth->initAuth());
        QCOMPARE(sync->tokenRequests.size(), 1);
        // The one token request proves that the revalidation got that far; the missing profile
        // request proves that it stopped there.
        QCOMPARE(server->count("GET", "/auth/account/profile"), 0);
    }

    // ---- sign-in

    void signInWritesTheSessionInOrder() {
        start({});
        // The epoch is a counter for the whole process, so it is compared with its value before
        // the sign-in and not with a fixed number.
        const qint64 before = RefreshInterceptor::sessionEpoch();
        const auto result = await(auth->login(QStringLiteral("Ade@Shop.ng"), QStringLiteral("pw")));
        QVERIFY(result.isSuccess());
        QVERIFY(RefreshInterceptor::sessionEpoch() > before);
        // The address is sent as typed, though the keys below use its lower-case form. The body
        // holds only these two fields because no device identity service is registered;
        // signInSendsTheDeviceAsItIs() covers the longer body.
        QCOMPARE(server->requests("POST", "/auth/login").first().body,
                 QByteArray(R"({"email":"Ade@Shop.ng","password":"pw"})"));
        // The owner of the offline queue first (its plain copy, in a file of its own, before
        // it): nothing of the session is stored before.
        const QStringList expected{"offline_queue_owner",
                                   "currentUser",
                                   "currentBusiness",
                                   "token",
                                   "refreshToken",
                                   "offline_user_ade@shop.ng",
                                   "offline_business_ade@shop.ng",
                                   "offline_token_ade@shop.ng",
                                   "last_logged_in_email",
                                   "offline_password_ade@shop.ng"};
        // Polled, because the offline password's verifier is the last key and may be written after
        // login() has returned. The comparison is of the whole list, so a new key, a missing one
        // or a changed order fails the test.
        QTRY_COMPARE(writes, expected);
        QCOMPARE(key("offline_queue_owner"), QStringLiteral("u1|b1"));
        // The empty user phone is completed from the business.
        QCOMPARE(auth->currentUser()->phone, QStringLiteral("08030000000"));
        QVERIFY(key("currentUser").contains("08030000000"));
        QVERIFY(key("offline_password_ade@shop.ng").startsWith("pbkdf2-sha256$100000$"));
        QCOMPARE(sync->tokenRequests, QStringList{kEmail});
        QCOMPARE(sync->depth, 0);
        // Depth alone could be zero after one resume too many, since the fake does not count below
        // zero. Comparing the two totals catches that.
        QCOMPARE(sync->suspensions, sync->resumes);
        QVERIFY(!auth->isLoading());
    }

    void onlineFailuresAndTheOfflineFallback_data() {
        // Two values are not HTTP codes: 0 makes the server drop the connection and -1 makes it
        // stream an endless-looking body. The other values are sent as the status with the given
        // body.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("message");
        // The rule behind these rows: the local password is tried only when the server gave no
        // verdict on the credentials. A 503, a generic 500 or a dropped connection is no verdict;
        // a 401 or 429 is one, whatever words its message contains.
        QTest::newRow("503: offline sign-in")
            << 503 << QByteArray(R"({"message":"busy"})") << true << QString();
        QTest::newRow("500 generic: offline sign-in")
            << 500 << QByteArray(R"({"message":"Something went wrong. Please try again."})") << true
            << QString();
        QTest::newRow("no answer: offline sign-in") << 0 << QByteArray() << true << QString();
        QTest::newRow("401: the server's message, no local attempt")
            << 401 << QByteArray(R"({"success":false,"message":"Invalid credentials"})") << false
            << "Invalid credentials";
        QTest::newRow("429 with a network word: still the server's verdict")
            << 429 << QByteArray(R"({"message":"Too many attempts from this network"})") << false
            << "Too many attempts from this network";
        // Streamed past the default limit: read no further, judged as an unreadable answer.
        QTest::newRow("answer over the size limit: no local attempt")
            << -1 << QByteArray() << false << "The server's answer was too large.";
    }

    void onlineFailuresAndTheOfflineFallback() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, signedIn);
        QFETCH(QString, message);
        // Everything an offline sign-in needs is stored and the password is right, so it would
        // succeed if it were tried. A failed result therefore shows that it was not tried.
        start({{"offline_user_ade@shop.ng", text(userJson("u1"))},
               {"offline_business_ade@shop.ng", text(businessJson("b1"))},
               {"offline_token_ade@shop.ng", "old-access"},
               {"offline_queue_owner", "u1|b1"},
               {"offline_password_ade@shop.ng", quickVerifier(QStringLiteral("pw"))}});
        if (status == 0)
            server->setFault(QStringLiteral("/auth/login"), {.drop = true});
        else if (status < 0)
            server->setFault(QStringLiteral("/auth/login"), {.stream = {.bytes = qint64(40) << 20}});
        else
            server->setFault(QStringLiteral("/auth/login"), {.status = status, .body = body});
        const auto result = await(auth->login(QStringLiteral("ade@shop.ng"), QStringLiteral("pw")));
        QCOMPARE(result.isSuccess(), signedIn);
        QCOMPARE(auth->hasCurrentUser(), signedIn);
        // A dropped connection also makes the reachability service probe again on its own.
        if (status != 0) QCOMPARE(network->isOnline(), !signedIn);
        if (signedIn) {
            // The server issued no token, so the session runs on the access token stored for this
            // address.
            QCOMPARE(auth->tokenText(), QStringLiteral("old-access"));
            // The weak verifier was replaced by one of the full count.
            QVERIFY(key("offline_password_ade@shop.ng").startsWith("pbkdf2-sha256$100000$"));
        } else {
            QCOMPARE(result.failureOrNull()->message(), message);
            QCOMPARE(auth->errorMessageText(), message);
            // The local password was not checked, so nothing may be added to the count that leads
            // to the offline lock.
            QVERIFY(!has("offline_login_failures_ade@shop.ng"));
        }
        QVERIFY(!auth->isLoading());
    }

    // A server error that carries our generic text did not give a verdict on the
    // credentials, whatever language the screens speak; one that carries the server's own
    // (fixed) message did.
    void serverErrorFallbackIsTheSameInEveryLanguage_data() {
        // Each language is combined with each of the three bodies, which gives six rows. The body
        // is what decides: the result has to be the same for both languages.
        QTest::addColumn<bool>("hausa");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("signedIn");
        const QByteArray generic(R"({"message":"Something went wrong. Please try again."})");
        const QByteArray own(R"({"message":"Database timeout on node 3"})");
        const QByteArray disabled(R"({"message":"Account has been disabled"})");
        for (const bool hausa : {false, true}) {
            const char* lang = hausa ? "Hausa" : "English";
            QTest::addRow("%s, 500 generic: offline sign-in", lang) << hausa << generic << true;
            // Server errors never show the server's wording: this too carries the generic text.
            QTest::addRow("%s, 500 own wording: offline sign-in", lang) << hausa << own << true;
            // This message is a verdict on the account even though it comes with a 500, so the
            // stored password must not let the user in.
            QTest::addRow("%s, 500 disabled account: no local attempt", lang)
                << hausa << disabled << false;
        }
    }

    void serverErrorFallbackIsTheSameInEveryLanguage() {
        QFETCH(bool, hausa);
        QFETCH(QByteArray, body);
        QFETCH(bool, signedIn);
        // The language source is shared by the whole process. It is set before the controller
        // starts, so messages made during the sign-in are in the row's language.
        Failure::setLanguageSource(
            [hausa] { return hausa ? Failure::Language::hausa : Failure::Language::english; });
        // The guard puts the default back even when a failed check returns from the test early, so
        // the next row does not inherit Hausa.
        const auto restore = qScopeGuard([] { Failure::setLanguageSource(nullptr); });
        start({{"offline_user_ade@shop.ng", text(userJson("u1"))},
               {"offline_business_ade@shop.ng", text(businessJson("b1"))},
               {"offline_token_ade@shop.ng", "old-access"},
               {"offline_queue_owner", "u1|b1"},
               {"offline_password_ade@shop.ng", quickVerifier(QStringLiteral("pw"))}});
        server->setFault(QStringLiteral("/auth/login"), {.status = 500, .body = body});
        const auto result = await(auth->login(QStringLiteral("ade@shop.ng"), QStringLiteral("pw")));
        QCOMPARE(result.isSuccess(), signedIn);
        QCOMPARE(auth->hasCurrentUser(), signedIn);
        QCOMPARE(network->isOnline(), !signedIn);
        // Both texts are made while the language source is still set, so they are compared in the
        // same language.
        if (!signedIn) QCOMPARE(result.failureOrNull()->message(), failure_text::disabledAccount());
        QVERIFY(!auth->isLoading());
    }

    // The status is compared exactly: only the lower-case "suspended" refuses the sign-in.
    void suspendedBusinessKeepsNothing_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("refused");
        QTest::newRow("suspended") << "suspended" << true;
        QTest::newRow("capitalised is not") << "Suspended" << false;
    }

    void suspendedBusinessKeepsNothing() {
        QFETCH(QString, status);
        QFETCH(bool, refused);
        // The server answers 200 with valid tokens in both rows. The refusal comes from the
        // controller reading the business's status.
        server->route("POST", "/auth/login",
                      FakeResponse::json(200, signInAnswer("u1", "b1", qPrintable(status))));
        start({});
        const auto result = await(auth->login(QStringLiteral("ade@shop.ng"), QStringLiteral("pw")));
        QCOMPARE(result.isFailure(), refused);
        if (refused) {
            QCOMPARE(result.failureOrNull()->message(), AuthController::suspendedMessage());
            // The tokens came with the answer, so they have to be kept out of the store as well as
            // out of memory.
            QVERIFY(!has("token") && !has("refreshToken") && !auth->hasCurrentUser());
        }
    }

    void secondFactorKeepsOnlyThePendingCredentials() {
        // The answer has no user and no token. The call counts as a success, so a caller has to
        // look at mfaRequired before taking the user for signed in.
        server->route("POST", "/auth/login",
                      FakeResponse::ok(Json{{"mfaRequired", true},
                                            {"challengeToken", "c1"},
                                            {"factors", Json::array({"totp"})}}));
        start({});
        const auto result =
            await(auth->login(QStringLiteral(" Ade@Shop.ng "), QStringLiteral("pw")));
        QVERIFY(result.valueOrNull()->mfaRequired);
        QCOMPARE(auth->pendingMfaCredentials()->email, QString::fromLatin1(kEmail));
        QVERIFY(!auth->hasCurrentUser() && !has("token"));
        // A sign-out forgets them.
        await(auth->logout(false));
        QVERIFY(!auth->pendingMfaCredentials());
    }

    // ---- the queue's owner

    void queueOwnership_data() {
        // An owner is written as uid, a bar and business id. Both parts have to match: "u1|b2" is
        // another owner for u1 of b1. A null owner in a row means that none is recorded.
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<int>("answer");  // -1: no question expected
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("rowsLeft");
        QTest::addColumn<QString>("ownerAfter");
        QTest::newRow("same account keeps everything")
            << "u1|b1" << QStringList{"pending", "error"} << -1 << true << 2 << "u1|b1";
        QTest::newRow("no owner yet adopts the data")
            << QString() << QStringList{"pending"} << -1 << true << 1 << "u1|b1";
        // Of the three rows two are unsynced, so the question speaks of 2 changes, yet a yes
        // removes all three: the synced row belongs to the other account too.
        QTest::newRow("another account, accepted")
            << "u9|b9" << QStringList{"pending", "pending", "synced"} << int(PromptChoice::primary)
            << true << 0 << "u1|b1";
        QTest::newRow("another business of the same user, accepted")
            << "u1|b2" << QStringList{"conflict"} << int(PromptChoice::primary) << true << 0
            << "u1|b1";
        // After a no the three rows and the owner stay as they were, so the other account can
        // still sign in and upload its changes.
        QTest::newRow("another account, declined")
            << "u9|b9" << QStringList{"pending", "pending", "synced"}
            << int(PromptChoice::secondary) << false << 3 << "u9|b9";
        // With nothing unsynced nothing can be lost, so no question is asked. The other account's
        // synced rows are still cleared before the new owner is recorded.
        QTest::newRow("another account, nothing unsynced: cleared silently")
            << "u9|b9" << QStringList{"synced"} << -1 << true << 0 << "u1|b1";
    }

    void queueOwnership() {
        QFETCH(QString, owner);
        QFETCH(QStringList, statuses);
        QFETCH(int, answer);
        QFETCH(bool, signedIn);
        QFETCH(int, rowsLeft);
        QFETCH(QString, ownerAfter);
        QMap<QString, QString> stored;
        if (!owner.isNull()) stored.insert("offline_queue_owner", owner);
        start(stored);
        for (int i = 0; i < statuses.size(); ++i)
            addQueueRow(qPrintable(QStringLiteral("op-%1").arg(i)), qPrintable(statuses[i]));
        // An answer is supplied only where a question is expected. An unexpected question would be
        // answered with dismissed, and the count of questions below would fail.
        if (answer >= 0) prompter->answers.push_back(PromptChoice(answer));
        const auto result = await(auth->login(QStringLiteral("ade@shop.ng"), QStringLiteral("pw")));
        QCOMPARE(result.isSuccess(), signedIn);
        QCOMPARE(database->count("sync_queue"), rowsLeft);
        QCOMPARE(key("offline_queue_owner"), ownerAfter);
        QCOMPARE(prompter->asked.size(), answer >= 0 ? 1 : 0);
        if (answer >= 0) {
            // Whatever is not "synced" counts as unsynced, so pending, error and conflict rows all
            // lead to the question.
            const int unsynced = int(std::count_if(statuses.begin(), statuses.end(),
                                                   [](const QString& s) { return s != "synced"; }));
            QVERIFY(prompter->asked.first().message.startsWith(
                unsynced == 1
                    ? QStringLiteral("1 change on this device has")
                    : QString::number(unsynced) + QStringLiteral(" changes on this device have")));
        }
        // The notice tells of a removal the user agreed to. The silent clearing of synced data
        // shows nothing.
        const bool removedWithConsent = answer == int(PromptChoice::primary);
        QCOMPARE(notifier->shown, removedWithConsent
                                      ? QStringList{SessionStore::otherOwnerRemovedMessage()}
                                      : QStringList());
        if (!signedIn) {
            // Signed out exactly as before: nothing of this sign-in stays.
            QCOMPARE(result.failureOrNull()->message(),
                     SessionStore::otherOwnerDeclinedMessage());
            // The last address signed in with is checked as well: a declined sign-in must not
            // change what the form remembers.
            QVERIFY(!auth->hasCurrentUser() && !has("token") && !has("refreshToken") &&
                    !has("currentUser") && !has("last_logged_in_email"));
        }
        QCOMPARE(sync->depth, 0);
    }

    // A queue whose owner cannot be read (the secure store unreadable at start, or an owner
    // left unknown by such a start) is another account's while it holds unsynced changes: the
    // question is asked and nothing is adopted without a yes. Without unsynced changes it is
    // adopted as a queue with no owner is, its data kept.
    void anUnknownOwnersQueue_data() {
        // "unavailable" and "damaged" are two ways in which the secure store fails to read at
        // start. An empty text here lets the store be read normally.
        QTest::addColumn<QString>("readFailure");  // "": the store is read
        // Null and empty differ in this column: null leaves the default owner in place, while an
        // empty string is a recorded owner that means unknown.
        QTest::addColumn<QString>("owner");        // null: none recorded
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<int>("answer");  // -1: no question expected
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("rowsLeft");
        QTest::addColumn<QString>("ownerAfter");
        QTest::newRow("keyring silent, accepted")
            << "unavailable" << QString() << QStringList{"pending", "synced"}
            << int(PromptChoice::primary) << true << 0 << "u1|b1";
        QTest::newRow("keyring silent, declined")
            << "unavailable" << QString() << QStringList{"pending"} << int(PromptChoice::secondary)
            << false << 1 << "";
        QTest::newRow("store's key lost, accepted")
            << "damaged" << QString() << QStringList{"error"} << int(PromptChoice::primary) << true
            << 0 << "u1|b1";
        QTest::newRow("store's key lost, dismissed")
            << "damaged" << QString() << QStringList{"conflict"} << int(PromptChoice::dismissed)
            << false << 1 << "";
        // The store is read without trouble here, but an earlier start left an empty owner in it.
        // That alone has to be enough for the question, unlike an absent owner, whose queue is
        // adopted.
        QTest::newRow("owner left unknown by an earlier start, declined")
            << ""
            << "" << QStringList{"pending"} << int(PromptChoice::secondary) << false << 1 << "";
        // A synced row is kept here, while a known other owner's would be cleared: with nothing
        // unsynced an unknown owner is treated as no owner.
        QTest::newRow("keyring silent, nothing unsynced: kept")
            << "unavailable" << QString() << QStringList{"synced"} << -1 << true << 1 << "u1|b1";
        QTest::newRow("keyring silent, empty queue")
            << "unavailable" << QString() << QStringList{} << -1 << true << 0 << "u1|b1";
    }

    void anUnknownOwnersQueue() {
        QFETCH(QString, readFailure);
        QFETCH(QString, owner);
        QFETCH(QStringList, statuses);
        QFETCH(int, answer);
        QFETCH(bool, signedIn);
        QFETCH(int, rowsLeft);
        QFETCH(QString, ownerAfter);
        // The store starts with another owner, which a failed read hides. In the one row that is
        // read normally, the empty owner replaces it, since insert() overwrites the key.
        QMap<QString, QString> stored{{"offline_queue_owner", "u9|b9"}};
        if (!owner.isNull()) stored.insert("offline_queue_owner", owner);
        start(stored, true, readFailure);
        for (int i = 0; i < statuses.size(); ++i)
            addQueueRow(qPrintable(QStringLiteral("op-%1").arg(i)), qPrintable(statuses[i]));
        // Stands for the local data beyond the queue, to show whether that data was wiped or kept
        // together with the changes.
        database->exec(R"(INSERT INTO "products" ("id", "name") VALUES ('p1', 'Rice'))");
        if (answer >= 0) prompter->answers.push_back(PromptChoice(answer));
        const auto result = await(auth->login(QStringLiteral("ade@shop.ng"), QStringLiteral("pw")));
        QCOMPARE(result.isSuccess(), signedIn);
        QCOMPARE(prompter->asked.size(), answer >= 0 ? 1 : 0);
        if (answer >= 0)
            QCOMPARE(prompter->asked.first().title,
                     QStringLiteral("Unsynced changes on this device"));
        QCOMPARE(database->count("sync_queue"), rowsLeft);
        // Another owner's data goes with its changes; a queue adopted keeps its data.
        QCOMPARE(database->count("products"), answer == int(PromptChoice::primary) ? 0 : 1);
        // For a declined sign-in the expected value is empty, meaning that neither the new account
        // nor a guess was recorded as owner.
        QCOMPARE(key("offline_queue_owner"), ownerAfter);
        if (!signedIn) {
            QCOMPARE(result.failureOrNull()->message(),
                     SessionStore::otherOwnerDeclinedMessage());
            QCOMPARE(sessionLeft(), QStringList());
        }
        QCOMPARE(sync->depth, 0);
    }

    // A start that could not read the secure store leaves the owner unknown in the store that
    // begins anew, so the next start still asks before taking the queue over.
    void aStartThatCannotReadTheStoreLeavesTheOwnerUnknown() {
        start({{"offline_queue_owner", "u9|b9"}}, true, QStringLiteral("damaged"));
        // The default "<absent>" separates a missing key from an empty one: the test wants the key
        // to be there with an empty value. Polled, as the write to disk may come after start() has
        // returned.
        QTRY_COMPARE(storage->persisted().value("offline_queue_owner", "<absent>"), QString());
    }

    // Changes whose owner could not be read, with no plain copy to tell it: the question says
    // so and names what the rows show (how many of each kind, their dates, the cashiers the
    // sales carry, the signing-in user's marked). Nothing records which shop they were rung
    // in, so it never offers to upload them under this account, even when every sale carries
    // his id. Cancel refuses the sign-in and changes nothing.
    void anUnknownOwnersQuestionSaysWhatTheRowsShow_data() {
        // Together with the next column this sets whom the second sale belongs to: the payload can
        // name u1 while the local record names u7, and then the record decides whose name the
        // question shows.
        QTest::addColumn<QString>("secondSale");    // "": none; else its cashier's id
        QTest::addColumn<QString>("secondRecord");  // the id its local record keeps ("": same)
        QTest::addColumn<bool>("withSales");
        QTest::newRow("every sale the user's") << "u1"
                                               << "" << true;
        QTest::newRow("one sale another cashier's") << "u7"
                                                    << "" << true;
        QTest::newRow("a sale whose record names another cashier") << "u1"
                                                                   << "u7" << true;
        QTest::newRow("no sales, only repayments and stock changes") << ""
                                                                     << "" << false;
    }
    void anUnknownOwnersQuestionSaysWhatTheRowsShow() {
        QFETCH(QString, secondSale);
        QFETCH(QString, secondRecord);
        QFETCH(bool, withSales);
        // No owner and no plain copy are stored and the read fails, so the question can rest only
        // on the queued rows.
        start({}, true, QStringLiteral("unavailable"));
        const QDateTime first(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC);
        const QDateTime second = first.addDays(1);
        const QDateTime third = first.addDays(2);
        // A shop's longest name, with what looks like markup: shown as it stands.
        const QString longName = QStringLiteral("<b>Adebayo</b> ") + QString(65, u'O');
        // The line break has to come out as a space. Otherwise a cashier's name could add a line
        // of its own to the question.
        const QString otherName = QStringLiteral("Musa\nBello");
        if (withSales) {
            addQueuedChange("s1", "sale.create", first, "u1", longName);
            // The second sale carries the long name only when both its payload and its record
            // point to u1. In the other rows it carries Musa's name, so a second cashier has to be
            // listed.
            addQueuedChange("s2", "sale.create", third, secondSale,
                            secondSale == "u1" && secondRecord.isEmpty() ? longName : otherName,
                            secondRecord);
        }
        // The dates are chosen so that the kinds differ: the sales run from the first to the third
        // day, the one repayment is on the second, and the stock changes span the first and
        // second.
        addQueuedChange("r1", "debt.recordPayment", second);
        addQueuedChange("k1", "inventory.adjustStock", first);
        addQueuedChange("k2", "inventory.adjustStock", second);
        database->exec(R"(INSERT INTO "products" ("id", "name") VALUES ('p1', 'Rice'))");
        // The start that could not read the store has left the owner unknown.
        QTRY_COMPARE(storage->persisted().value("offline_queue_owner", "<absent>"), QString());
        const QMap<QString, QString> before = storage->persisted();
        prompter->answers.push_back(PromptChoice::secondary);
        QStringList seenWhileAsked;
        // Records the state at the moment of asking. A check after login() could not show whether
        // something had been stored early and removed again.
        prompter->onAsk = [&] { seenWhileAsked = sessionLeft(); };

        const auto result = enter(QStringLiteral("sign-in"));

        QCOMPARE(prompter->asked.size(), 1);
        const PromptDialog& asked = prompter->asked.first();
        QStringList lines{QStringLiteral(
            "The owner of these changes could not be read on this device. Not synced yet:")};
        if (withSales) {
            // The sign-in is for u1, so that name is marked as the user's own. With two cashiers
            // the line ends in the long name, " (you), Musa Bello"; when both sales are u1's the
            // name is listed once.
            QString cashiers = longName + " (you)";
            if (secondSale != "u1" || !secondRecord.isEmpty()) cashiers += ", Musa Bello";
            lines << "2 sales, " + day(first) + " to " + day(third) + ", by " + cashiers;
        }
        // One change gives a single date and the singular word; several give a range from the
        // earliest to the latest. The empty string is the blank line before the warning.
        lines << "1 repayment, " + day(second)
              << "2 stock changes, " + day(first) + " to " + day(second) << QString()
              << QStringLiteral(
                     "If you remove them, they are deleted from this device and never "
                     "reach any shop records. This cannot be undone.");
        // Compares the whole message line by line, so a line too many fails the test too. In the
        // row without sales the line about them has to be missing, not to read "0 sales".
        QCOMPARE(asked.message.split(u'\n'), lines);
        QCOMPARE(asked.primaryLabel, QStringLiteral("Remove and sign in"));
        QCOMPARE(asked.secondaryLabel, QStringLiteral("Cancel"));
        // An empty label means that no third choice is offered, and so no way to upload the
        // changes under this account.
        QCOMPARE(asked.alternateLabel, QString());
        QVERIFY(asked.destructive);

        // Cancel: nothing of the new session was there while asked, and nothing changed.
        QCOMPARE(seenWhileAsked, QStringList());
        QVERIFY(result.isFailure());
        QCOMPARE(result.failureOrNull()->message(), SessionStore::otherOwnerDeclinedMessage());
        QCOMPARE(sessionLeft(), QStringList());
        // Equal to the snapshot, so the owner is still the unknown one and no key of the refused
        // sign-in was added.
        QTRY_COMPARE(storage->persisted(), before);
        // Two sales, one repayment and two stock changes make 5; without the sales 3 remain.
        QCOMPARE(database->count("sync_queue"), withSales ? 5 : 3);
        QCOMPARE(database->count("products"), 1);
        QCOMPARE(sync->depth, 0);
    }

    // The secure store's owner cannot be read (the keyring silent, its key file lost), but the
    // plain copy of the owner can: the same user in the same business adopts the queue and its
    // data with no question; the same user in another business, or another user, is asked
    // about as any other owner is, and is never offered to upload them here. Without a copy
    // the question has no such offer either.
    void thePlainCopyOfTheOwnerDecides_data() {
        // The read failure, the plain copy and the answer are varied apart from each other, to
        // show that the copy decides whenever the secure store has no owner to give, whether its
        // read failed or it simply holds none.
        QTest::addColumn<QString>("readFailure");
        QTest::addColumn<QString>("copy");       // null: none kept
        QTest::addColumn<int>("answer");         // -1: no question expected
        QTest::addColumn<QString>("question");   // the title asked
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("rowsLeft");
        QTest::addColumn<QString>("ownerAfter");
        // The two titles tell the cases apart: the first is asked when the copy names another
        // owner, the second when nothing names one.
        const QString other = QStringLiteral("Remove unsynced changes?");
        const QString unknown = QStringLiteral("Unsynced changes on this device");
        QTest::newRow("keyring silent, the same owner: adopted")
            << "unavailable"
            << "u1|b1" << -1 << QString() << true << 2 << "u1|b1";
        QTest::newRow("key file lost, the same owner: adopted")
            << "damaged"
            << "u1|b1" << -1 << QString() << true << 2 << "u1|b1";
        QTest::newRow("the same user in another business, cancelled")
            << "damaged"
            << "u1|b2" << int(PromptChoice::secondary) << other << false << 2 << "";
        // The fake can return the alternate choice although the question offers none. It has to
        // count as a refusal: only the primary answer may remove changes.
        QTest::newRow("the same user in another business, a third answer is no answer")
            << "unavailable"
            << "u1|b2" << int(PromptChoice::alternate) << other << false << 2 << "";
        QTest::newRow("another user, removed")
            << "unavailable"
            << "u2|b1" << int(PromptChoice::primary) << other << true << 0 << "u1|b1";
        QTest::newRow("no copy, a third answer is no answer")
            << "damaged" << QString() << int(PromptChoice::alternate) << unknown << false << 2
            << "";
        // The store read whole but begun anew (no owner recorded): the copy decides as well.
        QTest::newRow("store read, the copy names the same owner: adopted")
            << ""
            << "u1|b1" << -1 << QString() << true << 2 << "u1|b1";
        QTest::newRow("store read, the copy names another business, cancelled")
            << ""
            << "u1|b2" << int(PromptChoice::secondary) << other << false << 2 << "";
        QTest::newRow("store read, the copy names another user, removed")
            << ""
            << "u2|b1" << int(PromptChoice::primary) << other << true << 0 << "u1|b1";
    }
    void thePlainCopyOfTheOwnerDecides() {
        QFETCH(QString, readFailure);
        QFETCH(QString, copy);
        QFETCH(int, answer);
        QFETCH(QString, question);
        QFETCH(bool, signedIn);
        QFETCH(int, rowsLeft);
        QFETCH(QString, ownerAfter);
        // The copy as an earlier run recorded it, beside the owner the store has since lost.
        QMap<QString, QString> plain;
        // The copy lies among the plain preferences and not in the secure store, so a failed read
        // of the secure store leaves it readable. A null copy in the row leaves the key out.
        if (!copy.isNull()) plain.insert(QStringLiteral("offline_queue_owner_copy"), copy);
        start({}, true, readFailure, plain);
        // Makes sure that the row really tests what its name says: the service reports a failed
        // read exactly when a failure was asked for.
        QCOMPARE(storage->service().secureStoreRead(), readFailure.isEmpty());
        const QDateTime at(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC);
        // The sale carries u1's id in the rows with another owner as well. It does not weigh
        // against the copy: "u1|b2" is still asked about.
        addQueuedChange("s1", "sale.create", at, "u1", QStringLiteral("Ade"));
        addQueuedChange("r1", "debt.recordPayment", at);
        database->exec(R"(INSERT INTO "products" ("id", "name") VALUES ('p1', 'Rice'))");
        if (answer >= 0) prompter->answers.push_back(PromptChoice(answer));
        const auto result = enter(QStringLiteral("sign-in"));
        QCOMPARE(prompter->asked.size(), answer >= 0 ? 1 : 0);
        if (answer >= 0) {
            QCOMPARE(prompter->asked.first().title, question);
            QCOMPARE(prompter->asked.first().alternateLabel, QString());
        }
        QCOMPARE(result.isSuccess(), signedIn);
        // Two rows are queued, so the count is 2 after an adoption or a refusal and 0 after a
        // removal.
        QCOMPARE(database->count("sync_queue"), rowsLeft);
        // The same owner's data stays; another owner's goes with the changes removed.
        QCOMPARE(database->count("products"), rowsLeft > 0 ? 1 : 0);
        // Empty after a refusal, even when the copy named an owner: the copy settles the question
        // but is not written into the secure store as its owner.
        QCOMPARE(key("offline_queue_owner"), ownerAfter);
        if (signedIn) {
            QCOMPARE(key("token"), QStringLiteral("access-1"));
            // The copy follows the owner recorded.
            QCOMPARE(key("offline_queue_owner_copy"), QStringLiteral("u1|b1"));
        } else {
            QCOMPARE(result.failureOrNull()->message(), SessionStore::otherOwnerDeclinedMessage());
            QCOMPARE(sessionLeft(), QStringList());
        }
        QCOMPARE(sync->depth, 0);
    }

    // Sign-out removes the session and keeps the owner with its plain copy, so a later start
    // that cannot read the secure store still knows whose the queue is.
    void signOutKeepsThePlainCopyOfTheOwner() {
        start({});
        QVERIFY(enter(QStringLiteral("sign-in")).isSuccess());
        // Waits until the owner is on disk, so the sign-out begins from a session that has been
        // stored completely.
        QTRY_COMPARE(storage->persisted().value("offline_queue_owner"), QStringLiteral("u1|b1"));
        await(auth->logout(false));
        QVERIFY(!has("token"));
        QCOMPARE(key("offline_queue_owner"), QStringLiteral("u1|b1"));
        // Read straight from the plain preferences and not through the secure store, which may be
        // the part that cannot be read at a later start.
        QCOMPARE(storage->plain(QStringLiteral("offline_queue_owner_copy")),
                 std::optional<PlainPreferences::Value>(QStringLiteral("u1|b1")));
    }

    // The question about another account's unsynced changes is asked with nothing of the
    // new session in memory, in the store or announced; declining (or nobody there to ask)
    // leaves the device exactly as it was, whichever way the sign-in came.
    void theQuestionComesBeforeAnythingOfTheNewSession_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("online");
        // Whether there is anybody to ask. The row without a screen has a yes waiting in the
        // prompter, so its refusal shows that the question was not asked, not that it was answered
        // with no.
        QTest::addColumn<bool>("screen");
        QTest::addColumn<bool>("accept");
        QTest::newRow("sign-in, declined") << "sign-in" << true << true << false;
        QTest::newRow("sign-in, accepted") << "sign-in" << true << true << true;
        QTest::newRow("second factor, declined") << "second factor" << true << true << false;
        QTest::newRow("registration, declined") << "registration" << true << true << false;
        QTest::newRow("offline sign-in, declined") << "sign-in" << false << true << false;
        QTest::newRow("offline sign-in, nobody to ask") << "sign-in" << false << false << true;
        QTest::newRow("offline sign-in, accepted") << "sign-in" << false << true << true;
    }

    void theQuestionComesBeforeAnythingOfTheNewSession() {
        QFETCH(QString, entry);
        QFETCH(bool, online);
        QFETCH(bool, screen);
        QFETCH(bool, accept);
        QMap<QString, QString> stored{{"offline_queue_owner", "u9|b9"}};
        if (!online) {
            // An offline sign-in needs a saved user and a verifier for the address. Both are
            // stored beforehand, so the queue's owner is the only reason left to refuse.
            stored.insert("offline_user_ade@shop.ng", text(userJson("u1")));
            stored.insert("offline_password_ade@shop.ng", quickVerifier(QStringLiteral("pw")));
        }
        start(stored, online);
        addQueueRow("op-1", "pending");
        // Taken after the restore and the queue row but before the sign-in, so a later difference
        // can only come from the sign-in.
        const QMap<QString, QString> before = storage->persisted();
        prompter->screen = screen;
        prompter->answers.push_back(accept ? PromptChoice::primary : PromptChoice::secondary);
        // Created after start(), so signals sent during the restore are not counted.
        QSignalSpy announced(auth, &AuthController::tokenChanged);
        QStringList seenWhileAsked;
        // Runs while the question is open. It adds an entry of its own if the token was already
        // announced, because listeners to that signal would act on a session that may still be
        // refused.
        prompter->onAsk = [&] {
            seenWhileAsked = sessionLeft();
            if (!announced.isEmpty()) seenWhileAsked << "token announced";
        };
        const auto result = enter(entry);
        QCOMPARE(seenWhileAsked, QStringList());
        QCOMPARE(prompter->asked.size(), screen ? 1 : 0);
        const bool signedIn = screen && accept;
        QCOMPARE(result.isSuccess(), signedIn);
        // The one queued change is removed after a yes and stays after a no or when nobody could
        // be asked.
        QCOMPARE(database->count("sync_queue"), signedIn ? 0 : 1);
        if (signedIn) {
            QCOMPARE(auth->currentUser()->uid, QStringLiteral("u1"));
            QCOMPARE(key("offline_queue_owner"), QStringLiteral("u1|b1"));
        } else {
            QCOMPARE(result.failureOrNull()->message(), SessionStore::otherOwnerDeclinedMessage());
            // The form shows this text, so the reason has to be held by the controller as well as
            // returned to the caller.
            QCOMPARE(auth->errorMessageText(), SessionStore::otherOwnerDeclinedMessage());
            QCOMPARE(sessionLeft(), QStringList());
            // Stricter than comparing the store at the end: a key written and then taken back
            // would still be listed here.
            QCOMPARE(writes, QStringList());
            QTRY_COMPARE(storage->persisted(), before);
            QCOMPARE(announced.count(), 0);
            QVERIFY(!auth->isLoading());
        }
        QCOMPARE(sync->depth, 0);
    }

    // Another account's queue that cannot be read, removed or wiped is never taken over:
    // the sign-in fails with nothing of the new session set or stored, the owner stays,
    // and the form says why.
    void aQueueThatCannotBeCheckedKeepsTheDeviceSignedOut_data() {
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("accept");
        // A part of the SQL text; a statement that contains it fails. The three texts stand for
        // three steps: reading the queue, removing its changes and wiping the other local data.
        QTest::addColumn<QString>("failing");  // the statement the database fails
        QTest::newRow("queue unreadable")
            << true << "pending" << false << R"(FROM "sync_queue" ORDER BY rowid)";
        // The only row with a yes: the removal comes after the question, so the prompter has to
        // agree before this statement is reached.
        QTest::newRow("unsynced changes not removable")
            << true << "pending" << true << R"(DELETE FROM "sync_queue")";
        // The row's change is synced, so no question is asked and the sign-in goes straight on to
        // wiping the local data, where it fails.
        QTest::newRow("local data not wiped")
            << true << "synced" << false << R"(DELETE FROM "products")";
        QTest::newRow("offline sign-in, queue unreadable")
            << false << "pending" << false << R"(FROM "sync_queue" ORDER BY rowid)";
    }

    void aQueueThatCannotBeCheckedKeepsTheDeviceSignedOut() {
        QFETCH(bool, online);
        QFETCH(QString, status);
        QFETCH(bool, accept);
        QFETCH(QString, failing);
        QMap<QString, QString> stored{{"offline_queue_owner", "u9|b9"}};
        if (!online) {
            stored.insert("offline_user_ade@shop.ng", text(userJson("u1")));
            stored.insert("offline_password_ade@shop.ng", quickVerifier(QStringLiteral("pw")));
        }
        start(stored, online);
        addQueueRow("op-1", qPrintable(status));
        const QMap<QString, QString> before = storage->persisted();
        if (accept) prompter->answers.push_back(PromptChoice::primary);
        QSignalSpy announced(auth, &AuthController::tokenChanged);
        const std::string statement = failing.toStdString();
        // The hook holds its own copy of the text and runs for the statements the database
        // executes from here on. Throwing makes the statement fail as a damaged disk would.
        await(database->db->setFaultHook([statement](std::string_view sql) {
            if (sql.find(statement) != std::string_view::npos)
                throw std::runtime_error("disk I/O error");
        }));
        const auto result = enter(QStringLiteral("sign-in"));
        // Taken off before the checks, which read the same database. An empty function switches
        // the hook off.
        await(database->db->setFaultHook({}));
        const QString why = QStringLiteral("Couldn't check this device's unsynced changes. Try again.");
        QVERIFY(result.isFailure());
        QCOMPARE(result.failureOrNull()->message(), why);
        QCOMPARE(auth->errorMessageText(), why);
        // In the rows without a yes no question may appear either: a queue that cannot be read
        // gives no count to ask about.
        QCOMPARE(prompter->asked.size(), accept ? 1 : 0);
        QCOMPARE(sessionLeft(), QStringList());
        QCOMPARE(writes, QStringList());
        // The new owner must not be recorded before the old data is gone. Otherwise the next
        // sign-in would take the remaining changes for the new account's own.
        QTRY_COMPARE(storage->persisted(), before);
        QCOMPARE(key("offline_queue_owner"), QStringLiteral("u9|b9"));
        // The queued change is still there even in the row where the user agreed to remove it, so
        // a second try asks again and loses nothing unseen.
        QCOMPARE(database->count("sync_queue"), 1);
        QCOMPARE(notifier->shown, QStringList());
        QCOMPARE(announced.count(), 0);
        QVERIFY(!auth->isLoading());
        QCOMPARE(sync->depth, 0);
    }

    // ---- offline sign-in

    void offlineThrottleSequence() {
        // Without the reachability service every sign-in takes the offline path.
        start({{"offline_user_ade@shop.ng", text(userJson("u1"))},
               {"offline_password_ade@shop.ng", quickVerifier(QStringLiteral("right"))}},
              false);
        // Turns an attempt into one text, either "signed in" or the failure's message, so that the
        // steps below read as a sequence of expected answers.
        const auto attempt = [&](const char* password) {
            const auto r =
                await(auth->login(QStringLiteral("ade@shop.ng"), QLatin1String(password)));
            return r.isSuccess() ? QStringLiteral("signed in") : r.failureOrNull()->message();
        };
        const QString wrong = QStringLiteral("Incorrect email or password.");
        // Five wrong passwords give the plain message, the fifth included; the lock it sets shows
        // only at the next attempt.
        for (int i = 1; i <= 5; ++i) QCOMPARE(attempt("wrong"), wrong);
        // The fifth locked for a minute: even the right password is refused meanwhile.
        QCOMPARE(attempt("right"),
                 QStringLiteral("Too many wrong passwords. Try again in 1 minute, or connect to "
                                "the internet."));
        clock->advance(1min);
        QCOMPARE(attempt("wrong"), wrong);  // sixth: two minutes
        // 61 of the 120 seconds are left, which is shown rounded up as 2 minutes. An attempt made
        // while locked is not counted, or the steps below would come out one too early.
        clock->advance(59s);
        QCOMPARE(attempt("wrong"),
                 QStringLiteral("Too many wrong passwords. Try again in 2 minutes, or connect to "
                                "the internet."));
        // The seventh, eighth and ninth wrong passwords. The waits double: the sixth locked for 2
        // minutes, the seventh locks for 4, the eighth for 8 and the ninth for 16, so advancing by
        // these minutes just ends the lock before.
        for (const int minutes : {2, 4, 8}) {
            clock->advance(std::chrono::minutes(minutes));
            QCOMPARE(attempt("wrong"), wrong);
        }
        clock->advance(16min);
        // The tenth wrong password ends offline sign-in for this address instead of locking it for
        // longer.
        QCOMPARE(attempt("wrong"),
                 QStringLiteral("Too many wrong passwords. Connect to the internet to sign in."));
        // The right password no longer helps and the message now speaks of a missing setup:
        // waiting will not bring it back, only an online sign-in will.
        QCOMPARE(attempt("right"),
                 QStringLiteral("Offline sign-in is not set up for this account on this device "
                                "yet. Connect to the internet and sign in once."));
        QVERIFY(server->requests().isEmpty());
    }

    void offlineSignInWithoutAnyTokenMakesALocalOne() {
        start({{"offline_user_ade@shop.ng", text(userJson("u1"))},
               {"offline_password_ade@shop.ng", quickVerifier(QStringLiteral("right"))},
               {"offline_login_failures_ade@shop.ng", "3|"}});
        // The other way onto the offline path: the service is registered but holds the server for
        // unreachable, so the sign-in does not wait for a request to fail.
        network->markServerUnreachable(QStringLiteral("test"));
        const auto r = await(auth->login(QStringLiteral("ADE@shop.ng "), QStringLiteral("right")));
        QVERIFY(r.isSuccess());
        // The made-up token joins the uid and the clock's milliseconds. The exact comparison works
        // because the fake clock does not move between the sign-in and the check.
        QCOMPARE(auth->tokenText(),
                 QStringLiteral("offline_session_u1_") + QString::number(clock->nowMs()));
        // A right password wipes the count of wrong ones stored above, so old mistakes do not add
        // up to a later lock.
        QVERIFY(!has("offline_login_failures_ade@shop.ng"));
        QVERIFY(sync->tokenRequests.isEmpty());
    }

    void offlineSignInRefusesAnotherCachedAccount() {
        // Two accounts are on the device: u7 has the open session and Ade the saved offline
        // sign-in. The entered password is Ade's right one, so the refusal comes from the session
        // of the other account and not from the password check.
        start({{"currentUser", text(userJson("u7", "other@shop.ng"))},
               {"token", "t7"},
               {"offline_user_ade@shop.ng", text(userJson("u1"))},
               {"offline_password_ade@shop.ng", quickVerifier(QStringLiteral("right"))}},
              false);
        // Restored as u7 from the cache; the entered address is another account's.
        const auto r = await(auth->login(QStringLiteral("ade@shop.ng"), QStringLiteral("right")));
        QVERIFY(r.isFailure());
        QCOMPARE(r.failureOrNull()->message(), SessionStore::noSavedSignInMessage());
    }

    // ---- sign-out

    void signOutQuestions_data() {
        QTest::addColumn<int>("pending");
        QTest::addColumn<int>("issues");
        // The answers in the order of the questions. Where fewer are given than asked, the
        // prompter answers dismissed.
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("signedOut");
        QTest::addColumn<int>("dialogs");
        const int primary = int(PromptChoice::primary);
        const int secondary = int(PromptChoice::secondary);
        const int dismissed = int(PromptChoice::dismissed);
        // In the first question the secondary button is "Log out anyway"; in the second the
        // primary one is "Discard and log out". The sign-out therefore needs two different buttons
        // in turn, and a repeated press of the same one does not discard.
        QTest::newRow("log out anyway, discard")
            << 2 << 1 << QList<int>{secondary, primary} << true << 2;
        QTest::newRow("log out anyway, cancel")
            << 2 << 1 << QList<int>{secondary, secondary} << false << 2;
        QTest::newRow("first dismissed") << 2 << 1 << QList<int>{dismissed} << false << 1;
        // With nothing to upload the primary button is no longer "Sync now" but leads to the list
        // of issues, and the user stays signed in.
        QTest::newRow("only issues: review") << 0 << 1 << QList<int>{primary} << false << 1;
        QTest::newRow("nothing outstanding") << 0 << 0 << QList<int>{} << true << 0;
    }

    void signOutQuestions() {
        QFETCH(int, pending);
        QFETCH(int, issues);
        QFETCH(QList<int>, answers);
        QFETCH(bool, signedOut);
        QFETCH(int, dialogs);
        start({{"currentUser", text(userJson("u1"))},
               {"token", "t0"},
               {"offline_user_ade@shop.ng", text(userJson("u1"))},
               {"offline_password_ade@shop.ng", "v"},
               {"last_logged_in_email", kEmail},
               {"offline_queue_owner", "u1|b1"},
               {"offline_token", "ot"}},
              false);
        addQueueRow("op-1", "pending");
        // The counts in the questions come from the sync engine and not from the table: it reports
        // 2 and 1 here while the queue holds a single row. The second question adds them up to 3.
        sync->outstanding = {pending, issues};
        for (int a : answers) prompter->answers.push_back(PromptChoice(a));
        await(auth->logout(true));
        QCOMPARE(auth->hasCurrentUser(), !signedOut);
        QCOMPARE(prompter->asked.size(), dialogs);
        if (dialogs >= 1) {
            // prompter->asked is not changed any more at this point, so a reference into it stays
            // valid.
            const PromptDialog& first = prompter->asked[0];
            QCOMPARE(first.title, QStringLiteral("Unsynced changes"));
            QCOMPARE(first.primaryLabel,
                     pending ? QStringLiteral("Sync now") : QStringLiteral("Review issues"));
            QCOMPARE(first.secondaryLabel, QStringLiteral("Log out anyway"));
        }
        if (dialogs == 2) {
            QCOMPARE(prompter->asked[0].message,
                     QStringLiteral("2 changes waiting to upload.\n1 operation failed to sync and "
                                    "need your review.\n\nIf you log out now, they are deleted "
                                    "from this device and never reach your shop records."));
            QCOMPARE(prompter->asked[1].message,
                     QStringLiteral("This permanently deletes 3 unsynced changes from this "
                                    "device. This cannot be undone."));
            QCOMPARE(prompter->asked[1].primaryLabel, QStringLiteral("Discard and log out"));
        }
        // The queue is emptied only after both questions have been answered for it. When nothing
        // is outstanding the sign-out asks nothing and leaves the row in the table.
        const bool discarded = signedOut && dialogs == 2;
        QCOMPARE(database->count("sync_queue"), discarded ? 0 : 1);
        if (pending == 0 && issues > 0)
            QTRY_COMPARE(navigator->locations, QStringList{"/sales/sync-issues"});
        if (signedOut) {
            // The shared offline token goes with the session, although it is not one of the four
            // keys sessionLeft() looks at.
            for (const char* gone : {"currentUser", "token", "offline_token"}) QVERIFY(!has(gone));
            // What offline sign-in and the next owner check need stays.
            for (const char* kept : {"offline_user_ade@shop.ng", "offline_password_ade@shop.ng",
                                     "last_logged_in_email", "offline_queue_owner"})
                QVERIFY(has(kept));
            QTRY_COMPARE(navigator->locations, QStringList{"/auth/login"});
        }
        QCOMPARE(sync->depth, 0);
    }

    void syncNowWhileOfflineAsksAgain() {
        start({{"currentUser", text(userJson("u1"))}, {"token", "t0"}});
        network->markServerUnreachable(QStringLiteral("test"));
        // One pending change and no issues, so "Sync now" is the primary button of the question.
        sync->outstanding = {1, 0};
        // The first answer asks for a sync, which cannot run while the server is unreachable. The
        // user is told so and asked the same question again; the second answer leaves it.
        prompter->answers = {PromptChoice::primary, PromptChoice::dismissed};
        await(auth->logout(true));
        QCOMPARE(notifier->shown, QStringList{"Connect to the internet to sync."});
        QCOMPARE(prompter->asked.size(), 2);
        QCOMPARE(prompter->asked[1].message, prompter->asked[0].message);
        QVERIFY(auth->hasCurrentUser());
        // The sync engine was not started at all, so the notice does not stand for a run that
        // failed.
        QCOMPARE(sync->syncRuns, 0);
    }

    void forcedSignOutAsksNothingAndKeepsTheQueue() {
        start({{"currentUser", text(userJson("u1"))}, {"token", "t0"}}, false);
        addQueueRow("op-1", "pending");
        sync->outstanding = {1, 0};
        QStringList disposed;
        // The program's own scope, with these two members recording instead of deleting.
        auto& scope = registry().find<ControllerScope>();
        // MainController is added first but expected last below. The scope deletes its members in
        // the order it was set up with, not in the order these replacements are added.
        scope.add(QStringLiteral("MainController"), [&] { disposed << "MainController"; });
        scope.add(QStringLiteral("DashboardController"),
                  [&] { disposed << "DashboardController"; });
        // Read after the restore, so the difference counted below belongs to the sign-out alone.
        const qint64 before = RefreshInterceptor::sessionEpoch();
        await(auth->logout(false));
        QVERIFY(prompter->asked.isEmpty());
        QVERIFY(!auth->hasCurrentUser());
        // The session ended without the user being asked, so his unsynced change has to stay for
        // his next sign-in.
        QCOMPARE(database->count("sync_queue"), 1);
        QCOMPARE(disposed, QStringList({"DashboardController", "MainController"}));
        // The sign-out and the clearing inside it are two session changes.
        QCOMPARE(RefreshInterceptor::sessionEpoch(), before + 2);
        // Suspended twice but back at depth zero: the inner change resumes for itself and the
        // outer one still resumes after it. A restored session adds no suspension of its own, so 2
        // is the whole count.
        QCOMPARE(sync->suspensions, 2);
        QCOMPARE(sync->depth, 0);
    }

    // A controller that throws while being deleted is logged; the later ones still go and
    // the sign-out ends.
    void aControllerThatThrowsDoesNotStopTheSignOut() {
        start({{"currentUser", text(userJson("u1"))}, {"token", "t0"}}, false);
        QStringList disposed;
        auto& scope = registry().find<ControllerScope>();
        // This is the first of the two in the scope's order, so its exception would keep
        // MainController from being deleted if it were not caught.
        scope.add(QStringLiteral("DashboardController"), [&] {
            disposed << "DashboardController";
            throw std::runtime_error("still loading");
        });
        scope.add(QStringLiteral("MainController"), [&] { disposed << "MainController"; });
        // Has to be set before the sign-out writes the message. Qt Test also fails the test if the
        // message does not come, so this line checks the logging as well.
        QTest::ignoreMessage(QtInfoMsg,
                             "[AuthController] Deleting DashboardController failed: still loading");
        await(auth->logout(false));
        QCOMPARE(disposed, QStringList({"DashboardController", "MainController"}));
        QVERIFY(!auth->hasCurrentUser());
        QCOMPARE(sync->depth, 0);
    }

    void sessionChangeResumesSyncWhenTheActionThrows() {
        start({}, false);
        QTRY_COMPARE(sync->depth, 0);  // the restore found nothing and cleared the session
        // The restore of an empty store has already suspended and resumed sync, so the count is
        // compared with this value and not with zero.
        const int before = sync->suspensions;
        std::function<QCoro::Task<int>()> action = []() -> QCoro::Task<int> {
            throw std::runtime_error("boom");
            // Never reached, but needed: a co_return makes the lambda a coroutine. The exception
            // is then kept in the task and thrown where it is awaited, not at the call itself.
            co_return 0;
        };
        bool threw = false;
        try {
            // The action is a named variable, so the function and what it holds stay alive for as
            // long as the task runs.
            await(auth->whileChangingSession<int>(action));
        } catch (const std::runtime_error&) {
            threw = true;
        }
        QVERIFY(threw);
        QCOMPARE(sync->suspensions, before + 1);
        // Depth zero after the exception shows that the resume does not depend on the action
        // ending well. Without it sync would stay suspended.
        QCOMPARE(sync->depth, 0);
    }

    void emptyTokenInMemoryIsIgnored() {
        start({{"currentUser", text(userJson("u1"))}, {"token", "t0"}}, false);
        QSignalSpy spy(auth, &AuthController::tokenChanged);
        auth->updateTokenInMemory(QString());
        QCOMPARE(auth->tokenText(), QStringLiteral("t0"));
        auth->updateTokenInMemory(QStringLiteral("t1"));
        // One signal after two calls: the empty token neither replaced "t0" nor was announced.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(auth->tokenText(), QStringLiteral("t1"));
    }

    void profileUpdateKeepsOtherFieldsAndStoresTheSession() {
        // The answer brings no profile, so the new values have to come from what was sent, and the
        // rest from the user already in memory.
        server->route("PUT", "/auth/account/profile", FakeResponse::ok(Json::object(), "Saved"));
        start({{"currentUser", text(userJson("u1"))},
               {"currentBusiness", text(businessJson("b1"))},
               {"token", "t0"},
               {"offline_queue_owner", "u1|b1"}},
              false);
        // The last name is a single space. It is a value like any other here and is stored as
        // given, not read as "leave unchanged".
        const auto r = await(auth->account().updateProfile(QStringLiteral("Bola"), QStringLiteral(" "),
                                                 QStringLiteral("0803")));
        QCOMPARE(*r.valueOrNull(), QStringLiteral("Saved"));
        const CurrentUser stored = CurrentUser::fromJson(json::parse(key("currentUser").toUtf8()));
        QCOMPARE(stored.firstName, QStringLiteral("Bola"));
        QCOMPARE(stored.lastName, QStringLiteral(" "));
        // Language and role are not part of the update. They would be lost if the user were built
        // anew from the three fields sent.
        QCOMPARE(stored.preferredLanguage, QStringLiteral("ha"));
        QCOMPARE(stored.role, QStringLiteral("admin"));
        // Memory and store must agree, or the next launch would bring back a different user than
        // the one shown now.
        QCOMPARE(*auth->currentUser(), stored);
    }

    // ---- writes that belong to one session

    // A sign-out that begins while a session is being written ends those writes: the keys
    // written before are removed by the sign-out and none comes back after it, in memory
    // or on disk (the next start would restore the ended session).
    void aSignOutDuringASessionWriteIsNotUndone_data() {
        QTest::addColumn<QString>("write");
        QTest::newRow("profile update") << "profile";
        QTest::newRow("new picture") << "picture";
        QTest::newRow("profile read again") << "refresh";
    }

    void aSignOutDuringASessionWriteIsNotUndone() {
        QFETCH(QString, write);
        server->route("PUT", "/auth/account/profile", FakeResponse::ok(Json::object(), "Saved"));
        Json profile = userJson("u1");
        profile["firstName"] = "Bola";
        server->route("GET", "/auth/account/profile", FakeResponse::ok(Json{{"profile", profile}}));
        start({{"currentUser", text(userJson("u1"))},
               {"currentBusiness", text(businessJson("b1"))},
               {"token", "t0"},
               {"refreshToken", "r0"},
               {"offline_queue_owner", "u1|b1"}},
              false);
        bool signedOut = false;
        // Takes the place of the hook set by start(), so the writes list is not filled in this
        // test.
        storage->onWrite([&](const QString& k, const QString&) {
            // The server ends the session as the first session key is written.
            if (k != QLatin1String("currentUser") || signedOut) return;
            signedOut = true;
            // Not awaited: the hook runs in the middle of the store's write, so the sign-out
            // begins here and goes on beside the write that set it off.
            auth->logout(false);
        });
        if (write == QLatin1String("profile"))
            await(auth->account().updateProfile(QStringLiteral("Bola"), QStringLiteral("Ola"),
                                      QStringLiteral("0803")));
        else if (write == QLatin1String("picture"))
            await(auth->account().updateAvatarUrl(QStringLiteral("https://cdn/a.png")));
        else
            await(auth->account().refreshProfile());
        // Shows that the hook really ran. Without this check the test would pass as well if no
        // session key had been written at all.
        QVERIFY(signedOut);
        QTRY_COMPARE(navigator->locations, QStringList{"/auth/login"});
        // Polled, because the sign-out was not awaited and may still be removing keys when the
        // write has returned.
        QTRY_COMPARE(sessionLeft(), QStringList());
        QCOMPARE(sync->depth, 0);
    }

    // An answer to a request of one account that arrives after another account signed in
    // changes nothing of the other account: not its offline password, its names or its
    // picture.
    void anAnswerForAnEndedSessionLeavesTheNextAccountAlone_data() {
        QTest::addColumn<QString>("request");
        QTest::newRow("password change") << "password";
        QTest::newRow("profile update") << "profile";
        QTest::newRow("picture upload") << "picture";
    }

    void anAnswerForAnEndedSessionLeavesTheNextAccountAlone() {
        QFETCH(QString, request);
        server->route("PUT", "/auth/account/password",
                      FakeResponse::ok(Json::object(), "Password changed"));
        server->route("PUT", "/auth/account/profile", FakeResponse::ok(Json::object(), "Saved"));
        server->route("POST", "/auth/login", FakeResponse::json(200, otherSignInAnswer()));
        // Made from the old password and kept to compare with at the end: the late answer must not
        // replace Ade's verifier either.
        const QString adeVerifier = quickVerifier(QStringLiteral("ade-old"));
        start({{"currentUser", text(userJson("u1"))},
               {"currentBusiness", text(businessJson("b1"))},
               {"token", "t0"},
               {"offline_queue_owner", "u1|b1"},
               {"offline_password_ade@shop.ng", adeVerifier}});
        // Taken while Ade is signed in. The picture row passes it along with the late address, so
        // that the controller can tell which session the upload belonged to.
        const AuthController::SessionTicket uploadedFor = auth->currentSession();
        // Stays empty in the picture row, which has no request on its way: there only the call
        // with the old ticket comes late.
        std::optional<QCoro::Task<Result<QString>>> pending;
        if (request != QLatin1String("picture")) {
            const QString path = request == QLatin1String("password")
                                     ? QStringLiteral("/auth/account/password")
                                     : QStringLiteral("/auth/account/profile");
            // The server accepts the request and holds its answer until releaseHeld(), so the
            // change of account surely falls between the two.
            server->setFault(path, {.hang = true});
            pending.emplace(request == QLatin1String("password")
                                ? auth->account().updatePassword(QStringLiteral("ade-old"),
                                                       QStringLiteral("ade-new"))
                                : auth->account().updateProfile(QStringLiteral("Bola"),
                                                      QStringLiteral("Ola"), QString()));
            // Waits until the request has arrived. Otherwise the sign-out could come before it was
            // sent, and the test would show something else.
            QTRY_COMPARE(server->heldCount(), 1);
        }
        // Ade is signed out and another account signs in before the answer comes.
        await(auth->logout(false));
        // The recorded owner u1 of b1 differs from u2 of b2, but the queue is empty, so the change
        // of account raises no question.
        QVERIFY(await(auth->login(QStringLiteral("other@shop.ng"), QStringLiteral("pw2")))
                    .isSuccess());
        const CurrentUser other = *auth->currentUser();
        // The verifier is written at the end of the sign-in, possibly after login() has returned.
        // Reading it too early would compare the later value with an empty one.
        QTRY_VERIFY(has("offline_password_other@shop.ng"));
        const QString otherVerifier = key("offline_password_other@shop.ng");
        const QString storedOther = key("currentUser");
        if (pending) {
            server->releaseHeld(200, R"({"success":true,"message":"Done"})");
            // The server did carry out the request, so the call reports success. Only its effects
            // on the device are dropped, because the session they were meant for has ended.
            QVERIFY(await(std::move(*pending)).isSuccess());
        } else {
            await(auth->account().updateAvatarUrl(QStringLiteral("https://cdn/ade.png"), uploadedFor));
        }
        QCOMPARE(*auth->currentUser(), other);
        QCOMPARE(key("currentUser"), storedOther);
        QCOMPARE(key("offline_password_other@shop.ng"), otherVerifier);
        // The password row's real danger: if the new password were stored for whoever is signed
        // in, Ade's password would open the other account offline.
        QVERIFY(!OfflinePasswordVerifier::_verify(QStringLiteral("ade-new"), otherVerifier));
        QCOMPARE(key("offline_password_ade@shop.ng"), adeVerifier);
        QVERIFY(!auth->isLoading());
    }

    // A sign-in, second factor or registration overtaken by another session change (its
    // answer arrives after it, or it begins while the session is being stored) leaves no
    // token, in memory or in the store: the router would take the device for signed in.
    void anOvertakenSignInLeavesNoTokens_data() {
        // The three ways of entering, each overtaken at two moments, give six rows. The late
        // answer tests the check before anything is stored, the other one the check made while
        // storing.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("whileStoring");
        for (const char* entry : {"sign-in", "second factor", "registration"}) {
            QTest::addRow("%s, answered late", entry) << QString::fromLatin1(entry) << false;
            QTest::addRow("%s, while storing", entry) << QString::fromLatin1(entry) << true;
        }
    }

    void anOvertakenSignInLeavesNoTokens() {
        QFETCH(QString, entry);
        QFETCH(bool, whileStoring);
        start({});
        if (whileStoring) {
            storage->onWrite([](const QString& k, const QString&) {
                // The refresh token comes after the user, the business and the token in the order
                // of writing, so most of the session is already stored when the epoch moves on.
                // Those keys have to be taken back.
                if (k == QLatin1String("refreshToken")) advanceSessionEpoch();
            });
        } else {
            // Another session change begins while the request is on its way.
            connect(server.get(), &FakeApiServer::requestReceived, this,
                    [path = pathOf(entry)](const RecordedRequest& r) {
                        if (r.apiPath == path) advanceSessionEpoch();
                    });
        }
        const auto result = enter(entry);
        QVERIFY(result.isFailure());
        QTRY_COMPARE(sessionLeft(), QStringList());
        QVERIFY(!auth->isLoading());
        QCOMPARE(sync->depth, 0);
    }

    // A device whose storage cannot take the session (a full disk): the sign-in fails with
    // that reason and nothing of the session is kept, in memory or on disk; a success would
    // have lost the session, and the offline sign-in with it, at the next start.
    void aSessionTheDeviceCannotStoreIsNotTaken_data() {
        QTest::addColumn<QString>("entry");
        for (const char* entry : {"sign-in", "second factor", "registration"})
            QTest::newRow(entry) << QString::fromLatin1(entry);
    }
    void aSessionTheDeviceCannotStoreIsNotTaken() {
        QFETCH(QString, entry);
        start({});
        // Set only after start(), so the restore is not touched and the first write to fail
        // belongs to the sign-in.
        storage->setDiskFull(true);
        const auto result = enter(entry);
        QVERIFY(result.isFailure());
        QCOMPARE(result.failureOrNull()->message(), SessionStore::sessionNotStoredMessage());
        // Held by the controller as well, since the form shows this message and not the returned
        // result.
        QCOMPARE(auth->errorMessage(),
                 std::optional<QString>(SessionStore::sessionNotStoredMessage()));
        QTRY_COMPARE(sessionLeft(), QStringList());
        QVERIFY(!auth->isLoading());
        QCOMPARE(sync->depth, 0);
        // The failure happens inside the session change, so the resume must come on this way out
        // too, and only once.
        QCOMPARE(sync->suspensions, sync->resumes);

        // Once there is room again, the same sign-in goes through.
        storage->setDiskFull(false);
        // The failed try must leave nothing that blocks a second one, such as a set loading flag
        // or a suspended sync engine.
        QVERIFY(enter(entry).isSuccess());
        QVERIFY(auth->hasCurrentUser());
        QVERIFY(storage->persisted().contains(QStringLiteral("token")));
    }

    // The sign-in request names the device as the device identity service knows it.
    void signInSendsTheDeviceAsItIs() {
        start({});
        DeviceInfoService device(storage->service());
        await(device.init());
        // The service is a local variable of this test, so the registry gets a pointer whose
        // deleter does nothing.
        registry().put<DeviceInfoService>(
            std::shared_ptr<DeviceInfoService>(&device, [](DeviceInfoService*) {}));
        QVERIFY(await(auth->login(QString::fromLatin1(kEmail), QStringLiteral("pw"))).isSuccess());
        const Json body =
            json::parse(server->requests("POST", "/auth/login").first().body.toStdString());
        // Without this check the comparison below would also hold if both sides were empty.
        QVERIFY(!device.os().isEmpty());
        QCOMPARE(QString::fromStdString(body.at("os").get<std::string>()), device.os());
        QCOMPARE(QString::fromStdString(body.at("browser").get<std::string>()), device.browser());
        QCOMPARE(QString::fromStdString(body.at("deviceId").get<std::string>()),
                 device.deviceId());
        QCOMPARE(QString::fromStdString(body.at("deviceName").get<std::string>()),
                 device.deviceName());
        // Taken out before the local service goes out of scope; the registry is not cleared until
        // cleanup(), after the function has returned.
        registry().remove<DeviceInfoService>();
    }

    // Offline sign-in takes the first token found: the session's, the sync engine's offline
    // session token of the address, the last access token of the address, the shared
    // offline token; an empty one found first ends the search.
    void offlineSignInTokenPrecedence_data() {
        QTest::addColumn<QStringList>("present");  // of the four, in precedence order
        // The stored values carry their short name, so "v-access" tells directly which key was
        // used. "local" stands for none of them: a token made on the device.
        QTest::addColumn<QString>("expected");
        QTest::newRow("all four") << QStringList{"token", "session", "access", "shared"}
                                  << "v-token";
        QTest::newRow("no session token")
            << QStringList{"session", "access", "shared"} << "v-session";
        QTest::newRow("the address's access token")
            << QStringList{"access", "shared"} << "v-access";
        QTest::newRow("the shared offline token") << QStringList{"shared"} << "v-shared";
        // An empty value that is found counts as found. The keys after it are not looked at,
        // though they hold usable tokens, and a token is made on the device instead.
        QTest::newRow("an empty session token ends the search")
            << QStringList{"session:empty", "access", "shared"} << "local";
    }

    void offlineSignInTokenPrecedence() {
        QFETCH(QStringList, present);
        QFETCH(QString, expected);
        QMap<QString, QString> stored{
            {"offline_user_ade@shop.ng", text(userJson("u1"))},
            {"offline_password_ade@shop.ng", quickVerifier(QStringLiteral("pw"))}};
        // Short names for the rows. Two of the keys belong to the address and two are shared by
        // the whole device.
        const QMap<QString, QString> keys{{"token", "token"},
                                          {"session", "offline_session_token_ade@shop.ng"},
                                          {"access", "offline_token_ade@shop.ng"},
                                          {"shared", "offline_token"}};
        start(stored, false);
        // Stored after the restore, which clears the session keys of a device without one.
        for (const QString& name : present) {
            // Cuts off the mark: "session:empty" gives "session", whose key is then stored with an
            // empty value, while plain "session" is stored as "v-session".
            const QString bare = name.section(u':', 0, 0);
            await(storage->service().setString(keys.value(bare),
                                               name.endsWith(":empty") ? QString() : "v-" + bare));
        }
        const auto r = await(auth->login(QString::fromLatin1(kEmail), QStringLiteral("pw")));
        QVERIFY(r.isSuccess());
        // The made-up token contains the clock's time, so it is put together here from the fake
        // clock and cannot be a constant in the row.
        QCOMPARE(auth->tokenText(), expected == QLatin1String("local")
                                        ? QStringLiteral("offline_session_u1_") +
                                              QString::number(clock->nowMs())
                                        : expected);
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the code moc
// generates for it has to be included here, after the class.
PAZUNO_TEST_MAIN(TestAuthController)
#include "tst_auth_controller.moc"
