// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "shell/player_route_host.h"

#include "clock/clock.h"
#include "core/app_error_reporter.h"
#include "core/app_services.h"
#include "core/run_detached.h"
#include "live/live_playback_session.h"
#include "playback/current_playback.h"
#include "shell/shell_log.h"

#include <QTimer>

namespace ostrel {

PlayerRouteHost::PlayerRouteHost(QObject* parent)
    : ViewModel(parent)
{
}

PlayerRouteHost::~PlayerRouteHost()
{
    if (!isAttached())
        return;
    // After the frame, so that a page that replaced this one and opened its own playback is
    // seen; a clean-up that fails changes nothing more. It goes with the container if that goes
    // first.
    StateContainer* state = &container();
    AppErrorReporter* reporter = &container().services<AppServices>().reporter;
    QTimer::singleShot(0, state->lifeline(), [state, reporter] {
        try {
            if (!state->read(currentPlaybackState) && !state->read(currentLiveChannelState))
                return;
            // Its failure is only logged; the session is cleared all the same.
            runDetached(*reporter, QStringLiteral("player_teardown"), stopLivePlayback(state, false));
            if (state->read(currentPlaybackState))
                clearPlaybackSession(*state);
            clearCurrentLiveChannel(*state);
        } catch (const std::exception& error) {
            logWarning(lcShell(),
                       QStringLiteral("playerScaffold: playback clean-up failed: ") + QString::fromUtf8(error.what()));
        }
    });
}

void PlayerRouteHost::bind() { }

void PlayerRouteHost::notePlaying()
{
    if (isAttached())
        notePlaybackPlaying(container());
}

void PlayerRouteHost::takeRoute(const QVariant& request)
{
    // The page's first route, from its own declaration, is not the one handed to it.
    if (!m_complete)
        return;
    setRequest(request);
    settle();
}

void PlayerRouteHost::componentComplete()
{
    m_complete = true;
    // The page stack hands a page its route after making it; a page made without one settles
    // on the playback open a turn later.
    QMetaObject::invokeMethod(
        this, [this] { settle(); }, Qt::QueuedConnection);
}

void PlayerRouteHost::setRequest(const QVariant& request)
{
    if (m_settled)
        return;
    m_request = request;
}

void PlayerRouteHost::settle()
{
    if (m_settled || !isAttached())
        return;
    m_settled = true;
    if (m_request.metaType() == QMetaType::fromType<PlaybackRequest>()) {
        m_playerRequest = m_request;
    } else if (m_request.toMap().contains(QStringLiteral("url"))) {
        m_playerRequest = m_request;
    } else if (const std::optional<PlaybackRequest> open = read(currentPlaybackState)) {
        m_playerRequest = QVariant::fromValue(*open);
    }
    emit requestChanged();
}

} // namespace ostrel
