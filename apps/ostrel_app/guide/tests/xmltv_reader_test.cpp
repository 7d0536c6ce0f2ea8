// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "guide/xmltv_document.h"
#include "guide/xmltv_reader.h"
#include "sources/source_errors.h"

#include "support/fake_http_server.h"
#include "support/wait_for.h"

#include <QDateTime>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace ostrel;

namespace {

// The text must be one that parseXmltvTime accepts, because the optional is dereferenced
// unchecked.
Micros at(const char* text) { return *parseXmltvTime(std::string_view(text)); }

// The window that programmes must touch is measured from here. The edge cases below put it at
// seven days each way: 8 March 12:00 to 22 March 12:00.
const Micros kNow = at("20240315120000");
// Five minutes after kNow, so a reader that mixed up the two times would return a fetchedAt that
// differs from the one expected.
const Micros kFetched = at("20240315120500");

// Micros are divided down to milliseconds for Qt, and Qt::ISODate prints whole seconds, so a
// difference below one second does not show in the result.
QString iso(Micros instant)
{
    return QDateTime::fromMSecsSinceEpoch(instant.count() / 1000, Qt::UTC).toString(Qt::ISODate);
}

// One line per channel and programme, so a failure shows what was read.
QStringList describe(const ParsedGuide& guide)
{
    // The dropped line appears only for a count above zero, so any unexpected drop breaks the
    // comparison. droppedChannelCount is not printed; tests that care compare it themselves.
    QStringList lines;
    for (const GuideChannel& channel : guide.channels)
        lines << QStringLiteral("channel %1: %2").arg(channel.id, channel.displayNames.join(QStringLiteral(" | ")));
    for (const GuideProgramme& p : guide.programmes) {
        // An absent text prints as "-", which cannot be told from a text that is itself a single
        // dash.
        const auto part = [](const std::optional<QString>& text) { return text ? *text : QStringLiteral("-"); };
        // All values go into one arg() call, which fills the places in a single pass. Chained
        // calls would also replace a "%1" that came in with a title.
        lines << QStringLiteral("%1 %2..%3 %4 / %5 / %6 / %7 / %8")
                     .arg(p.channelKey, iso(p.start), iso(p.stop), p.title, part(p.description), part(p.genre),
                          part(p.episode), part(p.rating));
    }
    if (guide.droppedCount)
        lines << QStringLiteral("dropped %1").arg(guide.droppedCount);
    return lines;
}

// Feeds the bytes in order and calls finish() once at the end. Errors may come out of either call,
// so callers that expect a failure wrap the whole function.
ParsedGuide readStreamed(const QByteArray& bytes, qsizetype chunk, int cap = kGuideMaxProgrammes,
                         GuideReadLimits limits = {})
{
    XmltvByteStreamReader reader(kNow, kGuideLookBack, kGuideLookAhead, cap, limits);
    // The last piece is whatever remains: 10 bytes in pieces of 4 go in as 4, 4 and 2. Empty input
    // never enters the loop and goes straight to finish().
    for (qsizetype i = 0; i < bytes.size(); i += chunk)
        reader.feed(QByteArrayView(bytes).sliced(i, std::min(chunk, bytes.size() - i)));
    return reader.finish(kFetched);
}

// The bytes are decoded here, so the document reader never sees malformed UTF-8, only the
// replacement characters Qt put in its place. The streamed reader gets the raw bytes.
GuideParseJob jobFor(const QByteArray& utf8, int cap = kGuideMaxProgrammes)
{
    GuideParseJob job;
    job.documentText = QString::fromUtf8(utf8);
    job.fetchedAt = kFetched;
    job.now = kNow;
    job.maxProgrammes = cap;
    job.guideId = QStringLiteral("g1");
    return job;
}

// Reads on the calling thread and returns the guide directly, unlike parseXmltvDocumentInWorker,
// which the worker test waits for.
ParsedGuide readDocument(const QByteArray& utf8, int cap = kGuideMaxProgrammes, GuideReadLimits limits = {})
{
    GuideParseJob job = jobFor(utf8, cap);
    job.limits = limits;
    return readXmltvDocument(job);
}

// Puts a byte order mark, an XML declaration and a DOCTYPE before the root, so each test that uses
// it also checks that both readers get past them.
QByteArray guide(const QByteArray& body)
{
    return "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n"
           "<tv generator-info-name=\"test\">\n" +
           body + "\n</tv>\n";
}

// Nothing is escaped here. Callers pass attribute values and content as they should stand in the
// file, for example "a&amp;b" for channel a&b.
QByteArray programme(const QByteArray& channel, const QByteArray& start, const QByteArray& stop,
                     const QByteArray& inside)
{
    return "<programme start=\"" + start + "\" stop=\"" + stop + "\" channel=\"" + channel + "\">" + inside +
           "</programme>\n";
}

// Pieces of 1 cut inside each tag, reference and multi-byte character; 1 << 20 hands over any of
// the guides it is used on in one go. State lost between two feed() calls shows up as a difference
// between sizes.
const qsizetype kChunkSizes[] = {1, 3, 64, 1 << 20};

} // namespace

