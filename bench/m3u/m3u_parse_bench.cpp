// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Parses a generated playlist of 100,000 entries (about 25 MB) with the M3U reader and prints its
// speed and peak memory beside their targets. Runs with no arguments.
//
// Speed: the bytes are in memory and fed in 256 KiB pieces, as the download hands them over;
// entries are handed on after each piece and dropped, as a streaming consumer does. Best of 15.
// Memory: the playlist is read from a file in the same pieces; the figure is the growth of the
// process's peak resident size over its size before the read.

#include "bench_report.h"
#include "sources/m3u/m3u_playlist.h"

#include <QCoreApplication>
#include <QTemporaryFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>

using namespace ostrel;
using namespace ostrel::bench;

namespace {

constexpr int kEntries = 100'000;
constexpr std::size_t kPiece = 256 * 1024;

std::string generatePlaylist()
{
    static const char* const groups[] = {
        "FR | News",     "UK Sports HD", "Movies 2023", "Series | Drama", "Kids",
        "Documentaries", "VOD Action",   "Music",       "Télévision",     "Deutschland Unterhaltung"};
    static const char* const words[] = {"Canal", "Sport", "Info",  "Cinéma", "World", "Plus", "Prime", "Max",
                                        "Dark",  "Night", "Ocean", "Empire", "King",  "Lost", "Star",  "River"};
    std::mt19937 rng(7);
    std::string out;
    out.reserve(26u << 20);
    out += "#EXTM3U url-tvg=\"https://guide.example.net/epg.xml.gz\" x-tvg-url=\"https://guide.example.net/b.xml\"\n";
    for (int i = 0; i < kEntries; ++i) {
        const char* group = groups[rng() % 10];
        std::string name = std::string(words[rng() % 16]) + ' ' + words[rng() % 16];
        const int shape = int(rng() % 10);
        std::string title;
        std::string address;
        const std::string host = "http://line.provider.com:8080";
        if (shape < 6) {
            title = "FR: " + name + (shape % 2 ? " FHD" : " HD");
            address = host + "/live/username1234/password5678/" + std::to_string(100000 + i) + ".ts";
        } else if (shape < 8) {
            title = name + " (20" + std::to_string(10 + rng() % 14) + ") 1080p";
            address = host + "/movie/username1234/password5678/" + std::to_string(200000 + i) + ".mkv";
        } else {
            title = name + " S0" + std::to_string(1 + rng() % 9) + "E" + std::to_string(10 + rng() % 20);
            address = host + "/series/username1234/password5678/" + std::to_string(300000 + i) + ".mp4";
        }
        out += "#EXTINF:-1 tvg-id=\"" + name + "." + std::to_string(i) + ".fr\" tvg-name=\"" + title +
               "\" tvg-logo=\"https://img.example.com/l/" + std::to_string(i) + ".png\" group-title=\"" + group +
               "\" tvg-chno=\"" + std::to_string(i + 1) + "\"";
        if (shape == 1)
            out += " catchup=\"xc\" catchup-days=\"7\"";
        out += ',' + title + '\n' + address + '\n';
    }
    return out;
}

// Reads the pieces `next` gives until an empty one; answers the number of entries.
qint64 parsePieces(const std::function<std::string_view()>& next)
{
    M3uParseState state;
    M3uPlaylistReader reader(state);
    QList<M3uEntry> entries;
    qint64 count = 0;
    for (;;) {
        const std::string_view piece = next();
        if (piece.empty())
            break;
        reader.feed(piece, entries);
        count += entries.size();
        entries.clear();
    }
    reader.finish(entries);
    count += entries.size();
    reader.requireMarker();
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::string playlist = generatePlaylist();
    const double megabytes = double(playlist.size()) / 1e6;

    double bestMs = 1e12;
    qint64 entries = 0;
    for (int run = 0; run < 15; ++run) {
        std::size_t at = 0;
        const auto start = std::chrono::steady_clock::now();
        entries = parsePieces([&] {
            const std::string_view piece = std::string_view(playlist).substr(at, kPiece);
            at += piece.size();
            return piece;
        });
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        bestMs = std::min(bestMs, ms);
    }

    QTemporaryFile file;
    if (!file.open())
        return 1;
    file.write(playlist.data(), qint64(playlist.size()));
    file.flush();
    const qint64 fileBytes = qint64(playlist.size());
    std::FILE* in = std::fopen(file.fileName().toLocal8Bit().constData(), "rb");
    if (!in)
        return 1;
    // Peak resident size counts from here.
    resetPeakRss();
    const qint64 before = currentRssKiB();
    std::string buffer(kPiece, '\0');
    parsePieces([&] { return std::string_view(buffer.data(), std::fread(buffer.data(), 1, kPiece, in)); });
    const qint64 peak = peakRssKiB();
    std::fclose(in);
    const double peakGrowthMb = double(std::max<qint64>(0, peak - before)) * 1024 / 1e6;

    const double mbPerSecond = megabytes / (bestMs / 1000.0);
    std::printf("M3U parse: %lld entries, %.1f MB\n", static_cast<long long>(entries), megabytes);
#ifndef NDEBUG
    std::printf("  (built without optimisation: configure with -DCMAKE_BUILD_TYPE=Release for figures that mean "
                "something)\n");
#endif
    std::printf("  speed        %8.0f MB/s   target >= 500 MB/s   %s\n", mbPerSecond,
                mbPerSecond >= 500 ? "meets" : "MISSES");
    std::printf("  time         %8.1f ms     target <= 50 ms      %s\n", bestMs, bestMs <= 50 ? "meets" : "MISSES");
    std::printf("  peak memory  %8.1f MB     target < %.1f MB (2x the file)   %s\n", peakGrowthMb,
                2.0 * double(fileBytes) / 1e6, peakGrowthMb < 2.0 * double(fileBytes) / 1e6 ? "meets" : "MISSES");
    return 0;
}
