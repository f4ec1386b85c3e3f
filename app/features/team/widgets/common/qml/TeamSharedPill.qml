import QtQuick
import Pazuno.Design

// A member whose home business is another shop.
TeamPill {
    objectName: "sharedPill"
    label: "Shared"
    background: Theme.colors.border
    foreground: Theme.colors.textSecondary
}
