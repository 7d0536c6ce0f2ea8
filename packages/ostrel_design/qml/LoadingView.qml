// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The whole area in the backdrop colour with the large colour loader in its centre.
Rectangle {
    color: Theme.backdrop

    LoadingIndicator {
        objectName: "loading-view:loader"
        anchors.centerIn: parent
        sizeClass: "xl"
    }
}
