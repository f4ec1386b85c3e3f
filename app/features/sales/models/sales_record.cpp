#include "features/sales/models/sales_record.h"

#include <QLocale>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

#include "core/utils/extensions.h"

namespace pazuno {

namespace sale_json {

namespace {

[[noreturn]] void wrongKind(const char* key, const char* expected, const Json& found) {
    throw JsonReadError(std::string("$.") + key,
                        std::string("expected ") + expected + ", found " + json::kindName(found));
}

const Json* present(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

// Text that reads as a number: whole text gives an integer, other text a real.
SaleNumber numberFromText(const std::string& text) {
    const QString trimmed = QString::fromStdString(text).trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    bool ok = false;
    const qlonglong whole = trimmed.toLongLong(&ok);
    if (ok) return Json(static_cast<std::int64_t>(whole));
    const double real = trimmed.toDouble(&ok);
    if (ok && std::isfinite(real)) return Json(real);
    return std::nullopt;
}

}  // namespace

double toDouble(const SaleNumber& number, double fallback) {
    if (!number || !number->is_number()) return fallback;
    return number->get<double>();
}

Json wholeIfPossible(double value) {
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 9.0e15)
        return Json(static_cast<std::int64_t>(value));
    return Json(value);
}

std::optional<QString> text(const Json& object, const char* key) {
    const Json* v = present(object, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) wrongKind(key, "text", *v);
    return QString::fromStdString(v->get<std::string>());
}

SaleNumber number(const Json& object, const char* key) {
    const Json* v = present(object, key);
    if (!v) return std::nullopt;
    if (v->is_number()) return *v;
    if (v->is_string()) return numberFromText(v->get<std::string>());
    wrongKind(key, "number", *v);
}

std::optional<bool> flag(const Json& object, const char* key) {
    const Json* v = present(object, key);
    if (!v) return std::nullopt;
    if (!v->is_boolean()) wrongKind(key, "flag", *v);
    return v->get<bool>();
}

std::optional<QDateTime> isoDate(const Json& object, const char* key) {
    const auto t = text(object, key);
    if (!t) return std::nullopt;
    const QDateTime parsed = parseIsoDateTime(*t);
    if (!parsed.isValid()) return std::nullopt;
    return parsed;
}

QString isoText(const QDateTime& dateTime) {
    if (dateTime.timeSpec() == Qt::UTC)
        return dateTime.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
    if (dateTime.timeSpec() == Qt::OffsetFromUTC || dateTime.timeSpec() == Qt::TimeZone)
        return dateTime.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) +
               QLatin1Char('Z');
    return dateTime.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

Json textOrNull(const std::optional<QString>& value) {
    return value ? Json(value->toStdString()) : Json(nullptr);
}

Json numberOrNull(const SaleNumber& value) { return value ? *value : Json(nullptr); }

Json answerJson(const std::optional<bool>& success, Json data,
                const std::optional<QDateTime>& timestamp) {
    Json out = Json::object();
    out["success"] = success ? Json(*success) : Json(nullptr);
    out["data"] = std::move(data);
    out["timestamp"] = timestamp ? Json(isoText(*timestamp).toStdString()) : Json(nullptr);
    return out;
}

}  // namespace sale_json

using namespace sale_json;

// ---- CreatedByDetails

CreatedByDetails CreatedByDetails::fromJson(const Json& object) {
    return {text(object, "id"), text(object, "name"), text(object, "role")};
}

Json CreatedByDetails::toJson() const {
    Json out = Json::object();
    out["id"] = textOrNull(id);
    out["name"] = textOrNull(name);
    out["role"] = textOrNull(role);
    return out;
}

// ---- UpdatedAt

UpdatedAt UpdatedAt::fromJson(const Json& value) {
    if (!value.is_object()) return {Json(0), Json(0)};
    UpdatedAt out;
    out.seconds = number(value, "_seconds");
    if (!out.seconds) out.seconds = number(value, "seconds");
    out.nanoseconds = number(value, "_nanoseconds");
    if (!out.nanoseconds) out.nanoseconds = number(value, "nanoseconds");
    return out;
}

UpdatedAt UpdatedAt::fromDateTime(const QDateTime& instant) {
    const qint64 ms = instant.toMSecsSinceEpoch();
    // Floor division, so the nanoseconds are never negative.
    qint64 seconds = ms / 1000;
    qint64 rest = ms % 1000;
    if (rest < 0) {
        rest += 1000;
        seconds -= 1;
    }
    return {Json(static_cast<std::int64_t>(seconds)),
            Json(static_cast<std::int64_t>(rest * 1'000'000))};
}

Json UpdatedAt::toJson() const {
    Json out = Json::object();
    out["_seconds"] = numberOrNull(seconds);
    out["_nanoseconds"] = numberOrNull(nanoseconds);
    return out;
}

QDateTime UpdatedAt::dateTime() const {
    const double secondsMs = std::trunc(toDouble(seconds) * 1000.0);
    const double nanosMs = std::trunc(toDouble(nanoseconds) / 1'000'000.0);
    const double ms = secondsMs + nanosMs;
    // Beyond what a date can hold: clamp rather than overflow.
    constexpr double limit = 8.64e15;
    const qint64 clamped = static_cast<qint64>(std::clamp(ms, -limit, limit));
    return QDateTime::fromMSecsSinceEpoch(clamped, Qt::UTC).toLocalTime();
}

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
    out.productId = text(object, "productId");
    out.productName = text(object, "productName");
    out.quantity = number(object, "quantity");
    out.unitPrice = number(object, "unitPrice");
    out.costPrice = number(object, "costPrice");
    if (object.contains("unit") && !object.at("unit").is_null()) {
        const Json& unit = object.at("unit");
        out.unit = unit.is_string() ? QString::fromStdString(unit.get<std::string>())
                                    : QString::fromStdString(json::dump(unit));
    }
    out.unitQuantity = number(object, "unitQuantity");
    return out;
}

