/*
 * Sends the dashboard's two GET requests and turns each reply into a typed result. The dashboard
 * figures are read from parsed JSON in one go. The low-stock list instead goes from the answer's
 * text through a skeleton to one joined JSON array, and that array is parsed only when elements()
 * is called.
 */
#include "features/dashboard/repo/dashboard_repo.h"

#include "core/network/api_client.h"
#include "core/network/list_skeleton.h"
#include "core/network/repo_request.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/utils/record_json.h"

namespace pazuno {

using namespace record_json;

DashboardRepo::LowStockProducts::LowStockProducts(const std::vector<std::string_view>& elements)
    : m_count(elements.size()) {
    // Two brackets, then each element with one comma. Two elements of 7 bytes reserve 2 + 8 + 8 =
    // 18 and fill 17, as the last needs no comma.
    std::size_t bytes = 2;
    for (const std::string_view element : elements) bytes += element.size() + 1;
    // Allocated once at its length: held for the session, without the slack of growing.
    m_text.reserve(bytes);
    m_text += '[';
    for (const std::string_view element : elements) {
        // Before the first element the text is just the opening bracket, so a length above 1 means
        // a comma is due.
        if (m_text.size() > 1) m_text += ',';
        m_text += element;
    }
    m_text += ']';
}

std::vector<Json> DashboardRepo::LowStockProducts::elements() const {
    std::vector<Json> out;
    // A default-made list has no text, not even brackets, so it must return before the parse.
    if (m_count == 0) return out;
    Json list = json::parse(m_text);
    if (!list.is_array()) return out;
    out.reserve(list.size());
    for (Json& element : list) out.push_back(std::move(element));
    return out;
}

DashboardRepo::DashboardRepo() : m_api(&registry().find<ApiClient>()) {}

QCoro::Task<Result<dashboard::DashboardModel>> DashboardRepo::getDashboard() {
    // The lambda copies the client pointer instead of capturing the repository.
    ApiClient* client = m_api;
    return repo::request<dashboard::DashboardModel>(
        [client] { return client->get(QStringLiteral("/business/dashboard")); },
        [](const ApiResponse& response) {
            return dashboard::DashboardModel::fromJson(response.data);
        });
}

QCoro::Task<Result<DashboardRepo::LowStockList>> DashboardRepo::getLowStockProducts() {
    ApiClient* client = m_api;
    return repo::requestReadOnWorker<LowStockList>(
        [client] { return client->getText(QStringLiteral("/inventory/low-stock")); },
        [](ApiResponse& response) -> LowStockList {
            // Read from its text, each product written out as it is read
            // (core/network/list_skeleton.h).
            const ListSkeleton read = readListSkeleton(response.data);
            // Drops the answer before the kept text is built, so the two are not held together.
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
            // texts holds views into these strings, so own must not reallocate: moving a short
            // string moves its characters and would leave its view dangling. At most one string
            // per entry is pushed.
            own.reserve(entries.size());
            for (const Json* entry : entries) {
                if (const std::string* text = read.textOf(*entry)) {
                    texts.emplace_back(*text);
                } else {
                    own.push_back(json::dump(*entry));
                    texts.emplace_back(own.back());
                }
            }
            // The constructor copies the characters, so the views need to last only until here.
            return std::make_shared<const LowStockProducts>(texts);
        });
}

}  // namespace pazuno
