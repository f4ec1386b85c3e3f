pragma Singleton
import QtQuick
import Pazuno.Design

// The colours of a debt's tone ("pending", "overdue" or "settled"): the foreground for
// its text, icons and amounts, and the soft background behind them. Read from the theme
// at every use, so they follow the light and the dark theme, and always match the
// warning, danger and success pills of the kit.
QtObject {
    function fg(tone) {
        return tone === "overdue" ? Theme.colors.danger
             : tone === "settled" ? Theme.colors.success : Theme.colors.warning
    }
    function bg(tone) {
        return tone === "overdue" ? Theme.colors.dangerSoft
             : tone === "settled" ? Theme.colors.successSoft : Theme.colors.warningSoft
    }
}
