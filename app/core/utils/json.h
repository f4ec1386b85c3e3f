#pragma once
// JSON on the wire and in storage. Key order is part of the contract and whole
// numbers stay apart from reals (500 is not 500.0), so everything uses
// nlohmann::ordered_json. The strict readers below throw JsonReadError when a
// field is missing or of the wrong kind; a caller that reads a whole record
// inside one try (or through json::tryRead) therefore fails the whole read.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pazuno {

using Json = nlohmann::ordered_json;

class JsonReadError : public std::runtime_error {
public:
    JsonReadError(std::string path, const std::string& what)
        : std::runtime_error(path + ": " + what), m_path(std::move(path)) {}
    [[nodiscard]] const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

namespace json {

// The deepest nesting of arrays and objects a reader accepts. Copying, comparing and
// printing a value recurse once per level, so a deeper document from outside (an
// answer, a file, a stored row) would run the stack out; no record of ours comes
// near this.
inline constexpr int maxNestingDepth = 256;

// Parses text; throws JsonReadError on malformed input and nesting past maxNestingDepth. A
// number no double holds ("1e999") reads as its own text, a string: that field alone fails.
Json parse(std::string_view text);
Json parse(const QByteArray& text);
inline Json parse(const char* text) { return parse(std::string_view(text)); }
inline Json parse(const std::string& text) { return parse(std::string_view(text)); }
// Nothing where parse would throw.
std::optional<Json> tryParse(std::string_view text);
// Compact text with keys in their order.
std::string dump(const Json& value);
QByteArray dumpBytes(const Json& value);

QString toQString(const std::string& s);
std::string fromQString(const QString& s);

// The kind of a value as a short word, for error texts.
const char* kindName(const Json& value);

// A strict view of one object (or array element). Path names where it is, for errors.
class Reader {
public:
    explicit Reader(const Json& value, std::string path = "$");

    [[nodiscard]] const Json& value() const { return *m_value; }
    [[nodiscard]] const std::string& path() const { return m_path; }
    [[nodiscard]] bool has(const char* key) const;
    // True when the key is present and holds null.
    [[nodiscard]] bool isNull(const char* key) const;

    // Required fields: missing, null or another kind throws.
    [[nodiscard]] std::string string(const char* key) const;
    [[nodiscard]] QString qstring(const char* key) const;
    [[nodiscard]] std::int64_t integer(const char* key) const;  // whole numbers only
    [[nodiscard]] double real(const char* key) const;           // any number
    [[nodiscard]] bool boolean(const char* key) const;
    [[nodiscard]] Reader object(const char* key) const;
    [[nodiscard]] std::vector<Reader> array(const char* key) const;

    // Optional fields: missing or null give nothing; another kind throws.
    [[nodiscard]] std::optional<std::string> optString(const char* key) const;
    [[nodiscard]] std::optional<QString> optQString(const char* key) const;
    [[nodiscard]] std::optional<std::int64_t> optInteger(const char* key) const;
    [[nodiscard]] std::optional<double> optReal(const char* key) const;
    [[nodiscard]] std::optional<bool> optBoolean(const char* key) const;
    [[nodiscard]] std::optional<Reader> optObject(const char* key) const;
    [[nodiscard]] std::optional<std::vector<Reader>> optArray(const char* key) const;

    // The value itself, same rules.
    [[nodiscard]] std::string asString() const;
    [[nodiscard]] std::int64_t asInteger() const;
    [[nodiscard]] double asReal() const;
    [[nodiscard]] bool asBoolean() const;

private:
    [[nodiscard]] const Json* field(const char* key) const;  // null when missing
    [[nodiscard]] const Json& required(const char* key) const;
    [[nodiscard]] std::string childPath(const char* key) const;

    const Json* m_value;
    std::string m_path;
};

// Runs read(Reader) and gives nothing when any field fails; the error text goes to *error.
template <class F>
auto tryRead(const Json& value, F&& read, std::string* error = nullptr)
    -> std::optional<decltype(read(std::declval<const Reader&>()))> {
    try {
        return read(Reader(value));
    } catch (const JsonReadError& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace json
}  // namespace pazuno
