// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick

// Holds the focus for what it wraps (never takes it by itself): the content binds to `focused`,
// and each change of it while shown says `focusChange`.
FocusScope {
    id: builder

    default property alias content: holder.data
    property bool focused: false

    signal focusChange(bool focused)

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    onActiveFocusChanged: {
        if (builder.activeFocus === builder.focused || !builder.visible)
            return
        builder.focused = builder.activeFocus
        builder.focusChange(builder.focused)
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
