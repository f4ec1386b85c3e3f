#include "core/network/network_reachability_interceptor.h"

#include <QDateTime>
#include <QPointer>

#include "core/network/failure.h"
#include "core/services/network_service.h"

namespace pazuno {

bool NetworkReachabilityInterceptor::isIdempotentRead(const ApiRequest& request) {
    const QByteArray method = request.method.toUpper();
    return method == "GET" || method == "HEAD";
}

void NetworkReachabilityInterceptor::report(const std::function<void(NetworkService&)>& action) {
    try {
        if (auto* service = registry().maybeFind<NetworkService>()) action(*service);
    } catch (...) {
    }
}

bool NetworkReachabilityInterceptor::isTransportFailure(const TransportError& error) {
    switch (error.kind()) {
        case TransportErrorKind::connectionError:
        case TransportErrorKind::connectTimeout:
        case TransportErrorKind::badCertificate:
            return true;
        default:
            break;
    }
    const ErrorDetail& detail = error.detail();
    if (detail.isSocket() || detail.isTls() || detail.isProtocol()) return true;
    for (const QString* text : {&error.message(), &detail.text}) {
        if (text->contains(QLatin1String("Failed host lookup")) ||
            text->contains(QLatin1String("SocketException"))) {
            return true;
        }
    }
    return false;
}

QCoro::Task<StepOutcome> NetworkReachabilityInterceptor::onRequest(ApiRequest& request) {
    QPointer<NetworkService> service = registry().maybeFind<NetworkService>();
    const QDateTime now = service ? service->clock().now() : Clock::system().now();
    request.extras.insert(extra::networkRequestStartedAt, now);
    if (!service || service->isOnline()) co_return StepOutcome::next();

    bool allowed = service->claimProbeSlot();
    if (allowed && !isIdempotentRead(request)) {
        // A write goes out only when the probe in flight (or a new one) finds the server.
        allowed = co_await service->checkReachability();
    }
    if (!allowed) {
        co_return StepOutcome::reject(TransportError(
            TransportErrorKind::connectionError, request, std::nullopt,
            ErrorDetail::ofText(QStringLiteral("No internet connection detected."))));
    }
    co_return StepOutcome::next();
}

QCoro::Task<StepOutcome> NetworkReachabilityInterceptor::onResponse(ApiResponse&) {
    report([](NetworkService& s) { s.reportReachable(); });
    co_return StepOutcome::next();
}

QCoro::Task<StepOutcome> NetworkReachabilityInterceptor::onError(TransportError& error) {
    std::optional<QDateTime> startedAt;
    const QVariant stamp = error.request().extras.value(extra::networkRequestStartedAt);
    if (stamp.typeId() == QMetaType::QDateTime) startedAt = stamp.toDateTime();
    if (error.response()) {
        report([](NetworkService& s) { s.reportReachable(); });
    } else if (isTransportFailure(error)) {
        report([startedAt](NetworkService& s) { s.reportTransportFailure(startedAt); });
    } else if (error.kind() == TransportErrorKind::receiveTimeout ||
               error.kind() == TransportErrorKind::sendTimeout) {
        report([startedAt](NetworkService& s) { s.reportTransportFailure(startedAt, false); });
    }
    co_return StepOutcome::next();
}

}  // namespace pazuno
