import QtQuick
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Business

// "Business profile", centred, with a back button when there is a page to return to; for
// an administrator the action "Save" (none while the profile failed to load), a small progress ring while a save or fetch runs.
PazunoAppBar {
    id: bar
    required property var form
    signal actionPressed()
    title: "Business profile"
    centerTitle: true
    canGoBack: BusinessPages.canGoBack()
    onBackRequested: BusinessPages.goBack()
    actions: [
        Component {
            Item {
                visible: bar.form.canSave
                implicitWidth: visible ? Math.max(saveAction.implicitWidth, 40) : 0
                implicitHeight: 40
                KitTextButton {
                    id: saveAction
                    objectName: "saveAction"
                    anchors.centerIn: parent
                    visible: !bar.form.busy
                    label: "Save"
                    minimumHeight: 36
                    onTapped: bar.actionPressed()
                }
                ProgressArc {
                    objectName: "saveProgress"
                    anchors.centerIn: parent
                    visible: bar.form.busy
                    width: 20; height: 20
                    strokeWidth: 2
                    color: Theme.colors.brand
                }
            }
        }
    ]
}
