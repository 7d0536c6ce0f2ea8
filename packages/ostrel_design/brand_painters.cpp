// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "brand_painters.h"

#include "design_tokens.h"
#include "svg_path.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGImageNode>
#include <QSGRendererInterface>
#include <QSGVertexColorMaterial>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ostrel {

namespace {

constexpr double twoPi = 2 * std::numbers::pi;

QColor withAlphaF(QColor color, double alpha)
{
    // Clamped because setAlphaF accepts only 0 to 1.
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

} // namespace

// The paths are parsed on first use and then shared by all logo painters; the language runs the
// initialisation of a local static once, even when several threads arrive together.
const BrandLogoArtwork& BrandLogoArtwork::shared()
{
    // The outer rounded square (radius 21, four cubic corners) and the inner "screen" pill.
    static const BrandLogoArtwork artwork{
        parseSvgPath(u"M21 0H32.2C43.798 0 53.2 9.402 53.2 21V29C53.2 40.598 43.798 50 32.2 50H21"
                     u"C9.402 50 0 40.598 0 29V21C0 9.402 9.402 0 21 0Z"),
        parseSvgPath(u"M31.7 7H33.172C39.523 7 44.672 12.149 44.672 18.5C44.672 24.851 39.523 30 33.172 30"
                     u"H31.7C25.349 30 20.2 24.851 20.2 18.5C20.2 12.149 25.349 7 31.7 7Z"),
    };
    return artwork;
}

// Moves the inner pill round a closed rectangle in artwork units: 12 down, 11 left, 12 up, 11
// right. Progress 1 gives the same pose as 0, so a repeated run has no jump.
BrandLogoPose brandLogoPose(double p)
{
    p = std::clamp(p, 0.0, 1.0);
    // Each leg maps its own part of the progress to 0 to 1. The scale falls to 0.9 on the vertical
    // legs and returns to 1 on the horizontal ones: at 0.35 the offset is (-5.5, 12) and the scale
    // 0.95.
    if (p < 0.22)
        return {{0, 12 * p / 0.22}, 1 - 0.1 * p / 0.22};
    if (p < 0.48)
        return {{-11 * (p - 0.22) / 0.26, 12}, 0.9 + 0.1 * (p - 0.22) / 0.26};
    if (p < 0.74)
        return {{-11, 12 - 12 * (p - 0.48) / 0.26}, 1 - 0.1 * (p - 0.48) / 0.26};
    return {{-11 + 11 * (p - 0.74) / 0.26, 0}, 0.9 + 0.1 * (p - 0.74) / 0.26};
}

namespace {

struct Rgb {
    double r = 0;
    double g = 0;
    double b = 0;
};

Rgb rgbOf(const QColor& c) { return {c.redF(), c.greenF(), c.blueF()}; }

// Source-over blending onto a premultiplied result. The incoming colour is not premultiplied: pure
// red at alpha 0.5 over nothing leaves r 0.5 and a 0.5.
void over(GlowColor& out, const Rgb& colour, double alpha)
{
    out.r = colour.r * alpha + out.r * (1 - alpha);
    out.g = colour.g * alpha + out.g * (1 - alpha);
    out.b = colour.b * alpha + out.b * (1 - alpha);
    out.a = alpha + out.a * (1 - alpha);
}

} // namespace

// Works out once per frame everything that does not depend on the point, since at() runs for each
// texel or vertex.
AmbientGlowFrame::AmbientGlowFrame(QSizeF size, double t, double i, bool backdrop)
    : m_w(size.width())
    , m_h(size.height())
    , m_backdrop(backdrop)
{
    const double w = m_w;
    const double h = m_h;
    const double m = std::max(w, h);
    const double a = twoPi * t;
    // Each glow: a radial gradient from its colour at alpha clamp(k × intensity) in the centre to
    // alpha 0 at the radius, nothing beyond.
    m_glows[0] = {{(0.24 + 0.06 * std::sin(a)) * w, (0.16 + 0.05 * std::cos(0.8 * a)) * h},
                  0.62 * m,
                  std::clamp(0.18 * i, 0.0, 1.0)};
    // The painter allows an intensity of up to 2, where 0.55 * 2 = 1.1 would exceed full opacity,
    // hence the clamp.
    m_glows[1] = {{(0.84 + 0.05 * std::cos(0.7 * a)) * w, (0.32 + 0.06 * std::sin(0.9 * a)) * h},
                  0.55 * m,
                  std::clamp(0.55 * i, 0.0, 1.0)};
    m_glows[2] = {{(0.5 + 0.08 * std::sin(0.6 * a + 1)) * w, (0.96 + 0.04 * std::cos(a)) * h},
                  0.5 * m,
                  std::clamp(0.1 * i, 0.0, 1.0)};
    // A diagonal sheen that crosses once per cycle along the gradient from (x0, 0) to (x0 + w, h).
    const double u = std::fmod(t + 0.25, 1.0);
    // As u goes from 0 to 1, the start of the gradient moves from -0.9 w to 0.9 w. At t 0, u is
    // 0.25 and the start lies at -0.45 w.
    m_sheenX0 = (1.8 * u - 0.4) * w - 0.5 * w;
    m_sheenPeak = std::clamp(0.04 * i, 0.0, 1.0);
    // Vignette: radius as a fraction of the shorter side.
    m_vignetteRadius = 0.95 * std::min(w, h);
}

// Layers the colour from back to front: backdrop, three glows, sheen, vignette. The order matters,
// because the vignette has to darken all that lies below it. The result is premultiplied, and
// without the backdrop it can be partly transparent.
GlowColor AmbientGlowFrame::at(QPointF p) const
{
    const double w = m_w;
    const double h = m_h;
    GlowColor out;
    // An empty area would lead to divisions by zero below, so it gives the default colour.
    if (w <= 0 || h <= 0)
        return out;
    static const Rgb stops[] = {rgbOf(QColor(0x17, 0x10, 0x0E)), rgbOf(QColor(0x12, 0x0C, 0x0B)),
                                rgbOf(QColor(0x0C, 0x09, 0x08))};
    // Indexed together with m_glows: entry k colours glow k.
    static const Rgb colours[] = {rgbOf(tokens::color(tokens::brandRed)), rgbOf(tokens::color(tokens::glowDark)),
                                  rgbOf(tokens::color(tokens::accentRed))};
    static const Rgb white{1, 1, 1};
    static const Rgb black{0, 0, 0};
    if (m_backdrop) {
        const double y = std::clamp(p.y() / h, 0.0, 1.0) * 2;
        // Capped at 1 so that the bottom edge, where y is 2, blends fully to the last stop instead
        // of reading past it. At three quarters of the height y is 1.5, halfway between the second
        // and third stops.
        const int from = std::min(int(y), 1);
        const double f = y - from;
        const Rgb& a = stops[from];
        const Rgb& b = stops[from + 1];
        out = {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, 1};
    }
    for (int k = 0; k < 3; ++k) {
        const Glow& glow = m_glows[k];
        if (glow.radius <= 0)
            continue;
        // The distance from the centre as a share of the radius; the alpha falls linearly with it,
        // so halfway out a glow has half its peak.
        const double d = std::sqrt((p.x() - glow.centre.x()) * (p.x() - glow.centre.x()) +
                                   (p.y() - glow.centre.y()) * (p.y() - glow.centre.y())) /
                         glow.radius;
        if (d < 1)
            over(out, colours[k], glow.peak * (1 - d));
    }
    // Projects the point onto the diagonal (w, h). Dividing by the squared length gives 0 at (x0,
    // 0) and 1 at (x0 + w, h).
    const double along = ((p.x() - m_sheenX0) * w + p.y() * h) / (w * w + h * h);
    // The sheen is a narrow band that peaks at 0.5 and fades to nothing at 0.42 and 0.58; at 0.46
    // it has half its strength.
    if (along > 0.42 && along < 0.58)
        over(out, white, m_sheenPeak * (along < 0.5 ? (along - 0.42) / 0.08 : (0.58 - along) / 0.08));
    // On 1280 by 720 the radius is 684: the darkening starts about 397 from the centre, reaches
    // roughly 0.34 at the middle of the left and right edges, and the full 0.4 in the corners.
    const double s =
        std::sqrt((p.x() - w / 2) * (p.x() - w / 2) + (p.y() - h / 2) * (p.y() - h / 2)) / m_vignetteRadius;
    if (s > 0.58)
        over(out, black, s >= 1 ? 0.4 : 0.4 * (s - 0.58) / 0.42);
    return out;
}

// Builds a whole frame for a single point; a loop over many points should keep one
// AmbientGlowFrame, as the two node functions do.
GlowColor ambientGlowColorAt(QSizeF size, double t, double i, bool backdrop, QPointF p)
{
    return AmbientGlowFrame(size, t, i, backdrop).at(p);
}

AmbientGlowPainter::AmbientGlowPainter(QQuickItem* parent)
    : QQuickItem(parent)
{
    // Needed for updatePaintNode to be called at all.
    setFlag(ItemHasContents, true);
}

void AmbientGlowPainter::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

void AmbientGlowPainter::setProgress(double value)
{
    if (value == m_progress)
        return;
    m_progress = value;
    emit progressChanged();
    update();
}

void AmbientGlowPainter::setIntensity(double value)
{
    // Clamped before the comparison, so setting 3 while the value is 2 emits nothing and paints
    // nothing.
    value = std::clamp(value, 0.0, 2.0);
    if (value == m_intensity)
        return;
    m_intensity = value;
    emit intensityChanged();
    update();
}

void AmbientGlowPainter::setBackdrop(bool value)
{
    if (value == m_backdrop)
        return;
    m_backdrop = value;
    emit backdropChanged();
    update();
}

namespace {

// Adding 0.5 rounds to the nearest step, so 0.5 becomes 128. The clamp comes before the cast
// because converting an out-of-range double to uchar is undefined.
uchar channel(double value) { return uchar(std::clamp(value * 255 + 0.5, 0.0, 255.0)); }

// The way for the software renderer: the glow is computed on the CPU into a reduced image, which
// linear filtering stretches over the item.
QSGNode* glowTextureNode(QQuickWindow* window, QSGNode* old, QSizeF size, double t, double i, bool backdrop)
{
    auto* node = static_cast<QSGImageNode*>(old);
    if (!node)
        node = window->createImageNode();
    const int tw = std::max(1, int(std::ceil(size.width() / AmbientGlowPainter::textureScale)));
    const int th = std::max(1, int(std::ceil(size.height() / AmbientGlowPainter::textureScale)));
    QImage image(tw, th, QImage::Format_ARGB32_Premultiplied);
    const AmbientGlowFrame glow(size, t, i, backdrop);
    for (int y = 0; y < th; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < tw; ++x) {
            // Samples the middle of each texel, mapped back to item units, so the picture is not
            // shifted by half a texel.
            const GlowColor c = glow.at(QPointF((x + 0.5) * size.width() / tw, (y + 0.5) * size.height() / th));
            // The values are already premultiplied, as the image format requires, so they are
            // stored as they are.
            line[x] = qRgba(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
        }
    }
    node->setTexture(window->createTextureFromImage(image, backdrop ? QQuickWindow::CreateTextureOptions()
                                                                    : QQuickWindow::TextureHasAlphaChannel));
    // Each call creates a new texture. Owning it makes the node delete the previous one when it is
    // replaced, and the last one together with the node.
    node->setOwnsTexture(true);
    node->setFiltering(QSGTexture::Linear);
    node->setRect(QRectF(QPointF(0, 0), size));
    return node;
}

// The way for the GPU: colours are computed only at the grid's vertices and interpolated across
// the triangles. The node and its material are kept between frames.
QSGNode* glowMeshNode(QSGNode* old, QSizeF size, double t, double i, bool backdrop)
{
    // Wider cells on a screen so large that the mesh would outgrow an index of 16 bits.
    const double spacing = std::max(AmbientGlowPainter::meshSpacing, std::sqrt(size.width() * size.height() / 60000.0));
    const int columns = std::max(8, int(std::ceil(size.width() / spacing)));
    const int rows = std::max(8, int(std::ceil(size.height() / spacing)));
    // A grid has one more vertex than cells in each direction. Where the area decides the spacing,
    // 7680 by 4320 gives about 23.5, thus 327 by 184 cells and 60680 vertices, below the 65536
    // that 16 bits can number.
    const int vertices = (columns + 1) * (rows + 1);
    const int indices = columns * rows * 6;
    auto* node = static_cast<QSGGeometryNode*>(old);
    if (!node) {
        node = new QSGGeometryNode;
        auto* geometry =
            new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0, 0, QSGGeometry::UnsignedShortType);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        // With this flag and OwnsMaterial, deleting the node also frees its geometry and material.
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new QSGVertexColorMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
    }
    // An opaque mesh goes to the renderer's opaque pass, without blending.
    node->material()->setFlag(QSGMaterial::Blending, !backdrop);
    QSGGeometry* geometry = node->geometry();
    if (geometry->vertexCount() != vertices || geometry->indexCount() != indices) {
        geometry->allocate(vertices, indices);
        quint16* index = geometry->indexDataAsUShort();
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
                // Vertices are numbered row by row. With 8 columns, cell (1, 1) has top left 10
                // and bottom left 19, and its triangles are 10, 11, 19 and 11, 20, 19.
                const auto topLeft = quint16(y * (columns + 1) + x);
                const auto bottomLeft = quint16(topLeft + columns + 1);
                for (const quint16 v : {topLeft, quint16(topLeft + 1), bottomLeft, quint16(topLeft + 1),
                                        quint16(bottomLeft + 1), bottomLeft})
                    *index++ = v;
            }
        }
    }
    // Positions and colours are written anew on each call, in the same row order that the indices
    // assume.
    QSGGeometry::ColoredPoint2D* vertex = geometry->vertexDataAsColoredPoint2D();
    const AmbientGlowFrame glow(size, t, i, backdrop);
    for (int y = 0; y <= rows; ++y) {
        for (int x = 0; x <= columns; ++x) {
            const QPointF p(size.width() * x / columns, size.height() * y / rows);
            const GlowColor c = glow.at(p);
            (vertex++)->set(float(p.x()), float(p.y()), channel(c.r), channel(c.g), channel(c.b), channel(c.a));
        }
    }
    // The scene graph does not notice writes to the vertex data or the material by itself; without
    // this mark the old frame would stay on screen.
    node->markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);
    return node;
}

} // namespace

