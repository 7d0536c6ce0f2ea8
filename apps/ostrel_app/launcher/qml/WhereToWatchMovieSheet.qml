// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Launcher

// "Where to watch" of a film over its page.
WhereToWatchPanel {
    id: sheet
    required property DetailsPageModel details

    model: sheet.details
}
