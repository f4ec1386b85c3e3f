/*
 * Turns each call into an ApiRequest and sends it through one HttpClient, whose interceptor chain
 * the constructor sets up. Reads go straight to fetch, while writes first raise a process-wide
 * counter and then leave through write. Failures are not caught here, so they reach the caller
 * from the awaited task.
 */
#include "core/network/api_client.h"

#include <QFile>

#include "core/network/interceptors.h"
#include "core/network/network_reachability_interceptor.h"
#include "core/network/refresh_interceptor.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/utils/freshness.h"

namespace pazuno {

namespace {
// Shared by all clients of the process. It is a plain integer without a lock, so it relies on
// writes being started from one thread.
qint64 g_mutationCount = 0;

// The text of a form field: a bool becomes true or false, and the number 12 becomes "12".
QString textForm(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value.toString();
}
}  // namespace

QString PickedFile::fileName() const {
    // lastIndexOf gives -1 for a separator that is missing, so the larger index is the last
    // separator of either kind. In "C:\pics/a.png" the indexes are 7 and 2, and the name starts at
    // 8. With neither present the whole path is the name.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return cut < 0 ? path : path.mid(cut + 1);
}

HttpClientOptions ApiClient::baseOptionsFor(const AppConfig& config) {
    HttpClientOptions options;
    options.baseUrl = config.baseUrl;
    options.connectTimeout = config.connectTimeout;
    options.sendTimeout = config.sendTimeout;
    options.receiveTimeout = config.receiveTimeout;
    options.deadline = config.requestDeadline;
    options.maxResponseBytes = config.maxResponseBytes;
    options.headers.set("Content-Type", "application/json");
    options.headers.set("Accept", "application/json");
    options.contentType = QStringLiteral("application/json");
    return options;
}

ApiClient::ApiClient(AppConfig config, Clock& clock) : m_config(std::move(config)) {
    m_client = std::make_shared<HttpClient>(baseOptionsFor(m_config), clock);
    auto language =
        std::make_shared<AcceptLanguageInterceptor>(&AcceptLanguageInterceptor::appLanguage);
    auto auth = std::make_shared<AuthInterceptor>(&AuthInterceptor::storedToken);
    // Points at the member, because the parameter config has already been moved from. The refresh
    // client and this client thus work from the same configuration.
    auto refreshClient = RefreshInterceptor::buildRefreshClient(&m_config, clock);
    auto refresh = std::make_shared<RefreshInterceptor>(refreshClient);
    RefreshInterceptor::setSharedRefreshClient(refreshClient);
    RefreshInterceptor::setClock(clock);

    // Added in the order in which a request has to pass them. Moving a line changes what a later
    // interceptor finds already set on the request.
    m_client->addInterceptor(std::make_shared<NetworkReachabilityInterceptor>());
    m_client->addInterceptor(std::make_shared<RequestIdInterceptor>());
    m_client->addInterceptor(std::move(language));
    m_client->addInterceptor(std::make_shared<IdempotencyInterceptor>());
    m_client->addInterceptor(std::move(auth));
    m_client->addInterceptor(std::move(refresh));
    m_client->addInterceptor(std::make_shared<CrashlyticsNetworkInterceptor>());

    // The plain HTTP client: the refresh interceptor fetches its retries through it so that
    // they run the whole pipeline again.
    registry().put<HttpClient>(m_client, {.tag = {}, .permanent = true});
}

ApiClient::~ApiClient() = default;

qint64 ApiClient::mutationCount() { return g_mutationCount; }
// Runs before a request is built, so the count also rises for a write that later fails. Tasks
// start eagerly, so the caller sees the new count as soon as the call returns, even before
// awaiting it.
void ApiClient::countMutation() {
    ++g_mutationCount;
    noteShopWrite();
}

// The parameters are taken by value because the coroutine can outlive the caller's own variables.
QCoro::Task<ApiResponse> ApiClient::get(QString path, QueryParameters queryParameters,
                                        CancelTokenPtr cancelToken) {
    ApiRequest request = m_client->newRequest("GET", std::move(path));
    request.query = std::move(queryParameters);
    request.cancelToken = std::move(cancelToken);
    // The task is named before it is awaited for the same compiler reason as in onAnswerWorker.
    QCoro::Task<ApiResponse> call = m_client->fetch(std::move(request));
    ApiResponse response = co_await call;
    co_return response;
}

QCoro::Task<ApiResponse> ApiClient::getText(QString path) {
    ApiRequest request = m_client->newRequest("GET", std::move(path));
    // Must be a real bool: extraIsTrue does not accept the text "true" or the number 1.
    request.extras.insert(extra::answerAsText, true);
    QCoro::Task<ApiResponse> call = m_client->fetch(std::move(request));
    ApiResponse response = co_await call;
    co_return response;
}

// The common exit of the writes. It does not count, so a new caller must call countMutation first.
QCoro::Task<ApiResponse> ApiClient::write(ApiRequest request) {
    return m_client->fetch(std::move(request));
}

QCoro::Task<ApiResponse> ApiClient::post(QString path, std::optional<Json> data,
                                         CallOptions options, CancelTokenPtr cancelToken) {
    countMutation();
    ApiRequest request = m_client->newRequest(
        options.method.isEmpty() ? QByteArray("POST") : options.method, std::move(path));
    // set ignores letter case, so a header of the call replaces a default of the same name instead
    // of being sent beside it.
    for (const auto& [name, value] : options.headers.entries()) request.headers.set(name, value);
    for (auto it = options.extras.cbegin(); it != options.extras.cend(); ++it)
        request.extras.insert(it.key(), it.value());
    if (!options.contentType.isEmpty()) request.contentType = options.contentType;
    // Without data the body is left alone. A Json null is different: it is a value and becomes the
    // body.
    if (data) request.body = std::move(*data);
    request.cancelToken = std::move(cancelToken);
    QCoro::Task<ApiResponse> call = write(std::move(request));
    ApiResponse response = co_await call;
    co_return response;
}

// Not a coroutine itself: it counts, builds the request and hands back the task of write directly.
QCoro::Task<ApiResponse> ApiClient::sendWrite(QByteArray method, QString path,
                                              std::optional<Json> body) {
    countMutation();
    ApiRequest request = m_client->newRequest(std::move(method), std::move(path));
    if (body) request.body = std::move(*body);
    return write(std::move(request));
}

QCoro::Task<ApiResponse> ApiClient::put(QString path, Json body) {
    // The Json becomes a filled optional, so a PUT carries a body even when that Json is null.
    return sendWrite("PUT", std::move(path), std::move(body));
}

QCoro::Task<ApiResponse> ApiClient::patch(QString path, std::optional<Json> data) {
    return sendWrite("PATCH", std::move(path), std::move(data));
}

QCoro::Task<ApiResponse> ApiClient::deleteRequest(QString path, std::optional<Json> data) {
    return sendWrite("DELETE", std::move(path), std::move(data));
}

QCoro::Task<ApiResponse> ApiClient::multipart(QString path, QList<QPair<QString, QVariant>> fields,
                                              QString fileField, QList<PickedFile> files,
                                              QByteArray method) {
    countMutation();
    ApiRequest request = m_client->newRequest(method.toUpper(), std::move(path));
    MultipartForm form;
    for (const auto& [name, value] : fields) {
        // An empty string is neither invalid nor null, so it is sent as an empty field. To leave a
        // field out, pass an invalid QVariant.
        if (!value.isValid() || value.isNull()) continue;
        form.fields.append({name, textForm(value)});
    }
    for (const PickedFile& file : files) {
        QByteArray bytes;
        // Bytes in memory win over the path, even when there are zero of them; the disk is then
        // not touched.
        if (file.bytes) {
            bytes = *file.bytes;
        } else {
            QFile f(file.path);
            if (!f.open(QIODevice::ReadOnly)) {
                // Leaves before anything is sent, so one unreadable file stops the whole form,
                // although the write is already counted. The message names only the base name,
                // which keeps local folders out of it.
                throw TransportError(
                    TransportErrorKind::other, request, std::nullopt,
                    ErrorDetail::ofText(
                        QStringLiteral("The file %1 could not be read.").arg(file.fileName())));
            }
            bytes = f.readAll();
        }
        form.files.append({fileField, file.fileName(), std::move(bytes)});
    }
    request.body = std::move(form);
    // Replaces the JSON type that the client's options carry.
    request.contentType = QStringLiteral("multipart/form-data");
    QCoro::Task<ApiResponse> call = write(std::move(request));
    ApiResponse response = co_await call;
    co_return response;
}

}  // namespace pazuno
