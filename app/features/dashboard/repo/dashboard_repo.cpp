#include "features/dashboard/repo/dashboard_repo.h"

#include "core/network/api_client.h"
#include "core/network/repo_request.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/utils/record_json.h"

namespace pazuno {

using namespace record_json;

DashboardRepo::LowStockProducts::LowStockProducts(const std::vector<std::string_view>& elements)
    : m_count(elements.size()) {
    std::size_t bytes = 2;
    for (const std::string_view element : elements) bytes += element.size() + 1;
    // Allocated once at its length: held for the session, without the slack of growing.
    m_text.reserve(bytes);
    m_text += '[';
    for (const std::string_view element : elements) {
        if (m_text.size() > 1) m_text += ',';
        m_text += element;
    }
    m_text += ']';
}

std::vector<Json> DashboardRepo::LowStockProducts::elements() const {
    std::vector<Json> out;
    if (m_count == 0) return out;
    Json list = json::parse(m_text);
    if (!list.is_array()) return out;
    out.reserve(list.size());
    for (Json& element : list) out.push_back(std::move(element));
    return out;
}

DashboardRepo::DashboardRepo() : m_api(&registry().find<ApiClient>()) {}

QCoro::Task<Result<dashboard::DashboardModel>> DashboardRepo::getDashboard() {
    ApiClient* client = m_api;
    return repo::request<dashboard::DashboardModel>(
        [client] { return client->get(QStringLiteral("/business/dashboard")); },
        [](const ApiResponse& response) {
            return dashboard::DashboardModel::fromJson(response.data);
        });
}

namespace {

// The key of the stand-in left in an element's place while the answer is read.
constexpr const char* kSlot = "\u0001slot";

// The low-stock answer read without holding it whole: every object that is an element of a
// list two or three levels down (where the list can stand: "data" itself, or its "items"
// or "products") is written out as its compact text as soon as it is read, and a small
// stand-in naming that text takes its place. The rest of the answer (its skeleton) is kept
// as read, so the same rules as for a parsed answer choose the list. Parsed whole, the
// answer's thousands of objects take several times its own size for a moment.
struct Skeleton {
    Json body;
    std::vector<std::string> texts;
};

Skeleton readSkeleton(const Json& answer) {
    Skeleton out;
    if (!answer.is_string()) {
        out.body = answer;  // null (an empty body) or already parsed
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
            out.texts.push_back(json::dump(parsed));
            parsed = Json{{kSlot, out.texts.size() - 1}};
        }
        return true;
    };
    if (auto parsed = json::tryParse(text, callback)) {
        out.body = std::move(*parsed);
    } else {
        // Not JSON: read as a parsed answer of text would be (no list in it).
        out.texts.clear();
        out.body = answer;
    }
    return out;
}

}  // namespace

QCoro::Task<Result<DashboardRepo::LowStockList>> DashboardRepo::getLowStockProducts() {
    ApiClient* client = m_api;
    return repo::requestReadOnWorker<LowStockList>(
        [client] { return client->getText(QStringLiteral("/inventory/low-stock")); },
        [](ApiResponse& response) -> LowStockList {
            const Skeleton read = readSkeleton(response.data);
            response.data = nullptr;
            // The list is "data" itself, or its "items", else its "products"; every entry an
            // object.
            const Json& body = read.body;
            const Json* data = present(body, "data");
            std::vector<const Json*> entries;
            if (data && data->is_object())
                entries = objectElements(*data, present(*data, "items") ? "items" : "products",
                                         false);
            else if (data && data->is_array())
                entries = objectElements(body, "data", false);
            std::vector<std::string_view> texts;
            texts.reserve(entries.size());
            std::vector<std::string> own;  // an entry that is no stand-in (none is expected)
            own.reserve(entries.size());
            for (const Json* entry : entries) {
                const auto slot = entry->find(kSlot);
                if (entry->size() == 1 && slot != entry->end() && slot->is_number_unsigned() &&
                    slot->get<std::size_t>() < read.texts.size()) {
                    texts.emplace_back(read.texts[slot->get<std::size_t>()]);
                } else {
                    own.push_back(json::dump(*entry));
                    texts.emplace_back(own.back());
                }
            }
            return std::make_shared<const LowStockProducts>(texts);
        });
}

}  // namespace pazuno
