// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "addons/candidate_ranking.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace ostrel;

namespace {

// A candidate named by its label, with only the fields a case sets.
struct C {
    PlaybackCandidate c;

    // The label doubles as the id and the source as its own name, so a result list can be checked
    // by labels alone. Candidates that name no source all share "s1", which keeps the source from
    // telling them apart.
    explicit C(const QString& label, const QString& source = QStringLiteral("s1"))
    {
        c.candidateId = label;
        c.label = label;
        c.sourceId = source;
        c.sourceName = source;
    }
    // The comma operator assigns first and then yields the object, so the one-line setters can be
    // chained like the longer ones below.
    C& title() { return c.matchKind = PlaybackMatchKind::titleFallback, *this; }
    C& lang(const QString& code)
    {
        // The code alone is not enough: the signal has to be explicit too, because a language code
        // under a neutral signal counts as a guess. Codes go into a set, so a second call would
        // add a language and not replace the first.
        c.languageSignal = PlaybackLanguageSignal::explicit_;
        c.languageCodes.insert(code);
        return *this;
    }
    C& multi()
    {
        // No code is inserted, so a case using this shows that the flag by itself matches a wanted
        // language.
        c.languageSignal = PlaybackLanguageSignal::explicit_;
        c.multiLanguage = true;
        return *this;
    }
    C& quality(const QString& q) { return c.qualityLabel = q, *this; }
    C& size(qint64 bytes) { return c.sizeBytes = bytes, *this; }
    C& conf(double value) { return c.confidence = value, *this; }
    // The implicit conversion lets a chain such as C("en").lang("en") stand directly in a list of
    // PlaybackCandidate. It returns a copy, made before the temporary builder is destroyed at the
    // end of the full expression.
    operator PlaybackCandidate() const { return c; }
};

// Without a value the rule has no target of its own, so a language rule falls back to the language
// handed to the comparison.
SortingRule rule(SortingCriterion criterion, std::optional<QString> value = std::nullopt) { return {criterion, value}; }

QStringList labels(const QList<PlaybackCandidate>& list)
{
    QStringList out;
    for (const PlaybackCandidate& c : list)
        out << c.label;
    return out;
}

// The 64-bit type matters: 9000 * MB is 9,437,184,000, which would overflow a 32-bit int.
constexpr qint64 MB = 1024 * 1024;

} // namespace

