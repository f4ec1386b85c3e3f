// The fake API server is what every client test stands on, so its fault table
// and request log are checked here over real HTTP.

#include <qcoro/qcoronetworkreply.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

#include "support/fake_api_server.h"
#include "support/raw_http.h"
#include "support/test_environment.h"

using pazuno::Json;
using pazuno::test::FakeApiServer;
using pazuno::test::FakeResponse;
using pazuno::test::Fault;
using pazuno::test::RecordedRequest;

namespace {
using Outcome = pazuno::test::RawReply;

Outcome send(QNetworkAccessManager& nam, const QByteArray& method, const QUrl& url,
             const QByteArray& body = {}, int timeoutMs = 5000) {
    return pazuno::test::sendRaw(nam, method, url, body, {{"X-Request-ID", "req-1"}}, timeoutMs);
}
}  // namespace

class TestFakeApiServer : public QObject {
    Q_OBJECT
private slots:
    void routesAnswerAndTheLogRecords() {
        FakeApiServer server;
        QVERIFY(server.baseUrl().toString().startsWith("http://127.0.0.1:"));
        int created = 0;
        server.route("POST", "/sales", [&](const RecordedRequest& r) {
            Json sale = r.json();
            sale["id"] = "srv-" + std::to_string(++created);
            return FakeResponse::ok(sale, "Sale recorded");
        });
        server.route("GET", "/sales/{id}", [](const RecordedRequest& r) {
            return FakeResponse::ok(Json{{"id", r.params.value("id").toStdString()}});
        });
        QNetworkAccessManager nam;
        auto posted =
            send(nam, "POST", QUrl(server.baseUrl().toString() + "/sales"), R"({"total":500})");
        QCOMPARE(posted.status, 200);
        const Json body = pazuno::json::parse(posted.body);
        QCOMPARE(body["data"]["id"].get<std::string>(), std::string("srv-1"));
        QVERIFY(body["data"]["total"].is_number_integer());
        auto got = send(nam, "GET", QUrl(server.baseUrl().toString() + "/sales/42?page=2"));
        QCOMPARE(pazuno::json::parse(got.body)["data"]["id"].get<std::string>(), std::string("42"));
        auto missing = send(nam, "GET", QUrl(server.baseUrl().toString() + "/nowhere"));
        QCOMPARE(missing.status, 404);

        QCOMPARE(server.requests().size(), 3);
        const auto post = server.requests("POST", "/sales").first();
        QCOMPARE(post.body, QByteArray(R"({"total":500})"));
        QCOMPARE(post.header("x-request-id"), QByteArray("req-1"));
        const auto get = server.requests("GET", "/sales/42").first();
        QCOMPARE(get.query.value("page"), QString("2"));
        QCOMPARE(get.params.value("id"), QString("42"));
    }

    // A handler that throws answers 500, and the server goes on answering.
    void aThrowingHandlerAnswers500() {
        FakeApiServer server;
        server.route("POST", "/sync/batch", [](const RecordedRequest& r) {
            // What reading a malformed body carelessly does: a JSON type error.
            return FakeResponse::ok(Json{{"type", r.json().value("type", std::string())}});
        });
        server.route("GET", "/boom", [](const RecordedRequest&) -> FakeResponse { throw 42; });
        QNetworkAccessManager nam;
        const auto typed =
            send(nam, "POST", QUrl(server.baseUrl().toString() + "/sync/batch"), R"({"type":5})");
        QCOMPARE(typed.status, 500);
        QCOMPARE(pazuno::json::parse(typed.body)["error"]["code"], Json("INTERNAL_ERROR"));
        QCOMPARE(send(nam, "GET", QUrl(server.baseUrl().toString() + "/boom")).status, 500);
        QCOMPARE(send(nam, "POST", QUrl(server.baseUrl().toString() + "/sync/batch"),
                      R"({"type":"sale.create"})")
                     .status,
                 200);
    }

