#pragma once
// The reply of GET "/business/analytics": the totals of a date range and one entry per
// day. The fields are read from the object under "data", or from the reply itself when
// "data" is absent or null. A value of the wrong kind anywhere fails the whole read
// (JsonReadError); absent or null totals read 0.

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "core/utils/json.h"

namespace pazuno::business {

// The range the server applied, as it sent it (no screen shows it). Not the sales
// analytics' record of the same name.
struct DateRange {
    std::optional<QString> start;
    std::optional<QString> end;
    static DateRange fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const DateRange&, const DateRange&) = default;
};

struct SalesByDate {
    // A plain date reads as that local day at midnight; a date-time with a zone as UTC,
    // whose own fields are shown. Text that does not parse leaves it absent.
    std::optional<QDateTime> date;
    double revenue = 0;
    double profit = 0;
    double count = 0;
    static SalesByDate fromJson(const Json& object);
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const SalesByDate&, const SalesByDate&) = default;
};

struct AnalyticsModel {
    std::vector<SalesByDate> salesByDate;  // in the order received
    double totalRevenue = 0;
    double totalProfit = 0;
    double totalSales = 0;
    std::optional<DateRange> dateRange;
    static AnalyticsModel fromJson(const Json& reply);
    // "dateRange" only when a range is present.
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const AnalyticsModel&, const AnalyticsModel&) = default;
};

}  // namespace pazuno::business
