/*
 * Each request is built from one function that sends it through the API client and one that turns
 * the answer into a value; repo::request gets both, with an error logger named after the
 * operation. Operations answered by a message go through messageRequest, the two topic lists
 * through listOf, and ids through pathSegment before they enter a path. The repo changes no state
 * of its own, so its operations need no particular order.
 */
#include "features/notification/repo/notification_repo.h"

#include <QDebug>
#include <QUrl>
#include <cmath>
#include <stdexcept>

#include "core/network/api_client.h"
#include "core/network/repo_request.h"
#include "core/utils/error_text.h"
#include "core/utils/record_json.h"

namespace pazuno {

namespace {

// Writes the error a request ended with, under the operation's name.
repo::ErrorSeen logged(const char* operation) {
    // Only the pointer is captured, so the name must outlive the request; the callers pass string
    // literals, which do.
    return [operation](const std::exception_ptr& error) {
        qInfo().noquote() << QStringLiteral("NotificationRepo.") + QLatin1String(operation) +
                                 QStringLiteral(" error: ") + errorText(error);
    };
}

// "data"."message" when it is text, else the fallback.
QString dataMessage(const Json& body, const QString& fallback) {
    const Json* data = record_json::present(body, "data");
    return (data ? record_json::onlyText(*data, "message") : std::nullopt).value_or(fallback);
}

// The list of a topic answer: "data" itself, or its "items"; anything else is empty.
// Elements that are not objects are skipped.
template <class T>
std::vector<T> listOf(const Json& body) {
    std::vector<T> out;
    const Json* data = record_json::present(body, "data");
    // {"data":[a,b]} and {"data":{"items":[a,b]}} give the same two elements; an object without
    // "items" leaves a null here and so an empty list.
    if (data && data->is_object()) data = record_json::present(*data, "items");
    if (!data || !data->is_array()) return out;
    for (const Json& element : *data) {
        if (element.is_object()) out.push_back(T::fromJson(element));
    }
    return out;
}

// A request whose value is the answer's "data"."message", or the fallback.
QCoro::Task<Result<QString>> messageRequest(std::function<QCoro::Task<ApiResponse>()> send,
                                            QString fallback, const char* operation) {
    // The reader holds its own copy of the fallback, since it may run after this function has
    // returned.
    return repo::request<QString>(
        std::move(send),
        [fallback](const ApiResponse& response) { return dataMessage(response.data, fallback); },
        logged(operation));
}

// Subscribing and unsubscribing share this path and differ only in the HTTP method.
QString topicPath(const QString& topicId) {
    return QStringLiteral("/notifications/topics/") + NotificationRepo::pathSegment(topicId) +
           QStringLiteral("/subscribe");
}

}  // namespace

QString NotificationRepo::pathSegment(const QString& id) {
    // Percent-encoding would leave these three unchanged, so they are refused instead.
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String(".."))
        throw std::invalid_argument("not a usable id: \"" + id.toStdString() + "\"");
    // The second argument lists characters kept as they are, besides letters, digits and "-._~".
    // The rest becomes percent-encoded UTF-8, so "a/b c" turns into "a%2Fb%20c"; the result is
    // plain ASCII, which fromLatin1 converts without loss.
    return QString::fromLatin1(QUrl::toPercentEncoding(id, "!*'()"));
}

QCoro::Task<Result<UserNotificationListResponse>> NotificationRepo::getUserNotifications(
    std::optional<QString> cursor, std::optional<bool> isRead) {
    // The request functions capture the client and not this, here and in the methods below, so
    // they do not depend on the repo's lifetime; the client must outlive them.
    ApiClient* client = &m_api;
    return repo::request<UserNotificationListResponse>(
        [client, cursor, isRead] {
            QueryParameters query;
            query.append({QStringLiteral("limit"), QString::number(pageSize)});
            // A missing cursor and a blank one both end up empty here, and both ask for the first
            // page by leaving the parameter out.
            const QString trimmed = cursor.value_or(QString()).trimmed();
            if (!trimmed.isEmpty()) query.append({QStringLiteral("cursor"), trimmed});
            // A filter that is set is sent either way, as "true" or "false"; an unset one adds no
            // parameter.
            if (isRead) query.append({QStringLiteral("isRead"), *isRead ? "true" : "false"});
            return client->get(QStringLiteral("/notifications/user"), query);
        },
        [](const ApiResponse& response) {
            if (response.data.is_null()) return UserNotificationListResponse{};
            return UserNotificationListResponse::fromJson(response.data);
        },
        logged("getUserNotifications"));
}

