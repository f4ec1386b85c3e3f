import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Help

// The invitation to watch a tutorial, placed by another screen with its own headline.
// It shows only while the tutorial service offers the tutorial (visible to the user,
// neither completed nor dismissed) and takes no room otherwise. Either button dismisses
// it for good; "Watch tutorial" then opens the tutorial.
Item {
    id: prompt
    property string tutorialId: ""
    property string headline: ""
    // Room left under the box (the placing screen gives the sides).
    property real bottomMargin: 12
    // The catalogue, the progress and the user decide (Help.revision follows them).
    readonly property bool offered: Help.revision >= 0 && Help.shouldOffer(tutorialId)
    readonly property var tutorial: offered ? Help.tutorial(tutorialId) : ({})

    visible: offered
    implicitHeight: offered ? box.implicitHeight + bottomMargin : 0

    Rectangle {
        id: box
        objectName: "tutorialPrompt"
        width: prompt.width
        implicitHeight: content.implicitHeight + 32
        radius: Theme.ext.radiusLg
        color: Kit.alpha(Theme.colors.brand, 0.06)
        border.width: 1
        border.color: Kit.alpha(Theme.colors.brand, 0.35)
        ColumnLayout {
            id: content
            x: 16
            y: 16
            width: box.width - 32
            spacing: 4
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                PazunoIcon {
                    id: playIcon
                    objectName: "promptIcon"
                    // On the headline's middle; on its first line when it wraps.
                    Layout.alignment: headline.lineCount > 1 ? Qt.AlignTop : Qt.AlignVCenter
                    name: "play"; size: 20; color: Theme.colors.brand
                }
                KitText {
                    id: headline
                    objectName: "promptHeadline"
                    Layout.fillWidth: true
                    text: prompt.headline
                    textStyle: Theme.text.titleSmall
                    weight: Font.Bold
                    color: Theme.colors.textPrimary
                    wrapMode: Text.Wrap
                }
            }
            KitText {
                objectName: "promptLine"
                Layout.fillWidth: true
                // Under the headline's text, not under the icon.
                Layout.leftMargin: playIcon.width + 10
                text: (prompt.tutorial.title || "") + " (" + (prompt.tutorial.durationText || "") + ")"
                textStyle: Theme.text.bodySmall
                color: Theme.colors.textSecondary
                wrapMode: Text.Wrap
            }
            RowLayout {
                Layout.topMargin: 8
                Layout.leftMargin: playIcon.width + 10
                spacing: 8
                PazunoButton {
                    objectName: "promptWatch"
                    Layout.fillWidth: false
                    implicitWidth: 170
                    buttonHeight: 40
                    iconName: "play"
                    label: "Watch tutorial"
                    onTapped: Help.watchFromPrompt(prompt.tutorialId)
                }
                KitTextButton {
                    objectName: "promptSkip"
                    minimumHeight: 40
                    label: "Skip"
                    color: Theme.colors.textSecondary
                    onTapped: Help.skip(prompt.tutorialId)
                }
            }
        }
    }
}
