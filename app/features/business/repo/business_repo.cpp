#include "features/business/repo/business_repo.h"

#include "core/network/api_client.h"
#include "core/services/service_registry.h"

namespace pazuno {

BusinessRepo::BusinessRepo() : m_api(&registry().find<ApiClient>()) {}

QCoro::Task<Result<business::BusinessProfile>> BusinessRepo::getBusinessProfile() {
    try {
        QCoro::Task<ApiResponse> call = m_api->get(QStringLiteral("/business/profile"));
        const ApiResponse response = co_await call;
        co_return Success<business::BusinessProfile>{
            business::BusinessProfile::fromJson(response.data)};
    } catch (...) {
        co_return FailureResult{Failure::fromException(std::current_exception())};
    }
}

}  // namespace pazuno
