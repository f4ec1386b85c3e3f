/*
 * Serves scripted answers over HTTP on the loopback interface, with faults that can be injected
 * per path. A request is turned into a RecordedRequest, logged while recording is on and announced
 * by requestReceived before anything answers it. takeFault() then looks for a matching fault,
 * which can stream, drop, hold, delay or replace the reply; otherwise answer() picks a route and
 * writeResponse() puts the bytes on the socket. The public FakeApiServer methods edit the same
 * route, fault, log and held lists that request handling uses, without locks, so both belong on
 * one thread.
 */
#include "support/fake_api_server.h"

#include <algorithm>

#include <QAbstractHttpServer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace pazuno::test {

QByteArray RecordedRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return {};
}

// Tells an absent header from one sent with an empty value, which header() returns alike.
bool RecordedRequest::hasHeader(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

Json RecordedRequest::json() const { return pazuno::json::parse(body); }

FakeResponse FakeResponse::json(int status, const Json& body) {
    return FakeResponse{
        status, pazuno::json::dumpBytes(body), {{"Content-Type", "application/json"}}};
}

FakeResponse FakeResponse::ok(const Json& data, const std::string& message) {
    Json body = Json::object();
    body["success"] = true;
    body["message"] = message;
    body["data"] = data;
    return json(200, body);
}

FakeResponse FakeResponse::error(int status, const std::string& message, const std::string& code) {
    Json body = Json::object();
    body["success"] = false;
    body["message"] = message;
    Json err = Json::object();
    if (!code.empty()) err["code"] = code;
    err["message"] = message;
    body["error"] = err;
    return json(status, body);
}

namespace {

// These names are compared byte for byte with the method given to route() and with Fault::method,
// so those have to be upper case. An unlisted method becomes UNKNOWN, which a "*" route still
// matches.
QByteArray methodName(QHttpServerRequest::Method m) {
    using M = QHttpServerRequest::Method;
    switch (m) {
        case M::Get:
            return "GET";
        case M::Put:
            return "PUT";
        case M::Delete:
            return "DELETE";
        case M::Post:
            return "POST";
        case M::Head:
            return "HEAD";
        case M::Options:
            return "OPTIONS";
        case M::Patch:
            return "PATCH";
        case M::Connect:
            return "CONNECT";
        case M::Trace:
            return "TRACE";
        default:
            return "UNKNOWN";
    }
}

QByteArray reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 408:
            return "Request Timeout";
        case 409:
            return "Conflict";
        case 422:
            return "Unprocessable Entity";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// Matches "/sales/{id}" against "/sales/42"; fills params.
bool matchPattern(const QString& pattern, const QString& path, QMap<QString, QString>* params) {
    // Empty parts are skipped, so "/sales/42/" splits like "/sales/42", and "/" has no segments at
    // all.
    const auto want = pattern.split(u'/', Qt::SkipEmptyParts);
    const auto have = path.split(u'/', Qt::SkipEmptyParts);
    if (want.size() != have.size()) return false;
    // Captures gather in a local map, so a mismatch in a later segment leaves the caller's params
    // as they were.
    QMap<QString, QString> found;
    for (qsizetype i = 0; i < want.size(); ++i) {
        const QString& w = want[i];
        if (w.startsWith(u'{') && w.endsWith(u'}')) {
            found.insert(w.mid(1, w.size() - 2), have[i]);
        } else if (w != have[i]) {
            return false;
        }
    }
    if (params) *params = found;
    return true;
}

// One letter per segment: 'a' for a fixed one, 'b' for a parameter. Of two patterns
// matching the same path, the smaller shape is the more specific.
QString patternShape(const QString& pattern) {
    // "/inventory/low-stock" gives "aa" and "/inventory/{id}" gives "ab"; string comparison puts
    // "aa" first, and the leftmost difference decides.
    QString shape;
    for (const QString& segment : pattern.split(u'/', Qt::SkipEmptyParts))
        shape += segment.startsWith(u'{') && segment.endsWith(u'}') ? u'b' : u'a';
    return shape;
}

struct Route {
    QByteArray method;
    QString pattern;
    FakeApiServer::Handler handler;
};

}  // namespace

// Holds the tables and counters that FakeApiServer edits, and does the work per request.
// handleRequest() returns true on each path, which tells the base class that the request is dealt
// with, even when nothing has been written yet.
class FakeApiServer::Server final : public QAbstractHttpServer {
public:
    Server(FakeApiServer* owner, QString prefix) : m_owner(owner), m_prefix(std::move(prefix)) {}

    QString prefix() const { return m_prefix; }
    QList<Route> routes;
    QList<QPair<QString, Fault>> faults;
    QList<RecordedRequest> log;
    // A client may leave while its request is held; the QPointer turns null once the socket is
    // deleted.
    QList<QPointer<QTcpSocket>> held;
    bool recording = true;

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
        RecordedRequest rec;
        rec.method = methodName(request.method());
        rec.path = request.url().path();
        rec.encodedPath = request.url().path(QUrl::FullyEncoded);
        // With the prefix "/api/v2", "/api/v2/sales/42" becomes "/sales/42". A path outside the
        // prefix is kept whole and matched against the routes as it stands.
        rec.apiPath = rec.path.startsWith(m_prefix) ? rec.path.mid(m_prefix.size()) : rec.path;
        if (rec.apiPath.isEmpty()) rec.apiPath = QStringLiteral("/");
        const auto items = request.query().queryItems(QUrl::FullyDecoded);
        // A key that occurs more than once keeps its last value, since insert() overwrites.
        for (const auto& [k, v] : items) rec.query.insert(k, v);
        rec.headers = request.headers();
        rec.body = request.body();
        // Logged before routing, so held and dropped requests count as well. The params are still
        // empty here; answer() adds them to the log entry later.
        if (recording) log.append(rec);
        // A directly connected slot runs before the fault lookup, so a fault it sets can apply to
        // this very request.
        emit m_owner->requestReceived(rec);

        QPointer<QTcpSocket> sock(socket);
        // A stream takes precedence, then drop, then hang, then a status or the route's own
        // answer. delayMs, cutBodyAt and closeEndsBody matter just in that last case.
        if (auto fault = takeFault(rec)) {
            if (fault->stream.bytes > 0) {
                startStream(socket, fault->stream);
                return true;
            }
            // The route runs here for its effects and its answer is thrown away. Faults that
            // merely delay or cut the reply are left out, because they call answer() below and
            // would run the handler twice.
            if (fault->afterRoute && (fault->drop || fault->hang || fault->status)) answer(rec);
            if (fault->drop) {
                // Deferred to the event loop, so the socket is aborted after this function has
                // returned to the base class.
                QTimer::singleShot(0, socket, [sock] {
                    if (sock) sock->abort();
                });
                return true;
            }
            if (fault->hang) {
                held.append(sock);
                return true;
            }
            FakeResponse response;
            if (fault->status) {
                response.status = *fault->status;
                response.body = fault->body;
                response.headers = fault->headers;
                const bool typed =
                    std::any_of(response.headers.begin(), response.headers.end(),
                                [](const auto& header) {
                                    return header.first.compare("Content-Type",
                                                                Qt::CaseInsensitive) == 0;
                                });
                if (!typed)
                    response.headers.append(
                        qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
            } else {
                response = answer(rec);
            }
            const bool head = rec.method == "HEAD";
            const std::optional<qint64> cut = fault->cutBodyAt;
            const bool closeEnds = fault->closeEndsBody;
            if (fault->delayMs > 0) {
                // The socket is the timer's context, so a connection deleted during the delay
                // cancels the reply. The values are copied in because the locals are gone by then.
                QTimer::singleShot(fault->delayMs, socket, [sock, response, head, cut, closeEnds] {
                    if (sock) writeResponse(sock, response, head, cut, closeEnds);
                });
            } else {
                writeResponse(socket, response, head, cut, closeEnds);
            }
            return true;
        }
        writeResponse(socket, answer(rec), rec.method == "HEAD");
        return true;
    }

    void missingHandler(const QHttpServerRequest&, QTcpSocket* socket) override {
        writeResponse(socket, FakeResponse::error(404, "Not found", "NOT_FOUND"), false);
    }

public:
    // cutAt: only that many bytes of the body go out, then the connection closes.
    // closeEndsBody: no length is announced, and the closing connection ends the body.
    static void writeResponse(QTcpSocket* socket, const FakeResponse& response, bool head,
                              std::optional<qint64> cutAt = std::nullopt,
                              bool closeEndsBody = false) {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                         reasonPhrase(response.status) + "\r\n";
        bool hasType = false;
        for (const auto& [k, v] : response.headers) {
            if (k.compare("Content-Type", Qt::CaseInsensitive) == 0) hasType = true;
            out += k + ": " + v + "\r\n";
        }
        if (!hasType) out += "Content-Type: application/json\r\n";
        if (closeEndsBody)
            out += "Connection: close\r\n\r\n";
        else
            out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n";
        // The Content-Length above counts the whole body: 10 bytes cut at 4 announce 10 and send
        // 4, so the client can tell that the reply broke off. A HEAD reply likewise keeps the full
        // length but sends no body.
        if (!head) out += cutAt ? response.body.left(*cutAt) : response.body;
        socket->write(out);
        // disconnectFromHost() lets pending bytes go out before it closes, where abort() would
        // discard them.
        if (cutAt || closeEndsBody) socket->disconnectFromHost();
    }

    // Grows from bytesWritten, so bytes still queued in the socket are not in it.
    qint64 streamed = 0;
    int openStreams = 0;

private:
    // Writes a streamed answer (see Fault::Stream) and counts what the connection took.
    void startStream(QTcpSocket* socket, const Fault::Stream& stream) {
        static const QByteArray prefix = R"({"data":")";
        static const QByteArray suffix = R"("})";
        // The wrapper alone takes 9 + 2 bytes, so a smaller size is raised to 11 and still gives
        // valid JSON, {"data":""}.
        const qint64 total = std::max<qint64>(stream.bytes, prefix.size() + suffix.size());
        const qint64 chunk = std::max(1, stream.chunk);
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
        head += stream.lengthAnnounced
                    ? "Content-Length: " + QByteArray::number(total) + "\r\n\r\n"
                    : QByteArray("Transfer-Encoding: chunked\r\n\r\n");
        // Byte i of the body: the prefix, x's, the suffix.
        const auto bodyPart = [total](qint64 from, qint64 n) {
            // With a total of 20, bytes 0 to 8 are the prefix, 9 to 17 are x's and 18 to 19 the
            // suffix, wherever the chunk borders fall.
            QByteArray out(n, 'x');
            for (qint64 i = 0; i < n; ++i) {
                const qint64 at = from + i;
                if (at < prefix.size())
                    out[i] = prefix[at];
                else if (at >= total - suffix.size())
                    out[i] = suffix[at - (total - suffix.size())];
            }
            return out;
        };
        struct State {
            qint64 sent = 0;  // body bytes written to the socket
            bool ended = false;
        };
        auto state = std::make_shared<State>();
        QPointer<QTcpSocket> sock(socket);
        ++openStreams;
        const auto end = [this, state] {
            // The finished body, a disconnect and the socket's destruction can each report the end
            // of the same stream; the flag keeps openStreams from being lowered twice.
            if (state->ended) return;
            state->ended = true;
            --openStreams;
        };
        // One chunk; false once the stream is over (body out or client gone).
        const auto writeChunk = [=, lengthAnnounced = stream.lengthAnnounced] {
            if (state->ended) return false;
            if (!sock || sock->state() != QAbstractSocket::ConnectedState) {
                end();
                return false;
            }
            // The last chunk may be shorter: a total of 20 in chunks of 8 goes out as 8, 8 and 4.
            const qint64 n = std::min(chunk, total - state->sent);
            QByteArray out = bodyPart(state->sent, n);
            // Chunked framing puts the size in hexadecimal before the data, so 65536 bytes are
            // headed "10000".
            if (!lengthAnnounced) out = QByteArray::number(n, 16) + "\r\n" + out + "\r\n";
            state->sent += n;
            if (state->sent >= total && !lengthAnnounced) out += "0\r\n\r\n";
            sock->write(out);
            if (state->sent >= total) {
                end();
                return false;
            }
            return true;
        };
        // Every handler below reaches this server (its counts): they run in m_streams'
        // context, which goes with this server's members, before the base class deletes
        // the connections (a socket closing in its destructor says it disconnected).
        QObject::connect(socket, &QTcpSocket::bytesWritten, &m_streams,
                         [this](qint64 n) { streamed += n; });
        QObject::connect(socket, &QTcpSocket::disconnected, &m_streams, end);
        QObject::connect(socket, &QObject::destroyed, &m_streams, end);
        socket->write(head);
        if (stream.everyMs > 0) {
            // The timer belongs to the socket and is deleted with it. The headers have already
            // been written; the first chunk follows after one interval.
            auto* timer = new QTimer(socket);
            QObject::connect(timer, &QTimer::timeout, &m_streams, [timer, writeChunk] {
                if (!writeChunk()) timer->stop();
            });
            timer->start(stream.everyMs);
            return;
        }
        // As fast as the connection takes it: a little ahead of what it has accepted.
        const auto pump = [sock, writeChunk, chunk] {
            // Stops queueing at four chunks, 262144 bytes with the default size, and goes on at
            // the next bytesWritten. A client that stops reading thus stalls the stream instead of
            // letting the whole body pile up in memory.
            while (sock && sock->bytesToWrite() < 4 * chunk)
                if (!writeChunk()) return;
        };
        QObject::connect(socket, &QTcpSocket::bytesWritten, &m_streams, pump);
        pump();
    }

    std::optional<Fault> takeFault(const RecordedRequest& rec) {
        for (qsizetype i = 0; i < faults.size(); ++i) {
            auto& [path, fault] = faults[i];
            if (!fault.method.isEmpty() && fault.method != rec.method) continue;
            if (path != rec.apiPath && !matchPattern(path, rec.apiPath, nullptr)) continue;
            // Copied before the entry may be removed, since fault refers into the list.
            Fault copy = fault;
            // times = 2 goes to 1 and then to 0, where the entry is removed, so it serves two
            // requests. Zero or a negative value is not counted down and lasts until cleared.
            if (fault.times > 0 && --fault.times == 0) faults.removeAt(i);
            return copy;
        }
        return std::nullopt;
    }

    FakeResponse answer(RecordedRequest& rec) {
        // The most specific pattern answers: a fixed segment beats a parameter at the first
        // place where two matching patterns differ, so "/inventory/low-stock" is never
        // taken for the product "low-stock" whatever the order the routes were added in.
        // Among equally specific patterns the newest wins, so a test can override a
        // feature's default.
        const Route* best = nullptr;
        QString bestShape;
        QMap<QString, QString> bestParams;
        for (qsizetype i = routes.size() - 1; i >= 0; --i) {
            const Route& r = routes[i];
            if (r.method != "*" && r.method != rec.method) continue;
            QMap<QString, QString> params;
            if (!matchPattern(r.pattern, rec.apiPath, &params)) continue;
            const QString shape = patternShape(r.pattern);
            // The walk goes from newest to oldest, so skipping an equal shape leaves the newer
            // route in place.
            if (best && shape >= bestShape) continue;
            best = &r;
            bestShape = shape;
            bestParams = params;
        }
        if (!best) return FakeResponse::error(404, "Route not found", "NOT_FOUND");
        rec.params = bestParams;
        // The log holds its own copy of the request, so the parameters have to be written there
        // too.
        if (recording) log.last().params = bestParams;
        // A handler that throws answers 500: an exception must never leave the server's
        // event handling (it would end the process, and every test or demo with it).
        try {
            return best->handler(rec);
        } catch (...) {
            return FakeResponse::error(500, "Internal server error", "INTERNAL_ERROR");
        }
    }

    FakeApiServer* m_owner;
    QString m_prefix;
    // The context of the streams' handlers (see startStream).
    QObject m_streams;
};

