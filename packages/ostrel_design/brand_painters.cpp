// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "brand_painters.h"

#include "design_tokens.h"
#include "svg_path.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ostrel {

namespace {

constexpr double twoPi = 2 * std::numbers::pi;

QColor withAlphaF(QColor color, double alpha)
{
    color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

void fillRadialGlow(QPainter* painter, QPointF centre, double radius, QColor color, double alpha)
{
    if (radius <= 0)
        return;
    QRadialGradient gradient(centre, radius);
    gradient.setColorAt(0, withAlphaF(color, alpha));
    gradient.setColorAt(1, withAlphaF(color, 0));
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient);
    painter->drawEllipse(centre, radius, radius);
}

} // namespace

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

BrandLogoPose brandLogoPose(double p)
{
    p = std::clamp(p, 0.0, 1.0);
    if (p < 0.22)
        return {{0, 12 * p / 0.22}, 1 - 0.1 * p / 0.22};
    if (p < 0.48)
        return {{-11 * (p - 0.22) / 0.26, 12}, 0.9 + 0.1 * (p - 0.22) / 0.26};
    if (p < 0.74)
        return {{-11, 12 - 12 * (p - 0.48) / 0.26}, 1 - 0.1 * (p - 0.48) / 0.26};
    return {{-11 + 11 * (p - 0.74) / 0.26, 0}, 0.9 + 0.1 * (p - 0.74) / 0.26};
}

AmbientGlowPainter::AmbientGlowPainter(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void AmbientGlowPainter::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    setTextureSize(QSize(std::max(1, int(std::ceil(newGeometry.width() / textureScale))),
                         std::max(1, int(std::ceil(newGeometry.height() / textureScale)))));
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
    setOpaquePainting(value);
    emit backdropChanged();
    update();
}

void AmbientGlowPainter::paint(QPainter* painter)
{
    const double w = width();
    const double h = height();
    if (w <= 0 || h <= 0)
        return;
    const double m = std::max(w, h);
    const double t = m_progress;
    const double a = twoPi * t;
    const double i = m_intensity;
    painter->setRenderHint(QPainter::Antialiasing);

    if (m_backdrop) {
        QLinearGradient backdrop(QPointF(0, 0), QPointF(0, h));
        backdrop.setColorAt(0.0, QColor(0x17, 0x10, 0x0E));
        backdrop.setColorAt(0.5, QColor(0x12, 0x0C, 0x0B));
        backdrop.setColorAt(1.0, QColor(0x0C, 0x09, 0x08));
        painter->fillRect(QRectF(0, 0, w, h), backdrop);
    }

    fillRadialGlow(painter, {(0.24 + 0.06 * std::sin(a)) * w, (0.16 + 0.05 * std::cos(0.8 * a)) * h}, 0.62 * m,
                   tokens::color(tokens::brandRed), 0.18 * i);
    fillRadialGlow(painter, {(0.84 + 0.05 * std::cos(0.7 * a)) * w, (0.32 + 0.06 * std::sin(0.9 * a)) * h}, 0.55 * m,
                   tokens::color(tokens::glowDark), 0.55 * i);
    fillRadialGlow(painter, {(0.5 + 0.08 * std::sin(0.6 * a + 1)) * w, (0.96 + 0.04 * std::cos(a)) * h}, 0.5 * m,
                   tokens::color(tokens::accentRed), 0.1 * i);

    // A diagonal sheen that crosses once per cycle.
    const double u = std::fmod(t + 0.25, 1.0);
    const double x0 = (1.8 * u - 0.4) * w - 0.5 * w;
    QLinearGradient sheen(QPointF(x0, 0), QPointF(x0 + w, h));
    sheen.setColorAt(0.42, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.5, withAlphaF(Qt::white, 0.04 * i));
    sheen.setColorAt(0.58, QColor(255, 255, 255, 0));
    painter->fillRect(QRectF(0, 0, w, h), sheen);

    // Vignette: radius as a fraction of the shorter side.
    QRadialGradient vignette(QPointF(w / 2, h / 2), 0.95 * std::min(w, h));
    vignette.setColorAt(0.58, QColor(0, 0, 0, 0));
    vignette.setColorAt(1.0, withAlphaF(Qt::black, 0.4));
    painter->fillRect(QRectF(0, 0, w, h), vignette);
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
    const double s = std::min(w / 54.0, h / 50.0);
    if (s <= 0)
        return;
    const BrandLogoArtwork& art = BrandLogoArtwork::shared();
    const BrandLogoPose pose = brandLogoPose(m_progress);
    const QPointF centre(32.436, 18.5);

    painter->setRenderHint(QPainter::Antialiasing);
    painter->save();
    painter->translate((w - 54 * s) / 2, (h - 50 * s) / 2);
    painter->scale(s, s);
    painter->fillPath(art.outer, m_outer);
    painter->save();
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
        const double angle = j * twoPi / dots - std::numbers::pi / 2;
        const QPointF dot = centre + 0.38 * size * QPointF(std::cos(angle), std::sin(angle));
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
    disconnect(m_connection);
    m_registry = value;
    if (value)
        m_connection = connect(value, &BlackoutRegistry::activeChanged, this, [this] { update(); });
    emit registryChanged();
    update();
}

void BlackoutPainter::paint(QPainter* painter)
{
    if (m_registry && m_registry->active())
        painter->fillRect(QRectF(0, 0, width(), height()), Qt::black);
}

} // namespace ostrel
