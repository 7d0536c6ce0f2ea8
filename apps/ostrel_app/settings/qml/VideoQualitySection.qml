// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Settings

// qmllint disable unqualified

// The default picture fit and adaptive streaming, on desktop and phones.
Column {
    id: section

    property string heading: L10n.text("Default video fit", "Format vidéo par défaut")
    property SettingsPageState settings
    readonly property VideoFits fits: VideoFits {}

    spacing: 24

    SettingsGroup {
        width: section.width
        title: section.heading
        padding: 4
        ChoiceList {
            width: parent.width
            keyPrefix: "settings:video-fit"
            selectedValue: section.settings ? section.settings.videoFit : "fit"
            options: section.fits.options()
            onSelected: value => section.settings.chooseVideoFit(value)
        }
    }
    SettingsGroup {
        width: section.width
        padding: 4
        SettingsSwitchRow {
            objectName: "settings:adaptive"
            focusId: "settings:adaptive"
            width: parent.width
            title: L10n.text("Adaptive streaming", "Streaming adaptatif")
            subtitle: L10n.text("Automatically adjusts preferred quality and file size based on your device and network connection",
                                "Ajuste automatiquement la qualité et la taille préférées selon l'appareil et la connexion réseau")
            value: section.settings ? section.settings.adaptiveStreaming : true
            onToggled: value => section.settings.setAdaptive(value)
        }
    }
    InlineNotice {
        objectName: "settings:adaptive-notice"
        visible: section.settings !== null && section.settings.adaptiveStreaming
        width: section.width
        padding: 4
        text: L10n.text("Quality preferences may be adjusted automatically",
                        "Les préférences de qualité peuvent être ajustées automatiquement")
    }
}
