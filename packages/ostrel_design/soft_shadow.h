// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// A soft shadow under a rounded box: six translucent rounded shapes, each a little larger than
// the last, painted once into a picture that every shadow of the same size and look in a window
// shares (shared_picture.h).

#include "shared_picture.h"

#include <QColor>
#include <QImage>
#include <QSizeF>

namespace ostrel {

// What a shadow looks like, in the pixels of the screen it is drawn on.
struct SoftShadowLook {
    QSizeF box; // the box the shadow is under, in items' units
    double radius = 0; // the box's corners
    double blur = 0; // the shadow reaches half of it past the box
    QColor color;
    double pixelRatio = 1;
};

// How far past the box the shadow reaches on every side.
double softShadowReach(double blur);

// The picture of a shadow: the box grown by `softShadowReach` on every side, at `pixelRatio`
// pixels per unit, transparent where no shape falls.
QImage paintSoftShadow(const SoftShadowLook& look);

// The base is named in full: the QML type registrar finds a base of ours only by that name.
class SoftShadow : public ostrel::SharedPictureItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(double blur READ blur WRITE setBlur NOTIFY blurChanged)
    Q_PROPERTY(double offsetY READ offsetY WRITE setOffsetY NOTIFY offsetYChanged)
    // The box over the shadow is opaque: the part of the shadow it hides is not drawn.
    Q_PROPERTY(bool underOpaqueBox READ underOpaqueBox WRITE setUnderOpaqueBox NOTIFY underOpaqueBoxChanged)

public:
    explicit SoftShadow(QQuickItem* parent = nullptr);

    double radius() const { return m_radius; }
    void setRadius(double value);
    QColor color() const { return m_color; }
    void setColor(const QColor& value);
    double blur() const { return m_blur; }
    void setBlur(double value);
    double offsetY() const { return m_offsetY; }
    void setOffsetY(double value);
    bool underOpaqueBox() const { return m_underOpaqueBox; }
    void setUnderOpaqueBox(bool value);

signals:
    void radiusChanged();
    void colorChanged();
    void blurChanged();
    void offsetYChanged();
    void underOpaqueBoxChanged();

protected:
    std::optional<Picture> picture(double pixelRatio) const override;

private:
    double m_radius = 0;
    QColor m_color = QColor::fromRgbF(0, 0, 0, 0.4f);
    double m_blur = 24;
    double m_offsetY = 0;
    bool m_underOpaqueBox = false;
};

} // namespace ostrel
