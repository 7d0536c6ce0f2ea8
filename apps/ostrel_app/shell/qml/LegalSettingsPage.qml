// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Settings
import Ostrel.Shell

// qmllint disable unqualified

// "/settings/legal": the legal notice (or the document the location names) read in the app; on
// TV a QR code of the page, to read it on a phone.
SettingsPage {
    id: page
    objectName: "route:settings-legal"

    readonly property LegalDocumentState document: LegalDocumentState {
        page: ["terms", "privacy"].indexOf(page.route.document) >= 0 ? page.route.document : "legal-notice"
    }
    readonly property string documentTitle: page.document.page === "terms" ? L10n.text("Terms of use", "Conditions d’utilisation")
                                          : page.document.page === "privacy" ? L10n.text("Privacy policy", "Politique de confidentialité")
                                          : L10n.text("Legal", "Légal")

    title: page.documentTitle
    breadcrumb: L10n.text("About", "À propos")

    Loader {
        width: parent.width
        active: page.tv
        visible: active
        sourceComponent: TvLegalNotice {
            title: page.documentTitle
            document: page.document
        }
    }

    Rectangle {
        id: documentBox
        objectName: "legal:document"
        visible: !page.tv
        width: parent.width
        Component.onCompleted: ScreenHelpers.constrainDesktopWidth(Theme.surface, documentBox)
        height: Math.max(420, page.height - 160)
        radius: 16
        color: Theme.white04
        clip: true

        LegalWebView {
            anchors.fill: parent
            visible: page.document.errorText.length === 0
            content: page.document.content
            loaded: page.document.loaded
        }
        StatePanel {
            objectName: "legal:error"
            anchors.fill: parent
            visible: page.document.errorText.length > 0
            tone: "error"
            icon: "icon.error"
            title: L10n.text("Legal", "Légal")
            message: L10n.text("We couldn't reach the server. Check your connection.", "Impossible de joindre le serveur. Vérifie ta connexion.")
            details: page.document.errorText
            detailsLabel: "Details"
            primaryAction: ({ label: L10n.text("Retry", "Réessayer"), key: "legal:retry", focusId: "legal:retry",
                              icon: "icon.refresh", handler: () => page.document.reload() })
        }
    }
}
