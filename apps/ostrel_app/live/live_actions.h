// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/core_enums.h"
#include "live/live_state_holders.h"
#include "model/live_channel_entry.h"
#include "model/playback_request.h"
#include "playback/player_live_actions.h"
#include "state/state_container.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace ostrel {

// Where the in-player picker opens and whether it applies picks while open (desktop).
struct LivePickerOpening {
    QString currentChannelId;
    QString groupKey; // a group, or "__live_picker_my_channels__"
    bool applyWhileOpen = false;
};
// The picker the live screens present above the player: answers the pick, or none when it was
// closed. `applyNow` plays a pick while the picker stays open (true when switched).
using LivePickerPresenter = std::function<QCoro::Task<std::optional<PickedLiveChannel>>(
    LivePickerOpening opening, std::function<QCoro::Task<bool>(PickedLiveChannel)> applyNow)>;
// Set by the live screens once they can present a picker; until then the player has none.
inline const ValueHolder<LivePickerPresenter> livePickerPresenter{"livePickerPresenter", LivePickerPresenter{}};

inline const QString kLivePickerMyChannels = QStringLiteral("__live_picker_my_channels__");

// The live actions over the app's holders: the current live channel, the catalogue, the
// leases, the channel that failed last. The app builds one for each player.
class AppLiveActions : public LiveActions {
public:
    // `surface` is the player's: the desktop picker plays picks while it stays open.
    explicit AppLiveActions(StateContainer& container, AppSurface surface = AppSurface::desktop)
        : m_container(&container)
        , m_surface(surface)
    {
    }

    QCoro::Task<OptionalPlaybackRequest> openLivePickerFromPlayer(PlaybackRequest current,
                                                                  ApplyPlaybackRequest apply) override;
    QCoro::Task<OptionalPlaybackRequest> stepLiveChannelInList(int step) override;
    QCoro::Task<OptionalPlaybackRequest> zapToChannelNumber(int number) override;
    void retakeLeaseForRequest(PlaybackRequest request) override;
    void requestSwitched(const PlaybackRequest& request) override;
    QCoro::Task<void> closeLivePlayback() override;
    QCoro::Task<std::optional<LiveOsdInfo>> liveOsdInfo() override;
    void livePlaybackFailed() override;
    void playbackPlays() override;

    // The desktop picker's pick, played without closing it: true when switched.
    QCoro::Task<bool> applyPickedChannel(PickedLiveChannel picked, ApplyPlaybackRequest apply);

private:
    QCoro::Task<OptionalPlaybackRequest> switchTo(LiveChannelEntry channel, std::optional<QStringList> zapContext);
    // Not a coroutine: the lifetime check would take its closure's copy for a reference parameter
    // of openLivePickerFromPlayer().
    std::function<QCoro::Task<bool>(PickedLiveChannel)> pickApplier(const ApplyPlaybackRequest& apply);

    StateContainer* m_container;
    AppSurface m_surface;
    // The channels of the last requests answered, by request key (the player's previous channel
    // is among them).
    QList<std::pair<QString, CurrentLiveChannel>> m_answered;
};

// The player switches to the channel itself: the channel becomes the current live channel (with
// its zap context), is recorded as watched, and its request is answered. No lease is taken.
QCoro::Task<PlaybackRequest> switchLiveChannelInPlayer(StateContainer* container, LiveChannelEntry channel,
                                                       std::optional<QStringList> zapContext = std::nullopt);

// Ends the playback's lease (switching: the watch time only pauses) and begins one for the
// request's source, continuing the same watch-time tracking.
QCoro::Task<void> retakeLeaseFor(StateContainer* container, PlaybackRequest request);

// The index the walk lands on from `current` by `step` over `rows`, wrapping around and
// skipping separator rows; none when it comes back to the start. A current id not in the list
// lands on the first row that is not a separator.
std::optional<qsizetype> zapTargetIndex(const QList<LiveChannelEntry>& rows, const QString& currentId, int step);

} // namespace ostrel
