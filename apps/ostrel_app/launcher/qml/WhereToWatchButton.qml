// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Launcher

// "Where to watch" of the details actions: the pill that opens the title's streams, a
// `TvActionChip` opening a page of its own on TV, the hero's ghost pill opening a dialog or a
// sheet elsewhere.
Loader {
    id: button
    property bool tv: false
    signal clicked()
    sourceComponent: button.tv ? chip : pill

    Connections {
        target: button.item
        ignoreUnknownSignals: true
        function onClicked() { button.clicked() }
    }
    Component {
        id: chip
        TvActionChip {
            key: "detail:sources"
            icon: "icon.source"
            label: L10n.text("Where to watch", "Où regarder")
        }
    }
    Component {
        id: pill
        LabeledActionButton {
            key: "detail:sources"
            icon: "icon.source"
            label: L10n.text("Where to watch", "Où regarder")
        }
    }
}
