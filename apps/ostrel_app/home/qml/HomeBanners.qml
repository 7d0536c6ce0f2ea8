// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Home

// The home's messages, in order: offline, no source, sources needing a look. On TV the offline
// line has no action and the source line names where to go instead.
Column {
    id: banners

    required property HomeModel model
    property bool tv: false
    property bool centred: false

    signal navigate(string location)

    objectName: "home:banners"
    spacing: 0

    HomeSourceBanner {
        width: banners.width
        objectName: "home:offline"
        visible: banners.tv ? banners.model.homeOffline && !banners.model.sessionLostOffline : banners.model.homeOffline
        centred: banners.centred
        dotColor: Theme.white40
        message: L10n.text("Offline. Trying again shortly.", "Hors ligne. Nouvel essai dans un instant.")
        actionLabel: banners.tv ? "" : L10n.text("Retry", "Réessayer")
        onActivated: banners.model.retryHome()
    }
    HomeSourceBanner {
        width: banners.width
        objectName: "home:no_source_banner"
        visible: banners.model.noSource
        centred: banners.centred
        message: banners.tv ? L10n.text("No source configured · Settings › Sources", "Aucune source configurée · Réglages › Sources")
                            : L10n.text("No source configured", "Aucune source configurée")
        actionLabel: banners.tv ? "" : L10n.text("Set up my sources", "Configurer mes sources")
        onActivated: banners.navigate("/settings/sources/add")
    }
    HomeSourceBanner {
        width: banners.width
        objectName: "home:source_issue"
        visible: !banners.tv && banners.model.sourceIssueLine.length > 0
        centred: banners.centred
        dotColor: "#FFB300"
        statusGlyph: banners.model.sourceIssueGlyph
        roundAction: true
        message: banners.model.sourceIssueLine
        actionLabel: L10n.text("Check", "Vérifier")
        onActivated: banners.navigate(banners.model.sourceIssueRoute)
    }
}
