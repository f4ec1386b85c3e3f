/*
 * Registers the dashboard's QML types and folder, and turns the results of the chart functions
 * into variants QML can read. The bridge keeps no state of its own.
 */
#include "features/dashboard/views/dashboard_screens_module.h"

#include <QQmlEngine>

#include "core/widgets/design_module.h"
#include "core/widgets/kit_types.h"
#include "features/dashboard/views/dashboard_view.h"
#include "features/dashboard/widgets/chart_math.h"
#include "features/notification/views/notification_screens_module.h"

// Q_INIT_RESOURCE declares a function where it is used, so it must stand outside any namespace or
// the link would fail.
static void initDashboardScreenResources() { Q_INIT_RESOURCE(pazuno_dashboard_screens); }

namespace pazuno {

QVariantList DashboardChartsBridge::axisLabels(double top, bool hidden) const {
    QVariantList out;
    for (const charts::AxisLabel& label : charts::axisLabels(top, hidden))
        out << QVariantMap{{QStringLiteral("value"), label.value},
                           {QStringLiteral("text"), label.text},
                           {QStringLiteral("grid"), label.grid}};
    return out;
}

double DashboardChartsBridge::scaleTop(const QVariantList& values) const {
    std::vector<double> numbers;
    numbers.reserve(static_cast<size_t>(values.size()));
    // A value that cannot be converted counts as 0 and so cannot raise the top.
    for (const QVariant& v : values) numbers.push_back(v.toDouble());
    return charts::scaleTop(numbers);
}

QString DashboardChartsBridge::formatCompact(double value) const {
    return charts::formatCompact(value);
}

QVariantList DashboardChartsBridge::dayLabelPositions(int count) const {
    QVariantList out;
    for (const int position : charts::dayLabelPositions(count)) out << position;
    return out;
}

namespace DashboardScreensModule {

QStringList registerTypes() {
    // The static's initialiser runs on the first call; later calls get the stored names without
    // registering anything again.
    static const QStringList registered = [] {
        DesignModule::registerTypes();
        NotificationScreensModule::registerTypes();
        registerKitQmlTypes();
        // resourceFolder is a resource path, so its resources must be in place before
        // registerQmlFolder below uses it.
        initDashboardScreenResources();
        const int major = 1;
        const int minor = 0;
        qmlRegisterType<DashboardView>(uri, major, minor, "DashboardView");
        qmlRegisterSingletonType<DashboardChartsBridge>(
            uri, major, minor, "DashboardCharts", [](QQmlEngine* engine, QJSEngine*) -> QObject* {
                // Parented to the engine, so each engine has its own bridge.
                return new DashboardChartsBridge(engine);
            });
        const QStringList names =
            DesignModule::registerQmlFolder(uri, QString::fromLatin1(resourceFolder));
        qmlRegisterModule(uri, major, minor);
        return names;
    }();
    return registered;
}

}  // namespace DashboardScreensModule

}  // namespace pazuno
