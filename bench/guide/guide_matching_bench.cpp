// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Matches a generated 50,000-channel live list against a 20,000-channel guide: the index build,
// the matching itself, the background job that rewrites the stored matches, and the now/next of
// the 300 channels a picker asks for. Prints each figure beside its target.
//   ostrel_guide_matching_bench [--channels N] [--guide N]
#include "bench_report.h"
#include "guide/guide_matching.h"
#include "guide/guide_matching_job.h"
#include "guide/guide_store.h"
#include "guide/now_next.h"
#include "sqlite/database.h"
#include "sqlite/transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <random>

using namespace ostrel;
using namespace ostrel::bench;

namespace {

// Generates a guide and a live channel list, then times each stage of matching one to the other.
// The index built first serves both the full matching and the picker stage, while the job works
// from a temporary database filled with the same guide. Generating the data and filling the
// database stay outside the timings, as the timer is restarted before each measured stage. A
// missed target shows only in the printed verdict.
const QStringList kWords{"Canal",  "Télé",   "Sport",    "Cinéma", "Info",    "Musique", "Découverte", "Enfants",
                         "Monde",  "Nature", "Histoire", "Voyage", "Cuisine", "Séries",  "Comédie",    "Jazz",
                         "Rétro",  "Météo",  "Auto",     "Golf",   "Océan",   "Planète", "Étoile",     "Prime",
                         "Direct", "Nuit",   "Matin",    "Club",   "France",  "Arte",    "Bein",       "Max"};

QString guideName(int i, std::mt19937& random)
{
    // The words may repeat between names or within one; the trailing number is what keeps them
    // distinct, as in "Sport Jazz 7".
    return kWords.at(random() % kWords.size()) + QLatin1Char(' ') + kWords.at(random() % kWords.size()) +
           QLatin1Char(' ') + QString::number(i);
}

double msSince(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

void report(const char* what, double ms, double target)
{
    std::printf("%-44s %9.1f ms   target <= %6.0f ms   %s\n", what, ms, target, verdict(ms <= target));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int channelCount = argValue(args, "--channels", 50000);
    const int guideCount = argValue(args, "--guide", 20000);
    // A fixed seed gives the same names and pairings on each run with the same counts, so figures
    // can be compared.
    std::mt19937 random(7);

    QList<GuideChannelRow> rows;
    QStringList names;
    for (int i = 0; i < guideCount; ++i) {
        const QString name = guideName(i, random);
        names.append(name);
        // Display names are stored as one string with a line break between them: the plain name,
        // then the same with " HD".
        rows.append({QStringLiteral("ch%1.guide").arg(i), name + QStringLiteral("\n") + name + QStringLiteral(" HD")});
    }
    // Live channels as panels name them: the guide's name, with quality words, with an extra
    // word, by guide id, or unknown.
    QList<LiveChannelMatchInput> inputs;
    for (int i = 0; i < channelCount; ++i) {
        // Drawn at random, so several live channels can point at one guide channel and some guide
        // channels get none.
        const int g = int(random() % guideCount);
        LiveChannelMatchInput input;
        input.channelId = QStringLiteral("src:%1").arg(i);
        input.sourceId = QStringLiteral("src");
        // The five kinds take turns, which makes 10,000 channels of each at the default 50,000.
        switch (i % 5) {
        case 0:
            input.name = names[g];
            break;
        case 1:
            input.name = QStringLiteral("FR | ") + names[g] + QStringLiteral(" FHD");
            break;
        case 2:
            input.name = names[g] + QStringLiteral(" Replay");
            break;
        case 3:
            input.name = names[g];
            // Has the same form as the ids given to the guide rows above, so it names an existing
            // guide channel.
            input.guideChannelId = QStringLiteral("ch%1.guide").arg(g);
            break;
        default:
            // Numbers start past the guide's own: with 20,000 guide channels, live channel 4 ends
            // in 20004, which no guide name does.
            input.name = guideName(guideCount + i, random);
            break;
        }
        inputs.append(std::move(input));
    }

    QElapsedTimer timer;
    timer.start();
    const GuideChannelIndex index = buildGuideChannelIndex(rows);
    report(qPrintable(QStringLiteral("index of %1 guide channels").arg(guideCount)), msSince(timer), 500);

    timer.restart();
    const GuideCandidates candidates = matchChannelsToGuide(inputs, index);
    report(qPrintable(QStringLiteral("matching %1 live channels").arg(channelCount)), msSince(timer), 3000);
    std::printf("  %lld of %d channels have a candidate\n", qlonglong(candidates.size()), channelCount);

    // Declared before the database, so it is destroyed after it and the directory is removed only
    // once the database object is gone.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("epg.db"));
    Database db = guide_schema::openForStore(path);
    // One transaction holds all the inserts, 20,000 channels and 480,000 programmes by default;
    // committing each row by itself would be far slower.
    withTransaction(db, [&](Database& d) {
        Statement channel =
            d.prepare("INSERT INTO epg_channels (guide_id, channel_id, display_names) VALUES (?, ?, ?)");
        Statement programme = d.prepare("INSERT INTO epg_programs (guide_id, channel_key, title, start_ms, end_ms) "
                                        "VALUES (?, ?, ?, ?, ?)");
        for (const GuideChannelRow& row : rows) {
            // The statement is prepared once and reused, and SQLite accepts new bindings only
            // after a reset.
            channel.reset();
            channel.bindAll(QStringLiteral("g1"), row.channelId, row.displayNames);
            channel.run();
            // Each channel gets 24 one-hour programmes, end to end from time zero, so programme 12
            // runs from 43,200,000 to 46,800,000 ms.
            for (int p = 0; p < 24; ++p) {
                programme.reset();
                programme.bindAll(QStringLiteral("g1"), row.channelId, QStringLiteral("Show"), qint64(p) * 3'600'000,
                                  qint64(p + 1) * 3'600'000);
                programme.run();
            }
        }
    });

    MatchJobInput job;
    job.databasePath = path;
    // The guide id must be the "g1" used in the inserts, or the job would refer to a guide with no
    // rows.
    job.guides = {{QStringLiteral("g1"), {}}};
    job.guidesWithData = {QStringLiteral("g1")};
    job.inputs = inputs;
    // Just after time zero, within the first programme of every channel.
    job.nowMs = 1;
    timer.restart();
    const MatchJobResult result = rebuildChannelMatches(db, job);
    report(qPrintable(QStringLiteral("match job over %1 channels").arg(channelCount)), msSince(timer), 5000);
    std::printf("  %d channels matched\n", result.matchedByGuide.value(QStringLiteral("g1")));

    // The picker's first 300 channels, resolved and read as on opening it.
    const QList<LiveChannelMatchInput> shown = inputs.mid(0, 300);
    timer.restart();
    // Matches the 300 again with the index already in memory instead of reading what the job
    // stored, so this stage includes matching but no index build.
    const GuideCandidates picked = matchChannelsToGuide(shown, index);
    const auto keys = mergeGuideCandidates(shown, job.guides, {{QStringLiteral("g1"), picked}}, {});
    QList<GuideChannelPair> pairs;
    // Flattens the key lists of the channels into one list, so a single call reads the programmes
    // for all of them.
    for (const auto& list : keys)
        pairs.append(list);
    // Asks at 43,200,005 ms, five milliseconds into programme 12, so one programme is running and
    // others follow.
    const GuideProgrammeLists programmes = readNextProgrammes(db, pairs, 12 * 3'600'000 + 5);
    // The same instant in microseconds, 43,200,005,000, which no longer fits in 32 bits; hence the
    // cast before multiplying.
    const auto nowNext = pickNowNext(shown, keys, programmes, Micros(qint64(12 * 3'600'000 + 5) * 1000));
    report("now/next of a picker's 300 channels", msSince(timer), 100);
    std::printf("  %lld of 300 have a programme\n", qlonglong(nowNext.size()));
    return 0;
}
