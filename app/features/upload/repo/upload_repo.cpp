#include "features/upload/repo/upload_repo.h"

#include "core/services/lifecycle/service_registry.h"

namespace pazuno {

UploadRepo::UploadRepo() : m_api(registry().find<ApiClient>()) {}

QCoro::Task<Result<UploadResult>> UploadRepo::uploadProfilePicture(PickedFile file) {
    try {
        QCoro::Task<ApiResponse> call =
            m_api.multipart(QStringLiteral("/upload/profile-picture"), {}, QStringLiteral("avatar"),
                            {std::move(file)});
        const ApiResponse response = co_await call;
        if (!response.data.is_object())
            throw JsonReadError(
                "$", std::string("expected object, found ") + json::kindName(response.data));
        co_return Success<UploadResult>{UploadResult::fromJson(response.data)};
    } catch (...) {
        co_return FailureResult{Failure::fromException(std::current_exception())};
    }
}

}  // namespace pazuno
