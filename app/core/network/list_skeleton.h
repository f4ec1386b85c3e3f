#pragma once
// A long answer that is mostly one list of objects, read without holding it whole. Parsed
// whole, thousands of objects take several times the answer's own size for a moment (a
// vector of key/value pairs per object, a string for every key and text). Read here, every
// object that is an element of a list two or three levels down (where a list stands in our
// answers: "data" itself, or a key of "data") is written out as its compact text as soon as
// it is read, and a small stand-in naming that text takes its place. The rest of the answer
// (its skeleton) is kept as read, so a reader applies the same rules to it as to a parsed
// answer and takes each element's text where it finds a stand-in.

#include <string>
#include <string_view>
#include <vector>

#include "core/utils/json.h"

namespace pazuno {

struct ListSkeleton {
    Json body;
    std::vector<std::string> elements;

    // The text of the element a stand-in names; null when `entry` is none.
    [[nodiscard]] const std::string* textOf(const Json& entry) const;
};

// `answer` as an answer asked for as text comes (ApiClient::getText): its text as a JSON
// string is read as above; null (an empty body) stays null. Text that is not JSON stays the
// text, as a parsed answer's would.
[[nodiscard]] ListSkeleton readListSkeleton(const Json& answer);

}  // namespace pazuno
