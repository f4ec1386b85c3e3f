/*
 * Reads one page of the inbox from JSON and derives the texts shown for its entries.
 * UserNotificationListResponse::fromJson finds the list and the paging keys, then hands each entry
 * to NotificationData::fromJson and the paging object to CursorMeta::fromJson. The sending time
 * stays text until sentAtDateTime parses it; relativeTime builds on that, while
 * notificationDayLabel takes times that are already parsed.
 */
#include "features/notification/models/notification_data.h"

#include <QLocale>

#include "core/utils/record_json.h"

namespace pazuno {

using namespace record_json;

NotificationData NotificationData::fromJson(const Json& object) {
    constexpr const char* at = "$.notification";
    objectAt(object, at);
    NotificationData n;
    n.id = optionalText(object, "id", at);
    n.userId = optionalText(object, "userId", at);
    n.businessId = optionalText(object, "businessId", at);
    n.title = optionalText(object, "title", at);
    n.body = optionalText(object, "body", at);
    n.category = optionalText(object, "category", at);
    n.eventId = optionalText(object, "eventId", at);
    if (const Json* payload = present(object, "data"); payload && payload->is_object())
        n.data = *payload;
    n.read = optionalFlag(object, "read", at);
    n.sentAt = optionalText(object, "sentAt", at);
    n.successCount = optionalWhole(object, "successCount");
    n.failureCount = optionalWhole(object, "failureCount");
    return n;
}

Json NotificationData::toJson() const {
    Json out = Json::object();
    out["id"] = orNull(id);
    out["userId"] = orNull(userId);
    out["businessId"] = orNull(businessId);
    out["title"] = orNull(title);
    out["body"] = orNull(body);
    out["category"] = orNull(category);
    out["eventId"] = orNull(eventId);
    out["read"] = read ? Json(*read) : Json(nullptr);
    out["sentAt"] = orNull(sentAt);
    if (data) out["data"] = *data;
    if (successCount) out["successCount"] = *successCount;
    if (failureCount) out["failureCount"] = *failureCount;
    return out;
}

NotificationData NotificationData::copyWith() const {
    NotificationData copy = *this;
    copy.read = true;
    return copy;
}

std::optional<QDateTime> NotificationData::sentAtDateTime() const {
    if (!sentAt) return std::nullopt;
    const QString text = *sentAt;
    QDateTime parsed;
    // Ten characters is the length of "2024-03-07". Any other text of that length leaves parsed
    // invalid and gives nothing, without a try at the longer format.
    if (text.size() == 10) {
        // A date alone: its start, local time.
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (date.isValid()) parsed = date.startOfDay();
    } else {
        parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    }
    if (!parsed.isValid()) return std::nullopt;
    return parsed.toLocalTime();
}

// Elapsed time decides, not the calendar: 90 seconds give "1 min ago", and 25 hours are 90000 /
// 86400 = 1 day, so "Yesterday". A sending time after now makes the seconds negative and reads
// "Just now".
QString NotificationData::relativeTime(const QDateTime& now) const {
    const auto sent = sentAtDateTime();
    if (!sent) return {};
    const qint64 seconds = sent->msecsTo(now) / 1000;  // truncated toward zero
    if (seconds < 60) return QStringLiteral("Just now");
    const qint64 minutes = seconds / 60;
    if (minutes < 60) return QStringLiteral("%1 min ago").arg(minutes);
    const qint64 hours = minutes / 60;
    if (hours < 24) return QStringLiteral("%1 hr ago").arg(hours);
    const qint64 days = seconds / 86400;
    if (days == 1) return QStringLiteral("Yesterday");
    if (days < 7) return QStringLiteral("%1 days ago").arg(days);
    // The locale is fixed so that the month name stays English like the other texts, whatever the
    // system language.
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(sent->toLocalTime().date(), QStringLiteral("dd MMM"));
}

std::optional<QString> NotificationData::type() const {
    if (auto given = data ? onlyText(*data, "type") : std::nullopt) return given;
    // A payload type that is not text is no type at all: the event reference decides.
    return eventId;
}

CursorMeta CursorMeta::fromJson(const Json& object) {
    constexpr const char* at = "$.meta";
    objectAt(object, at);
    CursorMeta meta;
    // Each flag fills in for the other only when that one is absent: {"hasMore": true} alone makes
    // both true, while an explicit "hasNext": false beside it stays false.
    const auto more = optionalFlag(object, "hasMore", at);
    const auto next = optionalFlag(object, "hasNext", at);
    meta.hasMore = more.value_or(next.value_or(false));
    meta.hasNext = next.value_or(more.value_or(false));
    meta.hasPrev = optionalFlag(object, "hasPrev", at).value_or(false);
    meta.limit = optionalWhole(object, "limit").value_or(20);
    meta.cursor = optionalText(object, "cursor", at);
    meta.nextCursor = optionalText(object, "nextCursor", at);
    meta.paginationMode = optionalText(object, "paginationMode", at);
    return meta;
}

UserNotificationListResponse UserNotificationListResponse::fromJson(const Json& body) {
    objectAt(body, "$");
    // The entries: "data" itself, or its "items", else its "notifications"; entries that are
    // not objects are skipped.
    const Json* data = present(body, "data");
    // These pointers refer into body, so the entries are parsed before this call returns and none
    // is kept.
    std::vector<const Json*> entries;
    if (data && data->is_object()) {
        // The first key present wins even with an empty list: {"items": [], "notifications":
        // [...]} gives an empty page.
        for (const char* key : {"items", "notifications"}) {
            if (!present(*data, key)) continue;
            entries = objectElements(*data, key, /*skipOthers=*/true);
            break;
        }
    } else if (data && data->is_array()) {
        entries = objectElements(body, "data", /*skipOthers=*/true);
    }

    UserNotificationListResponse page;
    // A "meta" that is present but not an object leaves the CursorMeta defaults (limit 20, no
    // further page); "data" is consulted only when "meta" is absent.
    const Json* metaSource = present(body, "meta");
    if (!metaSource && data && data->is_object()) metaSource = data;
    if (metaSource && metaSource->is_object()) page.meta = CursorMeta::fromJson(*metaSource);

    for (const Json* entry : entries) page.data.push_back(NotificationData::fromJson(*entry));
    return page;
}

QString notificationDayLabel(const QDateTime& sent, const QDateTime& now) {
    const QDateTime localNow = now.toLocalTime();
    const QDate today = localNow.date();
    const QDate day = sent.toLocalTime().date();
    if (day == today) return QStringLiteral("Today");
    if (day == today.addDays(-1)) return QStringLiteral("Yesterday");
    // Counting from the start of the sent day makes its time of day irrelevant. With now at 15:00,
    // a day six back gives 6 days 15 hours, cut to 6, so "This week"; seven back gives 7, so
    // "Earlier". A later day comes out negative and stays "This week".
    const qint64 days = day.startOfDay().msecsTo(localNow) / 86'400'000;
    return days >= 7 ? QStringLiteral("Earlier") : QStringLiteral("This week");
}

}  // namespace pazuno
