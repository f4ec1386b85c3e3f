import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation
import Pazuno.Help

// "/help/:id": one tutorial. The video opens in the user's browser; below it the title,
// duration and difficulty, the summary, a note, the numbered steps, the tutorials worth
// watching first, a button to the screen it is about and "Mark as done". The tutorial is
// resolved once, when the page opens: one the user cannot see (or not loaded yet) shows
// "Tutorial not available" with the way back to the help centre.
FocusScope {
    id: screen
    objectName: "tutorialPlayerScreen"
    property var route: ({})
    // Handed by the page host: keys act only while the page is shown.
    property bool shown: true
    readonly property string tutorialId: route && route.params && route.params.id ? route.params.id : ""
    property TutorialPlayerController controller: null
    readonly property real readingWidth: width >= 1200 ? 960 : width >= 720 ? 800 : width >= 600 ? 640 : width
    focus: true

    Component.onCompleted: controller = Help.openPlayer(tutorialId)
    Component.onDestruction: Help.closePlayer(controller)

    function watch() {
        if (controller) controller.watch()
    }
    Connections {
        target: screen.controller
        function onOpenFailed() {
            snack.show(Kit.tr("Couldn't open YouTube. Check that a web browser is installed.",
                              "Ba a iya buɗe YouTube ba. Tabbatar akwai burauza a kwamfutarka."))
        }
    }
    KitSnackBar { id: snack; objectName: "playerSnackBar" }

    Rectangle { anchors.fill: parent; color: Theme.colors.background }

    PazunoAppBar {
        id: bar
        width: parent.width
        title: screen.controller ? screen.controller.title : "Tutorial"
        centerTitle: screen.controller === null
        canGoBack: AppRouter.canPop
        onBackRequested: AppRouter.pop()
    }

    PazunoEmptyState {
        objectName: "tutorialUnavailable"
        visible: screen.controller === null
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        title: "Tutorial not available"
        message: "This tutorial is not available for your account."
        icon: "play_off"
        hasAction: true
        actionLabel: "Back to help"
        actionIcon: "arrow_back"
        onAction: if (!AppRouter.pop()) AppRouter.go("/help", undefined)
    }

    // Tab through the page keeps the focused control in view.
    KitFocusFollower { flickable: scroller }

    Flickable {
        id: scroller
        objectName: "tutorialPage"
        visible: screen.controller !== null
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
            spacing: 12

            // The video area.
            Item {
                objectName: "videoArea"
                Layout.fillWidth: true
                implicitHeight: area.implicitHeight
                ColumnLayout {
                    id: area
                    width: parent.width
                    spacing: 12
                    // noVideo: the coming-soon message.
                    Rectangle {
                        objectName: "comingSoon"
                        visible: screen.controller !== null && screen.controller.status === "noVideo"
                        Layout.fillWidth: true
                        implicitHeight: soon.implicitHeight + 40
                        radius: Theme.ext.radiusLg
                        color: Kit.alpha(Theme.colors.brand, 0.06)
                        border.width: 1
                        border.color: Theme.colors.border
                        ColumnLayout {
                            id: soon
                            x: 20
                            y: 20
                            width: parent.width - 40
                            spacing: 10
                            PazunoIcon {
                                Layout.alignment: Qt.AlignHCenter
                                name: "schedule"
                                size: 32
                                color: Theme.colors.brand
                            }
                            KitText {
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignHCenter
                                text: "The video for this tutorial is coming soon. Follow the steps below."
                                color: Theme.colors.textSecondary
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                    // loading: the thumbnail under a spinner.
                    Item {
                        visible: screen.controller !== null && screen.controller.status === "loading"
                        Layout.fillWidth: true
                        implicitHeight: width * 9 / 16
                        TutorialThumbnail { anchors.fill: parent; card: screen.controller ? screen.controller.card : ({}) }
                        ProgressArc { anchors.centerIn: parent; width: 36; height: 36; strokeWidth: 3 }
                    }
                    // external: the thumbnail and the watch button.
                    ColumnLayout {
                        visible: screen.controller !== null && screen.controller.status === "external"
                        Layout.fillWidth: true
                        spacing: 10
                        TutorialThumbnail {
                            objectName: "videoThumbnail"
                            Layout.alignment: Qt.AlignHCenter
                            Layout.preferredWidth: Math.min(560, column.width)
                            width: Math.min(560, column.width)
                            card: screen.controller ? screen.controller.card : ({})
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: screen.watch()
                            }
                        }
                        AbstractButton {
                            id: watchButton
                            objectName: "watchButton"
                            Layout.alignment: Qt.AlignHCenter
                            implicitHeight: 48
                            implicitWidth: watchRow.implicitWidth + 40
                            focusPolicy: Qt.StrongFocus
                            hoverEnabled: true
                            Accessible.name: Kit.tr("Watch on YouTube", "Kalla a YouTube")
                            Keys.onReturnPressed: clicked()
                            Keys.onEnterPressed: clicked()
                            onClicked: screen.watch()
                            background: Rectangle {
                                radius: Theme.ext.radiusSm
                                color: Kit.alpha(Theme.colors.brand, watchButton.down ? 0.22 : (watchButton.hovered ? 0.18 : 0.12))
                                KitFocusRing { shown: watchButton.visualFocus; inset: -3; radius: Theme.ext.radiusSm + 3 }
                            }
                            contentItem: Item {
                                Row {
                                    id: watchRow
                                    anchors.centerIn: parent
                                    spacing: 8
                                    PazunoIcon { anchors.verticalCenter: parent.verticalCenter; name: "open_in_new"; size: 18; color: Theme.colors.brand }
                                    KitText {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: Kit.tr("Watch on YouTube", "Kalla a YouTube")
                                        textStyle: Theme.text.labelLarge
                                        weight: Font.DemiBold
                                        color: Theme.colors.brand
                                    }
                                }
                            }
                        }
                        KitText {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            text: Kit.tr("Opens in your browser. Needs an internet connection.",
                                         "Zai buɗe a burauzarka. Yana buƙatar intanet.")
                            textStyle: Theme.text.bodySmall
                            color: Theme.colors.textMuted
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }

            KitText {
                objectName: "tutorialTitle"
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: screen.controller ? screen.controller.title : ""
                textStyle: Theme.text.headlineSmall
                weight: Font.Bold
                color: Theme.colors.textPrimary
                wrapMode: Text.Wrap
            }
            KitText {
                objectName: "tutorialMeta"
                text: screen.controller ? screen.controller.metaLine : ""
                textStyle: Theme.text.labelLarge
                color: Theme.colors.textMuted
            }
            KitText {
                Layout.fillWidth: true
                visible: text !== ""
                text: screen.controller ? screen.controller.description : ""
                textStyle: Theme.text.bodyLarge
                color: Theme.colors.textSecondary
                wrapMode: Text.Wrap
            }
            Rectangle {
                objectName: "noteBox"
                visible: screen.controller !== null && screen.controller.noteText !== ""
                Layout.fillWidth: true
                implicitHeight: noteRow.implicitHeight + 24
                radius: Theme.ext.radiusSm
                color: Theme.colors.infoSoft
                RowLayout {
                    id: noteRow
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 10
                    PazunoIcon { Layout.alignment: Qt.AlignTop; name: "info"; size: 18; color: Theme.colors.info }
                    KitText {
                        Layout.fillWidth: true
                        text: screen.controller ? screen.controller.noteText : ""
                        textStyle: Theme.text.bodySmall
                        color: Theme.colors.textPrimary
                        wrapMode: Text.Wrap
                    }
                }
            }

            KitText {
                Layout.topMargin: 8
                text: "Steps"
                textStyle: Theme.text.titleMedium
                weight: Font.Bold
                color: Theme.colors.textPrimary
                Accessible.role: Accessible.Heading
            }
            Repeater {
                model: screen.controller ? screen.controller.steps : []
                RowLayout {
                    required property string modelData
                    required property int index
                    objectName: "step"
                    Layout.fillWidth: true
                    spacing: 12
                    Rectangle {
                        Layout.alignment: Qt.AlignTop
                        implicitWidth: 26
                        implicitHeight: 26
                        radius: 13
                        color: Theme.colors.brand
                        KitText {
                            anchors.centerIn: parent
                            text: index + 1
                            textStyle: Theme.text.labelMedium
                            weight: Font.Bold
                            color: Theme.colors.onBrand
                        }
                    }
                    KitText {
                        Layout.fillWidth: true
                        Layout.topMargin: 3
                        text: modelData
                        color: Theme.colors.textPrimary
                        wrapMode: Text.Wrap
                    }
                }
            }

            ColumnLayout {
                objectName: "prerequisites"
                visible: screen.controller !== null && screen.controller.prerequisites.length > 0
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 8
                KitText {
                    text: "Helpful first:"
                    weight: Font.DemiBold
                    color: Theme.colors.textSecondary
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    Repeater {
                        model: screen.controller ? screen.controller.prerequisites : []
                        AbstractButton {
                            id: prerequisite
                            required property var modelData
                            objectName: "prerequisite_" + modelData.id
                            implicitHeight: 36
                            implicitWidth: prerequisiteText.implicitWidth + 28
                            focusPolicy: Qt.StrongFocus
                            hoverEnabled: true
                            Accessible.name: modelData.title
                            Keys.onReturnPressed: clicked()
                            Keys.onEnterPressed: clicked()
                            // Replaces this page, so going back returns to where it was opened from.
                            onClicked: {
                                const id = modelData.id
                                AppRouter.pop()
                                AppRouter.pushNamed("/help/:id", { id: id })
                            }
                            background: Rectangle {
                                radius: Theme.ext.radiusPill
                                color: prerequisite.hovered ? Kit.alpha(Theme.colors.brand, 0.10) : Theme.colors.surface
                                border.width: 1
                                border.color: Theme.colors.border
                                KitFocusRing { shown: prerequisite.visualFocus; radius: Theme.ext.radiusPill; inset: -3 }
                            }
                            contentItem: KitText {
                                id: prerequisiteText
                                text: prerequisite.modelData.title
                                textStyle: Theme.text.labelLarge
                                color: Theme.colors.brand
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                        }
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 12
                spacing: 10
                PazunoButton {
                    objectName: "ctaButton"
                    visible: screen.controller !== null && screen.controller.hasRoute
                    Layout.fillWidth: true
                    buttonHeight: 48
                    iconName: "open_in_new"
                    label: screen.controller ? screen.controller.ctaLabel : ""
                    onTapped: if (screen.controller) screen.controller.openRoute()
                }
                PazunoButton {
                    objectName: "markDoneButton"
                    readonly property bool done: screen.controller !== null && screen.controller.completed
                    Layout.fillWidth: true
                    buttonHeight: 48
                    outlined: !done
                    enabled: !done
                    iconName: done ? "check_circle" : "check"
                    label: done ? "Marked as done" : "Mark as done"
                    onTapped: if (screen.controller) screen.controller.markDone()
                }
            }
        }
    }
}
