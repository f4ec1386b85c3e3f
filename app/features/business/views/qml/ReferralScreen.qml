import QtQuick
import Pazuno.Design
import Pazuno.Business

// "/business/referrals": the wide form from 720 logical pixels of this page's width, the
// narrow one below, both over one ReferralView.
Rectangle {
    id: screen
    objectName: "referralScreen"
    property var route: ({})
    // Handed by the page host: F5 acts only while the page is shown.
    property bool shown: true
    readonly property bool wide: width >= 720
    readonly property alias view: referralView
    color: Theme.colors.background

    ReferralView { id: referralView }

    AdaptiveForm {
        wideForm: desktop
        narrowForm: mobile
    }
    Component { id: desktop; DesktopReferralScreen { view: referralView; shown: screen.shown } }
    Component { id: mobile; MobileReferralScreen { view: referralView } }
}
