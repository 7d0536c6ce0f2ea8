// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

pragma ComponentBehavior: Bound
import QtQuick
import Ostrel.Design

// The artwork behind the pages, under fixed scrims in the backdrop colour. A new picture
// cross-fades over the old one in 420 ms; the same picture again changes nothing. Two slots
// take turns, so the old one is still there while the new one comes in.
Item {
    id: ambient

    property string source
    // The picture's id; the address stands for it when none is given.
    property string imageKey
    readonly property string key: ambient.source.length === 0 ? "ambient:none"
        : ambient.imageKey.length > 0 ? ambient.imageKey : ambient.source
    // Names the slots "<slotName>:0" and "<slotName>:1".
    property string slotName: "ambient"
    property int slot: 0
    property string sourceA
    property string sourceB
    property string shownKey

    function show() {
        if (ambient.key === ambient.shownKey)
            return
        ambient.shownKey = ambient.key
        if (ambient.slot === 0) {
            ambient.sourceB = ambient.source
            ambient.slot = 1
        } else {
            ambient.sourceA = ambient.source
            ambient.slot = 0
        }
    }
    // A moment later, so that a picture and its key changed together are read as one.
    onKeyChanged: later.restart()
    Timer {
        id: later
        interval: 0
        onTriggered: ambient.show()
    }
    Component.onCompleted: ambient.show()

    Repeater {
        model: 2
        delegate: Image {
            id: picture
            required property int index
            readonly property bool current: ambient.slot === picture.index
            readonly property string address: picture.index === 0 ? ambient.sourceA : ambient.sourceB
            objectName: ambient.slotName + ":" + picture.index
            anchors.fill: parent
            source: picture.address
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            z: picture.current ? 1 : 0
            opacity: picture.current && picture.address.length > 0 ? 1 : 0
            Behavior on opacity {
                NumberAnimation {
                    duration: Motion.motionDuration(420)
                    easing.type: Easing.Bezier
                    easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
                }
            }
        }
    }

    // Fixed scrims: the start side and the foot sink into the backdrop colour.
    Rectangle {
        anchors.fill: parent
        z: 2
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(0.035, 0.043, 0.067, 0.55) }
            GradientStop { position: 0.6; color: Qt.rgba(0.035, 0.043, 0.067, 0) }
        }
    }
    Rectangle {
        anchors.fill: parent
        z: 2
        gradient: Gradient {
            GradientStop { position: 0.5; color: Qt.rgba(0.035, 0.043, 0.067, 0) }
            GradientStop { position: 1; color: "#090B11" }
        }
    }
}