FakeApiServer::FakeApiServer(QString apiPrefix, QObject* parent, quint16 port)
    : QObject(parent), m_server(std::make_unique<Server>(this, std::move(apiPrefix))) {
    if (m_server->listen(QHostAddress::LocalHost, port) == 0 && port == 0) {
        qFatal("FakeApiServer: cannot listen on 127.0.0.1");
    }
}

bool FakeApiServer::isListening() const { return !m_server->serverPorts().isEmpty(); }

FakeApiServer::~FakeApiServer() {
    // Clients still waiting on a hang fault are cut off while the Server and its sockets are
    // alive.
    for (const auto& s : std::as_const(m_server->held)) {
        if (s) s->abort();
    }
}

void FakeApiServer::suspend() {
    if (m_suspendedPort != 0) return;
    // Read before the listeners close, because a closed QTcpServer reports port 0. A non-zero
    // value also marks the server as suspended.
    m_suspendedPort = port();
    for (QTcpServer* listener : m_server->servers()) listener->close();
    // Kept-alive connections would still be answered: they go too.
    for (QTcpSocket* socket : m_server->findChildren<QTcpSocket*>()) socket->abort();
    m_server->held.clear();
}

bool FakeApiServer::resume() {
    if (m_suspendedPort == 0) return isListening();
    // suspend() closed the listeners without deleting them, so they can listen again. On failure
    // the port is kept: the server still counts as suspended and resume() can be tried again.
    for (QTcpServer* listener : m_server->servers())
        if (!listener->listen(QHostAddress::LocalHost, m_suspendedPort)) return false;
    m_suspendedPort = 0;
    return true;
}

