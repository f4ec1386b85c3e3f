import QtQuick
import Pazuno.Design
import Pazuno.Team

// "/team": the shop's team, wide from 720 logical pixels and narrow below. Both forms
// read one controller, so the search, the role filter and the selection carry over when
// the window crosses 720.
FocusScope {
    id: screen
    objectName: "teamScreen"
    property var route: ({})
    readonly property TeamController controller: TeamScreens.controller()
    readonly property bool wide: width >= 720

    AdaptiveForm {
        wideForm: desktop
        narrowForm: mobile
    }
    Component { id: desktop; DesktopTeamScreen { controller: screen.controller } }
    Component { id: mobile; MobileTeamScreen { controller: screen.controller } }
}
