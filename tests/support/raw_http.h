#pragma once
// Plain HTTP requests for tests of the servers themselves (the fake and local API),
// below the application's REST client: any method, body and headers, nothing added
// but "Content-Type: application/json".

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QPair>
#include <QUrl>

#include "core/utils/json.h"

class QNetworkAccessManager;

namespace pazuno::test {

struct RawReply {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    // The body as JSON (throws JsonReadError when it is not JSON).
    [[nodiscard]] Json json() const;
};

RawReply sendRaw(QNetworkAccessManager& nam, const QByteArray& method, const QUrl& url,
                 const QByteArray& body = {},
                 const QList<QPair<QByteArray, QByteArray>>& headers = {}, int timeoutMs = 5000);

}  // namespace pazuno::test
