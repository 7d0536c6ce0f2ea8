// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Updates

// The updates block of the About page on mobile and desktop: where this build stands, and the
// check or install action.
SettingsGroup {
    id: section
    objectName: "updates-settings"

    readonly property AppUpdateScreenState updates: AppUpdateScreenState {}

    title: L10n.text("Updates", "Mises à jour")
    padding: 4

    InlineNotice {
        objectName: "updates-settings:status"
        width: section.width
        padding: 16
        text: section.updates.statusLine
        tone: section.updates.hasUpdate ? "warning" : "neutral"
        icon: section.updates.hasUpdate ? "icon.warning" : ""
    }
    SettingsActionRow {
        objectName: "updates-settings:action"
        width: section.width
        title: section.updates.settingsActionTitle
        icon: section.updates.hasUpdate ? "icon.warning" : "icon.refresh"
        busy: section.updates.busy
        onTriggered: section.updates.runSettingsAction()
    }
}
