import QtQuick
import QtQuick.Layouts
import Pazuno.Design

// The four counts of the wide team header, over the whole list (not the filtered one).
RowLayout {
    id: counts
    property var metrics: ({})
    spacing: 12
    TeamMetricChip { objectName: "metricMembers"; iconName: "group"; label: "Team members"; count: counts.metrics.total || 0 }
    TeamMetricChip { objectName: "metricActive"; iconName: "check_circle"; iconColor: Theme.colors.success; label: "Active"; count: counts.metrics.active || 0 }
    TeamMetricChip { objectName: "metricManagers"; iconName: "manager"; label: "Managers"; count: counts.metrics.managers || 0 }
    TeamMetricChip { objectName: "metricSalespeople"; iconName: "point_of_sale"; label: "Salespeople"; count: counts.metrics.salespeople || 0 }
}
