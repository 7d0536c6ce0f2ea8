// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Launcher

// "Where to watch" of the details actions: the pill that opens the title's streams (a page of
// its own on TV, a dialog or a sheet elsewhere).
LabeledActionButton {
    key: "detail:sources"
    icon: "icon.source"
    label: L10n.text("Where to watch", "Où regarder")
}
