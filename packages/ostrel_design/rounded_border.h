// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The border of a rounded box, drawn inside its edge as a Rectangle's border is, from a picture
// that every border of the same size and look in a window shares (shared_picture.h); only the
// rim the ring lies in is drawn, never its empty inside.

#include "shared_picture.h"

#include <QColor>
#include <QImage>
#include <QSizeF>

namespace ostrel {

struct RoundedBorderLook {
    QSizeF box;
    double radius = 0;
    double width = 1;
    QColor color;
    double pixelRatio = 1;
};

// The ring at `pixelRatio` pixels a unit, transparent inside and out.
QImage paintRoundedBorder(const RoundedBorderLook& look);

// The base is named in full: the QML type registrar finds a base of ours only by that name.
class RoundedBorder : public ostrel::SharedPictureItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(double borderWidth READ borderWidth WRITE setBorderWidth NOTIFY borderWidthChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit RoundedBorder(QQuickItem* parent = nullptr);

    double radius() const { return m_radius; }
    void setRadius(double value);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double value);
    QColor color() const { return m_color; }
    void setColor(const QColor& value);

signals:
    void radiusChanged();
    void borderWidthChanged();
    void colorChanged();

protected:
    std::optional<Picture> picture(double pixelRatio) const override;

private:
    double m_radius = 0;
    double m_borderWidth = 1;
    QColor m_color = Qt::white;
};

} // namespace ostrel
