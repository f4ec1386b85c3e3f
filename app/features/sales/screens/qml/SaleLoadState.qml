import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// What a sale form shows while it has no sale: the progress indicator while it is
// looked up, "Sale not found" when nobody has it, the failure with "Try again", and
// the end of a sale recorded here that was discarded from the sync queue.
Item {
    id: box
    required property var detail
    // The narrow form offers "Done" in every one of these states.
    property bool offerDone: false

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(420, box.width - 32)
        spacing: 16

        ProgressArc {
            objectName: "saleLoading"
            visible: box.detail.state === "loading"
            width: 36; height: 36
            strokeWidth: 3
            Layout.preferredWidth: 36
            Layout.preferredHeight: 36
            Layout.alignment: Qt.AlignHCenter
        }
        PazunoEmptyState {
            objectName: box.detail.state === "notFound" ? "saleNotFound" : "saleLoadError"
            visible: box.detail.state === "notFound" || box.detail.state === "error"
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            compact: true
            error: box.detail.state === "error"
            icon: box.detail.state === "notFound" ? "search_off" : "error"
            title: box.detail.state === "notFound"
                ? Kit.tr("Sale not found", "Ba a sami cinikin ba")
                : Kit.tr("Couldn't load this sale", "Ba a iya loda wannan ciniki ba")
            message: box.detail.state === "notFound"
                ? Kit.tr("This sale is not on this device and the server doesn't have it. It may have been deleted.",
                         "Cinikin baya kan wannan na'ura kuma sabar ba ta da shi. Wataƙila an goge shi.")
                : box.detail.loadError
            hasAction: box.detail.state === "error"
            actionIcon: "refresh"
            onAction: box.detail.retry()
        }
        PazunoEmptyState {
            objectName: "saleDiscarded"
            visible: box.detail.state === "discarded"
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            compact: true
            icon: "delete"
            title: Kit.tr("This sale was discarded", "An watsar da wannan ciniki")
            message: Kit.tr("It was removed from the sync queue. It is no longer on this device and was never recorded on the server.",
                            "An cire shi daga jerin daidaitawa. Ba ya kan wannan na'ura kuma ba a taɓa rubuta shi a sabar ba.")
        }
        KitTextButton {
            objectName: "doneTextButton"
            visible: box.offerDone
            Layout.alignment: Qt.AlignHCenter
            label: Kit.tr("Done", "An gama")
            onTapped: box.detail.goHome()
        }
    }
}
