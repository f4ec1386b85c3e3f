#include "core/utils/json.h"

namespace pazuno::json {

namespace {

// True when no array or object in text nests deeper than the limit. One pass over
// the bytes, outside strings only; malformed text is left to the parser.
bool nestingWithinLimit(std::string_view text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxNestingDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

}  // namespace

Json parse(std::string_view text) {
    if (!nestingWithinLimit(text))
        throw JsonReadError("$",
                            "nested deeper than " + std::to_string(maxNestingDepth) + " levels");
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // parse_error for malformed text, out_of_range for a number no double holds.
        throw JsonReadError("$", std::string("malformed JSON: ") + e.what());
    }
}

Json parse(const QByteArray& text) {
    return parse(std::string_view(text.constData(), static_cast<size_t>(text.size())));
}

std::optional<Json> tryParse(std::string_view text) {
    if (!nestingWithinLimit(text)) return std::nullopt;
    Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return std::optional<Json>(std::move(value));
}

std::string dump(const Json& value) {
    // Replace invalid UTF-8 rather than throwing: a text from the outside must not crash a dump.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

QByteArray dumpBytes(const Json& value) { return QByteArray::fromStdString(dump(value)); }

QString toQString(const std::string& s) { return QString::fromStdString(s); }
std::string fromQString(const QString& s) { return s.toStdString(); }

const char* kindName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "object";
        case Json::value_t::array:
            return "array";
        case Json::value_t::string:
            return "string";
        case Json::value_t::boolean:
            return "boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "integer";
        case Json::value_t::number_float:
            return "real";
        case Json::value_t::binary:
            return "binary";
        case Json::value_t::discarded:
            return "discarded";
    }
    return "unknown";
}

Reader::Reader(const Json& value, std::string path) : m_value(&value), m_path(std::move(path)) {}

const Json* Reader::field(const char* key) const {
    if (!m_value->is_object()) {
        throw JsonReadError(m_path, std::string("expected object, found ") + kindName(*m_value));
    }
    auto it = m_value->find(key);
    return it == m_value->end() ? nullptr : &*it;
}

std::string Reader::childPath(const char* key) const { return m_path + "." + key; }

const Json& Reader::required(const char* key) const {
    const Json* v = field(key);
    if (!v || v->is_null()) throw JsonReadError(childPath(key), "missing");
    return *v;
}

bool Reader::has(const char* key) const { return m_value->is_object() && m_value->contains(key); }

bool Reader::isNull(const char* key) const {
    if (!m_value->is_object()) return false;
    auto it = m_value->find(key);
    return it != m_value->end() && it->is_null();
}

namespace {
std::string expectString(const Json& v, const std::string& path) {
    if (!v.is_string())
        throw JsonReadError(path, std::string("expected string, found ") + kindName(v));
    return v.get<std::string>();
}
std::int64_t expectInteger(const Json& v, const std::string& path) {
    if (v.is_number_integer()) {
        if (v.is_number_unsigned() &&
            v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
            throw JsonReadError(path, "integer out of range");
        }
        return v.get<std::int64_t>();
    }
    throw JsonReadError(path, std::string("expected integer, found ") + kindName(v));
}
double expectReal(const Json& v, const std::string& path) {
    if (!v.is_number())
        throw JsonReadError(path, std::string("expected number, found ") + kindName(v));
    return v.get<double>();
}
bool expectBoolean(const Json& v, const std::string& path) {
    if (!v.is_boolean())
        throw JsonReadError(path, std::string("expected boolean, found ") + kindName(v));
    return v.get<bool>();
}
}  // namespace

std::string Reader::string(const char* key) const {
    return expectString(required(key), childPath(key));
}
QString Reader::qstring(const char* key) const { return QString::fromStdString(string(key)); }
std::int64_t Reader::integer(const char* key) const {
    return expectInteger(required(key), childPath(key));
}
double Reader::real(const char* key) const { return expectReal(required(key), childPath(key)); }
bool Reader::boolean(const char* key) const { return expectBoolean(required(key), childPath(key)); }

Reader Reader::object(const char* key) const {
    const Json& v = required(key);
    if (!v.is_object())
        throw JsonReadError(childPath(key), std::string("expected object, found ") + kindName(v));
    return Reader(v, childPath(key));
}

std::vector<Reader> Reader::array(const char* key) const {
    const Json& v = required(key);
    if (!v.is_array())
        throw JsonReadError(childPath(key), std::string("expected array, found ") + kindName(v));
    std::vector<Reader> out;
    out.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i)
        out.emplace_back(v[i], childPath(key) + "[" + std::to_string(i) + "]");
    return out;
}

#define PAZUNO_OPT(getter)                       \
    const Json* v = field(key);                  \
    if (!v || v->is_null()) return std::nullopt; \
    return getter;

std::optional<std::string> Reader::optString(const char* key) const {PAZUNO_OPT(expectString(
    *v, childPath(key)))} std::optional<QString> Reader::optQString(const char* key) const {
    PAZUNO_OPT(QString::fromStdString(expectString(
        *v,
        childPath(key))))} std::optional<std::int64_t> Reader::optInteger(const char* key) const {
    PAZUNO_OPT(expectInteger(
        *v, childPath(key)))} std::optional<double> Reader::optReal(const char* key) const {
    PAZUNO_OPT(expectReal(
        *v, childPath(key)))} std::optional<bool> Reader::optBoolean(const char* key) const {
    PAZUNO_OPT(expectBoolean(
        *v, childPath(key)))} std::optional<Reader> Reader::optObject(const char* key) const {
    PAZUNO_OPT(object(key))} std::optional<std::vector<Reader>> Reader::optArray(const char* key)
    const {PAZUNO_OPT(array(key))}
#undef PAZUNO_OPT

std::string Reader::asString() const {
    return expectString(*m_value, m_path);
}
std::int64_t Reader::asInteger() const { return expectInteger(*m_value, m_path); }
double Reader::asReal() const { return expectReal(*m_value, m_path); }
bool Reader::asBoolean() const { return expectBoolean(*m_value, m_path); }

}  // namespace pazuno::json
