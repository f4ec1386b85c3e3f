#pragma once
// The records of the HTTP layer: the request that travels through the
// interceptor pipeline, the decoded answer, and the transport error with its
// kinds kept apart (each time-out phase, bad certificate, bad response,
// cancelled, connection error, other).

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "core/utils/json.h"

namespace pazuno {

// Header names compared without regard to letter case, in insertion order.
class HttpHeaders {
public:
    [[nodiscard]] bool contains(const QByteArray& name) const;
    // The first value of that name; nothing when absent.
    [[nodiscard]] std::optional<QByteArray> value(const QByteArray& name) const;
    // Replaces every earlier value of that name.
    void set(const QByteArray& name, const QByteArray& value);
    void remove(const QByteArray& name);
    [[nodiscard]] const QList<QPair<QByteArray, QByteArray>>& entries() const { return m_entries; }
    [[nodiscard]] bool isEmpty() const { return m_entries.isEmpty(); }

private:
    QList<QPair<QByteArray, QByteArray>> m_entries;
};

using QueryParameters = QList<QPair<QString, QString>>;

// A request can be cancelled through its token from anywhere; a cancelled request
// fails with the kind cancelled.
class CancelToken {
public:
    void cancel();
    [[nodiscard]] bool isCancelled() const { return m_cancelled; }
    int addListener(std::function<void()> onCancel);
    void removeListener(int id);

private:
    bool m_cancelled = false;
    int m_nextId = 1;
    std::map<int, std::function<void()>> m_listeners;
};
using CancelTokenPtr = std::shared_ptr<CancelToken>;

// A multipart form: text fields, then file parts, each in its order.
struct MultipartForm {
    struct Field {
        QString name;
        QString value;
    };
    struct File {
        QString field;
        QString fileName;
        QByteArray bytes;
    };
    QList<Field> fields;
    QList<File> files;
};

// Request extras used by the pipeline (travel with the request, never sent).
namespace extra {
inline const QString authInterceptorPinned = QStringLiteral("authInterceptorPinned");
inline const QString networkRequestStartedAt = QStringLiteral("_networkRequestStartedAt");
inline const QString refreshInterceptorSessionEpoch =
    QStringLiteral("refreshInterceptorSessionEpoch");
inline const QString refreshInterceptorRetried = QStringLiteral("refreshInterceptorRetried");
// Set on a failed request by the refresh interceptor when the session ends under it.
inline const QString refreshInterceptorSessionEnded =
    QStringLiteral("refreshInterceptorSessionEnded");
// Set by a caller that reads a long answer its own way: an accepted answer's body comes
// back as its text (ApiResponse::data a JSON string; null when empty), not parsed. An
// answer refused by its status is parsed as any other, for its error.
inline const QString answerAsText = QStringLiteral("answerAsText");
}  // namespace extra

struct ApiRequest {
    using Body = std::variant<std::monostate, Json, MultipartForm>;

    QByteArray method = "GET";  // upper case
    QString baseUrl;
    QString path;  // as the caller gave it, e.g. "/inventory"
    QueryParameters query;
    HttpHeaders headers;
    QVariantMap extras;
    Body body;
    QString contentType;
    CancelTokenPtr cancelToken;

    // Base URL, path and query joined. An absolute http(s) path stands on its own.
    // Invalid when the parts do not make a URL.
    [[nodiscard]] QUrl uri() const;
    [[nodiscard]] bool hasBody() const { return !std::holds_alternative<std::monostate>(body); }
    [[nodiscard]] bool extraIsTrue(const QString& key) const;
};

struct ApiResponse {
    int status = 0;
    // The decoded body: JSON when the body parses, the text itself when it does not, null
    // when the body is empty.
    Json data;
    HttpHeaders headers;
    ApiRequest request;
};

enum class TransportErrorKind {
    connectTimeout,
    sendTimeout,
    receiveTimeout,
    transformTimeout,  // decoding the answer took too long
    badCertificate,    // the certificate check of the client refused the server
    badResponse,       // the server answered with a status that is not accepted
    cancelled,
    connectionError,  // no connection could be made
    other,
};
QString transportErrorKindName(TransportErrorKind kind);

// What lies beneath a transport error, as far as the classification rules care.
struct ErrorDetail {
    enum class Type {
        none,
        text,          // a plain description
        socket,        // a socket failure of the network layer
        tls,           // a TLS failure (handshake or certificate)
        protocol,      // the HTTP protocol layer failed (e.g. connection closed while reading)
        timeout,       // an operation beneath the request ran out of time
        tooLarge,      // the answer was larger than the client reads
        pastDeadline,  // the whole request took longer than its deadline
    };
    Type type = Type::none;
    QString text;

    static ErrorDetail ofText(QString t) { return {Type::text, std::move(t)}; }
    [[nodiscard]] bool isTls() const { return type == Type::tls; }
    [[nodiscard]] bool isSocket() const { return type == Type::socket; }
    [[nodiscard]] bool isProtocol() const { return type == Type::protocol; }
    // A time-out of any kind, the whole request's deadline included.
    [[nodiscard]] bool isTimeout() const {
        return type == Type::timeout || type == Type::pastDeadline;
    }
    [[nodiscard]] bool isTooLarge() const { return type == Type::tooLarge; }
    [[nodiscard]] bool isPastDeadline() const { return type == Type::pastDeadline; }
};

// A failed request. Thrown by the HTTP client; carries the answer when the server gave one.
class TransportError : public std::exception {
public:
    TransportError(TransportErrorKind kind, ApiRequest request,
                   std::optional<ApiResponse> response = {}, ErrorDetail detail = {},
                   QString message = {}, QString stackTrace = {});

    [[nodiscard]] TransportErrorKind kind() const { return m_kind; }
    [[nodiscard]] const ApiRequest& request() const { return m_request; }
    [[nodiscard]] ApiRequest& request() { return m_request; }
    [[nodiscard]] const std::optional<ApiResponse>& response() const { return m_response; }
    [[nodiscard]] const ErrorDetail& detail() const { return m_detail; }
    [[nodiscard]] const QString& message() const { return m_message; }
    [[nodiscard]] const QString& stackTrace() const { return m_stackTrace; }
    [[nodiscard]] std::optional<int> status() const {
        return m_response ? std::optional<int>(m_response->status) : std::nullopt;
    }

    // Kind, method, path and status; never a body or a header value.
    [[nodiscard]] const char* what() const noexcept override { return m_what.c_str(); }
    [[nodiscard]] QString describe() const { return QString::fromStdString(m_what); }

private:
    TransportErrorKind m_kind;
    ApiRequest m_request;
    std::optional<ApiResponse> m_response;
    ErrorDetail m_detail;
    QString m_message;
    QString m_stackTrace;
    std::string m_what;
};

// Raised by network code outside the REST client when a socket fails.
class SocketFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// Raised when an awaited operation runs out of time.
class OperationTimeout : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Per-call extras of ApiClient::post.
struct CallOptions {
    HttpHeaders headers;  // merged over the defaults
    QVariantMap extras;
    QByteArray method;    // empty = POST
    QString contentType;  // empty = the default
};

// A random UUID, version 4, in lower-case canonical form, from the system's
// cryptographically secure generator.
QString generateUuidV4();

}  // namespace pazuno
