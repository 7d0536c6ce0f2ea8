// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "lifecycle/app_lifecycle.h"

#include <QGuiApplication>

namespace ostrel {

// Turns Qt's application states into lifecycle states and announces each change once. setState()
// drops a repeat of the current state and stores a new one before emitting, so a slot that calls
// state() already reads the value it was sent.
void AppLifecycle::setState(AppLifecycleState state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

namespace {

AppLifecycleState fromQt(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        return AppLifecycleState::resumed;
    case Qt::ApplicationInactive:
        return AppLifecycleState::inactive;
    case Qt::ApplicationHidden:
        return AppLifecycleState::hidden;
    case Qt::ApplicationSuspended:
        return AppLifecycleState::paused;
    }
    return AppLifecycleState::resumed;
}

} // namespace

QtAppLifecycle::QtAppLifecycle(QObject* parent)
    : AppLifecycle(parent)
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Without a QGuiApplication nothing is followed and the state stays resumed.
    if (!app)
        return;
    // No one can be connected to stateChanged yet, so the starting state has to be read through
    // state().
    setState(fromQt(QGuiApplication::applicationState()));
    connect(app, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState s) { setState(fromQt(s)); });
    connect(app, &QCoreApplication::aboutToQuit, this, [this] { setState(AppLifecycleState::detached); });
}

} // namespace ostrel
