// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/xtream/xtream_live_reader.h"

#include "sources/json_array_object_splitter.h"
#include "support/fake_xtream_catalog.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// Checks the short way of reading a live stream's JSON against the slower one, which decodes the
// whole object first and then maps it. For a hand-made table of awkward objects, several panel
// addresses, seeded random objects and a whole list fed in pieces, the tests hold the reader's
// channel equal to the decoded one. The reader also counts how often it fell back to the decoder,
// and the tests bound that count, since a reader that handed over everything would pass the
// comparisons alone. A reader keeps its names, panel and caches for its lifetime, so both sides
// must be given the same ones.
const XtreamCategoryNames kNames{{QStringLiteral("7"), QStringLiteral("Sports")},
                                 {QStringLiteral("8"), QStringLiteral("  XXX Night ")},
                                 {QStringLiteral("9"), QStringLiteral("   ")}};
// The password holds a slash, a question mark and a hash, which would end or split a path segment
// if they went into a stream address unescaped.
const XtreamLiveContext kPanel{QStringLiteral("http://panel.test:8080"), QStringLiteral("joe"),
                               QStringLiteral("pa/ss?#1"), QStringLiteral("src1"), QStringLiteral("My panel")};

// The channel the decoded object gives, the way every other reader of a panel list goes.
std::optional<LiveChannelEntry> decodedChannel(std::string_view json, const XtreamLiveContext& panel = kPanel)
{
    // Text that does not parse gives no channel here, so the reader must also answer with nothing
    // for broken JSON and not with the fields it had found before the break.
    const std::optional<FlatJsonObject> object = FlatJsonObject::parse(json);
    if (!object)
        return std::nullopt;
    // The names must be those the reader under test was built with, or the groups of the two
    // channels would differ for no fault of the reader.
    return parseXtreamLiveStream(*object, kNames, panel);
}

// Lays a channel out on one line for failure messages, so that the two ways can be compared by
// eye. No assertion rests on this text.
std::string describe(const std::optional<LiveChannelEntry>& e)
{
    if (!e)
        return "none";
    // Present texts are quoted and missing ones are not, so an empty text prints as "" and can be
    // told from an absent one, which prints as none.
    const auto text = [](const std::optional<QString>& t) { return t ? '"' + t->toStdString() + '"' : "none"; };
    std::string out = e->id.toStdString() + " name=\"" + e->name.toStdString() + "\" group=\"" +
                      e->groupName.toStdString() + "\" url=" + e->streamUrl.toString().toStdString();
    out += " logo=" + (e->logoUrl ? e->logoUrl->toString().toStdString() : "none");
    out += " category=" + text(e->categoryId) + " epg=" + text(e->epgChannelId) + " raw=" + text(e->epgChannelName);
    out += " number=" + (e->channelNumber ? std::to_string(*e->channelNumber) : "none");
    out += " catchup=" + (e->catchupDays ? std::to_string(*e->catchupDays) : "none");
    out += e->isAdult ? " adult" : "";
    return out;
}

// Both ways give the same channel, with the same address texts (QUrl equality alone compares
// the parsed parts).
void expectSame(XtreamLiveStreamReader& reader, std::string_view json, const XtreamLiveContext& panel = kPanel)
{
    // The reader goes first and on its own: only this call can move its decoded count, because the
    // other side uses the free parsing functions. The first test relies on that when it compares
    // the count before and after.
    const std::optional<LiveChannelEntry> fast = reader.read(json);
    const std::optional<LiveChannelEntry> decoded = decodedChannel(json, panel);
    EXPECT_EQ(fast, decoded) << json << "\n  read:    " << describe(fast) << "\n  decoded: " << describe(decoded);
    if (fast && decoded) {
        // The fully encoded form shows escapes that the default form may print decoded, so a
        // difference in percent-encoding alone is caught here.
        EXPECT_EQ(fast->streamUrl.toString(QUrl::FullyEncoded), decoded->streamUrl.toString(QUrl::FullyEncoded));
        // An unusable address must be unusable both ways, as with the panel that has a blank in
        // its host name.
        EXPECT_EQ(fast->streamUrl.isValid(), decoded->streamUrl.isValid()) << json;
        // Guards the two dereferences below. A logo present on one side only is no matter for this
        // check but for the comparison of the entries.
        if (fast->logoUrl && decoded->logoUrl)
            EXPECT_EQ(fast->logoUrl->toString(QUrl::FullyEncoded), decoded->logoUrl->toString(QUrl::FullyEncoded));
    }
}

