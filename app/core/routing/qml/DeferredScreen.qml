import QtQuick
import QtQuick.Controls.Basic
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation

// Stands in for a page whose module is still loading (a progress indicator) or failed
// to load ("This page couldn't load." and "Try again", which starts one new load for
// every page of the module).
Rectangle {
    id: screen
    property string module: ""
    property bool failed: false
    color: Theme.colors.background

    PazunoAppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        canGoBack: AppRouter.canPop
        onBackRequested: AppRouter.pop()
    }
    ProgressArc {
        objectName: "deferredProgress"
        anchors.centerIn: parent
        visible: !screen.failed
        width: 36; height: 36
        strokeWidth: 3
    }
    Column {
        anchors.centerIn: parent
        spacing: 16
        visible: screen.failed
        KitText {
            objectName: "deferredFailure"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "This page couldn't load."
            textStyle: Theme.text.bodyLarge
            color: Theme.colors.textPrimary
        }
        PazunoButton {
            objectName: "deferredRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 200
            label: "Try again"
            onTapped: DeferredModules.retry(screen.module)
        }
    }
}
