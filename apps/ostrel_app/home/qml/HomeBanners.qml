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

    // One message line of the block, laid out as the block is; its action runs on activation.
    component HomeBanner: HomeSourceBanner {
        id: line
        signal action()
        width: line.parent ? line.parent.width : 0
        maximumLines: 4
        onActivated: line.action()
    }

    HomeBanner {
        objectName: "home:offline"
        centred: banners.centred
        visible: banners.tv ? banners.model.homeOffline && !banners.model.sessionLostOffline : banners.model.homeOffline
        dotColour: Theme.white40
        message: L10n.text("Offline. Trying again shortly.", "Hors ligne. Nouvel essai dans un instant.")
        actionLabel: banners.tv ? "" : L10n.text("Retry", "Réessayer")
        onAction: banners.model.retryHome()
    }
    HomeBanner {
        objectName: "home:no_source_banner"
        centred: banners.centred
        visible: banners.model.noSource
        message: banners.tv ? L10n.text("No source configured · Settings › Sources", "Aucune source configurée · Réglages › Sources")
                            : L10n.text("No source configured", "Aucune source configurée")
        actionLabel: banners.tv ? "" : L10n.text("Set up my sources", "Configurer mes sources")
        onAction: banners.navigate("/settings/sources/add")
    }
    HomeBanner {
        objectName: "home:source_issue"
        centred: banners.centred
        visible: !banners.tv && banners.model.sourceIssueLine.length > 0
        dotColour: "#FFB300"
        statusGlyph: banners.model.sourceIssueGlyph
        roundAction: true
        message: banners.model.sourceIssueLine
        actionLabel: L10n.text("Check", "Vérifier")
        onAction: banners.navigate(banners.model.sourceIssueRoute)
    }
}
