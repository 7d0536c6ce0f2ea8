import QtQuick
import Ostrel.Core
import Ostrel.Design

// The page of the search screen: the live channels matching the query; the catalogue's films
// and series are not shown here yet.
Item {
    id: page
    objectName: "route:search"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})
    readonly property string query: (page.route.query || "").trim()
    readonly property string surface: page.route.navigator ? page.route.navigator.surface : (page.route.surface || "desktop")
    // Set by the channel section once loaded.
    property bool hasChannels: false

    StatePanel {
        anchors.fill: parent
        visible: !page.hasChannels
        icon: "icon.search"
        title: L10n.text("Search", "Recherche")
        message: page.query
    }

    Flickable {
        anchors.fill: parent
        visible: page.hasChannels
        contentHeight: channels.height + 48
        clip: true
        // On desktop the results are at most 1280 wide, centred at the top.
        Loader {
            id: channels
            objectName: "search:channels-host"
            x: (page.width - width) / 2
            y: 24
            width: Math.min(page.width - 48, page.surface === "desktop" ? 1280 : page.width)
            active: page.query.length > 0
            // The live screens sit above this module: the section is found by its address.
            source: "qrc:/Ostrel/LiveScreens/qml/SearchChannelResults.qml"
            onLoaded: {
                item.query = Qt.binding(() => page.query)
                item.surface = Qt.binding(() => page.surface)
                item.navigator = Qt.binding(() => page.route.navigator || null)
                page.hasChannels = Qt.binding(() => channels.item !== null && channels.item.matched)
            }
        }
    }
}
