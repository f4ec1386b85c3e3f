/*
 * Sends one request on the caller's access manager and runs the event loop until the reply ends,
 * then copies status, error and body out of it.
 */
#include "support/raw_http.h"

#include <qcoro/qcoronetworkreply.h>

#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include "support/test_environment.h"

namespace pazuno::test {

Json RawReply::json() const { return pazuno::json::parse(body); }

RawReply sendRaw(QNetworkAccessManager& nam, const QByteArray& method, const QUrl& url,
                 const QByteArray& body, const QList<QPair<QByteArray, QByteArray>>& headers,
                 int timeoutMs) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // Set after the JSON content type, so a caller's own Content-Type replaces it.
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    request.setTransferTimeout(timeoutMs);
    // A HEAD sent as a custom verb would wait for a body; use the real HEAD operation.
    QNetworkReply* reply =
        method == "HEAD" ? nam.head(request) : nam.sendCustomRequest(request, method, body);
    await([](QNetworkReply* r) -> QCoro::Task<> { co_await r; }(reply), std::chrono::seconds(10));
    // A reply that got no HTTP status, as from a dropped connection, has no such attribute and
    // toInt() gives 0.
    RawReply out{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->error(),
                 reply->readAll()};
    reply->deleteLater();
    return out;
}

}  // namespace pazuno::test
