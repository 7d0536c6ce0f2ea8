// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// Every brand mark and painter of the design layer on one page, for the screenshots.
PageBackdrop {
    id: page

    component Section: Column {
        id: section
        property string title
        default property alias items: content.data
        spacing: 8
        Text {
            textFormat: Text.PlainText
            width: content.width
            elide: Text.ElideRight
            text: section.title
            color: Theme.white70
            font: Theme.title3.font
        }
        Flow {
            id: content
            width: Math.min(page.width - 48, 880)
            spacing: 14
        }
    }

    component Swatch: Rectangle {
        property bool light: false
        color: light ? "#FFF5F5F5" : "#FF1A1C25"
        radius: Theme.radiusSmall
    }

    Flow {
        x: 24
        y: 24
        width: page.width - 48
        spacing: 24

        Section {
            title: "Brand icon by tone"
            Repeater {
                model: ["color", "dark", "light", "low", "mono"]
                delegate: Swatch {
                    required property string modelData
                    width: 72; height: 64
                    BrandIcon { anchors.centerIn: parent; size: 44; tone: parent.modelData }
                }
            }
        }

        Section {
            title: "Wordmark by tone"
            Repeater {
                model: ["color", "dark", "light", "low", "mono"]
                delegate: Swatch {
                    required property string modelData
                    light: modelData === "dark"
                    width: 124; height: 64
                    BrandWordmark { anchors.centerIn: parent; height: 44; tone: parent.modelData }
                }
            }
            Swatch {
                width: 124; height: 64
                AppLogoMark { x: 8; anchors.verticalCenter: parent.verticalCenter; height: 34 }
            }
        }

        Section {
            title: "Loaders and spinner"
            Swatch {
                width: 200; height: 64
                Row {
                    anchors.centerIn: parent
                    spacing: 14
                    BrandLoader { width: 48 * 1.08; height: 48 }
                    BrandLoader { width: 28 * 1.08; height: 28; anchors.verticalCenter: parent.verticalCenter }
                    BrandLoader {
                        width: 28 * 1.08; height: 28; loaderStyle: "mono"
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
            Swatch {
                width: 120; height: 64
                Row {
                    anchors.centerIn: parent
                    spacing: 14
                    DotSpinner {}
                    DotSpinner { width: 40; height: 40; color: Theme.accentRed; anchors.verticalCenter: parent.verticalCenter }
                }
            }
        }

        Section {
            title: "Rail morph 0, 0.4, 0.7, 1"
            Repeater {
                model: [0, 0.4, 0.7, 1]
                delegate: Swatch {
                    required property real modelData
                    width: 96; height: 64
                    BrandRailMorph { x: 12; anchors.verticalCenter: parent.verticalCenter; expansion: parent.modelData }
                }
            }
        }

        Section {
            title: "Ambient glow, search backdrop, artwork placeholder, band, black-out"
            AmbientGlowBackground {
                width: 240; height: 135
                Text { textFormat: Text.PlainText; anchors.centerIn: parent; text: "Ambient"; color: Theme.textPrimary; font: Theme.headline3.font }
            }
            GradientLayer { width: 240; height: 135; gradients: Backdrops.searchBackdropGradients() }
            ArtworkPlaceholder { width: 90; height: 135 }
            Swatch {
                width: 120; height: 135
                BackdropBandPainter { anchors.fill: parent; bandHeight: 40 }
            }
            Item {
                width: 120; height: 135
                Rectangle { anchors.fill: parent; color: Theme.brandRed }
                BlackoutRegistry { id: blackout; Component.onCompleted: request(this) }
                BlackoutPainter { anchors.fill: parent; anchors.margins: 20; registry: blackout }
            }
        }

        Section {
            title: "Shimmer placeholders"
            RoundedBox { width: 90; height: 135; radius: 14 }
            RoundedBox { width: 90; height: 135; radius: 14 }
            Column {
                spacing: 10
                RoundedBox { width: 200; height: 18; radius: 9 }
                RoundedBox { width: 150; height: 14; radius: 7 }
                RoundedBox { width: 56; height: 56; shape: ShimmerBox.Circle }
            }
        }

        Section {
            title: "Icons"
            Repeater {
                model: ["play", "pause", "back", "chevron-left", "chevron-right", "chevron-down", "close", "check",
                        "add", "search", "settings", "error", "warning", "info", "refresh", "home", "live", "film",
                        "profile", "favorite", "source", "guide", "delete", "edit", "external"]
                delegate: Icon {
                    required property string modelData
                    name: "icon." + modelData
                    width: 24; height: 24
                    color: modelData === "error" ? Theme.errorRed : (modelData === "warning" ? Theme.amber : Theme.textPrimary)
                }
            }
        }

        Section {
            title: "Type scale (" + Theme.surface + ", × " + Theme.textScale + ")"
            Column {
                spacing: 2
                Text { textFormat: Text.PlainText; text: "Display 1"; color: Theme.display1.color; font: Theme.display1.font }
                Text { textFormat: Text.PlainText; text: "Headline 2"; color: Theme.headline2.color; font: Theme.headline2.font }
                Text { textFormat: Text.PlainText; text: "Title 1 · Body 1 text"; color: Theme.title1.color; font: Theme.title1.font }
                Text { textFormat: Text.PlainText; text: "Body 2 secondary"; color: Theme.white70; font: Theme.body2.font }
                Text { textFormat: Text.PlainText; text: "LABEL 3"; color: Theme.white40; font: Theme.label3.font }
            }
        }

        Section {
            title: "Fade-through at 0.6"
            FadeThrough { id: fade }
            Item {
                width: 200; height: 100
                Rectangle { anchors.fill: parent; radius: 12; color: Theme.surfaceAlt; opacity: fade.outgoingOpacity(0.6) }
                Rectangle {
                    anchors.fill: parent; radius: 12; color: Theme.brandRed
                    opacity: fade.incomingOpacity(0.6); scale: fade.incomingScale(0.6)
                }
            }
        }
    }
}
