// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "addons/no_stream_reason.h"

#include <gtest/gtest.h>

using namespace ostrel;

namespace {

// The id comes from the kind, so two sources of one kind share an id unless the test changes it.
// Health defaults to "healthy", which leaves the index state as the deciding factor.
SourceRecord source(SourceKind kind, SourceIndexState state, const QString& health = QStringLiteral("healthy"),
                    const QString& name = {})
{
    SourceRecord record;
    record.id = kind.id;
    record.name = name.isEmpty() ? kind.id : name;
    record.type = kind;
    // Each built source is active, so none can drop out for being switched off, and the count in
    // "2 active sources" equals the length of the list.
    record.isActive = true;
    record.indexState = state;
    record.health = health;
    return record;
}

TEST(NoStreamReason, TheReasonFollowsTheSourcesInItsOrder)
{
    const auto xtream = SourceKind::xtream();
    const auto m3u = SourceKind::m3u();
    const auto addon = SourceKind::stremio();
    using S = SourceIndexState;
    struct Case {
        const char* name;
        SourceRecordList sources;
        NoStreamReason reason;
    };
    // The expected order is: indexing first, then unhealthy when no indexed source is usable, then
    // playlists only, and otherwise no match. A panel that is syncing with health "error" thus
    // reads as indexing. One ready panel beside a failed playlist is enough to avoid the unhealthy
    // reason. An empty index counts as unusable even when the health is good, while a stale one
    // still counts as usable. Health text is matched whatever its case, as "Unhealthy" shows.
    const QList<Case> cases = {
        {"no source", {}, NoStreamReason::noMatch},
        {"a panel still syncing", {source(xtream, S::syncing), source(m3u, S::ready)}, NoStreamReason::sourceIndexing},
        {"a playlist never indexed", {source(m3u, S::idle)}, NoStreamReason::sourceIndexing},
        // An add-on has no index: its idle state says nothing.
        {"an idle add-on beside a broken panel",
         {source(addon, S::idle, QStringLiteral("DOWN")), source(xtream, S::error)},
         NoStreamReason::sourceUnhealthy},
        {"one unhealthy playlist",
         {source(m3u, S::ready, QStringLiteral("Unhealthy"))},
         NoStreamReason::sourceUnhealthy},
        {"an empty panel and a failed playlist",
         {source(xtream, S::empty), source(m3u, S::error)},
         NoStreamReason::sourceUnhealthy},
        {"indexing wins over unhealthy",
         {source(xtream, S::syncing, QStringLiteral("error"))},
         NoStreamReason::sourceIndexing},
        {"healthy playlists only", {source(m3u, S::ready), source(m3u, S::stale)}, NoStreamReason::noMatchM3uOnly},
        {"a healthy panel", {source(xtream, S::ready), source(m3u, S::ready)}, NoStreamReason::noMatch},
        {"one broken of two", {source(xtream, S::ready), source(m3u, S::error)}, NoStreamReason::noMatch},
    };
    for (const auto& c : cases)
        EXPECT_EQ(noStreamReasonFor(c.sources), c.reason) << c.name;
}

// The panel of each reason, in both languages: its tone, texts, action and where the action leads.
TEST(NoStreamReason, EachReasonHasItsPanelInBothLanguages)
{
    using S = SourceIndexState;
    // The index is ready, so the health text alone makes this source unusable. The name differs
    // from the kind's id, so the message can be seen to quote the name.
    SourceRecord broken = source(SourceKind::m3u(), S::ready, QStringLiteral("unhealthy"), QStringLiteral("Salon"));
    // Replaces the id set by the helper with one that needs escaping: the slash must become %2F
    // and the space %20, giving "src%2F1%20a". A raw slash would split the id over two path
    // segments.
    broken.id = QStringLiteral("src/1 a");
    struct Case {
        const char* name;
        SourceRecordList sources;
        // A reference, so the strings have to outlive the case list; the instances bound below do.
        const OstrelL10n& l10n;
        // Filled by position: reason, tone, icon, title, message, note, action label, action key,
        // action location. A field inserted in the middle of the struct would shift the texts in
        // each case below.
        NoStreamState expected;
    };
    const auto& en = EnglishStrings::instance();
    const auto& fr = FrenchStrings::instance();
    const SourceRecordList indexing{source(SourceKind::xtream(), S::syncing)};
    // Unusable in two different ways, by error and by an empty index, yet both are counted. With
    // more than one broken source the message gives the number instead of a name, and the action
    // opens the general source list because no single page fits.
    const SourceRecordList twoBroken{source(SourceKind::xtream(), S::error), source(SourceKind::m3u(), S::empty)};
    // A lone playlist gets the extra note on title matching; the panel in the next list gets the
    // same title and message without it.
    const SourceRecordList playlists{source(SourceKind::m3u(), S::ready)};
    const SourceRecordList panel{source(SourceKind::xtream(), S::ready)};
    // Retrying has a label and a key but an empty location, since it leads to no page. Both
    // no-match reasons leave all three action fields empty, so their panels offer no button.
    const QList<Case> cases = {
        {"indexing, en",
         indexing,
         en,
         {NoStreamReason::sourceIndexing, "warning", "icon.sync", "Indexing your source…",
          "Your source is still building its index. Try again in a moment.", "", "Retry", "discovery:retry-indexing",
          ""}},
        {"indexing, fr",
         indexing,
         fr,
         {NoStreamReason::sourceIndexing, "warning", "icon.sync", "Indexation de ta source en cours…",
          "Ta source est encore en train de construire son index. Réessaie dans un instant.", "", "Réessayer",
          "discovery:retry-indexing", ""}},
        // One source is named, and its page is opened with its id kept to one path segment.
        {"one unhealthy source, en",
         {broken},
         en,
         {NoStreamReason::sourceUnhealthy, "error", "icon.warning", "Your source doesn't seem to be working",
          "\"Salon\" has no usable content right now, or ran into an error.", "", "Check source",
          "discovery:check-source", "/settings/sources/src%2F1%20a"}},
        {"one unhealthy source, fr",
         {broken},
         fr,
         {NoStreamReason::sourceUnhealthy, "error", "icon.warning", "Ta source ne semble pas fonctionner",
          "« Salon » n'a pas de contenu utilisable pour le moment, ou a rencontré une erreur.", "",
          "Vérifier la source", "discovery:check-source", "/settings/sources/src%2F1%20a"}},
        {"two unusable sources, en",
         twoBroken,
         en,
         {NoStreamReason::sourceUnhealthy, "error", "icon.warning", "Your source doesn't seem to be working",
          "None of your 2 active sources currently have usable content.", "", "Check source", "discovery:check-source",
          "/settings/sources"}},
        {"two unusable sources, fr",
         twoBroken,
         fr,
         {NoStreamReason::sourceUnhealthy, "error", "icon.warning", "Ta source ne semble pas fonctionner",
          "Aucune de tes 2 sources actives n'a de contenu utilisable pour le moment.", "", "Vérifier la source",
          "discovery:check-source", "/settings/sources"}},
        {"playlists only, en",
         playlists,
         en,
         {NoStreamReason::noMatchM3uOnly, "neutral", "icon.search", "No stream found",
          "No result currently matches in the configured sources.",
          "M3U playlists rely on title matching, which can fail for some content.", "", "", ""}},
        {"playlists only, fr",
         playlists,
         fr,
         {NoStreamReason::noMatchM3uOnly, "neutral", "icon.search", "Aucun flux trouvé",
          "Aucun résultat ne correspond pour le moment dans les sources configurées.",
          "Les playlists M3U reposent sur la correspondance de titres, qui peut échouer sur certains contenus.", "", "",
          ""}},
        {"a panel, en",
         panel,
         en,
         {NoStreamReason::noMatch, "neutral", "icon.search", "No stream found",
          "No result currently matches in the configured sources.", "", "", "", ""}},
        {"a panel, fr",
         panel,
         fr,
         {NoStreamReason::noMatch, "neutral", "icon.search", "Aucun flux trouvé",
          "Aucun résultat ne correspond pour le moment dans les sources configurées.", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        // The reason is worked out from the source list inside this call, so each case also checks
        // that the reason and its texts belong together.
        const NoStreamState state = buildNoStreamState(c.l10n, c.sources);
        // Fields are compared one at a time with non-fatal checks, so one run reports each field
        // that differs.
        EXPECT_EQ(state.reason, c.expected.reason) << c.name;
        EXPECT_EQ(state.tone, c.expected.tone) << c.name;
        EXPECT_EQ(state.icon, c.expected.icon) << c.name;
        EXPECT_EQ(state.title, c.expected.title) << c.name;
        EXPECT_EQ(state.message, c.expected.message) << c.name;
        EXPECT_EQ(state.note, c.expected.note) << c.name;
        EXPECT_EQ(state.actionLabel, c.expected.actionLabel) << c.name;
        EXPECT_EQ(state.actionKey, c.expected.actionKey) << c.name;
        EXPECT_EQ(state.actionLocation, c.expected.actionLocation) << c.name;
    }
}

} // namespace
