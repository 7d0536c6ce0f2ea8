// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Core
import Ostrel.Design
import Ostrel.Guide

// qmllint disable unqualified

// How many of the live channels have a guide, and since when, or that it was never measured.
Rectangle {
    id: coverageCard
    objectName: "guide:coverage"

    required property GuideSettingsState guides

    height: coverageColumn.implicitHeight + 40
    radius: Theme.radiusGroup
    color: Theme.white04
    Column {
        id: coverageColumn
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 8
        Text {
            textFormat: Text.PlainText
            objectName: "guide:coverage-percent"
            visible: coverageCard.guides.coverageMeasured
            text: coverageCard.guides.coveragePercent
            font: Theme.headline2.font
            color: Theme.textPrimary
        }
        Text {
            textFormat: Text.PlainText
            objectName: "guide:coverage-line"
            visible: coverageCard.guides.coverageMeasured
            width: parent.width
            wrapMode: Text.Wrap
            text: coverageCard.guides.coverageLine
            font: Theme.body2.font
            color: Theme.textPrimary
        }
        Text {
            textFormat: Text.PlainText
            visible: coverageCard.guides.coverageMeasured
            text: coverageCard.guides.coverageTime
            font: Theme.body3.font
            color: Theme.white70
        }
        ProgressBarThin {
            visible: coverageCard.guides.coverageMeasured
            width: parent.width
            value: coverageCard.guides.coverageRatio
        }
        Text {
            textFormat: Text.PlainText
            objectName: "guide:coverage-none"
            visible: !coverageCard.guides.coverageMeasured
            text: L10n.text("Coverage not measured yet.", "Couverture pas encore mesurée.")
            font: Theme.body2.font
            color: Theme.white70
        }
    }
}
