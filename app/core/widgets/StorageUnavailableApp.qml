import QtQuick
import QtQuick.Layouts
import Pazuno.Design

// Shown instead of the application when its local data cannot be opened. It
// reaches no service and offers no action: the user closes the application
// and starts it again. Always in the light theme, whatever theme mode is
// stored. Texts come from the localisation that start-up installs as "l10n".
Rectangle {
    id: root

    // The light theme's tokens: page background, the colour scheme's primary
    // colour (brand), primary and secondary text; the theme's fonts.
    readonly property color backgroundColor: Theme.lightColors.background
    readonly property color primaryColor: Theme.lightColors.brand
    readonly property color textPrimaryColor: Theme.lightColors.textPrimary
    readonly property color textSecondaryColor: Theme.lightColors.textSecondary

    function tr(english, hausa) {
        return typeof l10n !== "undefined" && l10n ? l10n.text(english, hausa) : english
    }

    color: backgroundColor

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, content.implicitHeight + 48)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: content
            anchors.centerIn: parent
            width: Math.max(0, Math.min(420, root.width - 48))
            spacing: 0

            // A storage unit, outlined like every icon of the application.
            PazunoIcon {
                objectName: "storageIcon"
                Layout.alignment: Qt.AlignHCenter
                name: "storage"
                size: 56
                strokeWidth: 1.5
                color: root.primaryColor
                Accessible.role: Accessible.Graphic
                Accessible.name: root.tr("Storage", "Ma'ajiya")
            }

            Text {
                textFormat: Text.PlainText
                objectName: "title"
                Layout.fillWidth: true
                Layout.topMargin: 24
                text: root.tr("Pazuno couldn't open its data", "Pazuno ta kasa buɗe bayananta")
                color: root.textPrimaryColor
                font.family: Theme.headingFamily
                font.pixelSize: 24
                font.bold: true
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Text {
                textFormat: Text.PlainText
                objectName: "explanation"
                Layout.fillWidth: true
                Layout.topMargin: 12
                text: root.tr("The app keeps your business data on this device so it works offline, but it couldn't open that storage. Make sure no other copy of Pazuno is open and the device has free space, then close the app completely and reopen it. If this keeps happening, contact Pazuno support before reinstalling, or sales that haven't synced yet could be lost.",
                              "Manhajar tana ajiye bayanan kasuwancinka a wannan na'ura domin ta yi aiki ba tare da intanet ba, amma ta kasa buɗe wannan ma'ajiyar. Ka tabbata babu wata Pazuno da ke buɗe kuma na'urar tana da sarari, sannan ka rufe manhajar gaba ɗaya ka sake buɗe ta. Idan haka ya ci gaba da faruwa, tuntuɓi tallafin Pazuno kafin ka sake shigar da ita, in ba haka ba tallace-tallacen da ba a daidaita ba tukuna za su iya ɓacewa.")
                color: root.textSecondaryColor
                font.family: Theme.bodyFamily
                font.pixelSize: 15
                lineHeight: 1.4
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
}
