pragma Singleton
import QtQuick
import Pazuno.Design

// Small helpers the kit's components share.
QtObject {
    // A token colour at an opacity.
    function alpha(color, opacity) {
        return Qt.rgba(color.r, color.g, color.b, opacity)
    }
    // The background and foreground tokens of a sync chip state (0 online, 1 syncing,
    // 2 offline, 3 error).
    function chipBackground(state) {
        switch (state) {
        case 1: return Theme.colors.syncingChipBackground
        case 2: return Theme.colors.offlineChipBackground
        case 3: return Theme.colors.errorChipBackground
        default: return Theme.colors.onlineChipBackground
        }
    }
    function chipForeground(state) {
        switch (state) {
        case 1: return Theme.colors.syncingChipForeground
        case 2: return Theme.colors.offlineChipForeground
        case 3: return Theme.colors.errorChipForeground
        default: return Theme.colors.onlineChipForeground
        }
    }
    // The form of a text for the UI language (the engine's "l10n" when installed).
    function tr(english, hausa) {
        return (typeof l10n !== "undefined" && l10n) ? l10n.text(english, hausa) : english
    }
    // The amount in naira with kobo: ₦1,250.00, -₦200.00.
    function naira(amount) {
        const value = Number(amount)
        const negative = value < 0
        const fixed = Math.abs(value).toFixed(2)
        const whole = fixed.slice(0, -3).replace(/\B(?=(\d{3})+(?!\d))/g, ",")
        return (negative ? "-" : "") + "\u20A6" + whole + fixed.slice(-3)
    }
    // Whether a text is a naira amount: the sign ₦ first, after blanks and at most one
    // + or - sign with blanks around it.
    function isNairaText(text) {
        return /^\s*([+\-\u2212]\s*)?\u20A6/.test(text)
    }
}
