/*
 * Looks up the reachability service at each step and works without it: requests then go out and
 * reports are dropped. onRequest leaves the start time in the request's extras, and onError reads
 * it back from the failed request, so a failure is reported with the time its request began.
 * Answers and errors themselves pass through unchanged.
 */
#include "core/network/network_reachability_interceptor.h"

#include <QDateTime>
#include <QPointer>

#include "core/network/failure_rules.h"
#include "core/services/reachability/network_service.h"

namespace pazuno {

bool NetworkReachabilityInterceptor::isIdempotentRead(const ApiRequest& request) {
    const QByteArray method = request.method.toUpper();
    return method == "GET" || method == "HEAD";
}

// Swallows whatever the lookup or the service throws, so that reporting cannot fail the request it
// is about.
void NetworkReachabilityInterceptor::report(const std::function<void(NetworkService&)>& action) {
    try {
        if (auto* service = registry().maybeFind<NetworkService>()) action(*service);
    } catch (...) {
    }
}

QCoro::Task<StepOutcome> NetworkReachabilityInterceptor::onRequest(ApiRequest& request) {
    QPointer<NetworkService> service = registry().maybeFind<NetworkService>();
    const QDateTime now = service ? service->clock().now() : Clock::system().now();
    request.extras.insert(extra::networkRequestStartedAt, now);
    if (!service || service->isOnline()) co_return StepOutcome::next();

    // The slot is claimed before the method is looked at: a write that gets none is refused
    // without waiting for a probe, and a read that gets it goes out itself.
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
    // A missing stamp, or one of another type, leaves startedAt empty instead of passing on an
    // invalid time.
    if (stamp.typeId() == QMetaType::QDateTime) startedAt = stamp.toDateTime();
    switch (failure_rules::reachabilitySignalOf(error)) {
        case failure_rules::ReachabilitySignal::answered:
            report([](NetworkService& s) { s.reportReachable(); });
            break;
        case failure_rules::ReachabilitySignal::notReached:
            report([startedAt](NetworkService& s) { s.reportTransportFailure(startedAt); });
            break;
        case failure_rules::ReachabilitySignal::slowReply:
            report([startedAt](NetworkService& s) { s.reportTransportFailure(startedAt, false); });
            break;
        case failure_rules::ReachabilitySignal::nothing:
            break;
    }
    co_return StepOutcome::next();
}

}  // namespace pazuno
