// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Account

// The round avatar of a profile: a pattern drawn from the avatar key in its preset's style and
// palette. The same key always draws the same picture, at any size.
Item {
    id: avatar

    property string avatarKey
    property real size: 40
    property color ringColor: "transparent"
    property real ringWidth: 0
    property color background: "transparent"

    readonly property var look: AvatarKeys.look(avatarKey)

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size

    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: avatar.background
        border.width: avatar.ringWidth
        border.color: avatar.ringColor
    }

    Canvas {
        id: canvas
        objectName: "profile-avatar:canvas"
        readonly property real inset: avatar.size * 0.04
        x: inset
        y: inset
        width: avatar.size - 2 * inset
        height: width
        antialiasing: true
        renderTarget: Canvas.Image

        onPaint: {
            const ctx = getContext("2d")
            const s = width
            ctx.reset()
            if (s <= 0)
                return
            ctx.save()
            ctx.beginPath()
            ctx.arc(s / 2, s / 2, s / 2, 0, 2 * Math.PI)
            ctx.closePath()
            ctx.clip()
            // Unit square drawing: every shape is a fraction of the side.
            ctx.scale(s, s)
            const colors = avatar.look.colors
            let state = avatar.look.hash >>> 0
            function random() {
                // mulberry32: a small generator that gives the same numbers for the same seed.
                state = (state + 0x6D2B79F5) >>> 0
                let t = state
                t = Math.imul(t ^ (t >>> 15), t | 1)
                t ^= t + Math.imul(t ^ (t >>> 7), t | 61)
                return ((t ^ (t >>> 14)) >>> 0) / 4294967296
            }
            function pick() { return colors[Math.floor(random() * 5) % 5] }
            ctx.fillStyle = colors[4]
            ctx.fillRect(0, 0, 1, 1)
            const style = avatar.look.style
            if (style === 1) {
                // Rings around a point off the centre.
                const cx = 0.3 + random() * 0.4, cy = 0.3 + random() * 0.4
                for (let r = 1.1; r > 0.05; r -= 0.12 + random() * 0.08) {
                    ctx.beginPath()
                    ctx.arc(cx, cy, r, 0, 2 * Math.PI)
                    ctx.fillStyle = pick()
                    ctx.fill()
                }
            } else if (style === 2) {
                // Diagonal bands.
                ctx.rotate((random() - 0.5) * 1.4)
                let x = -1
                while (x < 2) {
                    const w = 0.08 + random() * 0.22
                    ctx.fillStyle = pick()
                    ctx.fillRect(x, -1, w, 3)
                    x += w
                }
            } else if (style === 3) {
                // Overlapping discs.
                for (let i = 0; i < 7; ++i) {
                    ctx.beginPath()
                    ctx.arc(random(), random(), 0.15 + random() * 0.35, 0, 2 * Math.PI)
                    ctx.globalAlpha = 0.75 + random() * 0.25
                    ctx.fillStyle = pick()
                    ctx.fill()
                }
                ctx.globalAlpha = 1
            } else if (style === 4) {
                // A mosaic of triangles.
                const n = 4
                for (let row = 0; row < n; ++row) {
                    for (let col = 0; col < n; ++col) {
                        const x0 = col / n, y0 = row / n, d = 1 / n
                        ctx.fillStyle = pick()
                        ctx.fillRect(x0, y0, d, d)
                        ctx.beginPath()
                        if (random() < 0.5) {
                            ctx.moveTo(x0, y0); ctx.lineTo(x0 + d, y0); ctx.lineTo(x0, y0 + d)
                        } else {
                            ctx.moveTo(x0 + d, y0); ctx.lineTo(x0 + d, y0 + d); ctx.lineTo(x0, y0)
                        }
                        ctx.closePath()
                        ctx.fillStyle = pick()
                        ctx.fill()
                    }
                }
            } else {
                // Waves stacked from the top.
                let y = 0
                while (y < 1.1) {
                    const amp = 0.03 + random() * 0.06, phase = random() * Math.PI * 2
                    ctx.beginPath()
                    ctx.moveTo(0, 1.2)
                    for (let x = 0; x <= 1.001; x += 0.05)
                        ctx.lineTo(x, y + Math.sin(x * 6.3 + phase) * amp)
                    ctx.lineTo(1, 1.2)
                    ctx.closePath()
                    ctx.fillStyle = pick()
                    ctx.fill()
                    y += 0.12 + random() * 0.1
                }
            }
            ctx.restore()
        }

        onWidthChanged: requestPaint()
        Connections {
            target: avatar
            function onLookChanged() { canvas.requestPaint() }
        }
    }
}
