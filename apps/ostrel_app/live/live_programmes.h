// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/ostrel_l10n.h"
#include "live/live_state_holders.h"
#include "model/live_channel_entry.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace ostrel {

class StateContainer;

// The app clock as a UTC time; tests set the clock.
QDateTime liveScreenNow(StateContainer& container);
// "Next: <title>" in the user's language.
QString nextProgrammeLine(const OstrelL10n& l10n, const LiveGuideProgramme& next);

// What the programme sheet of a channel row shows.
struct LiveProgrammeSheet {
    QString channelLine;
    QString logo;
    QString title;
    QString timeRange;
    qreal progress = -1; // -1 when the programme is not on air at `now`
};
// None without a programme on air for the channel.
std::optional<LiveProgrammeSheet> liveProgrammeSheet(const LiveChannelEntry& channel,
                                                     const QHash<QString, LiveNowNext>& programmes,
                                                     const OstrelL10n& l10n, const QDateTime& now);

// The now/next of the first channels of a list, asked of the guide when those channels change,
// when the guide changes and at each minute tick; an answer for an older request is dropped.
class LiveProgrammeRequests {
public:
    // `arrived` runs once the answer is stored, unless `owner` went away meanwhile.
    void follow(StateContainer& container, const QList<LiveChannelEntry>& channels, int limit, const QString& label,
                QObject* owner, std::function<void()> arrived);
    const QHash<QString, LiveNowNext>& programmes() const { return m_programmes; }

private:
    void ask();
    QCoro::Task<void> fetch(LiveGuideAccess guide, QList<LiveGuideChannel> inputs, quint64 generation,
                            QPointer<QObject> owner, std::function<void()> arrived);

    QHash<QString, LiveNowNext> m_programmes;
    QStringList m_ids;
    quint64 m_generation = 0;
    // What the last follow asked, asked again on a guide change or a minute tick.
    StateContainer* m_container = nullptr;
    QList<LiveGuideChannel> m_inputs;
    QString m_label;
    QPointer<QObject> m_owner;
    std::function<void()> m_arrived;
    Subscription m_guideFollow;
    Subscription m_clockFollow;
};

} // namespace ostrel
