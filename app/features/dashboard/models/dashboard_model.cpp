#include "features/dashboard/models/dashboard_model.h"

#include <tuple>

#include "core/utils/extensions.h"
#include "core/utils/record_json.h"

namespace pazuno::dashboard {

using json::Reader;
using record_json::number;
using record_json::orNull;

namespace {

template <class T>
std::optional<T> nested(const Reader& r, const char* key) {
    if (const auto object = r.optObject(key)) return T::fromJson(object->value());
    return std::nullopt;
}

Reader readerOf(const Json& object, const char* path) {
    return record_json::objectAt(object, path);
}

}  // namespace

double valueOf(const Number& number, double fallback) {
    return number && number->is_number() ? number->get<double>() : fallback;
}

Sales Sales::fromJson(const Json& object) {
    const Reader r = readerOf(object, "$.data.sales");
    return {number(r, "today"), number(r, "todayProfit"), number(r, "todayCount")};
}
Json Sales::toJson() const {
    return Json{{"today", orNull(today)},
                {"todayProfit", orNull(todayProfit)},
                {"todayCount", orNull(todayCount)}};
}

Inventory Inventory::fromJson(const Json& object) {
    const Reader r = readerOf(object, "$.data.inventory");
    return {number(r, "totalProducts"), number(r, "lowStockProducts"), number(r, "inventoryValue")};
}
Json Inventory::toJson() const {
    return Json{{"totalProducts", orNull(totalProducts)},
                {"lowStockProducts", orNull(lowStockProducts)},
                {"inventoryValue", orNull(inventoryValue)}};
}

Debts Debts::fromJson(const Json& object) {
    const Reader r = readerOf(object, "$.data.debts");
    return {number(r, "totalOutstanding"), number(r, "count")};
}
Json Debts::toJson() const {
    return Json{{"totalOutstanding", orNull(totalOutstanding)}, {"count", orNull(count)}};
}

Team Team::fromJson(const Json& object) {
    return {number(readerOf(object, "$.data.team"), "totalMembers")};
}
Json Team::toJson() const { return Json{{"totalMembers", orNull(totalMembers)}}; }

Insights Insights::fromJson(const Json& object) {
    const Reader r = readerOf(object, "$.data.insights");
    return {number(r, "averageSaleValue"), number(r, "inventoryTurnover"),
            number(r, "lowStockPercentage")};
}
Json Insights::toJson() const {
    return Json{{"averageSaleValue", orNull(averageSaleValue)},
                {"inventoryTurnover", orNull(inventoryTurnover)},
                {"lowStockPercentage", orNull(lowStockPercentage)}};
}

RecentSale RecentSale::fromJson(const Json& object) {
    const Reader r = readerOf(object, "$.data.recentSales[]");
    RecentSale out;
    out.id = r.optQString("id");
    out.customerName = r.optQString("customerName");
    out.totalAmount = number(r, "totalAmount");
    out.items = number(r, "items");
    out.createdAt = record_json::dateText(r, "createdAt");
    out.status = r.optQString("status");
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
    const Reader r = readerOf(object, "$.data.topProducts[]");
    TopProduct out;
    out.id = r.optQString("id");
    out.name = r.optQString("name");
    out.quantity = number(r, "quantity");
    out.sellingPrice = number(r, "sellingPrice");
    out.stockValue = number(r, "stockValue");
    out.category = r.optQString("category");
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
    const Reader r = readerOf(object, "$.data.salesChart[]");
    SalesChart out;
    out.date = record_json::calendarDateText(r, "date");
    out.sales = number(r, "sales");
    out.count = number(r, "count");
    return out;
}
Json SalesChart::toJson() const {
    Json dateJson = nullptr;
    if (date) {
        // The calendar day as it was read, year padded to four digits: no zone conversion.
        const QDate day = date->date();
        dateJson = QStringLiteral("%1-%2-%3")
                       .arg(day.year(), 4, 10, QLatin1Char('0'))
                       .arg(day.month(), 2, 10, QLatin1Char('0'))
                       .arg(day.day(), 2, 10, QLatin1Char('0'))
                       .toStdString();
    }
    return Json{{"date", dateJson}, {"sales", orNull(sales)}, {"count", orNull(count)}};
}

Dashboard Dashboard::fromJson(const Json& object) {
    const Reader r = readerOf(object, "$.data");
    Dashboard d;
    d.totalSales = number(r, "totalSales");
    d.totalProducts = number(r, "totalProducts");
    d.lowStockProducts = number(r, "lowStockProducts");
    d.pendingDebts = number(r, "pendingDebts");
    d.sales = nested<Sales>(r, "sales");
    d.inventory = nested<Inventory>(r, "inventory");
    d.debts = nested<Debts>(r, "debts");
    d.team = nested<Team>(r, "team");
    d.recentSales = record_json::objects<RecentSale>(
        r, "recentSales", [](const Reader& e) { return RecentSale::fromJson(e.value()); });
    d.topProducts = record_json::objects<TopProduct>(
        r, "topProducts", [](const Reader& e) { return TopProduct::fromJson(e.value()); });
    d.salesChart = record_json::objects<SalesChart>(
        r, "salesChart", [](const Reader& e) { return SalesChart::fromJson(e.value()); });
    d.insights = nested<Insights>(r, "insights");
    d.todaySales = number(r, "todaySales");
    d.todayTransactionCount = number(r, "todayTransactionCount");
    d.outstandingDebt = number(r, "outstandingDebt");
    d.lowStockCount = number(r, "lowStockCount");
    d.teamMemberCount = number(r, "teamMemberCount");
    if (r.optArray("recentActivity")) d.recentActivity = r.value().at("recentActivity");
    return d;
}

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
        return std::tie(d.totalSales, d.totalProducts, d.lowStockProducts, d.pendingDebts, d.sales,
                        d.inventory, d.debts, d.team, d.recentSales, d.topProducts, d.salesChart,
                        d.insights, d.todaySales, d.todayTransactionCount, d.outstandingDebt,
                        d.lowStockCount, d.teamMemberCount);
    };
    return fields(a) == fields(b);
}

Number Dashboard::todayAmount() const {
    if (todaySales) return todaySales;
    return sales ? sales->today : std::nullopt;
}

Number Dashboard::todayCount() const {
    if (todayTransactionCount) return todayTransactionCount;
    return sales ? sales->todayCount : std::nullopt;
}

Number Dashboard::lowStockFigure() const {
    if (lowStockCount) return lowStockCount;
    if (lowStockProducts) return lowStockProducts;
    return inventory ? inventory->lowStockProducts : std::nullopt;
}

DashboardModel DashboardModel::fromJson(const Json& body) {
    const Reader r = readerOf(body, "$");
    DashboardModel out;
    out.success = r.optBoolean("success");
    if (const auto data = r.optObject("data")) out.data = Dashboard::fromJson(data->value());
    out.timestamp = record_json::dateText(r, "timestamp");
    return out;
}

Json DashboardModel::toJson() const {
    return Json{{"success", success ? Json(*success) : Json(nullptr)},
                {"data", record_json::objectOrNull(data)},
                {"timestamp", orNull(timestamp)}};
}

}  // namespace pazuno::dashboard
