import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.LiveScreens

// The mobile player's channel choice: the live browser in a bottom sheet when the screen is
// taller than wide, in a side panel from the left otherwise. A pick closes it.
Item {
    id: sheet
    objectName: "live:mobile-picker"

    readonly property bool landscape: width > height
    readonly property MobileLiveBrowserModel model: browser.browse

    // Closed: `picked` tells whether the model holds a pick to take.
    signal closed(bool picked)

    function close() { sheet.closed(false) }

    Keys.onEscapePressed: sheet.close()

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: 0.6
        MouseArea { anchors.fill: parent; onClicked: sheet.close() }
    }

    Rectangle {
        id: panel
        objectName: sheet.landscape ? "live:mobile-side-panel" : "live:mobile-bottom-sheet"
        color: Theme.backdrop
        radius: sheet.landscape ? 0 : 16
        width: sheet.landscape ? Math.min(0.45 * sheet.width, 420) : sheet.width
        // The sheet opens at 70 % of the height.
        height: sheet.landscape ? sheet.height : 0.7 * sheet.height
        x: sheet.landscape ? 0 : 0
        y: sheet.landscape ? 0 : sheet.height - height
        MouseArea { anchors.fill: parent }

        Rectangle {
            visible: !sheet.landscape
            anchors.horizontalCenter: parent.horizontalCenter
            y: 8
            width: 36
            height: 4
            radius: 2
            color: Theme.white40
        }
        MobileLiveBrowser {
            id: browser
            anchors.fill: parent
            anchors.topMargin: sheet.landscape ? 0 : 20
            overlay: true
            compact: sheet.landscape
            onPicked: sheet.closed(true)
        }
    }
}
