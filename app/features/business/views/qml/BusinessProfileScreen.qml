import QtQuick
import Pazuno.Design
import Pazuno.Business

// "/business/profile": the wide form from 720 logical pixels of this page's width, the
// narrow one below. Each form sets itself up afresh from the controller (a picked logo,
// held by the controller, survives the swap).
Rectangle {
    id: screen
    objectName: "businessProfileScreen"
    property var route: ({})
    readonly property bool wide: width >= 720
    color: Theme.colors.background

    AdaptiveForm {
        wideForm: desktop
        narrowForm: mobile
    }
    Component { id: desktop; DesktopBusinessProfileScreen {} }
    Component { id: mobile; MobileBusinessProfileScreen {} }
}
