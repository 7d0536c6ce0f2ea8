// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/top_bar_count.h"

#include <algorithm>

namespace ostrel {

// Keeps this object's share of the shared desktopTopBarCount at zero or one. The setters and
// bind() lead to evaluate(), which changes the count only when the wanted state differs from
// m_registered, and the destructor returns a share still held.
TopBarCountRegistration::TopBarCountRegistration(QObject* parent)
    : ViewModel(parent)
{
}

TopBarCountRegistration::~TopBarCountRegistration()
{
    if (m_registered && isAttached())
        add(-1);
}

void TopBarCountRegistration::bind() { evaluate(); }

void TopBarCountRegistration::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    evaluate();
    emit changed();
}

void TopBarCountRegistration::setStageVisible(bool stageVisible)
{
    if (stageVisible == m_stageVisible)
        return;
    m_stageVisible = stageVisible;
    evaluate();
    emit changed();
}

void TopBarCountRegistration::evaluate()
{
    // Flags set before attachment are only stored; a later evaluate() applies them.
    if (!isAttached())
        return;
    const bool wanted = m_shown && m_stageVisible;
    if (wanted == m_registered)
        return;
    m_registered = wanted;
    add(wanted ? 1 : -1);
}

void TopBarCountRegistration::add(int delta)
{
    auto& count = container().notifier(desktopTopBarCount);
    // The floor holds a count of 0 at 0 when delta is -1.
    count.setState(std::max(0, count.state() + delta));
}

} // namespace ostrel
