#pragma once
// The notification topics the server offers and the user's subscriptions to them. A
// field of the wrong JSON kind fails the read of the whole list (JsonReadError).

#include <QDateTime>
#include <QString>
#include <optional>

#include "core/utils/json.h"

namespace pazuno {

struct NotificationTopic {
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> slug;
    std::optional<QString> description;
    bool isDefault = false;  // always on: shown locked, never switched
    bool isActive = true;    // carried; every topic is shown whatever its value
    qint64 subscriberCount = 0;

    static NotificationTopic fromJson(const Json& object);
    // The seven keys in this order.
    [[nodiscard]] Json toJson() const;

    friend bool operator==(const NotificationTopic&, const NotificationTopic&) = default;
};

struct TopicSubscription {
    std::optional<QString> id;
    std::optional<QString> userId;
    std::optional<QString> topicId;
    std::optional<QString> topicSlug;
    // An ISO-8601 text, or {"_seconds": whole seconds} ("_nanoseconds" ignored), in local
    // time; any other form, a "_seconds" that is no whole number included, none.
    std::optional<QDateTime> subscribedAt;
    std::optional<QString> email;

    static TopicSubscription fromJson(const Json& object);
};

}  // namespace pazuno
