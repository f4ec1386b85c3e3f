#pragma once
// The business requests over the shared REST client, which is taken from the registry
// when the repository is made: the profile (read and change), the analytics of a date
// range and the referrals. It holds no state of its own; every operation returns a Result
// and never throws.

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/network/result.h"
#include "features/business/models/analytics_model.h"
#include "features/business/models/business.h"
#include "features/business/models/referral_model.h"

namespace pazuno {

class ApiClient;
struct PickedFile;

class BusinessRepo {
public:
    // Over the registered ApiClient (looked up now: it must be registered).
    BusinessRepo();
    explicit BusinessRepo(ApiClient& api) : m_api(&api) {}

    // GET "/business/profile"; the whole answer body is read by BusinessProfile::fromJson.
    // A transport error, an error status or an unreadable answer gives a failure.
    QCoro::Task<Result<business::BusinessProfile>> getBusinessProfile();
    // PUT "/business/profile": the body (an object) as JSON, or, with a logo, as a
    // multipart form of the same PUT: every non-null entry as a text field holding its text
    // form, and the logo's bytes as the file part "logo" under the file's own name. The
    // answer is read like the GET's.
    QCoro::Task<Result<business::BusinessProfile>> updateBusinessProfile(
        Json body, std::optional<PickedFile> logo);
    // GET "/business/analytics" with "startDate" and "endDate" (YYYY-MM-DD texts).
    QCoro::Task<Result<business::AnalyticsModel>> getAnalytics(QString startDate, QString endDate);
    // GET "/business/referrals".
    QCoro::Task<Result<business::ReferralStatusResponse>> getReferrals();

private:
    ApiClient* m_api;
};

}  // namespace pazuno