    // A fixed sub-path is never taken for a parameter, whichever route was added last;
    // the same pattern added again replaces the first.
    void theMostSpecificRouteAnswers_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("answeredBy");
        QTest::newRow("fixed sub-path") << "/inventory/unit-suggestions"
                                        << "suggestions";
        QTest::newRow("fixed, added before the parameter") << "/inventory/low-stock"
                                                           << "low";
        QTest::newRow("parameter") << "/inventory/p-7"
                                   << "product p-7";
        QTest::newRow("fixed under a parameter") << "/inventory/p-7/units"
                                                 << "units of p-7";
        QTest::newRow("parameter after a fixed segment") << "/inventory/p-7/units/Crate"
                                                         << "unit Crate";
    }
    void theMostSpecificRouteAnswers() {
        QFETCH(QString, path);
        QFETCH(QString, answeredBy);
        FakeApiServer server;
        const auto says = [](const QString& text) {
            return [text](const RecordedRequest& r) {
                QString answer = text;
                for (auto it = r.params.begin(); it != r.params.end(); ++it)
                    answer.replace(u'{' + it.key() + u'}', it.value());
                return FakeResponse::ok(Json{{"by", answer.toStdString()}});
            };
        };
        server.route("GET", "/inventory/low-stock", says("low"));
        server.route("GET", "/inventory/{id}/{what}/{name}", says("wrong {id}"));
        server.route("GET", "/inventory/{id}/units/{name}", says("unit {name}"));
        server.route("GET", "/inventory/{id}", says("first {id}"));
        server.route("GET", "/inventory/{id}", says("product {id}"));
        server.route("GET", "/inventory/{id}/units", says("units of {id}"));
        server.route("GET", "/inventory/unit-suggestions", says("suggestions"));
        server.route("GET", "/inventory/{id}/{what}", says("wrong {id}"));
        QNetworkAccessManager nam;
        const auto got = send(nam, "GET", QUrl(server.baseUrl().toString() + path));
        QCOMPARE(got.status, 200);
        QCOMPARE(
            QString::fromStdString(pazuno::json::parse(got.body)["data"]["by"].get<std::string>()),
            answeredBy);
    }

    void faultTable() {
        FakeApiServer server;
        server.route("GET", "/ping", FakeResponse::ok(Json::object()));
        const QUrl url(server.baseUrl().toString() + "/ping");
        QNetworkAccessManager nam;

        // Status and body override, limited to two requests.
        server.setFault("/ping", Fault{.status = 503, .body = R"({"message":"busy"})", .times = 2});
        QCOMPARE(send(nam, "GET", url).status, 503);
        QCOMPARE(send(nam, "GET", url).body, QByteArray(R"({"message":"busy"})"));
        QCOMPARE(send(nam, "GET", url).status, 200);

        // Drop: the connection closes with no answer.
        server.setFault("/ping", Fault{.drop = true});
        const auto dropped = send(nam, "GET", url);
        QCOMPARE(dropped.status, 0);
        QVERIFY(dropped.error != QNetworkReply::NoError);

        // A body cut short: the route's answer and its whole length, then the connection closes
        // after the first bytes of the body.
        server.setFault("/ping", Fault{.times = 1, .cutBodyAt = 5});
        const auto cut = send(nam, "GET", url);
        QCOMPARE(cut.status, 200);
        QCOMPARE(cut.error, QNetworkReply::RemoteHostClosedError);
        QVERIFY(cut.body.size() <= 5);
        // The same cut with no length announced and "Connection: close": the client reads
        // the first bytes as a whole answer.
        server.setFault("/ping", Fault{.times = 1, .cutBodyAt = 5, .closeEndsBody = true});
        const auto unannounced = send(nam, "GET", url);
        QCOMPARE(unannounced.status, 200);
        QCOMPARE(unannounced.error, QNetworkReply::NoError);
        QCOMPARE(unannounced.body.size(), 5);

        // Hang: no answer until released; the client's own time-out ends it.
        server.setFault("/ping", Fault{.hang = true});
        const auto hung = send(nam, "GET", url, {}, 300);
        QCOMPARE(hung.error, QNetworkReply::OperationCanceledError);

        // Delay: answered late but answered; a method filter leaves other methods alone.
        server.setFault("/ping", Fault{.delayMs = 150, .method = "GET"});
        QElapsedTimer t;
        t.start();
        QCOMPARE(send(nam, "GET", url).status, 200);
        QVERIFY(t.elapsed() >= 140);
        QCOMPARE(send(nam, "HEAD", url).status, 404);  // no HEAD route, and no delay fault

        server.clearFaults();
        QCOMPARE(send(nam, "GET", url).status, 200);
        // The client may resend a GET once after a dropped connection, so at least seven.
        QVERIFY(server.count("GET", "/ping") >= 7);
        QCOMPARE(server.requests().last().method, QByteArray("GET"));
    }

    void heldRequestsCanBeReleased() {
        FakeApiServer server;
        server.setFault("/slow", Fault{.hang = true});
        QNetworkAccessManager nam;
        QNetworkRequest request(QUrl(server.baseUrl().toString() + "/slow"));
        QNetworkReply* reply = nam.get(request);
        QVERIFY(server.waitForRequests(1));
        QTRY_COMPARE(server.heldCount(), 1);
        QVERIFY(!reply->isFinished());
        server.releaseHeld(202, R"({"ok":true})");
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 202);
        reply->deleteLater();
    }

    // A server destroyed while it streams answers (paced, or as fast as the client reads)
    // ends them with itself: a client sees its connection close, and nothing of the
    // streams runs on once the server is going (the sanitized build checks the latter).
    void aServerGoneMidStreamEndsItsStreams() {
        auto server = std::make_unique<FakeApiServer>();
        server->setFault("/paced", {.stream = {.bytes = 1 << 20, .chunk = 16, .everyMs = 1000}});
        server->setFault("/fast", {.stream = {.bytes = qint64(64) << 20}});
        QNetworkAccessManager nam;
        std::vector<std::unique_ptr<QNetworkReply>> replies;
        for (const char* path : {"/paced", "/fast"}) {
            QNetworkRequest request(QUrl(server->baseUrl().toString() + path));
            replies.emplace_back(nam.get(request));
        }
        // This client stops reading: the fast stream waits on a full connection.
        replies.back()->setReadBufferSize(1024);
        QVERIFY(server->waitForRequests(2));
        QTRY_VERIFY(!server->streamsEnded() && server->streamedBytes() > 4096);
        server.reset();
        QTRY_VERIFY(replies.front()->isFinished());
        QVERIFY(replies.front()->error() != QNetworkReply::NoError);
    }

    // A suspended server refuses connections, also on a connection kept alive from
    // before; resumed on the same port it answers with what its routes held.
    void suspendedServerRefusesAndResumesWithItsState() {
        FakeApiServer server;
        int posted = 0;
        server.route("POST", "/sales", [&](const RecordedRequest&) {
            return FakeResponse::ok(Json{{"count", ++posted}});
        });
        const QUrl url(server.baseUrl().toString() + "/sales");
        const quint16 port = server.port();
        QNetworkAccessManager nam;
        QCOMPARE(send(nam, "POST", url, "{}").status, 200);

        server.suspend();
        QVERIFY(server.isSuspended());
        const auto refused = send(nam, "POST", url, "{}", 2000);
        QVERIFY2(refused.status == 0, qPrintable(QString::number(refused.status)));
        QCOMPARE(posted, 1);

        QVERIFY(server.resume());
        QVERIFY(!server.isSuspended());
        QCOMPARE(server.port(), port);
        const auto again = send(nam, "POST", url, "{}");
        QCOMPARE(again.status, 200);
        QCOMPARE(pazuno::json::parse(again.body)["data"]["count"].get<int>(), 2);
    }
};

PAZUNO_TEST_MAIN(TestFakeApiServer)
#include "tst_fake_api_server.moc"
