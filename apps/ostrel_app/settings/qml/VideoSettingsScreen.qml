// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Settings

// qmllint disable unqualified

// "/settings/playback/video": the default picture fit and adaptive streaming.
SettingsPage {
    id: page
    objectName: "route:settings-video"

    readonly property SettingsPageState settings: SettingsPageState {}
    readonly property VideoFits fits: VideoFits {}

    // The TV chooser of the fit playback starts with.
    function chooseDefaultVideoFit() {
        fitChooser.open = true
    }

    title: L10n.text("Video & quality", "Vidéo et qualité")
    breadcrumb: L10n.text("Playback", "Lecture")

    Column {
        visible: page.tv
        width: parent.width
        spacing: 14
        SettingsLinkRow {
            width: parent.width
            focusId: "preferences:default-video-fit"
            icon: "icon.film"
            title: L10n.text("Default video fit", "Format vidéo par défaut")
            subtitle: page.fits.label(page.settings.videoFit) + "\n"
                      + L10n.text("Initial fit applied when playback starts. The in-player toggle still overrides this for the current video.",
                                  "Format appliqué au démarrage de la lecture. Le bouton du lecteur permet toujours de changer pour la vidéo en cours.")
            isEntry: true
            autofocusRow: true
            onTriggered: page.chooseDefaultVideoFit()
        }
        TvSettingsToggleRow {
            width: parent.width
            focusId: "preferences:adaptive-streaming"
            title: L10n.text("Adaptive streaming", "Streaming adaptatif")
            value: page.settings.adaptiveStreaming
            onToggled: value => page.settings.setAdaptive(value)
        }
    }
    VideoQualitySection {
        id: videoQualitySection
        visible: !page.tv
        width: parent.width
        settings: page.settings
    }

    // The fit chooser of the TV page.
    SettingsChooser {
        id: fitChooser
        parent: page
        title: L10n.text("Choose default video fit", "Choisir le format vidéo par défaut")
        dialogWidth: 520
        content: Column {
            spacing: 10
            Repeater {
                model: page.fits.options()
                delegate: SettingsLinkRow {
                    id: fitRow
                    required property var modelData
                    width: parent.width
                    region: "tv-overlay"
                    focusId: "preferences:default-video-fit:" + fitRow.modelData.value
                    icon: fitRow.modelData.value === page.settings.videoFit ? "icon.check" : "icon.film"
                    title: fitRow.modelData.label
                    subtitle: fitRow.modelData.subtitle
                    isEntry: fitRow.modelData.value === page.settings.videoFit
                    autofocusRow: true
                    onTriggered: {
                        fitChooser.open = false
                        page.settings.chooseVideoFit(fitRow.modelData.value)
                    }
                }
            }
        }
    }
}
