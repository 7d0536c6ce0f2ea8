// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "gradient.h"

#include "design_tokens.h"

#include <QColor>
#include <QHashFunctions>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace ostrel {

namespace {

// Keeps gradients as size-independent layers and turns them into brushes for a given rectangle.
// Points are alignments, with 0 at the centre and -1 and 1 at the edges, resolved only when brush
// is called, so one list fits every size. gradientListFromVariant reads layers from QML values and
// gradientListToVariant writes them in a form it can read back. The remaining functions build
// fixed lists in paint order: paintGradients fills from first to last, so later layers lie on top.
QPointF pointIn(const QRectF& rect, QPointF alignment)
{
    // In a 200 by 100 rectangle at the origin, alignment {-0.5, 1} gives x = 100 - 0.5 * 100 = 50
    // and y = 50 + 50 = 100.
    return {rect.center().x() + alignment.x() * rect.width() / 2,
            rect.center().y() + alignment.y() * rect.height() / 2};
}

void applyStops(QGradient& gradient, const std::vector<GradientStop>& stops)
{
    QGradientStops out;
    // Positions outside 0..1 are moved to the nearest end, since QGradient does not accept them.
    for (const GradientStop& stop : stops)
        out.append({std::clamp(stop.position, 0.0, 1.0), QColor::fromRgba(stop.color)});
    gradient.setStops(out);
    gradient.setSpread(QGradient::PadSpread);
}

// Takes a list of two numbers, a point value or a map with x and y, where a missing y reads as 0.
// Everything else, text included, gives the fallback, which for the callers here is the layer's
// default.
QPointF readPoint(const QVariant& value, QPointF fallback)
{
    const QVariantList list = value.toList();
    if (list.size() >= 2)
        return {list[0].toDouble(), list[1].toDouble()};
    if (value.canConvert<QPointF>() && value.typeId() != QMetaType::QString)
        return value.toPointF();
    const QVariantMap map = value.toMap();
    if (map.contains(QStringLiteral("x")))
        return {map.value(QStringLiteral("x")).toDouble(), map.value(QStringLiteral("y")).toDouble()};
    return fallback;
}

QRgb readColor(const QVariant& value)
{
    if (value.typeId() == QMetaType::QColor)
        return value.value<QColor>().rgba();
    const QColor color = QColor::fromString(value.toString());
    // A colour that cannot be read becomes 0, which is fully transparent, so its stop stays in the
    // gradient.
    return color.isValid() ? color.rgba() : 0;
}

QRgb scaleAlpha(QRgb color, double factor)
{
    // QRgb holds colour that is not premultiplied, so only alpha has to change. Alpha 66 at factor
    // 0.45 gives 29.7, rounded to 30; factors above 1 stop at 255.
    const int alpha = int(std::lround(std::clamp(qAlpha(color) * factor, 0.0, 255.0)));
    return qRgba(qRed(color), qGreen(color), qBlue(color), alpha);
}

} // namespace

QBrush Gradient::brush(const QRectF& rect) const
{
    if (kind == Kind::linear) {
        QLinearGradient gradient(pointIn(rect, begin), pointIn(rect, end));
        applyStops(gradient, stops);
        // Must follow applyStops, which sets the spread to pad.
        if (repeat)
            gradient.setSpread(QGradient::RepeatSpread);
        return gradient;
    }
    // The radius is a fraction of the shorter side: 0.8 in a 1920 by 1080 rectangle is 864. The
    // gradient stays a circle whatever the shape of the rectangle.
    QRadialGradient gradient(pointIn(rect, center), radius * std::min(rect.width(), rect.height()));
    applyStops(gradient, stops);
    if (repeat)
        gradient.setSpread(QGradient::RepeatSpread);
    return gradient;
}

Gradient Gradient::alphaScaled(double factor) const
{
    Gradient copy = *this;
    for (GradientStop& stop : copy.stops)
        stop.color = scaleAlpha(stop.color, factor);
    return copy;
}

