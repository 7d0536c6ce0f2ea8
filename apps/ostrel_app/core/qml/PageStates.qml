// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma Singleton
import QtQml
// L10n comes from this folder: importing its own module would make a load cycle with it.

// The states pages of every area share, as the `preset` of a state panel.
QtObject {
    // The error state of a page or a section: its title, the failure's text and detail, and one
    // "Retry" that is the region's first focus on TV. `error` is the failure's text, or
    // {message, details} when it has a detail line.
    function buildErrorState(key, error, icon, retry, title, layout) {
        const failure = typeof error === "string" ? { message: error } : (error || {})
        return {
            icon: icon,
            title: title,
            message: failure.message || L10n.text("Something went wrong.", "Une erreur est survenue."),
            details: failure.details || "",
            detailsLabel: L10n.text("Details", "Détails"),
            primaryAction: {
                label: L10n.text("Retry", "Réessayer"),
                handler: retry,
                icon: "icon.refresh",
                key: key,
                focusId: key,
                autofocusPriority: 100,
                region: "tv-page"
            },
            actions: [],
            tone: "error",
            density: layout || "page"
        }
    }
}
