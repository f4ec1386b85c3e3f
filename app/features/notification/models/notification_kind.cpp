/*
 * Chooses the badge for a notification from its type and looks for an amount of money in its
 * payload. NotificationKind::of looks the type up in a hash index that is built once from a table
 * of rows, while notificationAmount tries a fixed list of keys in turn. The tables are
 * function-local statics, created on first use and only read afterwards.
 */
#include "features/notification/models/notification_kind.h"

#include <QHash>
#include <cmath>

#include "core/utils/record_json.h"

namespace pazuno {

namespace {

struct KindRow {
    QStringList types;
    NotificationKind kind;
};

// The types must be written in lower case, because of() lower-cases the type before the lookup.
// They match whole, so "sync_error" does not fall under "error".
const QList<KindRow>& kindTable() {
    static const QList<KindRow> rows{
        {{"new_sale", "sale", "sale_completed"}, {"success", "point_of_sale", "Sale"}},
        {{"payment_received", "payment", "debt_payment"}, {"success", "payments", "Payment"}},
        {{"success"}, {"success", "check_circle", "Done"}},
        {{"low_stock", "out_of_stock"}, {"warning", "inventory", "Low stock"}},
        {{"pending_credit", "new_debt", "credit_sale"}, {"warning", "wallet", "Credit"}},
        {{"warning"}, {"warning", "warning", "Warning"}},
        {{"overdue_debt"}, {"danger", "wallet", "Overdue"}},
        {{"sync_error", "sync_failed"}, {"danger", "sync_problem", "Sync error"}},
        {{"failed", "alert", "error"}, {"danger", "error", "Needs attention"}},
        {{"team_invite"}, {"info", "group_add", "Team"}},
        {{"announcement"}, {"info", "campaign", "News"}},
    };
    return rows;
}

const QHash<QString, const NotificationKind*>& kindsByType() {
    static const QHash<QString, const NotificationKind*> index = [] {
        QHash<QString, const NotificationKind*> byType;
        for (const KindRow& row : kindTable()) {
            // The index points into the static table, which is const and is not rebuilt, so the
            // pointers stay valid. A type listed in two rows would get the later row's kind.
            for (const QString& type : row.types) byType.insert(type, &row.kind);
        }
        return byType;
    }();
    return index;
}

}  // namespace

const NotificationKind& NotificationKind::of(const NotificationData& notification) {
    static const NotificationKind info{QStringLiteral("info"), QStringLiteral("bell"),
                                       QStringLiteral("Info")};
    const QString type = notification.type().value_or(QString()).toLower();
    return *kindsByType().value(type, &info);
}

const QStringList& notificationAmountKeys() {
    static const QStringList keys{"amount",      "total",     "totalAmount",       "total_amount",
                                  "amountPaid",  "amount_paid", "balance",         "outstanding",
                                  "outstandingAmount", "outstanding_amount"};
    return keys;
}

std::optional<double> moneyValue(const Json& value) {
    const std::optional<Json> number = record_json::lenientNumber(value);
    if (!number) return std::nullopt;
    return number->get<double>();
}

std::optional<double> notificationAmount(const NotificationData& notification) {
    if (!notification.data || !notification.data->is_object()) return std::nullopt;
    for (const QString& key : notificationAmountKeys()) {
        const auto it = notification.data->find(key.toStdString());
        if (it == notification.data->end()) continue;
        // A key whose value does not read as money does not stop the search: {"amount": "n/a",
        // "total": 1500} gives 1500.
        if (const auto amount = moneyValue(*it)) return amount;
    }
    return std::nullopt;
}

}  // namespace pazuno
