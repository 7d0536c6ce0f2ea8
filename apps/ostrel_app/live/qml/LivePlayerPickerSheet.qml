// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Live

// The channel picker a player asks for, as a modal sheet: on mobile the live browser stands in
// for the picker. It closes with true when its model holds a pick.
FocusScope {
    id: sheet
    objectName: "live:player-picker-sheet"

    property var modalRoute
    property LivePlayerPickerSession session
    property string surface: "desktop"
    // Presses on the picker's panel are its own, not the barrier's that dismisses the sheet.
    readonly property Item sheetArea: {
        const picker = loader.item as LiveChannelPicker
        const mobile = loader.item as MobileLivePickerSheet
        return picker ? picker.sheetArea : mobile ? mobile.sheetArea : null
    }

    function closeWith(model, picked) {
        if (sheet.session)
            sheet.session.finish(model, picked)
        if (sheet.modalRoute)
            sheet.modalRoute.close(picked)
    }

    // The route's scrim dims what lies below; the picker's own barrier keeps the presses.
    Component.onCompleted: {
        if (sheet.surface === "mobile")
            loader.setSource("MobileLivePickerSheet.qml", { dimmed: false })
        else
            loader.setSource("LiveChannelPicker.qml", { dimmed: false,
                                                    initialGroup: sheet.session ? sheet.session.initialGroup : "",
                                                    currentChannelId: sheet.session ? sheet.session.currentChannelId : "",
                                                    surface: sheet.surface })
    }

    Loader {
        id: loader
        objectName: "live:player-picker"
        anchors.fill: parent
        focus: true
        onLoaded: {
            const picker = loader.item as LiveChannelPicker
            if (picker && sheet.session)
                sheet.session.attachPicker(picker.model)
            loader.item.forceActiveFocus()
        }
    }
    Connections {
        target: loader.item as MobileLivePickerSheet
        ignoreUnknownSignals: true
        function onClosed(picked) { sheet.closeWith((loader.item as MobileLivePickerSheet).model, picked) }
    }
    Connections {
        target: loader.item as LiveChannelPicker
        ignoreUnknownSignals: true
        function onClosed(picked) { sheet.closeWith((loader.item as LiveChannelPicker).model, picked) }
    }
}
