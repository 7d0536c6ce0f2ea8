// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Settings

// qmllint disable unqualified

// "/settings/privacy": audience measurement, crash reports and the privacy policy.
SettingsPage {
    id: page
    objectName: "route:settings-privacy"

    readonly property SettingsPageState settings: SettingsPageState {}
    readonly property LegalPanelRequest legalPanel: LegalPanelRequest {}
    readonly property string audienceTitle: L10n.text("Audience measurement", "Mesure d’audience")
    readonly property string audienceText: L10n.text("Anonymous, never linked to your account.", "Anonyme, jamais reliée à ton compte.")
    readonly property string crashTitle: L10n.text("Crash reports", "Rapports de plantage")
    readonly property string crashText: L10n.text("Sent without your email or your sources.", "Envoyés sans ton e-mail ni tes sources.")
    readonly property string policyTitle: L10n.text("Privacy policy", "Politique de confidentialité")
    readonly property string policyText: L10n.text("What Ostrel receives, and why.", "Ce que Ostrel reçoit, et pourquoi.")

    title: L10n.text("Privacy", "Confidentialité")
    subtitle: L10n.text("Audience measurement and crash reports.", "Mesure d’audience et rapports de plantage.")

    Column {
        visible: page.tv
        width: parent.width
        spacing: 14
        TvSettingsToggleRow {
            width: parent.width
            focusId: "privacy:audience"
            title: page.audienceTitle
            subtitle: page.audienceText
            value: page.settings.audienceMeasurement
            isEntry: true
            autofocusRow: true
            onToggled: value => page.settings.setAudienceMeasurement(value)
        }
        TvSettingsToggleRow {
            width: parent.width
            focusId: "privacy:crash-reports"
            title: page.crashTitle
            subtitle: page.crashText
            value: page.settings.crashReports
            onToggled: value => page.settings.setCrashReports(value)
        }
        SettingsLinkRow {
            width: parent.width
            focusId: "privacy:policy"
            icon: "icon.info"
            title: page.policyTitle
            subtitle: page.policyText
            // On TV the policy opens in the side panel over the screen, its QR code at hand.
            onTriggered: page.legalPanel.open("privacy")
        }
    }

    Column {
        visible: !page.tv
        width: parent.width
        spacing: 24
        SettingsGroup {
            width: parent.width
            padding: 4
            SettingsSwitchRow {
                objectName: "privacy:audience"
                focusId: "privacy:audience"
                width: parent.width
                title: page.audienceTitle
                subtitle: page.audienceText
                value: page.settings.audienceMeasurement
                divider: true
                onToggled: value => page.settings.setAudienceMeasurement(value)
            }
            SettingsSwitchRow {
                objectName: "privacy:crash-reports"
                focusId: "privacy:crash-reports"
                width: parent.width
                title: page.crashTitle
                subtitle: page.crashText
                value: page.settings.crashReports
                onToggled: value => page.settings.setCrashReports(value)
            }
        }
        SettingsGroup {
            width: parent.width
            padding: 4
            SettingsRow {
                width: parent.width
                key: "privacy:policy"
                icon: "icon.info"
                title: page.policyTitle
                subtitle: page.policyText
                onTriggered: page.push("/settings/legal?page=privacy")
            }
        }
    }
}
