import QtQuick
import Pazuno.Design
import Pazuno.Kit

// Rebuilds a part of a screen whenever the amount-hiding switch changes. The
// component's item receives `hidden` (false when the switch is not available).
Loader {
    id: builder
    property Component builderComponent: null
    readonly property AmountVisibilityState visibility: AmountVisibilityState {}
    readonly property bool hidden: visibility.available && visibility.hidden

    sourceComponent: builderComponent
    onLoaded: item.hidden = Qt.binding(function () { return builder.hidden })
}
