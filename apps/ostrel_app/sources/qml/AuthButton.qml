// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Design

// The onboarding's buttons: "primary" (filled), "secondary" (outlined) or "text", sized for
// the form factor; compact ones take their own width.
DesignButton {
    id: button

    property string formFactor: Theme.surface
    property string authStyle: "primary"
    property bool compact: false

    readonly property bool tvSized: formFactor === "tv"
    readonly property real buttonHeight: tvSized ? 68 : formFactor === "desktop" ? 56 : 54
    readonly property real paddingV: tvSized ? 20 : 16

    kind: authStyle === "primary" ? "filled" : authStyle === "secondary" ? "outlined" : "text"
    implicitHeight: authStyle === "text" ? Math.max(40, font.pixelSize * 1.4 + 2 * verticalPadding) : buttonHeight
    horizontalPadding: authStyle === "text" ? 12 : compact ? 28 : 0
    verticalPadding: authStyle === "text" ? Math.max(paddingV - 8, 8) : paddingV
    font.family: Theme.label1.font.family
    font.pixelSize: authStyle === "text" ? (tvSized ? 19 : 15) : (tvSized ? 21 : 16)
    font.weight: authStyle === "text" ? Font.DemiBold : Font.Bold
}
