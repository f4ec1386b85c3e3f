import QtQuick
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Help

// A tutorial in the help centre's lists: its thumbnail, title, summary, and a line with
// the duration, the label (the category, or "Step N" on the path) and "Watched" once
// completed. A Tab stop; Enter or Space opens it like a tap.
FocusScope {
    id: tutorialCard
    // {id, title, description, durationText, label, completed, hasVideo, thumbnail,
    // accessibleLabel}
    property var card: ({})
    signal tapped()

    implicitHeight: box.implicitHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: card.accessibleLabel || ""
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            tutorialCard.tapped()
            event.accepted = true
        }
    }

    PazunoCard {
        id: box
        width: parent.width
        tappable: true
        padding: 12
        semanticsLabel: tutorialCard.Accessible.name
        onTapped: tutorialCard.tapped()
        RowLayout {
            width: box.width - 2 * box.padding
            spacing: 12
            TutorialThumbnail {
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 112
                width: 112
                card: tutorialCard.card
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 4
                KitText {
                    objectName: "cardTitle"
                    Layout.fillWidth: true
                    text: tutorialCard.card.title || ""
                    textStyle: Theme.text.titleSmall
                    weight: Font.Bold
                    color: Theme.colors.textPrimary
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                KitText {
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: tutorialCard.card.description || ""
                    textStyle: Theme.text.bodySmall
                    color: Theme.colors.textSecondary
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    KitText {
                        text: tutorialCard.card.durationText || ""
                        textStyle: Theme.text.labelMedium
                        weight: Font.Bold
                        color: Theme.colors.textPrimary
                    }
                    KitText {
                        objectName: "cardLabel"
                        visible: text !== ""
                        text: tutorialCard.card.label || ""
                        textStyle: Theme.text.labelMedium
                        color: Theme.colors.textMuted
                    }
                    Row {
                        objectName: "watchedMark"
                        visible: tutorialCard.card.completed === true
                        spacing: 4
                        PazunoIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "check_circle"
                            size: 14
                            color: Theme.colors.success
                        }
                        KitText {
                            text: "Watched"
                            textStyle: Theme.text.labelMedium
                            color: Theme.colors.success
                        }
                    }
                }
            }
        }
    }
    KitFocusRing {
        shown: tutorialCard.activeFocus
        radius: Theme.ext.cardRadius
    }
}
