#pragma once
// How a notification is shown: its kind (badge text, tone and icon) chosen from its
// type, and the amount of money its payload carries, if any.

#include <QString>
#include <QStringList>
#include <optional>

#include "core/utils/json.h"
#include "features/notification/models/notification_data.h"

namespace pazuno {

struct NotificationKind {
    QString status;  // the badge tone: "success", "warning", "danger" or "info"
    QString icon;    // a PazunoIcon name
    QString label;   // the badge text

    // The kind of the notification's type, lower-cased (never trimmed); "Info" for any
    // other type and for none. The server's category plays no part.
    static const NotificationKind& of(const NotificationData& notification);
};

// The payload keys that may hold an amount, first match wins.
const QStringList& notificationAmountKeys();

// A JSON number as it is; a text trimmed and read as a plain decimal number (sign and
// exponent allowed, no separators or currency signs); anything else nothing.
std::optional<double> moneyValue(const Json& value);

// The first amount key of the payload whose value reads as money; nothing without a
// payload or without such a key.
std::optional<double> notificationAmount(const NotificationData& notification);

}  // namespace pazuno