// Each case is given in the wrong order; sorting must give `expected` (shuffled inputs come from
// reversing it, so no case passes by keeping its input).
TEST(CandidateRanking, EachRuleDecidesInItsTurnAndTheLabelBreaksTies)
{
    // A lower number ranks higher, so the order is s2, s3, s1. The id "gone" is left out on
    // purpose of this map, and the source case expects it last. That case labels its candidates c,
    // b, a, 0, so the label tie-break could not produce the expected order.
    const CandidatePriorities priorities{{"s1", 2}, {"s2", 0}, {"s3", 1}};
    struct Case {
        const char* name;
        std::vector<SortingRule> rules;
        // Chooses the comparison: true runs compareForRanking, false compareCandidates. They
        // differ on the language rule: the first puts a candidate without a language before one in
        // another language, the second puts it after.
        bool finalRanking;
        QList<PlaybackCandidate> expected;
    };
    using K = SortingCriterion;
    // The wanted language is "fr" unless a rule carries its own. Quality is compared by tier, not
    // by text: with the target 720p, 1080p and 480p are both one step away and the higher one
    // wins, while 4K is two steps away and comes last. A target that has no tier, such as "best",
    // counts as tier 0, so the order then runs from the lowest tier up.
    const QList<Case> cases = {
        {"exact matches before title matches, whatever the rules",
         {rule(K::quality)},
         false,
         {C("sd"), C("uhd").title().quality("4K")}},
        {"in a group: the language, another explicit language, then none",
         {rule(K::language)},
         false,
         {C("fr").lang("fr"), C("en").lang("en"), C("plain")}},
        {"in the final ranking: no language before another language",
         {rule(K::language)},
         true,
         {C("fr").lang("fr"), C("plain"), C("en").lang("en")}},
        {"a rule's own language overrides the default; multi matches it",
         {rule(K::language, "en")},
         true,
         {C("b-multi").multi(), C("en").lang("en"), C("plain"), C("fr").lang("fr")}},
        {"quality without target: higher tier first, any case of 4k",
         {rule(K::quality)},
         false,
         {C("a").quality("uhd 4k"), C("b").quality("FHD"), C("c").quality("720p"), C("d").quality("480p"), C("e")}},
        {"quality target 720p: nearest first, equal distance goes to the higher tier",
         {rule(K::quality, "720p")},
         false,
         {C("a").quality("720p"), C("b").quality("1080p"), C("c").quality("480p"), C("d").quality("4K")}},
        {"a target without tier is tier 0; 2160 without p is tier 0",
         {rule(K::quality, "best")},
         false,
         {C("a").quality("2160"), C("b").quality("480p"), C("c").quality("1080p")}},
        {"file size small: smaller first, no size last",
         {rule(K::fileSize, "small")},
         false,
         {C("c").size(700 * MB), C("a").size(1434 * MB), C("b")}},
        {"file size without 'small': larger first, no size last",
         {rule(K::fileSize, "large")},
         false,
         {C("c").size(1434 * MB), C("a").size(700 * MB), C("b")}},
        {"source priority: lower sort order first, unlisted source last",
         {rule(K::sourcePriority)},
         false,
         {C("c", "s2"), C("b", "s3"), C("a", "s1"), C("0", "gone")}},
        {"confidence: higher first, none counts as 0",
         {rule(K::confidence)},
         false,
         {C("c").conf(0.99), C("a").conf(0.5), C("b")}},
        {"the first rule that differs decides",
         {rule(K::quality), rule(K::language)},
         true,
         {C("hd-en").quality("1080p").lang("en"), C("sd-fr").quality("480p").lang("fr")}},
        {"and in the other order the language does",
         {rule(K::language), rule(K::quality)},
         true,
         {C("sd-fr").quality("480p").lang("fr"), C("hd-en").quality("1080p").lang("en")}},
        {"equal on every rule: lower-cased labels",
         {rule(K::language), rule(K::quality), rule(K::confidence)},
         false,
         {C("alpha"), C("Beta"), C("gamma")}},
    };
    for (const Case& c : cases) {
        // Reverse iterators build the input back to front: for the expected alpha, Beta, gamma the
        // sort receives gamma, Beta, alpha.
        QList<PlaybackCandidate> list(c.expected.crbegin(), c.expected.crend());
        // Stability makes a missing tie-break visible. If the comparison returned 0 for two
        // candidates, they would stay in the reversed input order and the expectation would fail.
        // The three-way result is turned into the strict "less than" that the sort needs by
        // testing for below zero.
        std::stable_sort(list.begin(), list.end(), [&](const PlaybackCandidate& a, const PlaybackCandidate& b) {
            return (c.finalRanking ? compareForRanking(a, b, c.rules, "fr", priorities)
                                   : compareCandidates(a, b, c.rules, "fr", priorities)) < 0;
        });
        EXPECT_EQ(labels(list), labels(c.expected)) << c.name;
    }
}

