#pragma once
// The server's answer to an upload: where the stored file can be fetched.

#include <QString>

#include "core/utils/json.h"

namespace pazuno {

struct UploadResult {
    QString url;
    QString path;

    // From "data" when the answer has that object, else from the top level; each text
    // defaults to empty. A present value of another kind throws JsonReadError.
    static UploadResult fromJson(const Json& answer);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const UploadResult&, const UploadResult&) = default;
};

}  // namespace pazuno
