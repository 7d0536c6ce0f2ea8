import QtQuick
import Ostrel.Core
import Ostrel.Design

// The page of the source list: it holds the route's place until its screen is built.
Item {
    id: page
    objectName: "route:settings-sources"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})

    StatePanel {
        anchors.fill: parent
        icon: "icon.source"
        title: L10n.text("Sources", "Sources")
        message: page.route.location || ""
        primaryAction: ({
            key: "sources:add",
            label: L10n.text("Add source", "Ajouter une source"),
            icon: "icon.add",
            handler: () => {
                if (page.route.navigator)
                    page.route.navigator.push("/settings/sources/add")
            }
        })
    }
}