TEST(CandidateRanking, TheSettingsSurfaceAndConnectionShapeTheRules)
{
    // The first three carry a quality and a size but no language; the last two carry a language
    // and a quality but no size. Language, quality and size rules therefore each give a different
    // order, and none of the expected orders equals this input order.
    const QList<PlaybackCandidate> offered = {C("uhd").quality("4K").size(9000 * MB),
                                              C("hd").quality("1080p").size(3000 * MB),
                                              C("small-hd").quality("720p").size(800 * MB),
                                              C("en").lang("en").quality("4K"), C("fr").lang("fr").quality("480p")};
    // Left at its defaults. With the app language "en" this ranks "en" first, then the three
    // without a language by falling quality, and "fr" last although it states a language, because
    // another language ranks below none.
    LocalSettings settings;
    LocalSettings noAdaptive;
    noAdaptive.adaptiveStreaming = false;
    LocalSettings french;
    // A language name instead of a code: the case passes only if "french" is resolved to the same
    // language as the candidate's "fr".
    french.preferredAudioLanguageCode = QStringLiteral("french");
    LocalSettings bySize;
    // The rule has no value, so off mobile data nothing asks for small files. On mobile data it is
    // given the small target, and the sizes run 800, 3000, 9000 MB. "en" and "fr" have no size, so
    // they tie at the end and their labels order them.
    bySize.sortingRules = std::vector<SortingRule>{rule(SortingCriterion::fileSize)};
    // Mobile data alone asks for the quality nearest 720p: small-hd is at distance 0, hd at 1, uhd
    // at 2.
    const QStringList cellular{"mobile"};
    // A second link raises the target to 1080p. Then uhd and small-hd are both one step away, and
    // the higher tier puts uhd first.
    const QStringList cellularAndWifi{"mobile", "wifi"};
    struct Case {
        const char* name;
        // Settings and surface can both be absent. The ranking must still work then and falls back
        // to the same order as the desktop defaults.
        std::optional<LocalSettings> settings;
        std::optional<AppSurface> surface;
        QStringList connectivity;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"desktop, default rules: the app language, then the highest quality",
         settings,
         AppSurface::desktop,
         cellular,
         {"en", "uhd", "hd", "small-hd", "fr"}},
        {"phone on mobile data: quality nearest 720p; the small-size target has no rule to act on",
         settings,
         AppSurface::mobile,
         cellular,
         {"en", "small-hd", "hd", "uhd", "fr"}},
        {"phone with wifi too: nearest 1080p",
         settings,
         AppSurface::mobile,
         cellularAndWifi,
         {"en", "hd", "uhd", "small-hd", "fr"}},
        {"adaptive streaming off: no mobile-data preference",
         noAdaptive,
         AppSurface::mobile,
         cellular,
         {"en", "uhd", "hd", "small-hd", "fr"}},
        {"unknown surface: no mobile-data preference",
         std::nullopt,
         std::nullopt,
         cellular,
         {"en", "uhd", "hd", "small-hd", "fr"}},
        {"the preferred audio language, by its alias, before the app language",
         french,
         AppSurface::desktop,
         {},
         {"fr", "uhd", "hd", "small-hd", "en"}},
        {"the user's own list; on mobile data its size rule turns to small first",
         bySize,
         AppSurface::mobile,
         cellular,
         {"small-hd", "hd", "uhd", "en", "fr"}},
    };
    for (const Case& c : cases) {
        // The same offered list is passed for each case, so cases cannot affect one another; "en"
        // is the app language that applies when the settings name no preferred audio language.
        const RankedCandidates ranked = rankCandidates(offered, c.connectivity, "en", c.settings, {}, c.surface);
        EXPECT_EQ(labels(ranked.candidates), c.expected) << c.name;
    }

    // Ethernet beside mobile data acts like wifi: the quality target is 1080p and the first field,
    // the size target, stays empty.
    EXPECT_EQ(mobileDataPreference(AppSurface::mobile, {"mobile", "ethernet"}),
              (MobileDataPreference{std::nullopt, "1080p"}));
    // A television on mobile data gets the empty preference, so the link type alone does not
    // trigger it; the surface has to be a phone too.
    EXPECT_EQ(mobileDataPreference(AppSurface::tv, {"mobile"}), MobileDataPreference{});
    // The preferred language fills a language rule that has no value. Here the rule already says
    // "de", so "fr" must not overwrite it.
    const std::vector<SortingRule> kept = applyPreferredAudioLanguage({rule(SortingCriterion::language, "de")}, "fr");
    EXPECT_EQ(kept.front().value, "de") << "a rule's own language stays";

    // With no candidates there is no first one to dereference, so callers have to test the result
    // before using it.
    const RankedCandidates none = rankCandidates({}, {}, "en", settings, {}, AppSurface::tv);
    EXPECT_TRUE(none.candidates.isEmpty());
    EXPECT_FALSE(firstCandidate(none));
    EXPECT_TRUE(alternativeCandidates(none).isEmpty());
    // The alternatives leave out the first candidate, so a list of one has a first candidate and
    // no alternatives.
    const RankedCandidates one{{C("only")}};
    EXPECT_EQ(firstCandidate(one)->label, "only");
    EXPECT_TRUE(alternativeCandidates(one).isEmpty());
}

