import QtQuick
import QtQuick.Layouts
import Pazuno.Design

// The title and subtitle at the top of a form card.
ColumnLayout {
    property string title
    property string subtitle
    Layout.fillWidth: true
    spacing: 6
    KitText {
        objectName: "cardTitle"
        Layout.fillWidth: true
        text: parent.title
        textStyle: Theme.text.headlineSmall
        font.family: Theme.headingFamily
        weight: Font.ExtraBold
        font.letterSpacing: -0.5
        color: Theme.colors.textPrimary
        wrapMode: Text.Wrap
    }
    KitText {
        objectName: "cardSubtitle"
        Layout.fillWidth: true
        // A word joiner after each hyphen: "6-digit" and "PZNO-ABCD-1234" never break
        // at their hyphens.
        text: parent.subtitle.replace(/-/g, "-\u2060")
        textStyle: Theme.text.bodyMedium
        color: Theme.colors.textSecondary
        lineHeight: 1.4
        wrapMode: Text.Wrap
    }
}
