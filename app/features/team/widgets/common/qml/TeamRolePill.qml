import QtQuick
import Pazuno.Design
import Pazuno.Team

// A member's role (or the user's role in a business) as a pill. An owner's pill is the
// plate's deep green in the light theme; in the dark theme, and where the pill stands on
// a dark headline plate (`emphasis`), it takes the brand colour (the plate colour would
// melt into a dark page). The role may be absent.
TeamPill {
    id: rolePill
    property var role
    property bool emphasis: false
    readonly property string tone: TeamBrand.roleTone(role)

    label: TeamBrand.roleLabel(role)
    readonly property bool branded: emphasis || Theme.dark
    background: tone === "owner" ? (branded ? Theme.colors.brand : Theme.colors.plate)
              : tone === "manager" ? Theme.colors.infoSoft
              : tone === "sales" ? Theme.colors.successSoft : Theme.colors.border
    foreground: tone === "owner" ? (branded ? Theme.colors.onBrand : Theme.colors.onPlate)
              : tone === "manager" ? Theme.colors.info
              : tone === "sales" ? Theme.colors.success : Theme.colors.textSecondary
}
