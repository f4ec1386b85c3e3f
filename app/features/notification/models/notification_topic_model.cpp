#include "features/notification/models/notification_topic_model.h"

#include <cmath>

#include "core/utils/record_json.h"

namespace pazuno {

namespace {

std::optional<QDateTime> subscriptionTime(const Json& object) {
    const auto found = object.find("subscribedAt");
    if (found == object.end() || found->is_null()) return std::nullopt;
    const Json* value = &*found;
    if (value->is_string()) {
        const QDateTime parsed =
            QDateTime::fromString(QString::fromStdString(value->get<std::string>()),
                                  Qt::ISODateWithMs);
        if (!parsed.isValid()) return std::nullopt;
        return parsed.toLocalTime();
    }
    if (value->is_object()) {
        const auto seconds = json::Reader(*value, "$.subscribedAt").optInteger("_seconds");
        if (!seconds) return std::nullopt;
        return QDateTime::fromSecsSinceEpoch(*seconds).toLocalTime();
    }
    return std::nullopt;
}

}  // namespace

NotificationTopic NotificationTopic::fromJson(const Json& object) {
    const json::Reader r(object, "$.topic");
    NotificationTopic topic;
    topic.id = r.optQString("id");
    topic.name = r.optQString("name");
    topic.slug = r.optQString("slug");
    topic.description = r.optQString("description");
    topic.isDefault = r.optBoolean("isDefault").value_or(false);
    topic.isActive = r.optBoolean("isActive").value_or(true);
    if (const auto count = r.optReal("subscriberCount")) {
        const double value = std::trunc(*count);
        topic.subscriberCount = std::fabs(value) < 9e15 ? qint64(value) : 0;
    }
    return topic;
}

Json NotificationTopic::toJson() const {
    Json out = Json::object();
    out["id"] = record_json::orNull(id);
    out["name"] = record_json::orNull(name);
    out["slug"] = record_json::orNull(slug);
    out["description"] = record_json::orNull(description);
    out["isDefault"] = isDefault;
    out["isActive"] = isActive;
    out["subscriberCount"] = subscriberCount;
    return out;
}

TopicSubscription TopicSubscription::fromJson(const Json& object) {
    const json::Reader r(object, "$.subscription");
    TopicSubscription subscription;
    subscription.id = r.optQString("id");
    subscription.userId = r.optQString("userId");
    subscription.topicId = r.optQString("topicId");
    subscription.topicSlug = r.optQString("topicSlug");
    subscription.subscribedAt = subscriptionTime(object);
    subscription.email = r.optQString("email");
    return subscription;
}

}  // namespace pazuno
