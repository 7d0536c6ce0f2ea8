// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma Singleton
import QtQuick
import Ostrel.Design.Focus

// Look of the focus frame and the focusable rows. Durations are zero while the app's
// reduce-motion setting is on (FocusMotion follows the design theme).
QtObject {
    readonly property color veilColor: Qt.rgba(1, 1, 1, 0.10)
    readonly property color ringColor: "#ffffff"
    readonly property real ringWidth: 2.5
    readonly property int focusDuration: FocusMotion.reduceMotion ? 0 : 120
    // cubic (0, 0, 0.58, 1)
    readonly property var focusCurve: [0, 0, 0.58, 1, 1, 1]

    readonly property color textColor: "#ffffff"
    readonly property color subtitleColor: Qt.rgba(1, 1, 1, 0.70)
    readonly property color chevronColor: Qt.rgba(1, 1, 1, 0.40)
    readonly property color dividerColor: Qt.rgba(1, 1, 1, 0.05)
    readonly property color hoverColor: Qt.rgba(1, 1, 1, 0.06)
    readonly property int hoverDuration: FocusMotion.reduceMotion ? 0 : 140
    readonly property int shapeDuration: FocusMotion.reduceMotion ? 0 : 200
    // The design's text family, which the section tiles' title and subtitle are set in.
    readonly property string textFamily: "Inter"
    readonly property int titleSize: 17
    readonly property int bodySize: 14
    readonly property real sectionRadius: 12
}
