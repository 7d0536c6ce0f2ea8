// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The page stack's flying picture: while a page opened with a tag comes in or goes back, the
// picture of that tag flies above both pages from where the page below shows it to where the
// moving page shows it, following the route's progress. Its corners go from 14 to 0 as the page
// comes in and from 0 to 14 as it goes back. Both pictures are hidden until it lands.
Item {
    id: flight
    objectName: "shared-element-flight"

    // The page that moves (its delegate, with `progress` and `sharedElement(tag)`), the page
    // under it and the tag; null while nothing flies. The stack calls follow() as the page moves.
    property var page: null
    property var below: null
    property string tag
    property bool pushing: true
    readonly property bool active: flight.page !== null && flight.from !== null && flight.to !== null
    property SharedElement from: null
    property SharedElement to: null
    property real radius: 0
    // The standard motion curve, flipped on the way back so the picture retraces its path.
    readonly property var curve: [0.4, 0.0, 0.2, 1.0, 1, 1]

    function start(page, below, tag, pushing) {
        flight.land()
        flight.page = page
        flight.below = below
        flight.tag = tag
        flight.pushing = pushing
        flight.follow()
    }
    // The picture is at its place: both pages show their own again.
    function land() {
        if (flight.from)
            flight.from.flying = false
        if (flight.to)
            flight.to.flying = false
        flight.from = null
        flight.to = null
        flight.page = null
        flight.below = null
    }
    function follow() {
        if (!flight.page)
            return
        const progress = flight.page.progress
        if ((flight.pushing && progress >= 1) || (!flight.pushing && progress <= 0)) {
            flight.land()
            return
        }
        // The page that comes in builds its picture a moment after it starts moving.
        const a = flight.below ? flight.below.sharedElement(flight.tag) : null
        const b = flight.page.sharedElement(flight.tag)
        if (a !== flight.from || b !== flight.to) {
            if (flight.from)
                flight.from.flying = false
            if (flight.to)
                flight.to.flying = false
            flight.from = a && b ? a : null
            flight.to = a && b ? b : null
        }
        if (!flight.from)
            return
        flight.from.flying = true
        flight.to.flying = true
        const s = flight.from.mapToItem(flight, 0, 0, flight.from.width, flight.from.height)
        const e = flight.to.mapToItem(flight, 0, 0, flight.to.width, flight.to.height)
        const k = flight.pushing ? Theme.ease(flight.curve, progress) : 1 - Theme.ease(flight.curve, 1 - progress)
        flight.radius = 14 * (1 - progress)
        picture.x = s.x + (e.x - s.x) * k
        picture.y = s.y + (e.y - s.y) * k
        picture.width = s.width + (e.width - s.width) * k
        picture.height = s.height + (e.height - s.height) * k
    }

    ArtworkImage {
        id: picture
        objectName: "shared-element-flight:picture"
        visible: flight.active
        source: flight.from ? flight.from.source : ""
        fit: "cover"
        // The size the tagged pictures are decoded at, so the cached picture is used.
        fixedWidth: 420
        radius: flight.radius
        fadeDuration: 0
        placeholder: null
    }
}
