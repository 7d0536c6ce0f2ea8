// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// A legal sentence naming the terms of use and the privacy policy. With `links` the two names
// are underlined links that ask for their document; on TV they stay plain words.
Text {
    id: notice

    // Which sentence of the app language goes around the two link labels: "accountCreation"
    // (the sign-up's) or "legalConsent" (the consent screen's).
    property string sentence: "accountCreation"
    property bool links: false

    signal documentRequested(string page)

    function escaped(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }
    // The sentence is asked with two markers in place of the labels, so the labels can be
    // drawn as links wherever the language puts them.
    function rich() {
        const raw = notice.sentence === "legalConsent" ? L10n.legalConsentSentence("\u0001", "\u0002")
                                                       : L10n.accountCreationLegalSentence("\u0001", "\u0002")
        const terms = L10n.text("terms of use", "conditions d’utilisation")
        const privacy = L10n.text("privacy policy", "politique de confidentialité")
        const live = notice.links && !Theme.tv
        let out = ""
        let buffer = ""
        for (let i = 0; i < raw.length; ++i) {
            const c = raw[i]
            if (c !== "\u0001" && c !== "\u0002") {
                buffer += c
                continue
            }
            out += notice.escaped(buffer)
            buffer = ""
            const label = c === "\u0001" ? terms : privacy
            const page = c === "\u0001" ? "terms" : "privacy"
            out += live ? "<a href=\"" + page + "\" style=\"color:#FFFFFF; text-decoration: underline; font-weight:600\">"
                          + notice.escaped(label) + "</a>"
                        : notice.escaped(label)
        }
        return out + notice.escaped(buffer)
    }

    textFormat: Text.RichText
    wrapMode: Text.Wrap
    color: Theme.white70
    text: notice.rich()
    onLinkActivated: (page) => notice.documentRequested(page)

    HoverHandler {
        cursorShape: notice.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
}