// Fields of both kinds enter the hash, so two linear layers that differ only in their unused
// radius normally hash differently.
size_t qHash(const Gradient& layer, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, int(layer.kind));
    seed = combine(seed, layer.begin.x());
    seed = combine(seed, layer.begin.y());
    seed = combine(seed, layer.end.x());
    seed = combine(seed, layer.end.y());
    seed = combine(seed, layer.center.x());
    seed = combine(seed, layer.center.y());
    seed = combine(seed, layer.radius);
    seed = combine(seed, layer.repeat);
    for (const GradientStop& stop : layer.stops) {
        seed = combine(seed, stop.position);
        seed = combine(seed, stop.color);
    }
    return seed;
}

size_t qHash(const GradientList& list, size_t seed)
{
    QtPrivate::QHashCombine combine;
    for (const Gradient& layer : list)
        seed = combine(seed, qHash(layer));
    return seed;
}

// Items that are not maps, have an unknown type or end up without stops are skipped and the others
// kept, so the result can be shorter than the input or empty. A missing type means linear, and
// missing geometry keeps the layer's defaults.
GradientList gradientListFromVariant(const QVariant& value)
{
    GradientList list;
    QVariantList items = value.toList();
    // A lone map counts as a list of one layer.
    if (value.typeId() == QMetaType::QVariantMap)
        items = {value};
    for (const QVariant& item : items) {
        const QVariantMap map = item.toMap();
        if (map.isEmpty())
            continue;
        Gradient layer;
        const QString type = map.value(QStringLiteral("type"), QStringLiteral("linear")).toString();
        if (type == u"radial")
            layer.kind = Gradient::Kind::radial;
        else if (type != u"linear")
            continue;
        layer.begin = readPoint(map.value(QStringLiteral("begin")), layer.begin);
        layer.end = readPoint(map.value(QStringLiteral("end")), layer.end);
        layer.center = readPoint(map.value(QStringLiteral("center")), layer.center);
        layer.radius = map.value(QStringLiteral("radius"), layer.radius).toDouble();
        layer.repeat = map.value(QStringLiteral("repeat")).toBool();
        const QVariantList stops = map.value(QStringLiteral("stops")).toList();
        for (qsizetype i = 0; i < stops.size(); ++i) {
            const QVariant& stop = stops[i];
            // A stop is either a pair of position and colour or a bare colour. A pair made only of
            // strings may arrive as a string list, so both list types are checked.
            const bool isPair = stop.typeId() == QMetaType::QVariantList || stop.typeId() == QMetaType::QStringList;
            const QVariantList pair = isPair ? stop.toList() : QVariantList();
            // Bare colours are spread evenly by index: three of them land at 0, 0.5 and 1. A
            // single stop gets 0, which avoids dividing by zero. In a mixed list the pairs count
            // towards the index too.
            const double even = stops.size() > 1 ? double(i) / double(stops.size() - 1) : 0;
            if (pair.size() >= 2)
                layer.stops.push_back({pair[0].toDouble(), readColor(pair[1])});
            else
                layer.stops.push_back({even, readColor(stop)});
        }
        if (layer.stops.empty())
            continue;
        list.push_back(std::move(layer));
    }
    return list;
}

// Only the geometry that the layer's kind uses is written. Reading the result back gives the other
// kind's fields their defaults, whatever they held before.
QVariantList gradientListToVariant(const GradientList& list)
{
    QVariantList out;
    for (const Gradient& layer : list) {
        QVariantMap map;
        QVariantList stops;
        // The QVariant wrapper keeps the pair together as one element; appending the bare list
        // would add position and colour as two separate entries.
        for (const GradientStop& stop : layer.stops)
            stops.append(QVariant(QVariantList{stop.position, QColor::fromRgba(stop.color)}));
        map.insert(QStringLiteral("stops"), stops);
        map.insert(QStringLiteral("repeat"), layer.repeat);
        if (layer.kind == Gradient::Kind::linear) {
            map.insert(QStringLiteral("type"), QStringLiteral("linear"));
            map.insert(QStringLiteral("begin"), QVariantList{layer.begin.x(), layer.begin.y()});
            map.insert(QStringLiteral("end"), QVariantList{layer.end.x(), layer.end.y()});
        } else {
            map.insert(QStringLiteral("type"), QStringLiteral("radial"));
            map.insert(QStringLiteral("center"), QVariantList{layer.center.x(), layer.center.y()});
            map.insert(QStringLiteral("radius"), layer.radius);
        }
        out.append(map);
    }
    return out;
}

