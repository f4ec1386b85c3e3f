/*
 * Does the arithmetic behind the week chart: weekday slots, a scale top with headroom, axis steps
 * with compact labels, and which days get a label. axisLabels builds on axisValues and expects a
 * top such as scaleTop gives. Nothing is kept between calls.
 */
#include "features/dashboard/widgets/chart_math.h"

#include <algorithm>
#include <cmath>

namespace pazuno::charts {

std::array<double, 7> normalizeWeekData(const std::vector<dashboard::SalesChart>& entries) {
    std::array<double, 7> week{};
    for (const auto& entry : entries) {
        if (!entry.date) continue;
        const int weekday = entry.date->date().dayOfWeek();  // 1 Monday … 7 Sunday
        // An invalid date gives weekday 0, which would index before the array.
        if (weekday < 1 || weekday > 7) continue;
        // A later entry for the same weekday replaces the earlier one; they are not added up.
        week[static_cast<size_t>(weekday - 1)] = dashboard::valueOf(entry.sales);
    }
    return week;
}

double scaleTop(const std::vector<double>& values) {
    double largest = 0;
    for (const double v : values)
        if (std::isfinite(v)) largest = std::max(largest, v);
    // The largest starts at 0, so negative values never count. A largest value of 50 gives 60.
    return largest == 0 ? 10 : largest * 1.2;
}

namespace {
QString trimmed(double scaled, const char* suffix) {
    QString text = QString::number(scaled, 'f', 1);
    // 2000 becomes "2K", while 1234 becomes "1.2K".
    if (text.endsWith(QLatin1String(".0"))) text.chop(2);
    return text + QLatin1String(suffix);
}
}  // namespace

QString formatCompact(double value) {
    if (value >= 1'000'000) return trimmed(value / 1'000'000, "M");
    if (value >= 1'000) return trimmed(value / 1'000, "K");
    return QString::number(std::round(value), 'f', 0);
}

QList<double> axisValues(double top) {
    QList<double> values;
    // Written as a negation so that NaN is turned away too.
    if (!(top > 0) || !std::isfinite(top)) return values;
    // About six steps of 1, 2, 2.5 or 5 times a power of ten.
    const double raw = top / 6;
    // For a top of 100, raw is 16.67 and magnitude 10; factor 2 is the first that fits, so the
    // step is 20.
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude * 10;
    for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (raw <= factor * magnitude) {
            step = factor * magnitude;
            break;
        }
    }
    // The small tolerance keeps a multiple that rounds to just under top from standing beside top
    // itself.
    for (int i = 0; i * step < top - step * 1e-9; ++i) values << i * step;
    values << top;
    return values;
}

QList<AxisLabel> axisLabels(double top, bool hidden) {
    QList<AxisLabel> labels;
    const QList<double> values = axisValues(top);
    const double step = values.size() > 2 ? values[1] - values[0] : top;
    const double steps = step > 0 ? top / step : 0;
    // A top of 100 is 5 steps of 20 and gets a grid line; 70 is 3.5 steps and gets none.
    const bool topOnAStep = std::abs(steps - std::round(steps)) < 1e-9;
    for (const double value : values) {
        const bool bare = value == 0 || value == top;
        labels.append({value,
                       bare     ? QString()
                       : hidden ? QStringLiteral("***")
                                : formatCompact(value),
                       value != top || topOnAStep});
    }
    return labels;
}

QList<int> dayLabelPositions(int count) {
    QList<int> positions;
    if (count <= 0) return positions;
    // Seven days give every = 2 and positions 0, 2, 4, 6. Thirty give 8 and positions 0, 8, 16,
    // 24, with the last day, 29, added.
    const int every = std::max(1, static_cast<int>(std::ceil(count / 4.0)));
    for (int i = 0; i < count; ++i)
        if (i == 0 || i % every == 0 || i == count - 1) positions << i;
    return positions;
}

QString dayMonth(const QDate& date) {
    return QStringLiteral("%1/%2").arg(date.day()).arg(date.month());
}

}  // namespace pazuno::charts
