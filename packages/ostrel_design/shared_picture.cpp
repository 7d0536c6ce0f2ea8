// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shared_picture.h"

#include <QHash>
#include <QMutex>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <algorithm>
#include <cmath>

namespace ostrel {

namespace {

// The pictures on screen, one per window and name, freed with the last node that draws it.
// Nodes are made and freed on a window's render thread; windows may have their own.
struct SharedTextures {
    // Held from lookup to insert, so two render threads cannot edit the map or paint the same
    // picture at once.
    QMutex mutex;
    // Weak, so the map keeps no texture alive: the nodes own them, and an entry outlives its
    // texture until the next sweep.
    QHash<QString, std::weak_ptr<QSGTexture>> byKey;
};

SharedTextures& sharedTextures()
{
    static SharedTextures textures;
    return textures;
}

std::shared_ptr<QSGTexture> sharedTexture(QQuickWindow* window, const QString& key,
                                          const std::function<QImage()>& paint)
{
    SharedTextures& textures = sharedTextures();
    QMutexLocker lock(&textures.mutex);
    // A missing key yields an empty weak_ptr, so absent and expired entries both fall through to
    // painting.
    if (auto texture = textures.byKey.value(key).lock())
        return texture;
    // Dead entries are swept only on a miss, when a picture has to be painted anyway.
    for (auto it = textures.byKey.begin(); it != textures.byKey.end();)
        it = it->expired() ? textures.byKey.erase(it) : std::next(it);
    // The texture passes to the caller of createTextureFromImage; the shared_ptr deletes it with
    // its last node.
    std::shared_ptr<QSGTexture> texture(window->createTextureFromImage(paint()));
    textures.byKey.insert(key, texture);
    return texture;
}

} // namespace

std::vector<QRect> picturePieces(const QRect& whole, const QRect& hole)
{
    // QRect's right() and bottom() are the last pixels inside, hence the - 1 and + 1 below. For a
    // 10x10 whole and a 4x4 hole at (3, 3), the cut ends at 6: bands of 10x3 above and below, 3x4
    // left and right, 84 pixels in all. They never overlap, so a translucent picture is not
    // blended twice.
    const QRect cut = whole.intersected(hole);
    if (cut.isEmpty())
        return {whole};
    std::vector<QRect> pieces;
    const auto add = [&pieces](const QRect& piece) {
        // A hole that touches an edge leaves a band of no width or height there.
        if (!piece.isEmpty())
            pieces.push_back(piece);
    };
    add(QRect(QPoint(whole.left(), whole.top()), QPoint(whole.right(), cut.top() - 1)));
    add(QRect(QPoint(whole.left(), cut.bottom() + 1), QPoint(whole.right(), whole.bottom())));
    add(QRect(QPoint(whole.left(), cut.top()), QPoint(cut.left() - 1, cut.bottom())));
    add(QRect(QPoint(cut.right() + 1, cut.top()), QPoint(whole.right(), cut.bottom())));
    return pieces;
}

QRect insideCorners(QSizeF size, double radius, QPointF origin, double ratio)
{
    // The inset is at most half the shorter side plus 1, so a 20x20 box of radius 10 gets 11 and
    // ends up empty below.
    const double inset = std::min({std::max(0.0, radius), size.width() / 2, size.height() / 2}) + 1;
    const QRectF inside = QRectF(inset, inset, size.width() - 2 * inset, size.height() - 2 * inset).translated(-origin);
    if (inside.width() <= 0 || inside.height() <= 0)
        return {};
    // A 100x40 box of radius 8 with origin (-12, -12) at ratio 1.5 spans 31.5 to 154.5 across and
    // gives pixels 32 to 153: a partly covered pixel stays out of the hole.
    return QRect(QPoint(int(std::ceil(inside.left() * ratio)), int(std::ceil(inside.top() * ratio))),
                 QPoint(int(std::floor(inside.right() * ratio)) - 1, int(std::floor(inside.bottom() * ratio)) - 1));
}

void SharedPictureNode::show(QQuickWindow* window, const QString& key, const std::function<QImage()>& paint,
                             QPointF origin, double ratio, const QRect& hole)
{
    // A texture belongs to one window's scene graph, so the window is part of the key.
    const QString windowKey = QString::number(quintptr(window)) + u'|' + key;
    if (windowKey != m_key) {
        m_texture = sharedTexture(window, windowKey, paint);
        m_key = windowKey;
    }
    const std::vector<QRect> pieces = picturePieces(QRect(QPoint(0, 0), m_texture->textureSize()), hole);
    while (childCount() > int(pieces.size())) {
        QSGNode* extra = lastChild();
        removeChildNode(extra);
        delete extra;
    }
    while (childCount() < int(pieces.size())) {
        QSGImageNode* piece = window->createImageNode();
        // Other nodes may draw the same texture; a piece that owned it would delete it under them.
        piece->setOwnsTexture(false);
        // Drawn pixel for pixel where nothing scales them: smoothing would send the raster
        // backend down its slow path for every piece at a fractional place while a page scrolls.
        piece->setFiltering(QSGTexture::Nearest);
        appendChildNode(piece);
    }
    QSGNode* child = firstChild();
    for (const QRect& source : pieces) {
        // The cast holds because only image nodes are appended, above.
        auto* piece = static_cast<QSGImageNode*>(child);
        // Set on kept children too: after a key change they still point at the former texture.
        piece->setTexture(m_texture.get());
        piece->setSourceRect(QRectF(source));
        // Source is in pixels, target in items' units: at ratio 2 and origin (-12, -8), a 200x20
        // piece at (0, 60) lands at (-12, 22) as 100x10.
        piece->setRect(QRectF(origin + QPointF(source.topLeft()) / ratio, QSizeF(source.size()) / ratio));
        child = child->nextSibling();
    }
}

SharedPictureItem::SharedPictureItem(QQuickItem* parent)
    : QQuickItem(parent)
{
    // Without this flag Qt never calls updatePaintNode().
    setFlag(ItemHasContents);
}

void SharedPictureItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode* SharedPictureItem::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    // Qt calls this on the render thread with the GUI thread blocked, so picture() can read the
    // item's properties.
    auto* node = static_cast<SharedPictureNode*>(oldNode);
    QQuickWindow* view = window();
    const double ratio = view ? view->effectiveDevicePixelRatio() : 1.0;
    const std::optional<Picture> shown = view && width() > 0 && height() > 0 ? picture(ratio) : std::nullopt;
    if (!shown) {
        // Deleting the node also drops its hold on the shared texture.
        delete node;
        return nullptr;
    }
    if (!node)
        node = new SharedPictureNode;
    node->show(view, shown->key, shown->paint, shown->origin, ratio, shown->hole);
    return node;
}

} // namespace ostrel