TEST(XmltvTime, ReadsTheFormsGuidesUse)
{
    struct Case {
        const char* text;
        const char* expected; // ISO-8601 in UTC, or nullptr for none
    };
    // An offset is subtracted to get UTC: 20:30 at +0200 is 18:30, and at -0130 it is 22:00.
    // Without a zone the time counts as UTC. Twelve digits, down to the minute, are the least that
    // is read, so the ten of "2024031520" give nothing. Fields out of range carry over: hour 25
    // becomes 01:00 on the next day.
    const Case cases[] = {
        {"20240315203000 +0200", "2024-03-15T18:30:00Z"},
        {"202403152030", "2024-03-15T20:30:00Z"},
        {"20240315203000Z", "2024-03-15T20:30:00Z"},
        {"20240315203000 UTC", "2024-03-15T20:30:00Z"},
        {"20240315203000UTC", "2024-03-15T20:30:00Z"},
        {"20240315203000 -0130", "2024-03-15T22:00:00Z"},
        {"202403152030+0100", "2024-03-15T19:30:00Z"},
        {"  20240315203000  +0200  ", "2024-03-15T18:30:00Z"},
        {"20240101120000 +0100", "2024-01-01T11:00:00Z"},
        {"20240315203059 +0000 (CET)", "2024-03-15T20:30:59Z"}, // the rest is ignored
        {"2024031520301", "2024-03-15T20:30:00Z"}, // one stray second digit is no seconds field
        {"20240315203000 CET", "2024-03-15T20:30:00Z"}, // an unknown zone is no zone
        {"20241301000000", "2025-01-01T00:00:00Z"}, // month 13 rolls into the next year
        {"20240230000000", "2024-03-01T00:00:00Z"}, // 30 February is 1 March in a leap year
        {"20240315250000", "2024-03-16T01:00:00Z"},
        {"20240300000000", "2024-02-29T00:00:00Z"}, // day 0 is the last day of the month before
        {"19700101000000", "1970-01-01T00:00:00Z"},
        {"2024-03-15", nullptr},
        {"2024031520", nullptr},
        {"", nullptr},
        {"abc", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<Micros> parsed = parseXmltvTime(std::string_view(c.text));
        if (!c.expected) {
            EXPECT_FALSE(parsed) << c.text;
            continue;
        }
        // Ends the test before the dereference below when a text that should parse does not.
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(iso(*parsed), QString::fromLatin1(c.expected)) << c.text;
    }
}

TEST(XmltvTokenizer, ReplacesOnlyTheReferencesItKnows)
{
    // Known are the five names XML predefines and numeric references, decimal or hexadecimal, up
    // to 1114111 (0x10FFFF), the highest code point. Whatever else starts with an ampersand stays
    // as written, including a reference without its semicolon. In "&&amp;" the first ampersand is
    // plain text and the second still starts a reference, which gives "&&".
    const struct {
        const char* raw;
        const char* expected;
    } cases[] = {
        {"Tom &amp; Jerry", "Tom & Jerry"},
        {"&lt;b&gt; &quot;q&quot; &apos;a&apos;", "<b> \"q\" 'a'"},
        {"Caf&#233; Caf&#xE9; Caf&#XE9;", "Caf\xC3\xA9 Caf\xC3\xA9 Caf\xC3\xA9"},
        {"a&nbsp;b", "a&nbsp;b"},
        {"R&D & more", "R&D & more"},
        {"&#1114111;", "\xF4\x8F\xBF\xBF"},
        {"&#1114112; &#x110000;", "&#1114112; &#x110000;"},
        {"&#; &#x; &#12a;", "&#; &#x; &#12a;"},
        {"&&amp;", "&&"},
        {"&amp", "&amp"},
    };
    for (const auto& c : cases) {
        // The function appends to its target, so each case needs a fresh string.
        std::string out;
        appendXmltvUnescaped(out, c.raw);
        EXPECT_EQ(out, c.expected) << c.raw;
    }
    // The value comes back with its references replaced. Double quotes, single quotes and no
    // quotes are all accepted, as this and the next two lines show.
    EXPECT_EQ(xmltvAttribute(std::string_view(R"( id="a&amp;b" start='1' channel=x)"), "id"), "a&b");
    EXPECT_EQ(xmltvAttribute(std::string_view(R"( id="a&amp;b" start='1' channel=x)"), "start"), "1");
    EXPECT_EQ(xmltvAttribute(std::string_view(R"( id="a&amp;b" start='1' channel=x)"), "channel"), "x");
    // The name has to match as a whole, so xid does not answer for id, and of two attributes with
    // the same name the first one counts.
    EXPECT_EQ(xmltvAttribute(std::string_view(R"( xid="1" id="2" id="3")"), "id"), "2");
    // Attribute names are case-sensitive, as in XML.
    EXPECT_EQ(xmltvAttribute(std::string_view(R"( ID="1")"), "id"), std::nullopt);
}

// Every case runs through the streamed reader (cut into pieces of several sizes) and the
// whole-document reader; they agree unless the case says otherwise.
TEST(XmltvReaders, ReadChannelsAndProgrammesAlike)
{
    struct Case {
        const char* name;
        QByteArray body;
        QStringList expected;
        // Unset means that both readers give the same lines. An empty list is different: it
        // demands that the document reader finds nothing.
        std::optional<QStringList> documentExpected = std::nullopt; // where the two readers differ
    };
    // The day of kNow, so times built from it fall well inside the window and only the case about
    // the edges depends on it.
    const QByteArray day = "20240315";
    // Programme lines end in title, description, genre, episode and rating, in that order. A
    // programme stays if any part of it touches the window, but one that stops exactly at its
    // start or begins exactly at its end is out. Channel keys sort by their UTF-16 code units, so
    // "B" (0x42) comes before "a" (0x61) and "é" (0xE9) comes last. Channels, by contrast, keep
    // the order of the file.
    const Case cases[] = {
        {"channel names are trimmed, non-empty and distinct",
         "<channel id=\"  tf1 \"><display-name> TF1 </display-name><display-name>TF1</display-name>"
         "<display-name>  </display-name><display-name>TF1 HD</display-name></channel>",
         {"channel tf1: TF1 | TF1 HD"}},
        {"a channel without id is skipped, one without names is kept",
         "<channel><display-name>X</display-name></channel><channel id=\" \"><display-name>Y</display-name>"
         "</channel><channel id=\"bare\"/><channel id=\"b2\"></channel><channel id=\"tf1\"/>",
         {"channel bare: ", "channel b2: ", "channel tf1: "}},
        {"a programme's texts, first of each kind, for a channel never declared",
         programme(" ghost ", day + "200000 +0000", day + "210000 +0000",
                   "<title lang=\"fr\"> Le <i>grand</i> soir </title><title>Other</title>"
                   "<desc>  A story. </desc><category>Film</category><category>Drama</category>"
                   "<episode-num system=\"xmltv_ns\">1.2.</episode-num>"
                   "<rating system=\"CSA\"><value> 12 </value></rating><credits><actor>A</actor></credits>"),
         {"ghost 2024-03-15T20:00:00Z..2024-03-15T21:00:00Z Le grand soir / A story. / Film / 1.2. / 12"}},
        {"empty texts are absent",
         programme("c", day + "200000", day + "210000", "<title>T</title><desc> </desc><category/><rating/>"),
         {"c 2024-03-15T20:00:00Z..2024-03-15T21:00:00Z T / - / - / - / -"}},
        {"offsets and zones",
         programme("c", day + "203000 +0200", day + "213000 +0200", "<title>A</title>") +
             programme("c", day + "2030", day + "2100", "<title>B</title>") +
             programme("c", day + "220000Z", day + "230000 UTC", "<title>C</title>") +
             programme("c", "2024-03-15 23:00", day + "235900", "<title>Dashes</title>"),
         {"c 2024-03-15T18:30:00Z..2024-03-15T19:30:00Z A / - / - / - / -",
          "c 2024-03-15T20:30:00Z..2024-03-15T21:00:00Z B / - / - / - / -",
          "c 2024-03-15T22:00:00Z..2024-03-15T23:00:00Z C / - / - / - / -"}},
        {"the window edges",
         programme("c", "20240308113000", "20240308133000", "<title>Overlaps the start</title>") +
             programme("c", "20240308100000", "20240308120000", "<title>Ends at the start</title>") +
             programme("c", "20240322120000", "20240322130000", "<title>Starts at the end</title>") +
             programme("c", "20240322115900", "20240322130000", "<title>Starts before the end</title>") +
             programme("c", "20240301000000", "20240301010000", "<title>Long past</title>"),
         {"c 2024-03-08T11:30:00Z..2024-03-08T13:30:00Z Overlaps the start / - / - / - / -",
          "c 2024-03-22T11:59:00Z..2024-03-22T13:00:00Z Starts before the end / - / - / - / -"}},
        {"incomplete programmes are dropped",
         "<programme start=\"20240315200000\" stop=\"20240315210000\"><title>No channel</title></programme>" +
             programme("  ", day + "200000", day + "210000", "<title>Blank channel</title>") +
             "<programme stop=\"20240315210000\" channel=\"c\"><title>No start</title></programme>"
             "<programme start=\"20240315200000\" channel=\"c\"><title>No stop</title></programme>" +
             programme("c", day + "200000", day + "200000", "<title>No length</title>") +
             programme("c", day + "210000", day + "200000", "<title>Backwards</title>") +
             programme("c", day + "200000", day + "210000", "<desc>No title</desc>") +
             programme("c", day + "200000", day + "210000", "<title> </title><title>Blank first</title>"),
         {}},
        {"an empty first title: the streamed reader takes the next one, the document reader drops it",
         programme("c", day + "200000", day + "210000", "<title/><title>Second</title>"),
         {"c 2024-03-15T20:00:00Z..2024-03-15T21:00:00Z Second / - / - / - / -"},
         QStringList{}},
        {"ratings: a value under another element is none, a rating's own text only for the document",
         programme("c", day + "200000", day + "210000",
                   "<title>A</title><star-rating><value>3/5</value></star-rating>") +
             programme("c", day + "210000", day + "220000", "<title>B</title><rating>16</rating>"),
         {"c 2024-03-15T20:00:00Z..2024-03-15T21:00:00Z A / - / - / - / -",
          "c 2024-03-15T21:00:00Z..2024-03-15T22:00:00Z B / - / - / - / -"},
         QStringList{"c 2024-03-15T20:00:00Z..2024-03-15T21:00:00Z A / - / - / - / -",
                     "c 2024-03-15T21:00:00Z..2024-03-15T22:00:00Z B / - / - / - / 16"}},
        {"a display name below another element: only the streamed reader takes it",
         "<channel id=\"c\"><group><display-name>Deep</display-name></group></channel>",
         {"channel c: Deep"},
         QStringList{"channel c: "}},
        {"references, CDATA, comments and declarations",
         "<!DOCTYPE tv SYSTEM \"xmltv.dtd\" [ <!ENTITY x \"<y>\"> ]><!-- <programme> -->"
         "<channel id=\"a&amp;b\"><display-name>Caf&#233; &amp; Caf&#xE9;</display-name>"
         "<display-name>a&nbsp;b &x;</display-name></channel>" +
             programme("a&amp;b", day + "200000", day + "210000",
                       "<title>Tom &amp; Jerry<!-- hidden --> <![CDATA[<Live> & co]]></title><?pi x?>"
                       "<desc>R&D 5 < 6</desc>"),
         {"channel a&b: Caf\u00e9 & Caf\u00e9 | a&nbsp;b &x;",
          "a&b 2024-03-15T20:00:00Z..2024-03-15T21:00:00Z Tom & Jerry <Live> & co / R&D 5 < 6 / - / - / -"}},
        {"sorted by channel key in code-unit order, then by start",
         programme("b", day + "200000", day + "210000", "<title>b1</title>") +
             programme("\xC3\xA9", day + "200000", day + "210000", "<title>e1</title>") +
             programme("a", day + "210000", day + "220000", "<title>a2</title>") +
             programme("B", day + "200000", day + "210000", "<title>B1</title>") +
             programme("a", day + "200000", day + "210000", "<title>a1</title>"),
         {"B 2024-03-15T20:00:00Z..2024-03-15T21:00:00Z B1 / - / - / - / -",
          "a 2024-03-15T20:00:00Z..2024-03-15T21:00:00Z a1 / - / - / - / -",
          "a 2024-03-15T21:00:00Z..2024-03-15T22:00:00Z a2 / - / - / - / -",
          "b 2024-03-15T20:00:00Z..2024-03-15T21:00:00Z b1 / - / - / - / -",
          "\u00e9 2024-03-15T20:00:00Z..2024-03-15T21:00:00Z e1 / - / - / - / -"}},
        {"malformed UTF-8 is replaced, not fatal",
         programme("c", day + "200000", day + "210000", "<title>Bad \xFF\xC3 byte \xE2\x82</title>"),
         {"c 2024-03-15T20:00:00Z..2024-03-15T21:00:00Z Bad \uFFFD\uFFFD byte \uFFFD / - / - / - / -"},
         // The document reader is handed text its caller decoded, here by Qt, which marks a cut
         // sequence once per byte.
         QStringList{
             "c 2024-03-15T20:00:00Z..2024-03-15T21:00:00Z Bad \uFFFD\uFFFD byte \uFFFD\uFFFD / - / - / - / -"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray xml = guide(c.body);
        // The result must not depend on where the input is cut, so each size is held to the same
        // lines.
        for (qsizetype chunk : kChunkSizes)
            EXPECT_EQ(describe(readStreamed(xml, chunk)), c.expected) << "pieces of " << chunk;
        EXPECT_EQ(describe(readDocument(xml)), c.documentExpected.value_or(c.expected));
    }
}

TEST(XmltvReaders, CountEveryProgrammeThatEndsPastTheCap)
{
    // Pins the default cap, while the test itself passes a cap of 5 to stay small.
    static_assert(kGuideMaxProgrammes == 500000);
    // Comes before the cap is reached and has no title, so it is left out without being counted.
    // The one added after the loop is past the cap and is counted although it has no title either.
    QByteArray body = programme("c", "20240315000000", "20240315001000", "<desc>no title, before the cap</desc>");
    // The digit i completes the hour, giving slots from 10:00 to 17:00, so the loop must stay
    // below 10.
    for (int i = 0; i < 8; ++i) {
        const QByteArray start = "202403151" + QByteArray::number(i) + "0000";
        const QByteArray stop = "202403151" + QByteArray::number(i) + "3000";
        body += programme("c", start, stop, "<title>P" + QByteArray::number(i) + "</title>");
    }
    body += programme("c", "20240315200000", "20240315210000", "<desc>no title, past the cap</desc>");
    const QByteArray xml = guide(body);
    // With a cap of 5, P0 to P4 are kept. P5, P6, P7 and the last, untitled programme make the
    // four dropped: past the cap a programme counts as soon as it ends, whatever it holds.
    for (const ParsedGuide& read : {readStreamed(xml, 5, 5), readDocument(xml, 5)}) {
        ASSERT_EQ(read.programmes.size(), 5);
        EXPECT_EQ(read.programmes.last().title, u"P4"_qs);
        EXPECT_EQ(read.droppedCount, 4);
        EXPECT_EQ(read.fetchedAt, kFetched);
    }
}

TEST(XmltvReaders, KeepChannelsWithinTheirCapsAndCountTheRest)
{
    // A null id leaves the attribute out altogether. An empty but non-null one would write id=""
    // instead, so the case without an id has to pass QByteArray().
    const auto channel = [](const QByteArray& id, const QList<QByteArray>& names) {
        QByteArray out = id.isNull() ? QByteArray("<channel>") : "<channel id=\"" + id + "\">";
        for (const QByteArray& name : names)
            out += "<display-name>" + name + "</display-name>";
        return out + "</channel>\n";
    };
    // All names are distinct, so none of them is free as a repeat. Even at the 34 bytes of a
    // one-letter name, 5000 of them come to 170,000, well past the 65,536 allowed in the last
    // case.
    QList<QByteArray> endless;
    for (int i = 0; i < 5000; ++i)
        endless << "name " + QByteArray::number(i);
    const QByteArray longName(4000, 'n');
    // "a" with the one name "A" costs 64 + 34 + 34 bytes.
    const qint64 small = XmltvChannelList::channelCost(u"a"_qs) + XmltvChannelList::nameCost(u"A"_qs);
    // Twice this, 264 bytes, is the whole budget of the case with repeats. Channels "a" and "b"
    // fit into it only if the 4999 further copies of "A" cost nothing.
    ASSERT_EQ(small, 132);

    // In the first case a, b and c fill the three places, the channel without an id takes none,
    // and d and e make the two dropped. In the last case the endless channel uses up nearly all
    // the bytes before it is refused, yet "b" still fits, so what a dropped channel had taken must
    // be given back. Limits that a case does not name keep their defaults.
    const struct {
        const char* name;
        QByteArray body;
        GuideReadLimits limits;
        QStringList expected;
        std::int64_t dropped;
    } cases[] = {
        {"three at most; a channel without an id is neither kept nor counted",
         channel("a", {"A"}) + channel("b", {"B"}) + channel(QByteArray(), {"X"}) + channel("c", {"C"}) +
             channel("d", {"D"}) + channel("e", {"E"}),
         {.maxChannels = 3},
         {"channel a: A", "channel b: B", "channel c: C"},
         2},
        {"a name too large for the bytes left drops its channel, not the smaller ones after it",
         channel("a", {"A"}) + channel("big", {"B", longName}) + channel("s", {"S"}),
         {.maxChannelBytes = 2000},
         {"channel a: A", "channel s: S"},
         1},
        {"repeats cost nothing, so many copies of one name still fit",
         channel("a", QList<QByteArray>(5000, "A")) + channel("b", {"B"}),
         {.maxChannelBytes = 2 * small},
         {"channel a: A", "channel b: B"},
         0},
        {"one channel of endless names is dropped, the next one kept",
         channel("many", endless) + channel("b", {"B"}),
         {.maxChannelBytes = 64 * 1024},
         {"channel b: B"},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray xml = guide(c.body);
        for (qsizetype chunk : kChunkSizes) {
            const ParsedGuide read = readStreamed(xml, chunk, kGuideMaxProgrammes, c.limits);
            EXPECT_EQ(describe(read), c.expected) << "pieces of " << chunk;
            // Checked apart from the lines above, because describe() leaves this count out.
            EXPECT_EQ(read.droppedChannelCount, c.dropped) << "pieces of " << chunk;
        }
        const ParsedGuide whole = readDocument(xml, kGuideMaxProgrammes, c.limits);
        EXPECT_EQ(describe(whole), c.expected);
        EXPECT_EQ(whole.droppedChannelCount, c.dropped);
    }

    // The app's own caps: a hundred thousand channels, and the rest counted.
    static_assert(kGuideMaxChannels == 100000);
    // 100,003 channels, c0 to c100002. The first 100,000 are kept, so c99999 is the last, and they
    // also have to fit the default limit on channel bytes.
    QByteArray many;
    for (int i = 0; i < kGuideMaxChannels + 3; ++i)
        many += channel("c" + QByteArray::number(i), {"Channel " + QByteArray::number(i)});
    const ParsedGuide read = readStreamed(guide(many), 1 << 16);
    ASSERT_EQ(read.channels.size(), kGuideMaxChannels);
    EXPECT_EQ(read.channels.last().id, u"c99999"_qs);
    EXPECT_EQ(read.droppedChannelCount, 3);
}

TEST(XmltvStream, RefusesAGuideThatInflatesPastItsCap)
{
    const GuideReadLimits limits{.maxDecodedBytes = 1 << 20};
    const QByteArray channel = "<channel id=\"c\"><display-name>C</display-name></channel>";
    // Exactly at the cap: read.
    const QByteArray head = "<tv>" + channel;
    // The 5 is the length of the closing "</tv>", so the spaces fill the text to exactly 1 << 20
    // bytes. Taking off 4 instead, as pastCap does, gives one byte more.
    const QByteArray atCap = head + QByteArray((1 << 20) - head.size() - 5, ' ') + "</tv>";
    ASSERT_EQ(atCap.size(), 1 << 20);
    // The cap applies to the decoded text, so plain, once and twice compressed input all have to
    // be accepted at the same size.
    for (const QByteArray& bytes : {atCap, test::gzipBytes(atCap), test::gzipBytes(test::gzipBytes(atCap))})
        EXPECT_EQ(describe(readStreamed(bytes, 1 << 16, kGuideMaxProgrammes, limits)), QStringList{"channel c: C"});

    // One byte more, or a small bomb of white space, once or twice compressed: refused as the text
    // crosses the cap, not read to its end.
    const QByteArray pastCap = head + QByteArray((1 << 20) - head.size() - 4, ' ') + "</tv>";
    // 64 MiB of spaces, 64 times the cap, which compress to very little.
    const QByteArray bomb = head + QByteArray(64 << 20, ' ') + "</tv>";
    const QByteArray doubleBomb = test::gzipBytes(test::gzipBytes(bomb));
    // The compressed input is far smaller than the 1 MiB cap itself, so counting the incoming
    // bytes could not catch it; only the inflated size can.
    ASSERT_LT(doubleBomb.size(), 64 * 1024);
    const struct {
        const char* name;
        QByteArray bytes;
    } refused[] = {
        {"plain, one byte past", pastCap},
        {"gzip, one byte past", test::gzipBytes(pastCap)},
        {"a gzip bomb", test::gzipBytes(bomb)},
        {"a double gzip bomb", doubleBomb},
    };
    for (const auto& r : refused) {
        // At 1 << 20 the whole double bomb arrives in a single feed() call, so the cap has to hold
        // while one piece is being inflated and not just between pieces.
        for (qsizetype chunk : {qsizetype(1000), qsizetype(1 << 20)}) {
            // A try block instead of EXPECT_THROW, because the error code is taken from
            // std::current_exception(), which is only set inside the handler. Any other exception
            // type passes through and fails the test.
            try {
                readStreamed(r.bytes, chunk, kGuideMaxProgrammes, limits);
                ADD_FAILURE() << r.name << " was read, in pieces of " << chunk;
            } catch (const GuideTooLargeError&) {
                EXPECT_EQ(sourceErrorCode(std::current_exception()), u"PAYLOAD_TOO_LARGE"_qs) << r.name;
            }
        }
    }
}

TEST(XmltvStream, ReadsGzipOnceOrTwiceAndRejectsBrokenStreams)
{
    // The title holds a two-byte character and a reference, so small pieces also cut inside those,
    // in the plain text as well as in the compressed layers.
    const QByteArray xml =
        guide("<channel id=\"c\"><display-name>C</display-name></channel>" +
              programme("c", "20240315200000", "20240315210000", "<title>Caf\xC3\xA9 &amp; bar</title>"));
    const QStringList expected{"channel c: C",
                               "c 2024-03-15T20:00:00Z..2024-03-15T21:00:00Z Caf\u00e9 & bar / - / - / - / -"};
    const QByteArray once = test::gzipBytes(xml);
    const QByteArray twice = test::gzipBytes(once);
    for (qsizetype chunk : kChunkSizes) {
        EXPECT_EQ(describe(readStreamed(once, chunk)), expected) << chunk;
        EXPECT_EQ(describe(readStreamed(twice, chunk)), expected) << chunk;
    }
    // Past two layers the bytes are taken as text: nothing readable, and no crash.
    EXPECT_TRUE(describe(readStreamed(test::gzipBytes(twice), 64)).isEmpty());
    // No input at all is an empty guide for the streamed reader, whereas the document reader
    // throws on an empty text.
    EXPECT_TRUE(describe(readStreamed(QByteArray(), 64)).isEmpty());

    // Dropping 4 bytes from the inner gzip removes only the length at the end of its trailer: the
    // text and the outer layer are complete, and it still has to fail. The corrupt stream gives
    // its length, 27, because it contains a zero byte at which a plain C string would end. The
    // runaway tag is properly closed, so its size alone is what fails it.
    const struct {
        const char* name;
        QByteArray bytes;
    } broken[] = {
        {"cut gzip", once.left(once.size() / 2)},
        {"cut inner gzip", test::gzipBytes(once.left(once.size() - 4))},
        {"corrupt gzip", QByteArray("\x1f\x8b\x08\x00garbage garbage garbage", 27)},
        {"ends inside a tag", "<tv><programme start=\"1\""},
        {"ends inside a comment", "<tv><!-- never closed"},
        {"ends inside CDATA", "<tv><title><![CDATA[abc"},
        {"a runaway tag", "<tv><programme title=\"" + QByteArray(int(kXmltvMaxTagBytes) + 10, 'a') + "\"></tv>"},
    };
    for (const auto& b : broken) {
        // Some faults show during feed() and others only at finish(), when the input ends in the
        // middle of something; readStreamed covers both.
        for (qsizetype chunk : {qsizetype(7), qsizetype(1 << 16)})
            EXPECT_THROW(readStreamed(b.bytes, chunk), XmltvFormatError) << b.name << " in pieces of " << chunk;
    }
}

TEST(XmltvStream, KeepsLongTextsBoundedAndWhole)
{
    // A long text run with references astride the 64 KiB pieces reads whole.
    QByteArray desc;
    // The repeated unit is 17 bytes long, so the text ends just past 200,000 bytes and spans more
    // than three pieces of 64 KiB.
    while (desc.size() < 200000)
        desc += "x &amp; y &#233; ";
    const QByteArray xml =
        guide(programme("c", "20240315200000", "20240315210000", "<title>T</title><desc>" + desc + "</desc>"));
    // Plain replacement is enough to build the expected text, since replacing one reference never
    // creates another here. The unit ends in a space, which the readers trim, hence trimmed() in
    // the comparisons.
    QString expected = QString::fromUtf8(desc).replace(u"&amp;"_qs, u"&"_qs).replace(u"&#233;"_qs, u"\u00e9"_qs);
    // One size well below 64 KiB, one just above it that is no multiple of it, and one that
    // delivers the whole guide at once.
    for (qsizetype chunk : {qsizetype(1000), qsizetype(70001), qsizetype(1 << 20)}) {
        const ParsedGuide read = readStreamed(xml, chunk);
        ASSERT_EQ(read.programmes.size(), 1);
        EXPECT_EQ(read.programmes[0].description, expected.trimmed()) << chunk;
    }
    EXPECT_EQ(readDocument(xml).programmes[0].description, expected.trimmed());

    // One runaway text is cut at the capture bound instead of growing with the stream.
    const QByteArray huge(3 << 20, 'z');
    const ParsedGuide read = readStreamed(
        guide(programme("c", "20240315200000", "20240315210000", "<title>T</title><desc>" + huge + "</desc>")),
        1 << 16);
    ASSERT_EQ(read.programmes.size(), 1);
    // The text is pure ASCII, so one byte becomes one QChar and the bound in bytes can be compared
    // with the length of the string. The programme itself is kept with its shortened text.
    EXPECT_EQ(read.programmes[0].description->size(), qsizetype(kXmltvMaxCaptureBytes));
}

TEST(XmltvDocument, RejectsTextsThatAreNotWellFormed)
{
    // The names matter here: the loop below expects the streamed reader to fail for exactly those
    // that start with "cut", so a new case has to be named accordingly.
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"mismatched end tag", "<tv><channel id=\"c\"></programme></tv>"},
        {"unclosed element", "<tv><channel id=\"c\">"},
        {"two roots", "<tv/><tv/>"},
        {"text after the root", "<tv/>trailing"},
        {"end tag without start", "</tv>"},
        {"no root at all", "<?xml version=\"1.0\"?>\n"},
        {"empty", ""},
        {"cut inside a tag", "<tv><channel id=\"c\""},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(readDocument(c.text), XmltvFormatError) << c.name;
        // The streamed reader is lenient about nesting; it fails only on a text cut inside markup.
        if (QByteArray(c.name).startsWith("cut"))
            EXPECT_THROW(readStreamed(c.text, 3), XmltvFormatError) << c.name;
        else
            EXPECT_NO_THROW(readStreamed(c.text, 3)) << c.name;
    }
}

TEST(XmltvDocument, ReadsInAWorkerAndWritesOnlyWhatItRead)
{
    const QByteArray xml = guide("<channel id=\"c\"><display-name>C</display-name></channel>" +
                                 programme("c", "20240315200000", "20240315210000", "<title>A</title>"));
    // Filled on the worker thread and read on the test thread. guide and guideId are plain fields;
    // the atomic calls is raised after they are written and checked before they are read, so the
    // test thread sees them complete.
    struct Written {
        std::atomic<int> calls = 0;
        std::atomic<bool> onOtherThread = false;
        ParsedGuide guide;
        QString guideId;
    };
    // The writer holds its own reference, so this object lives as long as any copy of the writer,
    // even one still held by a worker.
    auto written = std::make_shared<Written>();
    QThread* const testThread = QThread::currentThread();
    const ParsedGuideWriter writer = [written, testThread](const GuideParseJob& job, const ParsedGuide& guide) {
        written->onOtherThread = QThread::currentThread() != testThread;
        written->guide = guide;
        written->guideId = job.guideId;
        ++written->calls;
    };
    // A cap of 1 just holds the single programme, so nothing is dropped and the outcome starts
    // with 0.
    GuideParseJob job = jobFor(xml, 1);
    const GuideReadOutcome outcome = test::waitFor(parseXmltvDocumentInWorker(job, writer));
    EXPECT_EQ(outcome, (GuideReadOutcome{0, kFetched}));
    EXPECT_EQ(written->calls, 1);
    EXPECT_TRUE(written->onOtherThread);
    EXPECT_EQ(written->guideId, u"g1"_qs);
    EXPECT_EQ(describe(written->guide),
              (QStringList{"channel c: C", "c 2024-03-15T20:00:00Z..2024-03-15T21:00:00Z A / - / - / - / -"}));

    // The unclosed element makes the read fail in the worker, and the exception has to come
    // through waitFor to the caller with its type intact.
    EXPECT_THROW(test::waitFor(parseXmltvDocumentInWorker(jobFor("<tv><channel>"), writer)), XmltvFormatError);
    // Still 1: a failed read must not call the writer, so nothing of a half-read guide is passed
    // on.
    EXPECT_EQ(written->calls, 1);
}

// An ordinary guide with the usual decorations, cut at arbitrary places, plain and gzip: the
// streamed reader gives exactly what the document reader gives.
TEST(XmltvReaders, AgreeOnAnOrdinaryGuideWhereverItIsCut)
{
    QByteArray body;
    // Each channel gets two distinct names. The reference &#x26; is an ampersand, so channel 7 is
    // also called "C&7".
    for (int c = 0; c < 40; ++c) {
        body += "<channel id=\"c" + QByteArray::number(c) + ".fr\"><display-name lang=\"fr\">Cha\xC3\xAEne " +
                QByteArray::number(c) + "</display-name><display-name>C&#x26;" + QByteArray::number(c) +
                "</display-name><icon src=\"http://img.example/" + QByteArray::number(c) + ".png\"/></channel>\n";
    }
    for (int i = 0; i < 1200; ++i) {
        // Integer division puts 40 programmes, one per channel, into each 45-minute slot: i = 85
        // is in slot 2, starts at minute 90 and goes to channel 5. The file is thus ordered by
        // time, and the readers have to sort it by channel. The last slot stops at minute 1350,
        // still on 10 March and inside the window.
        const int minutes = i / 40 * 45;
        // Turns minutes since midnight of 10 March into an XMLTV time: 90 becomes "20240310013000
        // +0100". Hours and minutes are padded to two digits because the format goes by position.
        const auto time = [](int m) {
            return QByteArray("202403") + QByteArray::number(10 + m / 1440) +
                   QByteArray::number(m / 60 % 24).rightJustified(2, '0') +
                   QByteArray::number(m % 60).rightJustified(2, '0') + "00 +0100";
        };
        QByteArray inside = "\n  <title lang=\"fr\">\xC3\x89mission " + QByteArray::number(i) +
                            " &amp; co</title>\n  <sub-title>Part</sub-title>\n";
        // The divisors 3, 4, 5 and 6 leave out different elements for different programmes, so
        // many combinations occur; for i = 0 or 60 all four are absent. The description mixes
        // CDATA, numeric references and an &nbsp; that has to stay as written.
        if (i % 3)
            inside += "  <desc><![CDATA[Une <b>histoire</b> & plus]]> &#233;t&#xE9; &nbsp;</desc>\n";
        if (i % 4)
            inside += "  <category lang=\"fr\">Film</category><category>Drame</category>\n";
        if (i % 5)
            inside += "  <episode-num system=\"onscreen\">S1E" + QByteArray::number(i % 9) + "</episode-num>\n";
        if (i % 6)
            inside += "  <!-- rated --><rating system=\"CSA\">\n    <value>-" + QByteArray::number(i % 18) +
                      "</value>\n    <icon src=\"x.png\"/>\n  </rating>\n";
        body += programme("c" + QByteArray::number(i % 40) + ".fr", time(minutes), time(minutes + 45), inside);
    }
    const QByteArray xml = guide(body);
    const ParsedGuide whole = readDocument(xml);
    // These two checks keep the comparison meaningful: two readers that both found nothing would
    // agree as well.
    ASSERT_EQ(whole.channels.size(), 40);
    ASSERT_GT(whole.programmes.size(), 1000);

    std::uint32_t seed = 12345; // fixed, so every run cuts at the same places
    // The unsigned arithmetic wraps around by definition. The result lies between 1 and 700 and is
    // never 0, so the loop below always advances.
    const auto nextCut = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return qsizetype(1 + (seed >> 16) % 700);
    };
    for (const QByteArray& bytes : {xml, test::gzipBytes(xml), test::gzipBytes(test::gzipBytes(xml))}) {
        // A reader handles one stream, so each form of the input gets a new one. Window, cap and
        // limits are left at the constructor's defaults, which have to match those the document
        // reader works with for the results to be equal.
        XmltvByteStreamReader reader(kNow);
        for (qsizetype at = 0; at < bytes.size();) {
            // The cut is held to what is left, because sliced() must not reach past the end.
            const qsizetype length = std::min(nextCut(), bytes.size() - at);
            reader.feed(QByteArrayView(bytes).sliced(at, length));
            at += length;
        }
        const ParsedGuide streamed = reader.finish(kFetched);
        // Compares the values themselves and not the lines of describe(), so a difference its text
        // would hide, such as a fraction of a second, counts too.
        EXPECT_EQ(streamed.channels, whole.channels);
        EXPECT_EQ(streamed.programmes, whole.programmes);
        EXPECT_EQ(streamed.droppedCount, whole.droppedCount);
    }
}