QSGNode* AmbientGlowPainter::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    const QSizeF area = size();
    // Returning null removes the item's drawing, and the old node has to be deleted here first.
    if (area.width() <= 0 || area.height() <= 0 || !window()) {
        delete old;
        return nullptr;
    }
    // Both functions cast the old node to their own type, so this choice has to stay the same for
    // as long as the node lives.
    if (window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
        return glowTextureNode(window(), old, area, m_progress, m_intensity, m_backdrop);
    return glowMeshNode(old, area, m_progress, m_intensity, m_backdrop);
}

BrandLogoPainter::BrandLogoPainter(QQuickItem* parent)
    : QQuickPaintedItem(parent)
    , m_outer(tokens::color(tokens::loaderRed))
    , m_inner(Qt::white)
{
    setAntialiasing(true);
}

void BrandLogoPainter::setProgress(double value)
{
    if (value == m_progress)
        return;
    m_progress = value;
    emit progressChanged();
    update();
}

void BrandLogoPainter::setOuterColor(const QColor& value)
{
    if (value == m_outer)
        return;
    m_outer = value;
    emit outerColorChanged();
    update();
}

void BrandLogoPainter::setInnerColor(const QColor& value)
{
    if (value == m_inner)
        return;
    m_inner = value;
    emit innerColorChanged();
    update();
}

