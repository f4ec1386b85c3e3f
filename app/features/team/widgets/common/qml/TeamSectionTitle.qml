import QtQuick
import Pazuno.Design

// A heading of the team pages.
KitText {
    textStyle: Theme.text.titleMedium
    font.family: Theme.headingFamily
    weight: Font.Bold
    color: Theme.colors.textPrimary
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
