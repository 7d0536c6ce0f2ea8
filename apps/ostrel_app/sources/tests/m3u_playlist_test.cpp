// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "clock/fake_clock.h"
#include "http/http_client.h"
#include "sources/m3u/m3u_playlist.h"
#include "sources/m3u/m3u_playlist_download.h"
#include "sources/source_errors.h"
#include "sources/source_exception.h"
#include "support/fake_http_server.h"
#include "support/ready_task.h"
#include "support/wait_for.h"
#include "worker/worker.h"

#include <gtest/gtest.h>

#include <QFile>

#include <zlib.h>

#include <atomic>
#include <string>
#include <thread>

using namespace ostrel;
using ostrel::test::FakeHttpServer;
using ostrel::test::FakeResponse;

namespace {

// Reads a whole playlist through the reader, fed in pieces of `piece` bytes (0: at once).
QList<M3uEntry> readAll(const std::string& playlist, M3uParseState& state, std::size_t piece = 0,
                        M3uReadLimits limits = {})
{
    M3uPlaylistReader reader(state, limits);
    QList<M3uEntry> out;
    const std::string_view bytes(playlist);
    // One more than the length makes the loop below run once: 10 bytes give a step of 11, which
    // passes the end at the first step. An empty playlist feeds nothing at all, and finish() alone
    // ends the read.
    if (piece == 0)
        piece = bytes.size() + 1;
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        reader.feed(bytes.substr(at, piece), out);
    // A last line without a terminator is still open here, so its entry can come out only now.
    // Leaving finish() out would lose it.
    reader.finish(out);
    return out;
}

QList<M3uEntry> readAll(const std::string& playlist)
{
    M3uParseState state;
    return readAll(playlist, state);
}

// Turns a failure into a value that EXPECT_EQ can compare. "none" means that fn returned normally.
// An exception that is no SourceException passes through and fails the test.
QString codeOf(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const SourceException& e) {
        return e.code();
    }
    return QStringLiteral("none");
}

// One playlist with the shapes seen in the wild; its entries in order.
const std::string kMixed = "#EXTM3U url-tvg=\"ftp://guide.example/a.xml, https://guide.example/b.xml.gz\"\n"
                           "#EXTINF:-1 tvg-id=\"news.fr\" tvg-name=\"News, FR\" tvg-logo=\"https://img.example/n.png\" "
                           "group-title=\"News, Info\" tvg-chno=\"12\",News, the channel, HD\n"
                           "#EXTVLCOPT:http-user-agent=Player\n"
                           "http://tv.example/live/1.ts\n"
                           "#EXTINF:-1 tvg-logo=\"file:///etc/passwd\" group-title=\"   \",\n"
                           "http://tv.example/live/2.m3u8\n"
                           "not an address\n"
                           "http://tv.example/vod/My%20Film%20(2020).mp4\n"
                           "#EXTINF:-1 tvg-chno=\"0\" tvg-logo=\"data:image/png;base64,AAAA\",Film S01E02\n"
                           "file:///home/user/secret.mp4\n"
                           "rtmp://tv.example/live/3\n"
                           "https://tv.example/vod/ok.mkv\n";

} // namespace

TEST(M3uReader, ReadsEntriesAttributesAndTitles)
{
    M3uParseState state;
    const QList<M3uEntry> entries = readAll(kMixed, state);
    // Seven lines of kMixed do not start with "#", and four of them are taken: the text line, the
    // file: address and the rtmp: address are passed over. ASSERT stops here on a mismatch, since
    // the indexes below need four entries.
    ASSERT_EQ(entries.size(), 4);

    // Commas inside a quoted value stay in it; the title is everything after the first
    // unquoted comma.
    EXPECT_EQ(entries[0].title, u"News, the channel, HD");
    EXPECT_EQ(entries[0].groupTitle, u"News, Info");
    EXPECT_EQ(entries[0].tvgName, u"News, FR");
    EXPECT_EQ(entries[0].tvgId, u"news.fr");
    EXPECT_EQ(entries[0].tvgLogo, u"https://img.example/n.png");
    EXPECT_EQ(entries[0].tvgChno, 12);
    EXPECT_EQ(entries[0].url, u"http://tv.example/live/1.ts");
    EXPECT_EQ(entries[0].kind, MediaKind::live);

    // A line ending with its comma is "Untitled"; a group of blanks is empty, not absent; a
    // file: logo is dropped.
    EXPECT_EQ(entries[1].title, u"Untitled");
    EXPECT_EQ(entries[1].groupTitle, u"");
    EXPECT_EQ(entries[1].tvgLogo, std::nullopt);

    // A bare address: titled by its last path segment, decoded; the pending values were cleared.
    EXPECT_EQ(entries[2].title, u"My Film (2020).mp4");
    EXPECT_EQ(entries[2].groupTitle, std::nullopt);
    EXPECT_EQ(entries[2].tvgChno, std::nullopt);

    // file: and rtmp: streams are not taken; the "#EXTINF" values wait for the next address.
    EXPECT_EQ(entries[3].title, u"Film S01E02");
    EXPECT_EQ(entries[3].url, u"https://tv.example/vod/ok.mkv");
    // tvg-chno="0" counts as no number, and the data: logo is dropped like the file: one above.
    // The title of the same "#EXTINF" line outlives two refused addresses to get here.
    EXPECT_EQ(entries[3].tvgChno, std::nullopt);
    EXPECT_EQ(entries[3].tvgLogo, std::nullopt);
    // S01E02 in the title makes this an episode although the entry has no group.
    EXPECT_EQ(entries[3].kind, MediaKind::episode);

    EXPECT_TRUE(state.markerSeen);
    // The header lists two addresses in one value, split at the comma. The ftp: one is passed over
    // and the https: one after it is taken, without the blank in front.
    EXPECT_EQ(state.headerGuideUrl, u"https://guide.example/b.xml.gz");
}

