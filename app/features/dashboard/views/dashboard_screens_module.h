#pragma once
// The dashboard's QML module, `import Pazuno.Dashboard`: the dashboard screens over a
// DashboardView, the week chart, and the figure tile BrandStatTile that the analytics
// figures use as well. The `DashboardCharts` singleton answers what the charts draw
// (axis labels, compact amounts, day label positions).

#include <QObject>
#include <QStringList>
#include <QVariantList>

namespace pazuno {

class DashboardChartsBridge final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // [{value, text}] of the value axis up to top (labels empty at 0 and at the top, "***"
    // while hidden).
    Q_INVOKABLE QVariantList axisLabels(double top, bool hidden) const;
    // 1.2 times the largest of the values (10 when none is above 0).
    Q_INVOKABLE double scaleTop(const QVariantList& values) const;
    Q_INVOKABLE QString formatCompact(double value) const;
    Q_INVOKABLE QVariantList dayLabelPositions(int count) const;
};

namespace DashboardScreensModule {
inline constexpr auto uri = "Pazuno.Dashboard";
inline constexpr auto resourceFolder = ":/qml/Pazuno/Dashboard";
// Registers the module once per process (with the design module it builds on).
QStringList registerTypes();
}  // namespace DashboardScreensModule

}  // namespace pazuno
