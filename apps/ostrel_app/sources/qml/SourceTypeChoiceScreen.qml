import QtQuick
import Ostrel.Core
import Ostrel.Design

// The page of the choice of the source type: it holds the route's place until its screen is built.
Item {
    id: page
    objectName: "route:settings-sources-add"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})

    StatePanel {
        anchors.fill: parent
        icon: "icon.add"
        title: L10n.text("Add a source", "Ajouter une source")
        message: page.route.location || ""
    }
}
