// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/desktop_top_bar_count.h"

#include <algorithm>

namespace ostrel {

// Keeps one shell's share, at most one, in the shared count of shown top bars. The setters and
// bind go through evaluate, which compares the wanted state with m_registered, so repeated calls
// do not count twice; the destructor takes back a share still held.
DesktopTopBarCount::DesktopTopBarCount(QObject* parent)
    : ViewModel(parent)
{
}

DesktopTopBarCount::~DesktopTopBarCount()
{
    if (m_registered && isAttached())
        add(-1);
}

void DesktopTopBarCount::bind() { evaluate(); }

void DesktopTopBarCount::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    evaluate();
    emit changed();
}

void DesktopTopBarCount::setStageVisible(bool stageVisible)
{
    if (stageVisible == m_stageVisible)
        return;
    m_stageVisible = stageVisible;
    evaluate();
    emit changed();
}

void DesktopTopBarCount::evaluate()
{
    // Flags set before attachment are only stored; bind evaluates them later.
    if (!isAttached())
        return;
    const bool wanted = m_shown && m_stageVisible;
    if (wanted == m_registered)
        return;
    m_registered = wanted;
    add(wanted ? 1 : -1);
}

void DesktopTopBarCount::add(int delta)
{
    auto& count = container().notifier(desktopTopBarCount);
    count.setState(std::max(0, count.state() + delta));
}

} // namespace ostrel
