import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Auth

// The wide tour: a card with the page on a plate at the left and the controls at the
// right. The arrow keys page (a held key pages once).
Rectangle {
    id: screen
    objectName: "desktopIntro"
    required property OnboardingController controller
    // The page is the one in front (handed down from the router's page host).
    property bool shown: true
    readonly property var page: controller.pages[controller.currentPage]
    color: Theme.colors.background
    focus: true
    Component.onCompleted: forceActiveFocus()
    Keys.enabled: screen.shown
    Keys.onPressed: (event) => {
        if (event.isAutoRepeat) { event.accepted = true; return }
        if (event.key === Qt.Key_Right) { controller.next(); event.accepted = true }
        else if (event.key === Qt.Key_Left) { controller.previous(); event.accepted = true }
        else if (event.key === Qt.Key_Back || event.key === Qt.Key_Escape) event.accepted = true
    }

    Rectangle {
        anchors.centerIn: parent
        width: Math.min(1100, parent.width - 64)
        height: Math.min(720, parent.height - 64)
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.border
        radius: Theme.ext.radiusXl
        RowLayout {
            anchors.fill: parent
            anchors.margins: 24
            spacing: 36
            PazunoPlate {
                id: plate
                objectName: "introPlate"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 5
                padding: 32
                title: screen.page.section
                subtitle: "Step " + (controller.currentPage + 1) + " of " + controller.pageCount
                trailing: Component {
                    PazunoWordmark { fontSize: 18; color: Theme.colors.onPlate; accent: Theme.colors.plateAccent }
                }
                // The slide, its indicator and the chips, centred in the plate's height.
                bodyFillsHeight: true
                body: Component {
                    ColumnLayout {
                        id: slide
                        spacing: 16
                        readonly property real graphicSize: Math.max(64, Math.min(180, plate.height - 324))
                        Item { Layout.fillHeight: true; Layout.minimumHeight: 0 }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            OnboardingSlideGraphic {
                                Layout.alignment: Qt.AlignHCenter
                                assetPath: screen.page.assetPath
                                size: 0.7 * slide.graphicSize
                            }
                            Item { implicitHeight: 32 }
                            KitText {
                                objectName: "introTitle"
                                Layout.fillWidth: true
                                text: screen.page.title
                                textStyle: Theme.text.headlineSmall
                                weight: Font.ExtraBold
                                color: Theme.colors.onPlate
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.Wrap
                            }
                            Item { implicitHeight: 12 }
                            KitText {
                                Layout.fillWidth: true
                                Layout.leftMargin: 16; Layout.rightMargin: 16
                                text: screen.page.subtitle
                                textStyle: Theme.text.bodyMedium
                                lineHeight: 1.55
                                color: Theme.colors.onPlateMuted
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.Wrap
                            }
                        }
                        OnboardingPageIndicator {
                            Layout.alignment: Qt.AlignHCenter
                            count: controller.pageCount
                            current: controller.currentPage
                            onPageRequested: (index) => controller.onPageChanged(index)
                        }
                        // The chips in a centred row; one under the other when it does not fit.
                        Grid {
                            Layout.alignment: Qt.AlignHCenter
                            Layout.topMargin: 4
                            readonly property real rowWidth: {
                                let total = 0
                                for (let i = 0; i < chipRepeater.count; ++i)
                                    total += chipRepeater.itemAt(i) ? chipRepeater.itemAt(i).implicitWidth : 0
                                return total + 2 * columnSpacing
                            }
                            columns: rowWidth <= slide.width ? 3 : 1
                            columnSpacing: 8
                            rowSpacing: 8
                            horizontalItemAlignment: Grid.AlignHCenter
                            Repeater {
                                id: chipRepeater
                                model: [["cloud_off", "Works offline"], ["security", "Secure"], ["printer", "Receipts"]]
                                Rectangle {
                                    required property var modelData
                                    radius: Theme.ext.radiusPill
                                    color: Kit.alpha(Theme.colors.onPlate, 0.06)
                                    border.width: 1
                                    border.color: Kit.alpha(Theme.colors.onPlate, 0.14)
                                    implicitWidth: chip.implicitWidth + 20
                                    implicitHeight: chip.implicitHeight + 12
                                    Row {
                                        id: chip
                                        anchors.centerIn: parent
                                        spacing: 6
                                        PazunoIcon { name: modelData[0]; size: 14; color: "#4ADE80"; anchors.verticalCenter: parent.verticalCenter }
                                        KitText { text: modelData[1]; textStyle: Theme.text.labelSmall; weight: Font.DemiBold; color: Theme.colors.onPlate }
                                    }
                                }
                            }
                        }
                        Item { Layout.fillHeight: true; Layout.minimumHeight: 0 }
                    }
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 4
                spacing: 0
                KitTextButton {
                    objectName: "skipIntroTop"
                    Layout.alignment: Qt.AlignRight
                    label: "Skip intro"
                    textStyle: Theme.text.labelMedium
                    color: Theme.colors.textMuted
                    focusPolicy: Qt.TabFocus
                    onTapped: controller.exitTo("/auth/login")
                }
                Item { Layout.fillHeight: true }
                KitText {
                    Layout.fillWidth: true
                    text: "Welcome to Pazuno"
                    textStyle: Theme.text.headlineMedium
                    weight: Font.ExtraBold
                    color: Theme.colors.textPrimary
                    wrapMode: Text.Wrap
                }
                Item { implicitHeight: 8 }
                KitText {
                    Layout.fillWidth: true
                    text: "Run your shop's sales, stock, debts and staff from your phone or computer."
                    color: Theme.colors.textSecondary
                    lineHeight: 1.5
                    wrapMode: Text.Wrap
                }
                Item { implicitHeight: 32 }
                RowLayout {
                    spacing: 6
                    PazunoIcon { name: "keyboard"; size: 16; color: Theme.colors.textMuted }
                    KitText { text: "Use ← → arrow keys"; textStyle: Theme.text.labelSmall; weight: Font.Medium; color: Theme.colors.textMuted }
                }
                Item { implicitHeight: 20 }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    PazunoButton {
                        objectName: "introBack"
                        visible: controller.currentPage > 0
                        Layout.fillWidth: false
                        implicitWidth: 120
                        outlined: true
                        iconName: "arrow_back"
                        label: "Back"
                        focusPolicy: Qt.TabFocus
                        onTapped: controller.previous()
                    }
                    PazunoButton {
                        objectName: "introPrimary"
                        label: controller.isLastPage ? "Create account" : "Continue"
                        iconName: controller.isLastPage ? "arrow_forward" : ""
                        focusPolicy: Qt.TabFocus
                        onTapped: controller.isLastPage ? controller.exitTo("/auth/register") : controller.next()
                    }
                }
                Item { implicitHeight: 16 }
                RowLayout {
                    Layout.fillWidth: true
                    KitTextButton {
                        objectName: "introSignIn"
                        focusPolicy: Qt.TabFocus
                        label: "Already registered? Sign in"
                        contentItem: Text {
                            textFormat: Text.StyledText
                            font.family: Theme.text.bodyMedium.family
                            font.pixelSize: Theme.text.bodyMedium.size
                            color: Theme.colors.textSecondary
                            text: "Already registered? <font color=\"" + Kit.escape(Theme.scheme.primary) + "\"><b>Sign in</b></font>"
                        }
                        onTapped: controller.exitTo("/auth/login")
                    }
                    Item { Layout.fillWidth: true }
                    KitTextButton {
                        objectName: "skipIntroBottom"
                        visible: !controller.isLastPage
                        focusPolicy: Qt.TabFocus
                        label: "Skip intro"
                        textStyle: Theme.text.labelMedium
                        color: Theme.colors.textMuted
                        onTapped: controller.exitTo("/auth/login")
                    }
                }
                Item { Layout.fillHeight: true }
                Rectangle {
                    Layout.fillWidth: true
                    color: Theme.colors.surfaceMuted
                    radius: Theme.ext.radiusSm
                    implicitHeight: noteRow.implicitHeight + 24
                    RowLayout {
                        id: noteRow
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 10
                        PazunoIcon { name: "verified_user"; size: 18; color: Theme.scheme.primary }
                        KitText {
                            Layout.fillWidth: true
                            text: "Ready to start? Registration takes under 2 minutes."
                            textStyle: Theme.text.bodySmall
                            weight: Font.Medium
                            color: Theme.colors.textSecondary
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }
    }
}
