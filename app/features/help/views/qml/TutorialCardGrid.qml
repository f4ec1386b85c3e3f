import QtQuick
import QtQuick.Layouts
import Pazuno.Help

// Tutorial cards laid out by the width they get: two to a row from 640 (12 apart, 8
// between rows), one below. Each opens its tutorial.
GridLayout {
    id: grid
    property var cards: []
    // One card per row whatever the width (the learning path).
    property bool singleColumn: false

    columns: !singleColumn && width >= 640 ? 2 : 1
    columnSpacing: 12
    rowSpacing: 8
    Repeater {
        model: grid.cards
        TutorialCard {
            required property var modelData
            objectName: "tutorialCard_" + modelData.id
            Layout.fillWidth: true
            Layout.preferredWidth: grid.columns === 2 ? (grid.width - 12) / 2 : grid.width
            Layout.alignment: Qt.AlignTop
            card: modelData
            onTapped: Help.openTutorial(modelData.id)
        }
    }
}
