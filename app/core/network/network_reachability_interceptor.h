#pragma once
// First step of the REST pipeline. Stamps every request with its start time;
// while the server is marked unreachable it refuses requests at once with
// "No internet connection detected.", except one per recovery interval (a read
// goes out and serves as the probe; a write only after a probe says the server
// is reachable). It reports every answer and every transport failure to the
// reachability service, as failure_rules::reachabilitySignalOf reads the error.

#include <functional>

#include "core/network/http_client.h"

namespace pazuno {

class NetworkService;

class NetworkReachabilityInterceptor final : public Interceptor {
public:
    QCoro::Task<StepOutcome> onRequest(ApiRequest& request) override;
    QCoro::Task<StepOutcome> onResponse(ApiResponse& response) override;
    QCoro::Task<StepOutcome> onError(TransportError& error) override;

private:
    static bool isIdempotentRead(const ApiRequest& request);
    static void report(const std::function<void(NetworkService&)>& action);
};

}  // namespace pazuno
