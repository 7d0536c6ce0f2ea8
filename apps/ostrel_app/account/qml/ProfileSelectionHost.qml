// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Account

// Selecting a profile from a screen: the PIN entry that suits the surface (the keypad on TV, the
// masked field elsewhere), re-opened with the server's words after a refusal on TV and desktop,
// and a short notice for the other failures.
Item {
    id: host

    readonly property bool busy: host.flow.busy
    property string pinName
    property string pinError
    property bool pinOpen: false

    signal finished(bool selected)

    function select(profile, persist, remember, mode) {
        host.flow.start(profile, persist === true, remember === true, mode || "promptPin")
    }

    property var pendingAnswer
    // The dialog answers from inside its own handlers: the flow goes on after them.
    function answerPin(pin) {
        host.pendingAnswer = pin
        closing.start()
    }

    Timer {
        id: closing
        interval: 0
        onTriggered: {
            const pin = host.pendingAnswer
            host.pinOpen = false
            if (pin === undefined || pin === null)
                host.flow.cancelPin()
            else
                host.flow.answerPin(pin)
        }
    }

    readonly property ProfileSelectionFlow flow: ProfileSelectionFlow {
        surface: Theme.surface
        onPinRequested: (name, errorText) => {
            host.pinName = name
            host.pinError = errorText
            host.pinOpen = true
        }
        onNotice: (text) => notice.show(text)
        onFinished: (selected) => host.finished(selected)
    }

    // Each attempt gets an entry of its own, empty, made for the surface.
    Loader {
        id: entry
        objectName: "profile-selection:pin-entry"
        anchors.fill: parent
        active: host.pinOpen
        focus: active
        source: Theme.tv ? "PinKeypadDialog.qml" : "PinPromptDialog.qml"
        onLoaded: {
            entry.item.profileName = host.pinName
            entry.item.errorText = host.pinError
            entry.item.answered.connect(host.answerPin)
            entry.item.open()
        }
    }

    StatusNoticeBar {
        id: notice
        objectName: "profile-selection:notice"
    }
}
