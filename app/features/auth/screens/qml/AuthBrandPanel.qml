import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The wide layout's left half: the headline plate with the lockup and the promise.
PazunoPlate {
    id: panel
    property string headline
    property string subline
    objectName: "authBrandPanel"
    title: headline
    subtitle: subline
    padding: 40
    radius: Theme.ext.radiusXl
    body: Component {
        ColumnLayout {
            spacing: 0
            Item { implicitHeight: 24 }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Kit.alpha(Theme.colors.onPlateMuted, 0.25)
            }
            Item { implicitHeight: 32 }
            AuthLogoLockup { size: 52 }
            Item { implicitHeight: 16 }
            KitText {
                Layout.fillWidth: true
                text: "Your Shop. Fully in Control."
                textStyle: Theme.text.titleMedium
                font.family: Theme.headingFamily
                weight: Font.DemiBold
                color: Theme.colors.onPlateMuted
                wrapMode: Text.Wrap
            }
        }
    }
}
