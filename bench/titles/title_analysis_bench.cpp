// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Normalises and analyses generated catalogue titles on one thread and prints titles per second.
// Usage: ostrel_bench_titles [count]   (default 500000)

#include "titles/language_detection.h"
#include "titles/search_index_row.h"
#include "titles/title_analysis.h"

#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace ostrel;

namespace {

// Texts are converted to QString before any timing, so decoding UTF-8 isn't part of the figures.
struct Sample {
    QString title;
    QString group;
    QString url;
};

// The length comes from the array type, so a list can grow or shrink without other changes. Every
// entry is equally likely, and repeating one, such as the empty string, makes it more frequent.
template <std::size_t N> const char* pick(QRandomGenerator& rng, const char* const (&list)[N])
{
    return list[rng.bounded(int(N))];
}

// Title shapes seen in panel and playlist catalogues: tagged, dotted release names, episodes,
// accented and non-Latin titles.
std::vector<Sample> generate(int count)
{
    static const char* const words[] = {
        "The",        "Last",   "Night",    "Dark",   "City",    "Love",       "War",     "King",
        "Dead",       "Lost",   "House",    "Star",   "Game",    "Black",      "Blood",   "River",
        "Queen",      "Secret", "Empire",   "Shadow", "Fire",    "Ocean",      "Amélie",  "Dîner",
        "Château",    "Über",   "Straße",   "Niño",   "Señor",   "Ærø",        "L'Amour", "D'Artagnan",
        "Spider-Man", "X-Men",  "Jean-Luc", "Wall-E", "Mission", "Impossible", "Return",  "Rise",
    };
    static const char* const foreign[] = {
        "東京物語", "となりのトトロ", "기생충", "Брат", "Ђаво", "Ταινία", "فيلم", "סרט", "ภาพยนตร์", "Người đẹp",
    };
    // Seven of the 17 entries are empty, so about four in ten of the titles that use this list
    // have no tag in front.
    static const char* const leading[] = {
        "FR - ", "EN - ", "[FR] ", "|UK| ", "DE: ", "IT - ", "NF - ", "4K - ", "UK-EN: ",
        "AR | ", "",      "",      "",      "",     "",      "",      "",
    };
    // Six of the 17 entries are empty. The others begin with their own space, as they are appended
    // directly.
    static const char* const trailing[] = {
        " 1080p",
        " MULTI",
        " (VF)",
        " [4K HDR]",
        " VOSTFR",
        " x264",
        " WEB-DL",
        " HDRip",
        " DUAL",
        " (Director's Cut)",
        " TRUEFRENCH",
        "",
        "",
        "",
        "",
        "",
        "",
    };
    static const char* const groups[] = {
        "FR | Films",
        "EN | Movies",
        "VOD - English",
        "[IN] TL | Movies",
        "|EXYU| Filmovi",
        "Séries Françaises",
        "DE | Filme",
        "Netflix Series",
        "Arabic Movies",
        "4K UHD",
        "Kids",
        "Nordic Movies",
        "AR | أفلام",
        "Bollywood",
        "Latino Peliculas",
        "",
    };
    // The fixed seed gives the same titles on every run, and a smaller count gives the first part
    // of a larger one.
    QRandomGenerator rng(500000);
    std::vector<Sample> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString name;
        // Out of ten shapes, 0 is a dotted release name, 1 a non-Latin title, 2 to 4 carry an
        // episode, 5 to 7 a year, and 8 and 9 neither.
        const int shape = int(rng.bounded(10));
        const int nWords = 1 + int(rng.bounded(4));
        if (shape == 0) {
            // Dotted release name.
            for (int w = 0; w < nWords; ++w)
                name += QString::fromUtf8(pick(rng, words)).remove(u'\'') + u'.';
            // Each word already ends in a dot, so the year follows directly, as in
            // "Dark.City.1994.720p.WEB-DL.x264". Years run from 1960 to 2024.
            name += QString::number(1960 + rng.bounded(65)) + ".720p.WEB-DL.x264";
        } else if (shape == 1) {
            name = QString::fromUtf8(pick(rng, foreign));
            // About half of the non-Latin titles get a year, from 1950 to 2024.
            if (rng.bounded(2))
                name += QStringLiteral(" (%1)").arg(1950 + rng.bounded(75));
        } else {
            name = QString::fromUtf8(pick(rng, leading));
            for (int w = 0; w < nWords; ++w) {
                // The space goes between words only; a leading tag brings its own.
                if (w)
                    name += u' ';
                name += QString::fromUtf8(pick(rng, words));
            }
            // Both numbers are padded to two digits, as in S03E07, with seasons 1 to 9 and
            // episodes 1 to 24.
            if (shape <= 4)
                name += QStringLiteral(" S%1E%2")
                            .arg(1 + rng.bounded(9), 2, 10, QChar(u'0'))
                            .arg(1 + rng.bounded(24), 2, 10, QChar(u'0'));
            else if (shape <= 7)
                name += QStringLiteral(" (%1)").arg(1950 + rng.bounded(75));
            name += QString::fromUtf8(pick(rng, trailing));
        }
        // The running number makes each address different. bounded(3) gives 0, 1 or 2, so about
        // two in three end in mkv.
        out.push_back({name, QString::fromUtf8(pick(rng, groups)),
                       QStringLiteral("http://panel.example:8080/movie/user/pass/%1.%2")
                           .arg(100000 + i)
                           .arg(rng.bounded(3) ? "mkv" : "ts")});
    }
    return out;
}

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

} // namespace

