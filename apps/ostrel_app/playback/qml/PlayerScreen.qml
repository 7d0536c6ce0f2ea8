import QtQuick
import Ostrel.Core
import Ostrel.Design

// The "/player" page. While no playback request reaches it, it is the page that says so and
// leads back home.
Item {
    id: page
    objectName: "route:player"

    property var route: ({})

    StatePanel {
        objectName: "playback-missing"
        anchors.fill: parent
        icon: "icon.play"
        title: L10n.text("Playback unavailable", "Playback indisponible")
        message: L10n.text("No stream has been prepared for this session. Start playback from a details page or a live channel.",
                           "Aucun flux n’a été préparé pour cette session. Lance la lecture depuis une fiche ou une chaîne live.")
        primaryAction: ({
            label: L10n.text("Back home", "Retour accueil"),
            icon: "icon.home",
            key: "playback-missing:home",
            handler: function() { if (page.route.navigator) page.route.navigator.go("/home") }
        })
    }
}
