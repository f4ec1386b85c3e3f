import QtQuick
import Pazuno.Design

// A signed-out page in its wide form from 720 logical pixels of window width, else in
// its narrow form; the choice is made again on every resize, over the same form.
FocusScope {
    id: page
    property string headline
    property string subline
    property Component form
    property real maxFormWidth: 460
    // The narrow form's card width; the wide one's unless a page says otherwise.
    property real narrowMaxFormWidth: maxFormWidth
    readonly property bool wide: (Window.window ? Window.window.width : width) >= 720

    AdaptiveForm {
        id: loader
        wideWhen: (Window.window ? Window.window.width : page.width) >= 720
        wideForm: desktop
        narrowForm: mobile
    }
    Component {
        id: desktop
        DesktopAuthLayout {
            headline: page.headline
            subline: page.subline
            form: page.form
            maxFormWidth: page.maxFormWidth
        }
    }
    Component {
        id: mobile
        MobileAuthWrapper { form: page.form; maxWidth: page.narrowMaxFormWidth }
    }
}
