// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Home

// The home for the TV, walked by the arrow keys: the featured titles on top, then continue
// watching, favourites, the top ten, the feed's rows, the rows of the user's sources and the
// add-ons' catalogues. A focused card shows its art behind the page; one that keeps the focus
// 400 ms brings its logo and readies its details. Back in a row returns to the hero's Play.
// Rows that arrive late go below the row the user is in, so nothing above it moves.
FocusScope {
    id: tv
    objectName: "tv-home"

    required property HomeModel home

    signal openRequested(var item)
    signal playRequested(var item)
    signal addonOpenRequested(var item)
    signal navigate(string location)

    // What the screen keeps between builds: the hero's place and focus, whether it settles,
    // the keys seen in the rows, the row frozen while rows are added (and the rows there were
    // then), what the rows were last built from, and its three focus points.
    component TvHomeScreenState: QtObject {
        property int heroIndex: 0
        property bool heroFocused: false
        property bool settling: false
        property bool userPressedKey: false
        property bool backKeyHeld: false
        // Re-entry guard of focusHero.
        property bool focusingHero: false
        property var frozenRowIds: null
        property string frozenRowId: ""
        property string rowsCache: ""
        property Item heroPlayNode
        property Item rowsNode
        property Item settlingAnchorNode
    }
    readonly property TvHomeScreenState screenState: TvHomeScreenState {
        heroPlayNode: hero.playControl
        rowsNode: rowsGroup
        settlingAnchorNode: settlingAnchor.item as Item
        // Without a hero the rows may still come: continue watching and favourites, or the
        // sources' rows while nothing else stands.
        settling: !tv.hasHero && (tv.home.personalRowsLoading
                                  || (tv.home.localRowsLoading && tv.home.continueEntries.length === 0
                                      && tv.home.favoriteItems.length === 0 && tv.home.rows.length === 0))
    }

    readonly property var heroItems: tv.home.heroItems
    readonly property bool hasHero: tv.heroItems.length > 0
    readonly property var heroItem: tv.hasHero
        ? tv.heroItems[((tv.screenState.heroIndex % tv.heroItems.length) + tv.heroItems.length) % tv.heroItems.length] : null
    readonly property real billboardHeight: Math.max(320, Math.min(680, tv.height * 0.6))
    property var previewed: null
    // Rows appearing under the hero that just came.
    property real rowAnimation: 1

    // Rows in the order shown: ids, their unique keys, kinds, titles and items. The model
    // signals every change at once (a busy id, a preview's details), so the rows are rebuilt
    // only when what they show changed: a rebuilt row loses its cards and the focus with them.
    property var rows: []
    // The rows as drawn: a list model, so a row that comes or goes leaves the others (and their
    // cards) in place. Its items live beside it, with a revision that tells the row to reread them.
    ListModel { id: rowModel }
    property var rowItems: ({})
    property var rowSignatures: ({})
    function rowItemsOf(key, revision) {
        return revision >= 0 && tv.rowItems[key] !== undefined ? tv.rowItems[key] : []
    }
    function applyRows(out) {
        const keys = out.map((row) => row.key)
        for (let i = rowModel.count - 1; i >= 0; --i) {
            if (keys.indexOf(rowModel.get(i).key) < 0)
                rowModel.remove(i)
        }
        for (let i = 0; i < out.length; ++i) {
            const row = out[i]
            const signature = JSON.stringify(row.items)
            const changed = tv.rowSignatures[row.key] !== signature
            tv.rowSignatures[row.key] = signature
            tv.rowItems[row.key] = row.items
            let at = -1
            for (let j = i; j < rowModel.count; ++j) {
                if (rowModel.get(j).key === row.key) {
                    at = j
                    break
                }
            }
            if (at < 0) {
                rowModel.insert(i, { key: row.key, rowId: row.id, kind: row.kind, title: row.title, revision: 0 })
                continue
            }
            if (at !== i)
                rowModel.move(at, i, 1)
            if (rowModel.get(i).title !== row.title)
                rowModel.setProperty(i, "title", row.title)
            if (changed)
                rowModel.setProperty(i, "revision", rowModel.get(i).revision + 1)
        }
    }
    function rebuildRows() {
        const signature = JSON.stringify([tv.home.continueEntries, tv.home.favoriteItems, tv.home.rows,
                                          tv.home.addonRows, tv.home.feedPending, tv.screenState.frozenRowId, tv.screenState.frozenRowIds])
        if (signature === tv.screenState.rowsCache)
            return
        const out = []
        if (tv.home.continueEntries.length > 0)
            out[out.length] = { id: "continue", kind: "continue", title: L10n.text("Continue watching", "Continuer"),
                                items: tv.home.continueEntries }
        if (tv.home.favoriteItems.length > 0)
            out[out.length] = { id: "favorites", kind: "catalog", title: L10n.text("Favorites", "Favoris"),
                                items: tv.home.favoriteItems }
        const feed = tv.stableRowOrder(tv.home.rows)
        for (const row of feed)
            out[out.length] = { id: row.id, kind: row.kind, title: row.title, items: row.items }
        for (const row of tv.home.addonRows)
            out[out.length] = { id: row.id, kind: "addon", title: row.title, items: row.items }
        const seen = {}
        let distinct = 0
        for (const row of out) {
            if (seen[row.id] === undefined) {
                seen[row.id] = 0
                distinct += 1
                row.key = "home:row:" + row.id
            } else {
                row.key = "home:row:" + row.id + ":" + distinct
            }
        }
        // The card that had the focus gets it back in the new rows, when it is still there.
        const focused = tv.Window.activeFocusItem
        const focusKey = focused && rowsGroup.activeFocus && focused["focusId"] !== undefined ? focused["focusId"] : ""
        tv.rows = out
        tv.applyRows(out)
        if (focusKey.length > 0) {
            refocusLater.focusKey = focusKey
            refocusLater.restart()
        }
    }
    function refocusCard(focusKey) {
        if (rowsGroup.activeFocus && tv.Window.activeFocusItem !== rowsGroup)
            return
        const card = tv.findCard(rowsColumn, focusKey)
        if (card)
            card.forceActiveFocus()
    }
    function findCard(parent, focusKey) {
        for (let i = 0; i < parent.children.length; ++i) {
            const child = parent.children[i]
            if (child["focusId"] === focusKey)
                return child
            const inner = tv.findCard(child, focusKey)
            if (inner)
                return inner
        }
        return null
    }

    function rowIdsOf(rows) {
        const ids = []
        for (let i = 0; i < rows.length; ++i)
            ids[ids.length] = rows[i].id
        return ids
    }
    function stableRowOrder(feedRows) {
        if (!tv.screenState.frozenRowIds || tv.screenState.frozenRowId.length === 0
                || !feedRows.some((row) => row.id === tv.screenState.frozenRowId))
            return feedRows
        const old = feedRows.filter((row) => tv.screenState.frozenRowIds.indexOf(row.id) >= 0)
        const fresh = feedRows.filter((row) => tv.screenState.frozenRowIds.indexOf(row.id) < 0)
        const at = old.findIndex((row) => row.id === tv.screenState.frozenRowId)
        return old.slice(0, at + 1).concat(fresh, old.slice(at + 1))
    }

    // The row holding the focus, by walking up from the focused item.
    function focusedRowId() {
        let item = tv.Window.activeFocusItem
        while (item && item !== tv) {
            if (item.objectName.startsWith("home:row:") && item["rowId"] !== undefined)
                return item["rowId"]
            item = item.parent
        }
        return ""
    }

    // Back to the top, then Play takes the focus once the page is there.
    function focusHero() {
        if (!tv.hasHero || tv.screenState.focusingHero)
            return
        tv.screenState.focusingHero = true
        FrameUtilities.scrollToTopAndRefresh(scroll, tv.screenState.heroPlayNode)
        tv.screenState.focusingHero = false
    }

    // What sits behind the page: the billboard's art (and the page's scroll), and the focused
    // card's art; both channels belong to the TV shell and are empty outside it.
    // The linter does not resolve attached types of the design module.
    // qmllint disable
    readonly property var artChannel: tv.TvShellScope.backdrop
    readonly property var previewChannel: tv.TvShellScope.ambient
    // qmllint enable
    function showBillboardArt(image, key) {
        if (tv.artChannel)
            tv.artChannel.registerEntry(tv, null, image.length > 0 ? { key: key, image: image } : { key: key }, false)
    }
    function showCardArt(item) {
        if (!tv.previewChannel)
            return
        const image = item ? (item.backdropUrl || item.posterUrl || "") : ""
        if (image.length > 0)
            tv.previewChannel.registerEntry(tv, image, image)
        else
            tv.previewChannel.registerEntry(tv, undefined, undefined)
    }
    function previewItem(item) {
        tv.showCardArt(item)
        previewTimer.stop()
        tv.previewed = item
        if (item && item.source !== "local")
            previewTimer.restart()
    }
    function followHeroArt() {
        const image = tv.heroItem ? (tv.heroItem.backdropUrl || tv.heroItem.posterUrl || "") : ""
        tv.showBillboardArt(image, image.length > 0 ? image : "hero:art:none")
    }
    onHeroItemChanged: artLater.restart()
    // After the frame: the art of the hero that is shown, the card that had the focus, the hero.
    Timer {
        id: artLater
        interval: 0
        onTriggered: tv.followHeroArt()
    }
    Timer {
        id: refocusLater
        interval: 0
        property string focusKey
        onTriggered: tv.refocusCard(refocusLater.focusKey)
    }
    Component.onCompleted: {
        tv.hadHero = tv.hasHero
        tv.wasPending = tv.home.feedPending
        tv.oldRowIds = tv.rowIdsOf(tv.home.rows)
        tv.rebuildRows()
        tv.home.changed.connect(tv.followArrivals)
        artLater.restart()
    }
    Component.onDestruction: {
        tv.home.changed.disconnect(tv.followArrivals)
        previewTimer.stop()
        if (tv.artChannel)
            tv.artChannel.unregisterEntry(tv)
        if (tv.previewChannel)
            tv.previewChannel.unregisterEntry(tv)
    }

    Timer {
        id: previewTimer
        interval: 400
        onTriggered: {
            const item = tv.previewed
            if (!item)
                return
            const image = item.backdropUrl || item.posterUrl || ""
            tv.showBillboardArt(image, image.length > 0 ? image : "warm:none")
            tv.focusedPreview.contentId = item.id
            tv.focusedPreview.mediaType = item.mediaType || ""
            tv.focusedPreview.source = item.source || ""
            tv.focusedPreview.warmDetails()
        }
    }
    // The hero's logo, and the details of the card that kept the focus.
    readonly property HomeTitlePreview heroPreview: HomeTitlePreview {
        contentId: tv.heroItem ? tv.heroItem.id : ""
        mediaType: tv.heroItem ? tv.heroItem.mediaType || "" : ""
        source: tv.heroItem ? tv.heroItem.source || "" : ""
    }
    readonly property HomeTitlePreview focusedPreview: HomeTitlePreview {}

    // Keeping the focus when the hero or the feed arrives.
    property bool hadHero: false
    property bool wasPending: true
    property var oldRowIds: []
    function followArrivals() {
        // Only while the user is in the rows: focus on the rail stays there.
        const inRows = rowsGroup.activeFocus
        const heroAppeared = !tv.hadHero && tv.hasHero && inRows
        const newIds = tv.rowIdsOf(tv.home.rows)
        const feedArrived = tv.wasPending && tv.oldRowIds.length > 0 && !tv.home.feedPending
            && newIds.some((id) => tv.oldRowIds.indexOf(id) < 0)
        if (heroAppeared && !tv.screenState.userPressedKey && tv.home.continueEntries.length === 0
                && tv.home.favoriteItems.length === 0) {
            tv.screenState.frozenRowIds = null
            tv.screenState.frozenRowId = ""
            tv.focusHero()
        } else if (feedArrived && tv.screenState.frozenRowId.length === 0 && inRows) {
            const id = tv.focusedRowId()
            if (id.length > 0 && tv.oldRowIds.indexOf(id) >= 0) {
                tv.screenState.frozenRowIds = tv.oldRowIds
                tv.screenState.frozenRowId = id
            }
        }
        if (heroAppeared) {
            if (Motion.motionDuration(560) > 0) {
                tv.rowAnimation = 0
                rowEntrance.restart()
            }
        }
        tv.rebuildRows()
        tv.hadHero = tv.hasHero
        tv.wasPending = tv.home.feedPending
        tv.oldRowIds = newIds
    }
    // Where a row stands in its own part of the entrance: from 0.1 × its place, 0.5 long, both
    // held within the entrance, so the rows far down are whole once it has run.
    function rowReveal(animation, position) {
        const start = Math.min(1, 0.1 * position)
        const end = Math.min(1, start + 0.5)
        if (end <= start)
            return animation >= end ? 1 : 0
        return Math.max(0, Math.min(1, (animation - start) / (end - start)))
    }
    NumberAnimation {
        id: rowEntrance
        target: tv
        property: "rowAnimation"
        from: 0
        to: 1
        duration: Motion.motionDuration(560)
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]
    }

    Flickable {
        id: scroll
        objectName: "tv-home:scroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds
        interactive: false
        clip: true
        onContentYChanged: if (tv.artChannel) tv.artChannel.setScrollOffset(tv, scroll.contentY)

        NumberAnimation {
            id: scrollTop
            target: scroll
            property: "contentY"
            to: 0
            duration: Motion.motionDuration(340)
            easing.type: Easing.Bezier
            easing.bezierCurve: [0.215, 0.61, 0.355, 1, 1, 1]
        }

        Column {
            id: column
            width: scroll.width

            Item {
                objectName: "home:billboard-slot"
                width: column.width
                height: tv.hasHero || tv.home.feedPending ? tv.billboardHeight : 0
                visible: height > 0

                // Outside the TV shell (which draws it behind the page) the art is drawn here.
                ArtworkImage {
                    anchors.fill: parent
                    visible: !tv.artChannel && tv.heroItem !== null
                    source: tv.heroItem ? (tv.heroItem.backdropUrl || tv.heroItem.posterUrl || "") : ""
                }
                Rectangle {
                    anchors.fill: parent
                    visible: tv.hasHero
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.75) }
                        GradientStop { position: 0.6; color: Qt.rgba(0, 0, 0, 0.15) }
                        GradientStop { position: 1; color: "transparent" }
                    }
                }

                HeroCarousel {
                    id: hero
                    objectName: "home:billboard-fade"
                    anchors.fill: parent
                    visible: tv.hasHero
                    opacity: tv.rowAnimation
                    items: tv.heroItems
                    index: tv.screenState.heroIndex
                    logoUrl: tv.heroPreview.logoUrl
                    logoPending: tv.heroPreview.logoPending
                    logoFor: tv.heroPreview.contentId
                    playBusy: tv.heroItem !== null && tv.home.busyId === tv.heroItem.id
                    isFavorite: tv.heroItem !== null && tv.home.favoriteIds.indexOf(tv.heroItem.id) >= 0
                    showInfo: tv.heroItem !== null && tv.heroItem.mediaType !== "tv"
                    onIndexRequested: (index) => {
                        tv.screenState.heroIndex = index
                        if (tv.screenState.heroFocused)
                            tv.previewItem(tv.heroItem)
                    }
                    onHeroFocusChanged: (focused) => {
                        tv.screenState.heroFocused = focused
                        if (!focused)
                            return
                        if (scroll.contentY > 0) {
                            scrollTop.from = scroll.contentY
                            scrollTop.restart()
                        }
                        tv.showCardArt(null)
                        tv.previewItem(tv.heroItem)
                    }
                    onPlay: (item) => tv.playRequested(item)
                    onInfo: (item) => tv.openRequested(item)
                    onToggleFavorite: (item) => tv.home.toggleFavorite(item)
                    trailing: HomeBanners {
                        width: 700
                        model: tv.home
                        tv: true
                        onNavigate: (location) => tv.navigate(location)
                    }
                }
            }

            FocusScope {
                id: rowsGroup
                objectName: "home:rows"
                width: column.width
                height: rowsColumn.height + 12 + 28

                Keys.onPressed: (event) => {
                    // A held Back repeats; a fresh press means its release went elsewhere.
                    if (tv.screenState.backKeyHeld && event.isAutoRepeat) {
                        event.accepted = true
                        return
                    }
                    tv.screenState.backKeyHeld = false
                    tv.screenState.userPressedKey = true
                    if ((event.key === Qt.Key_Escape || event.key === Qt.Key_Back) && tv.hasHero) {
                        tv.screenState.backKeyHeld = true
                        tv.focusHero()
                        event.accepted = true
                    }
                }
                Keys.onReleased: (event) => {
                    if (tv.screenState.backKeyHeld && (event.key === Qt.Key_Escape || event.key === Qt.Key_Back) && !event.isAutoRepeat) {
                        tv.screenState.backKeyHeld = false
                        event.accepted = true
                    }
                }

                Column {
                    id: rowsColumn
                    x: 30
                    y: 12
                    width: rowsGroup.width - 30 - 48

                    // Without a hero the messages lead the rows, 16 above the first.
                    Item {
                        objectName: "home:leading-banners"
                        visible: !tv.hasHero && !tv.home.feedPending
                        width: rowsColumn.width
                        height: leadingBanners.height + 16
                        HomeBanners {
                            id: leadingBanners
                            width: rowsColumn.width
                            model: tv.home
                            tv: true
                            onNavigate: (location) => tv.navigate(location)
                        }
                    }

                    Repeater {
                        model: rowModel
                        // Arrow Up on the first row goes back to the hero's Play, wherever the
                        // focused card stands; the other rows move by the ordinary rules.
                        delegate: FirstRowUpKeyWrapper {
                            id: rowSlot
                            required property var model
                            required property int index
                            objectName: "home:row-slot:" + rowSlot.model.key
                            width: rowsColumn.width
                            // Each row keeps 22 under it.
                            height: homeRow.height + 22
                            enabled: rowSlot.index === 0 && tv.hasHero
                            onUpPressed: tv.focusHero()

                            BrowseRow {
                                id: homeRow
                                objectName: rowSlot.model.key
                                rowId: rowSlot.model.rowId
                                kind: rowSlot.model.kind
                                title: rowSlot.model.title
                                width: rowsColumn.width
                                items: tv.rowItemsOf(rowSlot.model.key, rowSlot.model.revision)
                                busyId: tv.home.busyId
                                // The first row takes the focus when there is no hero to take it.
                                autofocusFirst: !tv.hasHero && rowSlot.index === 0 && homeRow.rowId !== "trending"
                                reveal: tv.rowReveal(tv.rowAnimation, rowSlot.index)
                                onActivated: (item) => homeRow.kind === "addon" ? tv.addonOpenRequested(item)
                                                                                  : tv.openRequested(item)
                                onResumed: (entry) => tv.home.resume(entry.contentId)
                                onEntryOpened: (entry) => tv.openRequested(entry.item)
                                onCardFocused: (item) => homeRow.kind === "continue" ? tv.showCardArt(item) : tv.previewItem(item)
                            }
                        }
                    }
                }
            }

            // While the home settles, the page's focus entry, so the focus stays in the page
            // until the rows can take it; when it goes with the focus, the shell gives the
            // focus back to the page.
            Loader {
                id: settlingAnchor
                active: tv.screenState.settling
                // By its file: an inline component of this bound file cannot be made by a Loader
                // here, and the anchor silently never came.
                source: "qrc:/Ostrel/Design/qml/HomeSettlingAnchor.qml"
                onLoaded: {
                    settlingAnchor.item.objectName = "home:settling-anchor"
                    settlingAnchor.item.focusId = "home:settling-anchor"
                }
            }
        }
    }
}