TEST(CandidateRanking, GroupsAndSourcePriorities)
{
    SourceRecord first;
    first.id = QStringLiteral("s1");
    first.sortOrder = 5;
    // The copy keeps the id, so both records compete for one map entry: 5 is stored first and then
    // replaced by 1.
    SourceRecord again = first;
    again.sortOrder = 1;
    EXPECT_EQ(sourcePriorityMap({first, again}).value("s1"), 1) << "the later record wins";

    // Each group holds one candidate, which therefore stands for the group. "alpha" and "Beta" tie
    // on quality and candidate label, so the group name decides, ignoring case; a plain character
    // comparison would put the capital B first. "guessed" has the best quality but a title match,
    // which sends it behind the exact ones.
    QList<SourceCandidateGroup> groups = {{"zeta", {C("z-sd", "a").quality("480p")}},
                                          {"Beta", {C("hd", "b").quality("1080p")}},
                                          {"alpha", {C("hd", "c").quality("1080p")}},
                                          {"guessed", {C("g-uhd", "d").quality("4K").title()}}};
    // Sorts the list in place. The empty priorities give no source an advantage, so quality, match
    // kind and names decide.
    sortCandidateGroups(groups, {rule(SortingCriterion::quality)}, "en", {});
    QStringList names;
    // The const view keeps the range loop from detaching the shared list.
    for (const SourceCandidateGroup& g : std::as_const(groups))
        names << g.sourceName;
    EXPECT_EQ(names, (QStringList{"alpha", "Beta", "zeta", "guessed"}));
}

