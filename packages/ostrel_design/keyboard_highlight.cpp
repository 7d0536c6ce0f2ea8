// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "keyboard_highlight.h"

#include <QCoreApplication>
#include <QEvent>

namespace ostrel {

// Watches the whole application's events and keeps one flag that tells key or mouse use from
// touch. The filter is installed on the application object, so it sees events bound for any object
// in the main thread, and it only observes them.
KeyboardHighlightListener::KeyboardHighlightListener(QObject* parent)
    : QObject(parent)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

KeyboardHighlightListener::~KeyboardHighlightListener()
{
    // The application object may already be gone at shutdown, hence the null check.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool KeyboardHighlightListener::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
        setKeyboard(true);
        break;
    case QEvent::TouchBegin:
        setKeyboard(false);
        break;
    default:
        break;
    }
    // The base filter returns false, so the event still reaches its target.
    return QObject::eventFilter(watched, event);
}

void KeyboardHighlightListener::setKeyboard(bool keyboard)
{
    if (m_keyboard == keyboard)
        return;
    m_keyboard = keyboard;
    emit keyboardHighlightChanged();
}

} // namespace ostrel
