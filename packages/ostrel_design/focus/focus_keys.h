// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// What a key event is to the focus layer: a fresh press, an auto-repeat, a release of a held
// key, or a release nobody saw pressed.

#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QSet>

class QQuickWindow;

namespace ostrel {

enum class KeyPhase { down, repeat, up, stray };

// Enter, Select, Space (a game controller's A arrives as one of these through the platform).
bool isActivationKey(const QKeyEvent* event);

// The keys held down in one window, seen before any item gets them.
class HeldKeys : public QObject {
public:
    explicit HeldKeys(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    void attach(QQuickWindow* window);
    KeyPhase phaseOf(const QKeyEvent* event) const;
    bool isHeld(int key) const { return m_held.contains(key); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Seen {
        const QKeyEvent* event = nullptr;
        QEvent::Type type = QEvent::None;
        int key = 0;
        KeyPhase phase = KeyPhase::down;
    };

    static KeyPhase phaseWithout(const QKeyEvent* event);

    QPointer<QQuickWindow> m_window;
    QSet<int> m_held;
    Seen m_current;
};

} // namespace ostrel
