// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Sources

// After a sign-up: the address still to confirm, the mail sent again, or its code typed in.
RaisedCard {
    id: notice
    objectName: "verify_notice"

    property EmailVerificationState verification: null

    signal haveCode()

    readonly property bool tv: Theme.tv
    readonly property string status: !notice.verification ? ""
        : notice.verification.errorText.length > 0 ? notice.verification.errorText
        : notice.verification.sent ? L10n.text("Email sent again.", "E-mail renvoyé.") : ""

    implicitHeight: row.implicitHeight + 40

    Row {
        id: row
        width: notice.width - 40
        spacing: 10
        Icon {
            width: notice.tv ? 22 : 18
            height: width
            name: "icon.info"
            color: "#D90416"
        }
        Column {
            width: row.width - (notice.tv ? 22 : 18) - 10
            spacing: 0
            Text {
                textFormat: Text.PlainText
                objectName: "verify_notice:text"
                width: parent.width
                wrapMode: Text.Wrap
                lineHeight: 1.45
                text: notice.verification ? L10n.text("A confirmation link was sent to " + notice.verification.email + ".",
                                                      "Un lien de confirmation a été envoyé à " + notice.verification.email + ".")
                                          : ""
                font.family: Theme.body2.font.family
                font.pixelSize: notice.tv ? 16 : Theme.body2.font.pixelSize
                color: Theme.white70
            }
            Text {
                textFormat: Text.PlainText
                objectName: "verify_notice:status"
                visible: notice.status.length > 0
                width: parent.width
                topPadding: 4
                wrapMode: Text.Wrap
                text: notice.status
                font: Theme.body3.font
                color: notice.verification && notice.verification.errorText.length > 0 ? "#EF1B2D" : Theme.white70
            }
            Item { width: 1; height: 6 }
            Flow {
                width: parent.width
                spacing: 8
                AuthButton {
                    objectName: "verify_notice:resend"
                    authStyle: "text"
                    enabled: notice.verification && !notice.verification.busy
                    text: L10n.text("Resend email", "Renvoyer l’e-mail")
                    onClicked: notice.verification.resend()
                }
                AuthButton {
                    objectName: "verify_notice:have_code"
                    authStyle: "text"
                    enabled: notice.verification && !notice.verification.busy
                    text: L10n.text("I have a code", "J’ai un code")
                    onClicked: notice.haveCode()
                }
            }
        }
    }
}
