import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The registration's step header: one circle per step, joined by a line drawn in the
// primary colour up to the current step. `steps` holds {icon, label} items.
Item {
    id: stepper
    property int currentStep: 0
    property var steps: []
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row
        anchors.horizontalCenter: parent.horizontalCenter
        Repeater {
            model: stepper.steps
            delegate: Item {
                id: step
                required property int index
                required property var modelData
                readonly property bool current: index === stepper.currentStep
                readonly property bool completed: index < stepper.currentStep
                readonly property color primary: Theme.scheme.primary
                objectName: "registerStepItem" + index
                width: 104
                height: 36 + 8 + 47
                readonly property string stepLabel: "Step " + (index + 1) + " of " + stepper.steps.length
                                                    + ": " + modelData.label + (completed ? ", completed" : "")
                Accessible.role: Accessible.ListItem
                Accessible.name: stepLabel
                Accessible.selected: current

                Row {
                    id: line
                    height: 36
                    Rectangle {
                        width: (104 - 36 - 8) / 2; height: 1
                        anchors.verticalCenter: parent.verticalCenter
                        color: step.index === 0 ? "transparent"
                             : step.index - 1 < stepper.currentStep ? step.primary : Theme.colors.border
                    }
                    Item { width: 4; height: 1 }
                    Rectangle {
                        objectName: "register-step-" + step.index
                        width: 36; height: 36; radius: 18
                        border.width: 0.8
                        color: step.current ? step.primary
                             : step.completed ? Kit.alpha(step.primary, 0.20) : Theme.colors.surface
                        border.color: step.current ? step.primary
                                    : step.completed ? "transparent" : Theme.colors.border
                        PazunoIcon {
                            anchors.centerIn: parent
                            name: step.modelData.icon
                            size: 16.2
                            color: step.current ? Theme.scheme.onPrimary
                                 : step.completed ? step.primary : Theme.colors.textMuted
                        }
                    }
                    Item { width: 4; height: 1 }
                    Rectangle {
                        width: (104 - 36 - 8) / 2; height: 1
                        anchors.verticalCenter: parent.verticalCenter
                        color: step.index === stepper.steps.length - 1 ? "transparent"
                             : step.completed ? step.primary : Theme.colors.border
                    }
                }
                KitText {
                    y: 36 + 8
                    width: 104; height: 47
                    horizontalAlignment: Text.AlignHCenter
                    text: step.modelData.label
                    textStyle: Theme.text.bodyMedium
                    color: step.current || step.completed ? step.primary : Theme.colors.textMuted
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
        }
    }
}
