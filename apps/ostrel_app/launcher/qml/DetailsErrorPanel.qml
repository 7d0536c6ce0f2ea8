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
    preset: PageStates.buildErrorState("movie:retry-details", errorPanel.model.errorText, "icon.error",
                                     () => errorPanel.model.retry(), L10n.text("Details unavailable", "Détails indisponibles"))
}
