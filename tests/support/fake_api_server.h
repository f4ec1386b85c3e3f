#pragma once
// A stateful fake of the shop's REST API, served over real HTTP on 127.0.0.1
// at a free port. Features add the routes they use and answer as the real
// server does. A fault table per path can override the status and body, delay
// or hold an answer, or drop the connection; every request is logged with its
// headers and body.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include "core/utils/json.h"

class QTcpSocket;

namespace pazuno::test {

struct RecordedRequest {
    QByteArray method;    // "GET", "POST", "HEAD", ...
    QString path;         // without the query, e.g. "/api/v2/sales/42"
    QString apiPath;      // path below the API prefix, e.g. "/sales/42"
    QString encodedPath;  // the path as sent, percent-encoding kept
    QMap<QString, QString> query;
    QMap<QString, QString> params;  // from {name} segments of the route pattern
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // First header of that name (case-insensitive); empty when absent.
    [[nodiscard]] QByteArray header(const QByteArray& name) const;
    [[nodiscard]] bool hasHeader(const QByteArray& name) const;
    // The body parsed as JSON (throws JsonReadError when it is not JSON).
    [[nodiscard]] Json json() const;
};

struct FakeResponse {
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    static FakeResponse json(int status, const Json& body);
    // {"success": true, "message": message, "data": data}
    static FakeResponse ok(const Json& data, const std::string& message = "OK");
    // {"success": false, "message": message, "error": {"code": code, "message": message}}
    static FakeResponse error(int status, const std::string& message, const std::string& code = {});
};

struct Fault {
    std::optional<int> status;  // answer with this status (and body) instead of the route
    QByteArray body;
    int delayMs = 0;    // wait before answering
    bool hang = false;  // never answer (the connection stays open)
    bool drop = false;  // close the connection without answering
    // With hang or drop: the route runs first (its effects land on the server), then the
    // answer is held or the connection dropped: a reply lost after the server acted. With
    // status: the route runs first, then this status and body go out in place of its
    // answer: a reply spoilt after the server acted.
    bool afterRoute = false;
    int times = -1;     // how many requests it applies to; -1 = until cleared
    QByteArray method;  // empty = every method
    // With bytes set: a 200 answer streamed in place of the route's, its body the JSON
    // object {"data":"xx…x"} of that many bytes, written `chunk` bytes at a time, one chunk
    // every `everyMs` (0: as fast as the connection takes them), its length announced in a
    // Content-Length header or (lengthAnnounced false) sent chunked. The stream stops when
    // the whole body is out or the client goes away.
    struct Stream {
        qint64 bytes = 0;
        int chunk = 64 * 1024;
        int everyMs = 0;
        bool lengthAnnounced = true;
    };
    Stream stream;
    // With status: headers of that answer (Content-Type is application/json unless given).
    QList<QPair<QByteArray, QByteArray>> headers;
    // When set: the answer (the route's own, after the route ran, or the status and body
    // above) announces its whole length, but only this many bytes of its body go out before
    // the connection closes: a body cut short on the way.
    std::optional<qint64> cutBodyAt;
    // The answer announces no length and says "Connection: close": the connection closes
    // after it, and a body cut short (cutBodyAt) reads as a whole one.
    bool closeEndsBody = false;
};

class FakeApiServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<FakeResponse(const RecordedRequest&)>;

    // Listens on 127.0.0.1 (never another interface) at port, a free one when 0. The
    // API lives under apiPrefix. Failing to listen on a free port is fatal; on a given
    // port isListening() tells.
    explicit FakeApiServer(QString apiPrefix = QStringLiteral("/api/v2"), QObject* parent = nullptr,
                           quint16 port = 0);
    ~FakeApiServer() override;

    [[nodiscard]] bool isListening() const;
    [[nodiscard]] quint16 port() const;
    // http://127.0.0.1:<port>/api/v2
    [[nodiscard]] QUrl baseUrl() const;
    // http://127.0.0.1:<port>
    [[nodiscard]] QUrl origin() const;
    // Also sets PAZUNO_API_BASE_URL so the application under test talks to this server.
    void exportAsApiBaseUrl() const;

    // Adds a route. pattern is below the API prefix ("/sales/{id}"); method "*" matches any.
    // A later route of the same method and pattern replaces the earlier one.
    void route(const QByteArray& method, const QString& pattern, Handler handler);
    // Convenience: a fixed answer.
    void route(const QByteArray& method, const QString& pattern, FakeResponse fixed);
    // Routes that match nothing answer 404 with an error body; a handler that throws
    // answers 500.

    // Faults by path below the API prefix (exact path, or a route pattern with {names}).
    void setFault(const QString& path, Fault fault);
    void clearFault(const QString& path);
    void clearFaults();

    [[nodiscard]] QList<RecordedRequest> requests() const;
    [[nodiscard]] QList<RecordedRequest> requests(const QByteArray& method,
                                                  const QString& apiPath) const;
    [[nodiscard]] int count(const QByteArray& method, const QString& apiPath) const;
    void clearLog();
    // Off: requests are no longer kept (a long-running server must not grow with them).
    void setRecording(bool on);
    // Runs the event loop until at least n requests are logged or the timeout passes.
    bool waitForRequests(int n, int timeoutMs = 5000);

    // A server that went away and came back: suspend() stops listening and drops every
    // open connection (clients see refused connections); the routes and whatever they
    // hold stay. resume() listens again on the same port; false when it cannot.
    void suspend();
    bool resume();
    [[nodiscard]] bool isSuspended() const { return m_suspendedPort != 0; }

    // The bytes streamed answers have handed to their connections so far (headers
    // included): what a client that stops reading early let through.
    [[nodiscard]] qint64 streamedBytes() const;
    // Whether no streamed answer is still being written.
    [[nodiscard]] bool streamsEnded() const;

    // Answers every request held by a hang fault with status (and body).
    void releaseHeld(int status = 200, const QByteArray& body = "{}");
    [[nodiscard]] int heldCount() const;

signals:
    void requestReceived(const pazuno::test::RecordedRequest& request);

private:
    class Server;
    std::unique_ptr<Server> m_server;
    quint16 m_suspendedPort = 0;
};

}  // namespace pazuno::test
