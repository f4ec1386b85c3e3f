import QtQuick
import Pazuno.Design

// Shown until start-up provides the application root. Toasts appear over it.
Rectangle {
    color: Theme.colors.background

    Text {
        anchors.centerIn: parent
        text: "Pazuno"
        font.family: Theme.headingFamily
        font.pixelSize: 32
        font.weight: Font.DemiBold
        color: Theme.colors.textPrimary
    }

    ToastHost {
        anchors.fill: parent
    }
}
