import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation
import Pazuno.Help

// "/help": the tutorials the signed-in user can see, one layout at every width. A search
// and category chips filter them; otherwise "Popular", the beginners' path and one
// section per category, then the card that invites the user to write to support.
FocusScope {
    id: screen
    objectName: "helpScreen"
    property var route: ({})
    // Handed by the page host: keys act only while the page is shown.
    property bool shown: true
    readonly property HelpController controller: Help.controller()
    readonly property real readingWidth: width >= 1200 ? 960 : width >= 720 ? 800 : width >= 600 ? 640 : width
    focus: true

    Rectangle { anchors.fill: parent; color: Theme.colors.background }

    PazunoAppBar {
        id: bar
        width: parent.width
        title: "Help & tutorials"
        canGoBack: AppRouter.canPop
        onBackRequested: AppRouter.pop()
    }

    PazunoEmptyState {
        objectName: "noTutorials"
        visible: !screen.controller.hasTutorials
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        title: "No tutorials yet"
        message: "Tutorials for your role will appear here."
        icon: "play"
    }

    // Tab through the page keeps the focused control in view.
    KitFocusFollower { flickable: scroller }

    Flickable {
        id: scroller
        objectName: "helpList"
        visible: screen.controller.hasTutorials
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: KitScrollBar {}

        ColumnLayout {
            id: column
            x: (scroller.width - width) / 2
            y: 16
            width: Math.min(screen.readingWidth, scroller.width) - 32
            spacing: 20

            PazunoPlate {
                Layout.fillWidth: true
                title: "Help"
                subtitle: "Short videos that show you how Pazuno works."
            }

            PazunoTextField {
                id: search
                objectName: "helpSearch"
                Layout.fillWidth: true
                hint: "Search tutorials"
                input.inputMethodHints: Qt.ImhNoPredictiveText
                prefix: Component {
                    PazunoIcon { name: "search"; size: 20; color: Theme.colors.textMuted }
                }
                onEdited: (text) => { screen.controller.query = text }
                Connections {
                    target: screen.controller
                    function onChanged() {
                        if (search.text !== screen.controller.query) search.text = screen.controller.query
                    }
                }
            }

            // The chips scroll sideways; an edge with more chips beyond it fades out, so a
            // chip cut at the edge reads as more to come.
            Item {
                Layout.fillWidth: true
                implicitHeight: 40
                ListView {
                    id: chips
                    objectName: "categoryChips"
                    anchors.fill: parent
                    orientation: ListView.Horizontal
                    spacing: 8
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    model: screen.controller.categoryChips
                    delegate: AbstractButton {
                        id: chip
                        required property var modelData
                        required property int index
                        objectName: "chip_" + modelData.id
                        readonly property bool selected: modelData.selected
                        height: 36
                        y: 2
                        width: chipRow.implicitWidth + 28
                        focusPolicy: Qt.StrongFocus
                        hoverEnabled: true
                        Accessible.role: Accessible.CheckBox
                        Accessible.checked: selected
                        Accessible.name: modelData.title
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        onClicked: screen.controller.selectCategory(modelData.id)
                        onActiveFocusChanged: if (activeFocus) chips.positionViewAtIndex(index, ListView.Contain)
                        background: Rectangle {
                            radius: Theme.ext.radiusPill
                            color: chip.selected ? Theme.colors.successSoft : Theme.colors.surface
                            border.width: 1
                            border.color: chip.selected ? Theme.colors.brand : Theme.colors.border
                            KitFocusRing { shown: chip.visualFocus; radius: Theme.ext.radiusPill; inset: -3 }
                        }
                        contentItem: Item {
                            Row {
                                id: chipRow
                                anchors.centerIn: parent
                                spacing: 6
                                PazunoIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: chip.selected ? "check" : chip.modelData.icon
                                    size: 16
                                    color: chip.selected ? Theme.colors.success : Theme.colors.textSecondary
                                }
                                KitText {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: chip.modelData.title
                                    textStyle: Theme.text.labelLarge
                                    weight: Font.DemiBold
                                    color: chip.selected ? Theme.colors.success : Theme.colors.textSecondary
                                }
                            }
                        }
                    }
                }
                Rectangle {
                    objectName: "chipsFadeStart"
                    visible: !chips.atXBeginning
                    width: 40
                    height: parent.height
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: Theme.colors.background }
                        GradientStop { position: 1; color: Kit.alpha(Theme.colors.background, 0) }
                    }
                }
                Rectangle {
                    objectName: "chipsFadeEnd"
                    visible: !chips.atXEnd
                    anchors.right: parent.right
                    width: 40
                    height: parent.height
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: Kit.alpha(Theme.colors.background, 0) }
                        GradientStop { position: 1; color: Theme.colors.background }
                    }
                }
            }

            // Filtering: the results, or a way back.
            TutorialCardGrid {
                objectName: "results"
                visible: screen.controller.isFiltering && screen.controller.resultCards.length > 0
                Layout.fillWidth: true
                cards: screen.controller.isFiltering ? screen.controller.resultCards : []
            }
            PazunoEmptyState {
                objectName: "noResults"
                visible: screen.controller.isFiltering && screen.controller.resultCards.length === 0
                Layout.fillWidth: true
                compact: true
                title: "No tutorials found"
                message: "Try a different word, or clear the filters."
                icon: "search_off"
                hasAction: true
                actionLabel: "Clear filters"
                actionIcon: "close"
                onAction: screen.controller.clearFilters()
            }

            HelpSection {
                objectName: "popularSection"
                visible: !screen.controller.isFiltering && cards.length > 0
                Layout.fillWidth: true
                title: "Popular"
                cards: screen.controller.popularCards
            }
            ColumnLayout {
                objectName: "learningPath"
                visible: !screen.controller.isFiltering && screen.controller.pathCards.length > 0
                Layout.fillWidth: true
                spacing: 8
                KitText {
                    text: "New to Pazuno? Start here"
                    textStyle: Theme.text.titleMedium
                    weight: Font.Bold
                    color: Theme.colors.textPrimary
                    Accessible.role: Accessible.Heading
                }
                KitText {
                    objectName: "pathProgress"
                    Layout.fillWidth: true
                    text: screen.controller.pathProgressText
                    textStyle: Theme.text.bodySmall
                    color: Theme.colors.textSecondary
                    wrapMode: Text.Wrap
                }
                TutorialCardGrid {
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    singleColumn: true
                    cards: screen.controller.pathCards
                }
            }
            Repeater {
                model: screen.controller.isFiltering ? [] : screen.controller.sections
                HelpSection {
                    required property var modelData
                    objectName: "section_" + modelData.id
                    Layout.fillWidth: true
                    title: modelData.title
                    icon: modelData.icon
                    cards: modelData.cards
                }
            }

            HelpSupportCard {
                Layout.fillWidth: true
            }
        }
    }
}
