/*
 * Finds the address of the shop's logo, and downloads and decodes the picture at an address. The
 * lookup goes from the profile in memory to the cache and then to the server, and it checks after
 * each suspension that the same session and owner are still there. The download races a timer, and
 * its failures end in a null image with a logged reason.
 */
#include "features/sales/receipts/receipt_business_logo.h"

#include <qcoro/qcoronetworkreply.h>

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include "core/network/api_client.h"
#include "core/network/refresh_interceptor.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/liveness_guard.h"
#include "core/services/session/session_identity.h"
#include "core/services/storage/cache_service.h"
#include "core/utils/clock.h"
#include "core/widgets/remote_images.h"
#include "features/business/business_profile_source.h"
#include "features/business/repo/business_repo.h"

namespace pazuno {

namespace {
void skipped(const QString& why) {
    qInfo().noquote() << QStringLiteral("Receipt business logo skipped: ") + why;
}
}  // namespace

QCoro::Task<std::optional<QString>> receiptBusinessLogoUrl() {
    if (const auto* source = registry().maybeFind<BusinessProfileSource>()) {
        const auto profile = source->currentProfile();
        // A held profile settles the matter even when it names no logo; the cache and the server
        // are then not asked.
        if (profile && profile->data) co_return profile->data->resolvedLogoUrl();
    }
    if (const auto* cache = registry().maybeFind<CacheService>()) {
        if (auto remembered = cache->getBusinessLogoUrl()) co_return remembered;
    }
    auto* api = registry().maybeFind<ApiClient>();
    if (!api) co_return std::nullopt;
    // Session and owner are noted before the first suspension, because afterwards they may belong
    // to someone else.
    const LivenessGuard session = LivenessGuard::ofSession();
    const std::optional<QString> owner = signedInOwnerKey();
    BusinessRepo repo(*api);
    QCoro::Task<Result<business::BusinessProfile>> asking = repo.getBusinessProfile();
    const Result<business::BusinessProfile> answer = co_await asking;
    // Another session by now: this answer is of a business no longer shown.
    if (!session || signedInOwnerKey() != owner) co_return std::nullopt;
    const std::optional<QString> url = answer.fold(
        [](const business::BusinessProfile& profile) -> std::optional<QString> {
            return profile.data ? profile.data->resolvedLogoUrl() : std::nullopt;
        },
        [](const Failure& failure) -> std::optional<QString> {
            skipped(QStringLiteral("the business profile could not be read: ") + failure.message());
            return std::nullopt;
        });
    if (auto* cache = registry().maybeFind<CacheService>()) {
        // A failed save is logged and goes no further, so the address just found can still be used
        // for this receipt.
        try {
            QCoro::Task<> saving = cache->saveBusinessLogoUrl(url);
            co_await saving;
        } catch (const std::exception& e) {
            qWarning().noquote()
                << "[ReceiptPdfService] Receipt business logo address not remembered:" << e.what();
        }
    }
    // Saving suspended the coroutine again, so the earlier check no longer holds.
    if (!session || signedInOwnerKey() != owner) co_return std::nullopt;
    co_return url;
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
    // A cached copy is used without asking the server, so a picture replaced under the same
    // address may not show at once.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    QNetworkReply* reply = network.get(request);
    // The reply may be destroyed during the wait. The guard has to be tested before the pointer is
    // used again.
    const LivenessGuard replyAlive(reply);
    bool timedOut = false;
    auto timer = clock.createTimer();
    timer->start(limit, [reply, replyAlive, &timedOut] {
        // Set before abort(), which emits finished() itself and may resume the coroutine within
        // the call.
        timedOut = true;
        if (replyAlive) reply->abort();
    });
    co_await qCoro(reply).waitForFinished();
    // The callback refers to a local of this coroutine, so it must not fire after this point.
    timer->cancel();
    if (!replyAlive) co_return QImage();
    // Deletion waits for the event loop, so the error and the bytes can still be read below.
    reply->deleteLater();
    // Tested before the error, since an aborted reply also reports one and the log would then miss
    // the time limit.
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
