/*
 * Converts the dashboard answer between JSON and structs, and picks the figures that can come from
 * more than one place. Reading runs from DashboardModel::fromJson through Dashboard::fromJson down
 * to the sections and list items; writing runs the same way through the toJson methods.
 * DashboardController stores the written form in its cache and reads it back with the same
 * fromJson, so the key names in each pair must stay equal. Values are optional throughout, which
 * keeps a missing figure apart from a zero.
 */
#include "features/dashboard/models/dashboard_model.h"

#include <tuple>

#include "core/utils/extensions.h"
#include "core/utils/record_json.h"

namespace pazuno::dashboard {

using record_json::optionalRawNumber;
using record_json::orNull;

namespace {

// Calls T::fromJson only when optionalObject finds an object under the key; otherwise the section
// stays unset, which later readers must test for. It serves the single sections, while the lists
// go through record_json::objects.
template <class T>
std::optional<T> nested(const Json& r, const char* key) {
    if (const Json* object = record_json::optionalObject(r, key)) return T::fromJson(*object);
    return std::nullopt;
}

}  // namespace

// Number holds raw JSON, so being set is not enough: the kind is tested too, because get<double>
// throws on a value that is not a number. A held 12 gives 12.0; an unset number or a held text
// gives the fallback.
double valueOf(const Number& number, double fallback) {
    return number && number->is_number() ? number->get<double>() : fallback;
}

Sales Sales::fromJson(const Json& object) {
    const Json& r = record_json::objectAt(object, "$.data.sales");
    // The values are placed by position, not by name. They all have the same type, so swapping two
    // of these reads would still compile and exchange the figures.
    return {optionalRawNumber(r, "today"), optionalRawNumber(r, "todayProfit"),
            optionalRawNumber(r, "todayCount")};
}
// The three keys are written even when their values are unset, so the stored object keeps the same
// shape whatever the server sent.
Json Sales::toJson() const {
    return Json{{"today", orNull(today)},
                {"todayProfit", orNull(todayProfit)},
                {"todayCount", orNull(todayCount)}};
}

Inventory Inventory::fromJson(const Json& object) {
    const Json& r = record_json::objectAt(object, "$.data.inventory");
    // Filled by position, as in Sales. This lowStockProducts is the section's own figure, apart
    // from the one of the same name in Dashboard; lowStockFigure uses it last.
    return {optionalRawNumber(r, "totalProducts"), optionalRawNumber(r, "lowStockProducts"),
            optionalRawNumber(r, "inventoryValue")};
}
Json Inventory::toJson() const {
    return Json{{"totalProducts", orNull(totalProducts)},
                {"lowStockProducts", orNull(lowStockProducts)},
                {"inventoryValue", orNull(inventoryValue)}};
}

Debts Debts::fromJson(const Json& object) {
    const Json& r = record_json::objectAt(object, "$.data.debts");
    return {optionalRawNumber(r, "totalOutstanding"), optionalRawNumber(r, "count")};
}
Json Debts::toJson() const {
    return Json{{"totalOutstanding", orNull(totalOutstanding)}, {"count", orNull(count)}};
}

Team Team::fromJson(const Json& object) {
    return {optionalRawNumber(record_json::objectAt(object, "$.data.team"), "totalMembers")};
}
// The inner braces are one pair of name and value, so four members write {"totalMembers": 4} and
// not a list.
Json Team::toJson() const { return Json{{"totalMembers", orNull(totalMembers)}}; }

Insights Insights::fromJson(const Json& object) {
    const Json& r = record_json::objectAt(object, "$.data.insights");
    return {optionalRawNumber(r, "averageSaleValue"), optionalRawNumber(r, "inventoryTurnover"),
            optionalRawNumber(r, "lowStockPercentage")};
}
Json Insights::toJson() const {
    return Json{{"averageSaleValue", orNull(averageSaleValue)},
                {"inventoryTurnover", orNull(inventoryTurnover)},
                {"lowStockPercentage", orNull(lowStockPercentage)}};
}

RecentSale RecentSale::fromJson(const Json& object) {
    const Json& r = record_json::objectAt(object, "$.data.recentSales[]");
    // The members differ in type and are set by name here, so the order of these reads does not
    // matter.
    RecentSale out;
    out.id = record_json::optionalText(r, "id");
    out.customerName = record_json::optionalText(r, "customerName");
    out.totalAmount = optionalRawNumber(r, "totalAmount");
    out.items = optionalRawNumber(r, "items");
    out.createdAt = record_json::optionalDate(r, "createdAt");
    out.status = record_json::optionalText(r, "status");
    return out;
}
Json RecentSale::toJson() const {
    return Json{{"id", orNull(id)},
                {"customerName", orNull(customerName)},
                {"totalAmount", orNull(totalAmount)},
                {"items", orNull(items)},
                {"createdAt", orNull(createdAt)},
                {"status", orNull(status)}};
}

TopProduct TopProduct::fromJson(const Json& object) {
    const Json& r = record_json::objectAt(object, "$.data.topProducts[]");
    TopProduct out;
    out.id = record_json::optionalText(r, "id");
    out.name = record_json::optionalText(r, "name");
    out.quantity = optionalRawNumber(r, "quantity");
    out.sellingPrice = optionalRawNumber(r, "sellingPrice");
    out.stockValue = optionalRawNumber(r, "stockValue");
    out.category = record_json::optionalText(r, "category");
    return out;
}
Json TopProduct::toJson() const {
    return Json{{"id", orNull(id)},
                {"name", orNull(name)},
                {"quantity", orNull(quantity)},
                {"sellingPrice", orNull(sellingPrice)},
                {"stockValue", orNull(stockValue)},
                {"category", orNull(category)}};
}

SalesChart SalesChart::fromJson(const Json& object) {
    const Json& r = record_json::objectAt(object, "$.data.salesChart[]");
    SalesChart out;
    // Read as a calendar date, unlike the createdAt of a sale, since a chart point stands for a
    // whole day. toJson writes that same day back.
    out.date = record_json::calendarDate(r, "date");
    out.sales = optionalRawNumber(r, "sales");
    out.count = optionalRawNumber(r, "count");
    return out;
}
Json SalesChart::toJson() const {
    // Stays null when the point has no date, so the key is written all the same.
    Json dateJson = nullptr;
    if (date) {
        // The calendar day as it was read, year padded to four digits: no zone conversion.
        const QDate day = date->date();
        // The arguments after each number are its width, the base 10 and the fill character: 7
        // March 2024 becomes "2024-03-07", where unpadded numbers would give "2024-3-7".
        dateJson = QStringLiteral("%1-%2-%3")
                       .arg(day.year(), 4, 10, QLatin1Char('0'))
                       .arg(day.month(), 2, 10, QLatin1Char('0'))
                       .arg(day.day(), 2, 10, QLatin1Char('0'))
                       .toStdString();
    }
    return Json{{"date", dateJson}, {"sales", orNull(sales)}, {"count", orNull(count)}};
}

// Some figures can arrive twice, once directly in this object and once inside a section, as
// today's sales do. Both are kept as they came; choosing between them is left to todayAmount,
// todayCount and lowStockFigure.
Dashboard Dashboard::fromJson(const Json& object) {
    const Json& r = record_json::objectAt(object, "$.data");
    Dashboard d;
    d.totalSales = optionalRawNumber(r, "totalSales");
    d.totalProducts = optionalRawNumber(r, "totalProducts");
    d.lowStockProducts = optionalRawNumber(r, "lowStockProducts");
    d.pendingDebts = optionalRawNumber(r, "pendingDebts");
    d.sales = nested<Sales>(r, "sales");
    d.inventory = nested<Inventory>(r, "inventory");
    d.debts = nested<Debts>(r, "debts");
    d.team = nested<Team>(r, "team");
    d.recentSales = record_json::objects<RecentSale>(
        r, "recentSales", [](const Json& e) { return RecentSale::fromJson(e); });
    d.topProducts = record_json::objects<TopProduct>(
        r, "topProducts", [](const Json& e) { return TopProduct::fromJson(e); });
    d.salesChart = record_json::objects<SalesChart>(
        r, "salesChart", [](const Json& e) { return SalesChart::fromJson(e); });
    d.insights = nested<Insights>(r, "insights");
    d.todaySales = optionalRawNumber(r, "todaySales");
    d.todayTransactionCount = optionalRawNumber(r, "todayTransactionCount");
    d.outstandingDebt = optionalRawNumber(r, "outstandingDebt");
    d.lowStockCount = optionalRawNumber(r, "lowStockCount");
    d.teamMemberCount = optionalRawNumber(r, "teamMemberCount");
    // The activity entries are not turned into structs: the array is copied as JSON, so the
    // dashboard does not depend on the parsed body staying alive.
    if (const Json* activity = record_json::optionalArray(r, "recentActivity"))
        d.recentActivity = *activity;
    return d;
}

// A field read in fromJson has to be written here under the same key, or it would be lost when the
// dashboard is shown from the cache.
Json Dashboard::toJson() const {
    Json out = Json::object();
    out["totalSales"] = orNull(totalSales);
    out["totalProducts"] = orNull(totalProducts);
    out["lowStockProducts"] = orNull(lowStockProducts);
    out["pendingDebts"] = orNull(pendingDebts);
    out["sales"] = record_json::objectOrNull(sales);
    out["inventory"] = record_json::objectOrNull(inventory);
    out["debts"] = record_json::objectOrNull(debts);
    out["team"] = record_json::objectOrNull(team);
    out["recentSales"] = record_json::objectList(recentSales);
    out["topProducts"] = record_json::objectList(topProducts);
    out["salesChart"] = record_json::objectList(salesChart);
    out["insights"] = record_json::objectOrNull(insights);
    out["todaySales"] = orNull(todaySales);
    out["todayTransactionCount"] = orNull(todayTransactionCount);
    out["outstandingDebt"] = orNull(outstandingDebt);
    out["lowStockCount"] = orNull(lowStockCount);
    out["teamMemberCount"] = orNull(teamMemberCount);
    out["recentActivity"] = orNull(recentActivity);
    return out;
}

bool operator==(const Dashboard& a, const Dashboard& b) {
    const auto fields = [](const Dashboard& d) {
        // std::tie holds references, so nothing is copied, and the comparison stops at the first
        // difference. A new field counts toward equality only once it is listed here.
        return std::tie(d.totalSales, d.totalProducts, d.lowStockProducts, d.pendingDebts, d.sales,
                        d.inventory, d.debts, d.team, d.recentSales, d.topProducts, d.salesChart,
                        d.insights, d.todaySales, d.todayTransactionCount, d.outstandingDebt,
                        d.lowStockCount, d.teamMemberCount);
    };
    return fields(a) == fields(b);
}

// What decides is whether todaySales is set, not its size: a todaySales of 0 wins over a
// sales.today of 250, which is used only when todaySales is unset. With neither the result is
// unset, not zero.
Number Dashboard::todayAmount() const {
    if (todaySales) return todaySales;
    return sales ? sales->today : std::nullopt;
}

Number Dashboard::todayCount() const {
    if (todayTransactionCount) return todayTransactionCount;
    return sales ? sales->todayCount : std::nullopt;
}

// The first figure that is set wins, from the most direct to the section's own: with lowStockCount
// unset, lowStockProducts 3 and an inventory figure of 5, the result is 3.
Number Dashboard::lowStockFigure() const {
    if (lowStockCount) return lowStockCount;
    if (lowStockProducts) return lowStockProducts;
    return inventory ? inventory->lowStockProducts : std::nullopt;
}

DashboardModel DashboardModel::fromJson(const Json& body) {
    const Json& r = record_json::objectAt(body, "$");
    DashboardModel out;
    out.success = record_json::optionalFlag(r, "success");
    // Without a data object the model is still returned with data unset, so callers test data
    // before reading figures, as DashboardController does before it asks for low stock.
    if (const Json* data = record_json::optionalObject(r, "data"))
        out.data = Dashboard::fromJson(*data);
    out.timestamp = record_json::optionalDate(r, "timestamp");
    return out;
}

Json DashboardModel::toJson() const {
    // An unset success is written as null, which keeps it apart from an explicit false. Both
    // branches are made Json so that the conditional has a single type.
    return Json{{"success", success ? Json(*success) : Json(nullptr)},
                {"data", record_json::objectOrNull(data)},
                {"timestamp", orNull(timestamp)}};
}

}  // namespace pazuno::dashboard
