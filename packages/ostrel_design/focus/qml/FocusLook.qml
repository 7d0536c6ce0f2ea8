pragma Singleton
import QtQuick

// Look of the focus frame and the focusable rows, in one place until the design theme
// provides these values.
QtObject {
    readonly property color veilColor: Qt.rgba(1, 1, 1, 0.10)
    readonly property color ringColor: "#ffffff"
    readonly property real ringWidth: 2.5
    readonly property int focusDuration: 120
    // cubic (0, 0, 0.58, 1)
    readonly property var focusCurve: [0, 0, 0.58, 1, 1, 1]

    readonly property color textColor: "#ffffff"
    readonly property color subtitleColor: Qt.rgba(1, 1, 1, 0.70)
    readonly property color chevronColor: Qt.rgba(1, 1, 1, 0.40)
    readonly property color dividerColor: Qt.rgba(1, 1, 1, 0.05)
    readonly property color hoverColor: Qt.rgba(1, 1, 1, 0.06)
    readonly property int hoverDuration: 140
    readonly property int shapeDuration: 200
    readonly property int titleSize: 17
    readonly property int bodySize: 14
    readonly property real sectionRadius: 12
}
