#include "features/sales/receipts/receipt_business_logo.h"

#include <qcoro/qcoronetworkreply.h>

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include "core/services/cache_service.h"
#include "core/services/service_registry.h"
#include "core/utils/clock.h"
#include "core/widgets/remote_images.h"

namespace pazuno {

namespace {
void skipped(const QString& why) {
    qInfo().noquote() << QStringLiteral("Receipt business logo skipped: ") + why;
}
}  // namespace

std::optional<QString> cachedBusinessLogoUrl() {
    if (auto* cache = registry().maybeFind<CacheService>()) return cache->getBusinessLogoUrl();
    return std::nullopt;
}

QCoro::Task<QImage> fetchReceiptBusinessLogo(QNetworkAccessManager& network,
                                             std::optional<QString> url, Clock& clock,
                                             std::chrono::milliseconds limit) {
    if (!url || url->trimmed().isEmpty()) co_return QImage();
    const QUrl source = remoteImageSource(*url);
    if (source.isEmpty()) {
        skipped(QStringLiteral("not an http or https address"));
        co_return QImage();
    }
    QNetworkRequest request(source);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    QPointer<QNetworkReply> reply = network.get(request);
    bool timedOut = false;
    auto timer = clock.createTimer();
    timer->start(limit, [reply, &timedOut] {
        timedOut = true;
        if (reply) reply->abort();
    });
    co_await qCoro(reply.data()).waitForFinished();
    timer->cancel();
    if (!reply) co_return QImage();
    reply->deleteLater();
    if (timedOut) {
        skipped(QStringLiteral("no answer within %1 ms").arg(limit.count()));
        co_return QImage();
    }
    if (reply->error() != QNetworkReply::NoError) {
        skipped(reply->errorString());
        co_return QImage();
    }
    const QByteArray bytes = reply->readAll();
    if (bytes.isEmpty()) {
        skipped(QStringLiteral("the file is empty"));
        co_return QImage();
    }
    QImage image = QImage::fromData(bytes);
    if (image.isNull()) skipped(QStringLiteral("the file is not a picture"));
    co_return image;
}

}  // namespace pazuno
