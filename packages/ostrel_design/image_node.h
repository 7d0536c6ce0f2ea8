// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The one image node an item draws its QImage with, kept across frames.

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGImageNode>

namespace ostrel {

// Reuses `oldNode` or makes the node; the image goes to the GPU again only when
// `imageChanged` is set (a new node sets it), and the flag is cleared once it has.
inline QSGImageNode* reuseImageNode(QQuickItem& item, QSGNode* oldNode, const QImage& image, bool& imageChanged)
{
    auto* node = static_cast<QSGImageNode*>(oldNode);
    if (!node) {
        node = item.window()->createImageNode();
        node->setOwnsTexture(true);
        imageChanged = true;
    }
    if (imageChanged) {
        node->setTexture(item.window()->createTextureFromImage(image));
        imageChanged = false;
    }
    node->setFiltering(QSGTexture::Linear);
    return node;
}

} // namespace ostrel
