// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Sources

// One add or edit form of a source: its fields, the error note, the Xtream hint (M3U add)
// and the button. The values go to the form's state, which tests and saves the source.
Column {
    id: form

    // "xtream", "m3u" or "stremio".
    property string kind
    // Set for an edit form.
    property string recordId
    // The page stack's navigator (go with an extra value).
    property var navigator: null
    // Set when embedded (a dialog): called with the source id, or null for a new source that
    // passed its test, instead of navigating.
    property var completion: null
    readonly property bool editing: recordId.length > 0

    spacing: 0

    readonly property SourceAddFormState formState: SourceAddFormState {
        kind: form.kind
        recordId: form.recordId
        hasCompletion: typeof form.completion === "function"
        onCompleted: (sourceId) => {
            if (typeof form.completion === "function")
                form.completion(sourceId)
        }
        onNavigate: (location, extra) => {
            if (form.navigator)
                form.navigator.goToLocation(location, extra)
        }
        onRecordChanged: {
            if (!form.formState.recordLoaded)
                return
            const r = form.formState.record
            name.text = r.name || ""
            baseUrl.text = r.baseUrl || ""
            username.text = r.username || ""
            password.text = r.password || ""
            playlistUrl.text = r.m3uUrl || ""
            addonUrl.text = r.baseUrl || ""
        }
    }

    function submit() {
        if (formState.busy)
            return
        if (kind === "xtream") {
            if (editing)
                formState.saveXtream(name.text, baseUrl.text, username.text, password.text)
            else
                formState.submitXtream(name.text, baseUrl.text, username.text, password.text)
        } else if (kind === "m3u") {
            if (editing)
                formState.saveM3u(name.text, playlistUrl.text)
            else
                formState.submitM3u(name.text, playlistUrl.text)
        } else if (editing) {
            formState.saveAddon(addonUrl.text)
        } else {
            formState.submitAddon(addonUrl.text)
        }
    }

    Rectangle {
        width: form.width
        height: card.implicitHeight + 40

        // On TV the fields belong to the page's focus region and the first one takes the focus.
        Repeater {
            model: [name, baseUrl, username, password, playlistUrl, addonUrl]
            delegate: FocusItemCore {
                required property var modelData
                required property int index
                readonly property bool first: form.kind === "stremio" ? modelData === addonUrl : index === 0
                focusNode: modelData.input
                nodeKeepsKeys: true
                region: "tv-page"
                isEntryPoint: first
                entryPriority: first ? 100 : 0
                autofocus: first && Theme.tv
            }
        }
        radius: 16
        color: Qt.rgba(1, 1, 1, 0.04)

        Column {
            id: card
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 14

            DesignTextField {
                id: name
                width: card.width
                visible: form.kind !== "stremio"
                fieldKey: form.kind === "m3u" ? "m3u:name" : "xtream:name"
                label: L10n.text("Name", "Nom")
                hint: form.kind === "m3u" ? L10n.text("My M3U", "Mon M3U") : L10n.text("My Xtream source", "Ma source Xtream")
                prefixIcon: "icon.edit"
                onSubmitted: form.kind === "m3u" ? playlistUrl.focusField() : baseUrl.focusField()
            }
            DesignTextField {
                id: baseUrl
                width: card.width
                visible: form.kind === "xtream"
                fieldKey: "xtream:base_url"
                label: L10n.text("Base URL", "URL du serveur")
                hint: "http://server:port"
                prefixIcon: "icon.source"
                inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                onSubmitted: username.focusField()
            }
            DesignTextField {
                id: username
                width: card.width
                visible: form.kind === "xtream"
                fieldKey: "xtream:username"
                label: L10n.text("Username", "Nom d’utilisateur")
                prefixIcon: "icon.profile"
                inputMethodHints: Qt.ImhNoAutoUppercase
                onSubmitted: password.focusField()
            }
            DesignTextField {
                id: password
                width: card.width
                visible: form.kind === "xtream"
                fieldKey: "xtream:password"
                label: L10n.text("Password", "Mot de passe")
                password: true
                onSubmitted: form.submit()
            }
            DesignTextField {
                id: playlistUrl
                width: card.width
                visible: form.kind === "m3u"
                fieldKey: "m3u:url"
                label: L10n.text("Playlist URL", "URL de la playlist")
                hint: "https://server/playlist.m3u"
                prefixIcon: "icon.live"
                inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                onTextChanged: if (!form.editing) formState.playlistUrlEdited(text)
                onSubmitted: form.submit()
            }
            DesignTextField {
                id: addonUrl
                width: card.width
                visible: form.kind === "stremio"
                fieldKey: "addon:url"
                label: L10n.text("Addon URL", "URL de l'addon")
                hint: L10n.text("https://example.com/manifest.json", "https://exemple.fr/manifest.json")
                prefixIcon: "icon.external"
                inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                onSubmitted: form.submit()
            }

            Item {
                width: 1
                height: 2
                visible: formState.errorText.length > 0
            }
            FormErrorNote {
                objectName: "source-form:error"
                width: card.width
                visible: formState.errorText.length > 0
                message: formState.errorText
            }

            XtreamLinkHint {
                width: card.width
                visible: !form.editing && form.kind === "m3u" && formState.hasSuggestion
                enabled: !formState.busy
                onUseXtream: formState.acceptSuggestion(name.text)
                onContinueWithM3u: formState.declineSuggestion()
            }

            Item { width: 1; height: 6 }

            DesignButton {
                id: button
                objectName: "source-form:submit"
                width: card.width
                kind: "filled"
                enabled: !formState.busy
                busy: formState.busy
                icon: form.editing ? "icon.check" : "icon.add"
                text: formState.busy ? L10n.text("Validating...", "Validation...")
                    : form.editing ? L10n.text("Save", "Enregistrer")
                    : form.kind === "xtream" ? L10n.text("Add source", "Ajouter la source")
                    : form.kind === "m3u" ? L10n.text("Add M3U source", "Ajouter la source M3U")
                    : L10n.text("Add addon", "Ajouter l'addon")
                onClicked: form.submit()
            }
        }
    }
}
