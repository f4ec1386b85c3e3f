import QtQuick
import Pazuno.Help

// Tutorial cards laid out by the width they get: two to a row from 640 (12 apart, 8
// between rows), one below. Each opens its tutorial. A card's height follows the lines
// its text wraps to at its real width, so the cards are placed by a positioner, which
// reads their heights as they are, and the grid reports the height they take.
Item {
    id: grid
    property var cards: []
    // One card per row whatever the width (the learning path).
    property bool singleColumn: false
    readonly property int columns: !singleColumn && width >= 640 ? 2 : 1

    implicitHeight: positioner.height
    Grid {
        id: positioner
        width: grid.width
        columns: grid.columns
        columnSpacing: 12
        rowSpacing: 8
        Repeater {
            model: grid.cards
            TutorialCard {
                required property var modelData
                objectName: "tutorialCard_" + modelData.id
                width: grid.columns === 2 ? (grid.width - 12) / 2 : grid.width
                card: modelData
                onTapped: Help.openTutorial(modelData.id)
            }
        }
    }
}
