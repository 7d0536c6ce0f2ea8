// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// Why "Where to watch" found nothing once its search ended: a source still indexing (Retry
// searches again), sources that do not work (their settings open), or no match.
StatePanel {
    id: noStream
    objectName: "discovery:no-stream"

    // A film's page or a series' page: noStreamState and retrySources().
    property var model: null
    signal openLocation(string location)

    readonly property var current: (noStream.model ? noStream.model.noStreamState : null) || ({})
    preset: {
        const state = noStream.current
        const action = state.primaryAction
        return {
            tone: state.tone,
            icon: state.icon,
            title: state.title,
            message: state.message,
            note: state.note,
            density: state.density,
            // Made when the panel shows, so that on TV its action takes the focus.
            primaryAction: !action || !noStream.visible ? null : {
                label: action.label,
                key: action.key,
                focusId: action.focusId,
                autofocusPriority: action.autofocusPriority,
                region: action.region,
                handler: () => noStream.act(state.actionLocation || "")
            }
        }
    }

    function act(location) {
        if (location.length > 0)
            noStream.openLocation(location)
        else if (noStream.model)
            noStream.model.retrySources()
    }
}
