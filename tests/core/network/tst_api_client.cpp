/*
 * Drives a real ApiClient over HTTP against a FakeApiServer and checks what leaves it (headers,
 * credentials, multipart bodies, breadcrumbs) and what its callers get back (decoded answers,
 * transport errors, failures). init() builds a new server, storage, crash reporter and client; a
 * test that needs other time-outs or limits calls makeClient() again before it sends. Most
 * requests go through outcomeOf(), which waits for the task and turns a TransportError into a
 * value. The assertions then read the server's recorded requests, the reporter's lists or the
 * Failure made from the error.
 */
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "core/network/api_client.h"
#include "core/network/failure.h"
#include "core/network/failure_rules.h"
#include "core/network/interceptors.h"
#include "core/network/refresh_interceptor.h"
#include "core/network/repo_request.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/utils/memory_release.h"
#include "network_fakes.h"
#include "support/fake_api_server.h"
#include "support/gzip_stream.h"
#include "support/held_answer_worker.h"
#include "support/test_environment.h"
#include "transport_outcome.h"

using namespace pazuno;
using namespace std::chrono_literals;
using pazuno::test::errorOf;
using pazuno::test::FakeApiServer;
using pazuno::test::FakeResponse;
using pazuno::test::gzip;
using pazuno::test::Outcome;
using pazuno::test::outcomeOf;

namespace {

// The 4 opening the third group is the version digit, and 8, 9, a or b opening the fourth is the
// variant. The pattern is anchored and lower case, so braces or upper-case digits fail the match.
const QRegularExpression kUuidV4(
    QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));

// A listening socket that never accepts. With fill set, its accept queue is full, so a new
// connection never completes; without it, connections complete but nobody ever reads.
class BlackHole {
public:
    // The listener stays bound for the object's whole life, so the object has to outlive the
    // request aimed at port().
    explicit BlackHole(bool fill = true) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so sin_port is 0 and the kernel picks a free port at bind(); getsockname() below
        // reads back which one it was.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Set before listen(), because a connection takes its buffer size from the listening
        // socket.
        const int smallWindow = 4096;  // a small receive window makes an unread body stall early
        ::setsockopt(m_listener, SOL_SOCKET, SO_RCVBUF, &smallWindow, sizeof smallWindow);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_listener, fill ? 0 : 8);
        socklen_t len = sizeof addr;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        // Fill the queue: these connections are never accepted.
        for (int i = 0; fill && i < 4; ++i) {
            // Non-blocking, because connect() on a full queue would otherwise hold the
            // constructor. A backlog of 0 still lets a connection in on Linux, which is why
            // several are opened; the ones that do not fit simply stay pending.
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            m_fillers.push_back(fd);
        }
    }
    ~BlackHole() {
        for (int fd : m_fillers) ::close(fd);
        ::close(m_listener);
    }
    [[nodiscard]] quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    quint16 m_port = 0;
    // Client ends of the queue-filling connections, owned here and closed by the destructor; empty
    // when fill is false.
    std::vector<int> m_fillers;
};


// A catalogue page of `bytes` bytes of JSON, as alike from product to product as a real one.
QByteArray cataloguePage(qsizetype bytes) {
    QByteArray page = R"({"success":true,"data":{"items":[)";
    // Stops 200 bytes short of the target. A product takes about 130 bytes, so the last one and
    // the closing brackets still fit: the page ends roughly 70 to 200 bytes below the requested
    // size and does not exceed it.
    for (int i = 0; page.size() < bytes - 200; ++i) {
        if (i > 0) page += ',';
        page += R"({"id":")" + QByteArray::number(i) +
                R"(","name":"Peak Milk 400g tin","sellingPrice":2900,"costPrice":2400,)"
                R"("quantity":48,"category":"Provisions","unit":"tin"})";
    }
    page += "]}}";
    return page;
}

}  // namespace

// QtTest calls init() and cleanup() around every test function, and once for each data row, so
// each row starts with an empty request log and a stored token.
class TestApiClient : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<pazuno::test::RegisteredStorage> storage;
    // Shared with the registry, so a test can read the breadcrumbs and error records that the
    // request pipeline left there.
    std::shared_ptr<pazuno::test::FakeCrashReporter> crash;
    std::unique_ptr<ApiClient> api;

    // Five seconds per phase is a bound that an answer from the local server should not come near.
    // Settings not assigned here, such as maxResponseBytes and requestDeadline, keep the values of
    // the prod configuration unless a test overrides them.
    AppConfig configFor(const QUrl& base, std::chrono::milliseconds receive = 5s) {
        AppConfig config = AppConfig::fromEnvironment(Environment::prod);
        config.baseUrl = base.toString();
        config.connectTimeout = 5s;
        config.sendTimeout = 5s;
        config.receiveTimeout = receive;
        return config;
    }

    // Replaces the client and the registered AppConfig together, so that a lookup in the registry
    // and the client itself see the same settings. The old client is destroyed before the
    // configuration changes.
    void makeClient(AppConfig config) {
        api.reset();
        registry().put<AppConfig>(std::make_shared<AppConfig>(config),
                                  {.tag = {}, .permanent = true});
        api = std::make_unique<ApiClient>(config);
    }

