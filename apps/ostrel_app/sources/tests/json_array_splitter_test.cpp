// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/flat_json_object.h"
#include "sources/json_array_object_splitter.h"
#include "sources/source_exception.h"
#include "support/fake_xtream_catalog.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <string>
#include <vector>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// Every object the splitter handed on, as compact JSON.
struct Split {
    std::vector<QByteArray> objects;
    bool done = false;
    bool closed = false;
    bool html = false;
    bool lone = false;
    bool other = false;
    bool otherCut = false;
    bool seen = false;
    std::string otherText;
    qint64 strayBraces = 0;
    // Counted in bytes from the start of the whole text, so 0 is a real position and the default
    // of -1 lies outside the range.
    qint64 firstStrayBrace = -1;
    // Stays unset when the splitter has no lone object to give, which includes one that was cut
    // short or did not parse.
    std::optional<QByteArray> loneObject;
};

QByteArray compact(const FlatJsonObject& object)
{
    return QJsonDocument(object.toJsonObject()).toJson(QJsonDocument::Compact);
}

// Feeds `text` cut at the given positions.
Split split(std::string_view text, const std::vector<size_t>& cuts = {}, JsonListLimits limits = {})
{
    Split out;
    // The callback holds a reference to `out`, so `out` must be declared before the splitter. When
    // feed() throws, nothing is returned and the objects gathered so far are lost to the caller.
    JsonArrayObjectSplitter splitter([&out](FlatJsonObject&& object) { out.objects.push_back(compact(object)); },
                                     limits);
    size_t from = 0;
    // Cuts must be ascending positions within the text. For 20 bytes, {3, 9} feeds bytes 0-2, 3-8
    // and 9-19. A cut at 0 or at the end adds an empty piece, and one past the end makes substr
    // throw.
    for (const size_t cut : cuts) {
        splitter.feed(text.substr(from, cut - from));
        from = cut;
    }
    splitter.feed(text.substr(from));
    // The splitter is never told that the text has ended. An unfinished array shows only through
    // these flags, for instance by `closed` staying false.
    out.done = splitter.isDone();
    out.closed = splitter.arrayClosed();
    out.html = splitter.htmlSeen();
    out.lone = splitter.loneObjectMode();
    out.other = splitter.otherDocument();
    out.otherCut = splitter.otherDocumentCut();
    // Copied into a string of its own, as the splitter is destroyed when this function returns.
    out.otherText = std::string(splitter.otherDocumentText());
    out.seen = splitter.anythingSeen();
    out.strayBraces = splitter.strayBraceCount();
    out.firstStrayBrace = splitter.firstStrayBraceOffset();
    if (splitter.loneObject())
        out.loneObject = compact(*splitter.loneObject());
    return out;
}

std::vector<QByteArray> objectsOf(std::string_view text) { return split(text).objects; }

// Strings holding structure, escapes at every place, nesting, non-objects between objects, a
// malformed element, and non-ASCII text written plain and escaped.
const std::string kFixture =
    R"(  [ {"a":"}]{[\"","b":{"c":[1,{"d":"\\"}]}} , 12, "te]xt{" ,{"e":"\u00e9t\u00e9 \ud83d\ude00","f":-1.5e3},)"
    R"( {"broken": tru}, null, true, {"g":"Ã©","h":{}} ,{"last":[]}] trailing {"x":1})";

} // namespace

// The uncut text sets the reference, which is first checked by hand and then compared with the
// result of each cut. A splitter that loses its string, escape or depth state between two feed()
// calls fails at the cut where that happens.
TEST(JsonArraySplitter, EveryCutGivesTheSameObjects)
{
    const std::vector<QByteArray> whole = objectsOf(kFixture);
    // The number, string, null and true between the objects are passed over, and so is the
    // malformed {"broken": tru}. The {"x":1} after the closing bracket is not part of the list.
    ASSERT_EQ(whole.size(), 4u);
    EXPECT_EQ(whole[0], R"({"a":"}]{[\"","b":{"c":[1,{"d":"\\"}]}})");
    EXPECT_EQ(whole[1], QString::fromUtf8(R"({"e":"été 😀","f":-1500})").toUtf8());
    EXPECT_EQ(whole[2], QString::fromUtf8(R"({"g":"Ã©","h":{}})").toUtf8());
    EXPECT_EQ(whole[3], R"({"last":[]})");

    // Both ends are included, so an empty first piece and an empty last piece are tried too.
    for (size_t cut = 0; cut <= kFixture.size(); ++cut) {
        const Split parts = split(kFixture, {cut});
        ASSERT_EQ(parts.objects, whole) << "cut at " << cut;
        EXPECT_TRUE(parts.closed);
    }
    // And byte by byte, which puts a border after every backslash and every quote at once.
    std::vector<size_t> everyByte;
    // Starts at 1 because a cut at 0 would only add an empty piece.
    for (size_t i = 1; i < kFixture.size(); ++i)
        everyByte.push_back(i);
    EXPECT_EQ(split(kFixture, everyByte).objects, whole);
}

