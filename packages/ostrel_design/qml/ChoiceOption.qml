// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// One option of a choice list ({value, label, subtitle, enabled}); the selected one carries a
// red check that fades in over 200 ms.
ListRow {
    id: choice

    property var option: ({})
    property bool isSelected: false

    title: choice.option.label === undefined ? "" : choice.option.label
    subtitle: choice.option.subtitle === undefined ? "" : choice.option.subtitle
    enabled: choice.option.enabled === undefined || choice.option.enabled
    trailing: Component {
        Icon {
            objectName: "choice:check"
            name: "icon.check"
            width: 20
            height: 20
            color: Theme.accentRed
            opacity: choice.isSelected ? 1 : 0
            Behavior on opacity {
                NumberAnimation { duration: Motion.motionDuration(Theme.durationInk) }
            }
        }
    }
}
