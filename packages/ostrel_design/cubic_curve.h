// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QEasingCurve>
#include <QVariantList>

namespace ostrel {

// A timing curve from (0, 0) to (1, 1) with control points (x1, y1) and (x2, y2).
struct CubicCurve {
    double x1 = 0;
    double y1 = 0;
    double x2 = 1;
    double y2 = 1;

    // The curve's value at time t (clamped to 0..1).
    double transform(double t) const;
    // The curve applied over [begin, end] of t: 0 before, 1 after.
    double interval(double t, double begin, double end) const;

    QEasingCurve toEasingCurve() const;
    // The list an animation's easing.bezierCurve takes.
    QVariantList toBezierList() const;

    friend constexpr bool operator==(const CubicCurve&, const CubicCurve&) = default;
};

} // namespace ostrel
