import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// Shows the notices of finished sync runs: the flat toast of an automatic run (4
// seconds, a tap on a warning opens the sync issues when offered) and the dialog of a
// manual run. The application root places one; while it exists, notices have a screen.
Item {
    id: host
    anchors.fill: parent
    readonly property alias toastVisible: toast.visible
    readonly property alias toastTitle: toast.title
    readonly property alias toastDescription: toast.description
    property var lastNotice: null

    Component.onCompleted: SyncNotices.attached = true
    Component.onDestruction: SyncNotices.attached = false

    Connections {
        target: SyncNotices
        function onNoticeRequested(notice) {
            host.lastNotice = notice
            if (notice.kind === "toast") {
                toast.show(notice.tone, notice.title, notice.description,
                           notice.tapOpensIssues, notice.durationMs)
            } else if (notice.kind === "fallbackToast") {
                // The run's message through the usual error and success toasts.
                if (notice.tone === "error") Toasts.showError(notice.message)
                else Toasts.showSuccess(notice.message)
            } else if (notice.kind === "dialog") {
                const options = {
                    icon: notice.hasIssues ? "sync_problem" : "cloud_done",
                    title: notice.title,
                    message: notice.body,
                    confirmLabel: notice.confirmLabel,
                    cancelText: notice.hasCancel ? notice.cancelLabel : null,
                    onConfirm: function () { if (notice.confirmOpensIssues) SyncNotices.openSyncIssues() }
                }
                if (!notice.hasIssues) options.iconColor = Theme.colors.success
                PazunoSheets.showPazunoDialog(host, options)
            }
        }
    }

    Popup {
        id: toast
        objectName: "syncToast"
        property string tone: "success"
        property string title: ""
        property string description: ""
        property bool opensIssues: false
        function show(kind, heading, text, tapOpens, duration) {
            tone = kind; title = heading; description = text; opensIssues = tapOpens
            timer.interval = duration
            open()
            timer.restart()
        }
        parent: T.Overlay.overlay
        // Above the dialogs and sheets, as the other toasts.
        z: 100000
        modal: false
        focus: false
        closePolicy: Popup.NoAutoClose
        x: parent ? parent.width - width - 24 : 0
        y: 24
        width: Math.min(380, (parent ? parent.width : 380) - 48)
        padding: 14
        background: Rectangle {
            radius: Theme.ext.radiusMd
            color: toast.tone === "success" ? Theme.colors.success
                 : toast.tone === "warning" ? Theme.colors.warning : Theme.colors.danger
            MouseArea {
                anchors.fill: parent
                enabled: toast.opensIssues
                cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: { toast.close(); SyncNotices.openSyncIssues() }
            }
        }
        contentItem: RowLayout {
            spacing: 12
            PazunoIcon {
                Layout.alignment: Qt.AlignTop
                name: toast.tone === "success" ? "check_circle" : "warning"
                size: 22
                color: Theme.colors.onBrand
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                KitText { Layout.fillWidth: true; text: toast.title; textStyle: Theme.text.titleSmall; weight: Font.Bold; color: Theme.colors.onBrand; wrapMode: Text.Wrap }
                KitText { visible: text !== ""; Layout.fillWidth: true; text: toast.description; textStyle: Theme.text.bodySmall; color: Theme.colors.onBrand; wrapMode: Text.Wrap }
            }
        }
        Timer { id: timer; onTriggered: toast.close() }
    }
}
