// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "core/ostrel_l10n.h"
#include "model/live_channel_entry.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace ostrel {

// Initials of a channel without a logo: "TV" for no usable word, the first three characters
// of one word, else the first character of each of the first three words; upper-cased.
QString channelInitials(const QString& name);
// Which of the five initials colours a name gets; the same name always gets the same one.
int initialsTileColour(const QString& name);

// A group name as rows show it; the catalogue's "Ungrouped" in the user's language.
QString liveGroupLabel(const OstrelL10n& l10n, const QString& groupName);
// The group label and, when the channel has one, its source name, joined by " • ".
QString liveChannelSubtitle(const OstrelL10n& l10n, const LiveChannelEntry& channel);
// "<n> channel" / "<n> channels" by the locale's plural rule.
QString channelCountText(const OstrelL10n& l10n, qint64 count);

// The indexing panel's progress line; empty while nothing was indexed.
QString indexProgressLine(const OstrelL10n& l10n, qint64 channels, qint64 titles);

// "<number> · <name>" when the number lies in 1..9999, else the cleaned name alone.
QString channelNumberAndName(const LiveChannelEntry& channel);
// A programme's start and end as times of day in the locale's format, joined by `separator`;
// empty when either time is missing.
QString programmeTimes(const QLocale& locale, const QDateTime& start, const QDateTime& end, const QString& separator);
// How far a programme has run at `now`, 0..1; 0 when it lasts less than a millisecond.
double programmeProgress(const QDateTime& start, const QDateTime& end, const QDateTime& now);
// A programme title as rows show it: repaired and trimmed.
QString programmeTitle(const QString& title);

// Row labels of a channel list: the cleaned names, with the quality tag (FHD, UHD, HD, SD, 4K)
// of the raw name appended where one label is shared by channels of different tags.
QStringList disambiguateChannelLabels(const QList<LiveChannelEntry>& channels);

// Where a dragged item lands: the list reports the gap it was dropped in.
int reorderTargetIndex(int from, int to);

} // namespace ostrel
