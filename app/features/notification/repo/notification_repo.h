#pragma once
// The requests of the "/notifications" family: the inbox (pages by cursor, the unread
// count, marking one or all read), the topics and the user's subscriptions, and the
// push-token hook sign-out runs. Holds only the REST client; every operation returns a
// Result and never throws. Ids travel as one percent-encoded path segment.

#include <qcoro/qcorotask.h>

#include <QString>
#include <optional>
#include <vector>

#include "core/network/result.h"
#include "features/notification/models/notification_data.h"
#include "features/notification/models/notification_topic_model.h"

namespace pazuno {

class ApiClient;

class NotificationRepo {
public:
    static constexpr int pageSize = 20;

    explicit NotificationRepo(ApiClient& api) : m_api(api) {}

    // GET "/notifications/user": "limit" 20, "cursor" (trimmed, only when not blank),
    // "isRead" "false" only when the unread-only filter is given as false. An answer
    // without a body is an empty page.
    QCoro::Task<Result<UserNotificationListResponse>> getUserNotifications(
        std::optional<QString> cursor = std::nullopt, std::optional<bool> isRead = std::nullopt);
    // GET "/notifications/unread-count": "data"."count" truncated; 0 when absent.
    QCoro::Task<Result<qint64>> getUnreadCount();
    // PATCH "/notifications/{id}/read", no body.
    QCoro::Task<Result<QString>> markNotificationRead(QString id);
    // PATCH "/notifications/mark-all-read", no body.
    QCoro::Task<Result<QString>> markAllRead();
    // Sign-out's hook: this build has no push messaging, so it sends nothing.
    QCoro::Task<Result<QString>> deregisterFcmToken();

    // GET "/notifications/topics" and "/notifications/topics/my".
    QCoro::Task<Result<std::vector<NotificationTopic>>> getTopics();
    QCoro::Task<Result<std::vector<TopicSubscription>>> getMySubscriptions();
    // POST "/notifications/topics/{topicId}/subscribe" with {"fcmToken": token or ""}.
    QCoro::Task<Result<QString>> subscribeToTopic(QString topicId);
    // DELETE "/notifications/topics/{topicId}/subscribe", no body.
    QCoro::Task<Result<QString>> unsubscribeFromTopic(QString topicId);

    // The path segment of an id: percent-encoded, so "/", "?" or "#" cannot change which
    // resource is addressed. Throws std::invalid_argument for "", "." and "..", which
    // would address the collection or a path step.
    static QString pathSegment(const QString& id);

private:
    // The device's push-messaging token: none on this build.
    static std::optional<QString> currentFcmToken() { return std::nullopt; }

    ApiClient& m_api;
};

}  // namespace pazuno
