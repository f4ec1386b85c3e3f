import QtQuick
import QtTest
import Pazuno.Design

// Money figures in the monospaced face, the helpers from QML, and the eye button
// without an amount-hiding service.
Item {
    width: 400
    height: 300

    Column {
        PazunoMoney { id: small; amount: 1250 }
        PazunoMoney { id: large; amount: 987654.5 }
        PazunoMoney { id: negative; amount: -200; hideable: true }
        PazunoMoney { id: narrow; amount: 123456789; width: 40 }
        AmountVisibilityToggle { id: eye }
    }

    TestCase {
        name: "Money"
        when: windowShown

        function test_figures() {
            compare(small.text, "\u20A61,250.00")
            compare(large.text, "\u20A6987,654.50")
            // Without an amount-hiding service hideable amounts are shown.
            compare(negative.text, "-\u20A6200.00")
            compare(small.font.family, "IBM Plex Mono")
            compare(small.lineCount, 1)
            // Tabular digits: the same number of characters is the same width.
            const a = Qt.createQmlObject('import Pazuno.Design; PazunoMoney { amount: 111.11 }', parent)
            const b = Qt.createQmlObject('import Pazuno.Design; PazunoMoney { amount: 888.88 }', parent)
            compare(a.implicitWidth, b.implicitWidth)
            a.destroy(); b.destroy()
            // Too narrow: cut with an ellipsis.
            verify(narrow.truncated)
        }

        function test_helpers() {
            compare(Money.format(-200), "-\u20A6200.00")
            compare(Money.formatMaybeHidden(5, true), "\u20A6*****")
            compare(Money.hidden, false)
            compare(eye.width, 0)
            compare(Format.currency("1500"), "\u20A61,500")
            compare(Format.phone("+234 803 123 4567"), "08031234567")
            compare(Format.cleanQuantity(2.5), "2.5")
            compare(Format.parseDateTime({"_seconds": 0}).getTime(), 0)
            compare(Format.parseDateTime("not a date"), null)
            compare(NumericInput.validateAmount("."), "Enter a valid amount.")
            compare(NumericInput.parseAmount("007"), 7)
            compare(NumericInput.parseAmount("0"), null)
            compare(NumericInput.filterEdit("", 0, "12,500.75", 9).text, "12500.75")
            compare(NumericInput.filterEdit("12", 2, "12a", 3).text, "12")
            compare(Roles.isAdmin("ADMIN"), true)
            compare(Roles.isAdmin(" admin"), false)
            compare(Roles.isManagerOrAdmin(null), false)
            const badge = Status.fromString("in progress")
            compare(badge.label, "In progress")
            compare(badge.tone, Status.warning)
            compare(Status.warning, PazunoStatus.PazunoStatus.warning)
            compare(Status.toneColors(Status.danger, false).foreground, "#b91c1c")
            compare(Status.syncLabel(Status.error), "Sync error")
            compare(AuthValidator.validateEmail("ada@shop.ng"), "")
            compare(AuthValidator.validatePhoneRequired(""), "Phone number is required")
        }
    }
}
