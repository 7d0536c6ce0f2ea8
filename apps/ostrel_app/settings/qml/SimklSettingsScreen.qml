// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Settings

// qmllint disable unqualified

// "/settings/simkl": the link with its PIN panel, the features Simkl syncs, and the import and
// export of watched titles. The same rows serve every surface; on TV they are "tv-page" rows.
SettingsPage {
    id: page
    objectName: "route:settings-simkl"

    readonly property SimklPageState simkl: SimklPageState {
        onLinked: connectedDialog.show()
    }
    readonly property bool connected: page.simkl.phase === "connected"
    readonly property var featureRows: [
        { name: "scrobbling", title: L10n.text("Scrobbling", "Suivi automatique"),
          subtitle: L10n.text("Automatically send playback to Simkl", "Envoie automatiquement ce que tu regardes vers Simkl.") },
        { name: "historyImport", title: L10n.text("Import watch history", "Importer l’historique"),
          subtitle: L10n.text("Bring what you watched elsewhere into Ostrel", "Récupère dans Ostrel ce que tu as vu ailleurs") },
        { name: "playbackImport", title: L10n.text("Resume across apps", "Reprendre entre applis"),
          subtitle: L10n.text("Pick up where you paused on another player", "Reprends où tu as mis en pause sur un autre lecteur") },
        { name: "historyExport", title: L10n.text("Send watch history to Simkl", "Envoyer l’historique vers Simkl"),
          subtitle: L10n.text("Writes into your Simkl library", "Écrit dans ta bibliothèque Simkl") },
        { name: "watchlist", title: L10n.text("Sync watchlist", "Synchroniser les envies"),
          subtitle: L10n.text("Your favourites and your Simkl plan-to-watch, together", "Tes favoris et ta liste « à voir » Simkl, ensemble") }
    ]

    title: "Simkl"
    subtitle: L10n.text("Track your watch history automatically", "Suis tes lectures automatiquement")

    Item {
        visible: page.simkl.loading
        width: parent.width
        height: 120
        DotSpinner {
            objectName: "simkl:loading"
            anchors.centerIn: parent
            width: 28
            height: 28
            running: page.simkl.loading
        }
    }

    // The connection card.
    SettingsGroup {
        visible: !page.simkl.loading && page.simkl.phase !== "pinPending"
        width: parent.width
        padding: 4

        SettingsSectionTile {
            objectName: "simkl:connect"
            focusId: "simkl:connect"
            visible: page.simkl.phase === "notConnected"
            width: parent.width
            isLast: true
            title: L10n.text("Connect Simkl", "Connecter Simkl")
            subtitle: L10n.text("Track your watch history automatically", "Suis tes lectures automatiquement")
            isEntryPoint: visible
            autofocus: visible && Theme.tv
            entryPriority: 100
            leading: Component { Icon { width: 20; height: 20; name: "icon.sync"; color: Theme.white70 } }
            trailing: Component { Icon { width: 18; height: 18; name: "icon.chevron-right"; color: Theme.white40 } }
            onActivated: page.simkl.connectAccount()
        }
        Row {
            visible: page.simkl.phase === "connecting"
            height: 56
            leftPadding: 16
            spacing: 12
            DotSpinner { anchors.verticalCenter: parent.verticalCenter; width: 18; height: 18; running: parent.visible }
            Text {
                objectName: "simkl:connecting"
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: L10n.text("Connecting…", "Connexion en cours…")
                font: Theme.body1.font
                color: Theme.textPrimary
            }
        }
        // Connected, or needing a new sign-in.
        Row {
            visible: page.connected
            width: parent.width
            padding: 16
            spacing: 12
            Icon {
                width: 22
                height: 22
                name: page.simkl.needsReauth ? "icon.warning" : "icon.check"
                color: page.simkl.needsReauth ? Theme.accentRed : Theme.white70
            }
            Column {
                width: parent.width - 66
                spacing: 4
                Text {
                    objectName: "simkl:status"
                    textFormat: Text.PlainText
                    width: parent.width
                    text: page.simkl.needsReauth ? L10n.text("Reconnection needed", "Reconnexion nécessaire")
                        : page.simkl.isLegacy ? L10n.text("Connected (legacy sign-in)", "Connecté (ancienne connexion)")
                        : L10n.text("Connected", "Connecté")
                    font: Theme.title3.font
                    color: Theme.textPrimary
                }
                Text {
                    objectName: "simkl:user"
                    textFormat: Text.PlainText
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: page.simkl.needsReauth
                          ? L10n.text("Simkl no longer accepts the saved access. Nothing is syncing.",
                                      "Simkl n’accepte plus l’accès enregistré. Plus rien ne se synchronise.")
                          : page.simkl.userName
                    font: Theme.body2.font
                    color: Theme.white70
                }
            }
        }
        SettingsSectionTile {
            objectName: "simkl:reconnect"
            showChevron: false
            focusId: "simkl:reconnect"
            visible: page.connected && (page.simkl.needsReauth || page.simkl.isLegacy)
            width: parent.width
            title: L10n.text("Reconnect Simkl", "Reconnecter Simkl")
            subtitle: page.simkl.isLegacy && !page.simkl.needsReauth
                      ? L10n.text("Simkl is retiring the sign-in this connection uses. Reconnecting takes a moment and your watch history stays where it is.",
                                  "Simkl retire le mode de connexion utilisé ici. Se reconnecter prend un instant, et ton historique reste où il est.")
                      : ""
            leading: Component { Icon { width: 20; height: 20; name: "icon.refresh"; color: Theme.white70 } }
            onActivated: page.simkl.connectAccount()
        }
        SettingsSectionTile {
            objectName: "simkl:disconnect"
            showChevron: false
            focusId: "simkl:disconnect"
            visible: page.connected
            width: parent.width
            isLast: true
            title: L10n.text("Disconnect", "Déconnecter")
            titleColor: Theme.accentRed
            leading: Component { Icon { width: 20; height: 20; name: "icon.delete"; color: Theme.accentRed } }
            onActivated: page.simkl.disconnectAccount()
        }
        // A failed start or a refused code.
        Column {
            visible: page.simkl.phase === "error"
            width: parent.width
            padding: 16
            spacing: 6
            Row {
                spacing: 10
                Icon { width: 20; height: 20; name: "icon.warning"; color: Theme.accentRed }
                Text {
                    textFormat: Text.PlainText
                    text: L10n.text("Connection error", "Erreur de connexion")
                    font: Theme.title3.font
                    color: Theme.accentRed
                }
            }
            Text {
                objectName: "simkl:error"
                textFormat: Text.PlainText
                width: parent.width - 32
                wrapMode: Text.Wrap
                text: page.simkl.codeRefused
                      ? L10n.text("Simkl did not accept this code: it was refused or it has expired. Retry to get a new one.",
                                  "Simkl n'a pas accepté ce code : il a été refusé ou il a expiré. Réessaie pour en obtenir un nouveau.")
                      : page.simkl.connectionErrorText
                font: Theme.body2.font
                color: Theme.white70
            }
        }
        SettingsSectionTile {
            objectName: "simkl:retry"
            showChevron: false
            focusId: "simkl:retry"
            visible: page.simkl.phase === "error"
            width: parent.width
            isLast: !page.simkl.hasPrevious
            title: L10n.text("Retry", "Réessayer")
            isEntryPoint: visible
            autofocus: visible && Theme.tv
            entryPriority: 100
            leading: Component { Icon { width: 20; height: 20; name: "icon.refresh"; color: Theme.white70 } }
            onActivated: page.simkl.connectAccount()
        }
        SettingsSectionTile {
            objectName: "simkl:cancel-retry"
            showChevron: false
            focusId: "simkl:cancel-retry"
            visible: page.simkl.phase === "error" && page.simkl.hasPrevious
            width: parent.width
            isLast: true
            title: L10n.text("Cancel", "Annuler")
            onActivated: page.simkl.cancelPin()
        }
    }

    Loader {
        width: parent.width
        active: page.simkl.phase === "pinPending"
        visible: active
        sourceComponent: SimklPinPanel {
            code: page.simkl.userCode
            address: page.simkl.verificationUrl
            expiresIn: page.simkl.expiresIn
            onPoll: code => page.simkl.poll(code)
            onExpired: page.simkl.cancelPin()
            onCancel: page.simkl.cancelPin()
            onCopy: page.simkl.copySimklCode()
        }
    }

    SettingsGroup {
        objectName: "simkl:features"
        visible: page.connected
        width: parent.width
        title: L10n.text("Settings", "Paramètres")
        padding: 4
        Repeater {
            model: page.featureRows
            delegate: SettingsSwitchRow {
                required property var modelData
                required property int index
                objectName: "simkl:feature:" + modelData.name
                focusId: "simkl:feature:" + modelData.name
                width: parent ? parent.width : 0
                title: modelData.title
                subtitle: modelData.subtitle
                value: page.simkl.features[modelData.name] === true
                divider: index < page.featureRows.length - 1
                autofocusRow: index === 0 && Theme.tv && page.connected
                onToggled: value => page.simkl.toggleFeature(modelData.name, value)
            }
        }
    }

    SettingsGroup {
        visible: page.connected
        width: parent.width
        title: L10n.text("Synchronization", "Synchronisation")
        padding: 4
        SettingsActionRow {
            objectName: "simkl:import"
            focusId: "simkl:import"
            width: parent.width
            icon: "icon.sync"
            title: L10n.text("Import from Simkl", "Importer depuis Simkl")
            subtitle: L10n.text("Import watched content from Simkl", "Importe les contenus vus sur Simkl")
            busy: page.simkl.importing
            divider: true
            onTriggered: page.simkl.runSimklImport()
        }
        SettingsActionRow {
            objectName: "simkl:export"
            focusId: "simkl:export"
            width: parent.width
            icon: "icon.external"
            title: L10n.text("Export to Simkl", "Exporter vers Simkl")
            subtitle: L10n.text("Send watched content from Ostrel to Simkl", "Envoie les contenus vus dans Ostrel vers Simkl")
            busy: page.simkl.exporting
            onTriggered: page.simkl.runSimklExport()
        }
    }
    Text {
        objectName: "simkl:last-sync"
        textFormat: Text.PlainText
        visible: page.connected && page.simkl.lastSync.length > 0
        width: parent.width
        text: L10n.text("Last sync: ", "Dernière sync : ") + page.simkl.lastSync
        font: Theme.body2.font
        color: Theme.white70
    }
    Text {
        objectName: "simkl:last-error"
        textFormat: Text.PlainText
        visible: page.simkl.lastErrorText.length > 0
        width: parent.width
        wrapMode: Text.Wrap
        text: page.simkl.lastErrorText
        font: Theme.body2.font
        color: Theme.accentRed
    }

    SimklConnectedDialog {
        id: connectedDialog
        parent: page
        anchors.fill: parent
    }
}