Json Item::toJson() const {
    Json out = Json::object();
    out["productId"] = textOrNull(productId);
    out["productName"] = textOrNull(productName);
    out["quantity"] = numberOrNull(quantity);
    out["unitPrice"] = numberOrNull(unitPrice);
    out["costPrice"] = numberOrNull(costPrice);
    if (unit) out["unit"] = unit->toStdString();
    if (unitQuantity) out["unitQuantity"] = *unitQuantity;
    return out;
}

// ---- Sale

Sale Sale::fromJson(const Json& object) {
    if (!object.is_object())
        throw JsonReadError("$", std::string("expected object, found ") + json::kindName(object));
    Sale out;
    out.id = text(object, "id");
    out.businessId = text(object, "businessId");
    out.createdBy = text(object, "createdBy");
    if (object.contains("createdByDetails") && !object.at("createdByDetails").is_null()) {
        const Json& details = object.at("createdByDetails");
        if (!details.is_object())
            throw JsonReadError("$.createdByDetails",
                                std::string("expected object, found ") + json::kindName(details));
        out.createdByDetails = CreatedByDetails::fromJson(details);
    }
    if (object.contains("items") && !object.at("items").is_null()) {
        const Json& items = object.at("items");
        if (!items.is_array())
            throw JsonReadError("$.items",
                                std::string("expected array, found ") + json::kindName(items));
        for (const Json& entry : items) {
            if (!entry.is_object())
                throw JsonReadError("$.items[]",
                                    std::string("expected object, found ") + json::kindName(entry));
            out.items.push_back(Item::fromJson(entry));
        }
    }
    out.subtotal = number(object, "subtotal");
    out.totalCost = number(object, "totalCost");
    out.totalAmount = number(object, "totalAmount");
    out.profit = number(object, "profit");
    out.amountPaid = number(object, "amountPaid");
    out.outstandingBalance = number(object, "outstandingBalance");
    out.debtId = text(object, "debtId");
    out.customerName = text(object, "customerName");
    out.customerPhone = text(object, "customerPhone");
    out.customerEmail = text(object, "customerEmail");
    out.paymentStatus = text(object, "paymentStatus");
    out.paymentMethod = text(object, "paymentMethod");
    out.notes = text(object, "notes");
    out.createdAt = isoDate(object, "createdAt");
    if (object.contains("updatedAt")) {
        const Json& updated = object.at("updatedAt");
        if (updated.is_object()) {
            out.updatedAt = UpdatedAt::fromJson(updated);
        } else if (updated.is_string()) {
            const QDateTime parsed =
                parseIsoDateTime(QString::fromStdString(updated.get<std::string>()));
            if (parsed.isValid()) out.updatedAt = UpdatedAt::fromDateTime(parsed);
        }
    }
    auto synced = flag(object, "isSynced");
    if (!synced) synced = flag(object, "synced");
    out.isSynced = synced.value_or(true);
    out.syncStatus =
        text(object, "syncStatus")
            .value_or(out.isSynced ? QStringLiteral("synced") : QStringLiteral("pending"));
    out.syncError = text(object, "syncError");
    if (!out.syncError) out.syncError = text(object, "conflictMessage");
    return out;
}

