// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Sources

// The onboarding step "Add sources" ("/sources"): what is configured so far, the legal line,
// and the way on (add a source, continue, or later).
Item {
    id: page
    objectName: "route:onboarding-sources"

    // The screen's arguments from the route (location, path and query values, extra value).
    property var route: ({})

    readonly property OnboardingSourcesState step: OnboardingSourcesState {
        onNavigate: (location) => {
            if (page.route.navigator)
                page.route.navigator.goToLocation(location)
        }
    }
    readonly property real maxWidth: Theme.tv ? 720 : Theme.surface === "desktop" ? 560 : 460

    function addSource() {
        if (page.route.navigator)
            page.route.navigator.push("/settings/sources/add")
    }

    PageBackdrop {
        anchors.fill: parent
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 96
        clip: true

        Column {
            id: column
            width: Math.min(page.width - 48, page.maxWidth)
            x: (page.width - width) / 2
            y: 48
            spacing: 0

            Text {
                textFormat: Text.PlainText
                objectName: "onboarding-sources:step"
                visible: page.step.signUpPath
                bottomPadding: 12
                text: L10n.text("Step 2 of 6", "Étape 2 sur 6")
                font: Theme.label2.font
                color: Theme.white70
            }
            Text {
                textFormat: Text.PlainText
                objectName: "onboarding-sources:title"
                width: column.width
                text: L10n.text("Add sources", "Ajouter des sources")
                font: Theme.headline2.font
                color: Theme.textPrimary
                wrapMode: Text.Wrap
            }
            Text {
                textFormat: Text.PlainText
                objectName: "onboarding-sources:subtitle"
                width: column.width
                topPadding: 8
                text: page.step.subtitle
                font: Theme.body2.font
                color: Theme.white70
                wrapMode: Text.Wrap
            }
            EmailVerificationNotice {
                visible: page.step.signUpPath && page.verification.pending
                width: column.width
                verification: page.verification
                onHaveCode: codeDialog.ask()
            }
            Item { width: 1; height: page.step.signUpPath && page.verification.pending ? 16 : 0 }
            Column {
                objectName: "onboarding-sources:list"
                visible: page.step.hasSources
                width: column.width
                topPadding: 12
                spacing: 6
                Repeater {
                    model: page.step.sources
                    Row {
                        required property var modelData
                        required property int index
                        objectName: "onboarding-sources:row-" + index
                        width: column.width
                        spacing: 10
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 16
                            height: 16
                            name: modelData.kind === "m3u" ? "icon.live" : modelData.kind === "stremio" ? "icon.external" : "icon.source"
                            color: Theme.white70
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.verticalCenter: parent.verticalCenter
                            width: column.width - 16 - 20 - 20
                            text: modelData.name
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.family: Theme.body1.font.family
                            font.pixelSize: Theme.tv ? 18 : Theme.body1.font.pixelSize
                            color: Theme.textPrimary
                        }
                        Icon {
                            objectName: "onboarding-sources:health-" + index
                            property bool healthy: modelData.healthy
                            anchors.verticalCenter: parent.verticalCenter
                            width: 18
                            height: 18
                            name: healthy ? "icon.check" : "icon.warning"
                            color: healthy ? Theme.successGreen : Theme.errorRed
                        }
                    }
                }
            }
            Item { width: 1; height: 24 }
            Text {
                textFormat: Text.PlainText
                objectName: "onboarding-sources:legal"
                width: column.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                lineHeight: 1.5
                text: L10n.text("Ostrel is a media player that connects to your own sources. You are solely responsible for the content you access. Ostrel does not host, provide, or endorse any content.",
                                "Ostrel est un lecteur multimédia qui se connecte à tes propres sources. Tu es seul responsable du contenu auquel tu accèdes. Ostrel n'héberge, ne fournit et ne cautionne aucun contenu.")
                font.family: Theme.body2.font.family
                font.pixelSize: Theme.tv ? 16 : Theme.body2.font.pixelSize
                color: Theme.white70
            }
            Item { width: 1; height: 24 }
            Column {
                width: column.width
                spacing: 10
                DesignButton {
                    objectName: page.step.hasSources ? "onboarding-sources:continue" : "onboarding-sources:add"
                    width: column.width
                    kind: "filled"
                    icon: page.step.hasSources ? "icon.chevron-right" : "icon.add"
                    text: page.step.hasSources ? L10n.text("Continue", "Continuer") : L10n.text("Add source", "Ajouter une source")
                    isEntryPoint: true
                    entryPriority: 100
                    autofocus: Theme.tv
                    focus: true
                    onClicked: page.step.hasSources ? page.step.finishStep() : page.addSource()
                }
                DesignButton {
                    objectName: "onboarding-sources:add-more"
                    visible: page.step.hasSources
                    width: column.width
                    kind: "outlined"
                    icon: "icon.add"
                    text: L10n.text("Add source", "Ajouter une source")
                    onClicked: page.addSource()
                }
                DesignButton {
                    objectName: "onboarding-sources:later"
                    anchors.horizontalCenter: parent.horizontalCenter
                    kind: "text"
                    text: L10n.text("Later", "Plus tard")
                    onClicked: page.step.finishStep()
                }
            }
        }
    }

    readonly property EmailVerificationState verification: EmailVerificationState {}
    EmailCodeDialog {
        id: codeDialog
        verification: page.verification
    }
}
