// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "live/live_programmes.h"

#include "core/app_wide_state.h"
#include "live/live_detached.h"
#include "live/live_screen_text.h"
#include "sources/source_state.h"

#include <QLocale>

namespace ostrel {

// Turns guide data into the texts of a channel row and its programme sheet, and keeps the now/next
// answers for the first channels of a list up to date. follow() records what to ask and subscribes
// to the guide revision and the minute clock; it and both subscriptions go through ask(), which
// numbers the request and starts fetch() detached. fetch() stores the answer and runs the callback
// if the owner still lives and no newer request was numbered meanwhile. programmes() stays empty
// until a first answer is stored.
QDateTime liveScreenNow(StateContainer& container)
{
    return QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(appClockNow(container.read(appClockOverride))).count(),
        Qt::UTC);
}

QString nextProgrammeLine(const OstrelL10n& l10n, const LiveGuideProgramme& next)
{
    return l10n.text(QStringLiteral("Next: "), QStringLiteral("Ensuite : ")) + programmeTitle(next.title);
}

std::optional<LiveProgrammeSheet> liveProgrammeSheet(const LiveChannelEntry& channel,
                                                     const QHash<QString, LiveNowNext>& programmes,
                                                     const OstrelL10n& l10n, const QDateTime& now)
{
    const auto found = programmes.constFind(channel.id);
    // Without a programme on air there is no sheet: the row offers the guide binding instead.
    if (found == programmes.constEnd() || !found->now)
        return std::nullopt;
    const LiveGuideProgramme& on = *found->now;
    const QLocale locale(l10n.isFrench() ? QLocale::French : QLocale::English);
    // The end is exclusive: a programme from 20:00 to 21:00 is on air at 20:00 and no longer at
    // 21:00. The stored answer can be older than `now`, so its current programme may already be
    // over; the sheet then still shows, with progress -1.
    const bool onNow = on.start <= now && on.end > now;
    return LiveProgrammeSheet{channelNumberAndName(channel), channel.logoUrl ? channel.logoUrl->toString() : QString(),
                              programmeTitle(on.title), programmeTimes(locale, on.start, on.end, QStringLiteral(" - ")),
                              onNow ? programmeProgress(on.start, on.end, now) : -1};
}

void LiveProgrammeRequests::follow(StateContainer& container, const QList<LiveChannelEntry>& channels, int limit,
                                   const QString& label, QObject* owner, std::function<void()> arrived)
{
    QList<LiveGuideChannel> inputs;
    QStringList ids;
    for (int i = 0; i < channels.size() && i < limit; ++i) {
        const LiveChannelEntry& c = channels[i];
        inputs.append({c.id, c.name, c.sourceId, c.epgChannelId, c.epgChannelName});
        ids << c.id;
    }
    // Ids and their order decide: going from a, b to b, a asks again. With the same ids the call
    // ends here, and the label, owner and callback passed this time are not stored.
    if (ids == m_ids)
        return;
    m_ids = ids;
    m_container = &container;
    m_inputs = std::move(inputs);
    m_label = label;
    m_owner = owner;
    m_arrived = std::move(arrived);
    // Subscribed once. The closures read the members when they fire, so a later follow() has only
    // to replace the fields.
    if (!m_guideFollow.isActive()) {
        m_guideFollow = container.listen(liveGuideRevision, [this](qint64) { ask(); });
        m_clockFollow = container.listen(minuteClock, [this](const AsyncValue<QDateTime>&) { ask(); });
    }
    ask();
}

void LiveProgrammeRequests::ask()
{
    // Raised before the early returns, so that an emptied list also cancels what is in flight: if
    // request 4 is pending and the list empties, the number becomes 5 and answer 4 is dropped.
    const quint64 generation = ++m_generation;
    if (!m_container || m_inputs.isEmpty())
        return;
    LiveGuideAccess guide = m_container->read(liveGuideAccess);
    if (!guide.nowNextForChannels)
        return;
    // m_inputs and m_arrived are copied, not moved, because the next tick needs them again.
    runLiveDetached(m_label, fetch(std::move(guide), m_inputs, generation, m_owner, m_arrived));
}

// The parameters are taken by value so that they live in the coroutine's frame across the wait.
// Afterwards the owner is tested before m_generation, a field of this object that may have gone
// with its owner.
QCoro::Task<void> LiveProgrammeRequests::fetch(LiveGuideAccess guide, QList<LiveGuideChannel> inputs,
                                               quint64 generation, QPointer<QObject> owner,
                                               std::function<void()> arrived)
{
    QCoro::Task<QHash<QString, LiveNowNext>> asking = guide.nowNextForChannels(std::move(inputs));
    QHash<QString, LiveNowNext> found = co_await std::move(asking);
    // The owner holds these requests: while it lives, so do they.
    if (!owner || generation != m_generation)
        co_return;
    // Stored before the callback runs, so that the callback reads the new answer through
    // programmes().
    m_programmes = std::move(found);
    arrived();
}

} // namespace ostrel
