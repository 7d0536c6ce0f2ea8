// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "cubic_curve.h"

#include <QPointF>

#include <cmath>

namespace ostrel {

namespace {

// With the ends fixed at 0 and 1 the first term drops out and the last is plain t³. Serves both
// axes: x with (x1, x2), y with (y1, y2).
double bezier(double t, double p1, double p2)
{
    const double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

// Derivative of bezier() by t, the divisor of the Newton step in transform().
double bezierSlope(double t, double p1, double p2)
{
    const double u = 1 - t;
    return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}

} // namespace

double CubicCurve::transform(double t) const
{
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    // Find the curve parameter whose x is t: Newton first, bisection when the slope is flat.
    double s = t;
    for (int i = 0; i < 8; ++i) {
        const double error = bezier(s, x1, x2) - t;
        if (std::abs(error) < 1e-7)
            return bezier(s, y1, y2);
        const double slope = bezierSlope(s, x1, x2);
        // Dividing by a slope near zero would throw s far off the curve.
        if (std::abs(slope) < 1e-6)
            break;
        s -= error / slope;
    }
    double low = 0;
    double high = 1;
    // Starts again from t, since Newton may have left 0..1. The halving relies on x rising with s,
    // which holds while x1 and x2 lie in 0..1.
    s = t;
    for (int i = 0; i < 60; ++i) {
        const double x = bezier(s, x1, x2);
        if (std::abs(x - t) < 1e-7)
            break;
        if (x < t)
            low = s;
        else
            high = s;
        s = (low + high) / 2;
    }
    return bezier(s, y1, y2);
}

double CubicCurve::interval(double t, double begin, double end) const
{
    // An empty or reversed span becomes a step at begin instead of a division by zero: begin = end
    // = 0.5 gives 1 at t = 0.5.
    if (end <= begin)
        return t < begin ? 0 : 1;
    return transform((t - begin) / (end - begin));
}

QEasingCurve CubicCurve::toEasingCurve() const
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

QVariantList CubicCurve::toBezierList() const { return {x1, y1, x2, y2, 1.0, 1.0}; }

} // namespace ostrel
