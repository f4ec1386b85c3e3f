#include "core/network/http_client.h"

#include <qcoro/qcorofuture.h>
#include <zlib.h>

#include <QFuture>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <coroutine>
#include <cstring>

#include "core/network/answer_worker.h"
#include "core/services/session/liveness_guard.h"
#include "core/utils/memory_release.h"

namespace pazuno {

QCoro::Task<StepOutcome> Interceptor::onRequest(ApiRequest&) { co_return StepOutcome::next(); }
QCoro::Task<StepOutcome> Interceptor::onResponse(ApiResponse&) { co_return StepOutcome::next(); }
QCoro::Task<StepOutcome> Interceptor::onError(TransportError&) { co_return StepOutcome::next(); }

namespace {

// Resumes the awaiting coroutine when the reply has finished.
struct ReplyFinished {
    QNetworkReply* reply;
    QMetaObject::Connection connection;
    bool await_ready() const noexcept { return reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> handle) {
        connection = QObject::connect(reply, &QNetworkReply::finished, reply, [this, handle] {
            QObject::disconnect(connection);
            handle.resume();
        });
    }
    void await_resume() const noexcept {}
};

// A request body that goes out once. Qt's HTTP layer sends a request again by itself, on a
// new connection, when the connection closed before any answer came (it takes that for a
// kept-alive connection the server had let go) and rewinds the body to do so. This body
// refuses to be rewound once any of it has been read, so the layer fails the request
// instead (ContentReSendError) and the server sees it once.
class SendOnceBody final : public QIODevice {
public:
    SendOnceBody(QByteArray bytes, QObject* parent) : QIODevice(parent), m_bytes(std::move(bytes)) {
        QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bytes.size(); }
    bool reset() override { return !m_read && QIODevice::reset(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 count = std::min<qint64>(maxSize, m_bytes.size() - pos());
        if (count <= 0) return 0;
        std::memcpy(data, m_bytes.constData() + pos(), static_cast<size_t>(count));
        m_read = true;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    bool m_read = false;
};

// Header and name values of a form part may not break out of their quotes or line.
QByteArray quoteFormValue(const QString& value) {
    QByteArray out = value.toUtf8();
    out.replace('"', "%22");
    out.replace('\r', "%0D");
    out.replace('\n', "%0A");
    return out;
}

Json decodeBody(const QByteArray& bytes) {
    if (bytes.isEmpty()) return nullptr;
    if (auto parsed = json::tryParse(
            std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))) {
        return std::move(*parsed);
    }
    return Json(bytes.toStdString());
}

HttpHeaders responseHeaders(QNetworkReply* reply) {
    HttpHeaders headers;
    for (const auto& [name, value] : reply->rawHeaderPairs()) headers.set(name, value);
    return headers;
}

bool isNetworkLayerError(QNetworkReply::NetworkError error) {
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

// The encodings asked for and inflated here. The network layer is not left to inflate
// answers itself: it would count the limit in the bytes on the wire, stop an honest large
// page by its own rule and say nothing of a stream that ends early.
constexpr auto kAcceptedEncodings = "gzip, deflate";

bool isInflatedEncoding(const QByteArray& encoding) {
    const QByteArray e = encoding.trimmed().toLower();
    return e == "gzip" || e == "x-gzip" || e == "deflate";
}

// Inflates a gzip or zlib stream as its pieces arrive.
class Inflater {
public:
    Inflater() { m_ready = inflateInit2(&m_stream, 15 + 32) == Z_OK; }  // gzip or zlib header
    ~Inflater() {
        if (m_ready) inflateEnd(&m_stream);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Appends what input inflates to onto out, stopping once out holds more than `cap` bytes
    // (cap 0: no cap), the caller having seen enough then. False when the stream is damaged.
    bool feed(const QByteArray& input, QByteArray& out, qint64 cap) {
        if (!m_ready) return false;
        if (input.isEmpty()) return true;
        m_fed = true;
        if (m_ended) return true;  // what follows the stream's end is not part of the body
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
        m_stream.avail_in = uInt(input.size());
        char chunk[64 * 1024];
        while (m_stream.avail_in > 0 && !m_ended && (cap <= 0 || out.size() <= cap)) {
            m_stream.next_out = reinterpret_cast<Bytef*>(chunk);
            m_stream.avail_out = sizeof chunk;
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            out.append(chunk, qsizetype(sizeof chunk - m_stream.avail_out));
            if (result == Z_STREAM_END) {
                m_ended = true;
            } else if (result == Z_BUF_ERROR) {
                break;  // needs more input
            } else if (result != Z_OK) {
                return false;
            }
        }
        return true;
    }
    // Whether the stream reached its end, or nothing was sent to inflate (an empty body).
    [[nodiscard]] bool complete() const { return m_ended || !m_fed; }

private:
    z_stream m_stream{};
    bool m_ready = false;
    bool m_fed = false;
    bool m_ended = false;
};

}  // namespace

QByteArray encodeMultipart(const MultipartForm& form, QByteArray* contentType) {
    QByteArray boundary = "pazuno-" +
                          QByteArray::number(QRandomGenerator::system()->generate64(), 16) +
                          QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    QByteArray body;
    for (const auto& field : form.fields) {
        body += "--" + boundary + "\r\n";
        body +=
            "Content-Disposition: form-data; name=\"" + quoteFormValue(field.name) + "\"\r\n\r\n";
        body += field.value.toUtf8() + "\r\n";
    }
    for (const auto& file : form.files) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + quoteFormValue(file.field) +
                "\"; filename=\"" + quoteFormValue(file.fileName) + "\"\r\n";
        // A file part carries its disposition only: no content type of its own, and the
        // form standard allows no length header on a part.
        body += "\r\n";
        body += file.bytes + "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    if (contentType) *contentType = "multipart/form-data; boundary=" + boundary;
    return body;
}

HttpClient::HttpClient(HttpClientOptions options, Clock& clock, QObject* parent)
    : QObject(parent),
      m_options(std::move(options)),
      m_clock(clock),
      m_nam(new QNetworkAccessManager(this)) {
    m_nam->setTransferTimeout(0);  // our own timers measure each phase
    // Redirects are followed by send() itself, hop by hop, so that credentials never
    // leave the origin they were meant for.
    m_nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HttpClient::~HttpClient() { close(); }

void HttpClient::addInterceptor(std::shared_ptr<Interceptor> interceptor) {
    m_interceptors.push_back(std::move(interceptor));
}

ApiRequest HttpClient::newRequest(QByteArray method, QString path) const {
    ApiRequest request;
    request.method = method.toUpper();
    request.baseUrl = m_options.baseUrl;
    request.path = std::move(path);
    request.headers = m_options.headers;
    request.contentType = m_options.contentType;
    return request;
}

bool HttpClient::accepts(int status) const {
    if (m_options.validateStatus) return m_options.validateStatus(status);
    return status >= 200 && status <= 299;
}

void HttpClient::close() {
    m_closed = true;
    const auto replies = m_inFlight;
    for (QNetworkReply* reply : replies) reply->abort();
}

QCoro::Task<ApiResponse> HttpClient::fetch(ApiRequest request) {
    // The chain is copied so that the pipeline of this request stays whole even if the
    // client changes meanwhile.
    const auto chain = m_interceptors;
    for (const auto& interceptor : chain) {
        StepOutcome step = co_await interceptor->onRequest(request);
        if (step.action == StepOutcome::Action::resolve) co_return std::move(*step.response);
        if (step.action == StepOutcome::Action::reject) throw std::move(*step.error);
    }

    std::optional<ApiResponse> response;
    std::optional<TransportError> error;
    try {
        QCoro::Task<ApiResponse> sending = send(request);
        response = co_await sending;
    } catch (const TransportError& e) {
        error = e;
    }

    if (response) {
        for (const auto& interceptor : chain) {
            StepOutcome step = co_await interceptor->onResponse(*response);
            if (step.action == StepOutcome::Action::resolve) co_return std::move(*step.response);
            if (step.action == StepOutcome::Action::reject) throw std::move(*step.error);
        }
        co_return std::move(*response);
    }

    for (const auto& interceptor : chain) {
        StepOutcome step = co_await interceptor->onError(*error);
        if (step.action == StepOutcome::Action::resolve) co_return std::move(*step.response);
        if (step.action == StepOutcome::Action::reject) throw std::move(*step.error);
    }
    throw std::move(*error);
}

namespace {

constexpr int kMaxRedirects = 10;
// How much of an answer with a size limit the network layer may hold unread.
constexpr qint64 kReadAhead = 256 * 1024;

QString traceOf(const ApiRequest& request) {
    return QStringLiteral("at HttpClient::send ") + QString::fromLatin1(request.method) + u' ' +
           request.path;
}

ErrorDetail deadlineDetail() {
    return {ErrorDetail::Type::pastDeadline,
            QStringLiteral("The whole request took longer than it may.")};
}

ErrorDetail tooLargeDetail() {
    return {ErrorDetail::Type::tooLarge, QStringLiteral("The server's answer was too large.")};
}

ErrorDetail incompleteDetail() {
    return ErrorDetail::ofText(QStringLiteral("The server's answer could not be read whole."));
}

// A request whose deadline passed fails as a receive time-out: a connection too slow to
// finish is a connectivity problem, like an answer that stopped arriving.
TransportError deadlinePassed(const ApiRequest& request) {
    return TransportError(TransportErrorKind::receiveTimeout, request, std::nullopt,
                          deadlineDetail(), {}, traceOf(request));
}

bool isRedirectStatus(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

int effectivePort(const QUrl& url) {
    return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443
                                                                                           : 80);
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           effectivePort(a) == effectivePort(b);
}

}  // namespace

QCoro::Task<ApiResponse> HttpClient::send(const ApiRequest& request) {
    // Each hop of a redirect obeys the origin rule of the first request: within the origin
    // the request goes on as it was; to another origin only a request that carries no
    // Authorization header and no body is followed (anything else could hand a token, a
    // refresh token or shop data to a third party). A redirect that is not followed is the
    // answer: with the default status rule it fails as a bad response.
    Hop hop{request.uri(), request.method, request.hasBody()};
    const bool hasCredentials = request.headers.contains("Authorization");
    // The deadline covers every hop: each gets what is left of it.
    const qint64 startedMs = m_clock.monotonicMs();
    for (int hops = 0;; ++hops) {
        std::chrono::milliseconds left{0};
        if (m_options.deadline.count() > 0) {
            left = m_options.deadline - std::chrono::milliseconds(m_clock.monotonicMs() - startedMs);
            if (left.count() <= 0) throw deadlinePassed(request);
        }
        std::optional<QUrl> target;
        QCoro::Task<ApiResponse> sending = sendHop(request, hop, &target, left);
        ApiResponse response = co_await sending;
        if (!target) co_return response;

        Hop next = hop;
        next.url = *target;
        const int status = response.status;
        if (status == 303 || ((status == 301 || status == 302) && hop.method == "POST")) {
            if (hop.method != "HEAD") next.method = "GET";
            next.withBody = false;
        }
        const QString scheme = next.url.scheme().toLower();
        const bool schemeOk =
            (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
            !(hop.url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
              scheme == QLatin1String("http"));
        const bool allowed = hops < kMaxRedirects && next.url.isValid() &&
                             !next.url.host().isEmpty() && schemeOk &&
                             (sameOrigin(hop.url, next.url) || (!hasCredentials && !next.withBody));
        if (!allowed) {
            if (accepts(status)) co_return response;
            throw TransportError(
                TransportErrorKind::badResponse, request, std::move(response),
                ErrorDetail::ofText(
                    QStringLiteral("The server answered with status %1.").arg(status)),
                {},
                traceOf(request));
        }
        hop = std::move(next);
    }
}

QCoro::Task<ApiResponse> HttpClient::sendHop(const ApiRequest& request, Hop hop,
                                             std::optional<QUrl>* redirectTarget,
                                             std::chrono::milliseconds deadline) {
    const QString trace = traceOf(request);
    if (m_closed || (request.cancelToken && request.cancelToken->isCancelled())) {
        throw TransportError(TransportErrorKind::cancelled, request, std::nullopt,
                             ErrorDetail::ofText(QStringLiteral("The request was cancelled.")), {},
                             trace);
    }
    const QUrl url = hop.url;
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        throw TransportError(TransportErrorKind::other, request, std::nullopt,
                             ErrorDetail::ofText(QStringLiteral("The request has no valid URL.")),
                             {}, trace);
    }

    QNetworkRequest qreq(url);
    qreq.setTransferTimeout(0);
    qreq.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                      QNetworkRequest::ManualRedirectPolicy);
    QByteArray payload;
    // A redirect that turned the request into a GET sends no body and so no content type.
    const bool bodyDropped = request.hasBody() && !hop.withBody;
    QByteArray contentType = bodyDropped ? QByteArray() : request.contentType.toUtf8();
    if (const auto* form = std::get_if<MultipartForm>(&request.body); form && hop.withBody) {
        payload = encodeMultipart(*form, &contentType);
    } else if (const auto* body = std::get_if<Json>(&request.body); body && hop.withBody) {
        payload = json::dumpBytes(*body);
    }
    for (const auto& [name, value] : request.headers.entries()) {
        if (name.compare("Content-Type", Qt::CaseInsensitive) == 0) continue;
        // Only encodings this client inflates itself are asked for.
        if (name.compare("Accept-Encoding", Qt::CaseInsensitive) == 0) continue;
        qreq.setRawHeader(name, value);
    }
    qreq.setRawHeader("Accept-Encoding", kAcceptedEncodings);
    if (!contentType.isEmpty()) qreq.setRawHeader("Content-Type", contentType);

    // A write that carries no idempotency key (the token refresh among them) could be
    // applied twice if sent twice: it goes out once, and a lost answer fails it.
    const bool sendOnce = hop.withBody && !payload.isEmpty() &&
                          (hop.method == "POST" || hop.method == "PATCH") &&
                          !request.headers.contains("X-Idempotency-Key");
    QNetworkReply* reply = nullptr;
    if (hop.method == "HEAD") {
        reply = m_nam->head(qreq);
    } else if (sendOnce) {
        auto* once = new SendOnceBody(payload, nullptr);
        reply = m_nam->sendCustomRequest(qreq, hop.method, once);
        once->setParent(reply);
    } else if (hop.withBody) {
        reply = m_nam->sendCustomRequest(qreq, hop.method, payload);
    } else {
        reply = m_nam->sendCustomRequest(qreq, hop.method);
    }
    // The body is taken out of the reply as it arrives and judged at once. With a size limit
    // the network layer also stops reading from the connection while a little waits unread:
    // without that it reads on however far behind this thread is, and holds it all.
    const qint64 limit = hop.method == "HEAD" ? 0 : m_options.maxResponseBytes;
    if (limit > 0) reply->setReadBufferSize(std::min<qint64>(limit + 1, kReadAhead));
    // The body as it is meant to be read: inflated, when it came compressed. With a limit,
    // the limit counts these bytes.
    QByteArray body;
    std::unique_ptr<Inflater> inflater;
    bool damagedBody = false;
    m_inFlight.insert(reply);
    // Our connections hang off this object, so they can be removed without touching the
    // reply's own: the network layer still needs those after finished (an abort emits
    // finished first and only then tells its connection to let go).
    auto watch = std::make_unique<QObject>();

    // Phases: connecting until the first body byte (or the whole request) is out; sending
    // while the body goes out, each chunk restarting the send limit; receiving from then on,
    // every arrival restarting the receive limit. An early answer ends the sending phase.
    enum class Phase { connecting, sending, receiving };
    Phase phase = Phase::connecting;
    bool uploadDone = payload.isEmpty();
    std::optional<TransportErrorKind> timedOut;
    bool pastDeadline = false;
    bool tooLarge = false;
    bool cancelledByToken = false;
    bool certificateRefused = false;
    auto connectTimer = m_clock.createTimer();
    auto sendTimer = m_clock.createTimer();
    auto receiveTimer = m_clock.createTimer();
    auto deadlineTimer = m_clock.createTimer();
    auto expire = [&timedOut, reply](TransportErrorKind kind) {
        return [&timedOut, reply, kind] {
            if (!timedOut) timedOut = kind;
            reply->abort();
        };
    };
    auto startTimer = [](ClockTimer& timer, std::chrono::milliseconds limit,
                         std::function<void()> onExpiry) {
        if (limit.count() > 0) timer.start(limit, std::move(onExpiry));
    };
    auto restartReceive = [&] {
        startTimer(*receiveTimer, m_options.receiveTimeout,
                   expire(TransportErrorKind::receiveTimeout));
    };
    auto enterReceiving = [&] {
        if (phase == Phase::receiving) return;
        phase = Phase::receiving;
        connectTimer->cancel();
        sendTimer->cancel();
        restartReceive();
    };
    auto onArrival = [&] {
        if (phase != Phase::receiving)
            enterReceiving();
        else
            restartReceive();
    };
    // Over the limit the transfer stops at once: what arrived is thrown away with the reply.
    auto overLimit = [&](qint64 bytes) {
        if (limit <= 0 || bytes <= limit || tooLarge || timedOut) return false;
        tooLarge = true;
        reply->abort();
        return true;
    };

    startTimer(*connectTimer, m_options.connectTimeout, expire(TransportErrorKind::connectTimeout));
    startTimer(*deadlineTimer, deadline, [&timedOut, &pastDeadline, reply] {
        if (!timedOut) {
            timedOut = TransportErrorKind::receiveTimeout;
            pastDeadline = true;
        }
        reply->abort();
    });
    QObject::connect(
        reply, &QNetworkReply::uploadProgress, watch.get(), [&](qint64 sent, qint64 total) {
            if (phase == Phase::receiving || sent <= 0) return;
            if (total > 0 && sent >= total) {
                uploadDone = true;
                enterReceiving();
                return;
            }
            phase = Phase::sending;
            connectTimer->cancel();
            startTimer(*sendTimer, m_options.sendTimeout, expire(TransportErrorKind::sendTimeout));
        });
    QObject::connect(reply, &QNetworkReply::requestSent, watch.get(), [&] {
        if (uploadDone) enterReceiving();
    });
    // Takes in what arrived: inflated when compressed, stopped at once past the limit or on
    // a damaged stream.
    auto takeIn = [&](const QByteArray& piece) {
        if (!inflater) {
            body += piece;
        } else if (!inflater->feed(piece, body, limit)) {
            if (!damagedBody && !tooLarge && !timedOut) {
                damagedBody = true;
                reply->abort();
            }
            return false;
        }
        return !overLimit(body.size());
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, watch.get(), [&, reply] {
        const QByteArray encoding = reply->rawHeader("Content-Encoding");
        if (!inflater && isInflatedEncoding(encoding)) inflater = std::make_unique<Inflater>();
        // An announced length over the limit ends the transfer before any of the body; a
        // compressed body's length is not what it inflates to.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!inflater && length.isValid() && overLimit(length.toLongLong())) return;
        onArrival();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, watch.get(), [&, reply] {
        if (!takeIn(reply->readAll())) return;
        onArrival();
    });
    if (m_options.validateCertificate) {
        QObject::connect(reply, &QNetworkReply::encrypted, watch.get(), [&, reply] {
            const auto chain = reply->sslConfiguration().peerCertificateChain();
            const QSslCertificate leaf = chain.isEmpty() ? QSslCertificate() : chain.first();
            if (!m_options.validateCertificate(leaf, reply->url().host())) {
                certificateRefused = true;
                reply->abort();
            }
        });
    }
    int cancelListener = 0;
    if (request.cancelToken) {
        cancelListener = request.cancelToken->addListener([&cancelledByToken, reply] {
            cancelledByToken = true;
            reply->abort();
        });
    }

    const LivenessGuard guard(this);
    ReplyFinished finished{reply, {}};
    co_await finished;

    connectTimer->cancel();
    sendTimer->cancel();
    receiveTimer->cancel();
    deadlineTimer->cancel();
    if (request.cancelToken) request.cancelToken->removeListener(cancelListener);
    if (guard) m_inFlight.remove(reply);
    watch.reset();
    reply->deleteLater();

    const auto fail = [&](TransportErrorKind kind, ErrorDetail detail,
                          std::optional<ApiResponse> answer = {}) {
        return TransportError(kind, request, std::move(answer), std::move(detail), {}, trace);
    };
    if (tooLarge) {
        // The status and headers are kept (the server did answer); the body is not.
        ApiResponse answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.headers = responseHeaders(reply);
        answer.request = request;
        throw fail(TransportErrorKind::badResponse, tooLargeDetail(), std::move(answer));
    }
    // The status and headers came, the body did not come whole: a bad answer, never a
    // success. Its status is kept: a write answered with success was applied.
    auto incomplete = [&] {
        ApiResponse answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.headers = responseHeaders(reply);
        answer.request = request;
        return fail(TransportErrorKind::badResponse, incompleteDetail(), std::move(answer));
    };
    if (damagedBody) throw incomplete();
    if (pastDeadline) throw fail(TransportErrorKind::receiveTimeout, deadlineDetail());
    if (timedOut) {
        const char* phaseText = *timedOut == TransportErrorKind::connectTimeout ? "connecting"
                                : *timedOut == TransportErrorKind::sendTimeout
                                    ? "sending the request"
                                    : "receiving the answer";
        throw fail(*timedOut,
                   {ErrorDetail::Type::timeout,
                    QStringLiteral("Timed out while %1.").arg(QLatin1String(phaseText))});
    }
    if (cancelledByToken) {
        throw fail(TransportErrorKind::cancelled,
                   ErrorDetail::ofText(QStringLiteral("The request was cancelled.")));
    }
    if (certificateRefused) {
        throw fail(
            TransportErrorKind::badCertificate,
            {ErrorDetail::Type::tls, QStringLiteral("The server's certificate was refused.")});
    }

    const QNetworkReply::NetworkError code = reply->error();
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A success status whose body then broke off (the connection closed early, the stream
    // could not be read): the answer is incomplete, not the network's failure to reach.
    const bool successStatus = statusAttribute.isValid() && statusAttribute.toInt() >= 200 &&
                               statusAttribute.toInt() < 400;
    if (successStatus && code != QNetworkReply::NoError &&
        code != QNetworkReply::OperationCanceledError) {
        throw incomplete();
    }
    if (statusAttribute.isValid() && !isNetworkLayerError(code)) {
        ApiResponse response;
        response.status = statusAttribute.toInt();
        if (!takeIn(reply->readAll())) {
            if (tooLarge) {
                response.request = request;
                response.headers = responseHeaders(reply);
                throw fail(TransportErrorKind::badResponse, tooLargeDetail(), std::move(response));
            }
            throw incomplete();
        }
        if (limit > 0 && body.size() > limit) {
            response.request = request;
            response.headers = responseHeaders(reply);
            throw fail(TransportErrorKind::badResponse, tooLargeDetail(), std::move(response));
        }
        if (inflater && !inflater->complete()) throw incomplete();
        response.headers = responseHeaders(reply);
        response.request = request;
        // Everything of the reply and of this client is read before the body is decoded: a
        // long body is decoded on the answer worker, and by the time it is done the reply
        // has been deleted and this client may have gone.
        const bool redirect =
            m_options.followRedirects && redirectTarget && isRedirectStatus(response.status);
        const bool accepted = accepts(response.status);
        const qsizetype bodyBytes = body.size();
        if (accepted && request.extras.value(extra::answerAsText).toBool()) {
            if (!body.isEmpty()) response.data = Json(body.toStdString());
        } else if (bodyBytes >= memory::kBurstBytes) {
            // Named before it is awaited: gcc 12 destroys a temporary of a co_await twice. The
            // result comes back behind a pointer: a future hands out copies of its value.
            QFuture<std::shared_ptr<Json>> decoding =
                QtConcurrent::run(&answerWorker(), [bytes = std::move(body)]() mutable {
                    auto decoded = std::make_shared<Json>(decodeBody(bytes));
                    bytes = QByteArray();
                    return decoded;
                });
            const std::shared_ptr<Json> decoded = co_await decoding;
            response.data = std::move(*decoded);
        } else {
            response.data = decodeBody(body);
        }
        // A long answer's parsed form goes once it is read: its memory is given back then.
        if (bodyBytes >= memory::kBurstBytes) memory::releaseFreedSoon();
        if (redirect) {
            if (const auto location = response.headers.value("Location");
                location && !location->isEmpty()) {
                *redirectTarget = url.resolved(QUrl::fromEncoded(*location));
                co_return response;
            }
        }
        if (accepted) co_return response;
        const int status = response.status;
        throw fail(
            TransportErrorKind::badResponse,
            ErrorDetail::ofText(QStringLiteral("The server answered with status %1.").arg(status)),
            std::move(response));
    }

    const QString errorText = reply->errorString();
    switch (code) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::UnknownNetworkError:
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyConnectionClosedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::ProxyTimeoutError:
            throw fail(TransportErrorKind::connectionError, {ErrorDetail::Type::socket, errorText});
        case QNetworkReply::RemoteHostClosedError:
            throw fail(TransportErrorKind::other, {ErrorDetail::Type::protocol, errorText});
        case QNetworkReply::SslHandshakeFailedError:
            throw fail(TransportErrorKind::other, {ErrorDetail::Type::tls, errorText});
        case QNetworkReply::OperationCanceledError:
            throw fail(TransportErrorKind::cancelled,
                       ErrorDetail::ofText(QStringLiteral("The request was aborted.")));
        case QNetworkReply::ProtocolFailure:
            throw fail(TransportErrorKind::other, {ErrorDetail::Type::protocol, errorText});
        case QNetworkReply::TimeoutError:
            // The network stack's own transfer time-out, beneath our phase timers.
            throw fail(TransportErrorKind::other, {ErrorDetail::Type::timeout, errorText});
        default:
            throw fail(TransportErrorKind::other, ErrorDetail::ofText(errorText));
    }
}

}  // namespace pazuno
