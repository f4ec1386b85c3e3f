import QtQuick
import Pazuno.Design
import Pazuno.Kit

// The phone field: only the eleven digits of a Nigerian local number. Anything else
// typed or pasted is dropped; digits beyond eleven are refused.
PazunoTextField {
    id: phone
    property string previousText: ""
    label: Kit.tr("Phone number", "Lambar waya")
    inputMethodHints: Qt.ImhDialableCharactersOnly
    prefix: Component { PazunoIcon { name: "phone"; size: 20; color: Theme.colors.textMuted } }
    obscure: false
    fieldEnabled: true

    onEdited: (edited) => {
        const kept = PhoneFilter.apply(previousText, edited)
        if (kept !== edited) {
            const cursor = Math.min(input.cursorPosition, kept.length)
            input.text = kept
            input.cursorPosition = cursor
        }
        previousText = kept
    }
    Component.onCompleted: previousText = text
}
