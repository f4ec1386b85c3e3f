import QtQuick
import QtQuick.Layouts
import Pazuno.Design

// The four counts of the wide team header, over the whole list (not the filtered one).
// Until the list has loaded (`known` false) each count shows "—": none is known yet.
RowLayout {
    id: counts
    property var metrics: ({})
    property bool known: true
    spacing: 12
    TeamMetricChip { objectName: "metricMembers"; iconName: "group"; label: "Team members"; count: counts.metrics.total || 0; known: counts.known }
    TeamMetricChip { objectName: "metricActive"; iconName: "check_circle"; iconColor: Theme.colors.success; label: "Active"; count: counts.metrics.active || 0; known: counts.known }
    TeamMetricChip { objectName: "metricManagers"; iconName: "manager"; label: "Managers"; count: counts.metrics.managers || 0; known: counts.known }
    TeamMetricChip { objectName: "metricSalespeople"; iconName: "point_of_sale"; label: "Salespeople"; count: counts.metrics.salespeople || 0; known: counts.known }
}
