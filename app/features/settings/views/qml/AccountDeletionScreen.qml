import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Navigation
import Pazuno.Settings

// "/account-deletion": the request to delete the account and the shop's data. The user
// confirms an e-mail address, turns the confirmation on, picks at least one reason,
// rates Pazuno and may explain; all of it is sent as one text. On success the page
// closes and the user stays signed in. The route deletes the controller when it leaves.
SettingsPageFrame {
    id: screen
    objectName: "accountDeletionScreen"
    property var route: ({})
    property bool shown: true
    // Null once deleted under the page: the form then shows empty and sends nothing.
    readonly property AccountDeletionController controller: SettingsHub.accountDeletion()

    title: Kit.tr("Delete account", "Goge Asusu")
    subtitle: Kit.tr("Permanently delete your account and shop data",
                     "Goge asusunka da bayanan shagonka har abada")
    crumbs: [{ label: Kit.tr("Settings", "Saituna"), route: "/settings" },
             { label: Kit.tr("Account", "Asusu"), route: "/settings/account" },
             { label: Kit.tr("Delete account", "Goge Asusu") }]

    Connections {
        target: screen.controller
        function onSubmitted(accepted) {
            if (accepted && screen.visible) AppRouter.pop()
        }
    }

    // The two columns (one when narrow) are placed by hand, not by a layout inside the
    // page's layout: a card in a column nested that deep keeps the height it had before
    // its wrapped lines knew their width.
    Item {
        id: columns
        Layout.fillWidth: true
        implicitHeight: Math.max(leftColumn.implicitHeight,
                                 screen.wide ? rightColumn.implicitHeight : 0)
        readonly property real columnWidth: screen.wide ? (width - 24) / 2 : width
        ColumnLayout {
            id: leftColumn
            width: columns.columnWidth
            spacing: screen.wide ? 20 : 16

            // Warning
            PazunoCard {
                objectName: "deletionWarning"
                Layout.fillWidth: true
                backgroundColor: Theme.colors.dangerSoft
                borderColor: Kit.alpha(Theme.colors.danger, 0.3)
                implicitHeight: warning.implicitHeight + 2 * padding
                RowLayout {
                    id: warning
                    width: parent.width
                    spacing: 14
                    PazunoIcon { name: "warning"; size: 28; color: Theme.colors.danger; Layout.alignment: Qt.AlignTop }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        KitText {
                            text: "Delete account"
                            textStyle: Theme.text.titleMedium
                            weight: Font.Bold
                            color: Theme.colors.danger
                        }
                        KitText {
                            Layout.fillWidth: true
                            wrapMode: Text.WordWrap
                            text: "This permanently deletes your account and your shop data. You can't undo this."
                            color: Theme.colors.textPrimary
                        }
                    }
                }
            }

            // Confirm it is you
            PazunoCard {
                Layout.fillWidth: true
                implicitHeight: confirm.implicitHeight + 2 * padding
                ColumnLayout {
                    id: confirm
                    width: parent.width
                    spacing: 12
                    KitText { text: "Confirm it is you"; textStyle: Theme.text.titleSmall; weight: Font.Bold }
                    PazunoTextField {
                        objectName: "deletionEmail"
                        Layout.fillWidth: true
                        label: "Email"
                        hint: "The email you sign in with"
                        inputMethodHints: Qt.ImhEmailCharactersOnly
                        prefix: Component { PazunoIcon { name: "mail"; size: 20; color: Theme.colors.textMuted } }
                        text: screen.controller?.email ?? ""
                        onEdited: (value) => { if (screen.controller) screen.controller.email = value }
                        Component.onCompleted: input.forceActiveFocus()
                    }
                    AbstractButton {
                        id: confirmRow
                        objectName: "deletionConfirm"
                        Layout.fillWidth: true
                        focusPolicy: Qt.StrongFocus
                        implicitHeight: confirmTexts.implicitHeight + 24
                        Accessible.role: Accessible.CheckBox
                        Accessible.name: "I understand this can't be undone"
                        Accessible.checked: screen.controller?.isConfirmed ?? false
                        onClicked: if (screen.controller) screen.controller.isConfirmed = !screen.controller.isConfirmed
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        background: Rectangle {
                            radius: 10
                            color: Theme.colors.dangerSoft
                            border.width: 1
                            border.color: Kit.alpha(Theme.colors.danger, 0.3)
                            KitFocusRing { shown: confirmRow.visualFocus; radius: 10 }
                        }
                        contentItem: RowLayout {
                            spacing: 12
                            ColumnLayout {
                                id: confirmTexts
                                Layout.fillWidth: true
                                Layout.leftMargin: 12
                                spacing: 2
                                KitText { text: "I understand this can't be undone"; weight: Font.DemiBold }
                                KitText {
                                    Layout.fillWidth: true
                                    wrapMode: Text.WordWrap
                                    text: "Your account and shop data will be deleted for good."
                                    textStyle: Theme.text.bodySmall
                                    color: Theme.colors.textSecondary
                                }
                            }
                            SettingsSwitch {
                                Layout.rightMargin: 12
                                on: screen.controller?.isConfirmed ?? false
                                onColor: Theme.colors.danger
                            }
                        }
                    }
                }
            }

            // Why are you leaving?
            PazunoCard {
                Layout.fillWidth: true
                implicitHeight: reasons.implicitHeight + 2 * padding
                ColumnLayout {
                    id: reasons
                    width: parent.width
                    spacing: 4
                    KitText {
                        Layout.bottomMargin: 8
                        text: "Why are you leaving?"
                        textStyle: Theme.text.titleSmall
                        weight: Font.Bold
                    }
                    Repeater {
                        model: screen.controller?.reasons ?? []
                        delegate: SettingsCheckRow {
                            required property string modelData
                            required property int index
                            objectName: "reason" + (index + 1)
                            label: modelData
                            on: (screen.controller?.selectedReasons ?? []).indexOf(modelData) >= 0
                            onToggled: screen.controller?.toggleReason(modelData)
                        }
                    }
                }
            }

            Loader {
                Layout.fillWidth: true
                active: !screen.wide
                visible: active
                sourceComponent: feedbackCard
            }
            Loader {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.bottomMargin: 8
                active: !screen.wide
                visible: active
                sourceComponent: submitButton
            }
        }
        Loader {
            id: rightColumn
            x: columns.columnWidth + 24
            width: columns.columnWidth
            active: screen.wide
            visible: active
            sourceComponent: feedbackCard
        }
    }

    Component {
        id: feedbackCard
        PazunoCard {
            implicitHeight: feedback.implicitHeight + 2 * padding
            ColumnLayout {
                id: feedback
                width: parent.width
                spacing: 12
                KitText { text: "How was Pazuno for you?"; textStyle: Theme.text.titleSmall; weight: Font.Bold }
                Slider {
                    id: slider
                    objectName: "deletionRating"
                    Layout.fillWidth: true
                    from: 1; to: 10; stepSize: 1
                    snapMode: Slider.SnapAlways
                    value: screen.controller?.rating ?? 0
                    onMoved: if (screen.controller) screen.controller.rating = value
                    background: Rectangle {
                        x: slider.leftPadding
                        y: slider.topPadding + slider.availableHeight / 2 - height / 2
                        width: slider.availableWidth
                        height: 4
                        radius: 2
                        color: Theme.colors.border
                        Rectangle {
                            width: slider.visualPosition * parent.width
                            height: parent.height
                            radius: 2
                            color: Theme.colors.danger
                        }
                    }
                    handle: Rectangle {
                        x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                        y: slider.topPadding + slider.availableHeight / 2 - height / 2
                        width: 20; height: 20; radius: 10
                        color: Theme.colors.danger
                        border.width: slider.visualFocus ? 3 : 0
                        border.color: Kit.alpha(Theme.colors.danger, 0.35)
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    KitText { text: "Poor"; textStyle: Theme.text.bodySmall; color: Theme.colors.textMuted }
                    Item { Layout.fillWidth: true }
                    KitText {
                        objectName: "ratingText"
                        text: Math.round(screen.controller?.rating ?? 0) + " out of 10"
                        weight: Font.Bold
                    }
                    Item { Layout.fillWidth: true }
                    KitText { text: "Excellent"; textStyle: Theme.text.bodySmall; color: Theme.colors.textMuted }
                }
                PazunoTextField {
                    objectName: "deletionExplanation"
                    Layout.fillWidth: true
                    label: "Anything else? (optional)"
                    hint: "Tell us what we could do better"
                    text: screen.controller?.explanation ?? ""
                    onEdited: (value) => { if (screen.controller) screen.controller.explanation = value }
                }
                Loader {
                    Layout.fillWidth: true
                    Layout.topMargin: 12
                    active: screen.wide
                    visible: active
                    sourceComponent: submitButton
                }
            }
        }
    }

    Component {
        id: submitButton
        SettingsDangerButton {
            objectName: "submitDeletion"
            label: Kit.tr("Delete account", "Goge Asusu")
            busy: screen.controller?.isSubmitting ?? false
            // The controller shows the application's loading overlay while it sends.
            onTapped: screen.controller?.submit()
        }
    }
}
