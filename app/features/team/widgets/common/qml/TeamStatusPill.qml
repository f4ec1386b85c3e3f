import QtQuick
import Pazuno.Design

// Whether the member may sign in: "Active" in the success colours, "Disabled" in the
// danger colours.
TeamPill {
    property bool active: true
    objectName: "statusPill"
    label: active ? "Active" : "Disabled"
    background: active ? Theme.colors.successSoft : Theme.colors.dangerSoft
    foreground: active ? Theme.colors.success : Theme.colors.danger
}
