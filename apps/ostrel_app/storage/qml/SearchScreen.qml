import QtQuick
import Ostrel.Core
import Ostrel.Design

// The page of the search screen: it holds the route's place until its screen is built.
Item {
    id: page
    objectName: "route:search"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})

    StatePanel {
        anchors.fill: parent
        icon: "icon.search"
        title: L10n.text("Search", "Recherche")
        message: page.route.location || ""
    }
}
