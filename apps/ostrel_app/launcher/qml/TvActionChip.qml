// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Launcher

// A pill of a TV details page's actions: the hero's ghost pill with its icon and label, 52
// high as the TV's play button, in the page's focus region.
LabeledActionButton {
    style: "ghost"
    region: "tv-page"
    implicitHeight: 52
}
