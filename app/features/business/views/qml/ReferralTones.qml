pragma Singleton
import QtQuick
import Pazuno.Design

// The colour of a referral status tone (warning, info, success, danger, textMuted).
QtObject {
    function color(tone) {
        return tone === "info" ? Theme.colors.info : tone === "success" ? Theme.colors.success
             : tone === "danger" ? Theme.colors.danger : tone === "textMuted" ? Theme.colors.textMuted
             : Theme.colors.warning
    }
}
