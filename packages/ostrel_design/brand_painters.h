// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// The hand-drawn brand pictures: the ambient glow, the brand logo loader, the eight-dot spinner
// and the TV shell's black-out layer. Each repaints only when one of its drawn values changes;
// their motion comes from MotionLoop on the shared frame clock.

#include <QColor>
#include <QPainterPath>
#include <QPointer>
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

// Painted into a texture a quarter of its size in each direction and scaled up: the glows and
// the sheen are soft enough that the smaller texture shows the same picture for a sixteenth of
// the painting and upload. With `backdrop` it paints the dark vertical gradient under the glow
// into the same opaque texture, so a frame of the window draws one full layer instead of two.
class AmbientGlowPainter : public QQuickPaintedItem {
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

    void paint(QPainter* painter) override;

    static constexpr double textureScale = 4;

signals:
    void progressChanged();
    void intensityChanged();
    void backdropChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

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
