// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "guide/guide_matching_job.h"

#include "sqlite/database.h"
#include "sqlite/statement.h"
#include "sqlite/transaction.h"

#include <string>

namespace ostrel {
namespace {

// Builds the list inside an SQL IN clause: a count of 3 gives "?, ?, ?", and 0 gives an empty
// string. Three bytes per item is enough to reserve, since the first takes one and the others
// three.
std::string placeholders(qsizetype count)
{
    std::string text;
    text.reserve(size_t(count) * 3);
    for (qsizetype i = 0; i < count; ++i)
        text += i == 0 ? "?" : ", ?";
    return text;
}

} // namespace

// A NULL id or name list becomes an empty string, so the row still reaches the index builder
// instead of being dropped here.
QList<GuideChannelRow> readGuideChannelRows(Database& db, const QString& guideId)
{
    Statement statement = db.cached("SELECT channel_id, display_names FROM epg_channels WHERE guide_id = ?");
    statement.bindAll(guideId);
    QList<GuideChannelRow> rows;
    while (statement.step())
        rows.append({statement.get<std::optional<QString>>(0).value_or(QString()),
                     statement.get<std::optional<QString>>(1).value_or(QString())});
    return rows;
}

// Queries the keys in slices and gathers the answers in one set: 900 keys make three queries of
// 400, 400 and 100. An empty key list runs no query and gives an empty set.
QSet<QString> guideKeysWithProgrammes(Database& db, const QString& guideId, const QList<QString>& keys)
{
    QSet<QString> found;
    for (qsizetype start = 0; start < keys.size(); start += kGuideKeyChunk) {
        const qsizetype count = std::min<qsizetype>(kGuideKeyChunk, keys.size() - start);
        // Prepared afresh for each slice because the SQL text depends on the number of keys; the
        // last slice is usually shorter.
        Statement statement = db.prepare("SELECT DISTINCT channel_key FROM epg_programs WHERE guide_id = ? AND "
                                         "channel_key IN (" +
                                         placeholders(count) + ")");
        statement.bind(1, guideId);
        // SQLite numbers parameters from 1 and the guide id holds that place, so the keys start at
        // 2.
        for (qsizetype i = 0; i < count; ++i)
            statement.bind(int(i) + 2, keys[start + i]);
        while (statement.step())
            found.insert(statement.get<std::optional<QString>>(0).value_or(QString()));
    }
    return found;
}

// Works in three stages: candidates are matched per guide in memory, the merged pairs are checked
// against the stored programmes, and then the table is refilled. The reads finish before the
// transaction opens, so it spans just the delete and the inserts.
MatchJobResult rebuildChannelMatches(Database& db, const MatchJobInput& input)
{
    MatchJobResult result;
    QHash<QString, GuideCandidates> perGuide;
    for (const GuideMatchSource& guide : input.guides) {
        // A guide listed twice is matched on its first appearance; one without data adds no
        // candidates and no index.
        if (!input.guidesWithData.contains(guide.guideId) || perGuide.contains(guide.guideId))
            continue;
        QList<LiveChannelMatchInput> channels;
        for (const LiveChannelMatchInput& channel : input.inputs)
            if (guideSeesChannel(guide, channel))
                channels.append(channel);
        // Skips reading and indexing the guide's channels when no live channel may use it.
        if (channels.isEmpty())
            continue;
        auto index =
            std::make_shared<const GuideChannelIndex>(buildGuideChannelIndex(readGuideChannelRows(db, guide.guideId)));
        // The index must be used here before the next statement moves the pointer into the result.
        perGuide.insert(guide.guideId, matchChannelsToGuide(channels, *index));
        result.indexes.insert(guide.guideId, std::move(index));
    }
    const QHash<QString, QList<GuideChannelPair>> merged =
        mergeGuideCandidates(input.inputs, input.guides, perGuide, input.bindings);

    // Only guide channels with programmes count as matched.
    QHash<QString, QList<QString>> keysByGuide;
    // Many live channels can share a guide channel. The sets keep each key once per guide, so it
    // is bound to a query a single time.
    QHash<QString, QSet<QString>> seenKeys;
    for (const QList<GuideChannelPair>& pairs : merged)
        for (const GuideChannelPair& pair : pairs) {
            QSet<QString>& seen = seenKeys[pair.guideId];
            if (seen.contains(pair.key))
                continue;
            seen.insert(pair.key);
            keysByGuide[pair.guideId].append(pair.key);
        }
    QHash<QString, QSet<QString>> withProgrammes;
    for (auto it = keysByGuide.constBegin(); it != keysByGuide.constEnd(); ++it)
        withProgrammes.insert(it.key(), guideKeysWithProgrammes(db, it.key(), it.value()));

    // Clearing and refilling share a transaction, so readers on other connections don't find the
    // table empty in between.
    withTransaction(db, [&](Database& d) {
        d.exec("DELETE FROM epg_channel_match");
        Statement insert = d.prepare("INSERT INTO epg_channel_match (channel_id, source_id, guide_id, channel_key, "
                                     "strategy, matched_at_ms) VALUES (?, ?, ?, ?, 0, ?)");
        QSet<QString> written;
        for (const LiveChannelMatchInput& channel : input.inputs) {
            const auto pairs = merged.constFind(channel.channelId);
            // A channel listed twice is matched once.
            if (pairs == merged.constEnd() || written.contains(channel.channelId))
                continue;
            for (const GuideChannelPair& pair : *pairs) {
                // Falls through to the next pair: if the first has no programmes and the second
                // does, the row names the second. A channel whose pairs all fail gets no row.
                if (!withProgrammes.value(pair.guideId).contains(pair.key))
                    continue;
                insert.reset();
                insert.bindAll(channel.channelId, channel.sourceId.value_or(QString()), pair.guideId, pair.key,
                               input.nowMs);
                insert.run();
                written.insert(channel.channelId);
                ++result.matchedByGuide[pair.guideId];
                // Stopping at the first hit keeps one row per channel, which lets the per-guide
                // counts be added up as a number of matched channels.
                break;
            }
        }
    });
    return result;
}

GuideCoverage channelMatchCoverage(Database& db, int channelTotal)
{
    GuideCoverage coverage;
    Statement summary = db.cached("SELECT COUNT(*) AS c, MAX(matched_at_ms) AS m FROM epg_channel_match");
    if (!summary.step())
        return coverage;
    const qint64 count = summary.get<std::optional<qint64>>(0).value_or(0);
    const std::optional<qint64> latest = summary.get<std::optional<qint64>>(1);
    // The aggregate query yields a row even for an empty table, with a count of 0 and a NULL
    // maximum. The result then keeps its defaults, so the total stays 0 whatever channelTotal says
    // and measuredAt stays unset.
    if (count == 0 && !latest)
        return coverage;
    Statement perGuide = db.cached("SELECT guide_id, COUNT(*) AS c FROM epg_channel_match GROUP BY guide_id");
    while (perGuide.step()) {
        const QString guideId = perGuide.get<std::optional<QString>>(0).value_or(QString());
        const int matched = int(perGuide.get<std::optional<qint64>>(1).value_or(0));
        coverage.matchedByGuide[guideId] += matched;
        coverage.matchedChannels += matched;
    }
    coverage.totalChannels = channelTotal;
    if (latest)
        coverage.measuredAt = QDateTime::fromMSecsSinceEpoch(*latest, Qt::UTC);
    return coverage;
}

} // namespace ostrel
