#pragma once
// The strict field readers of the debt records and pages: each throws JsonReadError
// naming the key when a value has the wrong JSON kind (or a required one is missing),
// so one bad field fails the whole answer.

#include <QString>
#include <optional>
#include <vector>

#include "core/utils/json.h"

namespace pazuno::debt_json {

[[noreturn]] void wrongKind(const char* key, const char* expected, const Json& found);
// Throws unless value is a JSON object.
void requireObject(const Json& value, const char* what);
// The value under key, or null when absent.
const Json* field(const Json& object, const char* key);

// Text that must be present.
QString requiredText(const Json& object, const char* key);
// Absent or null: none; text: the text; another kind throws.
std::optional<QString> optionalText(const Json& object, const char* key);
// Any value as its text form (a number 7 is "7"); absent or null: "".
QString anyText(const Json& object, const char* key);

// A number of any JSON kind that must be present.
double requiredNumber(const Json& object, const char* key);
std::optional<double> optionalNumber(const Json& object, const char* key);
// The number as sent (integer or real).
std::optional<Json> optionalRawNumber(const Json& object, const char* key);
// Absent or null: none; true or false; another kind throws.
std::optional<bool> optionalFlag(const Json& object, const char* key);

// The elements of an optional array (absent or null: none; another kind throws).
std::vector<const Json*> arrayElements(const Json& object, const char* key);
// Its object elements: others are skipped (skipOthers) or throw.
std::vector<const Json*> objectElements(const Json& object, const char* key, bool skipOthers);

}  // namespace pazuno::debt_json