// Qt's own parser reads the same list whole and serves as an independent reference for content and
// order. Both sides are written by QJsonDocument, so differences in spelling or spacing do not
// count.
TEST(JsonArraySplitter, GeneratedPanelListsSplitAtEveryChunkSize)
{
    FakeXtreamCatalogShape shape;
    shape.liveStreams = 60;
    const FakeXtreamCatalog catalog(shape);
    for (const bool swapped : {false, true}) {
        const QByteArray list = catalog.liveStreams(swapped);
        const QJsonArray expected = QJsonDocument::fromJson(list).array();
        ASSERT_EQ(expected.size(), 60);
        for (const size_t chunk : {1, 2, 3, 7, 64, 333, 4096}) {
            std::vector<size_t> cuts;
            // Cuts stay below the size, so the last piece is never empty: 10 bytes in chunks of 3
            // give cuts at 3, 6 and 9, and pieces of 3, 3, 3 and 1.
            for (size_t at = chunk; at < size_t(list.size()); at += chunk)
                cuts.push_back(at);
            const Split parts = split(std::string_view(list.constData(), size_t(list.size())), cuts);
            // Must stop the test on a mismatch, since the loop below indexes 60 elements.
            ASSERT_EQ(parts.objects.size(), 60u) << chunk;
            for (int i = 0; i < 60; ++i)
                EXPECT_EQ(parts.objects[size_t(i)],
                          QJsonDocument(expected[i].toObject()).toJson(QJsonDocument::Compact))
                    << "chunk " << chunk << " element " << i;
        }
    }
}

// The first thing after blanks and an optional byte-order mark settles how the whole text is read.
// An array found later does not change that: text opening with a tag, an object or a plain word
// hands on no objects.
TEST(JsonArraySplitter, WhatComesBeforeTheArrayDecides)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<QByteArray> objects;
        // True only once the closing bracket was read. "cut after two" hands on two objects and
        // still leaves this false, which tells a truncated list from a complete one.
        bool closed;
        bool html;
        bool lone;
        // Another document, and the text kept of it; nothing seen at all when neither.
        bool other;
        // False for empty text, for blanks and for a byte-order mark on its own; an empty array
        // already counts as something.
        bool seen;
    };
    const Case cases[] = {
        {"empty", "", {}, false, false, false, false, false},
        {"blanks", " \t\r\n ", {}, false, false, false, false, false},
        {"empty array", " [ ] ", {}, true, false, false, false, true},
        {"html page", " \n<html><body>[{\"a\":1}]</body></html>", {}, false, true, false, false, true},
        {"lone object", "{\"user_info\":{\"auth\":0}} [{\"a\":1}]", {}, false, false, true, false, true},
        // A lone value or plain text is no list, even with an array further on.
        {"null", " null", {}, false, false, false, true, true},
        {"text then array", "Notice: x [{\"a\":1}]", {}, false, false, false, true, true},
        // A byte-order mark at the very start is skipped as the text reader skips it.
        {"bom then array", "\xEF\xBB\xBF[{\"a\":1}]", {"{\"a\":1}"}, true, false, false, false, true},
        {"bom then html", "\xEF\xBB\xBF<html>[{\"a\":1}]", {}, false, true, false, false, true},
        {"bom then object", "\xEF\xBB\xBF{\"a\":1}", {}, false, false, true, false, true},
        {"bom alone", "\xEF\xBB\xBF", {}, false, false, false, false, false},
        {"cut after two", "[{\"a\":1},{\"b\":2},{\"c\":", {"{\"a\":1}", "{\"b\":2}"}, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole, and byte by byte (a mark cut in three).
        std::vector<size_t> everyByte;
        // Empty text yields no cuts here, so both rounds feed it the same way.
        for (size_t i = 1; i < c.text.size(); ++i)
            everyByte.push_back(i);
        for (const std::vector<size_t>& cuts : {std::vector<size_t>{}, everyByte}) {
            const Split out = split(c.text, cuts);
            EXPECT_EQ(out.objects, c.objects);
            EXPECT_EQ(out.closed, c.closed);
            EXPECT_EQ(out.html, c.html);
            EXPECT_EQ(out.lone, c.lone);
            EXPECT_EQ(out.other, c.other);
            EXPECT_EQ(out.seen, c.seen);
        }
    }
    // The leading blank is not kept.
    EXPECT_EQ(split(" null").otherText, "null");
    // The brace inside the "note" string must not end the object; only the last one does, and
    // reading is then done.
    const Split lone = split("{\"user_info\":{\"auth\":\"0\",\"note\":\"}\"}}");
    EXPECT_TRUE(lone.done);
    EXPECT_EQ(lone.loneObject, "{\"user_info\":{\"auth\":\"0\",\"note\":\"}\"}}");
    // The closing braces never arrive, so there is no object to give.
    EXPECT_FALSE(split("{\"user_info\":").loneObject);
    // Balanced braces are not enough: the content has to parse as well.
    EXPECT_FALSE(split("{\"not json\"}").loneObject);

    // Another document is kept up to its bound, then reading stops.
    const Split long_ = split(std::string(JsonArrayObjectSplitter::kOtherDocumentBytes + 10, 'x'), {100});
    EXPECT_TRUE(long_.otherCut);
    EXPECT_TRUE(long_.done);
    EXPECT_EQ(qsizetype(long_.otherText.size()), JsonArrayObjectSplitter::kOtherDocumentBytes);
}

