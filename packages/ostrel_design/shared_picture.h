// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Pictures painted once for every item of a window that shows the same one (a card's shadow,
// its border), drawn as pieces of a textured node. What lies inside a box's corners can be left
// out: under an opaque box it is hidden, in a border it is empty. A page full of cards then
// blends a few rims a frame, which keeps a scroll drawn by the raster backend in its budget;
// every scene graph backend draws them the same.

#include <QImage>
#include <QPointF>
#include <QQuickItem>
#include <QRect>
#include <QSGNode>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QQuickWindow;
class QSGTexture;

namespace ostrel {

// The parts of `whole` outside `hole` (both in a picture's pixels): none when the hole covers
// it, `whole` itself when they do not meet, else up to four bands.
std::vector<QRect> picturePieces(const QRect& whole, const QRect& hole);

// What lies inside the corners of a box of `size` (corners of `radius`), a unit further in for
// its anti-aliased edge, in the pixels of a picture whose top left is at `origin` in the box's
// units, `ratio` pixels a unit, rounded inwards; empty when nothing does.
QRect insideCorners(QSizeF size, double radius, QPointF origin, double ratio);

class SharedPictureNode : public QSGNode {
public:
    // Shows the picture named `key`, painted by `paint` when no node of the window shows it yet,
    // with its top left at `origin` in items' units, `ratio` pixels a unit, leaving out `hole`.
    void show(QQuickWindow* window, const QString& key, const std::function<QImage()>& paint, QPointF origin,
              double ratio, const QRect& hole);

private:
    QString m_key;
    std::shared_ptr<QSGTexture> m_texture;
};

// An item drawn from a shared picture. It names the picture it shows at a pixel ratio, says how
// to paint it, where its top left lies and what to leave out; it shows nothing when it has
// nothing to draw. Its own properties call update() when they change; a new size does by itself.
class SharedPictureItem : public QQuickItem {
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit SharedPictureItem(QQuickItem* parent = nullptr);

protected:
    struct Picture {
        QString key;
        std::function<QImage()> paint;
        QPointF origin;
        QRect hole;
    };
    virtual std::optional<Picture> picture(double pixelRatio) const = 0;

    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) final;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
};

} // namespace ostrel
