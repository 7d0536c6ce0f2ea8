// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

import QtQuick
import Ostrel.Titles

// The billboard's title logo: always two lines of text when the logo is missing, set wider than
// the logo itself would be; the logo fades in a little slower.
TitleLogo {
    id: logo
    maxLines: 2
    textWidth: logo.logoWidth + 120
    logoFadeDuration: 220
}
