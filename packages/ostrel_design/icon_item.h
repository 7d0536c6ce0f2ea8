// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// An icon of our own set, named by role ("icon.play"), drawn from its SVG in any colour.

#include <QColor>
#include <QQuickPaintedItem>
#include <QSvgRenderer>

#include <memory>

namespace ostrel {

class IconItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(Icon)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool valid READ valid NOTIFY nameChanged)

public:
    explicit IconItem(QQuickItem* parent = nullptr);

    // The resource file of a role, or an empty text when our set has no such icon.
    static QString fileForRole(const QString& role);

    QString name() const { return m_name; }
    void setName(const QString& value);
    QColor color() const { return m_color; }
    void setColor(const QColor& value);
    bool valid() const { return m_renderer && m_renderer->isValid(); }

    void paint(QPainter* painter) override;

signals:
    void nameChanged();
    void colorChanged();

private:
    QString m_name;
    QColor m_color;
    std::unique_ptr<QSvgRenderer> m_renderer;
};

} // namespace ostrel
