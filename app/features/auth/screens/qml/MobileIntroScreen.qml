import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Auth

// The narrow tour: the page's plate with a swipeable picture, its text (a quick
// horizontal swipe on it pages too) and the controls.
Rectangle {
    id: screen
    objectName: "mobileIntro"
    required property OnboardingController controller
    // The page is the one in front (handed down from the router's page host).
    property bool shown: true
    readonly property var page: controller.pages[controller.currentPage]
    readonly property bool compact: height < 700
    color: Theme.colors.background
    focus: true
    Keys.enabled: screen.shown
    Keys.onPressed: (event) => { if (event.key === Qt.Key_Back || event.key === Qt.Key_Escape) event.accepted = true }

    ColumnLayout {
        readonly property real reading: screen.width >= 1200 ? 960 : screen.width >= 720 ? 800
                                       : screen.width >= 600 ? 640 : screen.width
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.topMargin: 12
        anchors.bottomMargin: 8
        width: Math.min(reading, screen.width) - 32
        spacing: 0

        PazunoPlate {
            id: plate
            objectName: "introPlate"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: screen.compact ? 8 : 11
            radius: Theme.ext.radiusXl
            title: screen.page.section
            subtitle: "Step " + (controller.currentPage + 1) + " of " + controller.pageCount
            trailing: Component {
                KitTextButton {
                    objectName: "skipMobile"
                    label: "Skip"
                    textStyle: Theme.text.labelLarge
                    color: Theme.colors.onPlate
                    focusPolicy: Qt.TabFocus
                    opacity: controller.isLastPage ? 0 : 1
                    enabled: !controller.isLastPage
                    Behavior on opacity { NumberAnimation { duration: 300 } }
                    onTapped: controller.exitTo("/auth/login")
                }
            }
            body: Component {
                ColumnLayout {
                    spacing: 12
                    SwipeView {
                        id: pages
                        objectName: "introPages"
                        Layout.fillWidth: true
                        implicitHeight: Math.max(56, plate.height - 150)
                        clip: true
                        currentIndex: controller.currentPage
                        onCurrentIndexChanged: controller.onPageChanged(currentIndex)
                        Repeater {
                            model: controller.pages
                            Item {
                                required property var modelData
                                OnboardingSlideGraphic {
                                    anchors.centerIn: parent
                                    assetPath: modelData.assetPath
                                    size: Math.max(56, Math.min(160, 0.85 * parent.height))
                                }
                            }
                        }
                    }
                    OnboardingPageIndicator {
                        Layout.alignment: Qt.AlignRight
                        Layout.rightMargin: 12
                        count: controller.pageCount
                        current: controller.currentPage
                        onPageRequested: (index) => controller.onPageChanged(index)
                    }
                }
            }
        }
        Item { implicitHeight: 24 }
        Flickable {
            id: textArea
            objectName: "introText"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: screen.compact ? 7 : 6
            contentHeight: texts.implicitHeight
            flickableDirection: Flickable.VerticalFlick
            clip: true
            ColumnLayout {
                id: texts
                width: textArea.width - 8
                x: 4
                spacing: 12
                KitText {
                    objectName: "introTitle"
                    Layout.fillWidth: true
                    text: screen.page.title
                    textStyle: Theme.text.headlineSmall
                    weight: Font.ExtraBold
                    color: Theme.colors.textPrimary
                    wrapMode: Text.Wrap
                }
                KitText {
                    Layout.fillWidth: true
                    text: screen.page.subtitle
                    textStyle: Theme.text.bodyLarge
                    lineHeight: 1.5
                    color: Theme.colors.textSecondary
                    wrapMode: Text.Wrap
                }
            }
            // A horizontal drag pages by its speed at release.
            MouseArea {
                objectName: "swipeArea"
                anchors.fill: parent
                property real lastX: 0
                property real lastTime: 0
                property real velocity: 0
                preventStealing: true
                onPressed: (mouse) => { lastX = mouse.x; lastTime = Date.now(); velocity = 0 }
                onPositionChanged: (mouse) => {
                    const now = Date.now()
                    const dt = Math.max(1, now - lastTime)
                    velocity = (mouse.x - lastX) * 1000 / dt
                    lastX = mouse.x
                    lastTime = now
                }
                onReleased: controller.swipe(velocity)
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            PazunoButton {
                objectName: "introPrimary"
                label: controller.isLastPage ? "Get started" : "Next"
                focusPolicy: Qt.TabFocus
                onTapped: controller.isLastPage ? controller.exitTo("/auth/login") : controller.next()
            }
            Item { implicitHeight: 12 }
            KitTextButton {
                objectName: "introSignIn"
                Layout.alignment: Qt.AlignHCenter
                topPadding: 8; bottomPadding: 8
                focusPolicy: Qt.TabFocus
                label: "Already have an account? Sign in"
                contentItem: Text {
                    textFormat: Text.StyledText
                    font.family: Theme.text.bodyMedium.family
                    font.pixelSize: Theme.text.bodyMedium.size
                    color: Theme.colors.textSecondary
                    text: "Already have an account? <font color=\"" + Kit.escape(Theme.scheme.primary) + "\"><b>Sign in</b></font>"
                }
                onTapped: controller.exitTo("/auth/login")
            }
            Item { implicitHeight: 8 }
        }
    }
}
