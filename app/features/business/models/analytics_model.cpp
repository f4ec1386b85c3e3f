/*
 * Turns the analytics reply into records and back. AnalyticsModel::fromJson settles which object
 * holds the fields, then hands the days and the range to the readers of their own types. Writing
 * puts the fields at the top level without a "data" wrapper, a form the reader also takes.
 */
#include "features/business/models/analytics_model.h"

#include "core/utils/record_json.h"

namespace pazuno::business {

using record_json::numberOr;

DateRange DateRange::fromJson(const Json& object) {
    const Json& r = record_json::objectAt(object, "$.dateRange");
    return {record_json::optionalText(r, "start"), record_json::optionalText(r, "end")};
}

Json DateRange::toJson() const {
    return Json{{"start", record_json::orNull(start)}, {"end", record_json::orNull(end)}};
}

SalesByDate SalesByDate::fromJson(const Json& object) {
    const Json& r = record_json::objectAt(object, "$.salesByDate[]");
    SalesByDate day;
    day.date = record_json::optionalDate(r, "date");
    day.revenue = numberOr(r, "revenue");
    day.profit = numberOr(r, "profit");
    day.count = numberOr(r, "count");
    return day;
}

Json SalesByDate::toJson() const {
    return Json{{"date", record_json::orNull(date)},
                {"revenue", revenue},
                {"profit", profit},
                {"count", count}};
}

// The model is filled locally and returned at the end, so an error thrown by one bad day leaves
// the caller no half-read model.
AnalyticsModel AnalyticsModel::fromJson(const Json& reply) {
    const Json& r = record_json::dataOrTop(reply);
    AnalyticsModel out;
    out.salesByDate = record_json::objects<SalesByDate>(
        r, "salesByDate", [](const Json& e) { return SalesByDate::fromJson(e); });
    out.totalRevenue = numberOr(r, "totalRevenue");
    out.totalProfit = numberOr(r, "totalProfit");
    out.totalSales = numberOr(r, "totalSales");
    if (const Json* range = record_json::optionalObject(r, "dateRange"))
        out.dateRange = DateRange::fromJson(*range);
    return out;
}

Json AnalyticsModel::toJson() const {
    Json out = Json::object();
    out["salesByDate"] = record_json::objectList(salesByDate);
    out["totalRevenue"] = totalRevenue;
    out["totalProfit"] = totalProfit;
    out["totalSales"] = totalSales;
    // A missing range is left out altogether, whereas a day's missing date is written as null.
    if (dateRange) out["dateRange"] = dateRange->toJson();
    return out;
}

}  // namespace pazuno::business
