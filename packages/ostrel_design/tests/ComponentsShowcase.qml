// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// Every panel, dialog and shared component on one page, for review on each surface.
Rectangle {
    id: page

    readonly property real cell: Math.min(440, width - 40)

    color: Theme.backdrop

    component Caption: Text {
        textFormat: Text.PlainText
        color: Theme.white40
        font: Theme.label3.font
    }

    Flow {
        x: 20
        y: 20
        width: page.width - 40
        spacing: 20

        Column {
            width: page.cell
            spacing: 8
            Caption { text: "page · neutral (tight)" }
            StatePanel {
                width: page.cell
                height: 420
                icon: "icon.live"
                title: "No channels yet"
                message: "Add an IPTV source to see its live channels here."
                note: "Your sources stay on this device."
                details: "source list empty"
                primaryAction: ({ label: "Add a source", icon: "icon.add", key: "live:add-source", focusId: "live:add-source" })
                actions: [({ label: "Open settings", icon: "icon.settings" })]
            }
        }
        Column {
            width: page.cell
            spacing: 8
            Caption { text: "sliver · invite" }
            StatePanel {
                width: page.cell
                height: 300
                density: "sliver"
                tone: "invite"
                icon: "icon.favorite"
                title: "Save titles you love"
                message: "Favourites appear here."
            }
            Caption { text: "section · warning" }
            StatePanel {
                width: page.cell
                density: "section"
                heightBounded: false
                tone: "warning"
                icon: "icon.warning"
                title: "The guide could not be refreshed"
                message: "We will try again in a few minutes."
                primaryAction: ({ label: "Retry", icon: "icon.refresh" })
            }
        }
        Column {
            width: page.cell
            spacing: 8
            Caption { text: "compact · error (tight)" }
            StatePanel {
                width: page.cell
                height: 200
                density: "compact"
                tone: "error"
                icon: "icon.error"
                title: "Playback failed"
                message: "The stream answered HTTP 502."
                primaryAction: ({ label: "Retry" })
                actions: [({ label: "Hidden in compact" })]
            }
            Caption { text: "banner · each tone" }
            Repeater {
                model: ["neutral", "invite", "warning", "error"]
                StatePanel {
                    required property string modelData
                    width: page.cell
                    density: "banner"
                    heightBounded: false
                    tone: modelData
                    icon: "icon.info"
                    title: "Banner in the " + modelData + " tone"
                    message: "A short line about what happened."
                }
            }
        }
        Rectangle {
            width: page.cell
            height: 300
            color: "#FF000000"
            Caption { x: 8; y: 8; text: "overlay (over video)" }
            StatePanel {
                anchors.fill: parent
                density: "overlay"
                title: "This channel is not available right now"
                message: "The source may be offline. Try another channel or come back later."
                primaryAction: ({ label: "Try again" })
                actions: [({ label: "Back to channels" })]
            }
        }

        Column {
            width: page.cell
            spacing: 16
            Caption { text: "dialogs" }
            ConfirmDialogContent {
                width: page.cell
                title: "Remove this source?"
                message: "Its channels, films and series leave this device. You can add it again later."
                DialogActions {
                    tone: "destructive"
                    confirmLabel: "Remove"
                    cancelLabel: "Cancel"
                }
            }
            ConfirmDialogContent {
                width: page.cell
                title: "Ostrel 2.4 is available"
                message: "Install it now or be reminded later."
                DialogActions {
                    confirmLabel: "Install"
                    cancelLabel: "Remind me later"
                    busy: true
                }
            }
        }

        Column {
            width: page.cell
            spacing: 12
            Caption { text: "header, groups and rows" }
            PageHeader {
                width: page.cell
                title: "Sources"
                backLabel: "Settings"
            }
            SettingsGroup {
                width: page.cell
                title: "Playback"
                padding: 4
                SettingsSwitchRow { width: page.cell; title: "Show adult content"; subtitle: "Hidden by default"; icon: "icon.info"; value: true; divider: true }
                SettingsActionRow { width: page.cell; title: "Rebuild catalogue & search"; icon: "icon.refresh"; busy: true; divider: true }
                SettingsActionRow { width: page.cell; title: "Reset local data"; icon: "icon.delete"; destructive: true }
            }
            SettingsGroup {
                width: page.cell
                title: "Language"
                padding: 4
                ChoiceList {
                    width: page.cell
                    selectedValue: "fr"
                    options: [({ value: "", label: "System" }), ({ value: "fr", label: "Français" }), ({ value: "en", label: "English" })]
                }
            }
        }

        Column {
            width: page.cell
            spacing: 12
            Caption { text: "chips, badges, notes" }
            Flow {
                width: page.cell
                spacing: 8
                ChoiceRow { label: "All sources"; selected: true; dense: true }
                ChoiceRow { label: "Home panel"; dense: true }
                ChoiceRow { label: "Films M3U"; dense: true; icon: "icon.film" }
            }
            Row {
                spacing: 8
                ImportStatusBadge { label: "Unsupported"; fill: Qt.rgba(0xD9 / 255, 0x04 / 255, 0x16 / 255, 0.2) }
                ImportStatusBadge { label: "Present"; fill: Theme.white12 }
                ImportStatusBadge { label: "New"; fill: Qt.rgba(0x22 / 255, 0xC5 / 255, 0x5E / 255, 0.2) }
            }
            Row {
                spacing: 12
                IconBadge { glyph: "icon.live"; accent: true }
                IconBadge { glyph: "icon.film" }
                SelectionCheck { selected: true }
                SelectionCheck { selected: false }
                SelectionCheck { selected: true; active: false }
                FocusRing { focused: true; radius: 10; width: 60; height: 36; Rectangle { width: 60; height: 36; radius: 10; color: Theme.white12 } }
                FocusRing { focused: true; inside: true; radius: 10; width: 60; height: 36; Rectangle { width: 60; height: 36; radius: 10; color: Theme.white12 } }
            }
            Row {
                spacing: 8
                ContentCountChip { label: "CHANNELS"; icon: "icon.live"; count: 12345 }
                ContentCountChip { label: "FILMS"; icon: "icon.film"; count: 999 }
                ContentCountChip { label: "SERIES"; icon: "icon.guide"; count: 1234567 }
            }
            InlineNotice {
                width: page.cell
                icon: "icon.warning"
                tone: "warning"
                text: "This playlist lists channels without a guide, so some programme times will be missing"
            }
            WhereToWatchEntry {
                width: page.cell
                title: "Home.Panel.Premium.Films.Collection.2024.Remastered.Edition.mkv"
                tag: "1080p · FR"
                subtitle: "Home panel"
                selected: true
            }
            WhereToWatchEntry {
                width: page.cell
                title: "Films M3U"
                tag: "SD"
                warning: "This source answered slowly last time"
            }
            SearchStatusStrip { width: page.cell; title: "Searching 3 sources…"; busy: true }
            SearchStatusStrip { width: page.cell; title: "Home panel · Films M3U"; subtitle: "2 sources"; actionable: true }
        }

        Column {
            width: page.cell
            spacing: 12
            Caption { text: "notices, fields, buttons, text" }
            NoticeBanner { width: page.cell; message: "Source saved"; icon: "icon.check"; iconColor: "#FF34C759" }
            NoticeBanner { width: page.cell; message: "Indexing your catalogue…"; busy: true; progress: 0.4 }
            NoticeBanner {
                width: page.cell
                message: "Update ready"
                icon: "icon.info"
                DesignButton { kind: "text"; text: "Restart" }
            }
            DesignTextField { width: page.cell; title: "Server"; label: "Address"; prefixIcon: "icon.source"; text: "https://panel.example"; hint: "The address your provider gave you" }
            DesignTextField { width: page.cell; label: "Password"; password: true; text: "secret"; errorText: "Wrong user name or password" }
            Row {
                spacing: 12
                BackButtonControl { label: "Settings" }
                BackButtonControl { label: ""; enabled: false }
                LoadingIndicator { sizeClass: "xl"; anchors.verticalCenter: parent.verticalCenter }
                LoadingIndicator { sizeClass: "md"; loaderStyle: "mono"; anchors.verticalCenter: parent.verticalCenter }
                OutlinedNumeral { text: "7"; color: Qt.rgba(1, 1, 1, 0.9) }
                ProgressRing { value: 0.66; trackColor: Theme.white12; anchors.verticalCenter: parent.verticalCenter }
            }
            StatusText { width: 200; text: "Breaking News - Live Coverage From The Capital Tonight And Tomorrow"; font: Theme.title3.font }
            MiddleEllipsisText { width: 220; text: "Holiday.Recording.From.The.Beach.Summer.2024.Final.Cut.mkv" }
        }
    
        Column {
            width: page.cell
            spacing: 12
            Caption { text: "filter bar, panels, notice lines, indicators" }
            SourceFilterBar {
                width: page.cell
                allLabel: "All sources"
                surface: Theme.tv ? "tv" : "desktop"
                selectedId: "films"
                sources: [({ id: "home", label: "Home panel" }), ({ id: "films", label: "Films M3U" }), ({ id: "sport", label: "Sport" })]
            }
            FramedPanel {
                width: page.cell
                Text { textFormat: Text.PlainText; text: "A framed panel"; color: Theme.textPrimary; font: Theme.body2.font }
            }
            RaisedCard {
                width: page.cell
                Text { textFormat: Text.PlainText; text: "A raised card"; color: Theme.textPrimary; font: Theme.body2.font }
            }
            HomeSourceBanner { width: page.cell; message: "No source configured"; actionLabel: "Set up my sources" }
            HomeSourceBanner { width: page.cell; message: "A source needs attention"; actionLabel: "Check"; dotColour: Theme.amber }
            HomeSourceBanner { width: page.cell; message: "Offline. Trying again shortly."; dotColour: Qt.rgba(1, 1, 1, 0.4); centred: true }
            Rectangle {
                width: 240
                height: 135
                radius: 10
                color: Theme.surfaceAlt
                clip: true
                ProgressBarThin { anchors.bottom: parent.bottom; width: parent.width; value: 0.35 }
            }
            AppVersionChip { width: page.cell }
            AppVersionChip { width: page.cell; compact: true }
        }
}
}
