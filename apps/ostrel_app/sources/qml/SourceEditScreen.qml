import QtQuick
import Ostrel.Core
import Ostrel.Design

// The page of the source edit screen: it holds the route's place until its screen is built.
Item {
    id: page
    objectName: "route:settings-source-edit"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})

    StatePanel {
        anchors.fill: parent
        icon: "icon.edit"
        title: L10n.text("Edit source", "Modifier la source")
        message: page.route.location || ""
    }
}
