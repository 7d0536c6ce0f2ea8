// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Updates

// The updates block of the About page on TV: one row that says where this build stands and
// checks or installs; it can always be chosen.
Column {
    id: block
    objectName: "updates-settings-tv"

    readonly property AppUpdateScreenState updates: AppUpdateScreenState {}

    spacing: 16

    Text {
        textFormat: Text.PlainText
        text: L10n.text("Updates", "Mises à jour")
        color: Theme.textPrimary
        font: Theme.title3.font
    }
    SettingsActionRow {
        objectName: block.updates.hasUpdate ? "preferences:update-install" : "preferences:update-check"
        width: block.width
        title: block.updates.tvRowTitle
        subtitle: block.updates.statusLine
        icon: block.updates.hasUpdate ? "icon.sync" : "icon.refresh"
        onTriggered: block.updates.runSettingsAction()
    }
}