quint16 FakeApiServer::port() const {
    const auto ports = m_server->serverPorts();
    return ports.isEmpty() ? 0 : ports.first();
}

QUrl FakeApiServer::origin() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()));
}

QUrl FakeApiServer::baseUrl() const { return QUrl(origin().toString() + m_server->prefix()); }

void FakeApiServer::exportAsApiBaseUrl() const {
    // Sets the variable for the whole process; nothing in this class clears it again.
    qputenv("PAZUNO_API_BASE_URL", baseUrl().toString().toUtf8());
}

void FakeApiServer::route(const QByteArray& method, const QString& pattern, Handler handler) {
    auto& routes = m_server->routes;
    // The replacement is appended, not put in the old place, because answer() treats later entries
    // as newer when shapes tie. A "*" route and a "GET" route with the same pattern are separate
    // entries.
    for (qsizetype i = 0; i < routes.size(); ++i) {
        if (routes[i].method == method && routes[i].pattern == pattern) {
            routes.removeAt(i);
            break;
        }
    }
    routes.append(Route{method, pattern, std::move(handler)});
}

void FakeApiServer::route(const QByteArray& method, const QString& pattern, FakeResponse fixed) {
    route(method, pattern, [fixed](const RecordedRequest&) { return fixed; });
}

void FakeApiServer::setFault(const QString& path, Fault fault) {
    // Keeps one fault per path string; a new one also discards whatever was left of the old one's
    // times.
    clearFault(path);
    m_server->faults.append({path, std::move(fault)});
}

