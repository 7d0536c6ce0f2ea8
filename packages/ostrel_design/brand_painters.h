// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The hand-drawn brand pictures: the ambient glow, the brand logo loader, the eight-dot spinner
// and the TV shell's black-out layer. Each repaints only when one of its drawn values changes;
// their motion comes from MotionLoop on the shared frame clock.

#include <QColor>
#include <QPainterPath>
#include <QPointer>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QSet>

namespace ostrel {

// The logo artwork in its 54 × 50 reference box, parsed once.
struct BrandLogoArtwork {
    QPainterPath outer;
    QPainterPath inner;
    static const BrandLogoArtwork& shared();
};

// Where the inner shape of the logo sits at progress p: offset and scale about its centre.
struct BrandLogoPose {
    QPointF offset;
    double scale = 1;
};
BrandLogoPose brandLogoPose(double progress);

// The ambient glow's colour at one point of a w × h area at progress t, premultiplied (0..1):
// with `backdrop` over the dark vertical gradient, otherwise over nothing.
struct GlowColor {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 0;
};
GlowColor ambientGlowColorAt(QSizeF size, double progress, double intensity, bool backdrop, QPointF point);

// The same for many points of one frame: what depends on the progress alone is worked out once.
class AmbientGlowFrame {
public:
    AmbientGlowFrame(QSizeF size, double progress, double intensity, bool backdrop);
    GlowColor at(QPointF point) const;

private:
    struct Glow {
        QPointF centre;
        double radius = 0;
        double peak = 0;
    };
    double m_w = 0;
    double m_h = 0;
    bool m_backdrop = false;
    Glow m_glows[3];
    double m_sheenX0 = 0;
    double m_sheenPeak = 0;
    double m_vignetteRadius = 1;
};

// The glows, the sheen and the vignette are soft enough to be drawn as a mesh of vertex colours,
// one vertex every `meshSpacing` pixels: without a GPU a frame then costs little more than an
// empty one, where a full-window texture has to be sampled at every pixel. With `backdrop` the
// dark vertical gradient is part of the same opaque mesh. The software scene graph, which draws
// no meshes, gets the same picture as a texture a quarter of the size in each direction.
class AmbientGlowPainter : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(double intensity READ intensity WRITE setIntensity NOTIFY intensityChanged)
    Q_PROPERTY(bool backdrop READ backdrop WRITE setBackdrop NOTIFY backdropChanged)

public:
    explicit AmbientGlowPainter(QQuickItem* parent = nullptr);

    double progress() const { return m_progress; }
    void setProgress(double value);
    double intensity() const { return m_intensity; }
    void setIntensity(double value);
    bool backdrop() const { return m_backdrop; }
    void setBackdrop(bool value);

    static constexpr double meshSpacing = 32;
    static constexpr double textureScale = 4;

signals:
    void progressChanged();
    void intensityChanged();
    void backdropChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    double m_progress = 0;
    double m_intensity = 1;
    bool m_backdrop = false;
};

class BrandLogoPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(QColor outerColor READ outerColor WRITE setOuterColor NOTIFY outerColorChanged)
    Q_PROPERTY(QColor innerColor READ innerColor WRITE setInnerColor NOTIFY innerColorChanged)

public:
    explicit BrandLogoPainter(QQuickItem* parent = nullptr);

    double progress() const { return m_progress; }
    void setProgress(double value);
    QColor outerColor() const { return m_outer; }
    void setOuterColor(const QColor& value);
    QColor innerColor() const { return m_inner; }
    void setInnerColor(const QColor& value);

    void paint(QPainter* painter) override;

signals:
    void progressChanged();
    void outerColorChanged();
    void innerColorChanged();

private:
    double m_progress = 0;
    QColor m_outer;
    QColor m_inner;
};

class DotSpinnerPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int headIndex READ headIndex WRITE setHeadIndex NOTIFY headIndexChanged)
    Q_PROPERTY(int dotCount READ dotCount CONSTANT)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    static constexpr int dots = 8;

    explicit DotSpinnerPainter(QQuickItem* parent = nullptr);

    int headIndex() const { return m_head; }
    void setHeadIndex(int value);
    int dotCount() const { return dots; }
    QColor color() const { return m_color; }
    void setColor(const QColor& value);

    void paint(QPainter* painter) override;

signals:
    void headIndexChanged();
    void colorChanged();

private:
    int m_head = 0;
    QColor m_color;
};

// The TV shell's black-out requests: while any owner holds one the black-out layer is opaque.
class BlackoutRegistry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)

public:
    explicit BlackoutRegistry(QObject* parent = nullptr)
        : QObject(parent)
    {
    }
    ~BlackoutRegistry() override;

    bool active() const { return !m_owners.isEmpty(); }
    Q_INVOKABLE void request(QObject* owner);
    Q_INVOKABLE void release(QObject* owner);

signals:
    void activeChanged();

private:
    QSet<QObject*> m_owners;
};

class BlackoutPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ostrel::BlackoutRegistry* registry READ registry WRITE setRegistry NOTIFY registryChanged)

public:
    explicit BlackoutPainter(QQuickItem* parent = nullptr);

    BlackoutRegistry* registry() const { return m_registry; }
    void setRegistry(BlackoutRegistry* value);

    void paint(QPainter* painter) override;

signals:
    void registryChanged();

private:
    QPointer<BlackoutRegistry> m_registry;
    QMetaObject::Connection m_connection;
};

} // namespace ostrel
