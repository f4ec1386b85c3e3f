/*
 * Turns the sales analytics answer from JSON into typed fields and back. SalesAnalytics reads the
 * outer object and hands its data to SalesAnalyticsData, which in turn hands on the date range;
 * writing follows the same nesting. An inner object that is absent stays an unset optional and is
 * written as null.
 */
#include "features/sales/models/sale_analytics.h"

#include "core/utils/record_json.h"

namespace pazuno {

using namespace sale_json;

namespace {

// Writes the calendar day alone, so the time of day is lost in a round trip. The day is taken in
// the value's own time zone, without conversion. Year, month and day are padded to 4, 2 and 2
// digits: month 3 and day 7 become 03 and 07.
Json calendarDate(const std::optional<QDateTime>& date) {
    if (!date) return nullptr;
    const QDate d = date->date();
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .toStdString();
}

}  // namespace

SalesAnalyticsDateRange SalesAnalyticsDateRange::fromJson(const Json& object) {
    return {record_json::optionalDate(object, "start"), record_json::optionalDate(object, "end")};
}

Json SalesAnalyticsDateRange::toJson() const {
    Json out = Json::object();
    out["start"] = calendarDate(start);
    out["end"] = calendarDate(end);
    return out;
}

SalesAnalyticsData SalesAnalyticsData::fromJson(const Json& object) {
    SalesAnalyticsData out;
    out.totalRevenue = record_json::optionalNumberOrText(object, "totalRevenue");
    out.totalProfit = record_json::optionalNumberOrText(object, "totalProfit");
    out.totalSales = record_json::optionalNumberOrText(object, "totalSales");
    if (auto paid = record_json::optionalNumberOrText(object, "paidSales")) {
        // paidSales is held as an integer, while the other figures stay JSON numbers. A value such
        // as 12.5 is rejected here, because get<std::int64_t> would silently cut it to 12.
        if (!paid->is_number_integer())
            throw JsonReadError("$.paidSales", "expected a whole number");
        out.paidSales = paid->get<std::int64_t>();
    }
    out.pendingSales = record_json::optionalNumberOrText(object, "pendingSales");
    out.averageOrderValue = record_json::optionalNumberOrText(object, "averageOrderValue");
    if (const Json* range = record_json::optionalObject(object, "dateRange"))
        out.dateRange = SalesAnalyticsDateRange::fromJson(*range);
    return out;
}

Json SalesAnalyticsData::toJson() const {
    Json out = Json::object();
    out["totalRevenue"] = record_json::orNull(totalRevenue);
    out["totalProfit"] = record_json::orNull(totalProfit);
    out["totalSales"] = record_json::orNull(totalSales);
    out["paidSales"] = paidSales ? Json(*paidSales) : Json(nullptr);
    out["pendingSales"] = record_json::orNull(pendingSales);
    out["averageOrderValue"] = record_json::orNull(averageOrderValue);
    out["dateRange"] = dateRange ? dateRange->toJson() : Json(nullptr);
    return out;
}

SalesAnalytics SalesAnalytics::fromJson(const Json& object) {
    SalesAnalytics out;
    out.success = record_json::optionalFlag(object, "success");
    if (const Json* data = record_json::optionalObject(object, "data"))
        out.data = SalesAnalyticsData::fromJson(*data);
    out.timestamp = record_json::optionalDate(object, "timestamp");
    return out;
}

Json SalesAnalytics::toJson() const {
    return answerJson(success, data ? data->toJson() : Json(nullptr), timestamp);
}

}  // namespace pazuno
