/*
 * Reads the server's sales answers into records and writes them back as JSON. An answer is first
 * brought to one page shape, the page then finds its list and paging values under several possible
 * keys, and each sale reads its own lines and time stamps. Reading resolves alternative keys into
 * one field, so writing gives a uniform form and not a copy of the input. The number and date
 * helpers at the top are shared by the records below them.
 */
#include "features/sales/models/sales_record.h"

#include <QLocale>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

#include "core/utils/extensions.h"
#include "core/utils/record_json.h"

namespace pazuno {

namespace sale_json {

// Anything but a JSON number gives the fallback, so callers can do arithmetic without testing for
// none first.
double toDouble(const SaleNumber& number, double fallback) {
    if (!number || !number->is_number()) return fallback;
    return number->get<double>();
}

Json wholeIfPossible(double value) {
    // The bound lies just under 2^53 (about 9.007e15), up to which a double holds whole numbers
    // exactly, and it keeps the cast within 64 bits. Infinities and NaN fail the first test and go
    // out as they are. 1500.0 becomes 1500, while 1500.5 stays real.
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 9.0e15)
        return Json(static_cast<std::int64_t>(value));
    return Json(value);
}

// A time with an offset or a named zone is converted to UTC first: 10:00 at +01:00 is written as
// 09:00 with "Z". A local time keeps its clock reading and gets no suffix, so whoever reads the
// text has to take it as local.
QString isoText(const QDateTime& dateTime) {
    if (dateTime.timeSpec() == Qt::UTC)
        return dateTime.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
    if (dateTime.timeSpec() == Qt::OffsetFromUTC || dateTime.timeSpec() == Qt::TimeZone)
        return dateTime.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
               QLatin1Char('Z');
    return dateTime.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

Json answerJson(const std::optional<bool>& success, Json data,
                const std::optional<QDateTime>& timestamp) {
    Json out = Json::object();
    // The three keys are written even when their values are none, so the shape of an answer does
    // not depend on what was read.
    out["success"] = success ? Json(*success) : Json(nullptr);
    out["data"] = std::move(data);
    out["timestamp"] = timestamp ? Json(isoText(*timestamp).toStdString()) : Json(nullptr);
    return out;
}

}  // namespace sale_json

using namespace sale_json;

// ---- CreatedByDetails

CreatedByDetails CreatedByDetails::fromJson(const Json& object) {
    return {record_json::optionalText(object, "id"), record_json::optionalText(object, "name"),
            record_json::optionalText(object, "role")};
}

Json CreatedByDetails::toJson() const {
    Json out = Json::object();
    out["id"] = record_json::orNull(id);
    out["name"] = record_json::orNull(name);
    out["role"] = record_json::orNull(role);
    return out;
}

// ---- UpdatedAt

UpdatedAt UpdatedAt::fromJson(const Json& value) {
    if (!value.is_object()) return {Json(0), Json(0)};
    UpdatedAt out;
    out.seconds = record_json::optionalNumberOrText(value, "_seconds");
    // The underscored key wins. The plain one is tried when the first gives no number, whether it
    // is missing or holds unreadable text.
    if (!out.seconds) out.seconds = record_json::optionalNumberOrText(value, "seconds");
    out.nanoseconds = record_json::optionalNumberOrText(value, "_nanoseconds");
    if (!out.nanoseconds) out.nanoseconds = record_json::optionalNumberOrText(value, "nanoseconds");
    return out;
}

UpdatedAt UpdatedAt::fromDateTime(const QDateTime& instant) {
    const qint64 ms = instant.toMSecsSinceEpoch();
    // Floor division, so the nanoseconds are never negative.
    qint64 seconds = ms / 1000;
    qint64 rest = ms % 1000;
    // C++ division rounds toward zero, so instants before 1970 leave a negative rest. For -1500 ms
    // the division gives -1 s and -500 ms, which becomes -2 s and 500 ms, the same instant.
    if (rest < 0) {
        rest += 1000;
        seconds -= 1;
    }
    return {Json(static_cast<std::int64_t>(seconds)),
            Json(static_cast<std::int64_t>(rest * 1'000'000))};
}

Json UpdatedAt::toJson() const {
    Json out = Json::object();
    out["_seconds"] = record_json::orNull(seconds);
    out["_nanoseconds"] = record_json::orNull(nanoseconds);
    return out;
}

QDateTime UpdatedAt::dateTime() const {
    // Both parts are cut to whole milliseconds before they are added, so 1.5 s and 2,900,000 ns
    // give 1500 + 2 = 1502 ms. Detail below a millisecond is lost.
    const double secondsMs = std::trunc(toDouble(seconds) * 1000.0);
    const double nanosMs = std::trunc(toDouble(nanoseconds) / 1'000'000.0);
    const double ms = secondsMs + nanosMs;
    // Beyond what a date can hold: clamp rather than overflow.
    constexpr double limit = 8.64e15;
    // The clamp must come before the cast, because converting a double outside the 64-bit range is
    // undefined in C++. The limit is 100 million days on either side of the epoch.
    const qint64 clamped = static_cast<qint64>(std::clamp(ms, -limit, limit));
    return QDateTime::fromMSecsSinceEpoch(clamped, Qt::UTC).toLocalTime();
}

// The locale is fixed, so month names and AM/PM stay English whatever the device's language.
QString UpdatedAt::readableDate() const {
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(dateTime(), QStringLiteral("dd MMM yyyy, hh:mm AP"));
}

QString saleTimeText(const Sale& sale) {
    if (sale.createdAt) return DateTimeExtentions::toDate(*sale.createdAt);
    if (sale.updatedAt) return DateTimeExtentions::toDate(sale.updatedAt->dateTime());
    return QStringLiteral("-");
}

// ---- Item

Item Item::fromJson(const Json& object) {
    Item out;
    out.productId = record_json::optionalText(object, "productId");
    out.productName = record_json::optionalText(object, "productName");
    out.quantity = record_json::optionalNumberOrText(object, "quantity");
    out.unitPrice = record_json::optionalNumberOrText(object, "unitPrice");
    out.costPrice = record_json::optionalNumberOrText(object, "costPrice");
    out.unit = record_json::lenientText(object, "unit");
    out.unitQuantity = record_json::optionalNumberOrText(object, "unitQuantity");
    return out;
}

Json Item::toJson() const {
    Json out = Json::object();
    out["productId"] = record_json::orNull(productId);
    out["productName"] = record_json::orNull(productName);
    out["quantity"] = record_json::orNull(quantity);
    out["unitPrice"] = record_json::orNull(unitPrice);
    out["costPrice"] = record_json::orNull(costPrice);
    // The selling unit and its count are left out when none, unlike the fields above, which are
    // written as null. Code that reads this JSON must accept both forms of absence.
    if (unit) out["unit"] = unit->toStdString();
    if (unitQuantity) out["unitQuantity"] = *unitQuantity;
    return out;
}

// ---- Sale

Sale Sale::fromJson(const Json& object) {
    // Checked before any key is read, so that a value that is no object fails the whole sale
    // instead of giving an empty one.
    record_json::objectAt(object, "$");
    Sale out;
    out.id = record_json::optionalText(object, "id");
    out.businessId = record_json::optionalText(object, "businessId");
    out.createdBy = record_json::optionalText(object, "createdBy");
    if (const Json* details = record_json::optionalObject(object, "createdByDetails"))
        out.createdByDetails = CreatedByDetails::fromJson(*details);
    out.items = record_json::objects<Item>(object, "items", Item::fromJson);
    out.subtotal = record_json::optionalNumberOrText(object, "subtotal");
    out.totalCost = record_json::optionalNumberOrText(object, "totalCost");
    out.totalAmount = record_json::optionalNumberOrText(object, "totalAmount");
    out.profit = record_json::optionalNumberOrText(object, "profit");
    out.amountPaid = record_json::optionalNumberOrText(object, "amountPaid");
    out.outstandingBalance = record_json::optionalNumberOrText(object, "outstandingBalance");
    out.debtId = record_json::optionalText(object, "debtId");
    out.customerName = record_json::optionalText(object, "customerName");
    out.customerPhone = record_json::optionalText(object, "customerPhone");
    out.customerEmail = record_json::optionalText(object, "customerEmail");
    out.paymentStatus = record_json::optionalText(object, "paymentStatus");
    out.paymentMethod = record_json::optionalText(object, "paymentMethod");
    out.notes = record_json::optionalText(object, "notes");
    out.createdAt = record_json::optionalDate(object, "createdAt");
    // An object is the server's time stamp, a text an ISO-8601 date; any other kind is none.
    if (const Json* updated = record_json::present(object, "updatedAt")) {
        // The kind is tested before UpdatedAt::fromJson is called, because that reader turns a
        // non-object into 0 and 0, which would show as a date in 1970. A text that does not parse
        // leaves the field none.
        if (updated->is_object()) {
            out.updatedAt = UpdatedAt::fromJson(*updated);
        } else if (updated->is_string()) {
            if (const auto parsed = record_json::optionalDate(object, "updatedAt"))
                out.updatedAt = UpdatedAt::fromDateTime(*parsed);
        }
    }
    // A sale with neither flag counts as synced. A record not yet sent therefore has to carry an
    // explicit false under one of the two keys.
    auto synced = record_json::optionalFlag(object, "isSynced");
    if (!synced) synced = record_json::optionalFlag(object, "synced");
    out.isSynced = synced.value_or(true);
    // Depends on isSynced being settled above: without a status text, false gives "pending" and
    // true gives "synced".
    out.syncStatus =
        record_json::optionalText(object, "syncStatus")
            .value_or(out.isSynced ? QStringLiteral("synced") : QStringLiteral("pending"));
    out.syncError = record_json::optionalText(object, "syncError");
    // A conflict message stands in when there is no sync error, and toJson later writes it under
    // "syncError".
    if (!out.syncError) out.syncError = record_json::optionalText(object, "conflictMessage");
    return out;
}

Json Sale::toJson() const {
    Json out = Json::object();
    out["id"] = record_json::orNull(id);
    out["businessId"] = record_json::orNull(businessId);
    out["createdBy"] = record_json::orNull(createdBy);
    out["createdByDetails"] = createdByDetails ? createdByDetails->toJson() : Json(nullptr);
    Json lines = Json::array();
    for (const Item& item : items) lines.push_back(item.toJson());
    out["items"] = std::move(lines);
    out["subtotal"] = record_json::orNull(subtotal);
    out["totalCost"] = record_json::orNull(totalCost);
    out["totalAmount"] = record_json::orNull(totalAmount);
    out["profit"] = record_json::orNull(profit);
    out["amountPaid"] = record_json::orNull(amountPaid);
    out["outstandingBalance"] = record_json::orNull(outstandingBalance);
    out["debtId"] = record_json::orNull(debtId);
    out["customerName"] = record_json::orNull(customerName);
    out["customerPhone"] = record_json::orNull(customerPhone);
    out["customerEmail"] = record_json::orNull(customerEmail);
    out["paymentStatus"] = record_json::orNull(paymentStatus);
    out["paymentMethod"] = record_json::orNull(paymentMethod);
    out["notes"] = record_json::orNull(notes);
    out["createdAt"] = createdAt ? Json(isoText(*createdAt).toStdString()) : Json(nullptr);
    // Written as the seconds and nanoseconds object even if the value arrived as an ISO text, so a
    // sale read from text comes back in the other form. Sale::fromJson accepts both.
    out["updatedAt"] = updatedAt ? updatedAt->toJson() : Json(nullptr);
    out["isSynced"] = isSynced;
    out["syncStatus"] = syncStatus.toStdString();
    if (syncError) out["syncError"] = syncError->toStdString();
    return out;
}

// Two sales that differ in their notes alone compare equal, so this cannot be used to detect an
// edited note. Lines are compared in order, and a missing number differs from 0. A new field of
// Sale has to be added here by hand, as the comparison is not defaulted.
bool operator==(const Sale& a, const Sale& b) {
    return a.id == b.id && a.businessId == b.businessId && a.createdBy == b.createdBy &&
           a.createdByDetails == b.createdByDetails && a.items == b.items &&
           a.subtotal == b.subtotal && a.totalCost == b.totalCost &&
           a.totalAmount == b.totalAmount && a.profit == b.profit && a.amountPaid == b.amountPaid &&
           a.outstandingBalance == b.outstandingBalance && a.debtId == b.debtId &&
           a.customerName == b.customerName && a.customerPhone == b.customerPhone &&
           a.customerEmail == b.customerEmail && a.paymentStatus == b.paymentStatus &&
           a.paymentMethod == b.paymentMethod && a.createdAt == b.createdAt &&
           a.updatedAt == b.updatedAt && a.isSynced == b.isSynced && a.syncStatus == b.syncStatus &&
           a.syncError == b.syncError;
}

// ---- SalesPage

namespace {

// The value of key in the page object, else in the paging source; null when neither has it.
const Json* pagingValue(const Json& page, const Json& source, const char* key) {
    // The page's own value takes precedence over the nested paging object. The returned pointer
    // refers into one of the two arguments and is valid as long as that object is unchanged.
    for (const Json* where : {&page, &source}) {
        if (const Json* value = record_json::present(*where, key)) return value;
    }
    return nullptr;
}

// Puts a found value back under its key, because the record_json readers take an object and a key.
// A null pointer gives an empty object, which they read as none, so paging values follow the same
// kind rules as other fields.
Json single(const Json* value, const char* key) {
    Json holder = Json::object();
    if (value) holder[key] = *value;
    return holder;
}

}  // namespace

SalesPage SalesPage::fromJson(const Json& object) {
    SalesPage out;
    // The sales: "items", else "sales", else "data", whichever is present first.
    for (const char* key : {"items", "sales", "data"}) {
        if (!record_json::present(object, key)) continue;
        out.items = record_json::objects<Sale>(object, key, Sale::fromJson);
        // The first key present ends the search. Lists under two keys are not merged.
        break;
    }

    // Without a nested paging object the source stays the page itself, and paging values are
    // looked up there. "pagination" is preferred to "meta", and an entry that is no object is
    // passed over.
    const Json* source = &object;
    for (const char* key : {"pagination", "meta"}) {
        auto it = object.find(key);
        if (it != object.end() && it->is_object()) {
            source = &*it;
            break;
        }
    }
    auto textOf = [&](const char* key) {
        return record_json::optionalText(single(pagingValue(object, *source, key), key), key);
    };
    auto numberOf = [&](const char* key) {
        return record_json::optionalNumberOrText(single(pagingValue(object, *source, key), key),
                                                 key);
    };
    auto flagOf = [&](const char* key) {
        return record_json::optionalFlag(single(pagingValue(object, *source, key), key), key);
    };

    out.nextCursor = textOf("nextCursor");
    // A page that names just "cursor" uses it as the next cursor too, and so counts as having a
    // next page below unless a flag says otherwise.
    if (!out.nextCursor) out.nextCursor = textOf("cursor");
    out.page = numberOf("page");
    out.total = numberOf("total");
    // Assigned only when given, so the default of 20 stays for an answer without a limit.
    if (auto limit = numberOf("limit")) out.limit = *limit;
    out.totalPages = numberOf("totalPages");

    std::optional<bool> next = flagOf("hasNext");
    if (!next) next = flagOf("hasMore");
    // Without a flag from the server the answer is derived, from the strongest evidence to the
    // weakest: a non-empty next cursor, then the page number against the page count, then the
    // sales covered so far against the total. With limit 20 and total 45, page 2 covers 40 and has
    // a next page, page 3 covers 60 and has none. Failing these, a full page is taken to have a
    // successor: 20 sales give true, 19 give false.
    if (!next) {
        const double limit = toDouble(out.limit, 20);
        if (out.nextCursor && !out.nextCursor->isEmpty())
            next = true;
        else if (out.totalPages && out.page)
            next = toDouble(out.page) < toDouble(out.totalPages);
        else if (out.total && out.page)
            next = toDouble(out.page) * limit < toDouble(out.total);
        else
            next = static_cast<double>(out.items.size()) >= limit;
    }
    out.hasNext = *next;
    // Both names carry the one settled value, whichever flag the server sent, so callers may test
    // either.
    out.hasMore = *next;
    out.hasPrev = flagOf("hasPrev");
    out.cursor = textOf("cursor");
    out.paginationMode = textOf("paginationMode");
    return out;
}

Json SalesPage::toJson() const {
    Json out = Json::object();
    Json list = Json::array();
    for (const Sale& sale : items) list.push_back(sale.toJson());
    out["items"] = std::move(list);
    out["total"] = record_json::orNull(total);
    out["page"] = record_json::orNull(page);
    out["limit"] = limit;
    out["totalPages"] = record_json::orNull(totalPages);
    out["hasNext"] = hasNext;
    out["hasPrev"] = hasPrev ? Json(*hasPrev) : Json(nullptr);
    // The two cursors and the paging mode are omitted when none, while the missing counts above
    // are written as null.
    if (cursor) out["cursor"] = cursor->toStdString();
    if (nextCursor) out["nextCursor"] = nextCursor->toStdString();
    out["hasMore"] = hasMore;
    if (paginationMode) out["paginationMode"] = paginationMode->toStdString();
    return out;
}

// ---- SalesRecordModel

SalesRecordModel SalesRecordModel::fromJson(const Json& object) {
    record_json::objectAt(object, "$");
    SalesRecordModel out;
    out.success = record_json::optionalFlag(object, "success");
    out.timestamp = record_json::optionalDate(object, "timestamp");
    auto it = object.find("data");
    // An answer without "data" still keeps its success flag and timestamp. Data that is neither an
    // object nor a list, such as null, likewise leaves the page none.
    if (it == object.end()) return out;
    if (it->is_object()) {
        // Works on a copy, so the caller's JSON stays unchanged while paging values are merged in.
        Json page = *it;
        for (const char* key : {"meta", "pagination", "nextCursor", "hasNext"}) {
            // Paging found beside the page fills gaps only: a key the page already has is kept,
            // even if its value is null.
            if (object.contains(key) && !page.contains(key)) page[key] = object.at(key);
        }
        out.data = SalesPage::fromJson(page);
    } else if (it->is_array()) {
        Json page = Json::object();
        // The bare list is wrapped under "items", the key SalesPage::fromJson looks for first, so
        // both shapes of answer go through the same page reader.
        page["items"] = *it;
        for (const char* key : {"meta", "pagination"}) {
            // A "meta" or "pagination" of another kind is dropped here, as the page reader would
            // not use it as a paging source.
            if (const Json* v = record_json::present(object, key); v && v->is_object())
                page[key] = *v;
        }
        for (const char* key : {"nextCursor", "hasNext", "total", "page"}) {
            if (const Json* v = record_json::present(object, key)) page[key] = *v;
        }
        out.data = SalesPage::fromJson(page);
    }
    return out;
}

Json SalesRecordModel::toJson() const {
    return answerJson(success, data ? data->toJson() : Json(nullptr), timestamp);
}

}  // namespace pazuno
