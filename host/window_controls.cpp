// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "window_controls.h"

namespace ostrel {

// Stores the window states and emits changed only when a value differs, so setting the same state
// again triggers no update. The value is stored first, so handlers already read the new one.
void WindowControls::setButtonsVisible(bool visible)
{
    if (m_buttonsVisible == visible)
        return;
    m_buttonsVisible = visible;
    emit changed();
}

void WindowControls::setFullScreen(bool fullScreen)
{
    if (m_fullScreen == fullScreen)
        return;
    m_fullScreen = fullScreen;
    emit changed();
}

void WindowControls::setMaximised(bool maximised)
{
    if (m_maximised == maximised)
        return;
    m_maximised = maximised;
    emit changed();
}

} // namespace ostrel
