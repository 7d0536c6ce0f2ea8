// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Small painted indicators: the outlined rank numeral and the progress ring.

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>

namespace ostrel {

// The number drawn as an outline only: a 6-wide stroke in the outline colour with the glyphs
// themselves cut out of it, so 3 points remain outside each glyph.
class OutlinedNumeralPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY changed)
    Q_PROPERTY(QColor outlineColor READ outlineColor WRITE setOutlineColor NOTIFY changed)

public:
    explicit OutlinedNumeralPainter(QQuickItem* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& value);
    QFont font() const { return m_font; }
    void setFont(const QFont& value);
    QColor outlineColor() const { return m_color; }
    void setOutlineColor(const QColor& value);

    void paint(QPainter* painter) override;

    static constexpr double strokeWidth = 6;

signals:
    void changed();

private:
    void remeasure();

    QString m_text;
    QFont m_font;
    QColor m_color = Qt::white;
};

// A ring of `strokeWidth` over its track: `value` in 0..1 fills clockwise from the top; a
// negative value draws the indeterminate arc, turned by `rotation` of the item.
class ProgressRingPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY changed)
    Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(QColor trackColor READ trackColor WRITE setTrackColor NOTIFY changed)

public:
    explicit ProgressRingPainter(QQuickItem* parent = nullptr);

    double value() const { return m_value; }
    void setValue(double value);
    double strokeWidth() const { return m_stroke; }
    void setStrokeWidth(double value);
    QColor color() const { return m_color; }
    void setColor(const QColor& value);
    QColor trackColor() const { return m_track; }
    void setTrackColor(const QColor& value);

    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    double m_value = -1;
    double m_stroke = 2;
    QColor m_color = Qt::white;
    QColor m_track = Qt::transparent;
};

} // namespace ostrel
