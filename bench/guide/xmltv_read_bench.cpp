// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// Reads generated XMLTV guides with both readers and prints their speed and memory beside their
// targets. Runs with no arguments.
//
// Full guide: 500,004 programmes in the window over 2,000 channels (about 200 MB) plus one
// without a title, fed to the streamed reader in 256 KiB pieces as a download hands them over;
// the guide keeps 500,000 and counts 5 dropped. The same text is then read whole.
// Flat memory: 2,000,000 programmes outside the window are generated piece by piece and
// streamed; nothing is kept, so the peak resident size must not grow with the stream.
// Channels: 400 MB of channels streamed; the reader keeps the first 100,000, so its memory stays
// that of those. Bomb: a guide compressed twice that would inflate to 10 GiB, refused at the
// 1 GiB cap.

#include "bench_report.h"
#include "guide/xmltv_document.h"
#include "guide/xmltv_reader.h"

#include <QCoreApplication>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

using namespace ostrel;
using namespace ostrel::bench;

namespace {

constexpr int kChannels = 2000;
constexpr int kInWindow = kGuideMaxProgrammes + 4;
constexpr int kOutOfWindow = 2'000'000;
constexpr std::size_t kPiece = 256 * 1024;

const Micros kNow = *parseXmltvTime(std::string_view("20240315120000 +0000"));

std::string two(int value) { return value < 10 ? "0" + std::to_string(value) : std::to_string(value); }

// XMLTV time `minutes` after 2024-03-08 13:00 UTC, or after 2020-01-01 when outside the window.
std::string timeText(long minutes, bool inWindow)
{
    const long total = minutes + (inWindow ? 13 * 60 : 0);
    const long day = total / (24 * 60);
    const int hour = int(total / 60 % 24);
    const int minute = int(total % 60);
    const int dayOfMonth = int(day % 28) + (inWindow ? 8 : 1);
    const std::string month = inWindow ? "03" : two(int(day / 28 % 12) + 1);
    return std::string(inWindow ? "2024" : "2020") + month + two(dayOfMonth) + two(hour) + two(minute) + "00 +0000";
}

// Calls `put` with the guide in pieces of about kPiece bytes.
void generate(int programmes, bool inWindow, const std::function<void(std::string_view)>& put)
{
    std::string out;
    out.reserve(kPiece + 4096);
    const auto flush = [&](bool force) {
        if (force || out.size() >= kPiece) {
            put(out);
            out.clear();
        }
    };
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n<tv>\n";
    for (int c = 0; c < kChannels; ++c) {
        out += "  <channel id=\"ch" + std::to_string(c) + ".fr\"><display-name>Cha&#238;ne " + std::to_string(c) +
               "</display-name><display-name>CH" + std::to_string(c) +
               " HD</display-name>"
               "<icon src=\"http://img.example.net/" +
               std::to_string(c) + ".png\"/></channel>\n";
        flush(false);
    }
    // Each channel's programmes follow one another, 40 minutes each, spread over the week.
    const int perChannel = programmes / kChannels + 1;
    for (int i = 0; i < programmes; ++i) {
        const int channel = i % kChannels;
        const long slot = long(i / kChannels) * 40 % (perChannel * 40L);
        out += "  <programme start=\"" + timeText(slot, inWindow) + "\" stop=\"" + timeText(slot + 40, inWindow) +
               "\" channel=\"ch" + std::to_string(channel) +
               ".fr\">\n    <title lang=\"fr\">Le journal &amp; la m&#233;t&#233;o " + std::to_string(i) +
               "</title>\n    <desc lang=\"fr\">Toute l'actualit&#233; du jour, les invit&#233;s "
               "et les reportages de la r&#233;daction.</desc>\n    <category lang=\"fr\">Information</category>\n"
               "    <episode-num system=\"xmltv_ns\">0." +
               std::to_string(i % 30) +
               ".</episode-num>\n"
               "    <rating system=\"CSA\"><value>Tout public</value></rating>\n  </programme>\n";
        flush(false);
    }
    if (inWindow)
        out += "  <programme start=\"20240315120000 +0000\" stop=\"20240315130000 +0000\" channel=\"ch0.fr\">"
               "<desc>no title</desc></programme>\n";
    out += "</tv>\n";
    flush(true);
}

// One gzip member of the bytes.
QByteArray gzip(QByteArrayView bytes)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))) + 32, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// 10 GiB of white space inside <tv>, as concatenated gzip members of 64 MiB, compressed again.
QByteArray doubleGzipBomb()
{
    const QByteArray member = gzip(QByteArray(64 << 20, ' '));
    QByteArray inner = gzip("<tv>");
    for (int i = 0; i < 160; ++i)
        inner += member;
    return gzip(inner);
}

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);

    // Flat memory first, while the process is still small.
    resetPeakRss();
    const long flatBefore = currentRssKiB();
    std::size_t flatBytes = 0;
    XmltvByteStreamReader flatReader(kNow);
    generate(kOutOfWindow, false, [&](std::string_view piece) {
        flatBytes += piece.size();
        flatReader.feed(QByteArrayView(piece.data(), qsizetype(piece.size())));
    });
    const ParsedGuide flat = flatReader.finish(kNow);
    const double flatGrowthMb = double(std::max(0L, peakRssKiB() - flatBefore)) * 1024 / 1e6;

    // 400 MB of channels, streamed as they are generated.
    resetPeakRss();
    const long channelsBefore = currentRssKiB();
    std::size_t channelBytes = 0;
    XmltvByteStreamReader channelReader(kNow);
    channelReader.feed("<tv>\n");
    std::string channelPiece;
    for (long c = 0; channelBytes < 400'000'000; ++c) {
        channelPiece += "  <channel id=\"ch" + std::to_string(c) + ".example\"><display-name>Channel " +
                        std::to_string(c) + "</display-name><display-name>CH" + std::to_string(c) +
                        " HD</display-name></channel>\n";
        if (channelPiece.size() >= kPiece) {
            channelBytes += channelPiece.size();
            channelReader.feed(QByteArrayView(channelPiece.data(), qsizetype(channelPiece.size())));
            channelPiece.clear();
        }
    }
    channelReader.feed("</tv>\n");
    const ParsedGuide channels = channelReader.finish(kNow);
    const double channelGrowthMb = double(std::max(0L, peakRssKiB() - channelsBefore)) * 1024 / 1e6;

    const QByteArray bomb = doubleGzipBomb();
    const auto bombStart = std::chrono::steady_clock::now();
    bool bombRefused = false;
    try {
        XmltvByteStreamReader bombReader(kNow);
        for (qsizetype at = 0; at < bomb.size(); at += qsizetype(kPiece))
            bombReader.feed(QByteArrayView(bomb).sliced(at, std::min(qsizetype(kPiece), bomb.size() - at)));
        bombReader.finish(kNow);
    } catch (const GuideTooLargeError&) {
        bombRefused = true;
    }
    const double bombMs = msSince(bombStart);

    std::string text;
    generate(kInWindow, true, [&](std::string_view piece) { text.append(piece); });
    const double megabytes = double(text.size()) / 1e6;

    double streamMs = 1e12;
    ParsedGuide streamed;
    double streamGrowthMb = 0;
    for (int run = 0; run < 3; ++run) {
        resetPeakRss();
        const long before = currentRssKiB();
        const auto start = std::chrono::steady_clock::now();
        XmltvByteStreamReader reader(kNow);
        for (std::size_t at = 0; at < text.size(); at += kPiece) {
            const std::size_t length = std::min(kPiece, text.size() - at);
            reader.feed(QByteArrayView(text.data() + at, qsizetype(length)));
        }
        streamed = reader.finish(kNow);
        streamMs = std::min(streamMs, msSince(start));
        if (run == 0)
            streamGrowthMb = double(std::max(0L, peakRssKiB() - before)) * 1024 / 1e6;
    }

    GuideParseJob job;
    job.fetchedAt = kNow;
    job.now = kNow;
    resetPeakRss();
    const long documentBefore = currentRssKiB();
    const auto documentStart = std::chrono::steady_clock::now();
    const ParsedGuide whole = readXmltvDocument(text, job);
    const double documentMs = msSince(documentStart);
    const double documentGrowthMb = double(std::max(0L, peakRssKiB() - documentBefore)) * 1024 / 1e6;

    const bool capMeets = streamed.programmes.size() == kGuideMaxProgrammes && streamed.droppedCount == 5 &&
                          whole.programmes.size() == kGuideMaxProgrammes && whole.droppedCount == 5 &&
                          streamed.channels.size() == kChannels && streamed.programmes == whole.programmes;
    const double streamRate = megabytes / (streamMs / 1000.0);
    const double documentRate = megabytes / (documentMs / 1000.0);

    std::printf("XMLTV read: %d programmes over %d channels, %.1f MB\n", kInWindow + 1, kChannels, megabytes);
