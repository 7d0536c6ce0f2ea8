// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "titles/title_tables.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

namespace ostrel {

namespace {

// Every code the tables and the script test can produce, in ascending text order.
constexpr std::array<const char*, 73> kKnownCodes = {
    "af", "am", "ar", "az", "be_by", "bg", "bn", "bs", "cs", "da", "de", "el", "en", "es", "et",
    "fa", "fi", "fr", "gu", "ha",    "he", "hi", "hr", "hu", "hy", "id", "ig", "is", "it", "ja",
    "ka", "kk", "km", "kn", "ko",    "ku", "lo", "lt", "lv", "mk", "ml", "mr", "ms", "mt", "my_mm",
    "ne", "nl", "no", "or", "pa",    "pl", "ps", "pt", "ro", "ru", "si", "sk", "sl", "so", "sq",
    "sr", "sv", "sw", "ta", "te",    "th", "tl", "tr", "uk", "ur", "vi", "yo", "zh",
};

} // namespace

// Binary search over kKnownCodes, so a code placed out of order there could be missed. The match
// is exact and case-sensitive. The position found is the number under which a set stores the code,
// so adding a code to the list shifts the numbers of those after it.
std::optional<int> LanguageCodeSet::indexOf(QStringView code)
{
    // The range is half-open: hi is one past the last candidate. For "fr" the middles are 36 "lo",
    // 18 "gu", 9 "da", 14 "et", 16 "fi" and then 17 "fr", which is returned.
    int lo = 0, hi = int(kKnownCodes.size());
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const int c = code.compare(QLatin1StringView(kKnownCodes[mid]));
        if (c == 0)
            return mid;
        if (c < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return std::nullopt;
}

// Gives the text of an index, or a null string for an index outside the list, including the -1
// that first() returns for an empty set.
QString LanguageCodeSet::codeAt(int index)
{
    // The strings are made once, at the first call; later calls hand out copies that share their
    // data.
    static const auto codes = [] {
        std::array<QString, kKnownCodes.size()> out;
        for (std::size_t i = 0; i < kKnownCodes.size(); ++i)
            out[i] = QString::fromLatin1(kKnownCodes[i]);
        return out;
    }();
    return index >= 0 && index < int(codes.size()) ? codes[index] : QString();
}

// first() reads two 64-bit words, indexes 0 to 127, so the 73 codes fit and the list can't grow
// past 128 without a wider set.
int LanguageCodeSet::knownCodeCount() { return int(kKnownCodes.size()); }

// True means that the code is known, not that it is new: a code already in the set also returns
// true. An unknown code leaves the set as it was.
bool LanguageCodeSet::insert(QStringView code)
{
    const auto i = indexOf(code);
    if (!i)
        return false;
    insert(*i);
    return true;
}

bool LanguageCodeSet::contains(QStringView code) const
{
    const auto i = indexOf(code);
    // An unknown code is in no set; the test of i also keeps an empty optional from being read.
    return i && containsIndex(*i);
}

// Returns the lowest index in the set, thus its first code in text order, not the one inserted
// first. A set of sr (60), hr (22) and bs (7) gives 7.
int LanguageCodeSet::first() const
{
    // Each word is tested for zero before its bits are counted, because countr_zero of an empty
    // word gives its full width rather than a position. "ta" is bit 63 of the first word and "te",
    // index 64, is bit 0 of the second.
    if (bits_[0])
        return std::countr_zero(bits_[0]);
    if (bits_[1])
        return 64 + std::countr_zero(bits_[1]);
    return -1;
}

QStringList LanguageCodeSet::toStringList() const
{
    QStringList out;
    out.reserve(size());
    forEachIndex([&](int i) { out.append(codeAt(i)); });
    return out;
}

QString LanguageCodeSet::joined() const
{
    QString out;
    forEachIndex([&](int i) {
        // The comma goes in front of each code but the first, as out is empty only before that
        // one. One code therefore gives no comma, and an empty set gives an empty string.
        if (!out.isEmpty())
            out += QLatin1Char(',');
        out += QLatin1StringView(kKnownCodes[i]);
    });
    return out;
}

namespace titles_detail {

// For codes written in the tables below. A misspelled one stops a build with assertions on; with
// them off it falls back to index 0, "af", so new rows need a run with assertions.
int knownCodeIndex(const char* code)
{
    const auto i = LanguageCodeSet::indexOf(QString::fromLatin1(code));
    Q_ASSERT_X(i.has_value(), "knownCodeIndex", code);
    return i.value_or(0);
}

namespace {

// One table row: each of its words stands for all of its codes. The list of words does not own its
// elements, so a row is for use where its braces are written and not for keeping.
struct CodeRow {
    const char* codes; // one or more codes separated by spaces
    std::initializer_list<std::string_view> words;
};

// Cuts a row's text at the spaces and collects the codes, so "sr hr bs" gives the set of indexes
// 60, 22 and 7. The text must not begin with a space, or a piece of length 0 would be looked up as
// a code.
LanguageCodeSet codesOf(const char* codes)
{
    LanguageCodeSet set;
    const char* p = codes;
    while (*p) {
        const char* end = std::strchr(p, ' ');
        // The last code has no space after it, so its length runs to the end of the text.
        const std::size_t n = end ? std::size_t(end - p) : std::strlen(p);
        // knownCodeIndex needs a terminated string, which a piece inside the row is not. The zero
        // fill and the limit of 15 characters keep the terminator in place; the longest known
        // codes, such as "be_by", have 5.
        char buf[16] = {};
        std::memcpy(buf, p, std::min<std::size_t>(n, sizeof buf - 1));
        set.insert(knownCodeIndex(buf));
        p += n;
        // Skipping a run of spaces keeps a double space from producing an empty code.
        while (*p == ' ')
            ++p;
    }
    return set;
}

// Codes are merged into what a word already holds, so a word listed in two rows gets the codes of
// both and the order of rows does not matter. The alias table in buildTables works the other way
// and keeps the first.
void addRows(TokenTable<LanguageCodeSet>& table, std::initializer_list<CodeRow> rows)
{
    for (const auto& row : rows) {
        const LanguageCodeSet codes = codesOf(row.codes);
        for (auto w : row.words)
            table.slot(w) |= codes;
    }
}

// Fills the tables from literal rows. The words are lower case and without accents, as in
// "francais" and "espanol", and new ones should follow that form. The tables are independent: a
// word needed in several, such as "lektor", is listed in each of them.
TitleTables buildTables()
{
    TitleTables t;
    // The header states how many tags this set holds, so that number changes with the list.
    t.qualityTags = makeTokenSet({
        "480p",    "576p",   "720p",    "1080p",  "1440p",  "2160p",      "4k",         "8k",          "sd",
        "fhd",     "uhd",    "hq",      "10bit",  "hdr",    "hdr10",      "hdr10plus",  "dolbyvision", "60fps",
        "imax",    "x264",   "x265",    "x266",   "h264",   "h265",       "h266",       "hevc",        "av1",
        "vp9",     "atmos",  "bluray",  "brrip",  "bdrip",  "webrip",     "webdl",      "hdrip",       "dvdrip",
        "dvdscr",  "hdtv",   "hdcam",   "hdts",   "camrip", "remux",      "remastered", "extended",    "unrated",
        "uncut",   "sample", "trailer", "teaser", "recap",  "vf",         "vff",        "vfq",         "vfi",
        "vo",      "vost",   "vosta",   "vosten", "vostfr", "truefrench", "multi",      "lektor",      "napisy",
        "dubbing", "dubbed", "subbed",
    });
    // Some of these tags lead to no single alias: "in", "ex" and "sc" are resolved by
    // multiCountryTags, and "a", "aplus" and "nf" have no language in the tables here.
    t.shortLanguageTags = makeTokenSet({
        "en", "eng", "fr", "qfr", "vf", "es",  "esp", "lat",   "de", "ger", "it", "pt", "por",
        "br", "nl",  "pl", "gr",  "el", "ar",  "tr",  "ru",    "bg", "dk",  "se", "no", "fi",
        "hu", "cz",  "sk", "ro",  "al", "sq",  "ir",  "in",    "pk", "ur",  "ph", "tl", "jp",
        "kr", "cn",  "us", "uk",  "gb", "som", "a",   "aplus", "nf", "ex",  "sc", "tm", "tg",
    });
    t.bracketLanguageWords = makeTokenSet({
        "french",  "english", "spanish", "german", "italian", "polish", "dutch",   "portuguese",
        "arabic",  "turkish", "hindi",   "sub",    "subs",    "subbed", "dub",     "dubbed",
        "dubbing", "engsub",  "ensub",   "esub",   "dual",    "audio",  "version",
    });
    // Shares words with qualityTags, for instance "fhd", "hevc" and "x264"; taking one out here
    // does not take it out there.
    t.serviceOrCountryTags = makeTokenSet({
        "nf",     "netflix", "d+",       "dsnp",    "disney",  "aplus",   "a+",      "amzn",      "prime",
        "amazon", "hbo",     "max",      "apple",   "atvp",    "appletv", "pcok",    "peacock",   "paramount",
        "pmtp",   "hulu",    "viaplay",  "ocs",     "canal+",  "crave",   "stan",    "sky",       "now",
        "starz",  "stz",     "showtime", "shahid",  "osn",     "joyn",    "rakuten", "videoland", "npo",
        "vtmgo",  "streamz", "zee",      "hotstar", "sonyliv", "jio",     "iqiyi",   "viki",      "crunchyroll",
        "top",    "vip",     "new",      "best",    "imdb",    "oscar",   "exclu",   "exclusive", "spt",
        "sport",  "sports",  "mv",       "wc",      "ppv",     "ufc",     "wwe",     "x",         "xxx",
        "adult",  "kids",    "anime",    "doc",     "docu",    "bluray",  "western", "hd",        "fhd",
        "uhd",    "sd",      "hq",       "lq",      "raw",     "hevc",    "x264",    "x265",      "av1",
        "cam",    "ts",      "tc",       "3d",      "vr",
    });
    t.multiTags = makeTokenSet({
        "multi",
        "multilang",
        "multilanguage",
        "multilingual",
        "multisub",
        "dual",
        "dualaudio",
    });
    // Short tags that also read as everyday words. "it", "he", "no", "us" and "am" have a code in
    // aliasCodes, while "as", "to" and "do" have none.
    t.ambiguousTags = makeTokenSet({
        "it", "he", "no", "us", "so", "is", "am", "as", "at", "be", "by", "do",
        "in", "me", "my", "on", "or", "to", "id", "la", "ma", "al", "an",
    });

    // One word may stand for several codes: "sinhronizovano" gives sr, hr and bs together.
    addRows(t.strongReleaseTags, {
                                     {"fr", {"vostfr", "truefrench", "vff", "vfq", "vfi", "vf2"}},
                                     {"pl", {"lektor", "napisy"}},
                                     {"ro", {"dublat"}},
                                     {"pt", {"dublado", "legendado"}},
                                     {"es", {"castellano"}},
                                     {"sv", {"svensk", "svenskt"}},
                                     {"no", {"norsk"}},
                                     {"da", {"dansk"}},
                                     {"fi", {"suomi"}},
                                     {"nl", {"nlsubs"}},
                                     {"tr", {"altyazili", "dublaj"}},
                                     {"sr hr bs", {"sinhronizovano"}},
                                     {"hu", {"szinkronos"}},
                                 });
    // The order of codes within a row is lost in the set: "sc" is written "sv da no", yet first()
    // on its set gives da, index 9. "af" gives en and af here but only af in aliasCodes, so the
    // outcome depends on which table is asked.
    addRows(t.multiCountryTags, {
                                    {"hi", {"in", "ind"}},
                                    {"sr hr bs", {"ex", "exyu", "yu"}},
                                    {"sv da no", {"sc", "sca", "nordic", "scandinavian"}},
                                    {"en af", {"af", "za"}},
                                    {"es", {"la"}},
                                    {"de fr it", {"ch"}},
                                    {"nl fr", {"be"}},
                                    {"en fr", {"ca"}},
                                });

    // The reference points to an entry inside countryTagTables, so it is used up before the slot
    // calls for "pk" and the others work on that same table.
    auto& in = t.countryTagTables.slot("in");
    // Under this outer tag, inner tags take other meanings than in aliasCodes: "tl" is te instead
    // of tl, "bg" is bn instead of bg, "ma" is ml instead of ar and "gr" is gu instead of el.
    addRows(in, {
                    {"te", {"tl", "tg"}},
                    {"ta", {"tm"}},
                    {"bn", {"bg", "bn"}},
                    {"ml", {"ml", "ma"}},
                    {"kn", {"kn", "kd"}},
                    {"pa", {"pb"}},
                    {"mr", {"mr"}},
                    {"gu", {"gu", "gr"}},
                    {"ur", {"ur"}},
                    {"hi", {"sth"}},
                });
    addRows(t.countryTagTables.slot("pk"), {{"ur", {"ur"}}, {"pa", {"pb"}}});
    // The outer key is "exyu" alone. "ex" is an inner key here, giving all three codes, whereas
    // "sr", "hr" and "bs" narrow the result to one.
    addRows(t.countryTagTables.slot("exyu"), {
                                                 {"sr hr bs", {"ex"}},
                                                 {"sr", {"sr"}},
                                                 {"hr", {"hr"}},
                                                 {"bs", {"bs"}},
                                             });
    // "sc" covers only sv, da and no; fi and is are reached through their own tags.
    addRows(t.countryTagTables.slot("sca"), {
                                                {"sv da no", {"sc"}},
                                                {"sv", {"se"}},
                                                {"da", {"dk"}},
                                                {"no", {"no"}},
                                                {"fi", {"fi"}},
                                                {"is", {"is"}},
                                            });
    addRows(t.countryTagTables.slot("ir"), {{"fa", {"ir", "fa"}}});
    addRows(t.countryTagTables.slot("isr"), {{"he", {"isr", "il"}}});

    // Each row here names exactly one code, because the whole text goes to knownCodeIndex without
    // being split. A key need not equal its code: "uk" leads to en and "ua" to uk, "si" to sl and
    // "lk" to si, "my" to ms and "mm" to my_mm.
    const std::initializer_list<CodeRow> aliasRows = {
        {"fr", {"fr", "fra", "fre", "qfr", "qc", "vf", "vff", "vfq", "vfi", "vf2", "vostfr", "truefrench", "french"}},
        {"en",
         {"en", "eng", "vo", "vost", "vosten", "vosta", "us", "uk", "gb", "gbr", "au", "aus", "ie", "nz", "english",
          "ng", "gh"}},
        {"es", {"es", "esp", "spa", "lat", "latino", "mx", "ar_es", "cl", "co", "pe", "castellano"}},
        {"de", {"de", "ger", "deu", "at"}},
        {"it", {"it", "ita"}},
        {"pt", {"pt", "por", "br", "bra"}},
        {"nl", {"nl", "nld", "dut", "hol", "vl", "flemish"}},
        {"pl", {"pl", "pol", "lektor", "napisy"}},
        {"el", {"gr", "el", "gre", "ell"}},
        {"ar",
         {"ar", "ara", "eg", "ma", "dz", "tn", "sa", "ae", "lb", "sy", "iq", "jo", "kw", "qa", "ly", "sd", "ye", "om",
          "bh"}},
        {"sq", {"al", "sq", "alb", "xk"}},
        {"sr", {"rs", "sr", "srb", "srp", "me"}},
        {"hr", {"hr", "hrv", "cro"}},
        {"bs", {"ba", "bs", "bos"}},
        {"sl", {"si", "sl", "slv"}},
        {"mk", {"mk", "mkd"}},
        {"bg", {"bg", "bul"}},
        {"tr", {"tr", "tur", "turk"}},
        {"ru", {"ru", "rus"}},
        {"uk", {"ua", "ukr"}},
        {"be_by", {"by"}},
        {"kk", {"kz", "kk"}},
        {"da", {"dk", "da", "dan"}},
        {"sv", {"se", "sv", "swe"}},
        {"no", {"no", "nor", "nb"}},
        {"fi", {"fi", "fin"}},
        {"is", {"is", "ice", "isl"}},
        {"hu", {"hu", "hun"}},
        {"cs", {"cz", "cs", "cze"}},
        {"sk", {"sk", "svk"}},
        {"ro", {"ro", "rou", "rum", "md"}},
        {"lt", {"lt", "lit"}},
        {"lv", {"lv", "lav"}},
        {"et", {"ee", "et", "est"}},
        {"mt", {"mt", "mlt"}},
        {"ka", {"ge", "ka"}},
        {"hy", {"hy"}},
        {"az", {"az"}},
        {"fa", {"ir", "fa", "per", "fas", "persian", "farsi"}},
        {"ps", {"af_ps", "ps", "pus"}},
        {"ku", {"ku", "kur"}},
        {"he", {"il", "he", "heb", "isr"}},
        {"hi", {"hi", "hin", "sth"}},
        {"ur", {"pk", "ur", "urd"}},
        {"bn", {"bd", "bn", "ben", "bangla"}},
        {"ta", {"ta", "tam", "tm"}},
        {"te", {"te", "tel", "tg"}},
        {"ml", {"ml", "mal"}},
        {"kn", {"kn", "kan", "kd"}},
        {"pa", {"pa", "pan", "pb", "punjabi"}},
        {"mr", {"mr", "mar"}},
        {"gu", {"gu", "guj"}},
        {"or", {"or", "ori"}},
        {"ne", {"ne", "nep"}},
        {"si", {"si_lk", "lk"}},
        {"ja", {"jp", "jpn", "ja"}},
        {"ko", {"kr", "kor", "ko"}},
        {"zh", {"cn", "zh", "chi", "zho", "tw", "hk"}},
        {"vi", {"vn", "vi", "vie"}},
        {"th", {"th", "tha"}},
        {"tl", {"ph", "tl", "fil", "tgl"}},
        {"id", {"id", "ind_id"}},
        {"ms", {"my", "ms"}},
        {"km", {"kh", "km"}},
        {"lo", {"lo"}},
        {"my_mm", {"mm"}},
        {"so", {"so", "som"}},
        {"sw", {"sw", "swa", "ke", "tz"}},
        {"am", {"am", "amh", "et_am"}},
        {"af", {"af", "afr"}},
        {"yo", {"yo"}},
        {"ha", {"ha"}},
        {"ig", {"ig"}},
    };
    // The rows are taken in written order, which decides the winner when a key occurs twice. A
    // single number per key can't hold a merged result as the sets of addRows do.
    for (const auto& row : aliasRows) {
        // Indexes run from 0 to 72, so the narrowing to 16 bits loses nothing.
        const auto code = std::int16_t(knownCodeIndex(row.codes));
        // A key listed twice keeps its first row.
        for (auto w : row.words)
            if (!t.aliasCodes.find(TokenKey(packTokenKey(w))))
                t.aliasCodes.insert(w, code);
    }

    // Besides names of languages, this table takes category words as a sign of language:
    // "documentaire" gives fr and "kinder" gives de. Shared words give several codes, as "domaci"
    // gives sr, hr and bs, while "serbian" gives sr alone. Spelling variants such as "telugu" and
    // "telegu" lead to the same code.
    addRows(
        t.groupWords,
        {
            {"fr",
             {"french", "francais", "francaise", "vf", "quebec", "quebecois", "documentaire", "drame", "enfants",
              "jeunesse", "francophone"}},
            {"en", {"english", "anglais", "britain", "british", "american", "nollywood"}},
            {"es",
             {"spanish", "espanol", "espanola", "castellano", "latino", "peliculas", "pelicula", "infantil", "espana"}},
            {"de", {"german", "deutsch", "deutsche", "filme", "serien", "kinder", "doku", "kollektion", "sammlung"}},
            {"it", {"italian", "italiano", "italiana", "pellicola", "bambini"}},
            {"pt", {"portuguese", "portugues", "brasil", "brazilian", "dublado", "legendado"}},
            {"nl", {"dutch", "nederlands", "nederlandse", "vlaams", "kinderen", "bioscoop", "overige"}},
            {"pl", {"polish", "polskie", "polski", "filmy", "bajki", "seriale", "dokumentalne", "lektor"}},
            {"el", {"greek", "greece", "ellinika"}},
            {"ar", {"arabic", "arab", "arabe"}},
            {"sr hr bs", {"exyu", "filmovi", "serije", "crtani", "domaci", "strani", "sinhronizovano"}},
            {"sr", {"serbian"}},
            {"hr", {"croatian"}},
            {"bs", {"bosnian"}},
            {"sl", {"slovenian"}},
            {"mk", {"macedonian"}},
            {"sq", {"albanian", "shqip"}},
            {"bg", {"bulgarian", "bulgaria", "bulgarski"}},
            {"tr", {"turkish", "turkce", "dizi"}},
            {"ru", {"russian", "russkie"}},
            {"uk", {"ukrainian", "ukraine"}},
            {"sv da no", {"nordic", "scandinavian"}},
            {"sv", {"swedish", "svenskt", "svensk"}},
            {"da", {"danish", "danske", "dansk"}},
            {"no", {"norwegian", "norsk"}},
            {"fi", {"finnish", "suomi"}},
            {"is", {"icelandic", "islenska"}},
            {"hu", {"hungarian", "magyar", "szinkronizalt", "sorozatok"}},
            {"cs", {"czech", "cesky"}},
            {"sk", {"slovak"}},
            {"ro", {"romanian", "romana", "romaneste"}},
            {"lt", {"lithuanian"}},
            {"lv", {"latvian"}},
            {"et", {"estonian"}},
            {"mt", {"maltese", "malta"}},
            {"ka", {"georgian"}},
            {"hy", {"armenian"}},
            {"fa", {"persian", "farsi", "iranian", "iran"}},
            {"ku", {"kurdish"}},
            {"ps", {"pashto"}},
            {"he", {"hebrew", "israel", "israeli"}},
            {"hi", {"hindi", "bollywood"}},
            {"ta", {"tamil"}},
            {"te", {"telugu", "telegu"}},
            {"ml", {"malayalam"}},
            {"kn", {"kannada"}},
            {"pa", {"punjabi"}},
            {"mr", {"marathi"}},
            {"gu", {"gujarati"}},
            {"bn", {"bengali", "bangla"}},
            {"ur", {"urdu"}},
            {"ne", {"nepali"}},
            {"si", {"sinhala"}},
            {"ja", {"japanese", "nihongo"}},
            {"ko", {"korean", "hangul"}},
            {"zh", {"chinese", "mandarin", "cantonese"}},
            {"vi", {"vietnamese"}},
            {"th", {"thai"}},
            {"tl", {"filipino", "tagalog", "pinoy"}},
            {"id", {"indonesian"}},
            {"ms", {"malay"}},
            {"so", {"somali"}},
            {"sw", {"swahili"}},
            {"af", {"afrikaans"}},
            {"am", {"amharic"}},
        });
    return t;
}

} // namespace

// The tables are built by the first call, which C++ guarantees to happen once even when threads
// arrive together. The reference stays valid until the program's static objects are destroyed, and
// callers can only read through it.
const TitleTables& titleTables()
{
    static const TitleTables tables = buildTables();
    return tables;
}

} // namespace titles_detail
} // namespace ostrel
