/*
 * Drives a real ApiClient against a local fake server to check what happens when the server
 * rejects a request's credentials. A typical test sends requests with a stale stored token, lets
 * the interceptor refresh it over /auth/refresh-token, and then inspects three places: the
 * requests the server recorded, the stored keys, and the calls noted by the fake session, notifier
 * and navigator. The interceptor keeps part of its state for the whole process (session epoch,
 * running refresh, sign-out guard), so that state is reset around each test. Time limits are
 * checked by advancing a fake clock, except where a real timeout is wanted.
 */
#include <QtTest>

#include "core/network/api_client.h"
#include "core/network/failure.h"
#include "core/network/failure_rules.h"
#include "core/network/refresh_interceptor.h"
#include "core/services/session/session_identity.h"
#include "core/services/lifecycle/service_registry.h"
#include "network_fakes.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/test_environment.h"
#include "transport_outcome.h"

// Lets the enum be a column type in the data tables further down. It has to stand at global scope
// and before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(pazuno::RefreshOutcomeKind)

using namespace pazuno;
using namespace std::chrono_literals;
using pazuno::test::errorOf;
using pazuno::test::FakeApiServer;
using pazuno::test::FakeResponse;
using pazuno::test::Outcome;
using pazuno::test::outcomeOf;
using pazuno::test::RecordedRequest;

namespace {

// The three sign-out texts are compared whole with what the notifier showed, so a change of
// wording in the application has to be repeated here.
const QString kEnded = QStringLiteral("Your session has ended. Please log in.");
const QString kRevoked =
    QStringLiteral("Your access to all businesses has been revoked. Contact the business owner.");
const QString kDisabled =
    QStringLiteral("Your account has been disabled. Contact your administrator.");

// Builds the body of an accepted refresh. With nullopt the refreshToken field is left out
// altogether, while an empty string is written as an empty field;
// refreshWithoutNewRefreshTokenKeepsTheOldOne needs both forms.
Json refreshAccepted(const char* token, std::optional<const char*> refreshToken) {
    Json data = Json::object();
    data["token"] = token;
    if (refreshToken) data["refreshToken"] = *refreshToken;
    return Json{{"success", true}, {"data", data}};
}

}  // namespace

// Qt Test uses one object for the whole run and calls init and cleanup around each test function,
// and around each row of a data table. The members are therefore rebuilt in init rather than in a
// constructor.
class TestRefreshInterceptor : public QObject {
    Q_OBJECT

    std::unique_ptr<pazuno::test::FakeClock> clock;
    // Has to exist before makeClient runs, because the client's base URL is read from it.
    std::unique_ptr<FakeApiServer> server;
    // Offers two views that the tests check separately: service() is what the application reads,
    // persisted() is what reached the backing store.
    std::unique_ptr<pazuno::test::RegisteredStorage> storage;
    std::shared_ptr<pazuno::test::FakeSession> session;
    std::shared_ptr<pazuno::test::FakeNotifier> notifier;
    std::shared_ptr<pazuno::test::FakeNavigator> navigator;
    std::unique_ptr<ApiClient> api;
    // The bearer that guarded() accepts. It equals the token handed out by the default refresh
    // route, so a refreshed request passes.
    QString validToken = QStringLiteral("new-token");

    // Builds the client under test. It starts from the production configuration and changes only
    // the address and the receive timeout, so the other settings are the ones the application runs
    // with. The same configuration goes into the registry, for code that looks it up there.
    void makeClient(Clock& c, std::chrono::milliseconds receiveTimeout = 30s) {
        // The old client goes first, so that it is not still alive when the registered
        // configuration is replaced. This matters when a test calls makeClient again after init.
        api.reset();
        AppConfig config = AppConfig::fromEnvironment(Environment::prod);
        config.baseUrl = server->baseUrl().toString();
        config.receiveTimeout = receiveTimeout;
        registry().put<AppConfig>(std::make_shared<AppConfig>(config),
                                  {.tag = {}, .permanent = true});
        api = std::make_unique<ApiClient>(config, c);
    }

    // Answers 401 unless the request carries the currently valid token.
    FakeApiServer::Handler guarded() {
        // The token is read through this on each request, not copied when the route is set up, so
        // a test can change validToken after init has installed the handlers.
        return [this](const RecordedRequest& r) {
            if (r.header("Authorization") == "Bearer " + validToken.toUtf8()) {
                return FakeResponse::ok(Json{{"path", r.apiPath.toStdString()}});
            }
            return FakeResponse::error(401, "Token expired", "AUTHENTICATION_ERROR");
        };
    }

