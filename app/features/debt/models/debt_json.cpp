/*
 * Reads one key of a JSON object at a time into a typed value. The lookups differ in strictness:
 * field tells only whether the key is there, present also treats null as absent, and required
 * throws on absence. The typed readers build on the latter two and end in wrongKind when the kind
 * does not fit. Lists come back as pointers into the caller's JSON, not as copies.
 */
#include "features/debt/models/debt_json.h"

namespace pazuno::debt_json {

void wrongKind(const char* key, const char* expected, const Json& found) {
    throw JsonReadError(std::string("$.") + key,
                        std::string("expected ") + expected + ", found " + json::kindName(found));
}

void requireObject(const Json& value, const char* what) {
    if (!value.is_object())
        throw JsonReadError("$", std::string("a ") + what + " must be an object, found " +
                                     json::kindName(value));
}

const Json* field(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

namespace {
const Json* present(const Json& object, const char* key) {
    const Json* value = field(object, key);
    return value && !value->is_null() ? value : nullptr;
}
// A null under the key passes here and is then refused by the caller's kind check, so null and a
// missing key both throw, but with different messages.
const Json* required(const Json& object, const char* key) {
    const Json* value = field(object, key);
    if (!value) throw JsonReadError(std::string("$.") + key, "required, missing");
    return value;
}
}  // namespace

QString requiredText(const Json& object, const char* key) {
    const Json* value = required(object, key);
    if (!value->is_string()) wrongKind(key, "text", *value);
    return QString::fromStdString(value->get<std::string>());
}

std::optional<QString> optionalText(const Json& object, const char* key) {
    const Json* value = present(object, key);
    if (!value) return std::nullopt;
    if (!value->is_string()) wrongKind(key, "text", *value);
    return QString::fromStdString(value->get<std::string>());
}

QString anyText(const Json& object, const char* key) {
    const Json* value = present(object, key);
    if (!value) return {};
    // Handled before the dump, which would put JSON quotes around the text.
    if (value->is_string()) return QString::fromStdString(value->get<std::string>());
    return QString::fromStdString(json::dump(*value));
}

double requiredNumber(const Json& object, const char* key) {
    const Json* value = required(object, key);
    if (!value->is_number()) wrongKind(key, "number", *value);
    return value->get<double>();
}

std::optional<double> optionalNumber(const Json& object, const char* key) {
    // Shares the kind check of the raw reader. Turning a very large integer into a double can
    // round it (beyond 2^53); the raw form keeps it.
    const auto raw = optionalRawNumber(object, key);
    if (!raw) return std::nullopt;
    return raw->get<double>();
}

std::optional<Json> optionalRawNumber(const Json& object, const char* key) {
    const Json* value = present(object, key);
    if (!value) return std::nullopt;
    if (!value->is_number()) wrongKind(key, "number", *value);
    return *value;
}

std::optional<bool> optionalFlag(const Json& object, const char* key) {
    const Json* value = present(object, key);
    if (!value) return std::nullopt;
    if (!value->is_boolean()) wrongKind(key, "true or false", *value);
    return value->get<bool>();
}

std::vector<const Json*> arrayElements(const Json& object, const char* key) {
    std::vector<const Json*> out;
    const Json* value = present(object, key);
    if (!value) return out;
    if (!value->is_array()) wrongKind(key, "list", *value);
    // The pointers are good only while object lives and its array is unchanged, so a temporary
    // must not be passed in.
    for (const Json& element : *value) out.push_back(&element);
    return out;
}

std::vector<const Json*> objectElements(const Json& object, const char* key, bool skipOthers) {
    std::vector<const Json*> out;
    // wrongKind gets the key of the list, so a bad third element of "payments" is reported at
    // "$.payments", without its index.
    for (const Json* element : arrayElements(object, key)) {
        if (element->is_object())
            out.push_back(element);
        else if (!skipOthers)
            wrongKind(key, "list of objects", *element);
    }
    return out;
}

}  // namespace pazuno::debt_json