TEST(M3uReader, SplitsLinesAtEveryTerminatorInPiecesOfAnySize)
{
    const QList<M3uEntry> expected = readAll(kMixed);
    auto withTerminator = [](std::string text, const std::string& terminator) {
        std::string out;
        for (char c : text)
            out += c == '\n' ? terminator : std::string(1, c);
        return out;
    };
    for (const std::string terminator : {"\n", "\r", "\r\n"}) {
        const std::string playlist = withTerminator(kMixed, terminator);
        // Pieces of one byte cut every line at every place, also between the "\r" and "\n" of one
        // terminator. The reader has to carry an unfinished line over from one feed() to the next,
        // so the result must not depend on the cuts.
        for (std::size_t piece : {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(7), std::size_t(64)}) {
            M3uParseState state;
            EXPECT_EQ(readAll(playlist, state, piece), expected)
                << "terminator " << int(terminator.back()) << " piece " << piece;
            EXPECT_EQ(state.headerGuideUrl, u"https://guide.example/b.xml.gz");
        }
    }
    // The last line needs no terminator.
    std::string cut = kMixed;
    // Takes the "\n" after ok.mkv away, so the fourth entry depends on finish().
    cut.pop_back();
    EXPECT_EQ(readAll(cut), expected);
}

TEST(M3uReader, FindsAttributesAsAnUnanchoredSearch)
{
    struct Case {
        const char* line;
        const char* name;
        std::optional<QString> value;
    };
    // An empty value does not end the search: tvg-name="" is passed over for "Second". A value of
    // blanks does count and is trimmed to an empty string. A name also matches as the tail of a
    // longer one (x-tvg-name) and behind the title's comma, but its case must be exact. Without an
    // opening and a closing quote there is no value.
    const Case cases[] = {
        {R"(#EXTINF:-1 tvg-name="" tvg-name="Second",T)", "tvg-name", u"Second"_qs},
        {R"(#EXTINF:-1 x-tvg-name="Suffix",T)", "tvg-name", u"Suffix"_qs},
        {R"(#EXTINF:-1 group-title="a=" tvg-id="b",T)", "group-title", u"a="_qs},
        {R"(#EXTINF:-1 group-title="a=" tvg-id="b",T)", "tvg-id", u"b"_qs},
        {R"(#EXTINF:-1,Title tvg-logo="http://x/l.png")", "tvg-logo", u"http://x/l.png"_qs},
        {R"(#EXTINF:-1 tvg-id="  spaced  ",T)", "tvg-id", u"spaced"_qs},
        {R"(#EXTINF:-1 tvg-id="   ",T)", "tvg-id", u""_qs},
        {R"(#EXTINF:-1 tvg-id="open,T)", "tvg-id", std::nullopt},
        {R"(#EXTINF:-1 TVG-ID="caps",T)", "tvg-id", std::nullopt},
        {R"(#EXTINF:-1 tvg-id=unquoted,T)", "tvg-id", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m3uAttribute(c.line, c.name), c.value) << c.line << " / " << c.name;
    // An empty name finds nothing. Line and name sit right after an "a", the byte before the "=",
    // so a read before either of them would match.
    for (const char* line : {"aa=\"x\",T", "a=\"x\",T"}) {
        // substr(1) moves the start of the view but leaves the skipped "a" in memory before it. In
        // the second line the "=" is then the first byte, with no room for a name in front.
        const std::string_view inLine = std::string_view(line).substr(1);
        static constexpr char kName[] = "a";
        EXPECT_EQ(m3uAttribute(inLine, std::string_view(kName + 1, 0)), std::nullopt) << inLine;
    }
    // The comma in "a,b" sits inside quotes and does not start the title. After the next one,
    // further commas and quotes are plain title text.
    EXPECT_EQ(m3uEntryTitle(R"(#EXTINF:-1 group-title="a,b",T, "x")"), u"T, \"x\"");
    EXPECT_EQ(m3uChannelNumber(R"(#EXTINF:-1 tvg-chno=" 42 ",T)"), 42);
    // A minus sign or a trailing letter voids the whole number: "4a" gives nothing, not 4. Blanks
    // around 42 do no harm.
    EXPECT_EQ(m3uChannelNumber(R"(#EXTINF:-1 tvg-chno="-3",T)"), std::nullopt);
    EXPECT_EQ(m3uChannelNumber(R"(#EXTINF:-1 tvg-chno="4a",T)"), std::nullopt);
}

TEST(M3uReader, DecidesKindsFromGroupAddressAndTitle)
{
    struct Case {
        const char* group; // nullptr: no group-title
        const char* title;
        const char* address;
        MediaKind kind;
    };
    // A group that names live TV settles the kind, even for "Dark S01E03" or an .mp4 address.
    // Without a group, an .mkv ending needs a quality mark in the title as well: "Heat 1080p" is a
    // movie, "Heat" is live, and "10800p" does not count as a mark. The ending is read without
    // regard to case and in front of the query, as heat.MKV?token=1 shows.
    const Case cases[] = {
        {"Movies FR", "Heat", "http://h/m/heat.mp4", MediaKind::movie},
        {"Series", "Dark S01E03", "http://h/s/dark", MediaKind::episode},
        {"Sports", "Match", "http://h/l/7.ts", MediaKind::live},
        {nullptr, "Heat 1080p", "http://h/x/heat.mkv", MediaKind::movie},
        {nullptr, "Heat", "http://h/x/heat.mkv", MediaKind::live},
        {nullptr, "Heat.WEB-DL", "http://h/x/heat.MKV?token=1", MediaKind::movie},
        {nullptr, "Heat 10800p", "http://h/x/heat.mkv", MediaKind::live},
        // Films named with season and episode numbers are episodes wherever they sit.
        {"VOD", "Film S02E05", "http://h/v/f", MediaKind::episode},
        {"Live TV", "Dark S01E03", "http://h/l/9", MediaKind::live},
        {"Live TV", "Heat", "http://h/l/heat.mp4", MediaKind::live},
        {"TV-Shows", "Dark S01E03", "http://h/x/dark.avi", MediaKind::episode},
    };
    for (const Case& c : cases) {
        // nullopt stands for a line without group-title. Passing the null pointer through
        // fromUtf8() would give an empty string, which stands for a group of blanks.
        const std::optional<QString> group =
            c.group ? std::optional<QString>(QString::fromUtf8(c.group)) : std::nullopt;
        EXPECT_EQ(m3uEntryKind(QString::fromUtf8(c.title), group, c.address), c.kind)
            << c.group << " / " << c.title << " / " << c.address;
    }
}

TEST(M3uReader, EachEntryKeepsItsOwnGroupAndKindWhileGroupsAlternate)
{
    // More groups than the reader keeps at hand, taken in turn: film groups and live groups
    // alternate on the same kind of address.
    constexpr int groups = 20;
    std::string playlist = "#EXTM3U\n";
    // Each of the 20 groups comes back after the other 19 have had their turn. A group or kind
    // remembered from an earlier entry and applied to the wrong one shows up, since neighbours
    // differ in kind while title and address shape stay the same.
    for (int round = 0; round < 3; ++round)
        for (int g = 0; g < groups; ++g)
            playlist += "#EXTINF:-1 group-title=\"" + std::string(g % 2 ? "Sports " : "Movies ") + std::to_string(g) +
                        "\",Heat\nhttp://h/" + std::to_string(g) + ".mp4\n";
    // The group of blanks comes right after "Sports 19" and must give an empty group, not that
    // name. "Heat" at an .mp4 address is then live, because nothing else marks it as a film.
    playlist += "#EXTINF:-1 group-title=\"  \",Heat\nhttp://h/b.mp4\n";
    const QList<M3uEntry> entries = readAll(playlist);
    ASSERT_EQ(entries.size(), 3 * groups + 1);
    for (int i = 0; i < 3 * groups; ++i) {
        // Entry 23 is group 3 of the second round: odd, so "Sports 3" and live.
        const int g = i % groups;
        EXPECT_EQ(entries[i].groupTitle, (g % 2 ? u"Sports "_qs : u"Movies "_qs) + QString::number(g)) << i;
        EXPECT_EQ(entries[i].kind, g % 2 ? MediaKind::live : MediaKind::movie) << i;
    }
    EXPECT_EQ(entries.back().groupTitle, u""_qs);
    EXPECT_EQ(entries.back().kind, MediaKind::live);
}

TEST(M3uReader, ReadsCatchUpVariants)
{
    struct Case {
        const char* attributes;
        std::optional<QString> mode;
        std::optional<int> days;
        std::optional<int> liveDays; // after the live mapping
    };
    // Modes are lower-cased, and an unknown one becomes "default" if there is a catchup-source and
    // nothing otherwise. A day count of 0 gives way to timeshift. catchup-time holds seconds,
    // rounded up to days of 86,400: 90,000 gives 2, 86,400 gives 1. The live entry fills in 7 days
    // where a mode has no count. For both huge values, adding 86,399 before dividing would pass
    // the largest signed 64-bit number.
    const Case cases[] = {
        {R"(catchup="XC" catchup-days="5")", u"xc"_qs, 5, 5},
        {R"(catchup="weird" catchup-source="?utc={utc}")", u"default"_qs, std::nullopt, 7},
        {R"(catchup="weird")", std::nullopt, std::nullopt, std::nullopt},
        {R"(catchup="shift" catchup-days="0" timeshift="3")", u"shift"_qs, 3, 3},
        {R"(catchup-time="90000")", std::nullopt, 2, 2},
        {R"(catchup="default")", u"default"_qs, std::nullopt, 7},
        {R"(tvg-rec="4" catchup="append")", u"append"_qs, 4, 4},
        {R"(catchup-days="")", std::nullopt, std::nullopt, std::nullopt},
        {R"(catchup-time="86400")", std::nullopt, 1, 1},
        // Far past any day count: none, not a wrapped negative.
        {R"(catchup-time="9223372036854775807")", std::nullopt, std::nullopt, std::nullopt},
        {R"(catchup-time="9223372036854700800")", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string playlist = std::string("#EXTM3U\n#EXTINF:-1 ") + c.attributes + ",Ch\nhttp://h/1.ts\n";
        const QList<M3uEntry> entries = readAll(playlist);
        ASSERT_EQ(entries.size(), 1) << c.attributes;
        EXPECT_EQ(entries[0].catchupMode, c.mode) << c.attributes;
        EXPECT_EQ(entries[0].catchupDays, c.days) << c.attributes;
        EXPECT_EQ(m3uChannelToLiveEntry(entries[0], {}).catchupDays, c.liveDays) << c.attributes;
    }
    // A catchup-source is kept even without a catchup mode, with its {utc} placeholder untouched.
    EXPECT_EQ(readAll("#EXTINF:-1 catchup-source=\"http://h/{utc}\",C\nhttp://h/1\n")[0].catchupSource,
              u"http://h/{utc}");
}

TEST(M3uReader, HeaderGuideAddressBomAndMarkers)
{
    struct Case {
        std::string header;
        std::optional<QString> guide;
    };
    // The first row takes the first of two usable addresses. In the third, url-tvg is present but
    // names no web address, and x-tvg-url is not tried in its place, so that header gives nothing.
    const Case cases[] = {
        {"#EXTM3U url-tvg=\"https://g/1.xml,https://g/2.xml\"", u"https://g/1.xml"_qs},
        {"#EXTM3U x-tvg-url=\" http://g/x.xml \"", u"http://g/x.xml"_qs},
        {"#EXTM3U url-tvg=\"ftp://g/1.xml\" x-tvg-url=\"https://g/x.xml\"", std::nullopt},
        {"\xEF\xBB\xBF#EXTM3U url-tvg=\"https://g/bom.xml\"", u"https://g/bom.xml"_qs},
        {"#EXTM3U", std::nullopt},
    };
    for (const Case& c : cases) {
        M3uParseState state;
        // Every header is followed by a second one that names a guide. A row with a guide must
        // keep its own; a row with nullopt must end up with second.xml.
        readAll(c.header + "\n#EXTM3U url-tvg=\"https://g/second.xml\"\n", state);
        EXPECT_TRUE(state.markerSeen) << c.header;
        // Only the first header that names a guide counts.
        EXPECT_EQ(state.headerGuideUrl, c.guide ? c.guide : std::optional<QString>(u"https://g/second.xml"_qs))
            << c.header;
    }

    // "#EXTINF" alone is a marker too; bare addresses alone are not.
    M3uParseState extinfOnly;
    readAll("#EXTINF:-1,A\nhttp://h/a\n", extinfOnly);
    EXPECT_TRUE(extinfOnly.markerSeen);
    M3uParseState bare;
    // The reader is driven by hand here because requireMarker() belongs to it and readAll() keeps
    // its reader to itself.
    M3uPlaylistReader reader(bare);
    QList<M3uEntry> out;
    reader.feed("http://h/a.ts\n<html>\n", out);
    reader.finish(out);
    EXPECT_EQ(out.size(), 1);
    // The one entry has already been handed over by now: a missing marker is reported when it is
    // asked for, not while the lines are read.
    EXPECT_EQ(codeOf([&] { reader.requireMarker(); }), u"INVALID_RESPONSE");
}

TEST(M3uReader, InvalidUtf8IsReplacedNotFatal)
{
    // 0xE9 opens a sequence of three bytes that the closing quote breaks off, which gives one
    // U+FFFD. 0xC3 wants one more byte, but 0x28 is a plain "(", so the mark replaces 0xC3 alone
    // and the bracket stays.
    const QList<M3uEntry> entries = readAll("#EXTM3U\n#EXTINF:-1 group-title=\"Caf\xE9\",Cha\xC3\x28ne\nhttp://h/1\n");
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].groupTitle, u"Caf\uFFFD");
    EXPECT_EQ(entries[0].title, u"Cha\uFFFD(ne");
}

TEST(M3uReader, DropsALineTooLongToReadWithItsEntryAndReadsOn)
{
    M3uReadLimits limits;
    // pad has 200 bytes, twice this limit, so a line that holds it is too long wherever it stands
    // in the line.
    limits.maxLineBytes = 100;
    const std::string pad(200, 'x');
    struct Case {
        const char* what;
        std::string playlist;
        QStringList titles;
        int unreadable;
    };
    const Case cases[] = {
        {"an #EXTINF line with an inlined logo takes its address along",
         "#EXTM3U\n#EXTINF:-1,A\nhttp://h/a\n#EXTINF:-1 tvg-logo=\"data:image/png;base64," + pad +
             "\",B\r\nhttp://h/b\r\n#EXTINF:-1,C\nhttp://h/c\n",
         {u"A"_qs, u"C"_qs},
         1},
        {"an address line takes the pending values along",
         "#EXTM3U\n#EXTINF:-1,A\nhttp://h/" + pad + "\nhttp://h/c.ts\n",
         {u"c.ts"_qs},
         1},
        {"an unterminated last address", "#EXTM3U\n#EXTINF:-1,A\nhttp://h/a\nHTTPS://h/" + pad, {u"A"_qs}, 1},
        {"an #EXTINF line another one replaces loses nothing",
         "#EXTM3U\n#EXTINF:-1," + pad + "\n#EXTINF:-1,B\nhttp://h/b\n",
         {u"B"_qs},
         0},
        {"a comment line is ignored", "#EXTM3U\n#EXTINF:-1,A\n#EXTVLCOPT:" + pad + "\nhttp://h/a\n", {u"A"_qs}, 0},
        {"a line that is no address is ignored", "#EXTM3U\n#EXTINF:-1,A\n" + pad + "\nhttp://h/a\n", {u"A"_qs}, 0},
        {"blanks are ignored", "#EXTM3U\n#EXTINF:-1,A\n" + std::string(300, ' ') + "\nhttp://h/a\n", {u"A"_qs}, 0},
        {"the header still marks a playlist",
         "#EXTM3U url-tvg=\"http://g/" + pad + "\"\nhttp://h/a.ts\n",
         {u"a.ts"_qs},
         0},
    };
    for (const Case& c : cases) {
        // 100 and 101 are pieces as long as the line limit and one byte longer, while 7 makes a
        // long line grow over many calls to feed().
        for (std::size_t piece : {std::size_t(0), std::size_t(7), std::size_t(100), std::size_t(101)}) {
            SCOPED_TRACE(std::string(c.what) + ", in pieces of " + std::to_string(piece));
            M3uParseState state;
            QList<M3uEntry> entries;
            EXPECT_EQ(codeOf([&] { entries = readAll(c.playlist, state, piece, limits); }), u"none");
            QStringList titles;
            for (const M3uEntry& entry : entries)
                titles.append(entry.title);
            EXPECT_EQ(titles, c.titles);
            // Counts entries lost, not lines dropped: the overlong "#EXTINF" line that another one
            // replaces had no address yet, so it adds 0.
            EXPECT_EQ(state.unreadableEntries, c.unreadable);
            EXPECT_TRUE(state.markerSeen);
        }
    }
}

TEST(M3uReader, CapsPlaylistSize)
{
    M3uReadLimits limits;
    limits.maxPlaylistBytes = 1000;
    std::string many = "#EXTM3U\n";
    // The marker takes 8 bytes and each entry 24. 41 entries make 992 bytes, so the loop adds one
    // more and stops at 1,016, just over the cap of 1,000.
    while (many.size() <= 1000)
        many += "#EXTINF:-1,A\nhttp://h/a\n";
    // readAll() takes the state by non-const reference, which a temporary cannot bind to.
    // Dereferencing a temporary unique_ptr gives an lvalue that lives until the call is over.
    EXPECT_EQ(codeOf([&] { readAll(many, *std::make_unique<M3uParseState>(), 64, limits); }), u"PAYLOAD_TOO_LARGE");
    EXPECT_EQ(codeOf([&] { readAll(many.substr(0, 990), *std::make_unique<M3uParseState>(), 64, limits); }), u"none");
}

TEST(M3uReader, LiveEntryAndNameCleaning)
{
    const QList<M3uEntry> entries = readAll("#EXTM3U\n"
                                            "#EXTINF:-1 tvg-id=\"a\" tvg-name=\"A\" tvg-logo=\"http://i/a.png\" "
                                            "catchup=\"xc\",  == My  Channel ==  \n"
                                            "http://h/live/a.m3u8\n"
                                            "#EXTINF:-1 group-title=\"XXX Night\",###\n"
                                            "http://h/live/b.ts\n");
    ASSERT_EQ(entries.size(), 2);
    SourceFetchOptions options;
    options.sourceId = u"src1"_qs;
    options.sourceName = u"Home"_qs;
    const LiveChannelEntry a = m3uChannelToLiveEntry(entries[0], options);
    // The id joins the source id, "m3u_" and the stream address, so one address in two sources
    // gives two ids. Without a source id the prefix falls away, as entry b shows below.
    EXPECT_EQ(a.id, u"src1:m3u_http://h/live/a.m3u8");
    // Decorations at both ends go, and inner runs of blanks shrink to one. The title supplies the
    // name; tvg-name is kept apart as the guide's channel name.
    EXPECT_EQ(a.name, u"My Channel");
    EXPECT_EQ(a.groupName, u"Ungrouped");
    EXPECT_EQ(a.streamUrl, QUrl(u"http://h/live/a.m3u8"_qs));
    EXPECT_EQ(a.logoUrl, QUrl(u"http://i/a.png"_qs));
    EXPECT_EQ(a.epgChannelId, u"a");
    EXPECT_EQ(a.epgChannelName, u"A");
    EXPECT_EQ(a.protocol, StreamProtocol::hlsManifest);
    EXPECT_EQ(a.catchupType, u"xc");
    // catchup="xc" comes without a day count, so the default of 7 applies.
    EXPECT_EQ(a.catchupDays, 7);
    EXPECT_EQ(a.sourceName, u"Home");
    EXPECT_FALSE(a.isAdult);

    const LiveChannelEntry b = m3uChannelToLiveEntry(entries[1], {});
    EXPECT_EQ(b.id, u"m3u_http://h/live/b.ts");
    EXPECT_EQ(b.name, u"###"); // nothing left after cleaning: the raw name stays
    EXPECT_EQ(b.protocol, StreamProtocol::mpegTs);
    EXPECT_TRUE(b.isAdult);

    // The bar inside the name is kept: marks are stripped from the ends, not from the middle.
    EXPECT_EQ(cleanChannelName(u"=== FR | TF1   HD ==="_qs), u"FR | TF1 HD");
    EXPECT_EQ(cleanChannelName(u"  ~ • Canal — "_qs), u"Canal");
}

TEST(M3uReader, PlaylistAddressOfASource)
{
    // A null value leaves the key out of the config altogether, which is a different case from a
    // key with an empty text. Both must end in INVALID_SOURCE.
    const auto address = [](const char* value) {
        SourceConfig config;
        if (value)
            config.insert(u"m3uUrl"_qs, QString::fromUtf8(value));
        return validatedPlaylistUri(config).toString();
    };
    EXPECT_EQ(address(" https://h/list.m3u "), u"https://h/list.m3u");
    EXPECT_EQ(address("h.example/get.php?type=m3u"), u"http://h.example/get.php?type=m3u");
    EXPECT_EQ(address("https://h/my list.m3u"), u"https://h/my list.m3u");
    EXPECT_EQ(address("HTTP://H.example/list.m3u"), u"http://h.example/list.m3u");
    EXPECT_EQ(address("Https://h/list.m3u"), u"https://h/list.m3u");
    EXPECT_EQ(address("h.example:8080/list.m3u"), u"http://h.example:8080/list.m3u");
    // The cast gives every item one type: a bare nullptr would keep the compiler from deducing the
    // list.
    for (const char* bad : {static_cast<const char*>(nullptr), "", "   ", "http://", "http:// /x", "file:///etc/passwd",
                            "FILE:/etc/passwd", "ftp://h/x", "rtmp://h/live"})
        EXPECT_EQ(codeOf([&] { address(bad); }), u"INVALID_SOURCE") << (bad ? bad : "(absent)");
}

TEST(M3uReader, TakesOnlyWebAddressesWithoutNul)
{
    using namespace std::string_view_literals;
    const std::pair<std::string_view, bool> cases[] = {
        {"http://h/a.ts"sv, true},    {"HTTPS://h/a.m3u8"sv, true},    {"http://h/a\0.ts"sv, false},
        {"http://h/a.ts\0"sv, false}, {"http://h/a.ts?x=\0"sv, false}, {"file:///etc/passwd"sv, false},
        {"ftp://h/x"sv, false},
    };
    for (const auto& [address, playable] : cases) {
        EXPECT_EQ(isPlayableAddress(address), playable) << ::testing::PrintToString(std::string(address));
        const std::string playlist = "#EXTM3U\n#EXTINF:-1,Ch\n" + std::string(address) + "\n";
        // The reader must come to the same answer as isPlayableAddress(). Building the line from a
        // std::string carries the NUL into the playlist.
        EXPECT_EQ(readAll(playlist).size(), playable ? 1 : 0) << ::testing::PrintToString(std::string(address));
    }
}

// The download over a real HTTP server on 127.0.0.1.
class M3uDownload : public ::testing::Test {
protected:
    // What one download left behind. After a failure, entries still holds the batches handed over
    // before it and code tells what ended the read; "none" means that nothing did.
    struct Read {
        QList<M3uEntry> entries;
        M3uParseState state;
        QString code = u"none"_qs;
    };

    Read read(const QString& path, const QString& userAgent = u"UA-Test"_qs)
    {
        Read r;
        SourceConfig config{{u"m3uUrl"_qs, server.url(path).toString()}};
        SourceFetchOptions options;
        options.userAgent = userAgent;
        // The sink writes into r by reference, so r has to outlive the task that waitFor() runs
        // below.
        auto sink = [&r](QList<M3uEntry> batch) {
            r.entries.append(std::move(batch));
            return test::readyDone();
        };
        try {
            test::waitFor(streamM3uEntries(config, options, sink, &r.state));
        } catch (...) {
            r.code = sourceErrorCode(std::current_exception());
        }
        return r;
    }

    // gtest builds the fixture anew for every test, so routes, gates and request counts start from
    // nothing each time.
    FakeHttpServer server;
};

TEST_F(M3uDownload, ReadsPlainAndGzipBodiesAsTheyArrive)
{
    const QByteArray body = QByteArray::fromStdString(kMixed);
    // The body stops after its first entry until the reader has handed that entry over.
    const qsizetype firstEntryEnd = body.indexOf("1.ts\n") + 5;
    // firstEntryEnd is the match plus 5, the length of "1.ts\n", and so the offset just behind the
    // first address line. Chunks of 64 bytes do not follow the line ends, so lines reach the
    // reader in parts.
    server.route("GET", u"/plain.m3u"_qs, FakeResponse::text(body).withChunked(64).withStall(firstEntryEnd, "rest"));
    server.route("GET", u"/packed.m3u"_qs, FakeResponse::text(body).withGzip());

    QList<M3uEntry> plain;
    int heldAtFirstHandOver = -1;
    M3uParseState state;
    SourceFetchOptions options;
    options.userAgent = u"UA-Test"_qs;
    auto sink = [&](QList<M3uEntry> batch) {
        // The first batch must arrive while the server still holds the rest back, and opening the
        // gate here is what lets the body go on. A reader that waited for the full body would get
        // stuck at the gate.
        if (heldAtFirstHandOver < 0) {
            heldAtFirstHandOver = server.heldAt("rest");
            server.release("rest");
        }
        plain.append(std::move(batch));
        return test::readyDone();
    };
    test::waitFor(streamPlaylistEntries(server.url(u"/plain.m3u"_qs), options, &state, sink));
    EXPECT_EQ(heldAtFirstHandOver, 1);
    EXPECT_EQ(plain, readAll(kMixed));
    EXPECT_EQ(state.headerGuideUrl, u"https://guide.example/b.xml.gz");

    const test::RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.header("user-agent"), "UA-Test");
    EXPECT_EQ(request.header("accept-encoding"), "gzip");

    const Read packed = read(u"/packed.m3u"_qs);
    EXPECT_EQ(packed.code, u"none");
    EXPECT_EQ(packed.entries, plain);
}

