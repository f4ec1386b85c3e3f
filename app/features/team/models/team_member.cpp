/*
 * Turns the JSON of the team answers into member, activity and access records, and those records
 * into the maps QML reads or back into JSON. Each fromJson first checks that it has an object,
 * then fills the fields one by one, so a thrown read error leaves no half-filled record behind.
 * TeamMemberActivity::fromData accepts several shapes of answer: it either adds up the rows itself
 * or takes over ready-made figures. The toMap methods do the formatting for the screens, drawing
 * on fullName, title, TeamAccess and the role label. There is no shared state; the conversions
 * depend on their arguments, apart from dates being shown in the device's time zone.
 */
#include "features/team/models/team_member.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "core/utils/app_helper.h"
#include "core/utils/record_json.h"
#include "features/team/widgets/common/team_brand.h"

namespace pazuno {

using namespace record_json;

namespace {

// An absent or null key gives no date; any other value is left to Helper::parseDateTime, so the
// kind check that optionalText applies to the text fields is not made here.
std::optional<QDateTime> dateOf(const Json& object, const char* key) {
    const Json* value = present(object, key);
    return value ? Helper::parseDateTime(*value) : std::nullopt;
}

QString trimmedOrEmpty(const std::optional<QString>& text) {
    return text ? text->trimmed() : QString();
}

// The English locale is fixed so that month names and AM/PM do not change with the device's
// language, while the time itself is moved to the local zone. An unknown or invalid date gives an
// empty text.
QString formatted(const std::optional<QDateTime>& at, const char* pattern) {
    if (!at || !at->isValid()) return {};
    return QLocale(QLocale::English).toString(at->toLocalTime(), QString::fromLatin1(pattern));
}

// A count from a summary: truncated toward zero, clamped to what fits.
qint64 wholeOf(std::optional<double> value) {
    // NaN must be caught before the clamp, because it compares false with both limits and would
    // pass through to the integer cast. NaN, infinities and a missing value all count as 0.
    if (!value || !std::isfinite(*value)) return 0;
    const double truncated = std::trunc(*value);
    // Kept just below 2^63 (about 9.22e18), because casting a double outside the range of qint64
    // is undefined behaviour. A value of 1e300 therefore ends as 9.0e18, and 3.9 as 3.
    constexpr double limit = 9.0e18;
    return static_cast<qint64>(std::clamp(truncated, -limit, limit));
}

QVariant optionalVariant(const std::optional<QString>& text) {
    return text ? QVariant(*text) : QVariant();
}

// The reverse of optionalVariant: an invalid or null variant becomes an absent text rather than an
// empty one, so a field missing in toMap is still missing after fromMap.
std::optional<QString> textFromVariant(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    return value.toString();
}

}  // namespace

// ---- TeamPermissions

TeamPermissions TeamPermissions::fromJson(const Json* object) {
    TeamPermissions p;
    // Has to stay ahead of objectAt, which is given the dereferenced pointer.
    if (!object || object->is_null()) return p;
    constexpr const char* at = "$.permissions";
    objectAt(*object, at);
    p.canManageInventory = optionalFlag(*object, "canManageInventory", at).value_or(false);
    p.canManageSales = optionalFlag(*object, "canManageSales", at).value_or(false);
    p.canManageTeam = optionalFlag(*object, "canManageTeam", at).value_or(false);
    p.canManageDebt = optionalFlag(*object, "canManageDebt", at).value_or(false);
    p.canManageReports = optionalFlag(*object, "canManageReports", at).value_or(false);
    p.canManageSettings = optionalFlag(*object, "canManageSettings", at).value_or(false);
    return p;
}

Json TeamPermissions::toJson() const {
    Json out = Json::object();
    out["canManageInventory"] = canManageInventory;
    out["canManageSales"] = canManageSales;
    out["canManageTeam"] = canManageTeam;
    out["canManageDebt"] = canManageDebt;
    out["canManageReports"] = canManageReports;
    out["canManageSettings"] = canManageSettings;
    return out;
}

// ---- TeamMember

TeamMember TeamMember::fromJson(const Json& object) {
    objectAt(object, "$");
    TeamMember m;
    m.uid = optionalText(object, "uid");
    // Tried only when "uid" yielded no text, so a record carrying both keys keeps "uid".
    if (!m.uid) m.uid = optionalText(object, "id");
    m.email = optionalText(object, "email");
    m.firstName = optionalText(object, "firstName");
    m.lastName = optionalText(object, "lastName");
    m.role = optionalText(object, "role");
    m.phone = optionalText(object, "phone");
    m.businessId = optionalText(object, "businessId");
    // A record without this flag reads as active, and one without "isHomeBusiness" as a home
    // member. An answer that omits both therefore gives an ordinary active member of this shop.
    m.isActive = optionalFlag(object, "isActive").value_or(true);
    m.permissions = TeamPermissions::fromJson(optionalObject(object, "permissions"));
    m.createdAt = dateOf(object, "createdAt");
    m.updatedAt = dateOf(object, "updatedAt");
    m.isHomeBusiness = optionalFlag(object, "isHomeBusiness").value_or(true);
    m.joinedAt = dateOf(object, "joinedAt");
    return m;
}

Json TeamMember::toJson() const {
    Json out = Json::object();
    out["uid"] = orNull(uid);
    out["email"] = orNull(email);
    out["firstName"] = orNull(firstName);
    out["lastName"] = orNull(lastName);
    out["role"] = orNull(role);
    out["phone"] = orNull(phone);
    out["businessId"] = orNull(businessId);
    out["isActive"] = isActive;
    out["permissions"] = permissions.toJson();
    if (createdAt) out["createdAt"] = createdAt->toString(Qt::ISODateWithMs).toStdString();
    if (updatedAt) out["updatedAt"] = updatedAt->toString(Qt::ISODateWithMs).toStdString();
    out["isHomeBusiness"] = isHomeBusiness;
    if (joinedAt) out["joinedAt"] = joinedAt->toString(Qt::ISODateWithMs).toStdString();
    return out;
}

QString TeamMember::fullName() const {
    // The outer trim removes the joining blank when one name is missing: "Ada" with no last name
    // gives "Ada " and then "Ada". With both missing only the blank remains, which becomes empty
    // and selects the fallback.
    const QString name =
        (trimmedOrEmpty(firstName) + QLatin1Char(' ') + trimmedOrEmpty(lastName)).trimmed();
    return name.isEmpty() ? QStringLiteral("Team Member") : name;
}

bool TeamMember::isOwner() const { return role && role->toLower() == QLatin1String("admin"); }

QVariantMap TeamMember::toMap() const {
    return QVariantMap{
        {QStringLiteral("uid"), optionalVariant(uid)},
        {QStringLiteral("uidText"), uid.value_or(QString())},
        {QStringLiteral("email"), optionalVariant(email)},
        {QStringLiteral("emailText"), email.value_or(QString())},
        {QStringLiteral("firstName"), optionalVariant(firstName)},
        {QStringLiteral("lastName"), optionalVariant(lastName)},
        {QStringLiteral("phone"), optionalVariant(phone)},
        {QStringLiteral("phoneText"), phone.value_or(QString())},
        {QStringLiteral("role"), optionalVariant(role)},
        {QStringLiteral("roleLabel"), teamRoleLabel(role)},
        {QStringLiteral("isActive"), isActive},
        {QStringLiteral("isHomeBusiness"), isHomeBusiness},
        {QStringLiteral("isOwner"), isOwner()},
        {QStringLiteral("fullName"), fullName()},
        {QStringLiteral("createdAtText"), formatted(createdAt, "d MMM yyyy")},
        {QStringLiteral("access"), TeamAccess::forRole(role).toList()},
    };
}

// Restores part of the record only: businessId, permissions and the three dates keep their
// defaults. The result serves to identify and edit a member, but does not compare equal to an
// original that had those fields set.
TeamMember TeamMember::fromMap(const QVariantMap& map) {
    TeamMember m;
    m.uid = textFromVariant(map.value(QStringLiteral("uid")));
    m.email = textFromVariant(map.value(QStringLiteral("email")));
    m.firstName = textFromVariant(map.value(QStringLiteral("firstName")));
    m.lastName = textFromVariant(map.value(QStringLiteral("lastName")));
    m.phone = textFromVariant(map.value(QStringLiteral("phone")));
    m.role = textFromVariant(map.value(QStringLiteral("role")));
    // The second argument of value() is used when the key is missing, which gives the same default
    // as fromJson.
    m.isActive = map.value(QStringLiteral("isActive"), true).toBool();
    m.isHomeBusiness = map.value(QStringLiteral("isHomeBusiness"), true).toBool();
    return m;
}

// ---- TeamActivityItem

TeamActivityItem TeamActivityItem::fromJson(const Json& object) {
    objectAt(object, "$");
    TeamActivityItem item;
    item.id = lenientText(object, "id").value_or(QString());
    // A row without a type is taken as a sale and so adds to the sales figures in fromData.
    item.type = lenientText(object, "type").value_or(QStringLiteral("sale"));
    item.businessId = lenientText(object, "businessId");
    item.createdBy = lenientText(object, "createdBy");
    item.customerName = lenientText(object, "customerName");
    item.customerPhone = lenientText(object, "customerPhone");
    item.paymentStatus = lenientText(object, "paymentStatus");
    item.paymentMethod = lenientText(object, "paymentMethod");
    const std::optional<double> total = optionalNumber(object, "totalAmount");
    // The test is for presence, not for a non-zero amount: a "totalAmount" of 0 stays 0 even when
    // "subtotal" is 50. "subtotal" is read only when the total is absent.
    item.totalAmount = total ? *total : optionalNumber(object, "subtotal").value_or(0);
    item.amountPaid = optionalNumber(object, "amountPaid").value_or(0);
    item.outstandingBalance = optionalNumber(object, "outstandingBalance").value_or(0);
    item.profit = optionalNumber(object, "profit").value_or(0);
    item.createdAt = dateOf(object, "createdAt");
    const Json* lines = present(object, "items");
    // Anything but a list is replaced by an empty one, so title() can rely on an array.
    item.items = lines && lines->is_array() ? *lines : Json::array();
    return item;
}

QString TeamActivityItem::title() const {
    const QString plain = isSale() ? QStringLiteral("Sale") : QStringLiteral("Debt");
    if (items.empty() || !items.front().is_object()) return plain;
    const Json& first = items.front();
    // "productName", else "name" when the first is absent or null; a text that is not empty.
    QString text =
        (present(first, "productName") ? onlyText(first, "productName") : onlyText(first, "name"))
            .value_or(QString());
    if (text.isEmpty()) return plain;
    // The first line is already named, so it is left out of the count: three lines starting with
    // "Rice" give "Rice +2 more".
    if (items.size() > 1)
        text += QStringLiteral(" +") + QString::number(items.size() - 1) + QStringLiteral(" more");
    return text;
}

QVariantMap TeamActivityItem::toMap() const {
    return QVariantMap{{QStringLiteral("id"), id},
                       {QStringLiteral("type"), type},
                       {QStringLiteral("isSale"), isSale()},
                       {QStringLiteral("title"), title()},
                       {QStringLiteral("totalAmount"), totalAmount},
                       {QStringLiteral("createdAtText"), formatted(createdAt, "d MMM yyyy, h:mm AP")}};
}

// ---- TeamMemberActivity

TeamMemberActivity TeamMemberActivity::fromData(const Json* value, const QString& memberId) {
    TeamMemberActivity activity;
    activity.teamMemberId = memberId;
    if (!value || value->is_null()) return activity;
    if (value->is_array()) {
        for (const Json& row : *value) {
            // Entries that are not objects are skipped, but an object with a badly typed amount
            // still throws and fails the whole activity.
            if (!row.is_object()) continue;
            TeamActivityItem item = TeamActivityItem::fromJson(row);
            // Each row adds at most one debt. A sale of 100 with 40 outstanding gives one sale,
            // 100 in salesTotal and one debt; a "credit" row with 40 outstanding gives one debt
            // and no sale, because the balance check below excludes debt types.
            const bool debtType =
                item.type == QLatin1String("debt") || item.type == QLatin1String("credit");
            if (item.isSale()) {
                ++activity.salesCount;
                activity.salesTotal += item.totalAmount;
            }
            if (debtType) ++activity.debtsRecorded;
            // A sale left partly unpaid counts as a debt too.
            if (item.outstandingBalance > 0 && !debtType) ++activity.debtsRecorded;
            activity.items.push_back(std::move(item));
        }
        return activity;
    }
    if (!value->is_object()) return activity;
    // The first key that is present decides. If it holds a list, that list is read by one further
    // call, which takes the array branch above; if it holds something else, the search stops and
    // the object is read as a summary, even when a later key holds a list.
    for (const char* key : {"items", "activities", "data"}) {
        const Json* chosen = present(*value, key);
        if (!chosen) continue;
        if (chosen->is_array()) return fromData(chosen, memberId);
        break;
    }
    // Only a summary may replace the requested id with its own; the list shapes keep memberId. A
    // summary's items stay empty.
    activity.teamMemberId = lenientText(*value, "teamMemberId").value_or(memberId);
    activity.salesCount = wholeOf(optionalNumber(*value, "salesCount", "$.data"));
    activity.debtsRecorded = wholeOf(optionalNumber(*value, "debtsRecorded", "$.data"));
    activity.salesTotal = optionalNumber(*value, "salesTotal", "$.data").value_or(0);
    return activity;
}

// Uses the keys of the summary shape, so fromData reads this output back as the same figures
// without rows.
Json TeamMemberActivity::toJson() const {
    Json out = Json::object();
    out["teamMemberId"] = teamMemberId.toStdString();
    out["salesCount"] = salesCount;
    out["salesTotal"] = salesTotal;
    out["debtsRecorded"] = debtsRecorded;
    return out;
}

QVariantMap TeamMemberActivity::toMap() const {
    QVariantList rows;
    for (const TeamActivityItem& item : items) rows << item.toMap();
    return QVariantMap{{QStringLiteral("teamMemberId"), teamMemberId},
                       {QStringLiteral("salesCount"), salesCount},
                       {QStringLiteral("salesTotal"), salesTotal},
                       {QStringLiteral("debtsRecorded"), debtsRecorded},
                       {QStringLiteral("items"), rows}};
}

// ---- TeamAccess

TeamAccess TeamAccess::forRole(const std::optional<QString>& role) {
    const QString r = role.value_or(QString());
    const bool admin = r == QLatin1String("admin");
    const bool manager = r == QLatin1String("manager");
    // The values are matched by position to inventory, sales, team, debts and settings. All are
    // bool, so reordering the struct's fields would still compile but change the rights. "manager"
    // gives true, true, false, true, false; an absent or unknown role, or "Admin" with a capital,
    // gives sales alone.
    return TeamAccess{admin || manager, true, admin, admin || manager, admin};
}

QVariantList TeamAccess::toList() const {
    const auto entry = [](const char* area, bool allowed) {
        return QVariantMap{{QStringLiteral("area"), QString::fromLatin1(area)},
                           {QStringLiteral("allowed"), allowed}};
    };
    return {entry("Inventory", inventory), entry("Sales", sales), entry("Team", team),
            entry("Debts", debts), entry("Settings", settings)};
}

}  // namespace pazuno