TEST(CandidateRanking, ThePreviousSourceAndLanguageMoveForwardStably)
{
    // The two sources are interleaved, and one title match fits both "fr" and "y", so the cases
    // can show both the regrouping and that the order inside a group is kept. With "fr" and "x",
    // x-fr fits both, y-fr and y-multi fit the language, x-en and x-plain fit the source, and
    // y-title-fr stays last despite its language because it is a title match.
    const RankedCandidates ranked{{C("x-en", "x").lang("en"), C("y-fr", "y").lang("fr"), C("x-plain", "x"),
                                   C("y-title-fr", "y").lang("fr").title(), C("y-multi", "y").multi(),
                                   C("x-fr", "x").lang("fr")}};
    struct Case {
        const char* name;
        // An empty optional means there is no previous choice to favour. Language and source are
        // separate, so either can be kept without the other.
        std::optional<QString> language;
        std::optional<QString> source;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"nothing to keep: unchanged",
         std::nullopt,
         std::nullopt,
         {"x-en", "y-fr", "x-plain", "y-title-fr", "y-multi", "x-fr"}},
        {"the source alone, title matches stay behind exact ones",
         std::nullopt,
         "y",
         {"y-fr", "y-multi", "x-en", "x-plain", "x-fr", "y-title-fr"}},
        {"the language alone: matching exact, other exact, matching by title",
         "fr",
         std::nullopt,
         {"y-fr", "y-multi", "x-fr", "x-en", "x-plain", "y-title-fr"}},
        {"both: the language weighs more than the source",
         "fr",
         "x",
         {"x-fr", "y-fr", "y-multi", "x-en", "x-plain", "y-title-fr"}},
        {"an empty language matches nothing", "", "x", {"x-en", "x-plain", "x-fr", "y-fr", "y-multi", "y-title-fr"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(labels(preferPreviousSourceAndLanguage(ranked, c.language, c.source).candidates), c.expected)
            << c.name;
}

TEST(CandidateTile, RowsTellStreamsOfOneSourceApart)
{
    struct Case {
        const char* name;
        QString label;
        // Both an absent quality and one of blanks have to vanish together with their separator,
        // so the detail never shows two bullets in a row.
        std::optional<QString> quality;
        std::optional<qint64> size;
        QString title;
        QString detail;
    };
    // A fixed locale keeps the decimal point in "1.5 GB" independent of the machine running the
    // test.
    const QLocale english(QLocale::English);
    // Sizes use binary units: 1,610,612,736 / 1024³ is 1.5 GB, 734,003,200 / 1024² is 700 MB, and
    // 13,958,643,712 / 1024³ is 13 GB. A line break in the label becomes a space, as a row title
    // is a single line.
    const QList<Case> cases = {
        {"label, quality and size", QStringLiteral("Cinema 4K\nHDR"), QStringLiteral("2160p"), qint64(1'610'612'736),
         QStringLiteral("Cinema 4K HDR"), QStringLiteral("Add-on • 2160p • 1.5 GB")},
        {"no label falls back to the title", QString(), std::nullopt, std::nullopt, QStringLiteral("The Film"),
         QStringLiteral("Add-on")},
        {"blank quality and a zero size are left out", QStringLiteral("Stream"), QStringLiteral("  "), qint64(0),
         QStringLiteral("Stream"), QStringLiteral("Add-on")},
        {"under a gigabyte in whole megabytes", QStringLiteral("Stream"), std::nullopt, qint64(734'003'200),
         QStringLiteral("Stream"), QStringLiteral("Add-on • 700 MB")},
        {"from ten gigabytes without a decimal", QStringLiteral("Stream"), std::nullopt, qint64(13'958'643'712),
         QStringLiteral("Stream"), QStringLiteral("Add-on • 13 GB")},
        {"a negative size is left out", QStringLiteral("Stream"), std::nullopt, qint64(-5), QStringLiteral("Stream"),
         QStringLiteral("Add-on")},
    };
    for (const Case& c : cases) {
        // Several expectations follow for each case; the trace adds the case name to whichever
        // fails.
        SCOPED_TRACE(c.name);
        PlaybackCandidate candidate;
        // The title is set in each case but shows up only where the label is empty, which proves
        // the label takes precedence.
        candidate.title = QStringLiteral("The Film");
        candidate.sourceName = QStringLiteral("Add-on");
        candidate.label = c.label;
        candidate.qualityLabel = c.quality;
        candidate.sizeBytes = c.size;
        const CandidateTileText text = candidateTileTexts(candidate, english);
        EXPECT_EQ(text.title, c.title);
        EXPECT_EQ(text.detail, c.detail);
    }
}

// A desktop or phone entry: the source and the label over the language and the quality in
// capitals, or the source over the label when neither is known.
TEST(CandidateTile, EntriesPutTheSourceBeforeTheLabelOverLanguageAndQuality)
{
    struct Case {
        const char* name;
        QString source;
        QString label;
        std::optional<QString> quality;
        bool multi;
        QSet<QString> languages;
        CandidateEntryText expected;
    };
    // Unlike the tile rows, which keep "1080p" as given, entries raise the quality to capitals.
    // The multi flag wins over the individual codes, so "fr" and "en" together read "Multi". A
    // quality of one blank counts as unknown; with no language either, the label moves from the
    // title to the subtitle, so that line is not left empty.
    const QList<Case> cases = {
        {"quality only",
         QStringLiteral("Panel"),
         QStringLiteral("Golden Tideline"),
         QStringLiteral("1080p"),
         false,
         {},
         {QStringLiteral("Panel · Golden Tideline"), QStringLiteral("1080P")}},
        {"language and quality",
         QStringLiteral("Add-on"),
         QStringLiteral("Cinema\nHDR"),
         QStringLiteral("4k"),
         false,
         {QStringLiteral("fr")},
         {QStringLiteral("Add-on · Cinema HDR"), QStringLiteral("FR · 4K")}},
        {"several languages",
         QStringLiteral("Add-on"),
         QStringLiteral("Stream"),
         std::nullopt,
         true,
         {QStringLiteral("fr"), QStringLiteral("en")},
         {QStringLiteral("Add-on · Stream"), QStringLiteral("Multi")}},
        {"neither: the source over the label",
         QStringLiteral("Films"),
         QStringLiteral("Stream"),
         QStringLiteral(" "),
         false,
         {},
         {QStringLiteral("Films"), QStringLiteral("Stream")}},
        {"no label falls back to the title",
         QStringLiteral("Films"),
         QString(),
         std::nullopt,
         false,
         {},
         {QStringLiteral("Films"), QStringLiteral("The Film")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaybackCandidate candidate;
        candidate.title = QStringLiteral("The Film");
        candidate.sourceName = c.source;
        candidate.label = c.label;
        candidate.qualityLabel = c.quality;
        candidate.multiLanguage = c.multi;
        candidate.languageCodes = c.languages;
        // Explicit in each case, so where no language is shown the reason is the empty set of
        // codes and not the signal.
        candidate.languageSignal = PlaybackLanguageSignal::explicit_;
        const CandidateEntryText text = candidateEntryTexts(candidate);
        EXPECT_EQ(text.title, c.expected.title);
        EXPECT_EQ(text.subtitle, c.expected.subtitle);
    }
}

// The language part names the audio only when the stream says it: "Multi" for several, the one
// language in capitals when explicit, nothing for a guess; a doubtful match says so.
TEST(CandidateTile, LanguageAndDoubtfulMatchAreToldOnlyWhenKnown)
{
    struct Case {
        const char* name;
        QSet<QString> languages;
        bool multi;
        // Decides whether a code may be shown: "fr" appears as "FR" when explicit and is dropped
        // when neutral, with the same set of codes in both cases.
        PlaybackLanguageSignal signal;
        QString detail;
    };
    // Source, label and quality stay the same throughout, so the details differ only in the
    // language part between the source and "1080p".
    const QList<Case> cases = {
        {"several languages read Multi",
         {QStringLiteral("fr"), QStringLiteral("en")},
         true,
         PlaybackLanguageSignal::explicit_,
         QStringLiteral("Add-on • Multi • 1080p")},
        {"an explicit language in capitals",
         {QStringLiteral("fr")},
         false,
         PlaybackLanguageSignal::explicit_,
         QStringLiteral("Add-on • FR • 1080p")},
        {"a guessed language is left out",
         {QStringLiteral("fr")},
         false,
         PlaybackLanguageSignal::neutral,
         QStringLiteral("Add-on • 1080p")},
        {"explicit without a language", {}, false, PlaybackLanguageSignal::explicit_, QStringLiteral("Add-on • 1080p")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaybackCandidate candidate;
        candidate.sourceName = QStringLiteral("Add-on");
        candidate.label = QStringLiteral("Stream");
        candidate.qualityLabel = QStringLiteral("1080p");
        candidate.languageCodes = c.languages;
        candidate.multiLanguage = c.multi;
        candidate.languageSignal = c.signal;
        EXPECT_EQ(candidateTileTexts(candidate, QLocale(QLocale::English)).detail, c.detail);
    }

    // Two string tables are used so the check covers the translation as well as the threshold.
    const auto& en = EnglishStrings::instance();
    const auto& fr = FrenchStrings::instance();
    // The limit is 0.9 and is exclusive: 0.89 is uncertain, 0.9 is not.
    EXPECT_EQ(uncertainMatchText(en, 0.89), std::optional<QString>(QStringLiteral("Uncertain match")));
    EXPECT_EQ(uncertainMatchText(fr, 0.2), std::optional<QString>(QStringLiteral("Correspondance incertaine")));
    EXPECT_EQ(uncertainMatchText(en, 0.9), std::nullopt);
    EXPECT_EQ(uncertainMatchText(en, 1.0), std::nullopt);
    // An unknown confidence gives no warning. This differs from ranking, where a missing
    // confidence counts as 0 and sorts last.
    EXPECT_EQ(uncertainMatchText(en, std::nullopt), std::nullopt);
}
