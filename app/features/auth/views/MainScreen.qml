import QtQuick
import QtQuick.Controls.Basic
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation
import Pazuno.Settings

// The signed-in tab shell: the wide form (a navigation rail) from 720 logical pixels,
// the narrow form (a floating bottom bar) below. The five branches live here, each
// built the first time it is shown and kept with its stack afterwards, so resizing
// across 720 or switching tabs loses no place. The shell itself cannot be popped.
// Its keys (F10 for the drawer) and its branches' pages act only while the shell is the
// page in front (`shown`, from its page host), never under a page pushed over it.
// Both forms are wrapped in the language-prompt host (the Hausa question, never asked in
// this build), which shows them unchanged and lives as long as the shell.
LanguagePromptHost {
    id: shellScreen
    property var route: ({})
    property bool shown: true
    readonly property bool wide: width >= 720
    // The shell is created before it is laid out: neither the rail nor the bottom bar is
    // built until it has its width, so the one not wanted is never built and dropped.
    readonly property bool laidOut: width > 0
    readonly property bool extended: width >= 1200
    readonly property var shell: ShellState.mainController()
    readonly property int activeBranch: AppRouter.currentBranch
    readonly property int highlighted: shell ? shell.menuIndexForBranch(activeBranch) : 0
    readonly property var menu: shell ? shell.menuItems : []
    readonly property var fab: shell ? shell.fab : ({})

    function chooseTab(index) {
        if (!shell) return
        const branch = shell.chooseTab(index)
        if (branch >= 0) AppRouter.goBranch(branch)
    }
    function openSettings() {
        drawer.close()
        AppRouter.goBranch(4)
    }
    function confirmLogout() {
        drawer.close()
        PazunoSheets.showPazunoDialog(shellScreen, {
            title: Kit.tr("Log out?", "Fita?"),
            message: Kit.tr("You will need to sign in again to use Pazuno on this device.",
                            "Za ka buƙaci sake shiga don amfani da Pazuno a wannan na'urar."),
            icon: "logout",
            confirmLabel: Kit.tr("Log out", "Fita"),
            isDestructive: true,
            onConfirm: function () { ShellState.logout() }
        })
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
    }

    Loader {
        id: rail
        active: shellScreen.laidOut && shellScreen.wide
        visible: active
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        sourceComponent: DesktopMainScreen {
            extended: shellScreen.extended
            menu: shellScreen.menu
            highlighted: shellScreen.highlighted
            onChosen: (index) => shellScreen.chooseTab(index)
            onMenuRequested: drawer.open()
        }
    }

    Column {
        id: content
        anchors.left: rail.active ? rail.right : parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        OfflineStatusBanner {
            id: banner
            width: parent.width
        }
        Item {
            id: branches
            objectName: "shellBranches"
            width: parent.width
            height: content.height - banner.height
            Repeater {
                model: 5
                delegate: BranchView {
                    required property int index
                    anchors.fill: parent
                    branch: index
                    current: shellScreen.activeBranch === index
                    shown: current && shellScreen.shown
                }
            }
        }
    }

    Loader {
        id: bottomBar
        active: shellScreen.laidOut && !shellScreen.wide
        visible: active
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        height: 68
        sourceComponent: MobileMainScreen {
            backdrop: content
            menu: shellScreen.menu
            highlighted: shellScreen.highlighted
            onChosen: (index) => shellScreen.chooseTab(index)
        }
    }

    // The action button of the chosen tab: a Tab stop (after the page's own), pressed
    // with Enter or Space as with a click. A click leaves the keyboard where it was.
    AbstractButton {
        id: fabButton
        objectName: "shellFab"
        visible: shellScreen.fab && shellScreen.fab.label !== undefined
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.bottom: bottomBar.active ? bottomBar.top : parent.bottom
        anchors.bottomMargin: 16
        implicitHeight: 56
        implicitWidth: fabRow.implicitWidth + 40
        focusPolicy: Qt.TabFocus
        hoverEnabled: true
        Accessible.name: text
        text: shellScreen.fab && shellScreen.fab.label ? shellScreen.fab.label : ""
        onClicked: if (shellScreen.shell) shellScreen.shell.pressFab()
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        background: Rectangle {
            radius: Theme.ext.radiusLg
            color: Theme.colors.brand
            opacity: fabButton.down ? 0.85 : 1.0
            border.width: 1
            border.color: Kit.alpha(Theme.colors.textPrimary, 0.06)
            KitFocusRing {
                shown: fabButton.visualFocus
                inset: -3
                radius: Theme.ext.radiusLg + 3
            }
        }
        contentItem: Item {
            implicitWidth: fabRow.implicitWidth
            implicitHeight: fabRow.implicitHeight
            Row {
                id: fabRow
                anchors.centerIn: parent
                spacing: 10
                PazunoIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: shellScreen.fab && shellScreen.fab.icon ? shellScreen.fab.icon : "add"
                    size: 22
                    color: Theme.colors.onBrand
                }
                KitText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: fabButton.text
                    textStyle: Theme.text.labelLarge
                    weight: Font.DemiBold
                    color: Theme.colors.onBrand
                }
            }
        }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
    }

    // Desktop windows offer no edge drag, and the narrow form has no Menu button: F10 (or
    // the Menu key) opens the drawer from the keyboard in either form, so its entries (the
    // business switch among them) stay reachable.
    Shortcut {
        sequences: ["F10", "Menu"]
        enabled: shellScreen.shown && !drawer.opened
        onActivated: drawer.open()
    }

    Drawer {
        id: drawer
        objectName: "shellDrawer"
        edge: Qt.RightEdge
        width: Math.min(320, shellScreen.width * 0.85)
        height: shellScreen.height
        // Desktop platforms offer no edge drag: the rail's Menu button opens it.
        interactive: false
        // Opened from the keyboard, Tab moves through its entries.
        focus: true
        // Its entries are built as it first opens and kept: the shell's first page is
        // not built alongside a drawer that nobody has opened yet.
        property bool entriesBuilt: false
        onAboutToShow: entriesBuilt = true
        background: Rectangle { color: Theme.colors.background }
        // Not interactive, the drawer ignores its close policy: Escape closes it here.
        Shortcut {
            sequence: "Esc"
            enabled: drawer.opened
            onActivated: drawer.close()
        }
        Loader {
            anchors.fill: parent
            focus: true
            active: drawer.entriesBuilt
            sourceComponent: ShellDrawer {
                switchBusiness: !shellScreen.wide
                onSettingsChosen: shellScreen.openSettings()
                onNotificationsChosen: {
                    drawer.close()
                    AppRouter.pushNamed("/notifications")
                }
                onLogoutChosen: shellScreen.confirmLogout()
                onSwitchBusinessChosen: {
                    drawer.close()
                    AppRouter.pushNamed("/business/workspaces")
                }
            }
        }
    }
}