void paintGradients(QPainter& painter, const GradientList& list, const QRectF& rect)
{
    for (const Gradient& layer : list)
        painter.fillRect(rect, layer.brush(rect));
}

// Returns a vertical base with two radial glows above it. The intensity multiplies the alpha of
// every stop, so 1 leaves the layers as defined and lower values let what lies beneath show
// through.
GradientList pageBackdropGradients(double intensity)
{
    using namespace tokens;
    Gradient vertical;
    vertical.begin = {0, -1};
    vertical.end = {0, 1};
    vertical.stops = {{0, 0xFF101119}, {0.44, surfaceDeep}, {1.0, backdrop}};

    Gradient red;
    red.kind = Gradient::Kind::radial;
    // An x of -0.68 lies 16% of the width from the left, and a y of -1 is the top edge.
    red.center = {-0.68, -1.0};
    red.radius = 0.8;
    // The mask strips the token's own alpha before 66 of 255, about 26%, is put in its place. The
    // outer stop has alpha 0, and pad spread carries that on, so nothing is painted beyond the
    // radius.
    red.stops = {{0, (brandRed & 0x00FFFFFF) | (66u << 24)}, {1, brandRed & 0x00FFFFFF}};

    Gradient dark;
    dark.kind = Gradient::Kind::radial;
    dark.center = {0.92, -0.88};
    dark.radius = 0.62;
    dark.stops = {{0, (glowDark & 0x00FFFFFF) | (77u << 24)}, {1, glowDark & 0x00FFFFFF}};

    return {vertical.alphaScaled(intensity), red.alphaScaled(intensity), dark.alphaScaled(intensity)};
}

const GradientList& backdropGradientLayers()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference
    // and repeated paints do not rebuild the list.
    static const GradientList layers = pageBackdropGradients(1);
    return layers;
}

GradientList searchBackdropGradients()
{
    using namespace tokens;
    // At 0.45 the base is no longer opaque: its first stop goes from alpha 255 to 115. The two
    // layers added below are not scaled.
    GradientList list = pageBackdropGradients(0.45);
    Gradient shade;
    shade.kind = Gradient::Kind::radial;
    shade.center = {-0.6, -0.1};
    shade.radius = 1.25;
    // The shade grows from 0.6 at its centre to about 0.95 at the radius, and pad spread keeps
    // that value further out.
    shade.stops = {{0, withAlpha(backdrop, 0.6)}, {1, withAlpha(backdrop, 242.0 / 255.0)}};
    Gradient scrim;
    // Kind and direction stay at the defaults of Gradient. The scrim has the plain backdrop colour
    // at both ends and an even 0.4 between 0.18 and 0.82.
    scrim.stops = {{0, backdrop}, {0.18, withAlpha(backdrop, 0.4)}, {0.82, withAlpha(backdrop, 0.4)}, {1.0, backdrop}};
    list.push_back(shade);
    list.push_back(scrim);
    return list;
}

GradientList artworkPlaceholderGradients()
{
    Gradient diagonal;
    // These alignments are opposite corners, so the gradient runs from top left to bottom right at
    // any aspect ratio.
    diagonal.begin = {-1, -1};
    diagonal.end = {1, 1};
    diagonal.stops = {{0, tokens::artworkTop}, {1, tokens::backdrop}};
    return {diagonal};
}

} // namespace ostrel
