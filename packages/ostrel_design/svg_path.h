// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QPainterPath>
#include <QStringView>

namespace ostrel {

// Parses SVG path data (M, L, H, V, C, S, Q, T, Z, absolute and relative) into a path. Arcs are
// not used by our artwork and draw as a line to their end point. Malformed data ends the path
// where it stops making sense; an empty text gives an empty path.
QPainterPath parseSvgPath(QStringView data);

} // namespace ostrel
