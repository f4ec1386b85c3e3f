#pragma once
// The HTTP client under ApiClient: QNetworkAccessManager with base options, an
// ordered chain of interceptors and our own per-request timers, so that a
// connect, a send and a receive time-out stay three distinct kinds.
//
// Besides the phases, a whole request may have a deadline and an answer a size limit.
//
// Pipeline: request steps run in order 1..n; then the request is sent; then the
// answer steps (for an accepted status) or the error steps (for anything else)
// run in order 1..n. Any step may pass the item on, answer the request, or fail
// it; answering or failing ends the pipeline for that request.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSslCertificate>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "core/network/api_types.h"
#include "core/utils/clock.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace pazuno {

// What a step decided.
struct StepOutcome {
    enum class Action { next, resolve, reject };
    Action action = Action::next;
    std::optional<ApiResponse> response;
    std::optional<TransportError> error;

    static StepOutcome next() { return {}; }
    static StepOutcome resolve(ApiResponse response) {
        return {Action::resolve, std::move(response), {}};
    }
    static StepOutcome reject(TransportError error) {
        return {Action::reject, {}, std::move(error)};
    }
};

// One stage of the pipeline. Steps not overridden pass the item on. Steps work on the
// item in place: an error step that passes on a changed error hands the change on.
// Interceptors are shared by every request and keep no per-request state.
class Interceptor {
public:
    virtual ~Interceptor() = default;
    virtual QCoro::Task<StepOutcome> onRequest(ApiRequest& request);
    virtual QCoro::Task<StepOutcome> onResponse(ApiResponse& response);
    virtual QCoro::Task<StepOutcome> onError(TransportError& error);
};

struct HttpClientOptions {
    QString baseUrl;
    // Zero means no limit for that phase.
    std::chrono::milliseconds connectTimeout{0};
    std::chrono::milliseconds sendTimeout{0};
    std::chrono::milliseconds receiveTimeout{0};
    // The longest a whole request may take, redirects included, however steadily its answer
    // arrives; past it the request fails as a receive time-out. Zero: no limit.
    std::chrono::milliseconds deadline{0};
    // The most bytes an answer's body may have. Reading stops as soon as more arrive (the
    // transfer is aborted, so memory stays bounded) and the request fails as a bad response
    // whose detail says the answer was too large. Zero: no limit.
    qint64 maxResponseBytes = 0;
    HttpHeaders headers;  // sent with every request unless the request replaces them
    QString contentType;  // the default content type of a request with a body
    bool followRedirects = true;
    // Which statuses are answers; any other fails with kind badResponse. Null: 200 to 299.
    std::function<bool(int status)> validateStatus;
    // An extra check of the server's certificate after a successful handshake; refusing
    // fails the request with kind badCertificate. Null: the system's trust alone.
    std::function<bool(const QSslCertificate& certificate, const QString& host)>
        validateCertificate;
};

class HttpClient : public QObject {
    Q_OBJECT
public:
    explicit HttpClient(HttpClientOptions options, Clock& clock = Clock::system(),
                        QObject* parent = nullptr);
    ~HttpClient() override;

    [[nodiscard]] const HttpClientOptions& options() const { return m_options; }
    [[nodiscard]] Clock& clock() const { return m_clock; }

    void addInterceptor(std::shared_ptr<Interceptor> interceptor);
    [[nodiscard]] const std::vector<std::shared_ptr<Interceptor>>& interceptors() const {
        return m_interceptors;
    }

    // A request with the base URL, the default headers and the default content type.
    [[nodiscard]] ApiRequest newRequest(QByteArray method, QString path) const;

    // Runs the request through the whole pipeline. Completes with the answer for an
    // accepted status; throws TransportError otherwise.
    QCoro::Task<ApiResponse> fetch(ApiRequest request);

    // Aborts every request in flight (they fail as cancelled) and refuses new ones.
    void close();
    [[nodiscard]] bool isClosed() const { return m_closed; }

private:
    // Where one hop of a request goes and how it is sent.
    struct Hop {
        QUrl url;
        QByteArray method;
        bool withBody = false;
    };
    QCoro::Task<ApiResponse> send(const ApiRequest& request);
    // Sends one hop. A redirect answer that may be followed completes with the answer and
    // sets *redirectTarget to the resolved location.
    // deadline: what is left of the whole request's time (zero: no limit).
    QCoro::Task<ApiResponse> sendHop(const ApiRequest& request, Hop hop,
                                     std::optional<QUrl>* redirectTarget,
                                     std::chrono::milliseconds deadline);
    [[nodiscard]] bool accepts(int status) const;

    HttpClientOptions m_options;
    Clock& m_clock;
    QNetworkAccessManager* m_nam;
    std::vector<std::shared_ptr<Interceptor>> m_interceptors;
    QSet<QNetworkReply*> m_inFlight;
    bool m_closed = false;
};

// Encodes a multipart form; sets *contentType to "multipart/form-data; boundary=...".
QByteArray encodeMultipart(const MultipartForm& form, QByteArray* contentType);

}  // namespace pazuno
