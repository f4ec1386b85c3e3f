/*
 * Reads topics and subscriptions from JSON and writes topics back. Both fromJson functions first
 * require an object and then read key by key, leaving an absent text empty and giving an absent
 * flag a default. The settings page uses isDefault to tell locked topics from switchable ones, and
 * a subscription's topicId to decide which switches are on.
 */
#include "features/notification/models/notification_topic_model.h"

#include <cmath>

#include "core/utils/record_json.h"

namespace pazuno {

namespace {

// The time may be a text or an object, so it goes through the shared time reader instead of
// optionalText.
std::optional<QDateTime> subscriptionTime(const Json& object) {
    // An unreadable time gives none: the list of topics stands.
    return record_json::readTimeStamp(
        record_json::present(object, "subscribedAt"),
        {.plainKeys = false,
         .fractions = record_json::TimeStampRule::Fraction::unreadable,
         .nanoseconds = false,
         .secondsZone = Qt::LocalTime,
         .textInLocalTime = true,
         .unreadable = record_json::TimeStampRule::Unreadable::none});
}

}  // namespace

NotificationTopic NotificationTopic::fromJson(const Json& object) {
    using namespace record_json;
    constexpr const char* at = "$.topic";
    objectAt(object, at);
    NotificationTopic topic;
    topic.id = optionalText(object, "id", at);
    topic.name = optionalText(object, "name", at);
    topic.slug = optionalText(object, "slug", at);
    topic.description = optionalText(object, "description", at);
    topic.isDefault = optionalFlag(object, "isDefault", at).value_or(false);
    // An absent "isActive" counts as active, whereas an absent "isDefault" leaves the topic
    // switchable.
    topic.isActive = optionalFlag(object, "isActive", at).value_or(true);
    if (const auto count = optionalNumber(object, "subscriberCount")) {
        // The fraction is cut off, so 12.9 becomes 12. The bound lies well inside the range of
        // qint64, which keeps the cast defined; 1e20 and NaN fail the comparison and give 0.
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
    using namespace record_json;
    constexpr const char* at = "$.subscription";
    objectAt(object, at);
    TopicSubscription subscription;
    subscription.id = optionalText(object, "id", at);
    subscription.userId = optionalText(object, "userId", at);
    subscription.topicId = optionalText(object, "topicId", at);
    subscription.topicSlug = optionalText(object, "topicSlug", at);
    subscription.subscribedAt = subscriptionTime(object);
    subscription.email = optionalText(object, "email", at);
    return subscription;
}

}  // namespace pazuno
