#pragma once
// The records of the current shop's team, read once at the edge from the "/team"
// answers. A member is a home member (their account belongs to this shop) or a shared
// member (their account belongs to another shop, their home, and was given access to
// this one). The readers are strict about kinds: a text field that holds a number, a
// flag that holds a text or an amount that is not a number throws JsonReadError, which
// fails the whole read.

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "core/utils/json.h"

namespace pazuno {

// What the server grants a member, read and written back only: what a member may do,
// and what the screens show as their access, follows the role alone.
struct TeamPermissions {
    bool canManageInventory = false;
    bool canManageSales = false;
    bool canManageTeam = false;
    bool canManageDebt = false;
    bool canManageReports = false;
    bool canManageSettings = false;

    // Absent or null flags read false; no object at all gives six false flags.
    static TeamPermissions fromJson(const Json* object);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const TeamPermissions&, const TeamPermissions&) = default;
};

struct TeamMember {
    std::optional<QString> uid;  // "uid", else "id"
    std::optional<QString> email;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> role;  // as sent: "admin", "manager", "salesperson", …
    std::optional<QString> phone;
    std::optional<QString> businessId;
    bool isActive = true;  // false: the owner turned the member's access off
    TeamPermissions permissions;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    bool isHomeBusiness = true;  // false: a shared member whose home is another shop
    std::optional<QDateTime> joinedAt;

    static TeamMember fromJson(const Json& object);
    // Every key in the reader's order; absent texts as null, absent dates left out.
    [[nodiscard]] Json toJson() const;

    // First and last name, each trimmed, joined by one blank; "Team Member" when both
    // are empty.
    [[nodiscard]] QString fullName() const;
    // The role, lower-cased, is "admin" ("owner" does not count).
    [[nodiscard]] bool isOwner() const;

    // The member for QML: the record's texts (undefined when absent; uidText, emailText and
    // phoneText "" then), fullName, isOwner, roleLabel, createdAtText ("d MMM yyyy", ""
    // when unknown) and access (TeamAccess::toList). fromMap reads back what the dialogs need.
    [[nodiscard]] QVariantMap toMap() const;
    static TeamMember fromMap(const QVariantMap& map);

    friend bool operator==(const TeamMember&, const TeamMember&) = default;
};

// One sale or debt a member recorded.
struct TeamActivityItem {
    QString id;
    QString type = QStringLiteral("sale");
    std::optional<QString> businessId;
    std::optional<QString> createdBy;
    std::optional<QString> customerName;
    std::optional<QString> customerPhone;
    std::optional<QString> paymentStatus;
    std::optional<QString> paymentMethod;
    double totalAmount = 0;  // "totalAmount", else "subtotal"
    double amountPaid = 0;
    double outstandingBalance = 0;
    double profit = 0;
    std::optional<QDateTime> createdAt;
    Json items = Json::array();  // the row's line objects as sent

    static TeamActivityItem fromJson(const Json& object);
    // The row's title: "Sale" for a sale, "Debt" for anything else, or the first line's
    // product name (then " +N more" when there are further lines).
    [[nodiscard]] QString title() const;
    [[nodiscard]] bool isSale() const { return type == QLatin1String("sale"); }
    // For QML: id, type, isSale, title, totalAmount, createdAtText ("d MMM yyyy, h:mm AM").
    [[nodiscard]] QVariantMap toMap() const;

    friend bool operator==(const TeamActivityItem&, const TeamActivityItem&) = default;
};

struct TeamMemberActivity {
    QString teamMemberId;
    qint64 salesCount = 0;
    double salesTotal = 0;
    qint64 debtsRecorded = 0;
    std::vector<TeamActivityItem> items;

    // From the answer's "data" (null or absent: a pointer to nothing): a list of rows, an
    // object holding such a list under "items", "activities" or "data", or a summary object.
    static TeamMemberActivity fromData(const Json* value, const QString& memberId);
    // The four figures only; the rows are not written.
    [[nodiscard]] Json toJson() const;
    // For QML: the figures and items (maps).
    [[nodiscard]] QVariantMap toMap() const;

    friend bool operator==(const TeamMemberActivity&, const TeamMemberActivity&) = default;
};

struct MembershipRevokeResult {
    QString message;
};

// What a role may reach, by the stored role text compared exactly (never the
// permission flags): inventory, sales, team, debts, settings.
struct TeamAccess {
    bool inventory = false;
    bool sales = false;
    bool team = false;
    bool debts = false;
    bool settings = false;

    static TeamAccess forRole(const std::optional<QString>& role);
    // [{area, allowed}] in the order Inventory, Sales, Team, Debts, Settings.
    [[nodiscard]] QVariantList toList() const;
};

}  // namespace pazuno

Q_DECLARE_METATYPE(pazuno::TeamMember)
