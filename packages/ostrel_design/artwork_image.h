// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The item under ArtworkImage: it works out the decode size and the address for its box,
// loads the image through the engine's image cache and draws it by its fit.

#include "image_cache/image_cache.h"

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>

#include <optional>

namespace ostrel {

struct ArtworkPlan {
    int decodeWidth = 0; // zero: not limited
    int decodeHeight = 0;
    std::optional<int> targetWidth; // what the address rewriter is told
    friend bool operator==(const ArtworkPlan&, const ArtworkPlan&) = default;
};

enum class ArtworkFit { cover, contain, fill };

// Where `size` lies in `box`: placed by the alignment flags, or at `point` of the box when given
// ((-1, -1) top left, (1, 1) bottom right).
QRectF artworkAlignedRect(const QSizeF& size, const QRectF& box, int alignment,
                          const std::optional<QPointF>& point = std::nullopt);

// `fixedWidth` 0: none. Non-finite or non-positive box sides do not count.
ArtworkPlan artworkPlan(double fixedWidth, double maxWidth, double maxHeight, double devicePixelRatio, double scale,
                        ArtworkFit fit);

class ArtworkImageItem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString cacheKey READ cacheKey WRITE setCacheKey NOTIFY cacheKeyChanged)
    Q_PROPERTY(QString fit READ fitName WRITE setFitName NOTIFY fitChanged)
    Q_PROPERTY(int alignment READ alignment WRITE setAlignment NOTIFY alignmentChanged)
    // A point of the box, (-1, -1) top left to (1, 1) bottom right, that places the image instead
    // of `alignment` when set.
    Q_PROPERTY(QPointF alignmentPoint READ alignmentPoint WRITE setAlignmentPoint RESET resetAlignmentPoint NOTIFY
                   alignmentChanged)
    Q_PROPERTY(double scaleFactor READ scaleFactor WRITE setScaleFactor NOTIFY scaleFactorChanged)
    Q_PROPERTY(double fixedWidth READ fixedWidth WRITE setFixedWidth NOTIFY fixedWidthChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(int decodeWidth READ decodeWidth NOTIFY planChanged)
    Q_PROPERTY(int decodeHeight READ decodeHeight NOTIFY planChanged)
    Q_PROPERTY(QUrl resolvedAddress READ resolvedAddress NOTIFY planChanged)

public:
    enum Status { Null, Loading, Ready, Error };
    Q_ENUM(Status)

    explicit ArtworkImageItem(QQuickItem* parent = nullptr);

    QUrl source() const { return m_source; }
    void setSource(const QUrl& value);
    QString cacheKey() const { return m_cacheKey; }
    void setCacheKey(const QString& value);
    QString fitName() const;
    void setFitName(const QString& value);
    int alignment() const { return m_alignment; }
    void setAlignment(int value);
    QPointF alignmentPoint() const { return m_alignmentPoint.value_or(QPointF()); }
    void setAlignmentPoint(const QPointF& value);
    void resetAlignmentPoint();
    double scaleFactor() const { return m_scale; }
    void setScaleFactor(double value);
    double fixedWidth() const { return m_fixedWidth; }
    void setFixedWidth(double value);
    double radius() const { return m_radius; }
    void setRadius(double value);
    Status status() const { return m_status; }
    int decodeWidth() const { return m_plan.decodeWidth; }
    int decodeHeight() const { return m_plan.decodeHeight; }
    QUrl resolvedAddress() const { return m_resolved; }
    const QImage& image() const { return m_image; }

signals:
    void sourceChanged();
    void cacheKeyChanged();
    void fitChanged();
    void alignmentChanged();
    void scaleFactorChanged();
    void fixedWidthChanged();
    void radiusChanged();
    void statusChanged();
    void planChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData*) override;

private:
    static QCoro::Task<void> fetch(QPointer<ArtworkImageItem> self, quint64 generation, ImageRequest request,
                                   ImageCache* cache);
    void reload();
    void setStatus(Status value);

    QUrl m_source;
    QString m_cacheKey;
    ArtworkFit m_fit = ArtworkFit::cover;
    int m_alignment = Qt::AlignCenter;
    std::optional<QPointF> m_alignmentPoint;
    double m_scale = 1;
    double m_fixedWidth = 0;
    double m_radius = 0;
    // What the texture of cut corners was made from; it is made again when that changes.
    QString m_roundedFor;
    Status m_status = Null;
    ArtworkPlan m_plan;
    QUrl m_resolved;
    QImage m_image;
    bool m_imageChanged = false;
    quint64 m_generation = 0;
    std::optional<QString> m_loadedFor;
};

} // namespace ostrel
