import QtQuick
import Pazuno.Sales

// The /sales tab of the shell: the till, kept while the user visits other tabs.
RecordSalesScreen {
    objectName: "salesScreen"
    inShell: true
}
