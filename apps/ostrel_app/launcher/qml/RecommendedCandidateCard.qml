// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick

// The stream "Where to watch" plays first: the best ranked of those the filter keeps, under the
// heading "Recommended".
StreamPickerItem {
    highlighted: true
}
