// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Launcher

// The phone's featured title: its poster (its backdrop on a box wider than tall) under a scrim,
// the title, the rating and kind, and the favourite, Play (Episodes for a series) and More Info.
// A tap on the picture opens the title.
Item {
    id: hero

    required property var item
    property real viewportHeight: 800
    property bool isFavorite: false
    property bool favoriteEnabled: true
    property bool playBusy: false
    property string typeLabel: hero.item.mediaType === "tv" ? L10n.text("Series", "Série") : L10n.text("Movie", "Film")
    readonly property bool isSeries: hero.item.mediaType === "tv"
    readonly property bool tablet: Math.min(hero.width, hero.viewportHeight) >= 600
    readonly property real boxHeight: {
        const h = hero.tablet && hero.viewportHeight < hero.width
            ? Math.max(320, Math.min(600, 0.56 * hero.viewportHeight))
            : Math.max(420, Math.min(600, 1.32 * hero.width))
        return Math.min(h, 0.92 * hero.viewportHeight)
    }
    readonly property bool wide: hero.width >= hero.boxHeight
    readonly property string image: hero.wide ? (hero.item.backdropUrl || "")
                                              : (hero.item.posterUrl || hero.item.backdropUrl || "")
    // Only a poster is the picture the title's page takes over.
    readonly property string heroTag: hero.image.length > 0 && hero.image === (hero.item.posterUrl || "")
                                      && hero.image !== (hero.item.backdropUrl || "")
                                      ? "ostrel-hero-billboard-" + hero.item.id : ""

    signal play(var item)
    signal open(var item)
    signal toggleFavorite(var item)

    objectName: "mobile-hero"
    implicitHeight: hero.boxHeight
    clip: true

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "#171923" }
            GradientStop { position: 1; color: "#090B11" }
        }
    }
    HeroArtwork {
        objectName: "mobile-hero:image"
        anchors.fill: parent
        visible: hero.image.length > 0
        source: hero.image
        // The backdrop keeps its upper part in view.
        alignmentPoint: hero.wide ? Qt.point(0, -0.35) : undefined
        tag: hero.heroTag
        onTapped: hero.open(hero.item)
    }
    Rectangle {
        anchors.fill: parent
        enabled: false
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.4) }
            GradientStop { position: 0.18; color: "transparent" }
            GradientStop { position: 0.45; color: Qt.rgba(0.035, 0.043, 0.067, 0) }
            GradientStop { position: 0.82; color: Qt.rgba(0.035, 0.043, 0.067, 0.9) }
            GradientStop { position: 1; color: "#090B11" }
        }
    }

    Column {
        width: Math.min(520, hero.width - 32)
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        spacing: 0

        Text {
            objectName: "mobile-hero:title"
            textFormat: Text.PlainText
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: hero.item.title || ""
            font.family: Theme.headline1.font.family
            font.weight: Theme.headline1.font.weight
            font.pixelSize: Math.round(Theme.headline1.font.pixelSize * 1.05)
            color: "white"
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Item { width: 1; height: 8; visible: metaRow.visible }
        Row {
            id: metaRow
            readonly property string meta: [hero.typeLabel,
                                            hero.item.year ? String(hero.item.year) : ""]
                                           .filter((part) => part.length > 0).join("  ·  ")
            readonly property bool rated: hero.item.rating > 0
            anchors.horizontalCenter: parent.horizontalCenter
            visible: metaRow.rated || metaRow.meta.length > 0
            spacing: 3
            Icon {
                objectName: "mobile-hero:star"
                visible: metaRow.rated
                anchors.verticalCenter: parent.verticalCenter
                width: 15
                height: 15
                name: "icon.star"
                color: "#FFB300"
            }
            Text {
                objectName: "mobile-hero:rating"
                visible: metaRow.rated
                textFormat: Text.PlainText
                text: metaRow.rated ? L10n.formatRating(hero.item.rating) : ""
                color: "#F5F5F5"
                font.weight: Font.Bold
                font.pixelSize: 14
            }
            Text {
                visible: metaRow.rated && metaRow.meta.length > 0
                textFormat: Text.PlainText
                text: " · "
                color: Theme.white40
                font.pixelSize: 14
            }
            Text {
                objectName: "mobile-hero:meta"
                textFormat: Text.PlainText
                text: metaRow.meta
                color: Theme.white70
                font.pixelSize: 14
                maximumLineCount: 1
            }
        }
        Item { width: 1; height: 16 }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 24
            HeroIconButton {
                objectName: "mobile-hero:favorite"
                anchors.verticalCenter: parent.verticalCenter
                enabled: hero.favoriteEnabled
                icon: hero.isFavorite ? "icon.check" : "icon.add"
                label: L10n.text("Favorites", "Favoris")
                onClicked: hero.toggleFavorite(hero.item)
            }
            HeroTextButton {
                objectName: "mobile-hero:play"
                anchors.verticalCenter: parent.verticalCenter
                busy: hero.playBusy
                label: hero.isSeries ? L10n.text("Episodes", "Épisodes") : L10n.text("Play", "Lecture")
                onClicked: hero.play(hero.item)
            }
            HeroIconButton {
                objectName: "mobile-hero:info"
                anchors.verticalCenter: parent.verticalCenter
                icon: "icon.info"
                label: L10n.text("More Info", "Plus d'infos")
                onClicked: hero.open(hero.item)
            }
        }
    }
}
