import QtQuick
import Pazuno.Design
import Pazuno.Kit
import Pazuno.Business

// The five counts: one line of equal chips 8 apart from 500 logical pixels of width,
// else three to a line.
Flow {
    id: row
    objectName: "referralStatsRow"
    required property var chips
    readonly property bool oneLine: width >= 500
    readonly property real chipWidth: oneLine ? (width - 4 * spacing) / 5 : (width - 16) / 3
    spacing: 8
    Repeater {
        model: row.chips
        ReferralStatChip {
            required property var modelData
            objectName: modelData.id
            width: row.chipWidth
            label: modelData.label
            count: modelData.count
            tone: ReferralTones.color(modelData.tone)
        }
    }
}
