#pragma once
// Uploads of user files to the shop's API.

#include <qcoro/qcorotask.h>

#include "core/network/api_client.h"
#include "core/network/result.h"
#include "features/upload/models/upload_result.h"

namespace pazuno {

class UploadRepo {
public:
    // The REST client is taken from the registry now.
    UploadRepo();
    explicit UploadRepo(ApiClient& api) : m_api(api) {}

    // Multipart POST "/upload/profile-picture", the file under "avatar", no text fields.
    QCoro::Task<Result<UploadResult>> uploadProfilePicture(PickedFile file);

private:
    ApiClient& m_api;
};

}  // namespace pazuno