void BrandLogoPainter::paint(QPainter* painter)
{
    const double w = width();
    const double h = height();
    // The artwork is laid out in a 54 by 50 frame; the smaller factor fits it in whole, and the
    // translation below centres what is left over.
    const double s = std::min(w / 54.0, h / 50.0);
    if (s <= 0)
        return;
    const BrandLogoArtwork& art = BrandLogoArtwork::shared();
    const BrandLogoPose pose = brandLogoPose(m_progress);
    // The middle of the inner pill, which spans 20.2 to 44.672 across and 7 to 30 down.
    const QPointF centre(32.436, 18.5);

    painter->setRenderHint(QPainter::Antialiasing);
    painter->save();
    painter->translate((w - 54 * s) / 2, (h - 50 * s) / 2);
    painter->scale(s, s);
    painter->fillPath(art.outer, m_outer);
    painter->save();
    // QPainter applies the last transform first: the pill's centre goes to the origin, is scaled
    // there, goes back, and then the pose offset is added. Since the logo scale is already set, an
    // offset of 12 at s 2 moves the pill by 24 item units.
    painter->translate(pose.offset);
    painter->translate(centre);
    painter->scale(pose.scale, pose.scale);
    painter->translate(-centre);
    painter->fillPath(art.inner, m_inner);
    painter->restore();
    painter->restore();
}

