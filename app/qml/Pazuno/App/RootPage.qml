import QtQuick
import Pazuno.Design

// Shown until the start-up sequence provides the application root. It already hosts
// what every screen shares: the connection banner and the sync result notices.
Rectangle {
    color: Theme.colors.background

    OfflineStatusBanner {
        id: banner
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
    SyncNoticeHost {}
}
