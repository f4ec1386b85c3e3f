#pragma once
// The business profile requests over the shared REST client, which is taken from the
// registry when the repository is made. It holds no state of its own; every operation
// returns a Result and never throws.

#include <qcoro/qcorotask.h>

#include "core/network/result.h"
#include "features/business/models/business.h"

namespace pazuno {

class ApiClient;

class BusinessRepo {
public:
    // Over the registered ApiClient (looked up now: it must be registered).
    BusinessRepo();
    explicit BusinessRepo(ApiClient& api) : m_api(&api) {}

    // GET "/business/profile"; the whole answer body is read by BusinessProfile::fromJson.
    // A transport error, an error status or an unreadable answer gives a failure.
    QCoro::Task<Result<business::BusinessProfile>> getBusinessProfile();

private:
    ApiClient* m_api;
};

}  // namespace pazuno
