#pragma once
// The one client of the shop's JSON REST API. Built once at start-up from the
// production configuration and registered for the whole run; every repository
// takes it from the registry. Requests pass, in this order: reachability,
// request id, UI language, idempotency key, bearer token, token refresh and
// breadcrumbs. Operations complete with the decoded answer for a status from
// 200 to 299 and otherwise throw TransportError; they never answer from a
// cache and never retry by themselves (only the refresh retries, once).

#include <QVariant>
#include <memory>
#include <optional>

#include "core/config/app_config.h"
#include "core/network/http_client.h"

namespace pazuno {

// A file picked by the user: its path, and its bytes when they are already in memory.
struct PickedFile {
    QString path;
    std::optional<QByteArray> bytes;

    // The part of the path after the last "/" or "\": never a full local path.
    [[nodiscard]] QString fileName() const;
};

class ApiClient {
public:
    explicit ApiClient(AppConfig config, Clock& clock = Clock::system());
    ~ApiClient();
    ApiClient(const ApiClient&) = delete;
    ApiClient& operator=(const ApiClient&) = delete;

    [[nodiscard]] const AppConfig& config() const { return m_config; }
    [[nodiscard]] HttpClient& httpClient() const { return *m_client; }

    QCoro::Task<ApiResponse> get(QString path, QueryParameters queryParameters = {},
                                 CancelTokenPtr cancelToken = {});
    // As get, but an accepted answer comes back as its text, not parsed
    // (extra::answerAsText): for a long answer its reader reads its own way.
    QCoro::Task<ApiResponse> getText(QString path);
    QCoro::Task<ApiResponse> post(QString path, std::optional<Json> data = std::nullopt,
                                  CallOptions options = {}, CancelTokenPtr cancelToken = {});
    QCoro::Task<ApiResponse> put(QString path, Json body);
    QCoro::Task<ApiResponse> patch(QString path, std::optional<Json> data = std::nullopt);
    QCoro::Task<ApiResponse> deleteRequest(QString path, std::optional<Json> data = std::nullopt);
    // A multipart form: every present field as a text field (absent ones are left out), then
    // every file under fileField with its base name.
    QCoro::Task<ApiResponse> multipart(QString path, QList<QPair<QString, QVariant>> fields,
                                       QString fileField, QList<PickedFile> files,
                                       QByteArray method = "POST");

    // Base URL, time-outs, deadline and answer limit of the configuration; JSON content type
    // and accept headers.
    static HttpClientOptions baseOptionsFor(const AppConfig& config);

    // The number of write requests started in this process (refused ones included). Only
    // its changes matter. Each one is also a write for the shared freshness rule
    // (core/utils/freshness.h).
    [[nodiscard]] static qint64 mutationCount();

private:
    QCoro::Task<ApiResponse> write(ApiRequest request);
    // PUT, PATCH and DELETE: counted as a mutation, then sent with the optional JSON body.
    QCoro::Task<ApiResponse> sendWrite(QByteArray method, QString path, std::optional<Json> body);
    static void countMutation();

    AppConfig m_config;
    std::shared_ptr<HttpClient> m_client;
};

}  // namespace pazuno
