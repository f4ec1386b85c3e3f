import QtQuick
import QtQuick.Layouts
import Pazuno.Design

// Four shimmering boxes while the referrals load.
ColumnLayout {
    objectName: "referralSkeleton"
    spacing: 0
    PazunoSkeletonBox { Layout.fillWidth: true; boxHeight: 130; cornerRadius: 18 }
    Item { implicitHeight: 16 }
    PazunoSkeletonBox { Layout.fillWidth: true; boxHeight: 100; cornerRadius: 18 }
    Item { implicitHeight: 16 }
    PazunoSkeletonBox { Layout.fillWidth: true; boxHeight: 60; cornerRadius: 12 }
    Item { implicitHeight: 20 }
    PazunoSkeletonBox { Layout.fillWidth: true; boxHeight: 250; cornerRadius: 18 }
}
