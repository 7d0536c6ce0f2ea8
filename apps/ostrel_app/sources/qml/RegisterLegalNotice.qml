// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design

// What creating an account agrees to, under the sign-up forms.
Text {
    objectName: "register:legal-notice"
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.Wrap
    lineHeight: 1.45
    font.family: Theme.body3.font.family
    font.pixelSize: Theme.tv ? 16 : 12
    color: Theme.white70
    text: L10n.accountCreationLegalSentence(L10n.text("terms of use", "conditions d’utilisation"),
                                            L10n.text("privacy policy", "politique de confidentialité"))
}
