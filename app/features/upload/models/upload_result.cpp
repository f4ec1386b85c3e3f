/*
 * Reads the server's upload answer into a url and a path, and writes such a record back as a flat
 * JSON object.
 */
#include "features/upload/models/upload_result.h"

#include "core/utils/record_json.h"

namespace pazuno {

UploadResult UploadResult::fromJson(const Json& answer) {
    using namespace record_json;
    objectAt(answer, "$");
    const Json* data = present(answer, "data");
    const bool nested = data && data->is_object();
    const Json& record = nested ? *data : answer;
    // The path handed to the readers matches the level the texts are taken from.
    const char* where = nested ? "$.data" : "$";
    return {optionalText(record, "url", where).value_or(QString()),
            optionalText(record, "path", where).value_or(QString())};
}

Json UploadResult::toJson() const {
    Json out = Json::object();
    out["url"] = url.toStdString();
    out["path"] = path.toStdString();
    return out;
}

}  // namespace pazuno
