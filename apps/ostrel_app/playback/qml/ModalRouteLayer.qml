// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Playback

// The app's modal sheets (presentModalRoute), one at a time above every page: a barrier that
// dismisses the sheet, as do Escape and back; the sheet has the keys while it is up and gives
// them back to what had them when it goes.
FocusScope {
    id: layer
    objectName: "app:modal-route"

    readonly property ModalRoutePresenter presenter: ModalRoutePresenter {
        onOpenChanged: layer.follow()
    }
    property Item returnFocus: null

    visible: loader.status === Loader.Ready

    function follow() {
        if (layer.presenter.open && loader.status === Loader.Null) {
            layer.returnFocus = Window.activeFocusItem
            const properties = Object.assign({}, layer.presenter.properties)
            properties.modalRoute = layer.presenter
            loader.setSource(layer.presenter.source, properties)
        } else if (!layer.presenter.open && loader.status !== Loader.Null) {
            loader.source = ""
            if (layer.returnFocus)
                layer.returnFocus.forceActiveFocus()
            layer.returnFocus = null
        }
    }

    Keys.onEscapePressed: layer.presenter.dismiss()
    Keys.onBackPressed: layer.presenter.dismiss()

    Rectangle {
        objectName: "app:modal-route-barrier"
        anchors.fill: parent
        color: Theme.scrim
        Accessible.role: Accessible.Button
        Accessible.name: L10n.text("Dismiss", "Fermer")
        // Grabs every press, so none reaches the page below (the player's picture pauses on a
        // tap) while the sheet's own handlers still get theirs; a tap on the sheet itself (its
        // `sheetArea`) is the sheet's own.
        TapHandler {
            gesturePolicy: TapHandler.WithinBounds
            onTapped: (point) => {
                const area = loader.item ? loader.item.sheetArea : null
                if (area && area.contains(area.mapFromItem(layer, point.position)))
                    return
                layer.presenter.dismiss()
            }
        }
    }

    Loader {
        id: loader
        objectName: "app:modal-route-sheet"
        anchors.fill: parent
        focus: true
        onLoaded: (loader.item as Item).forceActiveFocus()
    }
}