DotSpinnerPainter::DotSpinnerPainter(QQuickItem* parent)
    : QQuickPaintedItem(parent)
    , m_color(tokens::color(tokens::textPrimary))
{
    setAntialiasing(true);
}

void DotSpinnerPainter::setHeadIndex(int value)
{
    // The remainder of a negative number is negative in C++, so dots is added and the remainder
    // taken again: -1 becomes the last dot.
    value = ((value % dots) + dots) % dots;
    if (value == m_head)
        return;
    m_head = value;
    emit headIndexChanged();
    update();
}

void DotSpinnerPainter::setColor(const QColor& value)
{
    if (value == m_color)
        return;
    m_color = value;
    emit colorChanged();
    update();
}

void DotSpinnerPainter::paint(QPainter* painter)
{
    const double size = std::min(width(), height());
    if (size <= 0)
        return;
    const QPointF centre(width() / 2, height() / 2);
    const double alpha = m_color.alphaF();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    for (int j = 0; j < dots; ++j) {
        // The quarter turn puts dot 0 at the top; as y grows downwards, higher indices follow
        // clockwise.
        const double angle = j * twoPi / dots - std::numbers::pi / 2;
        // Ring radius and dot radius add up to 0.49 of the size, so the dots stay inside the item.
        const QPointF dot = centre + 0.38 * size * QPointF(std::cos(angle), std::sin(angle));
        // Counts the steps from this dot forward to the head, wrapping round. The head has 0 and
        // full alpha; one step behind it has about 0.89 of it, seven steps 0.25.
        const int behind = ((m_head - j) % dots + dots) % dots;
        painter->setBrush(withAlphaF(m_color, alpha * (1 - behind * 0.75 / 7)));
        painter->drawEllipse(dot, 0.11 * size, 0.11 * size);
    }
}

