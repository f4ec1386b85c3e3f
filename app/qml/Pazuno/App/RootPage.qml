import QtQuick
import Pazuno.Design

// Shown until start-up provides the application root. It already hosts what every
// screen shares: the connection banner, toasts, the sync result notices and the
// dialogs C++ code opens.
Rectangle {
    color: Theme.colors.background

    OfflineStatusBanner {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
    }
    Column {
        anchors.centerIn: parent
        spacing: 16
        PazunoMark { size: 96; anchors.horizontalCenter: parent.horizontalCenter }
        KitText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Pazuno"
            textStyle: Theme.text.headlineMedium
            font.family: Theme.headingFamily
            weight: Font.DemiBold
            color: Theme.colors.textPrimary
        }
    }
    ToastHost {
        anchors.fill: parent
    }
    SyncNoticeHost {}
    DialogHost {}
}