#ifndef NDEBUG
    std::printf("  (built without optimisation: configure with -DCMAKE_BUILD_TYPE=Release for figures that mean "
                "something)\n");
#endif
    std::printf(
        "  cap          kept %lld, dropped %lld (both readers agree: %s)   target 500000 kept, 5 dropped   %s\n",
        static_cast<long long>(streamed.programmes.size()), static_cast<long long>(streamed.droppedCount),
        streamed.programmes == whole.programmes ? "yes" : "no", verdict(capMeets));
    std::printf("  streamed     %8.0f MB/s (%.0f ms)   target >= 100 MB/s   %s\n", streamRate, streamMs,
                verdict(streamRate >= 100));
    std::printf("  document     %8.0f MB/s (%.0f ms)   target >= 50 MB/s    %s\n", documentRate, documentMs,
                verdict(documentRate >= 50));
    // Both readers build the same result; the document reader's tree comes on top of it. The tree
    // keeps only what the reading looks at, so it stays below the size of the text it came from.
    const double treeMb = documentGrowthMb - streamGrowthMb;
    std::printf("  memory       streamed %.0f MB (the result), document %.0f MB: tree %.0f MB   target tree <= %.0f MB "
                "(the text)   %s\n",
                streamGrowthMb, documentGrowthMb, treeMb, megabytes, verdict(treeMb <= megabytes));
    std::printf("  flat memory  %8.1f MB growth over %.0f MB streamed, %lld kept   target <= 32 MB   %s\n",
                flatGrowthMb, double(flatBytes) / 1e6, static_cast<long long>(flat.programmes.size()),
                verdict(flatGrowthMb <= 32 && flat.programmes.isEmpty()));
    std::printf("  channels     %8.1f MB growth over %.0f MB of channels, %lld kept, %lld dropped   target <= 100 MB, "
                "100000 kept   %s\n",
                channelGrowthMb, double(channelBytes) / 1e6, static_cast<long long>(channels.channels.size()),
                static_cast<long long>(channels.droppedChannelCount),
                verdict(channelGrowthMb <= 100 && channels.channels.size() == kGuideMaxChannels));
    std::printf("  bomb         %s after %.1f s (%lld bytes inflating to 10 GiB)   target refused within 15 s   %s\n",
                bombRefused ? "refused" : "read", bombMs / 1000, static_cast<long long>(bomb.size()),
                verdict(bombRefused && bombMs <= 15000));
    return 0;
}