TEST(JsonArraySplitter, AStrayBraceBetweenObjectsLosesNoneOfThem)
{
    // The stray braces are the second one after {"a":1}, the one standing alone after the second
    // comma, and the third one after {"c":{"d":2. The brace inside the string "}" is not one of
    // them, and {"c":...} is found although no comma precedes it.
    const std::string text = R"([{"a":1}},{"b":"}"}, } {"c":{"d":2}}}]  )";
    const std::vector<QByteArray> expected{R"({"a":1})", R"({"b":"}"})", R"({"c":{"d":2}})"};
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        const Split out = split(text, {cut});
        ASSERT_EQ(out.objects, expected) << "cut at " << cut;
        EXPECT_TRUE(out.closed);
        EXPECT_EQ(out.strayBraces, 3);
        // [{"a":1} fills bytes 0 to 7, so the first stray brace is at 8. The same number is due
        // for every cut, as offsets run over all pieces.
        EXPECT_EQ(out.firstStrayBrace, 8);
    }
}

TEST(JsonArraySplitter, AnArrayInsideTheListFailsAtItsOffset)
{
    // Only an array that is itself an element fails. In the third case the arrays inside
    // {"a":[1,[2]]} and the bracket within a string are accepted, and [4] at byte 24 is reported.
    const std::pair<std::string, qint64> cases[] = {
        {"[[{\"a\":1},{\"b\":2}],[{\"c\":3}]]", 1},
        {" [[[[[[[[[[]]]]]]]]]]", 2},
        {"[{\"a\":[1,[2]]}, \"[\", 3, [4]]", 24},
    };
    for (const auto& [text, offset] : cases) {
        SCOPED_TRACE(text);
        // The second round cuts right before the offending bracket, making it byte 0 of its piece;
        // the message must still give the offset in the whole text.
        for (const std::vector<size_t>& cuts : {std::vector<size_t>{}, std::vector<size_t>{size_t(offset)}}) {
            try {
                split(text, cuts);
                // Reached only when split() returns normally.
                ADD_FAILURE() << "no failure";
            } catch (const SourceInvalidResponseException& failure) {
                EXPECT_EQ(failure.message(),
                          QStringLiteral("Xtream list holds an array at byte offset %1 where objects were expected.")
                              .arg(offset));
            }
        }
    }
}

