import QtQuick
import Pazuno.Design
import Pazuno.Kit

// The shop's logo: for an administrator the picker tile ("Business logo", at most 2 MB,
// a store icon as placeholder, busy while a save or fetch runs), which shows the current
// logo only while none is picked; for others a circular picture, or the store icon on a
// soft brand background.
Item {
    id: logo
    required property var form
    property real tileDiameter: 100
    property real pictureDiameter: 100
    // What the round picture stands on.
    property color backgroundColor: Theme.colors.surface
    implicitWidth: form.isAdmin ? tileDiameter : pictureDiameter
    implicitHeight: implicitWidth

    ImagePickerTile {
        objectName: "logoPicker"
        visible: logo.form.isAdmin
        anchors.centerIn: parent
        diameter: logo.tileDiameter
        imageUrl: logo.form.logoUrl
        maxBytes: 2097152
        busy: logo.form.busy
        placeholderIcon: "store"
        Accessible.name: "Business logo"
        pickAction: function (path) { logo.form.pickLogo(path) }
    }

    Item {
        objectName: "logoPicture"
        visible: !logo.form.isAdmin
        anchors.centerIn: parent
        width: logo.pictureDiameter
        height: width
        PazunoRoundImage {
            anchors.fill: parent
            source: logo.form.logoUrl
            discColor: Kit.alpha(Theme.colors.brand, 0.12)
            backgroundColor: logo.backgroundColor
        }
        PazunoIcon {
            visible: logo.form.logoUrl === ""
            anchors.centerIn: parent
            name: "store"
            size: parent.width * 0.4
            color: Theme.colors.brand
        }
    }
}
