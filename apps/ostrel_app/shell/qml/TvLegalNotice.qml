// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Shell

// On TV a legal document is a QR code to read on a phone.
Column {
    id: notice

    property string title
    property LegalDocumentState document

    spacing: 16
    LegalQrCard {
        address: notice.document ? notice.document.shareAddress : ""
        title: notice.title
        label: notice.document ? notice.document.label : ""
        edge: 190
    }
    Text {
        textFormat: Text.PlainText
        text: L10n.text("Scan to read on your phone.", "Scanne pour lire sur ton téléphone.")
        font: Theme.body1.font
        color: Theme.white70
    }
}