TEST(JsonArraySplitter, MalformedUtf8InsideAnElementIsReadLeniently)
{
    // The lone \xE9 and the unfinished sequence \xF0\x9F\x98 each become one U+FFFD, not one per
    // byte. The element is kept, and the valid \xC3\xA9 in the next one is unchanged.
    const Split out = split("[{\"name\":\"caf\xE9 \xF0\x9F\x98\"},{\"ok\":\"\xC3\xA9\"}]");
    ASSERT_EQ(out.objects.size(), 2u);
    EXPECT_EQ(QString::fromUtf8(out.objects[0]), QString::fromUtf8("{\"name\":\"caf\xEF\xBF\xBD \xEF\xBF\xBD\"}"));
    EXPECT_EQ(QString::fromUtf8(out.objects[1]), QString::fromUtf8("{\"ok\":\"\xC3\xA9\"}"));
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // \x80 escape.
    EXPECT_EQ(repairUtf8("a\xE1\x80"
                         "b\xFF"),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
}

TEST(JsonArraySplitter, AStringOfEscapesIsCutInOnePass)
{
    // Each backslash looked for the next quote again, up to the end of the piece: a string of
    // a few million escapes kept the splitter busy for many minutes.
    JsonListLimits limits;
    // Each run is 4,000,000 escapes of 2 bytes, which makes an element of 8,000,008 bytes; 16 MiB
    // leaves room for it.
    limits.maxElementBytes = 16 * 1048576;
    struct Case {
        const char* name;
        std::string escape;
    };
    const Case cases[] = {
        {"escaped backslashes", R"(\\)"},
        {"escaped line feeds", R"(\n)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string run;
        for (int i = 0; i < 4'000'000; ++i)
            run += c.escape;
        const Split parts = split(R"([{"a":")" + run + R"("},{"b":1}])", {}, limits);
        ASSERT_EQ(parts.objects.size(), 2u);
        // Qt writes a backslash and a line feed with the same two-character escapes, so the
        // element comes back byte for byte.
        EXPECT_EQ(parts.objects[0], QByteArray::fromStdString(R"({"a":")" + run + R"("})"));
        EXPECT_EQ(parts.objects[1], R"({"b":1})");
    }
}

TEST(JsonArraySplitter, LimitsHoldAtTheirBoundAndFailOnePast)
{
    const std::string element = R"({"n":"0123456789"})"; // 18 bytes
    // Gives the message of the size failure, or an empty string when `run` ends without one. Other
    // exceptions pass through and fail the test.
    const auto payloadFailure = [](const auto& run) -> QString {
        try {
            run();
        } catch (const SourcePayloadTooLargeException& failure) {
            return failure.message();
        }
        return QString();
    };

    JsonListLimits limits;
    // The bound is inclusive: 18 bytes pass at a limit of 18 and fail at 17.
    limits.maxElementBytes = qint64(element.size());
    EXPECT_EQ(split("[" + element + "]", {}, limits).objects.size(), 1u);
    limits.maxElementBytes = qint64(element.size()) - 1;
    EXPECT_EQ(payloadFailure([&] {
                  // The pieces are 3, 6 and 11 bytes long, each below the limit of 17, so the
                  // failure shows that an element's size is added up over the pieces.
                  split("[" + element + "]", {3, 9}, limits);
              }),
              "Xtream list element exceeds the 17 byte safety limit.");
    // A lone object has the same bound.
    EXPECT_EQ(payloadFailure([&] { split(element, {}, limits); }),
              "Xtream list element exceeds the 17 byte safety limit.");
    // So has an element nested past it after a stray brace.
    JsonListLimits junk;
    junk.maxElementBytes = 64;
    // The braces balance, so depth alone would end this element after 400 bytes; the 64 byte limit
    // has to stop it earlier.
    EXPECT_FALSE(
        payloadFailure([&] { split("[}" + std::string(200, '{') + std::string(200, '}'), {}, junk); }).isEmpty());

    JsonListLimits count;
    count.maxElements = 3;
    const std::string three = "[" + element + "," + element + "," + element + "]";
    const std::string four = "[" + element + "," + element + "," + element + "," + element + "]";
    EXPECT_EQ(split(three, {}, count).objects.size(), 3u);
    EXPECT_EQ(payloadFailure([&] { split(four, {}, count); }), "Xtream list exceeds the 3 element safety limit.");

    std::string forwarded;
    // Two pieces of 5 bytes fill the limit of 10 exactly and are forwarded. The eleventh byte
    // throws and is not passed on, so the forwarded text stays as it was.
    ResponseSizeLimitSink sink(10, [&forwarded](std::string_view bytes) { forwarded.append(bytes); });
    sink.add("01234");
    sink.add("56789");
    EXPECT_EQ(forwarded, "0123456789");
    // The message gives the limit in whole units of 1048576 bytes, so 10 bytes read as 0 MB and
    // 33554432 as 32 MB.
    EXPECT_EQ(payloadFailure([&] { sink.add("!"); }), "Xtream response exceeds the 0 MB safety limit.");
    EXPECT_EQ(forwarded, "0123456789");
    // The empty callback is not reached, since the oversized piece is refused before forwarding.
    ResponseSizeLimitSink mebibytes(33554432, {});
    EXPECT_EQ(payloadFailure([&] { mebibytes.add(std::string(33554433, ' ')); }),
              "Xtream response exceeds the 32 MB safety limit.");
}

TEST(FlatJsonObject, ReadersAreLenientAboutNumbersAndTexts)
{
    const std::optional<FlatJsonObject> object = FlatJsonObject::parse(
        R"({"id":"  42 ","num":7,"real":3.0,"frac":2.5,"name":12345,"big":123456789012345678901234,"yes":true,)"
        R"("none":null,"nested":{"auth":"0"},"list":[1,"a"],"esc":"a\"b\\c\n","dup":1,"dup":2})");
    // Has to stop the test here, as the optional is dereferenced from now on.
    ASSERT_TRUE(object);
    // A number inside a string is read with its blanks ignored, while text() returns the same
    // string with them.
    EXPECT_EQ(object->integer("id"), 42);
    EXPECT_EQ(object->text("id"), "  42 ");
    EXPECT_EQ(object->integer("num"), 7);
    EXPECT_EQ(object->text("num"), "7");
    // A real without a fraction counts as an integer; 2.5 gives none instead of being rounded.
    EXPECT_EQ(object->integer("real"), 3);
    EXPECT_EQ(object->integer("frac"), std::nullopt);
    EXPECT_EQ(object->number("frac"), 2.5);
    EXPECT_EQ(object->text("name"), "12345");
    // 24 digits do not fit a 64-bit integer, so the value is classed as real.
    EXPECT_EQ(object->kind("big"), FlatJsonObject::Kind::real);
    EXPECT_EQ(object->boolean("yes"), true);
    EXPECT_EQ(object->text("yes"), std::nullopt);
    EXPECT_TRUE(object->isNull("none"));
    ASSERT_TRUE(object->object("nested"));
    EXPECT_EQ(object->object("nested")->text("auth"), "0");
    // json() returns the value as it is written in the source, escapes included, where text()
    // decodes them.
    EXPECT_EQ(object->json("list"), "[1,\"a\"]");
    EXPECT_EQ(object->text("esc"), "a\"b\\c\n");
    EXPECT_EQ(object->json("esc"), R"("a\"b\\c\n")");
    // The last of two equal keys wins.
    EXPECT_EQ(object->integer("dup"), 2);
    EXPECT_EQ(object->text("missing"), std::nullopt);

    // The whole text must be one valid object: errors deep inside a nested value and anything
    // after the closing brace make parse() give nothing.
    for (const char* invalid : {"", "[]", "\"text\"", "{\"a\":01}", "{\"a\":[1,}", "{\"a\":{\"b\":tru}}", "{\"a\":1} x",
                                "{\"a\":1}}", "{\"a\" 1}"})
        EXPECT_FALSE(FlatJsonObject::parse(invalid)) << invalid;
}

TEST(FlatJsonObject, WholeDocumentsTellArraysFromOtherAnswers)
{
    using Kind = FlatJsonParser::DocumentKind;
    // One parser serves all cases, so an invalid document must leave nothing behind that affects
    // the next one.
    FlatJsonParser parser;
    // An array directly inside the top array has a kind of its own and is not merely invalid.
    // Malformed UTF-8 is refused here, although the splitter reads it leniently.
    const std::pair<const char*, Kind> cases[] = {
        {"[{\"a\":1},2,\"x\",{\"b\":[]}]", Kind::array},
        {"{\"a\":1}", Kind::object},
        {"\"x\"", Kind::string},
        {" 12 ", Kind::integer},
        {"1.5", Kind::real},
        {"false", Kind::boolean},
        {"null", Kind::null},
        {"[{\"a\":1},tru]", Kind::invalid},
        {"[1] 2", Kind::invalid},
        {"[{\"a\":1},[{\"b\":2}]]", Kind::arrayOfArrays},
        {"", Kind::invalid},
        {"[\"\xFF\"]", Kind::invalid},
    };
    for (const auto& [text, kind] : cases) {
        int objects = 0;
        EXPECT_EQ(parser.parseDocument(text, [&objects](FlatJsonObject&&) { ++objects; }), kind) << text;
        // Only direct elements that are objects are handed on: two of the four in the first case.
        // For other kinds the count is not checked.
        if (kind == Kind::array)
            EXPECT_EQ(objects, 2);
    }
}
