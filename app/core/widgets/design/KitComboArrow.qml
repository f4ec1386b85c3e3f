import QtQuick
import Pazuno.Design

// The open arrow of a chooser (set as a ComboBox's indicator): the theme's secondary
// text colour, so it reads in both themes, 12 in from the right edge.
PazunoIcon {
    x: parent ? parent.width - width - 12 : 0
    y: parent ? (parent.height - height) / 2 : 0
    name: "expand_more"
    size: 20
    color: Theme.colors.textSecondary
}
