import QtQuick

// The tutorial offer of a screen: shown only while a tutorial service offers the
// tutorial. This build has no tutorial service, so the card takes no room.
Item {
    property string tutorialId: ""
    property string title: ""
    visible: false
    implicitHeight: 0
}
