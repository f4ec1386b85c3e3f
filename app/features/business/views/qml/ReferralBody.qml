import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit

// The referral page under its app bar, in one scrolling column at most 1000 wide, by the
// state of the referrals: the skeleton while a fetch runs (it hides a held answer), the
// lock overlay for a refusal, "Referrals didn't load" (with "Try again") when nothing is
// held, or the code card, the counts, the heading and the list (wide: the card at the left
// and the rest at the right, 5 to 4; narrow: one column). Pulling down past the top asks
// for a refresh.
Flickable {
    id: body
    objectName: "referralBody"
    required property var view
    property bool wide: false
    signal refreshRequested()

    contentWidth: width
    contentHeight: Math.max(height, column.implicitHeight + 48)
    clip: true
    ScrollBar.vertical: KitScrollBar {}
    boundsBehavior: Flickable.DragOverBounds
    onDragEnded: if (contentY < -72) body.refreshRequested()

    ColumnLayout {
        id: column
        width: Math.min(1000, body.width - (body.wide ? 48 : 32))
        x: (body.width - width) / 2
        y: 20
        spacing: 16

        ReferralSkeleton { visible: body.view.state === "loading"; Layout.fillWidth: true }
        AnalyticsAdminLockOverlay {
            visible: body.view.state === "locked"
            Layout.fillWidth: true
            Layout.topMargin: 24
            Layout.bottomMargin: 24
        }
        PazunoEmptyState {
            objectName: "referralsError"
            visible: body.view.state === "error"
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            interactive: false
            error: true
            title: "Referrals didn't load"
            message: "Something went wrong. Try again in a moment."
            icon: "group"
            hasAction: true
            actionLabel: "Try again"
            actionIcon: "refresh"
            onAction: body.view.refresh()
        }

        GridLayout {
            visible: body.view.state === "ready"
            Layout.fillWidth: true
            columns: body.wide ? 2 : 1
            columnSpacing: 24
            rowSpacing: 16
            ReferralCodeCard {
                Layout.fillWidth: true
                Layout.preferredWidth: body.wide ? 5 : 1
                Layout.alignment: Qt.AlignTop
                code: body.view.code
                onCopyRequested: body.view.copyLink()
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: body.wide ? 4 : 1
                Layout.alignment: Qt.AlignTop
                spacing: 16
                ReferralStatsRow { Layout.fillWidth: true; chips: body.view.chips }
                KitText {
                    objectName: "referralHeading"
                    text: body.view.heading
                    textStyle: Theme.text.titleMedium
                    weight: Font.Bold
                    color: Theme.colors.textPrimary
                }
                ReferralList {
                    visible: body.view.referrals.length > 0
                    Layout.fillWidth: true
                    items: body.view.referrals
                    table: body.wide
                }
                PazunoEmptyState {
                    objectName: "noReferrals"
                    visible: body.view.referrals.length === 0
                    Layout.fillWidth: true
                    Layout.preferredHeight: implicitHeight
                    interactive: false
                    compact: true
                    title: "No referrals yet"
                    message: "Share your code with other merchants to see them here."
                    icon: "person_add"
                }
            }
        }
    }
}
