import QtQuick
import Pazuno.Design
import Pazuno.Auth

// "/onboarding": the wide tour from 720 logical pixels of available width, else the
// narrow one. Both follow the one OnboardingController, which stores the
// "has_seen_onboarding" flag as soon as it starts.
Item {
    id: screen
    objectName: "onboardingScreen"
    // The route shown, as the router hands it to every page.
    property var route: ({})
    // The page is the one in front (from the router's page host): its keys act only then.
    property bool shown: true
    readonly property bool allowsBack: false
    readonly property OnboardingController controller: AuthScreens.onboardingController()
    Component.onCompleted: controller.screenOpened()
    Component.onDestruction: controller.screenClosed()

    AdaptiveForm {
        wideForm: desktop
        narrowForm: mobile
    }
    Component {
        id: desktop
        DesktopIntroScreen { controller: screen.controller; shown: screen.shown }
    }
    Component {
        id: mobile
        MobileIntroScreen { controller: screen.controller; shown: screen.shown }
    }
}
