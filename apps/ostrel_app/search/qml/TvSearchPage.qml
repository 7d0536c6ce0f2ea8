// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Account
import Ostrel.Core
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Search

// The search page of the TV surface: the query at the top, the on-screen keyboard on the left
// and the results on the right. A hardware keyboard types through the page while the focus is
// inside it; the results follow the typing 320 ms after the last key.
FocusScope {
    id: tvPage
    objectName: "tv-search-page"

    property string initialQuery
    // The shell's router, through which results open.
    property var navigator: null
    property string pageKey

    readonly property TvSearchModel query: TvSearchModel {
        initialQuery: tvPage.initialQuery
    }
    readonly property SearchResultsModel results: SearchResultsModel {
        query: tvPage.query.committedQuery
    }
    // Before anything is typed, and when nothing matched: the home's trending titles.
    readonly property SearchTrendingModel trending: SearchTrendingModel {}
    readonly property bool typed: tvPage.query.text.trim().length > 0
    property bool hasChannels: false
    readonly property bool noMatch: tvPage.typed && !tvPage.query.settling && tvPage.results.status === "ready"
        && tvPage.results.empty && !tvPage.hasChannels

    function open(item) {
        if (tvPage.navigator)
            tvPage.navigator.openSearchResult(item, tvPage.pageKey)
    }
    function openTrending(item) {
        if (tvPage.navigator)
            tvPage.navigator.openContentItem(item, "", tvPage.pageKey)
    }

    Keys.onPressed: function(event) {
        if (tvPage.query.typeAheadKey(event.key, event.text, event.modifiers))
            event.accepted = true
    }

    component Section: Column {
        id: section
        property string title
        property var items: []
        signal opened(var item)
        visible: section.items.length > 0
        width: resultsArea.width
        spacing: 14
        Text {
            textFormat: Text.PlainText
            visible: section.title.length > 0
            text: section.title
            color: Theme.white70
            font: Theme.title2.font
        }
        Flow {
            width: section.width
            // Room for a focused card, which grows, inside the clipped results.
            leftPadding: 8
            rightPadding: 8
            spacing: 16
            Repeater {
                model: section.items
                delegate: SearchResultCard {
                    required property var modelData
                    item: modelData
                    layout: "tv"
                    width: 158
                    height: 158 * 1.5 + 52
                    onActivated: section.opened(modelData)
                }
            }
        }
    }

    // Up and down inside the results stay among the results before anything else is looked at:
    // the keyboard's last keys lie nearer a tall card's centre than the card below it.
    // The group's base type is not exported to the linter.
    // qmllint disable
    RegionFocusGroup {
        anchors.fill: parent
        Item {
            // qmllint enable
            anchors.fill: parent
            anchors.leftMargin: 30
            anchors.topMargin: 24
            anchors.rightMargin: 48
            anchors.bottomMargin: 24

            Rectangle {
                id: searchBar
                objectName: "tv-search:bar"
                width: parent.width
                height: barRow.implicitHeight + 32
                radius: 16
                color: Theme.white04
                border.width: 1
                border.color: Theme.white10
                Row {
                    id: barRow
                    x: 24
                    y: 16
                    width: parent.width - 48
                    spacing: 16
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 24
                        height: 24
                        name: "icon.search"
                        color: Theme.white70
                    }
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        Text {
                            textFormat: Text.PlainText
                            objectName: "tv-search:text"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, barRow.width - 24 - 16 - 6)
                            text: tvPage.query.text.length > 0 ? tvPage.query.text
                                : L10n.text("Search for a movie, series, channel...",
                                            "Rechercher un film, une série, une chaîne...")
                            color: tvPage.query.text.length > 0 ? "white" : Theme.white40
                            font.pixelSize: Theme.title1.font.pixelSize
                            font.weight: Font.DemiBold
                            maximumLineCount: 2
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                        }
                        Rectangle {
                            objectName: "tv-search:caret"
                            visible: tvPage.query.text.length > 0
                            anchors.verticalCenter: parent.verticalCenter
                            width: 2
                            height: 24
                            color: Theme.brandRed
                        }
                    }
                }
            }

            Row {
                y: searchBar.height + 22
                width: parent.width
                height: parent.height - y
                spacing: 36

                TvOnScreenKeyboard {
                    id: keyboard
                    objectName: "tv-search:keyboard"
                    availableHeight: parent.height
                    onCharacter: function(text) { tvPage.query.appendText(text) }
                    onSpace: tvPage.query.space()
                    onBackspace: tvPage.query.backspace()
                    onClear: tvPage.query.clear()
                }

                Item {
                    id: resultsArea
                    objectName: "tv-search:results"
                    width: parent.width - keyboard.width - 36
                    height: parent.height

                    LoadingIndicator {
                        objectName: "tv-search:loading"
                        anchors.centerIn: parent
                        visible: tvPage.typed && (tvPage.query.settling || tvPage.results.status === "loading")
                    }
                    StatePanel {
                        id: errorPanel
                        objectName: "tv-search:error"
                        readonly property bool shown: tvPage.typed && !tvPage.query.settling && tvPage.results.status === "error"
                        anchors.fill: parent
                        visible: errorPanel.shown
                        tone: "error"
                        density: "page"
                        icon: "icon.error"
                        title: L10n.text("Search unavailable", "Recherche indisponible")
                        message: tvPage.results.errorText
                        // Made when the search fails, so that Retry takes the focus from the keyboard.
                        primaryAction: !errorPanel.shown ? null : ({
                            label: L10n.text("Retry", "Réessayer"),
                            handler: function() { tvPage.results.retry() },
                            focusId: "tv-search:retry",
                            key: "tv-search:retry",
                            autofocusPriority: 100,
                            region: "tv-page"
                        })
                    }
                    // The trending titles: alone before anything is typed, under the message when
                    // nothing matched.
                    Item {
                        id: trendingView
                        objectName: "tv-search:trending"
                        readonly property bool shown: !tvPage.typed || tvPage.noMatch
                        readonly property bool hasItems: tvPage.trending.status === "ready" && tvPage.trending.items.length > 0
                        anchors.fill: parent
                        visible: trendingView.shown
                        LoadingIndicator {
                            objectName: "tv-search:trending-loading"
                            anchors.centerIn: parent
                            visible: tvPage.trending.status === "loading"
                        }
                        Flickable {
                            objectName: "tv-search:trending-list"
                            anchors.fill: parent
                            visible: trendingView.hasItems
                            clip: true
                            contentHeight: trendingColumn.height + 12
                            Column {
                                id: trendingColumn
                                width: resultsArea.width
                                Text {
                                    textFormat: Text.PlainText
                                    objectName: "tv-search:trending-message"
                                    visible: tvPage.noMatch
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    text: L10n.text("No content matches this search.",
                                                    "Aucun contenu ne correspond à cette recherche.")
                                    color: Theme.white70
                                    font: Theme.body1.font
                                }
                                Item { width: 1; height: tvPage.noMatch ? 12 : 0 }
                                Text {
                                    textFormat: Text.PlainText
                                    objectName: "tv-search:trending-title"
                                    width: parent.width
                                    text: L10n.text("Trending", "Tendances")
                                    color: Theme.textPrimary
                                    font: Theme.headline2.font
                                }
                                Item { width: 1; height: 18 }
                                Section {
                                    items: trendingView.shown ? tvPage.trending.items : []
                                    onOpened: function(item) { tvPage.openTrending(item) }
                                }
                            }
                        }
                    }
                    StatePanel {
                        objectName: "tv-search:no-results"
                        anchors.fill: parent
                        visible: tvPage.noMatch && tvPage.trending.status === "ready" && !trendingView.hasItems
                        tone: "neutral"
                        density: "page"
                        icon: "icon.search"
                        title: L10n.text("No results", "Aucun résultat")
                        message: L10n.text("No content matches this search.",
                                           "Aucun contenu ne correspond à cette recherche.")
                    }
                    Flickable {
                        id: scroller
                        anchors.fill: parent
                        clip: true
                        contentHeight: resultsColumn.height + 12
                        visible: tvPage.typed && !tvPage.query.settling && tvPage.results.status === "ready"
                            && (!tvPage.results.empty || tvPage.hasChannels)
                        Column {
                            id: resultsColumn
                            width: resultsArea.width
                            spacing: 0
                            Text {
                                textFormat: Text.PlainText
                                objectName: "tv-search:title"
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: L10n.text("Results for ", "Résultats pour ") + "\"" + tvPage.query.committedQuery + "\""
                                color: Theme.textPrimary
                                font: Theme.headline2.font
                            }
                            Item { width: 1; height: 18 }
                            Section {
                                objectName: "tv-search:movies"
                                title: L10n.text("Movies", "Films")
                                items: tvPage.results.movies
                                onOpened: function(item) { tvPage.open(item) }
                            }
                            Item { width: 1; height: tvPage.results.movies.length > 0 ? 26 : 0 }
                            Section {
                                objectName: "tv-search:series"
                                title: L10n.text("Series", "Séries")
                                items: tvPage.results.series
                                onOpened: function(item) { tvPage.open(item) }
                            }
                            Item { width: 1; height: tvPage.results.series.length > 0 ? 26 : 0 }
                            Loader {
                                id: channels
                                objectName: "tv-search:channels-host"
                                width: resultsArea.width
                                active: tvPage.query.committedQuery.length > 0
                                // The live screens sit above this module: the row is found by its address.
                                source: "qrc:/Ostrel/Live/qml/SearchChannelResults.qml"
                                onLoaded: {
                                    item.query = Qt.binding(() => tvPage.query.committedQuery)
                                    item.surface = "tv"
                                    item.navigator = Qt.binding(() => tvPage.navigator)
                                    tvPage.hasChannels = Qt.binding(() => channels.item !== null && channels.item.matched)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
