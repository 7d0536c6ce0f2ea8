import QtQuick
import Ostrel.Core
import Ostrel.Design

// The page of the about page: it holds the route's place until its screen is built.
Item {
    id: page
    objectName: "route:settings-about"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})

    StatePanel {
        anchors.fill: parent
        icon: "icon.info"
        title: L10n.text("About", "À propos")
        message: page.route.location || ""
    }
}