// Objects of every awkward kind. Each with whether the reader should read it itself (true) or
// hand it to the decoder (false).
struct Case {
    // Turned into a string view by its terminating zero, so a case cannot hold a raw zero byte;
    // the zero character is written as a JSON escape instead.
    const char* json;
    // Says who does the reading, not whether a channel results: the empty object is marked true
    // although it has no stream id. A broken object is marked false, as the decoder has the last
    // word on it.
    bool readHere;
};
// Used twice: one by one, and joined into a list for the splitter. Limits are pinned from both
// sides, so a stream id of 18 digits is read here and one of 19 is handed over. Where a literal is
// split after a \x escape, the split is needed: a hex escape takes in every hex digit that
// follows, and the "Ca" of "Canal" would become part of it.
const Case kCases[] = {
    // A panel's plain object, its fields in every form a panel sends.
    {R"j({"num":3,"name":"Canal One","stream_type":"live","stream_id":42,"stream_icon":"http://logos.test/1/42.png",
         "epg_channel_id":"c1.fr","added":"1700000000","is_adult":"0","category_id":"7","category_ids":[7],
         "custom_sid":"","tv_archive":1,"direct_source":"","tv_archive_duration":"5","thumbnail":""})j",
     true},
    {R"j({"stream_id":"42","name":"  Canal One  ","category_id":7,"num":"3"})j", true},
    {R"j({"stream_id":" 42 ","name":"A"})j", true},
    {R"j({"stream_id":"+42","name":"A"})j", true},
    {R"j({"stream_id":"-7","name":"A"})j", true},
    {R"j({"stream_id":"4.2","name":"A"})j", true},
    {R"j({"stream_id":"0042","name":"A"})j", true},
    {R"j({"stream_id":"12345678901234567890","name":"A"})j", true},
    {R"j({"stream_id":"x1","name":"A"})j", true},
    {R"j({"stream_id":4.9,"name":"A"})j", true},
    {R"j({"stream_id":-4.9,"name":"A"})j", true},
    {R"j({"stream_id":-3,"name":"A"})j", true},
    {R"j({"stream_id":0,"name":"A"})j", true},
    {R"j({"stream_id":123456789012345678,"name":"A"})j", true},
    {R"j({"stream_id":12.999999999999999,"name":"A"})j", true},
    {R"j({"stream_id":12.99999999999999999999,"name":"A"})j", false},
    {R"j({"stream_id":1234567890123456789,"name":"A"})j", false},
    {R"j({"stream_id":99999999999999999999,"name":"A"})j", false},
    {R"j({"stream_id":1e3,"name":"A"})j", false},
    {R"j({"stream_id":1E400,"name":"A"})j", false},
    {R"j({"stream_id":-0,"name":"A"})j", false},
    {R"j({"stream_id":true,"name":"A"})j", true},
    {R"j({"stream_id":null,"name":"A"})j", true},
    {R"j({"stream_id":[1],"name":"A"})j", false},
    {R"j({"stream_id":{"a":1},"name":"A"})j", false},
    // Names: numbers, literals, blanks of every kind, escapes, frame marks, runs of blanks.
    {R"j({"stream_id":1,"name":123})j", true},
    {R"j({"stream_id":1,"name":1.50})j", true},
    {R"j({"stream_id":1,"name":true})j", true},
    {R"j({"stream_id":1,"name":null})j", true},
    {R"j({"stream_id":1,"name":""})j", true},
    {R"j({"stream_id":1,"name":"  "})j", true},
    {"{\"stream_id\":1,\"name\":\" \\t Canal \\r\\n\"}", true},
    {"{\"stream_id\":1,\"name\":\"\\u00a0Canal\\u3000\"}", true},
    {"{\"stream_id\":1,\"name\":\"\xC2\xA0"
     "Canal\xE3\x80\x80\"}",
     true},
    {"{\"stream_id\":1,\"name\":\"\\u0085\\u2003\\u00e9t\\u00e9 \"}", true},
    {"{\"stream_id\":1,\"name\":\"\\u00a0 \\u2003\"}", true},
    {"{\"stream_id\":1,\"name\":\"\\u001fA\\u001f\"}", true},
    {"{\"stream_id\":1,\"name\":\"\\u0000A\"}", true},
    {R"j({"stream_id":1,"name":"Caf\u00e9 \ud83d\ude00 \"Q\" \\ \/ \b\f"})j", true},
    {R"j({"stream_id":1,"name":"\ud83d"})j", false},
    {R"j({"stream_id":1,"name":"\ude00x"})j", false},
    {R"j({"stream_id":1,"name":"\ud83dx\ude00"})j", false},
    {R"j({"stream_id":1,"name":"\x"})j", false},
    {R"j({"stream_id":1,"name":"\u12g4"})j", false},
    {R"j({"stream_id":1,"name":"## Canal  One ##"})j", true},
    {R"j({"stream_id":1,"name":"Caf\u00e9XXX \u00c9t\u00e9"})j", true},
    {"{\"stream_id\":1,\"name\":\"\xC3\xA9"
     "adult \xC3\xA9\"}",
     true},
    {"{\"stream_id\":1,\"name\":\"Sex\xC3\xA9  Club\"}", true},
    {R"j({"stream_id":1,"name":"\u017fex"})j", true},
    {R"j({"stream_id":1,"name":"\u212aids \u00e9-"})j", true},
    {R"j({"stream_id":1,"name":"\u00e9 \u00a0 \u00e9"})j", true},
    {R"j({"stream_id":1,"name":"|-*=~_"})j", true},
    {R"j({"stream_id":1,"name":"FR | TF1 HD"})j", true},
    {"{\"stream_id\":1,\"name\":\"\xE2\x80\xA2 Canal \xC2\xB7\"}", true},
    {"{\"stream_id\":1,\"name\":\"Canal\x01\"}", false},
    {"{\"stream_id\":1,\"name\":\"Canal \xFF\xFE\"}", false},
    {"{\"stream_id\":1,\"name\":\"Canal \xC3\"}", false},
    // Groups: given, blank, by id, unknown id, adult in either.
    {R"j({"stream_id":1,"name":"A","category_id":"7"})j", true},
    {R"j({"stream_id":1,"name":"A","category_id":" 7 "})j", true},
    {R"j({"stream_id":1,"name":"A","category_id":"8"})j", true},
    {R"j({"stream_id":1,"name":"A","category_id":"9"})j", true},
    {R"j({"stream_id":1,"name":"A","category_id":"99"})j", true},
    {R"j({"stream_id":1,"name":"A","category_id":true})j", true},
    {R"j({"stream_id":1,"name":"A","category_id":"true","category_name":false})j", true},
    {R"j({"stream_id":1,"name":"A","category_name":"   ","category_id":"7"})j", true},
    {R"j({"stream_id":1,"name":"A","category_name":" News ","category_id":"7"})j", true},
    {R"j({"stream_id":1,"name":"A","category_name":"Adult 18+"})j", true},
    {R"j({"stream_id":1,"name":"A","category_name":null,"category_id":"8"})j", true},
    {R"j({"stream_id":1,"name":"Hot XXX","is_adult":0})j", true},
    {R"j({"stream_id":1,"name":"A","is_adult":"1"})j", true},
    {R"j({"stream_id":1,"name":"A","is_adult":0.5})j", true},
    {R"j({"stream_id":1,"name":"A","category_id":{"x":1}})j", false},
    // Numbers, catch-up.
    {R"j({"stream_id":1,"name":"A","num":0,"tv_archive":0,"tv_archive_duration":5})j", true},
    {R"j({"stream_id":1,"name":"A","num":"12","tv_archive":"1","tv_archive_duration":"4"})j", true},
    {R"j({"stream_id":1,"name":"A","num":3000000000,"tv_archive":1,"tv_archive_duration":0})j", true},
    {R"j({"stream_id":1,"name":"A","tv_archive":1,"tv_archive_duration":999999999})j", true},
    {R"j({"stream_id":1,"name":"A","tv_archive":2.5})j", true},
    {R"j({"stream_id":1,"name":"A","tv_archive":"yes","tv_archive_duration":3})j", true},
    // Logos: web addresses only, queries and fragments, capitals, other schemes, odd hosts.
    {R"j({"stream_id":1,"name":"A","stream_icon":"https://img.test/a.png"})j", true},
    {R"j({"stream_id":1,"name":"A","stream_icon":"http:\/\/img.test\/a b.png"})j", true},
    {R"j({"stream_id":1,"name":"A","stream_icon":" HTTP://IMG.Test:81/A.png "})j", true},
    {R"j({"stream_id":1,"name":"A","stream_icon":"http://img.test/a.png?w=1#x"})j", true},
    {R"j({"stream_id":1,"name":"A","stream_icon":"http://img.test"})j", true},
    {R"j({"stream_id":1,"name":"A","stream_icon":"http:///a.png"})j", true},
    {R"j({"stream_id":1,"name":"A","stream_icon":"http://bad host/a.png"})j", true},
    {R"j({"stream_id":1,"name":"A","stream_icon":"http://img.test:99999/a.png"})j", true},
    {R"j({"stream_id":1,"name":"A","stream_icon":"http://[::1]/a.png"})j", true},
    {R"j({"stream_id":1,"name":"A","stream_icon":"http://user:pw@img.test/a%zz.png"})j", true},
    {R"j({"stream_id":1,"name":"A","stream_icon":"http://b\u00fccher.test/\u00e9.png"})j", true},
    {R"j({"stream_id":1,"name":"A","stream_icon":"http\u017f://img.test/a.png"})j", true},
    {R"j({"stream_id":1,"name":"A","stream_icon":"http://img.test/a.png\u00a0"})j", true},
    {R"j({"stream_id":1,"name":"A","stream_icon":"file:///etc/passwd"})j", true},
    {R"j({"stream_id":1,"name":"A","stream_icon":"javascript:alert(1)"})j", true},
    {R"j({"stream_id":1,"name":"A","stream_icon":5})j", true},
    {R"j({"stream_id":1,"name":"A","stream_icon":""})j", true},
    {R"j({"stream_id":1,"name":"A","epg_channel_id":" c1.fr "})j", true},
    {R"j({"stream_id":1,"name":"A","epg_channel_id":7.25})j", true},
    // Repeated keys answer their last value; escaped keys may name a mapped field.
    {R"j({"stream_id":1,"name":"A","name":"B","stream_id":2})j", true},
    {R"j({"stream_id":1,"name":"A","name":null})j", true},
    {R"j({"stream_id":1,"na\u006de":"B"})j", false},
    {R"j({"stream_id":1,"name":"A","\u00e9":1,"caf\u00e9":"x"})j", false},
    {"{\"stream_id\":1,\"name\":\"A\",\"caf\xC3\xA9\":\"x\"}", true},
    // Other fields must still be JSON: nesting, literals, numbers, blanks.
    {" \n{ \"stream_id\" : 1 ,\t\"name\" : \"A\" ,\r\"x\" : [ 1 , { \"y\" : [ ] } , \"\\\"}\" ] } \n", true},
    {R"j({"stream_id":1,"name":"A","x":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]})j",
     false},
    {R"j({"stream_id":1,"name":"A","x":{"a":{"b":{"c":[true,false,null,-1.5,0,"\u00e9"]}}}})j", true},
    {R"j({"stream_id":1,"name":"A","x":1e5})j", false},
    {R"j({"stream_id":1,"name":"A","x":01})j", false},
    {R"j({"stream_id":1,"name":"A","x":1.})j", false},
    {R"j({"stream_id":1,"name":"A","x":.5})j", false},
    {R"j({"stream_id":1,"name":"A","x":+1})j", false},
    {R"j({"stream_id":1,"name":"A","x":tru})j", false},
    {R"j({"stream_id":1,"name":"A","x":truex})j", false},
    {R"j({"stream_id":1,"name":"A","x":nul})j", false},
    {R"j({"stream_id":1,"name":"A","x":[1,]})j", false},
    {R"j({"stream_id":1,"name":"A",})j", false},
    {R"j({"stream_id":1,"name":"A" "x":1})j", false},
    {R"j({"stream_id":1,"name":"A","x":[}]})j", false},
    {R"j({"stream_id":1,"name":"A"}})j", false},
    {R"j({"stream_id":1,"name":"A"} x)j", false},
    {"{\"stream_id\":1,\"name\":\"A\",\"x\":\"\t\"}", false},
    {"{\"stream_id\":1,\"name\":\"A\"\f}", false},
    {"{\"stream_id\":1,\"name\":\"A\",\"x\":\"\xED\xA0\x80\"}", false},
    {R"j({})j", true},
    {R"j({"name":"A"})j", true},
    {R"j([1])j", false},
    {R"j("x")j", false},
    {R"j({"stream_id":1,"name":"A")j", false},
    {"", false},
};

// One reader serves both passes. The first checks the channel and who read it, the second only the
// channel, now that earlier objects have filled the caches.
TEST(XtreamLiveReader, TrickyObjectsMapAsTheirDecodedObjects)
{
    // Built outside the loops on purpose: a fresh reader for each case would start with nothing
    // cached and the second pass would repeat the first.
    XtreamLiveStreamReader reader(kNames, kPanel);
    for (const Case& c : kCases) {
        // The count runs on over the reader's life, so each case is judged by whether it moved and
        // not by its value.
        const qint64 decodedBefore = reader.decodedCount();
        expectSame(reader, c.json);
        // Compares two truths: the count stood still, and the case is marked as read here. It thus
        // fails both when the reader hands over an object it should manage and when it takes one
        // it should pass on.
        EXPECT_EQ(reader.decodedCount() == decodedBefore, c.readHere) << c.json;
    }
    // The same objects again: the reader's caches answer as the first time.
    for (const Case& c : kCases)
        expectSame(reader, c.json);
}

// Panels whose address the short way cannot take, each with its own reader.
TEST(XtreamLiveReader, EveryPanelAddressIsTheDecodedOne)
{
    // Beside the plain panel, these bring capitals in scheme and host, a blank in the password, a
    // base with a path and query, no host at all, another scheme, a bad host name, a non-ASCII
    // user with a stray percent sign, and an IPv6 host. Source id and name are missing, empty or
    // set in turn.
    const XtreamLiveContext panels[] = {
        kPanel,
        {QStringLiteral("https://Other.Test"), QStringLiteral("ann"), QStringLiteral("p w"), std::nullopt,
         std::nullopt},
        {QStringLiteral("http://panel.test/base?x=1"), QStringLiteral("u"), QStringLiteral("p"), std::nullopt,
         std::nullopt},
        {QStringLiteral("http://"), QStringLiteral("u"), QStringLiteral("p"), QStringLiteral(""), std::nullopt},
        {QStringLiteral("rtmp://panel.test"), QStringLiteral("u"), QStringLiteral("p"), std::nullopt, std::nullopt},
        {QStringLiteral("http://bad host:1"), QStringLiteral("\u00e9"), QStringLiteral("%zz"), std::nullopt,
         std::nullopt},
        {QStringLiteral("HTTP://[::1]:8080"), QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("s"),
         QStringLiteral("n")},
    };
    for (const XtreamLiveContext& panel : panels) {
        // A reader is bound to one panel, so each needs its own.
        XtreamLiveStreamReader reader(kNames, panel);
        // The ids come as a number, a negative number and text. The panel is passed on in the call
        // below because the decoded side would otherwise fall back to the default panel and build
        // other addresses.
        for (const char* json : {R"j({"stream_id":9,"name":"A","stream_icon":"http://logos.test/9.png"})j",
                                 R"j({"stream_id":-9,"name":"B"})j", R"j({"stream_id":"77","name":"C"})j"})
            expectSame(reader, json, panel);
    }
}

// Random objects from a seeded generator: mapped fields in every kind and form, other fields,
// escapes, blanks and non-ASCII text, and now and then a broken byte.
class RandomObjects {
public:
    // The same seed gives the same objects with the same toolchain. The engine's numbers are fixed
    // by the C++ standard, but the distributions, the shuffle and the order in which the operands
    // of + are evaluated are not, so the object at a given index may differ elsewhere.
    explicit RandomObjects(unsigned seed)
        : m_random(seed)
    {
    }

    // Builds the object as text and not through a JSON writer, which would not produce repeated
    // keys, odd blanks or chosen escapes. Keys are picked first, shuffled, then written with a
    // value each.
    std::string next()
    {
        // Mostly with the two fields a channel needs, so that most objects make one.
        std::vector<std::string> keys;
        // With 85 in 100 for each of the two, about 72 in 100 objects are given both here; the
        // random keys below can add either one as well.
        if (chance(85))
            keys.push_back("stream_id");
        if (chance(85))
            keys.push_back("name");
        // The count is drawn once, when the loop starts. Keys are drawn independently, so one may
        // come up again, which exercises the rule that the last value counts.
        for (int i = pick(0, 9); i > 0; --i)
            keys.push_back(key());
        // Without the shuffle the id and the name would lead in each object, and a reader that
        // depended on their place would pass.
        std::shuffle(keys.begin(), keys.end(), m_random);
        std::string out = blanks() + "{";
        for (size_t i = 0; i < keys.size(); ++i) {
            if (i > 0)
                out += blanks() + "," + blanks();
            // Keys go between the quotes as they are, so they must already be in JSON form: the
            // escaped ones carry their backslash in the C++ text.
            out += '"' + keys[i] + '"' + blanks() + ":" + blanks() + value(0);
        }
        // Blanks at the end are rare: one in five objects asks for them and blanks() then gives
        // some 15 times in 100, so about 3 in 100 have them.
        out += blanks() + "}" + (chance(20) ? blanks() : "");
        // Comes last, so the broken byte can fall anywhere, in braces and blanks too. The text
        // holds at least its two braces by now, which damage() needs.
        if (chance(12))
            damage(out);
        return out;
    }

private:
    // Both ends are included, and low must not be above high, as the distribution requires.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    // Draws from 0 to 99, so chance(85) holds for the 85 values 0 to 84; 0 would never hold and
    // 100 always would.
    bool chance(int inHundred) { return pick(0, 99) < inHundred; }
    // Needs at least one option, since an empty list would ask pick() for a number from 0 to -1.
    // The result refers into the list: callers that pass a temporary one must copy it in the same
    // expression, as those returning a string by value do.
    template <typename T> const T& oneOf(const std::vector<T>& options)
    {
        return options[size_t(pick(0, int(options.size()) - 1))];
    }

    // Gives nothing 85 times in 100. The others use only the four characters JSON allows between
    // tokens, so blanks alone do not make an object invalid.
    std::string blanks()
    {
        if (!chance(15))
            return {};
        return oneOf<std::string>({" ", "\t", "\n ", "\r\n", "  "});
    }

    // Used for the top object and for nested ones, so a mapped name can also turn up inside a
    // nested value, where it must not count as the channel's own field.
    std::string key()
    {
        // Among the real names stand near misses: an empty key, a capital first letter and a
        // trailing blank. They must not be taken for the fields they resemble.
        static const std::vector<std::string> keys = {"stream_id",
                                                      "name",
                                                      "category_id",
                                                      "category_name",
                                                      "stream_icon",
                                                      "epg_channel_id",
                                                      "num",
                                                      "tv_archive",
                                                      "tv_archive_duration",
                                                      "is_adult",
                                                      "added",
                                                      "category_ids",
                                                      "custom_sid",
                                                      "",
                                                      "Name",
                                                      "stream_id ",
                                                      "caf\xC3\xA9"};
        // Escaped keys go to the decoder: now and then.
        if (chance(2))
            return oneOf<std::string>({"na\\u006de", "caf\\u00e9"});
        return oneOf(keys);
    }

    // Gives an unquoted JSON number. Half of the draws, 5 to 9, fall to the default and give a
    // plain positive one.
    std::string number()
    {
        switch (pick(0, 9)) {
        case 0:
            return "0";
        case 1:
            return std::to_string(pick(-5, 5));
        case 2:
            return std::to_string(pick(1, 2000000000));
        case 3:
            // The parts are drawn apart and joined, so -3 and 7 give -3.7. A zero whole part has
            // no sign, so values between -1 and 0 do not come from here.
            return std::to_string(pick(-99, 99)) + "." + std::to_string(pick(0, 999));
        case 4:
            // One draw in ten gives forms that are valid JSON but hard to read by hand: exponents,
            // minus zero, and whole numbers around and beyond the 64-bit range.
            return oneOf<std::string>({"1e3", "-0", "2.5E-2", "123456789012345678", "1234567890123456789",
                                       "99999999999999999999", "-0.0", "9.2e18", "1e400"});
        default:
            return std::to_string(pick(1, 99999));
        }
    }

    // Joins up to five pieces within quotes; none gives the empty text. Pieces are already in JSON
    // form and each is whole, with a surrogate pair or a UTF-8 sequence kept in one piece, so any
    // joining is a valid string until damage() touches it.
    std::string text()
    {
        static const std::vector<std::string> pieces = {"Canal",
                                                        "One",
                                                        " ",
                                                        "  ",
                                                        "HD",
                                                        "FR |",
                                                        "XXX",
                                                        "adult",
                                                        "18+",
                                                        "\\t",
                                                        "\\n",
                                                        "\\u00a0",
                                                        "\\u3000",
                                                        "\\u00e9",
                                                        "\xC3\xA9",
                                                        "\xE2\x80\xA2",
                                                        "#",
                                                        "*",
                                                        "-",
                                                        "\\\"",
                                                        "\\\\",
                                                        "\\/",
                                                        "\\ud83d\\ude00",
                                                        "\xF0\x9F\x98\x80",
                                                        "http://",
                                                        "https://",
                                                        "HTTP://",
                                                        "logos.test",
                                                        "/",
                                                        "a.png",
                                                        "?",
                                                        "#x",
                                                        ":8080",
                                                        "[::1]",
                                                        "\\u0000",
                                                        "\\u001f",
                                                        "7",
                                                        "42",
                                                        " 42 ",
                                                        "+3",
                                                        "-1",
                                                        "x",
                                                        "\\u017f",
                                                        "\\u212a",
                                                        "\xC2\x85"};
        std::string out;
        const int count = pick(0, 5);
        for (int i = 0; i < count; ++i)
            out += oneOf(pieces);
        return '"' + out + '"';
    }

    // Picks among 24 outcomes at the top and 12 deeper down. The same two cases nest in both, so
    // an array or object comes up 2 times in 24 for a field and 2 in 12 inside one.
    std::string value(int depth)
    {
        // Nested values are rarer at the top, where they send a mapped field to the decoder.
        switch (pick(0, depth == 0 ? 23 : 11)) {
        case 0:
        case 1:
        case 2:
        // This case and the next two can be drawn only at the top. They keep numbers at 6 in 24
        // there, the same quarter as 3 in 12 below.
        case 12:
        case 13:
        case 14:
            return number();
        case 3:
            return oneOf<std::string>({"true", "false", "null"});
        case 4:
            // Ends the recursion: at depth 3 only an empty array or object is written, so a
            // field's value is at most four containers deep.
            if (depth < 3) {
                std::string out = "[";
                const int count = pick(0, 3);
                for (int i = 0; i < count; ++i)
                    out += (i > 0 ? "," : "") + blanks() + value(depth + 1);
                return out + "]";
            }
            return "[]";
        case 5:
            // One member is enough here, as repeated and shuffled keys are covered by the top
            // object.
            if (depth < 3)
                return "{\"" + key() + "\":" + value(depth + 1) + "}";
            return "{}";
        default:
            return text();
        }
    }

    // Changes the text at one place by dropping, adding, cutting or overwriting. The result may
    // still be valid, for instance when a blank is dropped, so the test does not expect a failure,
    // only the same answer both ways.
    void damage(std::string& out)
    {
        // The text must not be empty, or the highest index would be -1.
        const size_t at = size_t(pick(0, int(out.size()) - 1));
        switch (pick(0, 3)) {
        case 0:
            out.erase(at, 1);
            break;
        case 1:
            // The casts are needed where char is signed: 0xC3 and 0xFF do not fit it, and a braced
            // list refuses the narrowing.
            out.insert(at, 1, oneOf<char>({'"', '\\', ',', '}', '{', '\x01', char(0xC3), char(0xFF), ':', '1'}));
            break;
        case 2:
            // Keeps the bytes before the place, so a place of 0 leaves an empty text, which both
            // ways must cope with too.
            out.resize(at);
            break;
        default:
            out[at] = oneOf<char>({'"', ']', '0', 'e', char(0x80)});
            break;
        }
    }

    // Feeds every choice in the class. One draw more or less anywhere shifts all that follow, so a
    // change to the generator gives a new set of objects for the same seed.
    std::mt19937 m_random;
};

// Compares the entries alone for each object; the encoded address texts are left to the tests that
// go through expectSame.
TEST(XtreamLiveReader, RandomObjectsMapAsTheirDecodedObjects)
{
    // Kept for the whole run, so values cached from one object are there when later ones repeat or
    // nearly repeat them.
    XtreamLiveStreamReader reader(kNames, kPanel);
    RandomObjects objects(20260102);
    constexpr int kObjects = 30000;
    // Counted because nothing equals nothing: if hardly any object made a channel, the comparisons
    // would pass without proof. More than 30000 / 20 = 1500 must make one.
    qint64 channels = 0;
    for (int i = 0; i < kObjects; ++i) {
        const std::string json = objects.next();
        const std::optional<LiveChannelEntry> fast = reader.read(json);
        const std::optional<LiveChannelEntry> decoded = decodedChannel(json);
        channels += fast ? 1 : 0;
        // Stops at the first difference, so that one fault does not print thousands of objects.
        // The message holds the object's text, which can be moved into the table of cases.
        ASSERT_EQ(fast, decoded) << "object " << i << ": " << json << "\n  read:    " << describe(fast)
                                 << "\n  decoded: " << describe(decoded);
    }
    // Both ways were taken, and most objects were read here.
    EXPECT_GT(channels, kObjects / 20);
    // More than 600 objects must have gone to the decoder, and by the next check fewer than 15000.
    // A change to the generator's odds can move the count out of this range with the reader
    // unchanged.
    EXPECT_GT(reader.decodedCount(), kObjects / 50);
    EXPECT_LT(reader.decodedCount(), kObjects / 2);
}

// A panel list, the awkward objects first, cut by the splitter in pieces of several sizes: read
// from its element texts, and with the elements that lie whole in a piece read straight from
// it, it gives the channels of its decoded objects, in order.
TEST(XtreamLiveReader, AListReadFromItsElementsIsItsDecodedList)
{
    FakeXtreamCatalogShape shape;
    shape.liveStreams = 2000;
    shape.liveCategories = 12;
    const FakeXtreamCatalog catalog(shape);
    // The list is put together by hand: an opening bracket, each awkward object with a comma after
    // it, then the catalogue's streams.
    QByteArray body = "[";
    qint64 awkward = 0;
    for (const Case& c : kCases) {
        // Objects closed where they end: one that never closes, or closes early ("[}"), would
        // take the rest of the list with it.
        const std::string_view json = c.json;
        // Also leaves out the case with blanks around its braces, as it starts with a newline's
        // blank and not with a brace. Objects broken inside but closed stay in, and the list must
        // go on after them.
        if (json.starts_with('{') && json.ends_with('}') && json.find("[}") == std::string_view::npos) {
            body.append(c.json).append(",");
            ++awkward;
        }
    }
    // Drops the catalogue's own opening bracket, since the body already has one; its first stream
    // then follows the last comma and its closing bracket ends the joined list.
    body.append(catalog.liveStreams().mid(1));

    // Hands out views into the body without copying, so the body must be complete and stay
    // unchanged while a splitter is fed. The last piece is what remains: 2000 bytes in pieces of
    // 777 go as 777, 777 and 446.
    const auto feed = [&body](JsonArrayObjectSplitter& splitter, qsizetype piece) {
        for (qsizetype at = 0; at < body.size(); at += piece)
            splitter.feed(
                std::string_view(body.constData() + at, size_t(std::min<qsizetype>(piece, body.size() - at))));
    };
    QList<LiveChannelEntry> decoded;
    // The reference list comes from the splitter's decoded objects, and those that make no channel
    // are skipped, just as on the reading side below.
    JsonArrayObjectSplitter objects([&decoded](FlatJsonObject&& object) {
        if (std::optional<LiveChannelEntry> entry = parseXtreamLiveStream(object, kNames, kPanel))
            decoded.append(std::move(*entry));
    });
    feed(objects, body.size());
    // Asserted before the comparisons, because two empty lists would be equal. The catalogue is
    // asked for 2000 streams, so a count above that takes in channels from awkward objects as
    // well.
    ASSERT_GT(decoded.size(), 2000);

    for (const bool leading : {false, true}) {
        // The smallest size makes many elements cross from one piece to the next, while the last
        // gives the whole body at once, with no inner border.
        for (const qsizetype piece : {qsizetype(777), qsizetype(65536), body.size()}) {
            // New for each combination, so the decoded count starts at zero and nothing cached in
            // one run can help the next.
            XtreamLiveStreamReader reader(kNames, kPanel);
            QList<LiveChannelEntry> read;
            qint64 cut = 0;
            // Takes no sink for decoded objects; the elements arrive as text through the sink set
            // next.
            JsonArrayObjectSplitter elements(nullptr);
            elements.setElementSink([&](std::string_view element) {
                // Counts only what the splitter cut out itself. Elements taken through
                // readLeading() do not pass here, which is what the bound at the end measures.
                ++cut;
                if (std::optional<LiveChannelEntry> entry = reader.read(element))
                    read.append(std::move(*entry));
            });
            if (leading) {
                elements.setElementReader([&](std::string_view bytes) {
                    std::optional<LiveChannelEntry> entry;
                    // Gives two answers: how many bytes were used, which goes back to the splitter
                    // unchanged, and the channel, which is appended only if there is one.
                    // Appending here and in the sink to the same list keeps the channels in the
                    // order of the elements.
                    const size_t taken = reader.readLeading(bytes, entry);
                    if (entry)
                        read.append(std::move(*entry));
                    return taken;
                });
            }
            feed(elements, piece);
            // Names the mode and piece size in any failure from here to the end of the loop body.
            SCOPED_TRACE(std::string(leading ? "leading" : "cut") + " in pieces of " + std::to_string(piece));
            EXPECT_EQ(read.size(), decoded.size());
            // Compared as a plain truth so that a failure does not print two lists of thousands of
            // entries; the size check before it gives the first hint.
            EXPECT_TRUE(read == decoded);
            // Counts elements and not channels, so it also covers objects that make no channel,
            // which the list comparison cannot see.
            EXPECT_EQ(elements.elementCount(), objects.elementCount());
            EXPECT_TRUE(elements.arrayClosed());
            // Only the awkward objects need the decoder; with a reader first, the splitter cuts
            // only those and the ones that cross a piece's end.
            EXPECT_LT(reader.decodedCount(), awkward);
            // A piece's end can split one element at most. A body of 100000 bytes in pieces of 777
            // has 128 such ends, so at most 128 cuts, and one to spare, are allowed beyond the
            // awkward objects.
            if (leading)
                EXPECT_LE(cut, awkward + body.size() / piece + 1);
            else
                EXPECT_EQ(cut, objects.elementCount());
        }
    }
}

} // namespace
