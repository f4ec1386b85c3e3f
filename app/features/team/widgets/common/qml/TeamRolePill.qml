import QtQuick
import Pazuno.Design
import Pazuno.Team

// A member's role (or the user's role in a business) as a pill. `emphasis` is on only
// where the pill stands on a dark headline plate: there an owner's pill takes the brand
// colour; elsewhere an owner's pill is the plate's deep green (outlined in the dark
// theme, where the plate colour would melt into the page). The role may be absent.
TeamPill {
    id: rolePill
    property var role
    property bool emphasis: false
    readonly property string tone: TeamBrand.roleTone(role)

    label: TeamBrand.roleLabel(role)
    background: tone === "owner" ? (emphasis ? Theme.colors.brand : Theme.colors.plate)
              : tone === "manager" ? Theme.colors.infoSoft
              : tone === "sales" ? Theme.colors.successSoft : Theme.colors.border
    foreground: tone === "owner" ? (emphasis ? Theme.colors.onBrand : Theme.colors.onPlate)
              : tone === "manager" ? Theme.colors.info
              : tone === "sales" ? Theme.colors.success : Theme.colors.textSecondary
    outline: tone === "owner" && !emphasis && Theme.dark ? Theme.colors.border : "transparent"
}
