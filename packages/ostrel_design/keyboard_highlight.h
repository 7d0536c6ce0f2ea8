// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace ostrel {

// Whether focus rings should show: true while the user drives the app by keys (and before any
// input is seen), false once a touch screen is used, until the next key. Mice count as keys
// here: they point at what they act on, and keyboards are at hand.
class KeyboardHighlightListener : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool keyboardHighlight READ keyboardHighlight NOTIFY keyboardHighlightChanged)

public:
    explicit KeyboardHighlightListener(QObject* parent = nullptr);
    ~KeyboardHighlightListener() override;

    bool keyboardHighlight() const { return m_keyboard; }
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void keyboardHighlightChanged();

private:
    void setKeyboard(bool keyboard);
    bool m_keyboard = true;
};

} // namespace ostrel