    // A missing key and an empty value both come back as an empty string. Tests that must prove a
    // key is gone ask the service with getString instead.
    QString key(const char* name) {
        return storage->service().getString(QLatin1String(name)).value_or(QString());
    }

    // Picks the recorded requests that carried exactly this token. Counting them by old and new
    // token separates first attempts from retries.
    QList<RecordedRequest> withBearer(const QByteArray& token) const {
        QList<RecordedRequest> out;
        for (const auto& r : server->requests()) {
            if (r.header("Authorization") == "Bearer " + token) out << r;
        }
        return out;
    }

private slots:
    void init() {
        registry().clear();
        // The interceptor's static state outlives the client. Without this reset a sign-out guard
        // or a changed epoch from one test would affect the next.
        RefreshInterceptor::resetProcessState();
        clock = std::make_unique<pazuno::test::FakeClock>();
        server = std::make_unique<FakeApiServer>();
        // These paths reject the stored old-token, so by default the first request of a test is
        // answered with 401 and starts a refresh.
        for (const char* path : {"/me", "/sales", "/inventory", "/sync/batch"})
            server->route("*", path, guarded());
        server->route("POST", "/auth/refresh-token",
                      FakeResponse::json(200, refreshAccepted("new-token", "refresh-2")));
        // The store is seeded before the client is built. The token is one the server refuses,
        // refresh-1 is what the refresh must present, and the other two keys are there to be
        // cleared by a sign-out without a session controller.
        storage = std::make_unique<pazuno::test::RegisteredStorage>(
            QMap<QString, QString>{{"token", "old-token"},
                                   {"refreshToken", "refresh-1"},
                                   {"currentUser", "{}"},
                                   {"offline_token", "ot"}});
        session = std::make_shared<pazuno::test::FakeSession>();
        // Like the session controller: a sign-out is a session change.
        session->onLogout = [] { advanceSessionEpoch(); };
        registry().put<SessionControl>(session);
        notifier = std::make_shared<pazuno::test::FakeNotifier>();
        registry().put<ErrorNotifier>(notifier);
        navigator = std::make_shared<pazuno::test::FakeNavigator>();
        registry().put<AppNavigator>(navigator);
        makeClient(*clock);
    }

    // Takes things down in the reverse direction of use: the client goes first, while the
    // registry, storage, server and clock it was set up with still exist.
    void cleanup() {
        api.reset();
        registry().clear();
        RefreshInterceptor::resetProcessState();
        storage.reset();
        server.reset();
        clock.reset();
    }

    // Three requests are refused together and must share one refresh. The server sees seven
    // requests in all: three with old-token, one refresh, and three retries with new-token.
    void concurrentUnauthorisedRequestsShareOneRefresh() {
        const qint64 epoch = RefreshInterceptor::sessionEpoch();
        // All three are started before the first is awaited. Awaiting them one by one would let
        // the first refresh finish early, and the others would go out with the new token.
        auto a = api->get(QStringLiteral("/me"));
        auto b = api->post(QStringLiteral("/sales"), Json{{"total", 500}});
        auto c = api->put(QStringLiteral("/inventory"), Json{{"qty", 3}});
        for (auto* task : {&a, &b, &c}) {
            const Outcome o = outcomeOf(std::move(*task));
            QVERIFY(std::holds_alternative<ApiResponse>(o));
            QCOMPARE(std::get<ApiResponse>(o).status, 200);
        }
        QCOMPARE(server->count("POST", "/auth/refresh-token"), 1);
        const auto refresh = server->requests("POST", "/auth/refresh-token").first();
        QCOMPARE(refresh.json(), Json({{"refreshToken", "refresh-1"}}));
        // The refresh bypasses the pipeline.
        QVERIFY(!refresh.hasHeader("Authorization") && !refresh.hasHeader("X-Request-ID"));

        QCOMPARE(withBearer("old-token").size(), 3);
        const auto retried = withBearer("new-token");
        QCOMPARE(retried.size(), 3);
        // The retries may arrive in a different order from the originals, so they are paired by
        // path, which is different for each of the three.
        for (const auto& original : withBearer("old-token")) {
            const auto again = std::find_if(
                retried.begin(), retried.end(),
                [&](const RecordedRequest& r) { return r.apiPath == original.apiPath; });
            QVERIFY(again != retried.end());
            // A retry is a new request for tracing, hence the new request ID, but the same
            // operation, hence the unchanged idempotency key. With a new key a server could book
            // the sale twice.
            QVERIFY(again->header("X-Request-ID") != original.header("X-Request-ID"));
            QCOMPARE(again->header("X-Idempotency-Key"), original.header("X-Idempotency-Key"));
        }
        QCOMPARE(key("token"), QStringLiteral("new-token"));
        QCOMPARE(key("refreshToken"), QStringLiteral("refresh-2"));
        // The new token must reach the backing store as well as the service's own view, or a
        // restart would bring the old one back.
        QCOMPARE(storage->persisted().value("token"), QStringLiteral("new-token"));
        QCOMPARE(session->tokensInMemory, QStringList{"new-token"});
        QVERIFY(session->logouts.isEmpty());
        // Renewing a token is not a change of session. If it raised the epoch, requests under way
        // would count as belonging to an older session and would not be retried.
        QCOMPARE(RefreshInterceptor::sessionEpoch(), epoch);
        QVERIFY(!RefreshInterceptor::hasInFlightRefresh());
    }

