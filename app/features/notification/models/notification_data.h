#pragma once
// One notification of the signed-in user's inbox as the server sends it, the paging
// metadata of one page and the page itself. Every field of a notification is optional;
// a field of the wrong JSON kind fails the read of the whole page (JsonReadError), so a
// half-understood page is never shown.

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "core/utils/json.h"

namespace pazuno {

struct NotificationData {
    std::optional<QString> id;
    std::optional<QString> userId;
    std::optional<QString> businessId;
    std::optional<QString> title;
    std::optional<QString> body;
    std::optional<QString> category;
    std::optional<QString> eventId;
    std::optional<Json> data;  // the payload; only ever an object
    std::optional<bool> read;
    std::optional<QString> sentAt;  // as the server wrote it; parsed on use
    std::optional<qint64> successCount;
    std::optional<qint64> failureCount;

    // Throws JsonReadError for a text, boolean or number field of another kind; a payload
    // that is not an object is left out without failing.
    static NotificationData fromJson(const Json& object);
    // "id" … "sentAt" always (null when absent), then "data", "successCount" and
    // "failureCount" when present.
    [[nodiscard]] Json toJson() const;

    // The same notification marked read: the only change a copy ever makes.
    [[nodiscard]] NotificationData copyWith() const;

    [[nodiscard]] const std::optional<QString>& message() const { return body; }
    // An absent read state counts as unread.
    [[nodiscard]] bool isRead() const { return read.value_or(false); }

    // sentAt as local time: a text with a zone or offset is converted, one without is
    // taken as local; nothing when absent or unreadable.
    [[nodiscard]] std::optional<QDateTime> sentAtDateTime() const;
    // The short age shown in the inbox rows ("Just now", "5 min ago", "3 hr ago",
    // "Yesterday", "4 days ago", else "07 Mar"); empty without a sending time.
    [[nodiscard]] QString relativeTime(const QDateTime& now) const;
    // The payload's "type" when it is text, else eventId.
    [[nodiscard]] std::optional<QString> type() const;

    friend bool operator==(const NotificationData&, const NotificationData&) = default;
};

struct CursorMeta {
    std::optional<QString> cursor;
    std::optional<QString> nextCursor;
    bool hasMore = false;
    bool hasNext = false;
    bool hasPrev = false;
    qint64 limit = 20;
    std::optional<QString> paginationMode;

    // hasMore falls back on hasNext and the other way round; a value of another kind
    // under any of the keys throws JsonReadError.
    static CursorMeta fromJson(const Json& object);

    friend bool operator==(const CursorMeta&, const CursorMeta&) = default;
};

struct UserNotificationListResponse {
    std::vector<NotificationData> data;
    CursorMeta meta;

    // Reads the whole answer body: the list under "data" (directly, or as "items" /
    // "notifications" of an object there) and the paging keys under "meta", else beside
    // the list in the "data" object. Throws JsonReadError for a body that is not an object
    // or any field of the wrong kind.
    static UserNotificationListResponse fromJson(const Json& body);
};

// The day a notification is filed under: "Today", "Yesterday", "This week" (two to six
// calendar days back, and any later day) or "Earlier".
QString notificationDayLabel(const QDateTime& sent, const QDateTime& now);

}  // namespace pazuno
