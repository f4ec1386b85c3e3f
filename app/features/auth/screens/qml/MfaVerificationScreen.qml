import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Auth

// "/auth/mfa/verify": the second factor of a sign-in. One controller per open screen,
// initialised from the route's argument.
Rectangle {
    id: screen
    objectName: "mfaScreen"
    // The route shown (name, location, parameters, query, extra); the extra carries the
    // sign-in answer's challenge.
    property var route: ({})
    property var routeExtra: route && route.extra ? route.extra : ({})
    property alias controller: mfa
    color: Theme.colors.background

    MfaVerificationController { id: mfa }
    Component.onCompleted: {
        mfa.initFromRoute(routeExtra || {})
        Qt.callLater(focusEntry)
    }
    function focusEntry() {
        if (mfa.usesCells) cells.input.forceActiveFocus()
        else backupField.input.forceActiveFocus()
    }
    Connections {
        target: mfa
        function onFactorChanged() { Qt.callLater(screen.focusEntry) }
    }

    PazunoAppBar {
        id: bar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        title: qsTr("Security check")
        canGoBack: AuthScreens.canGoBack()
        onBackRequested: AuthScreens.goBack()
    }
    ScrollView {
        id: mfaScroll
        // The kit's bar, beside the content, while there is more to see.
        ScrollBar.vertical: KitScrollBar {
            parent: mfaScroll
            x: mfaScroll.mirrored ? 0 : mfaScroll.width - width
            y: mfaScroll.topPadding
            height: mfaScroll.availableHeight
        }
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: availableWidth
        ColumnLayout {
            readonly property real reading: screen.width >= 1200 ? 960 : screen.width >= 720 ? 800
                                           : screen.width >= 600 ? 640 : screen.width
            x: (parent.width - width) / 2
            width: Math.min(reading, parent.width) - 40
            spacing: 0
            Item { implicitHeight: 24 }
            PazunoPlate {
                objectName: "mfaPlate"
                Layout.fillWidth: true
                title: mfa.title
                // A word joiner after each hyphen: "6-digit" and "PZNO-ABCD-1234" never
                // break at their hyphens.
                subtitle: mfa.explanation.replace(/-/g, "-\u2060")
                trailing: Component {
                    Rectangle {
                        width: 48; height: 48; radius: 24
                        color: Kit.alpha(Theme.colors.onPlate, 0.10)
                        PazunoIcon { anchors.centerIn: parent; name: mfa.iconName; size: 28; color: Theme.colors.onPlate }
                    }
                }
            }
            Item { implicitHeight: 32 }
            OtpCodeInput {
                id: cells
                objectName: "mfaCells"
                visible: mfa.usesCells
                Layout.alignment: Qt.AlignHCenter
                cellWidth: 50; cellHeight: 56
                code: mfa.code
                inputEnabled: !mfa.loading
                onEdited: (value) => mfa.code = value
                onCompleted: mfa.verify()
            }
            PazunoTextField {
                id: backupField
                objectName: "backupField"
                visible: !mfa.usesCells
                Layout.fillWidth: true
                hint: "PZNO-XXXX-XXXX"
                text: mfa.code
                onEdited: (value) => mfa.code = value
                onSubmitted: mfa.verify()
                Component.onCompleted: {
                    input.horizontalAlignment = TextInput.AlignHCenter
                    input.font.bold = true
                    input.font.letterSpacing = 2
                }
            }
            KitText {
                objectName: "mfaError"
                visible: mfa.error !== ""
                Layout.fillWidth: true
                Layout.topMargin: 12
                text: mfa.error
                size: 14
                weight: Font.DemiBold
                color: Theme.colors.danger
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Item { implicitHeight: 32 }
            PazunoButton {
                objectName: "verifyButton"
                label: qsTr("Verify and continue")
                loading: mfa.loading
                onTapped: mfa.verify()
            }
            ColumnLayout {
                visible: mfa.factors.length > 1
                Layout.fillWidth: true
                Layout.topMargin: 24
                spacing: 12
                Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.colors.border }
                KitText {
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("Other options")
                    color: Theme.colors.textSecondary
                }
                // A centred row of the options, one under the other (centred) when the
                // row does not fit.
                Grid {
                    id: optionGrid
                    objectName: "mfaOptions"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.maximumWidth: parent.width
                    readonly property real rowWidth: {
                        let total = 0
                        for (let i = 0; i < optionRepeater.count; ++i)
                            total += optionRepeater.itemAt(i) ? optionRepeater.itemAt(i).implicitWidth : 0
                        return total + Math.max(0, optionRepeater.count - 1) * columnSpacing
                    }
                    columns: rowWidth <= parent.width ? Math.max(1, optionRepeater.count) : 1
                    columnSpacing: 8
                    rowSpacing: 8
                    horizontalItemAlignment: Grid.AlignHCenter
                    Repeater {
                        id: optionRepeater
                        model: mfa.options
                        KitTextButton {
                            required property var modelData
                            objectName: "option_" + modelData.factor
                            label: modelData.label
                            iconName: modelData.icon
                            minimumHeight: 36
                            onTapped: mfa.switchFactor(modelData.factor)
                        }
                    }
                }
            }
            Item { implicitHeight: 24 }
        }
    }
}
