import QtQuick
import Ostrel.Core
import Ostrel.Design

// The page of the update-required screen: it holds the route's place until its screen is built.
Item {
    id: page
    objectName: "route:update-required"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})

    StatePanel {
        anchors.fill: parent
        icon: "icon.warning"
        title: L10n.text("Update required", "Mise à jour requise")
        message: page.route.location || ""
    }
}
