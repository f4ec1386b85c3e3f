#pragma once
// What the dashboard's week chart and the analytics line chart draw, decided apart from
// the drawing: the seven weekday slots, the top of the scale, the value axis's labels
// (compact amounts, masked while amounts are hidden) and the day axis's label positions.

#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <vector>

#include "features/dashboard/models/dashboard_model.h"

namespace pazuno::charts {

// Monday (slot 0) to Sunday (slot 6): each entry's sales land on the weekday of its date
// as read (no zone conversion), a later entry replacing an earlier one; entries without
// a date add nothing; other weeks are not filtered out.
[[nodiscard]] std::array<double, 7> normalizeWeekData(
    const std::vector<dashboard::SalesChart>& entries);

// 1.2 times the largest value (negative values never raise it), 10 when that is 0.
[[nodiscard]] double scaleTop(const std::vector<double>& values);

// 2,500,000 → "2.5M", 2,000 → "2K", 999,999 → "1000K", 950 → "950", 999.6 → "1000".
[[nodiscard]] QString formatCompact(double value);

// The value axis's label positions at an automatic, round interval from 0 to top, with
// the top itself included.
[[nodiscard]] QList<double> axisValues(double top);
struct AxisLabel {
    double value;
    QString text;  // empty at 0 and at the top; "***" while hidden; else compact
    // Whether a grid line is drawn there: at every step of the interval, so at the top
    // only when the top is itself a step (a line a few pixels over the last step's
    // would read as a double line).
    bool grid = true;
};
[[nodiscard]] QList<AxisLabel> axisLabels(double top, bool hidden);

// The line chart's day labels for n days: the first position, every multiple of
// max(1, ceil(n / 4)) and the last position.
[[nodiscard]] QList<int> dayLabelPositions(int count);

// "5/3": day and month without leading zeros, from the date's own fields.
[[nodiscard]] QString dayMonth(const QDate& date);

}  // namespace pazuno::charts
