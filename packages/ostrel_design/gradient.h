// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Gradients as values: linear or radial, over the whole box they fill, with points given in the
// box's alignment space (-1..1 on both axes, 0 the centre). Two lists are equal when their
// gradients are equal element by element, which is what the raster cache keys on.

#include <QBrush>
#include <QList>
#include <QPointF>
#include <QRgb>
#include <QVariant>

#include <vector>

namespace ostrel {

struct GradientStop {
    double position = 0;
    QRgb color = 0;
    friend bool operator==(const GradientStop&, const GradientStop&) = default;
};

struct Gradient {
    enum class Kind { linear, radial };

    Kind kind = Kind::linear;
    QPointF begin{0, -1}; // linear
    QPointF end{0, 1}; // linear
    QPointF center{0, 0}; // radial
    double radius = 0.5; // radial, a fraction of the box's shorter side
    bool repeat = false; // beyond the ends: repeat, else clamp
    std::vector<GradientStop> stops;

    // The brush that paints this gradient over `rect`; right-to-left mirrors nothing here since
    // our recipes use absolute alignments, but the direction stays part of the layer's key.
    QBrush brush(const QRectF& rect) const;
    Gradient alphaScaled(double factor) const;

    friend bool operator==(const Gradient&, const Gradient&) = default;
};

using GradientList = std::vector<Gradient>;

size_t qHash(const Gradient& layer, size_t seed = 0);
size_t qHash(const GradientList& list, size_t seed = 0);

// The QML form of a list: [{type: "linear", begin: [x, y], end: [x, y], stops: [[0, "#FF101119"],
// ...], repeat: false}, {type: "radial", center: [x, y], radius: 0.8, stops: [...]}]. Entries that
// cannot be read are skipped; stops without positions are spread evenly.
GradientList gradientListFromVariant(const QVariant& value);
QVariantList gradientListToVariant(const GradientList& list);

// Paints the list in order over `rect`.
void paintGradients(class QPainter& painter, const GradientList& list, const QRectF& rect);

// The recipes of the page backdrops.
GradientList pageBackdropGradients(double intensity);
// The one stack the app keeps for the page backdrop (intensity 1), made once.
const GradientList& backdropGradientLayers();
GradientList searchBackdropGradients();
GradientList artworkPlaceholderGradients();

} // namespace ostrel