TEST_F(M3uDownload, FailuresCarryTheirCodes)
{
    server.route("GET", u"/login.html"_qs,
                 FakeResponse::text("<html><body>Please log in</body></html>\n").withContentType("text/html"));
    server.route("GET", u"/gone.m3u"_qs, FakeResponse::text("#EXTM3U\n", 404));
    // The header promises gzip while the body is plain text, so unpacking it fails.
    server.route("GET", u"/broken.m3u"_qs, FakeResponse::text("#EXTM3U\n").withHeader("Content-Encoding", "gzip"));
    server.route("GET", u"/noheader.m3u"_qs, FakeResponse::text("#EXTINF:-1,A\nhttp://h/a\n"));
    server.route("GET", u"/bare.m3u"_qs, FakeResponse::text("http://h/a.ts\nhttp://h/b.ts"));

    const Read html = read(u"/login.html"_qs);
    EXPECT_EQ(html.code, u"INVALID_RESPONSE");
    EXPECT_TRUE(html.entries.isEmpty());

    EXPECT_EQ(read(u"/gone.m3u"_qs).code, u"NOT_FOUND");
    EXPECT_EQ(read(u"/broken.m3u"_qs).code, u"INVALID_RESPONSE");

    // "#EXTINF" without "#EXTM3U" is a playlist.
    const Read noHeader = read(u"/noheader.m3u"_qs);
    EXPECT_EQ(noHeader.code, u"none");
    EXPECT_EQ(noHeader.entries.size(), 1);

    // Addresses without any marker: handed over, then the whole read fails.
    const Read bare = read(u"/bare.m3u"_qs);
    EXPECT_EQ(bare.code, u"INVALID_RESPONSE");
    EXPECT_EQ(bare.entries.size(), 2);

    // Silence longer than the timeout: the playlist stops after its header and never goes on.
    server.route("GET", u"/silent.m3u"_qs, FakeResponse::text("#EXTM3U\n#EXTINF:-1,A\n").withStall(8, "never"));
    // The gate at byte 8, right after "#EXTM3U\n", is not released, so the 200 ms time-out has to
    // end the wait. ADD_FAILURE() records a failure without throwing and so does not land in the
    // catch below.
    try {
        SourceFetchOptions quick;
        quick.timeout = Millis(200);
        M3uParseState state;
        test::waitFor(streamPlaylistEntries(server.url(u"/silent.m3u"_qs), quick, &state,
                                            [](QList<M3uEntry>) { return test::readyDone(); }));
        ADD_FAILURE() << "no failure";
    } catch (...) {
        EXPECT_EQ(sourceErrorCode(std::current_exception()), u"TIMEOUT");
    }

    // A 404 carries the status only, never the playlist address with its credentials.
    try {
        SourceConfig config{{u"m3uUrl"_qs, server.url(u"/gone.m3u?username=u&password=hunter2"_qs).toString()}};
        test::waitFor(streamM3uEntries(config, {}, [](QList<M3uEntry>) { return test::readyDone(); }));
        ADD_FAILURE() << "no failure";
    } catch (const SourceHttpStatusException& e) {
        EXPECT_EQ(e.status(), 404);
        // Comparing the whole message shows that nothing is added to it, neither the path nor the
        // query.
        EXPECT_EQ(e.message(), u"HTTP 404");
    }
}

