#include "features/notification/repo/notification_repo.h"

#include <QDebug>
#include <QUrl>
#include <cmath>
#include <stdexcept>

#include "core/network/api_client.h"
#include "core/utils/error_text.h"
#include "core/utils/record_json.h"

namespace pazuno {

namespace {

template <class T>
Result<T> failed(const char* operation) {
    const std::exception_ptr error = std::current_exception();
    qInfo().noquote() << QStringLiteral("NotificationRepo.") + QLatin1String(operation) +
                             QStringLiteral(" error: ") + errorText(error);
    return FailureResult{Failure::fromException(error)};
}

// "data"."message" when it is text, else the fallback.
QString dataMessage(const Json& body, const QString& fallback) {
    const Json* data = record_json::present(body, "data");
    const Json* message = data ? record_json::present(*data, "message") : nullptr;
    if (message && message->is_string()) return QString::fromStdString(message->get<std::string>());
    return fallback;
}

// The list of a topic answer: "data" itself, or its "items"; anything else is empty.
// Elements that are not objects are skipped.
template <class T>
std::vector<T> listOf(const Json& body) {
    std::vector<T> out;
    const Json* data = record_json::present(body, "data");
    if (data && data->is_object()) data = record_json::present(*data, "items");
    if (!data || !data->is_array()) return out;
    for (const Json& element : *data) {
        if (element.is_object()) out.push_back(T::fromJson(element));
    }
    return out;
}

QString topicPath(const QString& topicId) {
    return QStringLiteral("/notifications/topics/") + NotificationRepo::pathSegment(topicId) +
           QStringLiteral("/subscribe");
}

}  // namespace

QString NotificationRepo::pathSegment(const QString& id) {
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String(".."))
        throw std::invalid_argument("not a usable id: \"" + id.toStdString() + "\"");
    return QString::fromLatin1(QUrl::toPercentEncoding(id, "!*'()"));
}

QCoro::Task<Result<UserNotificationListResponse>> NotificationRepo::getUserNotifications(
    std::optional<QString> cursor, std::optional<bool> isRead) {
    try {
        QueryParameters query;
        query.append({QStringLiteral("limit"), QString::number(pageSize)});
        const QString trimmed = cursor.value_or(QString()).trimmed();
        if (!trimmed.isEmpty()) query.append({QStringLiteral("cursor"), trimmed});
        if (isRead) query.append({QStringLiteral("isRead"), *isRead ? "true" : "false"});
        QCoro::Task<ApiResponse> call = m_api.get(QStringLiteral("/notifications/user"), query);
        const ApiResponse response = co_await call;
        if (response.data.is_null()) co_return Success<UserNotificationListResponse>{{}};
        co_return Success<UserNotificationListResponse>{
            UserNotificationListResponse::fromJson(response.data)};
    } catch (...) {
        co_return failed<UserNotificationListResponse>("getUserNotifications");
    }
}

QCoro::Task<Result<qint64>> NotificationRepo::getUnreadCount() {
    try {
        QCoro::Task<ApiResponse> call = m_api.get(QStringLiteral("/notifications/unread-count"));
        const ApiResponse response = co_await call;
        if (!response.data.is_null() && !response.data.is_object())
            throw JsonReadError("$", std::string("expected object, found ") +
                                         json::kindName(response.data));
        qint64 count = 0;
        const Json* data = record_json::present(response.data, "data");
        if (data && data->is_object()) {
            if (const auto value = record_json::optionalNumber(*data, "count")) {
                const double truncated = std::trunc(*value);
                if (std::fabs(truncated) < 9e15) count = qint64(truncated);
            }
        }
        co_return Success<qint64>{count};
    } catch (...) {
        co_return failed<qint64>("getUnreadCount");
    }
}

QCoro::Task<Result<QString>> NotificationRepo::markNotificationRead(QString id) {
    try {
        const QString path =
            QStringLiteral("/notifications/") + pathSegment(id) + QStringLiteral("/read");
        QCoro::Task<ApiResponse> call = m_api.patch(path);
        const ApiResponse response = co_await call;
        co_return Success<QString>{
            dataMessage(response.data, QStringLiteral("Notification marked as read"))};
    } catch (...) {
        co_return failed<QString>("markNotificationRead");
    }
}

QCoro::Task<Result<QString>> NotificationRepo::markAllRead() {
    try {
        QCoro::Task<ApiResponse> call = m_api.patch(QStringLiteral("/notifications/mark-all-read"));
        const ApiResponse response = co_await call;
        co_return Success<QString>{
            dataMessage(response.data, QStringLiteral("All notifications marked as read"))};
    } catch (...) {
        co_return failed<QString>("markAllRead");
    }
}

QCoro::Task<Result<QString>> NotificationRepo::deregisterFcmToken() {
    co_return Success<QString>{QStringLiteral("Skipped FCM deregistration: push not supported")};
}

QCoro::Task<Result<std::vector<NotificationTopic>>> NotificationRepo::getTopics() {
    try {
        QCoro::Task<ApiResponse> call = m_api.get(QStringLiteral("/notifications/topics"));
        const ApiResponse response = co_await call;
        co_return Success<std::vector<NotificationTopic>>{listOf<NotificationTopic>(response.data)};
    } catch (...) {
        co_return failed<std::vector<NotificationTopic>>("getTopics");
    }
}

QCoro::Task<Result<std::vector<TopicSubscription>>> NotificationRepo::getMySubscriptions() {
    try {
        QCoro::Task<ApiResponse> call = m_api.get(QStringLiteral("/notifications/topics/my"));
        const ApiResponse response = co_await call;
        co_return Success<std::vector<TopicSubscription>>{
            listOf<TopicSubscription>(response.data)};
    } catch (...) {
        co_return failed<std::vector<TopicSubscription>>("getMySubscriptions");
    }
}

QCoro::Task<Result<QString>> NotificationRepo::subscribeToTopic(QString topicId) {
    try {
        const Json body{{"fcmToken", currentFcmToken().value_or(QString()).toStdString()}};
        QCoro::Task<ApiResponse> call = m_api.post(topicPath(topicId), body);
        const ApiResponse response = co_await call;
        co_return Success<QString>{
            dataMessage(response.data, QStringLiteral("Subscribed to topic successfully"))};
    } catch (...) {
        co_return failed<QString>("subscribeToTopic");
    }
}

QCoro::Task<Result<QString>> NotificationRepo::unsubscribeFromTopic(QString topicId) {
    try {
        QCoro::Task<ApiResponse> call = m_api.deleteRequest(topicPath(topicId));
        const ApiResponse response = co_await call;
        co_return Success<QString>{
            dataMessage(response.data, QStringLiteral("Unsubscribed from topic successfully"))};
    } catch (...) {
        co_return failed<QString>("unsubscribeFromTopic");
    }
}

}  // namespace pazuno
