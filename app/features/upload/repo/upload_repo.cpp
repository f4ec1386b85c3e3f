/*
 * Sends a picked picture to the API as multipart form data and reads the answer into an
 * UploadResult.
 */
#include "features/upload/repo/upload_repo.h"

#include "core/network/repo_request.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/utils/record_json.h"

namespace pazuno {

UploadRepo::UploadRepo() : m_api(registry().find<ApiClient>()) {}

QCoro::Task<Result<UploadResult>> UploadRepo::uploadProfilePicture(PickedFile file) {
    // The request lambda holds the client and not this, so it does not depend on the repository
    // still being there.
    ApiClient* client = &m_api;
    return repo::request<UploadResult>(
        [client, file = std::move(file)] {
            return client->multipart(QStringLiteral("/upload/profile-picture"), {},
                                     QStringLiteral("avatar"), {file});
        },
        [](const ApiResponse& response) {
            return UploadResult::fromJson(record_json::objectAt(response.data, "$"));
        });
}

}  // namespace pazuno
