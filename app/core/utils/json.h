#pragma once
// JSON on the wire and in storage. Key order is part of the contract and whole
// numbers stay apart from reals (500 is not 500.0), so everything uses
// nlohmann::ordered_json. Records are read with the field readers of
// core/utils/record_json.h, which throw JsonReadError for a field of the wrong
// kind, so a caller that reads a whole record inside one try fails the whole read.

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
// As tryParse, with nlohmann's parser callback: it sees each value as it is read and may
// change or drop it, so a long document is read without all of it held at once.
std::optional<Json> tryParse(std::string_view text, const Json::parser_callback_t& callback);
// Compact text with keys in their order.
std::string dump(const Json& value);
QByteArray dumpBytes(const Json& value);

QString toQString(const std::string& s);
std::string fromQString(const QString& s);

// The kind of a value as a short word, for error texts.
const char* kindName(const Json& value);

}  // namespace json
}  // namespace pazuno