    void lateRejectionAfterARefreshRetriesWithoutAnother() {
        // The slow request's 401 arrives after another request already renewed the token.
        server->setFault(QStringLiteral("/me"), {.delayMs = 300, .times = 1});
        auto slow = api->get(QStringLiteral("/me"));
        // Makes sure the slow request has reached the server with old-token before the second one
        // is sent. Otherwise it might be sent after the refresh and never be refused.
        QVERIFY(server->waitForRequests(1));
        QVERIFY(
            std::holds_alternative<ApiResponse>(outcomeOf(api->get(QStringLiteral("/inventory")))));
        QCOMPARE(server->count("POST", "/auth/refresh-token"), 1);
        QVERIFY(std::holds_alternative<ApiResponse>(outcomeOf(std::move(slow))));
        QCOMPARE(server->count("POST", "/auth/refresh-token"), 1);
        // One retry for each path. The /me retry uses the token that the refresh for /inventory
        // had already stored.
        QCOMPARE(withBearer("new-token").size(), 2);
    }

    void refreshWithoutNewRefreshTokenKeepsTheOldOne_data() {
        QTest::addColumn<bool>("empty");
        QTest::newRow("absent") << false;
        QTest::newRow("empty") << true;
    }

    // The access token is replaced in both rows while refresh-1 stays. Overwriting it with nothing
    // would leave the next refresh without a token to present.
    void refreshWithoutNewRefreshTokenKeepsTheOldOne() {
        QFETCH(bool, empty);
        server->route("POST", "/auth/refresh-token",
                      FakeResponse::json(200, refreshAccepted("new-token", empty ? std::optional("")
                                                                                 : std::nullopt)));
        QVERIFY(std::holds_alternative<ApiResponse>(outcomeOf(api->get(QStringLiteral("/me")))));
        QCOMPARE(key("token"), QStringLiteral("new-token"));
        QCOMPARE(key("refreshToken"), QStringLiteral("refresh-1"));
    }

