#include "core/utils/json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace pazuno::json {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether token, a number as JSON writes it, is beyond what a double holds (its value
// overflows; one that underflows reads as 0 and stays). False for text that is not a JSON
// number: it is left to the parser.
bool overflows(std::string_view token) {
    std::size_t at = 0;
    if (at < token.size() && token[at] == '-') ++at;
    const std::size_t wholeFrom = at;
    while (at < token.size() && isDigit(token[at])) ++at;
    const std::size_t wholeEnd = at;
    if (wholeEnd == wholeFrom || (token[wholeFrom] == '0' && wholeEnd - wholeFrom > 1))
        return false;
    std::size_t fractionFrom = at, fractionEnd = at;
    if (at < token.size() && token[at] == '.') {
        fractionFrom = ++at;
        while (at < token.size() && isDigit(token[at])) ++at;
        fractionEnd = at;
        if (fractionEnd == fractionFrom) return false;
    }
    // The exponent, saturated far beyond any double's.
    constexpr long long saturated = 1'000'000;
    long long exponent = 0;
    if (at < token.size() && (token[at] == 'e' || token[at] == 'E')) {
        ++at;
        bool negative = false;
        if (at < token.size() && (token[at] == '+' || token[at] == '-'))
            negative = token[at++] == '-';
        const std::size_t from = at;
        while (at < token.size() && isDigit(token[at]))
            exponent = std::min(saturated, exponent * 10 + (token[at++] - '0'));
        if (at == from) return false;
        if (negative) exponent = -exponent;
    }
    if (at != token.size()) return false;
    // The power of ten of the first significant digit.
    long long magnitude = 0;
    std::size_t first = wholeFrom;
    while (first < wholeEnd && token[first] == '0') ++first;
    if (first < wholeEnd) {
        magnitude = static_cast<long long>(wholeEnd - first) - 1;
    } else {
        std::size_t digit = fractionFrom;
        while (digit < fractionEnd && token[digit] == '0') ++digit;
        if (digit == fractionEnd) return false;  // zero
        magnitude = -static_cast<long long>(digit - fractionFrom) - 1;
    }
    magnitude += exponent;
    constexpr int largest = std::numeric_limits<double>::max_exponent10;  // 308
    if (magnitude != largest) return magnitude > largest;
    // Near the largest double: its rounding decides (as the parser's own reading does).
    double value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    return error == std::errc::result_out_of_range || !std::isfinite(value);
}

// What one pass over the bytes outside strings finds: whether arrays and objects nest
// deeper than the limit, and where the numbers are that no double holds. Malformed text
// is left to the parser.
struct Scan {
    bool tooDeep = false;
    std::vector<std::pair<std::size_t, std::size_t>> overflowing;  // offset, length
};

Scan scan(std::string_view text) {
    Scan found;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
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
            if (++depth > maxNestingDepth) {
                found.tooDeep = true;
                return found;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (c == '-' || isDigit(c)) {
            std::size_t end = i + 1;
            while (end < text.size() &&
                   (isDigit(text[end]) || text[end] == '.' || text[end] == 'e' ||
                    text[end] == 'E' || text[end] == '+' || text[end] == '-'))
                ++end;
            // Only a long number or one with an exponent can be out of range.
            const std::string_view token = text.substr(i, end - i);
            const bool exponent = token.find_first_of("eE") != std::string_view::npos;
            if ((exponent || token.size() > 300) && overflows(token))
                found.overflowing.emplace_back(i, token.size());
            i = end - 1;
        }
    }
    return found;
}

// The text with every number no double holds written as a string of its own text: such a
// number is unreadable to every reader that takes a number there (a lenient one finds no
// number in it, a strict one a value of the wrong kind), and the rest of the document reads.
std::optional<std::string> withOverflowsAsText(std::string_view text, const Scan& found) {
    if (found.overflowing.empty()) return std::nullopt;
    std::string out;
    out.reserve(text.size() + 2 * found.overflowing.size());
    std::size_t copied = 0;
    for (const auto& [at, length] : found.overflowing) {
        out.append(text.substr(copied, at - copied));
        out += '"';
        out.append(text.substr(at, length));  // digits, signs, '.', 'e': nothing to escape
        out += '"';
        copied = at + length;
    }
    out.append(text.substr(copied));
    return out;
}

Json parseScanned(std::string_view text, const Scan& found, bool allowExceptions,
                  const Json::parser_callback_t& callback = nullptr) {
    if (const std::optional<std::string> mended = withOverflowsAsText(text, found))
        return Json::parse(mended->begin(), mended->end(), callback, allowExceptions);
    return Json::parse(text.begin(), text.end(), callback, allowExceptions);
}

}  // namespace

Json parse(std::string_view text) {
    const Scan found = scan(text);
    if (found.tooDeep)
        throw JsonReadError("$",
                            "nested deeper than " + std::to_string(maxNestingDepth) + " levels");
    try {
        return parseScanned(text, found, true);
    } catch (const Json::exception& e) {
        throw JsonReadError("$", std::string("malformed JSON: ") + e.what());
    }
}

Json parse(const QByteArray& text) {
    return parse(std::string_view(text.constData(), static_cast<size_t>(text.size())));
}

std::optional<Json> tryParse(std::string_view text) { return tryParse(text, nullptr); }

std::optional<Json> tryParse(std::string_view text, const Json::parser_callback_t& callback) {
    const Scan found = scan(text);
    if (found.tooDeep) return std::nullopt;
    Json value = parseScanned(text, found, /*allow_exceptions=*/false, callback);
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

}  // namespace pazuno::json
