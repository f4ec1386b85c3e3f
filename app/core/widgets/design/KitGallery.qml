import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// Every component of the kit on one page, for reviewers (scripts/screenshots) and for
// the test that instantiates them all in both themes and at both widths.
Rectangle {
    id: gallery
    color: Theme.colors.background
    implicitWidth: 1280
    // The bar and the banner above the columns count too: nothing at the end is cut.
    implicitHeight: appBar.height + banner.height + column.implicitHeight + 48
    // The width of one column (both columns side by side from 720, else one).
    readonly property real columnWidth: (column.width - (column.columns - 1) * column.columnSpacing) / column.columns

    component Section: KitText {
        Layout.fillWidth: true
        Layout.topMargin: 8
        textStyle: Theme.text.titleMedium
        font.family: Theme.headingFamily
        weight: Font.Bold
        color: Theme.colors.textPrimary
    }

    // One item of a line of chips: as wide as the item, as tall as the tallest of the
    // line, the item centred on the line's middle.
    component LineCell: Item {
        implicitWidth: children.length > 0 ? children[0].implicitWidth : 0
        implicitHeight: 32
    }

    PazunoAppBar {
        id: appBar
        objectName: "galleryAppBar"
        width: parent.width
        title: "Component kit"
        canGoBack: true
        actions: [ Component { DesktopRefreshButton {} } ]
    }
    OfflineStatusBanner {
        id: banner
        anchors.top: appBar.bottom
        width: parent.width
    }

    DesktopRefreshScope {
        id: scope
        anchors.top: banner.bottom
        width: parent.width
        height: column.implicitHeight + 48
        refreshAction: function () { }

        GridLayout {
            id: column
            x: 24; y: 24
            width: parent.width - 48
            columns: gallery.width >= 720 ? 2 : 1
            columnSpacing: 24
            rowSpacing: 12

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 1
                Layout.maximumWidth: gallery.columnWidth
                spacing: 12

                Section { text: "Buttons" }
                PazunoButton { label: "Record sale"; iconName: "receipt" }
                PazunoButton { label: "Cancel"; outlined: true }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    PazunoButton { label: "Saving"; loading: true }
                    PazunoButton { label: "No action"; hasAction: false }
                }

                Section { text: "Cards and notices" }
                PazunoCard {
                    Layout.fillWidth: true
                    tappable: true
                    semanticsLabel: "Open sale"
                    implicitHeight: 64
                    KitText { text: "A tappable card"; textStyle: Theme.text.bodyMedium; color: Theme.colors.textPrimary }
                }
                PazunoGlassCard {
                    Layout.fillWidth: true
                    implicitHeight: 56
                    KitText { text: "A glass card"; textStyle: Theme.text.bodyMedium; color: Theme.colors.textPrimary }
                }
                // A glass card over a busy backdrop: the figures behind it are blurred.
                Item {
                    Layout.fillWidth: true
                    implicitHeight: 104
                    Rectangle {
                        id: busyBackdrop
                        anchors.fill: parent
                        radius: Theme.ext.radiusLg
                        color: Theme.colors.plate
                        Flow {
                            anchors.fill: parent
                            anchors.margins: 12
                            spacing: 14
                            Repeater {
                                model: 12
                                KitText {
                                    required property int index
                                    text: Kit.naira(1250 * (index + 3))
                                    textStyle: Theme.text.titleMedium
                                    weight: Font.Bold
                                    color: index % 2 ? Theme.colors.onPlate : Theme.colors.onPlateMuted
                                }
                            }
                        }
                    }
                    PazunoGlassCard {
                        x: 32; y: 22
                        width: parent.width - 64
                        height: parent.height - 44
                        backdrop: busyBackdrop
                        KitText { text: "A glass card over figures"; textStyle: Theme.text.bodyMedium; color: Theme.colors.textPrimary }
                    }
                }
                Repeater {
                    model: ["info", "warning", "error", "success"]
                    PazunoInfoCard {
                        required property string modelData
                        Layout.fillWidth: true
                        kind: modelData
                        title: modelData === "warning" ? "You're offline" : (/^[aeiou]/.test(modelData) ? "An " : "A ") + modelData + " notice"
                        message: "Sales are saved on this computer and sync later."
                        actionLabel: modelData === "warning" ? "Retry" : ""
                        hasAction: modelData === "warning"
                        glass: modelData === "success"
                    }
                }
                PazunoPlate {
                    Layout.fillWidth: true
                    title: "Today's sales"
                    subtitle: "12 sales so far"
                    trailing: Component { AmountVisibilityBuilder { builderComponent: Component { KitText { property bool hidden; text: hidden ? "\u20A6*****" : Kit.naira(48250); color: Theme.colors.onPlate; font.family: Theme.moneyFamily; textStyle: Theme.text.titleMedium } } } }
                    body: Component { KitText { text: "Up 12% on yesterday"; color: Theme.colors.onPlateMuted; textStyle: Theme.text.bodySmall } }
                }

                Section { text: "Status and figures" }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    PazunoStatusBadge { label: "Paid"; tone: "success" }
                    PazunoStatusBadge { label: "Partial"; tone: "warning" }
                    PazunoStatusBadge { label: "Overdue"; tone: "danger" }
                    PazunoStatusBadge { label: "Sent"; tone: "info" }
                    PazunoStatusBadge { label: "Unpaid"; tone: "neutral" }
                }
                // The chips and the connection badges (taller: their tap area pads the
                // chip) centred on one line, as a top bar shows them.
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    LineCell { PazunoSyncChip { objectName: "galleryChip"; anchors.verticalCenter: parent.verticalCenter; syncState: 0 } }
                    LineCell { PazunoSyncChip { anchors.verticalCenter: parent.verticalCenter; syncState: 1; label: "Syncing · 2" } }
                    LineCell { PazunoSyncChip { anchors.verticalCenter: parent.verticalCenter; syncState: 2 } }
                    LineCell { PazunoSyncChip { anchors.verticalCenter: parent.verticalCenter; syncState: 3 } }
                    LineCell { NetworkBadge { objectName: "galleryBadge"; anchors.verticalCenter: parent.verticalCenter } }
                    LineCell { NetworkBadge { anchors.verticalCenter: parent.verticalCenter; compact: true } }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    PazunoStatCard { Layout.fillWidth: true; title: "Takings"; hasAmount: true; amount: 125000; icon: "chart" }
                    PazunoStatCard { Layout.fillWidth: true; title: "Sales"; valueText: "42"; icon: "receipt" }
                }
                PazunoTotalRow { Layout.fillWidth: true; label: "Total"; amount: 1250.5 }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 1
                Layout.maximumWidth: gallery.columnWidth
                spacing: 12

                Section { text: "Fields and choosers" }
                PazunoTextField { Layout.fillWidth: true; label: "Product name"; hint: "e.g. Rice 50kg"; helpText: "As customers know it" }
                NigerianPhoneInput { Layout.fillWidth: true }
                BusinessTypeDropdown { Layout.fillWidth: true; value: "Food & Beverage" }
                Flow {
                    Layout.fillWidth: true
                    spacing: 24
                    ImagePickerTile { diameter: 100; placeholderIcon: "store"; busy: false }
                    ImagePickerTile { diameter: 100; busy: true }
                    PazunoThumbnail { size: 56 }
                }

                Section { text: "Tables and loaders" }
                PazunoDataTable {
                    Layout.fillWidth: true
                    implicitHeight: 200
                    columns: ["Date", "Customer", "Items", "Total", "Status"]
                    rows: [["14 Dec", "Ada Obi", "3", Kit.naira(12500), "Paid"],
                           ["13 Dec", "Musa Bello", "1", Kit.naira(800), "Unpaid"],
                           ["12 Dec", "Walk-in", "7", Kit.naira(45200), "Paid"]]
                }
                PazunoDataTable { Layout.fillWidth: true; columns: ["Date", "Total"]; rows: [] }
                PazunoSkeletonList { Layout.fillWidth: true; count: 2; trailing: true }
                PazunoSkeletonListSliver { Layout.fillWidth: true; cards: 1 }
                // Its height follows its width: given from the column's width, which the
                // layout knows before it places the grid.
                PazunoSkeletonGrid {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 16 + Math.ceil(tiles / columns)
                        * ((gallery.columnWidth - 32 - (columns - 1) * 12) / columns / aspectRatio + 12) - 12
                }
                PazunoSkeletonBox { Layout.fillWidth: true; boxHeight: 14; cornerRadius: 6 }

                Section { text: "Empty states" }
                PazunoEmptyState { Layout.fillWidth: true; implicitHeight: 300; message: "Record your first sale to see it here."; icon: "receipt"; actionLabel: "Record sale"; hasAction: true }
                PazunoEmptyState { Layout.fillWidth: true; implicitHeight: 280; compact: true; error: true; hasAction: true; message: "Check your connection and try again."; icon: "wifi_off" }

                Section { text: "Motion" }
                Flow {
                    Layout.fillWidth: true
                    spacing: 24
                    AnimatedLogo { size: 80; reduceMotion: true }
                    Item {
                        implicitWidth: 240; implicitHeight: 140
                        clip: true
                        AuthBackground { anchors.fill: parent; reduceMotion: true }
                    }
                    Item {
                        implicitWidth: 160; implicitHeight: 140
                        clip: true
                        LoadingOverlay { reduceMotion: true }
                    }
                }
                PazunoSliverAppBar { Layout.fillWidth: true; title: "Sales history"; pinned: true }
                PazunoPinnedHeader { Layout.fillWidth: true; headerHeight: 64
                    PazunoTextField { anchors.fill: parent; anchors.margins: 8; hint: "Search products" } }
                EdgeToEdgeInset { Layout.fillWidth: true; implicitHeight: 24 }
            }
        }
    }
    SyncNoticeHost {}
}
