// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Whether the focus layer's animations run: off while the app's reduce-motion setting is on,
// which the design theme passes down. One per QML engine.

#include <QObject>
#include <QQmlEngine>

namespace ostrel {

class FocusMotion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)

public:
    // The engine's instance, created on first use as a child of the engine.
    static FocusMotion* of(QQmlEngine* engine);
    static FocusMotion* create(QQmlEngine* engine, QJSEngine*);

    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool value);
    // Zero while reduce-motion is on.
    Q_INVOKABLE int duration(int milliseconds) const { return m_reduceMotion ? 0 : milliseconds; }

signals:
    void reduceMotionChanged();

private:
    explicit FocusMotion(QObject* parent)
        : QObject(parent)
    {
    }

    bool m_reduceMotion = false;
};

} // namespace ostrel
