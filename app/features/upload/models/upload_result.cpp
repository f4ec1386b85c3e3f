#include "features/upload/models/upload_result.h"

namespace pazuno {

UploadResult UploadResult::fromJson(const Json& answer) {
    const json::Reader top(answer, "$");
    const auto data = top.has("data") && answer["data"].is_object() ? top.optObject("data")
                                                                    : std::optional<json::Reader>();
    const json::Reader& r = data ? *data : top;
    return {r.optQString("url").value_or(QString()), r.optQString("path").value_or(QString())};
}

Json UploadResult::toJson() const {
    Json out = Json::object();
    out["url"] = url.toStdString();
    out["path"] = path.toStdString();
    return out;
}

}  // namespace pazuno