BlackoutRegistry::~BlackoutRegistry()
{
    // An owner may be this registry itself, whose destroyed signal comes after our members.
    for (QObject* owner : std::as_const(m_owners))
        disconnect(owner, &QObject::destroyed, this, nullptr);
    m_owners.clear();
}

// Owners form a set, so a repeated request by the same owner changes nothing and a single release
// ends it. The signal is sent only when the first owner arrives.
void BlackoutRegistry::request(QObject* owner)
{
    if (!owner || m_owners.contains(owner))
        return;
    const bool was = active();
    m_owners.insert(owner);
    // An owner that goes away takes its request with it.
    connect(owner, &QObject::destroyed, this, [this, owner] { release(owner); });
    if (!was)
        emit activeChanged();
}

// Also reached from the owner's destroyed signal, where the pointer serves only as a key and for
// the disconnect. An unknown owner, or one already released, is ignored, so activeChanged comes
// only when the last one leaves.
void BlackoutRegistry::release(QObject* owner)
{
    if (!m_owners.remove(owner))
        return;
    disconnect(owner, &QObject::destroyed, this, nullptr);
    if (m_owners.isEmpty())
        emit activeChanged();
}

BlackoutPainter::BlackoutPainter(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
}

void BlackoutPainter::setRegistry(BlackoutRegistry* value)
{
    if (value == m_registry)
        return;
    // The previous registry must no longer trigger repaints of this item.
    disconnect(m_connection);
    m_registry = value;
    if (value)
        m_connection = connect(value, &BlackoutRegistry::activeChanged, this, [this] { update(); });
    emit registryChanged();
    update();
}

void BlackoutPainter::paint(QPainter* painter)
{
    // Without an active registry nothing is painted and the item stays transparent.
    if (m_registry && m_registry->active())
        painter->fillRect(QRectF(0, 0, width(), height()), Qt::black);
}

} // namespace ostrel
