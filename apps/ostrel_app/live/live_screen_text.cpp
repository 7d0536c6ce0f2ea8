// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "live/live_screen_text.h"

#include "core/count_text.h"
#include "core/ostrel_l10n.h"
#include "model/live_text_rules.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace ostrel {

// Turns live channels, groups, counts and programme times into the strings and small numbers the
// live screens show. The functions keep no state between calls beyond constant regular
// expressions, so they can be called in any order. Initials, tile colours and labels all start
// from normalizeLiveChannelName(), so they are derived from the same cleaned name. Words in the
// user's language come through the OstrelL10n that the caller passes in.
QString channelInitials(const QString& name)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QStringList words;
    for (const QString& part : normalizeLiveChannelName(name).trimmed().split(spaces, Qt::SkipEmptyParts)) {
        QString word;
        // A QChar is one UTF-16 unit, so a letter outside the basic plane arrives as two
        // surrogates that are not letters by themselves. Without the surrogate test such letters
        // would vanish.
        for (const QChar c : part)
            if (c.isLetterOrNumber() || c.isSurrogate())
                word += c;
        if (!word.isEmpty())
            words << word;
    }
    if (words.isEmpty())
        return QStringLiteral("TV");
    // Counts code points instead of QChars, so a surrogate pair is never cut in half.
    auto firstCodePoints = [](const QString& word, int count) {
        const QList<uint> points = word.toUcs4();
        QString out;
        for (int i = 0; i < count && i < points.size(); ++i)
            out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&points[i]), 1);
        return out;
    };
    // A name cleaned to "Sport" gives "SPO", while "North Sea News Extra" gives "NSN".
    if (words.size() == 1)
        return firstCodePoints(words.first(), 3).toUpper();
    QString initials;
    for (int i = 0; i < 3 && i < words.size(); ++i)
        initials += firstCodePoints(words[i], 1);
    return initials.toUpper();
}

int initialsTileColour(const QString& name)
{
    qint64 sum = 0;
    for (const uint point : normalizeLiveChannelName(name).trimmed().toUcs4())
        sum += point;
    // The result lies in 0..4. A cleaned name "AB" sums to 65 + 66 = 131, which gives 1.
    return int(((sum % 5) + 5) % 5);
}

QString liveGroupLabel(const OstrelL10n& l10n, const QString& groupName)
{
    const QString cleaned = normalizeLiveGroupName(groupName);
    // The comparison uses the English word after cleaning; other group names pass through
    // untranslated.
    if (cleaned == QStringLiteral("Ungrouped"))
        return l10n.text(QStringLiteral("Ungrouped"), QStringLiteral("Sans groupe"));
    return cleaned;
}

QString liveChannelSubtitle(const OstrelL10n& l10n, const LiveChannelEntry& channel)
{
    QString subtitle = liveGroupLabel(l10n, channel.groupName);
    const QString source = channel.sourceName.value_or(QString()).trimmed();
    if (!source.isEmpty())
        subtitle += QStringLiteral(" • ") + repairMojibake(source);
    return subtitle;
}

QString channelCountText(const OstrelL10n& l10n, qint64 count)
{
    return pluralCount(l10n, count, QStringLiteral("channel"), QStringLiteral("channels"), QStringLiteral("chaîne"),
                       QStringLiteral("chaînes"));
}

QString indexProgressLine(const OstrelL10n& l10n, qint64 channels, qint64 titles)
{
    if (channels == 0 && titles == 0)
        return {};
    const QString indexed =
        pluralCount(l10n, titles, QStringLiteral("title indexed…"), QStringLiteral("titles indexed…"),
                    QStringLiteral("titre indexé…"), QStringLiteral("titres indexés…"));
    // Only the channel part is dropped at zero. With 3 channels and 0 titles the line still
    // carries the title count.
    if (channels == 0)
        return indexed;
    return channelCountText(l10n, channels) + QStringLiteral(" · ") + indexed;
}

