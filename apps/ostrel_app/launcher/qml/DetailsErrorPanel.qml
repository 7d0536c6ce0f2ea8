// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Titles
import Ostrel.Launcher

// What a details page shows when its details cannot be read, with a retry.
StatePanel {
    id: errorPanel
    required property DetailsPageModel model
    objectName: "detail:error"
    icon: "icon.error"
    tone: "error"
    density: "page"
    title: L10n.text("Details unavailable", "Détails indisponibles")
    message: errorPanel.model.errorText
    primaryAction: ({
        label: L10n.text("Retry", "Réessayer"),
        icon: "icon.refresh",
        key: "movie:retry-details",
        focusId: "movie:retry-details",
        handler: function() { errorPanel.model.retry() }
    })

}