QCoro::Task<Result<qint64>> NotificationRepo::getUnreadCount() {
    ApiClient* client = &m_api;
    return repo::request<qint64>(
        [client] { return client->get(QStringLiteral("/notifications/unread-count")); },
        [](const ApiResponse& response) {
            if (!response.data.is_null()) record_json::objectAt(response.data, "$");
            qint64 count = 0;
            const Json* data = record_json::present(response.data, "data");
            if (data && data->is_object()) {
                if (const auto value = record_json::optionalNumber(*data, "count")) {
                    // The fraction is cut toward zero, so 3.9 counts as 3. The bound keeps the
                    // value where a double still holds whole numbers exactly and the cast to
                    // qint64 cannot overflow; NaN and infinity fail the comparison too, and the
                    // count stays 0.
                    const double truncated = std::trunc(*value);
                    if (std::fabs(truncated) < 9e15) count = qint64(truncated);
                }
            }
            return count;
        },
        logged("getUnreadCount"));
}

QCoro::Task<Result<QString>> NotificationRepo::markNotificationRead(QString id) {
    ApiClient* client = &m_api;
    return messageRequest(
        [client, id] {
            // The path is built inside the send function, so the exception for an unusable id
            // arises when the request is sent, not in the body of markNotificationRead.
            return client->patch(QStringLiteral("/notifications/") + pathSegment(id) +
                                 QStringLiteral("/read"));
        },
        QStringLiteral("Notification marked as read"), "markNotificationRead");
}

QCoro::Task<Result<QString>> NotificationRepo::markAllRead() {
    ApiClient* client = &m_api;
    return messageRequest(
        [client] { return client->patch(QStringLiteral("/notifications/mark-all-read")); },
        QStringLiteral("All notifications marked as read"), "markAllRead");
}

QCoro::Task<Result<QString>> NotificationRepo::deregisterFcmToken() {
    // This is a success and not an error, so a caller that checks the Result carries on as after a
    // real deregistration.
    co_return Success<QString>{QStringLiteral("Skipped FCM deregistration: push not supported")};
}

QCoro::Task<Result<std::vector<NotificationTopic>>> NotificationRepo::getTopics() {
    ApiClient* client = &m_api;
    return repo::request<std::vector<NotificationTopic>>(
        [client] { return client->get(QStringLiteral("/notifications/topics")); },
        [](const ApiResponse& response) { return listOf<NotificationTopic>(response.data); },
        logged("getTopics"));
}

QCoro::Task<Result<std::vector<TopicSubscription>>> NotificationRepo::getMySubscriptions() {
    ApiClient* client = &m_api;
    return repo::request<std::vector<TopicSubscription>>(
        [client] { return client->get(QStringLiteral("/notifications/topics/my")); },
        [](const ApiResponse& response) { return listOf<TopicSubscription>(response.data); },
        logged("getMySubscriptions"));
}

QCoro::Task<Result<QString>> NotificationRepo::subscribeToTopic(QString topicId) {
    ApiClient* client = &m_api;
    return messageRequest(
        [client, topicId] {
            const Json body{{"fcmToken", currentFcmToken().value_or(QString()).toStdString()}};
            return client->post(topicPath(topicId), body);
        },
        QStringLiteral("Subscribed to topic successfully"), "subscribeToTopic");
}

QCoro::Task<Result<QString>> NotificationRepo::unsubscribeFromTopic(QString topicId) {
    ApiClient* client = &m_api;
    return messageRequest([client, topicId] { return client->deleteRequest(topicPath(topicId)); },
                          QStringLiteral("Unsubscribed from topic successfully"),
                          "unsubscribeFromTopic");
}

}  // namespace pazuno
