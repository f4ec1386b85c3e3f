import QtQuick

// Shown until the start-up sequence provides the application root.
Rectangle {
    color: "#F7F8FA"

    Text {
        anchors.centerIn: parent
        text: "Pazuno"
        font.pixelSize: 32
        font.weight: Font.DemiBold
        color: "#1B2430"
    }
}
