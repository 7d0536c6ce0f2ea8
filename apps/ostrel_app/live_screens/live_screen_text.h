#pragma once

#include "core/ostrel_l10n.h"
#include "live/live_channel_entry.h"

#include <QList>
#include <QLocale>
#include <QString>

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
QString indexProgressLine(const OstrelL10n& l10n, const QLocale& locale, qint64 channels, qint64 titles);

// Where a dragged item lands: the list reports the gap it was dropped in.
int reorderTargetIndex(int from, int to);

} // namespace ostrel