void FakeApiServer::clearFault(const QString& path) {
    auto& faults = m_server->faults;
    // Compares the string as given: clearing "/sales/42" leaves a fault set on "/sales/{id}" in
    // place.
    faults.removeIf([&](const auto& f) { return f.first == path; });
}

void FakeApiServer::clearFaults() { m_server->faults.clear(); }

QList<RecordedRequest> FakeApiServer::requests() const { return m_server->log; }

QList<RecordedRequest> FakeApiServer::requests(const QByteArray& method,
                                               const QString& apiPath) const {
    QList<RecordedRequest> out;
    for (const auto& r : m_server->log) {
        if (r.method == method && r.apiPath == apiPath) out.append(r);
    }
    return out;
}

int FakeApiServer::count(const QByteArray& method, const QString& apiPath) const {
    return static_cast<int>(requests(method, apiPath).size());
}

void FakeApiServer::clearLog() { m_server->log.clear(); }

void FakeApiServer::setRecording(bool on) {
    m_server->recording = on;
    // With the log emptied and no longer filled, waitForRequests() for one or more requests runs
    // to its timeout.
    if (!on) m_server->log.clear();
}

// n is compared with the whole log, so earlier requests count too unless clearLog() was called
// first. The loop processes events because the server answers from this thread's event loop.
bool FakeApiServer::waitForRequests(int n, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (m_server->log.size() < n && t.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return m_server->log.size() >= n;
}

qint64 FakeApiServer::streamedBytes() const { return m_server->streamed; }

bool FakeApiServer::streamsEnded() const { return m_server->openStreams == 0; }

void FakeApiServer::releaseHeld(int status, const QByteArray& body) {
    // Taken out of the list first, so each held request is answered once and one held from now on
    // waits for the next call.
    const auto held = std::exchange(m_server->held, {});
    for (const auto& s : held) {
        if (s) Server::writeResponse(s, FakeResponse{status, body, {}}, false);
    }
}

int FakeApiServer::heldCount() const {
    int n = 0;
    // Entries whose client has left stay in the list, so just the connected ones are counted.
    for (const auto& s : m_server->held)
        n += (s && s->state() == QAbstractSocket::ConnectedState) ? 1 : 0;
    return n;
}

}  // namespace pazuno::test
