// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "guide/now_next.h"

#include "guide/guide_matching_job.h"
#include "sqlite/database.h"
#include "sqlite/statement.h"

#include <string>

namespace ostrel {
namespace {

// Reads the programmes that end after a given time for a set of guide channels, then picks what
// each live channel shows now and next. readNextProgrammes() groups the wanted keys by guide,
// queries them in chunks and returns one list per guide and key, ordered by start. pickNowNext()
// works on those lists alone, without the database, and relies on that order to stop at the first
// later programme.
std::string nextProgrammesSql(qsizetype keyCount)
{
    // The row number ranks a channel's programmes by start; it needs the outer select because a
    // window function's result cannot be tested in the WHERE of its own query.
    std::string sql = "SELECT channel_key, title, description, genre, episode, rating, start_ms, end_ms FROM (  "
                      "SELECT channel_key, title, description, genre, episode, rating, start_ms, end_ms,         "
                      "ROW_NUMBER() OVER (           PARTITION BY channel_key ORDER BY start_ms         ) AS rn  "
                      "FROM epg_programs  WHERE guide_id = ? AND end_ms > ? AND channel_key IN (";
    for (qsizetype i = 0; i < keyCount; ++i)
        sql += i == 0 ? "?" : ", ?";
    sql += ")) WHERE rn <= " + std::to_string(kNowNextProgrammesPerChannel) + " ORDER BY channel_key, start_ms";
    return sql;
}

// Turns both NULL and empty text into nullopt, so callers have one case for a missing detail.
std::optional<QString> optionalText(const Statement& row, int column)
{
    std::optional<QString> text = row.get<std::optional<QString>>(column);
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

GuideProgrammeLists readNextProgrammes(Database& db, const QList<GuideChannelPair>& pairs, qint64 atMs)
{
    GuideProgrammeLists lists;
    QHash<QString, QList<QString>> keysByGuide;
    // Keeps guides in order of first appearance, as QHash iterates in no defined order.
    QList<QString> guideOrder;
    for (const GuideChannelPair& pair : pairs) {
        if (!keysByGuide.contains(pair.guideId))
            guideOrder.append(pair.guideId);
        QList<QString>& keys = keysByGuide[pair.guideId];
        // A repeated key could land in two chunks and have its programmes appended twice.
        if (!keys.contains(pair.key))
            keys.append(pair.key);
    }
    for (const QString& guideId : guideOrder) {
        const QList<QString>& keys = keysByGuide[guideId];
        for (qsizetype start = 0; start < keys.size(); start += kGuideKeyChunk) {
            const qsizetype count = std::min<qsizetype>(kGuideKeyChunk, keys.size() - start);
            Statement statement = db.cached(nextProgrammesSql(count));
            statement.bind(1, guideId);
            statement.bind(2, atMs);
            // Parameters 1 and 2 are taken, so two keys bind to 3 and 4.
            for (qsizetype i = 0; i < count; ++i)
                statement.bind(int(i) + 3, keys[start + i]);
            while (statement.step()) {
                const QString key = statement.get<std::optional<QString>>(0).value_or(QString());
                const QString title = statement.get<std::optional<QString>>(1).value_or(QString());
                const std::optional<qint64> startMs = statement.get<std::optional<qint64>>(6);
                const std::optional<qint64> endMs = statement.get<std::optional<qint64>>(7);
                // A skipped row has already used up a rank in the query, so the channel's list may
                // come out shorter than the limit.
                if (key.isEmpty() || title.isEmpty() || !startMs || !endMs)
                    continue;
                GuideProgramme programme;
                programme.channelKey = key;
                programme.title = title;
                programme.description = optionalText(statement, 2);
                programme.genre = optionalText(statement, 3);
                programme.episode = optionalText(statement, 4);
                programme.rating = optionalText(statement, 5);
                // The table holds milliseconds and Micros microseconds: 1500 becomes 1500000.
                programme.start = Micros(*startMs * 1000);
                programme.stop = Micros(*endMs * 1000);
                lists[GuideChannelPair{guideId, key}].append(std::move(programme));
            }
        }
    }
    return lists;
}

QHash<QString, NowNextProgrammes> pickNowNext(const QList<LiveChannelMatchInput>& inputs,
                                              const QHash<QString, QList<GuideChannelPair>>& keys,
                                              const GuideProgrammeLists& programmes, Micros at)
{
    QHash<QString, NowNextProgrammes> picked;
    for (const LiveChannelMatchInput& input : inputs) {
        const auto pairs = keys.constFind(input.channelId);
        if (pairs == keys.constEnd())
            continue;
        // Only the first pair with programmes counts, even when nothing of it is on air.
        const QList<GuideProgramme>* list = nullptr;
        for (const GuideChannelPair& pair : *pairs) {
            const auto found = programmes.constFind(pair);
            if (found != programmes.constEnd() && !found->isEmpty()) {
                list = &*found;
                break;
            }
        }
        if (!list)
            continue;
        NowNextProgrammes result;
        for (const GuideProgramme& programme : *list) {
            // The stop is exclusive: at 13:00 a 12:00 to 13:00 programme is over. If several are
            // on air, the latest start wins.
            if (programme.start <= at && at < programme.stop) {
                result.current = programme;
                continue;
            }
            // Programmes overlapping the current one are not next: at 12:30, with 12:00 to 13:00
            // on air, a 12:45 start is passed over and a 13:00 start taken.
            const Micros after = result.current ? result.current->stop : at;
            if (programme.start >= after) {
                result.next = programme;
                break;
            }
        }
        // Channels with neither programme get no entry.
        if (result.current || result.next)
            picked.insert(input.channelId, std::move(result));
    }
    return picked;
}

} // namespace ostrel
