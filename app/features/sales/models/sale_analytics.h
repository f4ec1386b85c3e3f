#pragma once
// The answer of GET "/sales/analytics/summary": the takings summary of the
// sales screens. Same reading rules as the sale records (sales_record.h).

#include <QDate>
#include <QDateTime>
#include <optional>

#include "features/sales/models/sales_record.h"

namespace pazuno {

struct SalesAnalyticsDateRange {
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;

    static SalesAnalyticsDateRange fromJson(const Json& object);
    // Each date's own calendar date as "YYYY-MM-DD" (no zone conversion), null for none.
    [[nodiscard]] Json toJson() const;
};

struct SalesAnalyticsData {
    SaleNumber totalRevenue;
    SaleNumber totalProfit;
    SaleNumber totalSales;
    std::optional<std::int64_t> paidSales;  // whole only: a real fails the read
    SaleNumber pendingSales;
    SaleNumber averageOrderValue;
    std::optional<SalesAnalyticsDateRange> dateRange;

    static SalesAnalyticsData fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
};

struct SalesAnalytics {
    std::optional<bool> success;
    std::optional<SalesAnalyticsData> data;
    std::optional<QDateTime> timestamp;

    static SalesAnalytics fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
};

}  // namespace pazuno