private slots:
    void init() {
        // Emptied first and filled again below. The client is built last, once the storage, the
        // crash reporter and the configuration it may look up are registered.
        registry().clear();
        // This state belongs to the process and not to a client, so building a new client would
        // not clear it between tests.
        RefreshInterceptor::resetProcessState();
        server = std::make_unique<FakeApiServer>();
        // Registered for every method, so this one route serves all the rows of headerMatrix.
        server->route("*", "/echo", FakeResponse::ok(Json::object()));
        storage = std::make_unique<pazuno::test::RegisteredStorage>(
            QMap<QString, QString>{{"token", "tok-123"}});
        crash = std::make_shared<pazuno::test::FakeCrashReporter>();
        registry().put<CrashReporter>(crash);
        makeClient(configFor(server->baseUrl()));
    }

    void cleanup() {
        // The client goes first, while the services and the server it uses still exist; the
        // registry lets go of its entries before the storage object behind one of them is
        // destroyed.
        api.reset();
        registry().clear();
        storage.reset();
        server.reset();
    }

    void headerMatrix_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("idempotencyKey");
        QTest::addColumn<int>("writes");
        QTest::newRow("GET") << QByteArray("GET") << false << 0;
        QTest::newRow("POST") << QByteArray("POST") << true << 1;
        QTest::newRow("PUT") << QByteArray("PUT") << true << 1;
        // Counted as a write like POST and PUT, yet sent without an idempotency key; DELETE
        // behaves the same way.
        QTest::newRow("PATCH") << QByteArray("PATCH") << false << 1;
        QTest::newRow("DELETE") << QByteArray("DELETE") << false << 1;
    }

    void headerMatrix() {
        QFETCH(QByteArray, method);
        QFETCH(bool, idempotencyKey);
        QFETCH(int, writes);
        // The counter is static and keeps growing across tests, so only the difference from this
        // point means anything.
        const qint64 before = ApiClient::mutationCount();
        // The lambda has no co_await or co_return, which makes it a plain function: the client's
        // method is entered during call() itself, and the count can be checked before anything is
        // awaited.
        auto call = [&]() -> QCoro::Task<ApiResponse> {
            if (method == "GET") return api->get(QStringLiteral("/echo"));
            if (method == "POST") return api->post(QStringLiteral("/echo"), Json{{"a", 1}});
            if (method == "PUT") return api->put(QStringLiteral("/echo"), Json{{"a", 1}});
            if (method == "PATCH") return api->patch(QStringLiteral("/echo"), Json{{"a", 1}});
            return api->deleteRequest(QStringLiteral("/echo"));
        };
        QCOMPARE(ApiClient::mutationCount() - before, 0);
        auto task = call();
        // Counted synchronously at the call, before the request has gone anywhere.
        QCOMPARE(ApiClient::mutationCount() - before, writes);
        const Outcome outcome = outcomeOf(std::move(task));
        QVERIFY(std::holds_alternative<ApiResponse>(outcome));
        // Still the same after the answer: a write is counted at the call and not a second time on
        // completion.
        QCOMPARE(ApiClient::mutationCount() - before, writes);

        const auto seen = server->requests();
        QCOMPARE(seen.size(), 1);
        const auto& r = seen.first();
        QCOMPARE(r.method, method);
        QVERIFY2(kUuidV4.match(QString::fromLatin1(r.header("X-Request-ID"))).hasMatch(),
                 r.header("X-Request-ID"));
        QCOMPARE(r.header("Accept-Language"), QByteArray("en"));
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok-123"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(r.header("Accept"), QByteArray("application/json"));
        // Compares presence with the row's flag, so a key that turns up on GET, PATCH or DELETE
        // fails just as a missing one on POST or PUT does.
        QCOMPARE(r.hasHeader("X-Idempotency-Key"), idempotencyKey);
        if (idempotencyKey)
            QVERIFY(kUuidV4.match(QString::fromLatin1(r.header("X-Idempotency-Key"))).hasMatch());
    }

    void idsAreFreshUnlessTheCallerChoseOne() {
        CallOptions chosen;
        // A key set by the caller has to pass through unchanged, since repeating an operation
        // under the same key depends on it. The two calls without options must differ in both of
        // their ids.
        chosen.headers.set("X-Idempotency-Key", "sale-op-7");
        outcomeOf(api->post(QStringLiteral("/echo"), Json::object()));
        outcomeOf(api->post(QStringLiteral("/echo"), Json::object()));
        outcomeOf(api->post(QStringLiteral("/echo"), Json::object(), chosen));
        const auto seen = server->requests();
        QCOMPARE(seen.size(), 3);
        QVERIFY(seen[0].header("X-Request-ID") != seen[1].header("X-Request-ID"));
        QVERIFY(seen[0].header("X-Idempotency-Key") != seen[1].header("X-Idempotency-Key"));
        QCOMPARE(seen[2].header("X-Idempotency-Key"), QByteArray("sale-op-7"));
    }

    void bearerGoesToTheApiOriginOnly_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("targets");
        const QString base = QStringLiteral("https://api.pazuno.app/api/v2");
        QTest::newRow("relative path") << base << "/sales" << true;
        QTest::newRow("host in other letter case")
            << base << "https://API.Pazuno.APP/api/v2/sales" << true;
        // 443 is the default port of https, so naming it leaves the origin equal to that of a base
        // without a port.
        QTest::newRow("explicit default port") << base << "https://api.pazuno.app:443/x" << true;
        QTest::newRow("other scheme") << base << "http://api.pazuno.app/x" << false;
        QTest::newRow("other port") << base << "https://api.pazuno.app:8443/x" << false;
        QTest::newRow("other host") << base << "https://cdn.example.com/logo.png" << false;
        // Begins with the complete API host name, so a comparison by prefix would hand the token
        // to a different host.
        QTest::newRow("look-alike host")
            << base << "https://api.pazuno.app.evil.example/x" << false;
        QTest::newRow("explicit port on the base") << "http://127.0.0.1:8080/api/v2"
                                                   << "http://127.0.0.1:8080/x" << true;
        // A base without a port means 80 for http, which is not 8080: the missing port has to be
        // filled in before the comparison.
        QTest::newRow("default port against explicit other") << "http://127.0.0.1/api/v2"
                                                             << "http://127.0.0.1:8080/x" << false;
    }

    void bearerGoesToTheApiOriginOnly() {
        QFETCH(QString, base);
        QFETCH(QString, path);
        QFETCH(bool, targets);
        // The static check is asked directly and nothing is sent, so the rows can name hosts that
        // no test server answers for.
        ApiRequest request;
        request.baseUrl = base;
        request.path = path;
        QCOMPARE(AuthInterceptor::targetsApiOrigin(request), targets);
    }

    void absoluteUrlOnAnotherOriginGetsNoBearer() {
        // Runs beside the fixture's server, so its base URL is a different origin from the one the
        // client was configured with.
        FakeApiServer other;
        other.route("GET", "/file", FakeResponse::ok(Json::object()));
        outcomeOf(api->get(other.baseUrl().toString() + QStringLiteral("/file")));
        // Control call: it shows that a token was there to send, so its absence on the other
        // server comes from the origin alone.
        outcomeOf(api->get(QStringLiteral("/echo")));
        QCOMPARE(other.requests().size(), 1);
        QVERIFY(!other.requests().first().hasHeader("Authorization"));
        QCOMPARE(server->requests().first().header("Authorization"), QByteArray("Bearer tok-123"));
    }

    void redirectsKeepCredentialsInTheirOrigin_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("sameOrigin");
        QTest::addColumn<bool>("withToken");
        QTest::addColumn<bool>("followed");
        QTest::newRow("302 within the origin keeps the bearer")
            << 302 << QByteArray("GET") << true << true << true;
        QTest::newRow("307 POST within the origin keeps its body")
            << 307 << QByteArray("POST") << true << true << true;
        QTest::newRow("302 to another origin with a bearer")
            << 302 << QByteArray("GET") << false << true << false;
        QTest::newRow("308 POST to another origin with a bearer")
            << 308 << QByteArray("POST") << false << true << false;
        // No bearer is involved here, but following a 307 would repeat the body, refresh token
        // included, to the other origin. The redirect is therefore refused even without an
        // Authorization header.
        QTest::newRow("307 POST to another origin without a bearer (a token in the body)")
            << 307 << QByteArray("POST") << false << false << false;
        // A GET without a body or a bearer carries no credential across, so this is the one
        // cross-origin row that is followed.
        QTest::newRow("302 GET to another origin without credentials")
            << 302 << QByteArray("GET") << false << false << true;
    }

    void redirectsKeepCredentialsInTheirOrigin() {
        QFETCH(int, status);
        QFETCH(QByteArray, method);
        QFETCH(bool, sameOrigin);
        QFETCH(bool, withToken);
        QFETCH(bool, followed);
        // The header is built from the stored token, so removing the token is what makes a request
        // without a bearer.
        if (!withToken) pazuno::test::await(storage->service().remove(QStringLiteral("token")));
        FakeApiServer other;
        other.route("*", "/landing", FakeResponse::ok(Json{{"where", "other"}}));
        // Both servers answer /landing, so a redirect that is followed succeeds on either one and
        // the request logs show where it went.
        server->route("*", "/landing", FakeResponse::ok(Json{{"where", "api"}}));
        const QUrl target =
            QUrl((sameOrigin ? server->baseUrl() : other.baseUrl()).toString() + "/landing");
        FakeResponse moved;
        moved.status = status;
        moved.headers << qMakePair(QByteArray("Location"), target.toEncoded());
        server->route("*", "/moved", moved);

        const Outcome o =
            method == "GET"
                ? outcomeOf(api->get(QStringLiteral("/moved")))
                : outcomeOf(api->post(QStringLiteral("/moved"), Json{{"refreshToken", "r-1"}}));
        FakeApiServer& landing = sameOrigin ? *server : other;
        QList<pazuno::test::RecordedRequest> arrived;
        // The API server has also logged the first request to /moved, so only arrivals at /landing
        // are counted.
        for (const auto& r : landing.requests())
            if (r.apiPath == QLatin1String("/landing")) arrived << r;
        if (!followed) {
            QCOMPARE(other.requests().size(), 0);
            QVERIFY(std::holds_alternative<TransportError>(o));
            // A redirect that is not followed surfaces as an error carrying the 3xx status itself,
            // not the status of any later answer.
            QCOMPARE(errorOf(o).status(), std::optional<int>(status));
            return;
        }
        QVERIFY(std::holds_alternative<ApiResponse>(o));
        QCOMPARE(arrived.size(), 1);
        // The bearer is expected after the redirect only where there was one and the origin stayed
        // the same; the followed cross-origin row expects none.
        QCOMPARE(arrived.first().hasHeader("Authorization"), withToken && sameOrigin);
        // A 307 repeats both method and body. The followed 302 rows are GET requests and have no
        // body to compare.
        if (status == 307) QCOMPARE(arrived.first().json(), Json({{"refreshToken", "r-1"}}));
    }

    void pinnedAuthorizationReachesTheServerUnchanged() {
        CallOptions pinned;
        pinned.headers.set("Authorization", "Bearer offline-session");
        // Marks the Authorization header as the caller's own. Storage still holds tok-123, which
        // would show up here if the interceptor replaced the header anyway.
        pinned.extras.insert(extra::authInterceptorPinned, true);
        outcomeOf(api->post(QStringLiteral("/echo"), Json::object(), pinned));
        QCOMPARE(server->requests().first().header("Authorization"),
                 QByteArray("Bearer offline-session"));
    }

    void noStoredTokenMeansNoBearer_data() {
        QTest::addColumn<bool>("present");
        QTest::newRow("absent") << false;
        QTest::newRow("empty") << true;
    }

    void noStoredTokenMeansNoBearer() {
        QFETCH(bool, present);
        pazuno::test::await(storage->service().remove(QStringLiteral("token")));
        // An empty stored token counts as no token: the header is left out, not sent as the word
        // Bearer with nothing behind it.
        if (present)
            pazuno::test::await(storage->service().setString(QStringLiteral("token"), QString()));
        outcomeOf(api->get(QStringLiteral("/echo")));
        QVERIFY(!server->requests().first().hasHeader("Authorization"));
    }

    void languageComesFromTheSource() {
        AcceptLanguageInterceptor fromSource([] { return QStringLiteral("ha"); });
        // init() registers no locale service, so appLanguage has nothing to ask and en is the
        // expected fallback.
        AcceptLanguageInterceptor withoutLocaleService(&AcceptLanguageInterceptor::appLanguage);
        ApiRequest a;
        ApiRequest b;
        // onRequest() edits the request it is given, so the interceptor can be tested without a
        // client or a server.
        pazuno::test::await(fromSource.onRequest(a));
        pazuno::test::await(withoutLocaleService.onRequest(b));
        QCOMPARE(a.headers.value("Accept-Language"), std::optional<QByteArray>("ha"));
        QCOMPARE(b.headers.value("Accept-Language"), std::optional<QByteArray>("en"));
    }

    void answersAreDecodedAndRejectedStatusesCarryTheAnswer() {
        server->route("GET", "/text",
                      FakeResponse{200, "plain words", {{"Content-Type", "text/plain"}}});
        server->route("GET", "/missing", FakeResponse::error(404, "No such sale", "NOT_FOUND"));
        // The value contains & and =, which have to be escaped in the URL. Sent raw, the server
        // would read q as a and find a second parameter b with the value c.
        const Outcome text = outcomeOf(
            api->get(QStringLiteral("/text"), {{QStringLiteral("q"), QStringLiteral("a&b=c")}}));
        // A body that is not JSON becomes a JSON string holding the text, so data has a value in
        // this case too.
        QCOMPARE(std::get<ApiResponse>(text).data, Json("plain words"));
        QCOMPARE(server->requests().first().query.value(QStringLiteral("q")),
                 QStringLiteral("a&b=c"));

        const Outcome missing = outcomeOf(api->get(QStringLiteral("/missing")));
        // errorOf() throws if the request succeeded, which fails the test. The reference it
        // returns points into missing, which therefore needs a name and has to live as long as
        // error.
        const TransportError& error = errorOf(missing);
        QCOMPARE(error.kind(), TransportErrorKind::badResponse);
        QCOMPARE(error.status(), std::optional<int>(404));
        QCOMPARE(error.response()->data["error"]["code"], Json("NOT_FOUND"));
    }

    // An answer asked for as text comes back as its bytes, long or short, never parsed
    // (on no thread): its reader reads it its own way. A refused one is parsed as any
    // other, for its error; an empty one is null.
    void anAnswerAskedForAsTextIsNotParsed_data() {
        QTest::addColumn<QByteArray>("body");
        Json items = Json::array();
        for (int i = 0; i < 6000; ++i)
            items.push_back(Json{{"id", "p" + std::to_string(i)}, {"price", 999999999.99}});
        QTest::newRow("short") << QByteArray(R"({"data":{"items":[{"id":"a"}]}})");
        QTest::newRow("long") << json::dumpBytes(Json{{"success", true}, {"data", items}});
        QTest::newRow("empty") << QByteArray();
    }
    void anAnswerAskedForAsTextIsNotParsed() {
        QFETCH(QByteArray, body);
        // Labelled as JSON on purpose: it is the call to getText(), not the content type, that
        // keeps the body from being parsed.
        server->route("GET", "/low", FakeResponse{200, body, {{"Content-Type", "application/json"}}});
        server->route("GET", "/refused", FakeResponse::error(404, "No such list", "NOT_FOUND"));
        const Outcome answer = outcomeOf(api->getText(QStringLiteral("/low")));
        const Json& data = std::get<ApiResponse>(answer).data;
        if (body.isEmpty()) {
            QVERIFY(data.is_null());
        } else {
            QVERIFY(data.is_string());
            QVERIFY(data.get_ref<const std::string&>() == body.toStdString());
        }
        const Outcome refused = outcomeOf(api->getText(QStringLiteral("/refused")));
        const TransportError& error = errorOf(refused);
        QCOMPARE(error.status(), std::optional<int>(404));
        QCOMPARE(error.response()->data["error"]["code"], Json("NOT_FOUND"));
    }

    // The repository frame over real answers: the value read, or the failure of a refused
    // request or of an answer that cannot be read, seen once by the repository's observer;
    // the value-less form answers the same way.
    void theRepositoryFrameTurnsEveryErrorIntoOneFailure_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("value");               // -1: a failure
        QTest::addColumn<int>("failureStatus");       // -1: none
        QTest::addColumn<QString>("failureMessage");  // "" for none
        QTest::newRow("answer read") << 200 << R"({"data":{"n":7}})" << 7 << -1 << "";
        // The message of a 409 is passed on to the user, while the 500 in the next row has its
        // message replaced by the general text.
        QTest::newRow("refused with the server's words")
            << 409 << R"({"error":{"message":"Already paid","code":"X"}})" << -1 << 409
            << "Already paid";
        QTest::newRow("server error") << 500 << R"({"message":"boom"})" << -1 << 500
                                      << "Something went wrong. Please try again.";
        // The server answered 200, but data is an array and the reader throws. The failure then
        // carries no status, hence the second -1.
        QTest::newRow("answer of the wrong shape")
            << 200 << R"({"data":[1]})" << -1 << -1 << "Something went wrong. Please try again.";
    }
    void theRepositoryFrameTurnsEveryErrorIntoOneFailure() {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(int, value);
        QFETCH(int, failureStatus);
        QFETCH(QString, failureMessage);
        server->route("GET", "/frame", FakeResponse::json(status, json::parse(body.toStdString())));
        ApiClient* client = api.get();
        const auto send = [client] { return client->get(QStringLiteral("/frame")); };
        const auto read = [](const ApiResponse& response) {
            const Json& data = response.data.at("data");
            // Turns an unexpected shape into the error a reader raises for an unreadable answer,
            // which the frame must convert into a failure like any other.
            if (!data.is_object()) throw JsonReadError("$.data", "expected object");
            return data.at("n").get<int>();
        };
        // The observer adds 1 for a real error and 100 for a null one, so a single comparison with
        // 0 or 1 catches a missing call, a repeated call and an empty error.
        int seen = 0;
        const Result<int> result = pazuno::test::await(repo::request<int>(
            send, read, [&seen](const std::exception_ptr& error) { seen += error ? 1 : 100; }));
        // Sends the same request a second time but passes no observer, so seen counts the first
        // request alone.
        const Result<> valueless = pazuno::test::await(
            repo::request<void>(send, [&read](const ApiResponse& response) { read(response); }));
        QCOMPARE(result.isSuccess(), value >= 0);
        QCOMPARE(valueless.isSuccess(), value >= 0);
        QCOMPARE(seen, value >= 0 ? 0 : 1);
        if (value >= 0) {
            QCOMPARE(*result.valueOrNull(), value);
            return;
        }
        const Failure& failure = *result.failureOrNull();
        QCOMPARE(failure.statusCode().value_or(-1), failureStatus);
        QCOMPARE(failure.message(), failureMessage);
        // Failures are compared as a whole here, so the form without a value must yield the same
        // failure for the same answer.
        QCOMPARE(*valueless.failureOrNull(), failure);
    }

    // An answer nested far deeper than any of ours (150 KB of brackets) is not read as
    // JSON: it arrives as its text, and the process survives it.
    void deeplyNestedAnswerArrivesAsText() {
        // The brackets are balanced, so this is well-formed JSON and depth is the only reason left
        // for handing it over as text.
        const QByteArray deep = QByteArray(75000, '[') + QByteArray(75000, ']');
        server->route("GET", "/deep",
                      FakeResponse{200, deep, {{"Content-Type", "application/json"}}});
        const Outcome outcome = outcomeOf(api->get(QStringLiteral("/deep")));
        QCOMPARE(std::get<ApiResponse>(outcome).data, Json(deep.toStdString()));
    }

    void multipartSendsFieldsAndBaseNamesOnly() {
        QTemporaryDir dir;
        const QString onDisk = dir.filePath(QStringLiteral("receipt.png"));
        QFile f(onDisk);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("DISKBYTES");
        // Closed before the request goes out, so the buffered bytes are on disk when the client
        // opens the file by its path.
        f.close();
        const qint64 before = ApiClient::mutationCount();
        // A null value leaves its field out altogether, and a boolean is written as the word true.
        const QList<QPair<QString, QVariant>> fields{
            {QStringLiteral("name"), QStringLiteral("Ade Stores")},
            {QStringLiteral("phone"), QVariant()},
            {QStringLiteral("verified"), true},
        };
        // The first two files bring their bytes with them; the third has none and is read from its
        // path. The names cover both separators: everything up to the last slash or backslash is
        // dropped, so odd\name/avatar.jpg becomes avatar.jpg.
        const QList<PickedFile> files{
            {QStringLiteral("C:\\Users\\ade\\Pictures\\logo.png"), QByteArray("WINBYTES")},
            {QStringLiteral("/home/ade/odd\\name/avatar.jpg"), QByteArray("NIXBYTES")},
            {onDisk, std::nullopt},
        };
        outcomeOf(
            api->multipart(QStringLiteral("/echo"), fields, QStringLiteral("logo"), files, "PUT"));
        // One call is one write, however many fields and files it carries.
        QCOMPARE(ApiClient::mutationCount() - before, 1);
        const auto r = server->requests().first();
        QCOMPARE(r.method, QByteArray("PUT"));
        QVERIFY(r.header("Content-Type").startsWith("multipart/form-data; boundary="));
        // A multipart PUT gets an idempotency key just as a PUT with a JSON body does.
        QVERIFY(r.hasHeader("X-Idempotency-Key"));
        const QByteArray body = r.body;
        QVERIFY(body.contains("name=\"name\"\r\n\r\nAde Stores\r\n"));
        QVERIFY(body.contains("name=\"verified\"\r\n\r\ntrue\r\n"));
        QVERIFY(!body.contains("name=\"phone\""));
        QVERIFY(body.contains("name=\"logo\"; filename=\"logo.png\""));
        QVERIFY(body.contains("name=\"logo\"; filename=\"avatar.jpg\""));
        QVERIFY(body.contains("name=\"logo\"; filename=\"receipt.png\""));
        // A file part carries its disposition and nothing else.
        QVERIFY(body.contains("filename=\"logo.png\"\r\n\r\nWINBYTES\r\n"));
        QVERIFY(body.contains("filename=\"avatar.jpg\"\r\n\r\nNIXBYTES\r\n"));
        QVERIFY(body.contains("filename=\"receipt.png\"\r\n\r\nDISKBYTES\r\n"));
        QVERIFY(!body.contains("Content-Type:") && !body.contains("Content-Length:"));
        // The folders of the picked files can reveal a user's name, so no part of any path may
        // appear in the body.
        QVERIFY(!body.contains("Users") && !body.contains("/home/") &&
                !body.contains(dir.path().toUtf8()));
    }

    void breadcrumbsNameTheCallNeverItsSecrets() {
        server->route("GET", "/missing", FakeResponse::error(404, "nope"));
        server->route("POST", "/broken", FakeResponse::error(503, "down for maintenance"));
        outcomeOf(api->get(QStringLiteral("/echo")));
        outcomeOf(api->get(QStringLiteral("/missing")));
        outcomeOf(api->post(QStringLiteral("/broken"), Json{{"password", "hunter2"}}));
        const auto seen = server->requests();
        // Requests are logged in the order they were sent: 0 is /echo, 1 is /missing and 2 is
        // /broken. Taking the ids from the server's side proves that a breadcrumb names the id
        // that really went over the wire.
        const QString id404 = QString::fromLatin1(seen[1].header("X-Request-ID"));
        const QString id503 = QString::fromLatin1(seen[2].header("X-Request-ID"));
        QCOMPARE(crash->breadcrumbs,
                 QStringList({
                     "[API Outbound] GET /echo",
                     "[API Inbound 200] /echo",
                     "[API Outbound] GET /missing",
                     "[API Failure 404] GET /missing (Request-ID: " + id404 + ")",
                     "[API Outbound] POST /broken",
                     "[API Failure 503] POST /broken (Request-ID: " + id503 + ")",
                 }));
        // The 503 alone becomes an error record; the 404 leaves just its breadcrumb.
        QCOMPARE(crash->records.size(), 1);
        const auto& record = crash->records.first();
        QCOMPARE(record.reason, "Backend API Failure [503] on /broken (ReqID: " + id503 + ")");
        QVERIFY(!record.fatal);
        const QStringList lines{"info: Method: POST", "info: Path: /broken",
                                "info: StatusCode: 503", "info: RequestID: " + id503,
                                "info: ErrorKind: badResponse"};
        for (const QString& line : lines) {
            QVERIFY2(record.error.contains(line), qPrintable(record.error));
        }
        // All text the reporter was given, joined so that one search per secret covers it. The
        // words looked for come from the stored token, the request body, the server's own message
        // and the Authorization header.
        const QString everything =
            crash->breadcrumbs.join(u'\n') + record.error + record.reason + record.stackTrace;
        for (const char* secret : {"tok-123", "hunter2", "maintenance", "Bearer"}) {
            QVERIFY2(!everything.contains(QLatin1String(secret)), secret);
        }
    }

    void failureWithoutAnAnswerIsANetworkErrorBreadcrumb() {
        // The connection is dropped without an answer, so there is no status and the breadcrumb
        // says NETWORK_ERROR in its place.
        server->setFault(QStringLiteral("/echo"), {.drop = true});
        const Outcome o = outcomeOf(api->get(QStringLiteral("/echo")));
        QCOMPARE(errorOf(o).kind(), TransportErrorKind::other);
        QVERIFY(errorOf(o).detail().isProtocol());
        QVERIFY(crash->breadcrumbs.last().startsWith(
            QLatin1String("[API Failure NETWORK_ERROR] GET /echo (Request-ID: ")));
        // A lost connection leaves a breadcrumb but no error record, unlike the 503 in the test
        // above.
        QVERIFY(crash->records.isEmpty());
    }

    void eachTimeoutPhaseHasItsOwnKind_data() {
        QTest::addColumn<int>("phase");
        QTest::addColumn<TransportErrorKind>("kind");
        QTest::newRow("receive: the server never answers")
            << 0 << TransportErrorKind::receiveTimeout;
        QTest::newRow("connect: the connection never completes")
            << 1 << TransportErrorKind::connectTimeout;
        QTest::newRow("send: the server never reads the body")
            << 2 << TransportErrorKind::sendTimeout;
    }

    void eachTimeoutPhaseHasItsOwnKind() {
        QFETCH(int, phase);
        QFETCH(TransportErrorKind, kind);
        AppConfig config = configFor(server->baseUrl());
        // The two phases not under test stay at ten times the 300 ms given to the third, so the
        // phase that expires first is not in doubt.
        config.connectTimeout = config.sendTimeout = config.receiveTimeout = 3s;
        // Declared outside the switch so that the listener stays open until the request has timed
        // out. Closed earlier, the connection would be refused or reset and would not stall.
        std::unique_ptr<BlackHole> hole;
        Json body = Json::object();
        switch (phase) {
            case 0:
                server->setFault(QStringLiteral("/echo"), {.hang = true});
                config.receiveTimeout = 300ms;
                break;
            case 1:
                hole = std::make_unique<BlackHole>();
                config.baseUrl = QStringLiteral("http://127.0.0.1:%1/api/v2").arg(hole->port());
                config.connectTimeout = 300ms;
                break;
            default:
                // Connects, never reads: the body stalls once the socket buffers are full.
                hole = std::make_unique<BlackHole>(false);
                config.baseUrl = QStringLiteral("http://127.0.0.1:%1/api/v2").arg(hole->port());
                config.sendTimeout = 300ms;
                // 8 MiB is far more than the small receive buffer and the sender's own buffer can
                // take in, so sending is bound to stall part of the way through.
                body["blob"] = std::string(8 * 1024 * 1024, 'x');
                break;
        }
        makeClient(config);
        const Outcome o = outcomeOf(api->post(QStringLiteral("/echo"), body));
        QCOMPARE(errorOf(o).kind(), kind);
        // No answer came in any of the three cases, so the error has no response to offer.
        QVERIFY(!errorOf(o).response());
        // The failure carries the kind; a phase's own time-out is not the whole deadline.
        const Failure failure = Failure::fromTransportError(errorOf(o));
        QVERIFY(failure.transportKind() == kind);
        QCOMPARE(failure.outcome(), Failure::Outcome::none);
        QVERIFY(failure.isNetworkError());
    }

    void timedOutRequestsGiveTheirConnectionBack() {
        // More abandoned requests than the network layer keeps connections per host.
        AppConfig config = configFor(server->baseUrl(), 100ms);
        makeClient(config);
        // The fault is used up after eight requests, so the ninth is answered normally. If
        // timed-out requests held on to their connections, the ninth would wait for a free one and
        // run into the 100 ms time-out too.
        server->setFault(QStringLiteral("/echo"), {.hang = true, .times = 8});
        for (int i = 0; i < 8; ++i) {
            // The Outcome is a temporary, but it lives to the end of the full expression, so the
            // reference from errorOf() is still valid when kind() is read.
            QCOMPARE(errorOf(outcomeOf(api->get(QStringLiteral("/echo")))).kind(),
                     TransportErrorKind::receiveTimeout);
        }
        QVERIFY(std::holds_alternative<ApiResponse>(outcomeOf(api->get(QStringLiteral("/echo")))));
    }

    // An answer over the limit is read no further once the limit is passed (announced or
    // not, the server gets to hand over a small part of it), and the request fails as a bad
    // response that is no connectivity problem: nothing to save offline and try again.
    void answersOverTheLimitAreCutOff_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("announced");
        QTest::addColumn<bool>("tooLarge");
        constexpr qint64 limit = 1 << 20;
        QTest::newRow("256 MiB, length announced") << (qint64(256) << 20) << true << true;
        QTest::newRow("256 MiB, chunked") << (qint64(256) << 20) << false << true;
        // 1,048,577 bytes against a limit of 1,048,576. Together with the last row this fixes the
        // boundary: an answer equal to the limit is accepted.
        QTest::newRow("one byte over, chunked") << limit + 1 << false << true;
        QTest::newRow("exactly the limit") << limit << true << false;
    }
    void answersOverTheLimitAreCutOff() {
        QFETCH(qint64, bytes);
        QFETCH(bool, announced);
        QFETCH(bool, tooLarge);
        AppConfig config = configFor(server->baseUrl());
        // Has to equal the limit constant in the data function, or the two boundary rows no longer
        // test the boundary.
        config.maxResponseBytes = 1 << 20;
        makeClient(config);
        server->setFault(QStringLiteral("/echo"),
                         {.stream = {.bytes = bytes, .lengthAnnounced = announced}});
        // This counter covers the whole process, so the check below asks for growth from here and
        // not for a fixed number.
        const int releases = memory::releasesRun();
        const Outcome o = outcomeOf(api->get(QStringLiteral("/echo")));
        if (!tooLarge) {
            QVERIFY(std::holds_alternative<ApiResponse>(o));
            // The text sits in an object with the single key data, which costs 9 characters before
            // it and 2 after it. At the limit that leaves 1,048,576 - 11 = 1,048,565 characters.
            QCOMPARE(std::get<ApiResponse>(o).data.at("data").get<std::string>().size(),
                     size_t(bytes - 11));
            // A long answer: the memory its parsed form held is given back once it is read.
            QTRY_VERIFY_WITH_TIMEOUT(memory::releasesRun() > releases,
                                     memory::kReleaseDelayMs + 5000);
            return;
        }
        const TransportError& error = errorOf(o);
        QCOMPARE(error.kind(), TransportErrorKind::badResponse);
        QVERIFY(error.detail().isTooLarge());
        // The status had arrived before the body grew too long, so the error keeps it, with null
        // as the data.
        QCOMPARE(error.status(), 200);
        QVERIFY(error.response()->data.is_null());
        const Failure failure = Failure::fromTransportError(error);
        QCOMPARE(failure.message(), QStringLiteral("The server's answer was too large."));
        QVERIFY(!failure.isNetworkError());
        QVERIFY(failure.isTooLarge());
        QVERIFY(!failure.isPastDeadline());
        QVERIFY(failure.transportKind() == TransportErrorKind::badResponse);
        QCOMPARE(failure.statusCode(), std::optional<int>(200));
        QVERIFY(crash->breadcrumbs.last().startsWith(QLatin1String("[API Failure 200] GET /echo")));
        // The client went away: the server stops streaming, having sent a few socket
        // buffers' worth at most.
        QTRY_VERIFY(server->streamsEnded());
        // The cap of 16 MiB is a sixteenth of the 256 MiB rows and leaves room for socket buffers.
        // For the row that is one byte over it is met in any case.
        QVERIFY2(server->streamedBytes() < (qint64(16) << 20),
                 qPrintable(QString::number(server->streamedBytes())));
    }

    // Compressed answers: the limit counts the bytes the body inflates to, whatever it took
    // on the wire. A body that inflates past it fails as too large, a read and an applied
    // write alike, at once and never as a time-out; a body whose stream ends early fails as
    // a bad answer that keeps its success status (the write was applied), never as a
    // success; an honest page under the limit arrives whole.
    void compressedAnswers_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");   // as sent, gzip
        QTest::addColumn<QString>("expected");  // "whole", "too large", "cut"
        // Has to match maxResponseBytes in the test function; the rows around the limit are built
        // from it.
        constexpr qsizetype limit = qsizetype(16) << 20;
        // A run of one repeated byte deflates about a thousandfold, so this body is far below the
        // limit on the wire and 16 times over it once inflated.
        const QByteArray bomb = gzip(QByteArray(qsizetype(256) << 20, '0'));
        QTest::newRow("a small body inflating past the limit, read")
            << QByteArray("GET") << 200 << bomb << "too large";
        QTest::newRow("a small body inflating past the limit, write")
            << QByteArray("POST") << 201 << bomb << "too large";
        QTest::newRow("an honest 12 MiB page")
            << QByteArray("GET") << 200 << gzip(cataloguePage(qsizetype(12) << 20)) << "whole";
        // cataloguePage() can end up to 200 bytes below its target, and the extra 4096 keep this
        // page about 3,900 bytes over the limit even so.
        QTest::newRow("a page just past the limit")
            << QByteArray("GET") << 200 << gzip(cataloguePage(limit + 4096)) << "too large";
        // Only 1 MiB when inflated, so the missing end of the stream, and not the size, is what
        // makes the two cut rows fail.
        const QByteArray honest = gzip(cataloguePage(qsizetype(1) << 20));
        QTest::newRow("a stream cut halfway, write")
            << QByteArray("POST") << 201 << honest.left(honest.size() / 2) << "cut";
        QTest::newRow("a stream cut halfway, read")
            << QByteArray("GET") << 200 << honest.left(honest.size() / 2) << "cut";
    }
    void compressedAnswers() {
        QFETCH(QByteArray, method);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        AppConfig config = configFor(server->baseUrl(), 30s);
        config.maxResponseBytes = qint64(16) << 20;
        // Only a bound for a client that waits on: the outcome is judged by its kind.
        config.requestDeadline = 60s;
        makeClient(config);
        server->route(
            "*", "/compressed",
            FakeResponse{status,
                         body,
                         {{"Content-Encoding", "gzip"}, {"Content-Type", "application/json"}}});
        const Outcome o =
            outcomeOf(method == "GET" ? api->get(QStringLiteral("/compressed"))
                                      : api->post(QStringLiteral("/compressed"), Json::object()));
        if (expected == QLatin1String("whole")) {
            QVERIFY(std::holds_alternative<ApiResponse>(o));
            const ApiResponse& answer = std::get<ApiResponse>(o);
            QCOMPARE(answer.status, status);
            // The page is compact JSON, so dumping the parsed form gives about the same length
            // back. The allowance of 400 bytes covers the up to 200 by which cataloguePage() stays
            // below 12 MiB.
            QCOMPARE(QByteArray::fromStdString(json::dump(answer.data)).size() > (12 << 20) - 400,
                     true);
            QCOMPARE(answer.data.at("data").at("items").at(0).at("name").get<std::string>(),
                     std::string("Peak Milk 400g tin"));
            return;
        }
        QVERIFY2(std::holds_alternative<TransportError>(o), "the answer was taken as whole");
        const TransportError& error = errorOf(o);
        QCOMPARE(error.kind(), TransportErrorKind::badResponse);
        // The status is kept, 201 for the writes, because it is what later tells that the server
        // had accepted the request.
        QCOMPARE(error.status(), status);
        // Whatever was inflated before the failure is thrown away; a caller does not get to see
        // part of an answer.
        QVERIFY(error.response()->data.is_null());
        const Failure failure = Failure::fromTransportError(error);
        QVERIFY(!failure.isNetworkError());
        QVERIFY(!failure.isPastDeadline());
        QCOMPARE(failure.statusCode(), std::optional<int>(status));
        // Both kinds of failure share their kind and their status, so this flag and the message
        // below are what tell them apart.
        QCOMPARE(failure.isTooLarge(), expected == QLatin1String("too large"));
        if (expected == QLatin1String("too large"))
            QCOMPARE(failure.message(), QStringLiteral("The server's answer was too large."));
        else
            QCOMPARE(failure.message(), failure_text::generic());
        // A write whose answer was not read whole was applied all the same.
        QCOMPARE(failure_rules::writeApplied(failure), true);
    }

    // A long answer is decoded on the answer worker, never on this thread: while that worker
    // is held the answer waits; once it runs, the body is what this thread makes of the same
    // bytes, JSON or not.
    void aLongAnswerIsDecodedOnTheAnswerWorker_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("type");
        Json items = Json::array();
        for (int i = 0; i < 6000; ++i)
            items.push_back(Json{{"id", "p" + std::to_string(i)}, {"price", 150.5 + i},
                                 {"name", "Peak Milk 400g tin, shelf " + std::to_string(i)}});
        const QByteArray page = json::dumpBytes(Json{{"success", true}, {"data", items}});
        QTest::newRow("JSON") << page << QByteArray("application/json");
        // Swapping each opening brace for another character stops the text from being JSON but
        // keeps its length, so this row is as long as the first.
        QTest::newRow("no JSON") << QByteArray(page).replace('{', '<') << QByteArray("text/plain");
    }
    void aLongAnswerIsDecodedOnTheAnswerWorker() {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, type);
        // Guards the premise of the test: the body has to reach the size from which an answer
        // counts as long.
        QVERIFY(body.size() >= memory::kBurstBytes);
        server->route("GET", "/long", FakeResponse{200, body, {{"Content-Type", type}}});
        // Held from before the request until release(), so the answer cannot be decoded ahead of
        // the check below.
        pazuno::test::HeldAnswerWorker worker;
        std::optional<Outcome> outcome;
        // The lambda is a temporary that is gone after this statement, while its coroutine is
        // still suspended. It therefore captures nothing: the task moves into the coroutine's
        // frame as a parameter, and out refers to a local that outlives the wait.
        [](QCoro::Task<ApiResponse> task, std::optional<Outcome>& out) -> QCoro::Task<> {
            try {
                out.emplace(co_await task);
            } catch (const TransportError& e) {
                out.emplace(e);
            }
        }(api->get(QStringLiteral("/long")), outcome);
        QVERIFY(server->waitForRequests(1));
        QTest::qWait(300);  // what the answer's arrival and a decode here would take
        QVERIFY2(!outcome, "the answer was decoded while the answer worker was held");
        worker.release();
        QTRY_VERIFY(outcome.has_value());
        QVERIFY(std::holds_alternative<ApiResponse>(*outcome));
        // Built by the same rule the client follows: the parsed value if the text is JSON,
        // otherwise the whole text as one JSON string.
        const Json expected =
            json::tryParse(std::string_view(body.constData(), static_cast<size_t>(body.size())))
                .value_or(Json(body.toStdString()));
        QVERIFY(std::get<ApiResponse>(*outcome).data == expected);
        QCOMPARE(std::get<ApiResponse>(*outcome).status, 200);
    }

    // However steadily an answer trickles in (each piece well inside the receive time-out),
    // the whole request ends at its deadline, as a time-out: a connectivity problem.
    void aTrickledAnswerEndsAtTheDeadline() {
        AppConfig config = configFor(server->baseUrl(), 5s);
        // A piece arrives every 50 ms, so the receive time-out of 5 s does not expire, and the
        // deadline of 1 s is what ends the request.
        config.requestDeadline = 1s;
        makeClient(config);
        constexpr qint64 bytes = 16 * 600;  // 16 bytes every 50 ms: half a minute
        server->setFault(QStringLiteral("/echo"),
                         {.stream = {.bytes = bytes, .chunk = 16, .everyMs = 50}});
        const Outcome o = outcomeOf(api->get(QStringLiteral("/echo")));
        const TransportError& error = errorOf(o);
        QCOMPARE(error.kind(), TransportErrorKind::receiveTimeout);
        QVERIFY(error.detail().isTimeout());
        // Past the deadline neither a response nor a status is left, whereas an answer that is too
        // large keeps its 200.
        QVERIFY(!error.response());
        const Failure failure = Failure::fromTransportError(error);
        QVERIFY(failure.isNetworkError());
        QCOMPARE(failure.message(), failure_text::timeout());
        // The kind is the same as for a plain receive time-out, so this flag is what marks the
        // deadline as the cause.
        QVERIFY(failure.isPastDeadline());
        QVERIFY(!failure.isTooLarge());
        QVERIFY(failure.transportKind() == TransportErrorKind::receiveTimeout);
        QVERIFY(!failure.statusCode());
        QTRY_VERIFY(server->streamsEnded());
        // In one second about 20 pieces of 16 bytes leave the server, some 320 bytes. Half of the
        // 9,600 is a loose bound that still shows the stream was cut short.
        QVERIFY2(server->streamedBytes() < bytes / 2,
                 qPrintable(QString::number(server->streamedBytes())));
    }

    void cancelledRequestsFailAsCancelled() {
        // The server holds its answer back, so no answer can win the race against cancel().
        server->setFault(QStringLiteral("/echo"), {.hang = true});
        auto token = std::make_shared<CancelToken>();
        auto task = api->get(QStringLiteral("/echo"), {}, token);
        // Waits until the request has reached the server, so that the cancellation meets a request
        // already under way.
        QVERIFY(server->waitForRequests(1));
        token->cancel();
        QCOMPARE(errorOf(outcomeOf(std::move(task))).kind(), TransportErrorKind::cancelled);

        // Cancelled before it left: nothing reaches the server.
        server->clearLog();
        auto early = std::make_shared<CancelToken>();
        early->cancel();
        QCOMPARE(errorOf(outcomeOf(api->get(QStringLiteral("/echo"), {}, early))).kind(),
                 TransportErrorKind::cancelled);
        // The log was emptied after the first half, so this counts the early-cancelled request
        // alone.
        QCOMPARE(server->requests().size(), 0);
    }

    void uuidsAreVersionFour() {
        QSet<QString> seen;
        for (int i = 0; i < 200; ++i) {
            const QString id = generateUuidV4();
            QVERIFY2(kUuidV4.match(id).hasMatch(), qPrintable(id));
            seen.insert(id);
        }
        // The set drops duplicates, so a size of 200 means that no id came up twice.
        QCOMPARE(seen.size(), 200);
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file
// and not in a header.
PAZUNO_TEST_MAIN(TestApiClient)
#include "tst_api_client.moc"