namespace {

// The process's peak resident memory in bytes since the last reset, from /proc; -1 when unknown.
qint64 peakResidentBytes()
{
    QFile status(u"/proc/self/status"_qs);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The line reads like "VmHWM:   2048 kB". mid(6) drops the name, the first word left is the
    // number, and times 1024 it gives 2,097,152 bytes.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

bool resetPeakResidentBytes()
{
    // Writing 5 to clear_refs makes Linux set the peak back to the current resident size. Where
    // the file cannot be opened the result is false, and the caller skips its test.
    QFile refs(u"/proc/self/clear_refs"_qs);
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// One gzip member at the best ratio, as a bomb is made: zeros shrink about a thousand times.
QByteArray gzipSmallest(const QByteArray& data)
{
    // The braces zero the allocator fields, which deflateInit2() reads: null there selects zlib's
    // own allocation.
    z_stream stream{};
    // 15 asks for the largest window, and the added 16 for a gzip wrapper in place of the zlib
    // one. The 9 after it is the highest memory level.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound() gives the worst-case size, so a single deflate() call with Z_FINISH has room
    // to finish. The array is then cut to the bytes really written.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const bool ended = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return ended ? out : QByteArray();
}

} // namespace

TEST_F(M3uDownload, AGzipBombInflatesInSmallSlices)
{
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer's allocator keeps freed memory resident";
#endif
#endif
    // 1 MB of concatenated gzip members that inflate to 1 GiB: a playlist, then zeros.
    QByteArray bomb = gzipSmallest("#EXTM3U\n#EXTINF:-1,A\nhttp://h/a\n");
    // 8 MiB of zeros are packed once and the member is appended 128 times, which makes 1 GiB. Gzip
    // members may follow one another in a stream, so the reader has to go on behind the end of the
    // first.
    const QByteArray zeros = gzipSmallest(QByteArray(8 * 1024 * 1024, '\0'));
    for (int i = 0; i < 128; ++i)
        bomb += zeros;
    // Guards the setup: if the zeros packed badly, the test would measure a large download and not
    // a large expansion.
    ASSERT_LT(bomb.size(), 1'100'000);
    FakeResponse answer = FakeResponse::text(bomb).withHeader("Content-Encoding", "gzip");
    answer.chunkSize = int(bomb.size()); // written at once: the reader gets the largest pieces it takes
    server.route("GET", u"/bomb.m3u"_qs, answer);

    if (!resetPeakResidentBytes())
        GTEST_SKIP() << "no peak memory reset here";
    // Read after the bomb and its response have been built, so the memory they took up to here
    // belongs to the start value and not to the growth.
    const qint64 before = peakResidentBytes();
    const Read r = read(u"/bomb.m3u"_qs);
    const qint64 peak = peakResidentBytes();
    EXPECT_EQ(r.code, u"PAYLOAD_TOO_LARGE");
    // The entry in the first gzip member comes out before the zeros do, and the failure does not
    // take it back.
    ASSERT_EQ(r.entries.size(), 1);
    EXPECT_EQ(r.entries[0].title, u"A");
    // Tens of megabytes: a whole network chunk inflated at once took hundreds.
    EXPECT_LT(peak - before, qint64(96) * 1024 * 1024);
}

TEST_F(M3uDownload, ADripThatIsNeverSilentMeetsTheOverallBound)
{
    // One line every 40 s: never the silence time-out, and it would go on for 34 minutes.
    constexpr int kGates = 50;
    QByteArray body = "#EXTM3U\n";
    QList<qint64> lineEnds;
    // 51 lines and 50 gates: gate i stands right behind line i, and the last line has none. 50
    // waits of 40 s would add up to 2,000 s.
    for (int i = 0; i <= kGates; ++i) {
        body += "http://h/" + QByteArray::number(i) + "\n";
        lineEnds.append(body.size());
    }
    FakeResponse drip = FakeResponse::text(body);
    for (int i = 0; i < kGates; ++i)
        drip = drip.withStall(lineEnds[i], "drip" + QByteArray::number(i));
    server.route("GET", u"/drip.m3u"_qs, drip);

    // The client's time-outs run on this clock, so no real minutes pass. A step of 40 s stays
    // below the 2 minutes of silence allowed in options.
    FakeClock clock;
    FakeScheduler scheduler(clock);
    HttpClient http(clock, scheduler);
    SourceFetchOptions options;
    options.timeout = std::chrono::minutes(2);
    M3uParseState state;
    int read = 0;
    auto sink = [&read](QList<M3uEntry> batch) {
        read += int(batch.size());
        return test::readyDone();
    };
    QCoro::Task<void> reading = streamPlaylistEntries(server.url(u"/drip.m3u"_qs), options, &state, sink, {}, &http);
    Millis waited{0};
    for (int i = 0; i < kGates; ++i) {
        // The line before the gate has been read: the line was not silent.
        ASSERT_TRUE(test::spinUntil([&] { return read > i; }));
        // Time moves while the gate is shut, so these 40 s count as silence. Releasing the gate
        // afterwards brings a new line and ends it.
        scheduler.advance(std::chrono::seconds(40));
        waited += std::chrono::seconds(40);
        // Lets a time-out that has just come due reach the task before isReady() is asked.
        QCoreApplication::processEvents();
        if (reading.isReady())
            break;
        server.release("drip" + QByteArray::number(i));
    }
    QString code = u"none"_qs;
    try {
        test::waitFor(std::move(reading));
    } catch (...) {
        code = sourceErrorCode(std::current_exception());
    }
    EXPECT_EQ(code, u"TIMEOUT");
    // waited grows by 40 s a turn and must land exactly on the bound, so kLongestDownload has to
    // be a whole number of such steps and no longer than the full drip.
    EXPECT_EQ(waited, SourceFetchOptions::kLongestDownload);
}

TEST_F(M3uDownload, AStopFromAnotherThreadEndsADownloadTheServerHoldsOpen)
{
    server.route("GET", u"/held.m3u"_qs,
                 FakeResponse::text("#EXTM3U\n#EXTINF:-1,A\nhttp://h/a\n").withStall(8, "held"));
    auto stop = std::make_shared<std::atomic<bool>>(false);
    SourceFetchOptions options;
    // Long enough that the time-out cannot be what ends the held download.
    options.timeout = std::chrono::minutes(10);
    options.stop = stop;
    M3uParseState state;
    QCoro::Task<void> reading = streamPlaylistEntries(server.url(u"/held.m3u"_qs), options, &state,
                                                      [](QList<M3uEntry>) { return test::readyDone(); });
    ASSERT_TRUE(server.waitForHeld("held"));
    // join() makes sure that the flag is set before the wait begins, while the store itself still
    // comes from another thread.
    std::thread([stop] { stop->store(true); }).join();
    EXPECT_THROW(test::waitFor(std::move(reading)), WorkerCancelledException);
    // The exception alone does not show that the connection was given up, so the server must see
    // it closed too, although it is still holding the body back.
    EXPECT_TRUE(server.waitForNoConnections());

    // A stop set before the download starts sends nothing.
    const int asked = server.requestCount();
    // options.stop still points to the flag set above, so this call finds it true from the start.
    EXPECT_THROW(test::waitFor(streamPlaylistEntries(server.url(u"/held.m3u"_qs), options, &state,
                                                     [](QList<M3uEntry>) { return test::readyDone(); })),
                 WorkerCancelledException);
    EXPECT_EQ(server.requestCount(), asked);
}
