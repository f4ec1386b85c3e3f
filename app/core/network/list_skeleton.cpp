#include "core/network/list_skeleton.h"

namespace pazuno {

namespace {
// The key of a stand-in: no key of a server's record starts with a control character.
constexpr const char* kSlot = "\u0001slot";
}  // namespace

const std::string* ListSkeleton::textOf(const Json& entry) const {
    if (!entry.is_object() || entry.size() != 1) return nullptr;
    const auto slot = entry.find(kSlot);
    if (slot == entry.end() || !slot->is_number_unsigned()) return nullptr;
    const auto index = slot->get<std::size_t>();
    return index < elements.size() ? &elements[index] : nullptr;
}

ListSkeleton readListSkeleton(const Json& answer) {
    ListSkeleton out;
    if (!answer.is_string()) {
        out.body = answer;
        return out;
    }
    const std::string& text = answer.get_ref<const std::string&>();
    std::vector<bool> isList;  // per open level: a list (else an object)
    const auto callback = [&](int depth, Json::parse_event_t event, Json& parsed) {
        const auto level = std::size_t(depth);
        if (event == Json::parse_event_t::object_start ||
            event == Json::parse_event_t::array_start) {
            isList.resize(level + 1);
            isList[level] = event == Json::parse_event_t::array_start;
        } else if (event == Json::parse_event_t::object_end && (depth == 2 || depth == 3) &&
                   isList[level - 1]) {
            out.elements.push_back(json::dump(parsed));
            parsed = Json{{kSlot, out.elements.size() - 1}};
        }
        return true;
    };
    if (auto parsed = json::tryParse(text, callback)) {
        out.body = std::move(*parsed);
    } else {
        out.elements.clear();
        out.body = answer;
    }
    return out;
}

}  // namespace pazuno