    void refusedRefreshSignsOutOnce_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("haveRefreshToken");
        QTest::addColumn<QString>("toast");
        QTest::newRow("401") << 401
                             << QByteArray(R"({"success":false,"message":"Invalid refresh token"})")
                             << true << kEnded;
        QTest::newRow("400") << 400 << QByteArray(R"({"message":"bad"})") << true << kEnded;
        QTest::newRow("403 revoked")
            << 403
            << QByteArray(
                   R"({"error":{"message":"Your access to all businesses has been revoked"}})")
            << true << kRevoked;
        // The status alone does not decide: a 200 whose body says success is false counts as a
        // refusal, and its message selects the toast.
        QTest::newRow("success false, disabled")
            << 200 << QByteArray(R"({"success":false,"message":"Account has been disabled"})")
            << true << kDisabled;
        // The 200 answer of this row is never requested. Without a stored refresh token the
        // sign-out comes straight away, which is why the expected refresh count is 0.
        QTest::newRow("no refresh token stored") << 200 << QByteArray("{}") << false << kEnded;
    }

    // Three requests fail on the same refusal, yet there must be one refresh at most, one sign-out
    // and one toast.
    void refusedRefreshSignsOutOnce() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, haveRefreshToken);
        QFETCH(QString, toast);
        server->route("POST", "/auth/refresh-token", FakeResponse{status, body, {}});
        if (!haveRefreshToken)
            pazuno::test::await(storage->service().remove(QStringLiteral("refreshToken")));

        auto a = api->get(QStringLiteral("/me"));
        auto b = api->get(QStringLiteral("/sales"));
        auto c = api->get(QStringLiteral("/inventory"));
        for (auto* task : {&a, &b, &c}) {
            const Outcome o = outcomeOf(std::move(*task));
            // The callers see the server's rejection itself.
            QCOMPARE(errorOf(o).status(), std::optional<int>(401));
        }
        QCOMPARE(server->count("POST", "/auth/refresh-token"), haveRefreshToken ? 1 : 0);
        // A single entry for three refused requests. Each of them could have asked for the
        // sign-out, so this is where a missing guard would show.
        QCOMPARE(session->logouts, QList<bool>{false});
        QTRY_COMPARE(notifier->shown, QStringList{toast});
        // The key is still there because the fake session only records the sign-out. Clearing the
        // keys is the session controller's part; the interceptor does it itself only when none is
        // registered.
        QCOMPARE(key("token"), QStringLiteral("old-token"));
        QVERIFY(session->tokensInMemory.isEmpty());
    }

    // A 500 from the refresh says nothing about the user's credentials, so the request fails like
    // an offline one: no sign-out, and both tokens kept for a later attempt.
    void unavailableRefreshKeepsTheSession() {
        server->route("POST", "/auth/refresh-token",
                      FakeResponse::error(500, "refresh service down"));
        const Outcome o = outcomeOf(api->post(QStringLiteral("/sales"), Json::object()));
        const TransportError& error = errorOf(o);
        QCOMPARE(error.kind(), TransportErrorKind::connectionError);
        // The 500 belongs to the refresh, not to the caller's request, so it must not be passed
        // off as the answer to /sales.
        QVERIFY(!error.response());
        QCOMPARE(error.detail().text,
                 QStringLiteral("Session refresh unavailable. Please check your connection."));
        QCOMPARE(error.message(),
                 QStringLiteral("Session refresh unavailable (server unreachable)."));
        // The error names the caller's own request, not the refresh endpoint that failed behind
        // it.
        QCOMPARE(error.request().path, QStringLiteral("/sales"));
        const Failure failure = Failure::fromException(error);
        QCOMPARE(failure.message(), Failure::offlineMessage());
        QVERIFY(failure.isNetworkError());
        QVERIFY(session->logouts.isEmpty());
        QCOMPARE(key("token"), QStringLiteral("old-token"));
        QCOMPARE(key("refreshToken"), QStringLiteral("refresh-1"));
    }

    // The server rotates the refresh token and the answer is lost on the way: the refresh went
    // out once (the network layer does not send it again on a new connection, where the spent
    // token would be refused), nothing is stored, the request fails as a connection problem
    // and the user stays signed in.
    void aLostRefreshAnswerIsNotResentAndKeepsTheSession() {
        // Remembers the refresh tokens already used, as a rotating server does. Presenting
        // refresh-1 a second time would give a 401, which would sign the user out.
        QStringList spent;
        server->route("POST", "/auth/refresh-token", [&spent](const RecordedRequest& r) {
            const QString presented =
                QString::fromStdString(r.json().value("refreshToken", std::string()));
            if (spent.contains(presented))
                return FakeResponse::error(401, "Invalid or expired refresh token");
            spent << presented;
            return FakeResponse::json(200, refreshAccepted("new-token", "refresh-2"));
        });
        // With afterRoute the handler runs before the connection is dropped, so the token is spent
        // on the server although the client never sees the answer.
        server->setFault(QStringLiteral("/auth/refresh-token"),
                         {.drop = true, .afterRoute = true, .times = 1});
        const Outcome o = outcomeOf(api->post(QStringLiteral("/sales"), Json{{"total", 500}}));
        QCOMPARE(server->count("POST", "/auth/refresh-token"), 1);
        const TransportError& error = errorOf(o);
        QVERIFY(!error.response());
        QCOMPARE(error.request().path, QStringLiteral("/sales"));
        QVERIFY(Failure::fromException(error).isNetworkError());
        QVERIFY(session->logouts.isEmpty());
        QCOMPARE(notifier->shown, QStringList());
        QCOMPARE(key("token"), QStringLiteral("old-token"));
        QCOMPARE(key("refreshToken"), QStringLiteral("refresh-1"));
        QVERIFY(session->tokensInMemory.isEmpty());
        QCOMPARE(withBearer("new-token").size(), 0);
    }

    void refreshTimeOutFailsTheRequestWithThatKind() {
        // Replaces the client from init with one on the system clock and a limit of 300 ms instead
        // of 30 s, so that the hanging refresh really runs into its timeout and does so quickly.
        makeClient(Clock::system(), 300ms);
        server->setFault(QStringLiteral("/auth/refresh-token"), {.hang = true});
        const Outcome o = outcomeOf(api->get(QStringLiteral("/me")));
        // The kind of the refresh's own error is kept here, where a 500 from the refresh is turned
        // into connectionError. The user therefore reads the timeout text.
        QCOMPARE(errorOf(o).kind(), TransportErrorKind::receiveTimeout);
        QCOMPARE(Failure::fromException(errorOf(o)).message(), failure_text::timeout());
        QVERIFY(session->logouts.isEmpty());
    }

    // A 401 for a request sent under an earlier epoch goes back to its caller and does nothing
    // else. A refresh or sign-out at this point would hit the session that has since begun.
    void requestsOfAnOlderSessionChangeNothing() {
        server->setFault(QStringLiteral("/me"), {.delayMs = 150, .times = 1});
        auto task = api->get(QStringLiteral("/me"));
        // The request must be on its way under the old epoch before the epoch is raised; the 150
        // ms delay keeps its answer back until then.
        QVERIFY(server->waitForRequests(1));
        // A sign-in happens while the old session's request is under way.
        advanceSessionEpoch();
        const Outcome o = outcomeOf(std::move(task));
        QCOMPARE(errorOf(o).status(), std::optional<int>(401));
        QCOMPARE(server->count("POST", "/auth/refresh-token"), 0);
        QVERIFY(session->logouts.isEmpty());
    }

    // Here the refresh itself succeeds, but the session it was made for has ended. Its tokens must
    // be dropped, the request must not be retried, and the caller gets a connection error.
    void refreshAnswerOfAnEndedSessionStoresNothing() {
        server->setFault(QStringLiteral("/auth/refresh-token"), {.delayMs = 150});
        // The handler runs when the refresh has reached the server and its answer is still
        // delayed, which places the session change between sending and answering.
        connect(server.get(), &FakeApiServer::requestReceived, this, [](const RecordedRequest& r) {
            if (r.apiPath == QLatin1String("/auth/refresh-token")) {
                // The session controller changes the session while the refresh runs.
                advanceSessionEpoch();
                RefreshInterceptor::dropInFlightRefresh();
            }
        });
        const Outcome o = outcomeOf(api->get(QStringLiteral("/me")));
        QCOMPARE(errorOf(o).kind(), TransportErrorKind::connectionError);
        QCOMPARE(key("token"), QStringLiteral("old-token"));
        QCOMPARE(key("refreshToken"), QStringLiteral("refresh-1"));
        QVERIFY(session->tokensInMemory.isEmpty());
        QVERIFY(session->logouts.isEmpty());
        QCOMPARE(withBearer("new-token").size(), 0);
    }

    // The two tokens are written one after the other, so there are two moments at which a sign-out
    // can cut in. Each row picks one of them.
    void signOutDuringTheTokenWritesRevivesNothing_data() {
        QTest::addColumn<QString>("duringWriteOf");
        QTest::newRow("access token") << QStringLiteral("token");
        QTest::newRow("refresh token") << QStringLiteral("refreshToken");
    }

    void signOutDuringTheTokenWritesRevivesNothing() {
        QFETCH(QString, duringWriteOf);
        auto& store = storage->service();
        bool signedOut = false;
        storage->onWrite([&](const QString& key, const QString&) {
            // Acts on the first write of the chosen key only, so the sign-out is simulated once.
            if (key != duringWriteOf || signedOut) return;
            signedOut = true;
            // The sign-out raises the epoch and forgets the session keys while the refresh
            // is still waiting for its write.
            advanceSessionEpoch();
            RefreshInterceptor::dropInFlightRefresh();
            // The removals start on the next turn of the event loop, after the write hook has
            // returned. The service is a parameter of the coroutine, not a capture, because the
            // temporary lambda is gone once the call ends while the parameter lives on in the
            // coroutine.
            QTimer::singleShot(0, [&store] {
                [](SecureStorageService& s) -> QCoro::Task<> {
                    for (const char* k : {"token", "refreshToken"}) {
                        QCoro::Task<> removal = s.remove(QLatin1String(k));
                        co_await removal;
                    }
                }(store);
            });
        });
        const Outcome o = outcomeOf(api->get(QStringLiteral("/me")));
        QVERIFY(signedOut);
        QVERIFY(session->tokensInMemory.isEmpty());
        QCOMPARE(withBearer("new-token").size(), 0);
        QVERIFY(std::holds_alternative<TransportError>(o));
        QCOMPARE(errorOf(o).kind(), TransportErrorKind::connectionError);
        // The request may fail before the removals are done, so the store is polled. Both views
        // must end up without either token, including one written before the sign-out.
        QTRY_VERIFY(!store.getString(QStringLiteral("refreshToken")).has_value());
        QTRY_VERIFY(!store.getString(QStringLiteral("token")).has_value());
        QTRY_VERIFY(!storage->persisted().contains(QStringLiteral("refreshToken")));
        QTRY_VERIFY(!storage->persisted().contains(QStringLiteral("token")));
        // Checked a second time now that the removals are through, to catch a refresh that carries
        // on late and puts its token back into use.
        QVERIFY(session->tokensInMemory.isEmpty());
        QCOMPARE(withBearer("new-token").size(), 0);
    }

    // Redirects the refresh to a second server, which is a different origin. The refresh token
    // travels in the body, so following the redirect would hand it over.
    void refreshNeverCarriesItsTokenOffTheApiOrigin() {
        FakeApiServer other;
        // This answer would be accepted if it were ever fetched, so a followed redirect would also
        // show up as changed keys below.
        other.route("POST", "/steal", FakeResponse::json(200, refreshAccepted("evil", "evil-r")));
        FakeResponse moved;
        // A 307 keeps the method and the body, unlike a 302, which clients commonly turn into a
        // GET. Only so would the token be sent on.
        moved.status = 307;
        moved.headers << qMakePair(
            QByteArray("Location"),
            (other.baseUrl().toString() + QStringLiteral("/steal")).toUtf8());
        server->route("POST", "/auth/refresh-token", moved);
        outcomeOf(api->get(QStringLiteral("/me")));
        QCOMPARE(server->count("POST", "/auth/refresh-token"), 1);
        QCOMPARE(other.requests().size(), 0);
        QCOMPARE(key("token"), QStringLiteral("old-token"));
        QCOMPARE(key("refreshToken"), QStringLiteral("refresh-1"));
    }

    void passesThroughUnchanged_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("withToken");
        QTest::newRow("wrong password at sign-in") << "/auth/login" << true;
        QTest::newRow("excluded endpoint, any case") << "/Auth/Verify-Email" << true;
        // With no token stored the request goes out without a bearer, so the 401 does not speak
        // about a session that could be renewed. In the other two rows a token is stored and it is
        // the path that rules out the refresh.
        QTest::newRow("no bearer on the request") << "/me" << false;
    }

    void passesThroughUnchanged() {
        QFETCH(QString, path);
        QFETCH(bool, withToken);
        server->route("POST", path, FakeResponse::error(401, "Invalid email or password"));
        if (!withToken) pazuno::test::await(storage->service().remove(QStringLiteral("token")));
        const Outcome o = outcomeOf(api->post(path, Json::object()));
        QCOMPARE(errorOf(o).status(), std::optional<int>(401));
        QCOMPARE(errorOf(o).kind(), TransportErrorKind::badResponse);
        // The default refresh route would succeed, so a count of 0 means that no refresh was
        // tried, not that one failed.
        QCOMPARE(server->count("POST", "/auth/refresh-token"), 0);
        QVERIFY(session->logouts.isEmpty());
    }

    void revocationSignsOutWithoutRefresh_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("toast");
        QTest::newRow("session invalidated")
            << 401 << QString() << "Session invalidated. Please log in again." << kEnded;
        QTest::newRow("access revoked, as an authentication error")
            << 403 << "AUTHENTICATION_ERROR"
            << "Your access to all businesses has been revoked" << kRevoked;
    }

    // Some messages say that the session is beyond renewal. They lead straight to the sign-out,
    // even where the status or the AUTHENTICATION_ERROR code would otherwise call for a refresh.
    void revocationSignsOutWithoutRefresh() {
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, toast);
        server->route("GET", "/me",
                      FakeResponse::error(status, message.toStdString(), code.toStdString()));
        const Outcome o = outcomeOf(api->get(QStringLiteral("/me")));
        QCOMPARE(errorOf(o).status(), std::optional<int>(status));
        QCOMPARE(server->count("POST", "/auth/refresh-token"), 0);
        QCOMPARE(session->logouts, QList<bool>{false});
        QTRY_COMPARE(notifier->shown, QStringList{toast});
    }

    // The code in the body counts, not just the status: a 403 with AUTHENTICATION_ERROR is
    // refreshed and retried, as long as its message does not speak of a revocation.
    void authenticationErrorCodeRefreshesLikeA401() {
        server->route("GET", "/me", [this](const RecordedRequest& r) {
            if (r.header("Authorization") == "Bearer new-token")
                return FakeResponse::ok(Json::object());
            return FakeResponse::error(403, "Token expired", "AUTHENTICATION_ERROR");
        });
        QVERIFY(std::holds_alternative<ApiResponse>(outcomeOf(api->get(QStringLiteral("/me")))));
        QCOMPARE(server->count("POST", "/auth/refresh-token"), 1);
    }

    void retryRejectedAgainSignsOutExceptForTheSyncBatch_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("signsOut");
        QTest::newRow("ordinary request") << "/sales" << true;
        QTest::newRow("sync batch") << "/sync/batch" << false;
    }

    void retryRejectedAgainSignsOutExceptForTheSyncBatch() {
        QFETCH(QString, path);
        QFETCH(bool, signsOut);
        // No token the refresh can deliver will match this, so the retry with new-token is refused
        // too.
        validToken = QStringLiteral("nothing-is-valid");
        const Outcome o = outcomeOf(api->post(path, Json::object()));
        QCOMPARE(errorOf(o).status(), std::optional<int>(401));
        QCOMPARE(server->count("POST", "/auth/refresh-token"), 1);
        QCOMPARE(server->count("POST", path), 2);  // once, and one retry only
        // The sync batch hands its 401 back without ending the session, while an ordinary request
        // that is refused after a successful refresh signs the user out.
        QCOMPARE(session->logouts.size(), signsOut ? 1 : 0);
        if (signsOut) QTRY_COMPARE(notifier->shown, QStringList{kEnded});
    }

    // Three refused requests at 0, 999 and 1000 ms give two sign-outs. The guard swallows the
    // second request, and the third finds it expired.
    void signOutGuardHoldsForOneSecondAfterTheSignOut() {
        server->route("GET", "/me", FakeResponse::error(401, "Session invalidated"));
        outcomeOf(api->get(QStringLiteral("/me")));
        QCOMPARE(session->logouts.size(), 1);
        QVERIFY(RefreshInterceptor::logoutGuardActive());
        clock->advance(999ms);
        outcomeOf(api->get(QStringLiteral("/me")));
        QCOMPARE(session->logouts.size(), 1);
        // Reaches exactly 1000 ms after the first sign-out. The request refused at 999 ms did not
        // restart the second, or the guard would still be active here.
        clock->advance(1ms);
        QVERIFY(!RefreshInterceptor::logoutGuardActive());
        outcomeOf(api->get(QStringLiteral("/me")));
        QCOMPARE(session->logouts.size(), 2);
        QTRY_COMPARE(notifier->shown, QStringList({kEnded, kEnded}));
    }

    // A write in hand holds the sign-out of an ended session back: its failure, and that of
    // any request of the session refused meanwhile, says the session ended; the sign-out
    // follows once the hold is released, or at the limit. A disabled account or a revoked
    // access signs out at once, and its failure is only the server's refusal.
    void aSignOutOfAnEndedSessionWaitsForTheWriteInHand_data() {
        // The body of the refused refresh; its status is 401 in all rows, so only the message
        // decides whether the sign-out may be held back.
        QTest::addColumn<QByteArray>("refresh");
        QTest::addColumn<bool>("held");
        QTest::addColumn<bool>("released");  // else the limit passes
        const QByteArray spent = R"({"success":false,"message":"Invalid refresh token"})";
        QTest::newRow("ended, released") << spent << true << true;
        QTest::newRow("ended, never released") << spent << true << false;
        QTest::newRow("disabled")
            << QByteArray(R"({"success":false,"message":"Account has been disabled"})") << false
            << true;
        QTest::newRow("revoked")
            << QByteArray(R"({"message":"Your access to all businesses has been revoked"})")
            << false << true;
    }
    void aSignOutOfAnEndedSessionWaitsForTheWriteInHand() {
        QFETCH(QByteArray, refresh);
        QFETCH(bool, held);
        QFETCH(bool, released);
        server->route("POST", "/auth/refresh-token", FakeResponse{401, refresh, {}});
        // The hold lasts as long as this object; hold.reset() below stands for the write being
        // finished.
        auto hold = std::make_unique<SessionEndHold>();
        const auto failed = [this](const char* path) {
            return Failure::fromTransportError(errorOf(outcomeOf(api->get(QString::fromLatin1(path)))));
        };
        QCOMPARE(failure_rules::sessionEnded(failed("/sales")), held);
        QCOMPARE(RefreshInterceptor::signOutHeld(), held);
        QCOMPARE(session->logouts.size(), held ? 0 : 1);
        if (!held) return;
        // A further request during the hold fails as session ended as well, and the refresh count
        // stays at 1: the known refusal is not asked for again.
        QVERIFY(failure_rules::sessionEnded(failed("/me")));
        QCOMPARE(server->count("POST", "/auth/refresh-token"), 1);
        if (released) {
            hold.reset();
            QTRY_COMPARE(session->logouts.size(), 1);
        } else {
            // Stops 1 ms short of the limit, then takes the last step below, so that both sides of
            // the boundary are checked.
            clock->advance(RefreshInterceptor::sessionEndHoldLimit - 1ms);
            QTest::qWait(5);  // no sign-out may come before the limit
            QVERIFY(session->logouts.isEmpty());
            clock->advance(1ms);
            // Compared without polling: the sign-out has to happen within the clock's advance
            // itself, while the hold is still in place.
            QCOMPARE(session->logouts.size(), 1);
            hold.reset();
            QTest::qWait(5);  // no second sign-out may follow
            QCOMPARE(session->logouts.size(), 1);
        }
        QVERIFY(!RefreshInterceptor::signOutHeld());
        QTRY_COMPARE(notifier->shown, QStringList{kEnded});
    }

    // With no session controller registered the interceptor signs out by itself: it removes the
    // four keys seeded in init, opens the login page and shows the toast.
    void withoutSessionControllerTheKeysAreClearedAndSignInOpens() {
        registry().remove<SessionControl>();
        server->route("POST", "/auth/refresh-token", FakeResponse::error(401, "expired"));
        outcomeOf(api->get(QStringLiteral("/me")));
        QTRY_COMPARE(navigator->locations, QStringList{"/auth/login"});
        for (const char* name : {"token", "refreshToken", "currentUser", "offline_token"}) {
            // Passing the name as the message shows which of the four keys was left over when the
            // check fails.
            QTRY_VERIFY2(!storage->service().getString(QLatin1String(name)), name);
            QTRY_VERIFY2(!storage->persisted().contains(QLatin1String(name)), name);
        }
        QTRY_COMPARE(notifier->shown, QStringList{kEnded});
        // The one-second guard applies on this path too and must run out in the same way.
        clock->advance(1s);
        QVERIFY(!RefreshInterceptor::logoutGuardActive());
    }

    void refreshOutcomeClassification_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<RefreshOutcomeKind>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("401") << 401 << QByteArray(R"({"message":"expired"})")
                             << RefreshOutcomeKind::authFailure << "expired";
        QTest::newRow("403 error object") << 403 << QByteArray(R"({"error":{"message":"nope"}})")
                                          << RefreshOutcomeKind::authFailure << "nope";
        // The message outranks the status: a 500 would be transient, but the revocation text makes
        // it an authentication failure.
        QTest::newRow("500 revocation") << 500 << QByteArray(R"({"message":"Session invalidated"})")
                                        << RefreshOutcomeKind::authFailure << "Session invalidated";
        QTest::newRow("502") << 502 << QByteArray("<html/>") << RefreshOutcomeKind::transient
                             << QString();
        // Although 429 is a 4xx status it says nothing about the token, so it must not end the
        // session.
        QTest::newRow("429") << 429 << QByteArray("{}") << RefreshOutcomeKind::transient
                             << QString();
    }

    void refreshOutcomeClassification() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(RefreshOutcomeKind, kind);
        QFETCH(QString, message);
        ApiResponse response;
        response.status = status;
        // A body that is not JSON, such as the HTML of the 502 row, is kept as a JSON string, so
        // the classifier also meets data that is not an object.
        response.data = json::tryParse(body.toStdString()).value_or(Json(body.toStdString()));
        const RefreshOutcome outcome = RefreshInterceptor::classifyRefreshError(
            TransportError(TransportErrorKind::badResponse, {}, response));
        QCOMPARE(outcome.kind, kind);
        // An authentication failure carries the server's message, a transient one the error to
        // pass on. The message column is therefore not looked at for the transient rows.
        if (kind == RefreshOutcomeKind::authFailure)
            QCOMPARE(outcome.message.value_or(QString()), message);
        else
            QVERIFY(outcome.error.has_value());
    }

    void refreshOutcomeKindTexts_data() {
        QTest::addColumn<RefreshOutcomeKind>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("success") << RefreshOutcomeKind::success << "RefreshOutcomeKind.success";
        QTest::newRow("transient")
            << RefreshOutcomeKind::transient << "RefreshOutcomeKind.transient";
        QTest::newRow("authFailure")
            << RefreshOutcomeKind::authFailure << "RefreshOutcomeKind.authFailure";
    }
    // Fixes the exact text for each kind, with the type name in front, so that a renamed or
    // reordered enum value is noticed.
    void refreshOutcomeKindTexts() {
        QFETCH(RefreshOutcomeKind, kind);
        QFETCH(QString, text);
        QCOMPARE(refreshOutcomeKindText(kind), text);
    }
};

// The test class is declared in this .cpp with Q_OBJECT, so the generated moc file has to be
// included after the class for the slots to be found and linked.
PAZUNO_TEST_MAIN(TestRefreshInterceptor)
#include "tst_refresh_interceptor.moc"
