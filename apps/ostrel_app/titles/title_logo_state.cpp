// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "titles/title_logo_state.h"

#include "design_context.h"

#include <QPointer>

namespace ostrel {

// Lets a title's text stand in for its logo at once, or once the timer has run out when the logo
// is awaited. The setters ignore an unchanged value, otherwise store and signal it and call
// restart(), which rearms the single timer. Until componentComplete() has run, restart() returns
// early, so values set while QML builds the object start no timer.
TitleLogoState::TitleLogoState(QObject* parent)
    : QObject(parent)
{
}

TitleLogoState::~TitleLogoState() { m_timer.cancel(); }

void TitleLogoState::componentComplete()
{
    m_complete = true;
    restart();
}

void TitleLogoState::setTitle(const QString& title)
{
    if (m_title == title)
        return;
    m_title = title;
    emit titleChanged();
    restart();
}

void TitleLogoState::setWaitForLogo(bool wait)
{
    if (m_wait == wait)
        return;
    const bool before = textFallbackAllowed();
    m_wait = wait;
    m_logoWaitOver = false;
    emit waitForLogoChanged();
    if (before != textFallbackAllowed())
        emit textFallbackAllowedChanged();
    // Turning the wait on later waits its own 600 ms rather than hiding the title for good.
    restart();
}

void TitleLogoState::restart()
{
    if (!m_complete)
        return;
    // Taken before the reset: a new title after an expired wait turns the answer from true to
    // false, and QML hears of it only through the signal.
    const bool before = textFallbackAllowed();
    m_timer.cancel();
    m_logoWaitOver = false;
    if (before != textFallbackAllowed())
        emit textFallbackAllowedChanged();
    if (!m_wait)
        return;
    DesignContext* design = DesignContext::of(this);
    Scheduler& scheduler = design ? design->scheduler() : Scheduler::system();
    // Becomes null once the object is destroyed, so a callback that still runs then does nothing.
    QPointer<TitleLogoState> self(this);
    m_timer = scheduler.singleShot(fallbackDelay, [self] {
        if (!self)
            return;
        const bool was = self->textFallbackAllowed();
        self->m_logoWaitOver = true;
        if (was != self->textFallbackAllowed())
            emit self->textFallbackAllowedChanged();
    });
}

} // namespace ostrel