int main(int argc, char** argv)
{
    // Text that isn't a number gives 0, which is raised to 1, so the divisions by count further
    // down never divide by zero.
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500000;
    const std::vector<Sample> samples = generate(count);

    QStringList groupTitles;
    // The table is built once from the first 64 groups at most, outside the timed rounds, and then
    // shared by every detectLanguage() call.
    for (int i = 0; i < 64 && i < count; ++i)
        groupTitles << samples[i].group;
    const GroupLanguageTable table = pickDominantLanguage(groupTitles);

    // Analysis as the indexing workers run it for every entry. Three rounds: the best shows
    // what the code can do, the median what a busy machine gave.
    qint64 sink = 0;
    std::vector<double> rounds;
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (const Sample& s : samples) {
            // The normalised title is handed on to buildNormalizedAliases(), so the rounds pass it
            // the result they already have.
            const QString normalized = normalizeTitle(s.title);
            const QString search = buildNormalizedAliases(s.title, normalized);
            const auto year = extractReleaseYear(s.title);
            const auto se = parseSeasonEpisode(s.title);
            const LanguageDetection language = detectLanguage(s.group, s.title, &table);
            // Adding up something from every result keeps the compiler from removing the calls as
            // unused. The sum is printed at the end for the same reason.
            sink +=
                normalized.size() + search.size() + year.value_or(0) + (se ? se->episode : 0) + language.codes.size();
        }
        rounds.push_back(seconds(std::chrono::steady_clock::now() - start));
    }
    // Sorted from fastest to slowest, so the front is the best round. Index 1 is the median only
    // because there are exactly three rounds; change it along with that number.
    std::sort(rounds.begin(), rounds.end());
    const double analysis = rounds.front();
    const double analysisMedian = rounds[1];

    // The whole playlist path: entry, then the index row.
    auto start = std::chrono::steady_clock::now();
    // One timestamp serves all entries, so reading the clock isn't part of the cost per title.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // One object is reused for all samples: the loop replaces title, address and group, while the
    // kind stays movie.
    M3uEntry m3u;
    m3u.kind = MediaKind::movie;
    for (const Sample& s : samples) {
        m3u.title = s.title;
        m3u.url = s.url;
        m3u.groupTitle = s.group;
        // A sample that yields no entry adds nothing to the sum, but it still counts in the titles
        // per second below.
        if (const auto entry = indexEntryFromM3u(m3u, QStringLiteral("src"), now))
            sink += searchIndexRow(*entry).values.size();
    }
    const double playlist = seconds(std::chrono::steady_clock::now() - start);

    // Where the time goes, one function at a time.
    auto timeEach = [&](const char* label, auto&& fn) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const Sample& s : samples)
            sink += fn(s);
        const double d = seconds(std::chrono::steady_clock::now() - t0);
        // Seconds become nanoseconds per title: 0.25 s for 500,000 titles prints 500.
        std::printf("  %-28s %8.0f ns/title\n", label, d * 1e9 / count);
    };
    std::printf("breakdown:\n");
    timeEach("normalizeTitle", [](const Sample& s) { return normalizeTitle(s.title).size(); });
    // Called here without the normalised title, unlike in the rounds above, so these lines needn't
    // add up to the analysis time.
    timeEach("buildNormalizedAliases", [](const Sample& s) { return buildNormalizedAliases(s.title).size(); });
    timeEach("extractReleaseYear", [](const Sample& s) { return extractReleaseYear(s.title).value_or(0); });
    timeEach("parseSeasonEpisode", [](const Sample& s) { return parseSeasonEpisode(s.title) ? 1 : 0; });
    timeEach("detectLanguage", [&](const Sample& s) { return detectLanguage(s.group, s.title, &table).codes.size(); });

    std::printf("titles: %d\n", count);
    constexpr double kTargetTitlesPerSecond = 1'000'000;
    // The verdict uses the best round, not the median: 500,000 titles in 0.4 s are 1,250,000
    // titles/s, which meets the target.
    std::printf("normalise + analyse: %.0f titles/s (best of 3, %.3f s; median %.0f titles/s; target >= %.0f on one "
                "core) %s\n",
                count / analysis, analysis, count / analysisMedian, kTargetTitlesPerSecond,
                count / analysis >= kTargetTitlesPerSecond ? "meets" : "MISSES");
    std::printf("playlist entry + index row: %.0f titles/s (%.3f s)\n", count / playlist, playlist);
    std::printf("(checksum %lld)\n", static_cast<long long>(sink));
    return 0;
}
