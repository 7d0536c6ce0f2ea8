// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Gradient stacks rasterised once per size and shared: the TV surface cannot afford to redraw
// large radial gradients every frame. The cache is insertion-ordered (least recently used
// first) and bounded in bytes; an entry larger than the whole budget stays until another comes.

#include "clock/clock.h"
#include "gradient.h"

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QQuickPaintedItem>

#include <list>
#include <unordered_map>

namespace ostrel {

struct GradientLayerKey {
    GradientList gradients;
    int width = 0;
    int height = 0;
    bool rightToLeft = false;
    friend bool operator==(const GradientLayerKey&, const GradientLayerKey&) = default;
};

struct GradientLayerKeyHash {
    size_t operator()(const GradientLayerKey& key) const;
};

class GradientLayerCache {
public:
    static constexpr qint64 defaultBudget = 50'331'648; // 48 MiB

    explicit GradientLayerCache(qint64 budgetBytes = defaultBudget)
        : m_budget(budgetBytes)
    {
    }

    // The image for `key`, drawn over `logicalSize` and scaled to the key's pixel size. The
    // caller's copy stays valid after the entry is evicted.
    QImage acquire(const GradientLayerKey& key, QSizeF logicalSize);

    bool contains(const GradientLayerKey& key) const { return m_index.contains(key); }
    int entryCount() const { return int(m_order.size()); }
    qint64 totalBytes() const { return m_total; }
    qint64 budget() const { return m_budget; }
    // How many images were drawn (not found) so far.
    int rasterisations() const { return m_rasterisations; }
    // Keys from least to most recently used.
    std::vector<GradientLayerKey> keysInOrder() const;
    void clear();

    static qint64 bytesOf(const GradientLayerKey& key) { return qint64(key.width) * key.height * 4; }

private:
    struct Entry {
        GradientLayerKey key;
        QImage image;
    };

    qint64 m_budget;
    qint64 m_total = 0;
    int m_rasterisations = 0;
    std::list<Entry> m_order;
    std::unordered_map<GradientLayerKey, std::list<Entry>::iterator, GradientLayerKeyHash> m_index;
};

// A full-area stack of gradients drawn from the shared raster cache, with the item's opacity.
// While the size changes it stretches the image it has, and 180 ms after the last change it
// draws at the new size.
class GradientLayerRenderer : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(GradientLayerBox)
    Q_PROPERTY(QVariant gradients READ gradients WRITE setGradients NOTIFY gradientsChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft WRITE setRightToLeft NOTIFY rightToLeftChanged)
    Q_PROPERTY(bool resizing READ resizing NOTIFY resizingChanged)

public:
    static constexpr Millis resizeSettle{180};

    explicit GradientLayerRenderer(QQuickItem* parent = nullptr);
    ~GradientLayerRenderer() override;

    // For layers made outside QML.
    void setServices(GradientLayerCache* cache, Scheduler* scheduler);

    QVariant gradients() const { return m_gradientsValue; }
    void setGradients(const QVariant& value);
    void setGradientList(const GradientList& list);
    const GradientList& gradientList() const { return m_gradients; }
    bool rightToLeft() const { return m_rightToLeft; }
    void setRightToLeft(bool value);
    bool resizing() const { return m_resizing; }

    // Drops the image this layer holds (the cache keeps its own).
    void releaseGradientLayerImage();
    bool hasImage() const { return !m_image.isNull(); }
    QSize imageSize() const { return m_image.size(); }
    const GradientLayerKey& imageKey() const { return m_key; }

signals:
    void gradientsChanged();
    void rightToLeftChanged();
    void resizingChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void updatePolish() override;
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) override;
    void releaseResources() override;

private:
    void repaint();
    GradientLayerCache* cache();
    Scheduler* scheduler();
    qreal pixelRatio() const;

    QVariant m_gradientsValue;
    GradientList m_gradients;
    bool m_rightToLeft = false;
    GradientLayerCache* m_cache = nullptr;
    Scheduler* m_scheduler = nullptr;
    QImage m_image;
    GradientLayerKey m_key;
    bool m_drawNothing = true;
    bool m_imageChanged = false;
    bool m_resizing = false;
    TimerHandle m_resizeTimer;
};

// The same stack drawn directly each time it changes (desktop and mobile, small boxes).
class GradientBox : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant gradients READ gradients WRITE setGradients NOTIFY gradientsChanged)
    // Rounded corners of the box itself (a rounded card's clip is square).
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit GradientBox(QQuickItem* parent = nullptr);

    QVariant gradients() const { return m_value; }
    void setGradients(const QVariant& value);
    double radius() const { return m_radius; }
    void setRadius(double value);
    void paint(QPainter* painter) override;

signals:
    void gradientsChanged();
    void radiusChanged();

private:
    QVariant m_value;
    GradientList m_gradients;
    double m_radius = 0;
};

// Fills the bottom `bandHeight` of its box with the backdrop colour (behind the mobile bar).
class BackdropBandPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double bandHeight READ bandHeight WRITE setBandHeight NOTIFY bandHeightChanged)

public:
    explicit BackdropBandPainter(QQuickItem* parent = nullptr);

    double bandHeight() const { return m_height; }
    void setBandHeight(double value);
    void paint(QPainter* painter) override;

signals:
    void bandHeightChanged();

private:
    double m_height = 0;
};

// The backdrop recipes for QML, in the form GradientLayer and GradientBox take.
class Backdrops : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Backdrops(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    Q_INVOKABLE QVariantList pageBackdropGradients(double intensity) const;
    Q_INVOKABLE QVariantList backdropGradientLayers() const;
    Q_INVOKABLE QVariantList searchBackdropGradients() const;
    Q_INVOKABLE QVariantList artworkPlaceholderGradients() const;
};

} // namespace ostrel
