/*
 * Answers the notification routes from one list in memory, so a mark made through a PATCH shows up
 * in the next page and the next count. No paging state is kept between calls: the cursor alone
 * carries the position. The server has to exist before the inbox, which adds its routes to it, and
 * before the client is registered, because the base URL is read from the server at that moment.
 */
#pragma once
// A server inbox for the notification tests: `count` notifications, newest first, the
// first `unread` of them unread, paged by 20 with the cursor "c<offset>", and the
// unread count and the read marks, all on the FakeApiServer.

#include <QDateTime>
#include <QStringList>
#include <vector>

#include "core/config/app_config.h"
#include "core/network/api_client.h"
#include "core/services/lifecycle/service_registry.h"
#include "support/fake_api_server.h"

namespace pazuno::test {

// Saturday 7 March 2026, 14:05 in Lagos (the tests' time zone): the inbox tests' now.
inline const QDateTime kNow(QDate(2026, 3, 7), QTime(14, 5), Qt::LocalTime);

class FakeInbox {
public:
    struct Item {
        QString id;
        bool read = false;
        QDateTime sentAt;
    };

    // The route handlers capture this, so the inbox must stay at one address and outlive any
    // request the server may still answer.
    FakeInbox(FakeApiServer& server, int count, int unread, const QDateTime& newest) {
        for (int i = 0; i < count; ++i)
            items.push_back({QStringLiteral("n%1").arg(i), i >= unread, newest.addSecs(-3600 * i)});
        server.route("GET", QStringLiteral("/notifications/user"), [this](const RecordedRequest& r) {
            // Without a cursor the text is empty and toInt gives 0, the first page; "c20" loses
            // its first letter and gives 20.
            const int offset = r.query.value(QStringLiteral("cursor")).mid(1).toInt();
            const bool unreadOnly = r.query.value(QStringLiteral("isRead")) == QLatin1String("false");
            std::vector<const Item*> shown;
            for (const Item& item : items) {
                // Filtering comes before paging, so offsets count within the filtered list: five
                // unread out of 45 fit on one page with nothing after it.
                if (!unreadOnly || !item.read) shown.push_back(&item);
            }
            Json list = Json::array();
            for (int i = offset; i < int(shown.size()) && i < offset + 20; ++i) {
                const Item& item = *shown[std::size_t(i)];
                list.push_back(Json{{"id", item.id.toStdString()},
                                    {"title", ("Notification " + item.id).toStdString()},
                                    {"body", "Body"},
                                    {"read", item.read},
                                    {"data", {{"type", "new_sale"}, {"amount", 1500}}},
                                    {"sentAt", item.sentAt.toUTC().toString(Qt::ISODate).toStdString()}});
            }
            Json meta{{"hasMore", offset + 20 < int(shown.size())}, {"limit", 20}};
            // With 45 shown, offsets 0 and 20 hand out "c20" and "c40"; at 40, 60 is past the end
            // and the key is left out.
            if (offset + 20 < int(shown.size()))
                meta["nextCursor"] = QStringLiteral("c%1").arg(offset + 20).toStdString();
            return FakeResponse::json(200, Json{{"success", true}, {"data", list}, {"meta", meta}});
        });
        server.route("GET", QStringLiteral("/notifications/unread-count"), [this](const RecordedRequest&) {
            int unreadNow = 0;
            for (const Item& item : items) unreadNow += item.read ? 0 : 1;
            return FakeResponse::ok(Json{{"count", unreadNow}});
        });
        server.route("PATCH", QStringLiteral("/notifications/{id}/read"), [this](const RecordedRequest& r) {
            for (Item& item : items) {
                // An unknown id changes nothing and still gets the "Marked" answer.
                if (item.id == r.params.value(QStringLiteral("id"))) item.read = true;
            }
            return FakeResponse::ok(Json{{"message", "Marked"}});
        });
        server.route("PATCH", QStringLiteral("/notifications/mark-all-read"), [this](const RecordedRequest&) {
            for (Item& item : items) item.read = true;
            return FakeResponse::ok(Json::object());
        });
    }

    std::vector<Item> items;
};

// The configuration and REST client pointed at the fake server.
inline void registerApiClient(const FakeApiServer& server, Clock& clock) {
    AppConfig config = AppConfig::fromEnvironment(Environment::prod);
    // Set before the two lines below, since both the registered configuration and the client are
    // built from this local object.
    config.baseUrl = server.baseUrl().toString();
    registry().put<AppConfig>(std::make_shared<AppConfig>(config));
    registry().put<ApiClient>(std::make_shared<ApiClient>(config, clock));
}

}  // namespace pazuno::test
