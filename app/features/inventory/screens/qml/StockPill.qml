import QtQuick
import Pazuno.Design

// The stock status pill of a row, card or product (label and tone decided in C++).
PazunoStatusBadge {
    objectName: "stockBadge"
}
