// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "state/view_model.h"

#include <QQmlInfo>

namespace ostrel {

ViewModel::ViewModel(QObject* parent)
    : QObject(parent)
{
}

ViewModel::~ViewModel()
{
    // Closed first thing, so no change reaches the half-destroyed object.
    m_subscriptions.clear();
}

void ViewModel::attach(StateContainer& container)
{
    if (m_container)
        return;
    m_container = &container;
    m_lifeline = container.lifeline();
    bind();
}

void ViewModel::classBegin()
{
    // Bound before the object's bindings are first evaluated, so property reads see the holders.
    if (auto* container = StateContainer::of(this))
        attach(*container);
    else
        qmlWarning(this) << "no state container is attached to this QML engine";
}

} // namespace ostrel