Json Sale::toJson() const {
    Json out = Json::object();
    out["id"] = textOrNull(id);
    out["businessId"] = textOrNull(businessId);
    out["createdBy"] = textOrNull(createdBy);
    out["createdByDetails"] = createdByDetails ? createdByDetails->toJson() : Json(nullptr);
    Json lines = Json::array();
    for (const Item& item : items) lines.push_back(item.toJson());
    out["items"] = std::move(lines);
    out["subtotal"] = numberOrNull(subtotal);
    out["totalCost"] = numberOrNull(totalCost);
    out["totalAmount"] = numberOrNull(totalAmount);
    out["profit"] = numberOrNull(profit);
    out["amountPaid"] = numberOrNull(amountPaid);
    out["outstandingBalance"] = numberOrNull(outstandingBalance);
    out["debtId"] = textOrNull(debtId);
    out["customerName"] = textOrNull(customerName);
    out["customerPhone"] = textOrNull(customerPhone);
    out["customerEmail"] = textOrNull(customerEmail);
    out["paymentStatus"] = textOrNull(paymentStatus);
    out["paymentMethod"] = textOrNull(paymentMethod);
    out["notes"] = textOrNull(notes);
    out["createdAt"] = createdAt ? Json(isoText(*createdAt).toStdString()) : Json(nullptr);
    out["updatedAt"] = updatedAt ? updatedAt->toJson() : Json(nullptr);
    out["isSynced"] = isSynced;
    out["syncStatus"] = syncStatus.toStdString();
    if (syncError) out["syncError"] = syncError->toStdString();
    return out;
}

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
    for (const Json* where : {&page, &source}) {
        if (!where->is_object()) continue;
        auto it = where->find(key);
        if (it != where->end() && !it->is_null()) return &*it;
    }
    return nullptr;
}

Json single(const Json* value, const char* key) {
    Json holder = Json::object();
    if (value) holder[key] = *value;
    return holder;
}

}  // namespace

SalesPage SalesPage::fromJson(const Json& object) {
    SalesPage out;
    const Json* list = nullptr;
    for (const char* key : {"items", "sales", "data"}) {
        auto it = object.find(key);
        if (it != object.end() && !it->is_null()) {
            list = &*it;
            break;
        }
    }
    if (list) {
        if (!list->is_array())
            throw JsonReadError("$.items",
                                std::string("expected array, found ") + json::kindName(*list));
        for (const Json& entry : *list) {
            if (!entry.is_object())
                throw JsonReadError("$.items[]",
                                    std::string("expected object, found ") + json::kindName(entry));
            out.items.push_back(Sale::fromJson(entry));
        }
    }

    const Json* source = &object;
    for (const char* key : {"pagination", "meta"}) {
        auto it = object.find(key);
        if (it != object.end() && it->is_object()) {
            source = &*it;
            break;
        }
    }
    auto textOf = [&](const char* key) {
        return text(single(pagingValue(object, *source, key), key), key);
    };
    auto numberOf = [&](const char* key) {
        return number(single(pagingValue(object, *source, key), key), key);
    };
    auto flagOf = [&](const char* key) {
        return flag(single(pagingValue(object, *source, key), key), key);
    };

    out.nextCursor = textOf("nextCursor");
    if (!out.nextCursor) out.nextCursor = textOf("cursor");
    out.page = numberOf("page");
    out.total = numberOf("total");
    if (auto limit = numberOf("limit")) out.limit = *limit;
    out.totalPages = numberOf("totalPages");

    std::optional<bool> next = flagOf("hasNext");
    if (!next) next = flagOf("hasMore");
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
    out["total"] = numberOrNull(total);
    out["page"] = numberOrNull(page);
    out["limit"] = limit;
    out["totalPages"] = numberOrNull(totalPages);
    out["hasNext"] = hasNext;
    out["hasPrev"] = hasPrev ? Json(*hasPrev) : Json(nullptr);
    if (cursor) out["cursor"] = cursor->toStdString();
    if (nextCursor) out["nextCursor"] = nextCursor->toStdString();
    out["hasMore"] = hasMore;
    if (paginationMode) out["paginationMode"] = paginationMode->toStdString();
    return out;
}

// ---- SalesRecordModel

SalesRecordModel SalesRecordModel::fromJson(const Json& object) {
    if (!object.is_object())
        throw JsonReadError("$", std::string("expected object, found ") + json::kindName(object));
    SalesRecordModel out;
    out.success = flag(object, "success");
    out.timestamp = isoDate(object, "timestamp");
    auto it = object.find("data");
    if (it == object.end()) return out;
    if (it->is_object()) {
        Json page = *it;
        for (const char* key : {"meta", "pagination", "nextCursor", "hasNext"}) {
            if (object.contains(key) && !page.contains(key)) page[key] = object.at(key);
        }
        out.data = SalesPage::fromJson(page);
    } else if (it->is_array()) {
        Json page = Json::object();
        page["items"] = *it;
        for (const char* key : {"meta", "pagination"}) {
            if (object.contains(key) && object.at(key).is_object()) page[key] = object.at(key);
        }
        for (const char* key : {"nextCursor", "hasNext", "total", "page"}) {
            if (object.contains(key) && !object.at(key).is_null()) page[key] = object.at(key);
        }
        out.data = SalesPage::fromJson(page);
    }
    return out;
}

Json SalesRecordModel::toJson() const {
    return answerJson(success, data ? data->toJson() : Json(nullptr), timestamp);
}

}  // namespace pazuno