QString channelNumberAndName(const LiveChannelEntry& channel)
{
    const QString name = normalizeLiveChannelName(channel.name);
    if (channel.channelNumber && *channel.channelNumber >= 1 && *channel.channelNumber <= 9999)
        return QString::number(*channel.channelNumber) + QStringLiteral(" · ") + name;
    return name;
}

QString programmeTimes(const QLocale& locale, const QDateTime& start, const QDateTime& end, const QString& separator)
{
    if (!start.isValid() || !end.isValid())
        return {};
    // The platform's 12- or 24-hour clock, not the UI language's; hours and minutes only.
    const bool twelveHour =
        QLocale::system().timeFormat(QLocale::ShortFormat).contains(QLatin1String("ap"), Qt::CaseInsensitive);
    // Qt marks AM/PM in a time format with "AP" or "ap", so finding it means a 12-hour clock.
    const QString format = twelveHour ? QStringLiteral("h:mm AP") : QStringLiteral("HH:mm");
    // The conversion to local time comes before the date is dropped. A programme over midnight
    // reads like 23:30 and 00:15, without a day.
    return locale.toString(start.toLocalTime().time(), format) + separator +
           locale.toString(end.toLocalTime().time(), format);
}

double programmeProgress(const QDateTime& start, const QDateTime& end, const QDateTime& now)
{
    if (!start.isValid() || !end.isValid() || !now.isValid())
        return 0;
    const qint64 duration = start.msecsTo(end);
    if (duration < 1)
        return 0;
    // The check above rules out a division by zero and an end before the start. 15 minutes into an
    // hour gives 900000 / 3600000 = 0.25; before the start it is 0, after the end 1.
    return std::clamp(double(start.msecsTo(now)) / double(duration), 0.0, 1.0);
}

QString programmeTitle(const QString& title) { return repairMojibake(title).trimmed(); }

QStringList disambiguateChannelLabels(const QList<LiveChannelEntry>& channels)
{
    static const QRegularExpression tagPattern(QStringLiteral("\\b(FHD|UHD|HD|SD|4K)\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    QStringList labels;
    labels.reserve(channels.size());
    // Tags matter only for labels used more than once, so the uses are counted over the whole list
    // first.
    QHash<QString, int> uses;
    for (const LiveChannelEntry& channel : channels) {
        labels << normalizeLiveChannelName(channel.name);
        ++uses[labels.last()];
    }
    QStringList tags;
    tags.reserve(channels.size());
    QHash<QString, QSet<QString>> tagsOfLabel;
    for (int i = 0; i < channels.size(); ++i) {
        QString tag;
        if (uses.value(labels[i]) > 1) {
            // The tag is sought in the raw name, repaired and folded, not in the cleaned label.
            // The first tag found wins.
            const QRegularExpressionMatch match =
                tagPattern.match(foldStyledCharacters(repairMojibake(channels[i].name)));
            if (match.hasMatch())
                tag = match.captured(1).toUpper();
            if (!tag.isEmpty())
                tagsOfLabel[labels[i]].insert(tag);
        }
        tags << tag;
    }
    for (int i = 0; i < channels.size(); ++i) {
        const auto found = tagsOfLabel.constFind(labels[i]);
        // Labels sharing a single tag stay as they are, since the tag would not tell them apart.
        // If "News" stands for an HD, an FHD and an untagged channel, the rows become "News HD",
        // "News FHD" and "News".
        if (found != tagsOfLabel.constEnd() && found->size() > 1 && !tags[i].isEmpty())
            labels[i] += QLatin1Char(' ') + tags[i];
    }
    return labels;
}

// Removing the item first shifts later gaps down by one: from 1 to gap 4 lands at 3, from 4 to gap
// 1 lands at 1.
int reorderTargetIndex(int from, int to) { return from < to ? to - 1 : to; }

} // namespace ostrel
