import QtQuick
import Pazuno.Design
import Pazuno.Settings

// The page of the settings tab: the wide hub when the page itself is at least 720 wide,
// else the narrow one; chosen again on every resize.
Item {
    id: screen
    property var route: ({})
    readonly property bool wide: width >= 720

    AdaptiveForm {
        wideForm: desktop
        narrowForm: mobile
    }
    Component { id: desktop; DesktopSettingsScreen {} }
    Component { id: mobile; MobileSettingsScreen {} }
}
