#pragma once
// The reply of GET "/business/dashboard" and the form it is cached in: figures the server
// computes for the current business. Readers are strict about JSON kinds: a present value
// of another kind than the field's (a number sent as text, a date sent as an object, a
// list element that is not an object) throws JsonReadError, so the whole reply fails.
// Absent and null keys give nothing (lists: an empty list). Numbers are kept as the JSON
// number received, so a figure written back is the one that arrived.

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "core/utils/json.h"

namespace pazuno::dashboard {

// A JSON number as received (whole or fractional), or none.
using Number = std::optional<Json>;

// The number's value, or fallback when none.
[[nodiscard]] double valueOf(const Number& number, double fallback = 0.0);

// Today's sales block.
struct Sales {
    Number today;
    Number todayProfit;
    Number todayCount;
    static Sales fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const Sales&, const Sales&) = default;
};

struct Inventory {
    Number totalProducts;
    Number lowStockProducts;
    Number inventoryValue;
    static Inventory fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const Inventory&, const Inventory&) = default;
};

struct Debts {
    Number totalOutstanding;
    Number count;
    static Debts fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const Debts&, const Debts&) = default;
};

struct Team {
    Number totalMembers;
    static Team fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const Team&, const Team&) = default;
};

struct Insights {
    Number averageSaleValue;
    Number inventoryTurnover;
    Number lowStockPercentage;
    static Insights fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const Insights&, const Insights&) = default;
};

// One of the latest sales.
struct RecentSale {
    std::optional<QString> id;
    std::optional<QString> customerName;
    Number totalAmount;
    Number items;  // a count of items
    std::optional<QDateTime> createdAt;
    std::optional<QString> status;
    static RecentSale fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const RecentSale&, const RecentSale&) = default;
};

struct TopProduct {
    std::optional<QString> id;
    std::optional<QString> name;
    Number quantity;
    Number sellingPrice;
    Number stockValue;
    std::optional<QString> category;
    static TopProduct fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const TopProduct&, const TopProduct&) = default;
};

// One day of the week chart. The date keeps the zone it was read with; only its calendar
// day is written back ("yyyy-MM-dd", no zone conversion).
struct SalesChart {
    std::optional<QDateTime> date;
    Number sales;  // the day's takings
    Number count;
    static SalesChart fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const SalesChart&, const SalesChart&) = default;
};

struct Dashboard {
    Number totalSales;
    Number totalProducts;
    Number lowStockProducts;  // a count of products
    Number pendingDebts;      // an amount
    std::optional<Sales> sales;
    std::optional<Inventory> inventory;
    std::optional<Debts> debts;
    std::optional<Team> team;
    std::vector<RecentSale> recentSales;
    std::vector<TopProduct> topProducts;
    std::vector<SalesChart> salesChart;
    std::optional<Insights> insights;
    Number todaySales;
    Number todayTransactionCount;
    Number outstandingDebt;
    Number lowStockCount;
    Number teamMemberCount;
    std::optional<Json> recentActivity;  // any JSON values, as received

    static Dashboard fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
    // Every field but recentActivity.
    friend bool operator==(const Dashboard& a, const Dashboard& b);

    // The figures the screens read, each from its first present source: today's takings
    // (todaySales, sales.today), today's count (todayTransactionCount, sales.todayCount)
    // and the low-stock count (lowStockCount, lowStockProducts, inventory.lowStockProducts).
    [[nodiscard]] Number todayAmount() const;
    [[nodiscard]] Number todayCount() const;
    [[nodiscard]] Number lowStockFigure() const;
};

struct DashboardModel {
    std::optional<bool> success;
    std::optional<Dashboard> data;
    std::optional<QDateTime> timestamp;  // none for text that is no date-time

    // The whole reply body (an object); also the cached form.
    static DashboardModel fromJson(const Json& body);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const DashboardModel&, const DashboardModel&) = default;
};

}  // namespace pazuno::dashboard
