// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Shell

// The routes before the signed-in app: the onboarding (landing, sign-in, sources, first
// profile) or the start-up profile choice, with back walking their pages.
FocusScope {
    id: frame
    objectName: "gate:routes"

    property string routes: "onboarding"
    property var pinProfileId

    readonly property AppShellState shellState: AppShellState {
        routes: frame.routes
        pinProfileId: frame.pinProfileId
        reduceMotion: Theme.reduceMotion
    }

    Keys.onEscapePressed: (event) => { event.accepted = frame.shellState.back() }
    Keys.onBackPressed: (event) => { event.accepted = frame.shellState.back() }

    PageStack {
        objectName: "gate:page-stack"
        anchors.fill: parent
        shell: frame.shellState
        focus: true
        // Pages with a back bar keep clear of the window's own title strip.
        startupRoutes: true
        topBarHeight: Theme.tv ? 0 : 68
    }
}
