import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Auth

// The privacy policy and the terms: a top bar, then the sections in a card capped at the
// reading width, on the sign-in background.
Item {
    id: page
    // The route shown, as the router hands it to every page.
    property var route: ({})
    property string title
    property string tagline
    // Each: {title, text}.
    property var sections: []

    PazunoAppBar {
        id: bar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        title: page.title
        canGoBack: AuthScreens.canGoBack()
        onBackRequested: AuthScreens.goBack()
    }
    AuthBackground {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        ScrollView {
            id: legalScroll
            // The kit's bar, beside the content, while there is more to see.
            ScrollBar.vertical: KitScrollBar {
                parent: legalScroll
                x: legalScroll.mirrored ? 0 : legalScroll.width - width
                y: legalScroll.topPadding
                height: legalScroll.availableHeight
            }
            anchors.fill: parent
            contentWidth: availableWidth
            Item {
                width: parent.width
                implicitHeight: card.implicitHeight + 40
                AuthFormCard {
                    id: card
                    objectName: "legalCard"
                    readonly property real reading: page.width >= 1200 ? 960 : page.width >= 720 ? 800
                                                   : page.width >= 600 ? 640 : Infinity
                    x: (parent.width - width) / 2
                    y: 20
                    width: Math.min(reading, parent.width - 40)
                    horizontalPadding: 28
                    verticalPadding: 28
                    ColumnLayout {
                        width: parent.width
                        spacing: 0
                        KitText {
                            text: "Last updated: March 2026"
                            textStyle: Theme.text.bodySmall
                            color: Theme.colors.textMuted
                        }
                        Item { implicitHeight: 20 }
                        Repeater {
                            model: page.sections
                            ColumnLayout {
                                required property var modelData
                                Layout.fillWidth: true
                                Layout.bottomMargin: 24
                                spacing: 8
                                KitText {
                                    Layout.fillWidth: true
                                    text: modelData.title
                                    textStyle: Theme.text.titleMedium
                                    font.family: Theme.headingFamily
                                    weight: Font.Bold
                                    color: Theme.colors.textPrimary
                                    wrapMode: Text.Wrap
                                }
                                KitText {
                                    Layout.fillWidth: true
                                    text: modelData.text
                                    textStyle: Theme.text.bodyMedium
                                    lineHeight: 1.5
                                    color: Theme.colors.textSecondary
                                    wrapMode: Text.Wrap
                                }
                            }
                        }
                        Item { implicitHeight: 32 }
                        KitText {
                            Layout.fillWidth: true
                            text: "Pazuno • " + page.tagline
                            textStyle: Theme.text.bodySmall
                            color: Theme.colors.textMuted
                            horizontalAlignment: Text.AlignHCenter
                        }
                    }
                }
            }
        }
    }
}
