// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "focus/tv_focus_shell.h"
#include "focus/tv_page_focus_state.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace ostrel {

class TvPageFocusState;

// Held arrows on the TV surface: presses closer than 220 ms of the same arrow count up, and
// from the fourth on every second press moves focus one step more.
class ArrowRepeatCounter {
public:
    static constexpr Micros gap{220000};

    // A key-down of an arrow at `now`; true when one extra step is due.
    bool arrowDown(int key, Micros now);
    // Any other key-down, or any key-up.
    void reset();
    int count() const { return m_count; }

private:
    int m_count = 0;
    Micros m_last{0};
    std::optional<int> m_key;
};

// The TV shell's key observer and rail state: it sees the keys focused items leave unhandled,
// boosts held arrows through the focus shell, and says whether focus sits in the rail.
class TvShellState : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool railFocused READ railFocused NOTIFY railFocusedChanged)
    Q_PROPERTY(int repeatCount READ repeatCount NOTIFY repeatCountChanged)

public:
    explicit TvShellState(QQuickItem* parent = nullptr);
    ~TvShellState() override;

    static constexpr int focusRetryFrames = 12;
    // Frames a newly focused page control may take to be laid out before it is revealed anyway.
    static constexpr int revealRetryFrames = 3;

    bool railFocused() const { return m_railFocused; }

    // After each of the next 12 frames, until one succeeds: focus in the rail is handed to the
    // page, focus on nothing goes to the page's entry. A newer request stops an older one.
    Q_INVOKABLE void retryFocusRequest(ostrel::TvPageFocusState* pageFocus);
    int repeatCount() const { return m_counter.count(); }

    // Before focused items see a key: counts arrows (never consumes the key).
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void railFocusedChanged();
    void repeatCountChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void followWindow(QQuickWindow* window);
    void onFocusChanged();
    void boost(int key);
    void retryStep(QPointer<TvPageFocusState> pageFocus, quint64 generation, int left);
    void revealAfterFrame(QPointer<QQuickItem> node, int retries);

    ArrowRepeatCounter m_counter;
    bool m_railFocused = false;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_focusWatch;
    quint64 m_focusGeneration = 0;
};

} // namespace ostrel
