import QtQuick
import Ostrel.Core
import Ostrel.Design

// The page of the live group settings: it holds the route's place until its screen is built.
Item {
    id: page
    objectName: "route:settings-live-groups"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})

    StatePanel {
        anchors.fill: parent
        icon: "icon.live"
        title: L10n.text("Live groups", "Groupes live")
        message: page.route.location || ""
    }
}
