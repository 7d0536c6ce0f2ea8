// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// A series' details page in a window, on the metadata the makers' server answers and a real
// search index: the seasons and episodes, the play control aimed at the episode to watch next,
// the episode played by the real player, and its watched mark and progress cleared again.
#include "account/account_session.h"
#include "addons/stream_discovery.h"
#include "addons/tests/fake_stream_discovery_environment.h"
#include "core/app_toasts.h"
#include "launcher/playback_progress.h"
#include "launcher/series_page_model.h"
#include "launcher/tests/live_channels_run.h"
#include "launcher/tests/playlist_discovery.h"
#include "launcher/title_page_support.h"

#include "sources/source_modules.h"
#include "support/temp_dir.h"

#include <QPointer>
#include <QUrl>

#include <functional>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// The details answer the page tests share. The rail test makes eight episodes of season 1 by
// replacing the bytes "episode_count": 2 in this text, so the spacing after the colon matters, and
// no other season may have a count beginning with 2, or it would change as well.
const char* kSeries = R"({"name": "Ostrel Show", "overview": "Two seasons of colours.", "first_air_date": "2011-04-17",
    "number_of_seasons": 2, "genres": [{"id": 18, "name": "Drama"}], "images": {"logos": []},
    "seasons": [{"season_number": 1, "name": "Season 1", "episode_count": 2},
                {"season_number": 2, "name": "Season 2", "episode_count": 1}]})";
// The two episodes differ in what they lack: the first has a runtime and no overview, the second
// an overview and no runtime. The first one's line is expected as "E1 · 42 min", which comes from
// the runtime given here.
const char* kSeasonOne = R"({"season_number": 1, "episodes": [
    {"episode_number": 1, "name": "Pilot", "runtime": 42},
    {"episode_number": 2, "name": "The Second", "overview": "Things happen."}]})";
// A season of one episode, so that switching to it also shows the singular "1 episode" in the
// count.
const char* kSeasonTwo = R"({"season_number": 2, "episodes": [{"episode_number": 1, "name": "Again"}]})";

// Builds an index entry as the playlist search would hold it, tied to the page's series by the
// TMDB id 1399 and by the normalized series title. The two have to agree with the answers scripted
// in SeriesRun. For source "m3u:shows", season 1, episode 2, the id is "m3u:shows:episode:1:2", so
// two episodes of one source don't collide.
CatalogEntry episodeRow(const QString& source, int season, int episode, const QString& path)
{
    CatalogEntry e;
    e.id = QStringLiteral("%1:episode:%2:%3").arg(source).arg(season).arg(episode);
    e.sourceId = source;
    e.mediaKind = MediaKind::episode;
    // Both numbers are padded to two digits with zeros: season 1, episode 2 gives "Ostrel Show
    // S01E02".
    e.title =
        QStringLiteral("Ostrel Show S%1E%2").arg(season, 2, 10, QLatin1Char('0')).arg(episode, 2, 10, QLatin1Char('0'));
    // The normalized title is the lowered display title, here "ostrel show s01e02", and the search
    // text repeats it. Changing the display title therefore changes what a search can match.
    e.normalizedTitle = e.title.toLower();
    e.searchTextNormalized = e.normalizedTitle;
    e.seriesTitle = QStringLiteral("Ostrel Show");
    e.normalizedSeriesTitle = QStringLiteral("ostrel show");
    e.tmdbId = QStringLiteral("1399");
    e.seriesId = 7;
    e.seasonNumber = season;
    e.episodeNumber = episode;
    // The tests compare the player's current URL with this same conversion of the path, so a
    // difference in how the URL is formed would fail them although the right file plays.
    e.streamUrl = QUrl::fromLocalFile(path).toString();
    e.protocol = StreamProtocol::progressive;
    e.lastIndexedAt = QDateTime::currentDateTimeUtc();
    return e;
}

// A progress row for the tests that call the progress functions directly. Position is given in
// seconds; `updated` is a bare count of microseconds that only has to order the rows among
// themselves, as 9 is newer than 4.
WatchProgressRecord row(int season, int episode, double position, bool completed, qint64 updated)
{
    WatchProgressRecord r;
    // The series key "tv:1" serves these direct calls, where no page looks the row up. Rows meant
    // for the opened page are keyed "tv:1399", as in the episodes rail test.
    r.key =
        WatchProgressKey{QStringLiteral("tmdb"), QStringLiteral("episode"), QStringLiteral("tv:1"), season, episode};
    // Seconds become whole microseconds: 30 gives 30,000,000. The duration below is 600 s for each
    // row made here, so 300 is half-way and 900 lies past the end.
    r.position = Micros(qint64(position * 1e6));
    r.duration = Micros(600'000'000);
    r.completed = completed;
    r.updatedAt = Micros(updated);
    return r;
}

// The choice is tested without a page: the function gets the series and its progress rows and
// answers a season, an episode and the kind of start. The page tests later see the same choice as
// the play control's label, such as "Resume S1E2".
TEST(SeriesPlayTarget, TheUnfinishedEpisodeElseTheOneAfterTheFurthestFinishedElseTheFirst)
{
    SeriesDetails series;
    // Season 0 comes first in the list and has episodes, so a choice that simply took the first
    // season would answer S0E1. Seasons 1 and 2 hold two episodes each, which makes S1E2 the last
    // of its season and S2E2 the last of the series.
    series.seasons = {{0, QStringLiteral("Specials"), 3}, {1, QStringLiteral("S1"), 2}, {2, QStringLiteral("S2"), 2}};
    const struct {
        const char* name;
        QList<WatchProgressRecord> rows;
        SeriesPlayTarget target;
    } cases[] = {
        {"nothing watched: episode 1 of the first season above 0", {}, {1, 1, SeriesPlayTargetKind::start}},
        {"left part-way", {row(1, 2, 30, false, 5)}, {1, 2, SeriesPlayTargetKind::resume}},
        {"queued at 0", {row(2, 1, 0, false, 5)}, {2, 1, SeriesPlayTargetKind::next}},
        {"the newest unfinished one",
         {row(1, 1, 30, false, 9), row(2, 1, 30, false, 4)},
         {1, 1, SeriesPlayTargetKind::resume}},
        {"after the furthest finished, across seasons",
         {row(1, 1, 600, true, 1), row(1, 2, 600, true, 2)},
         {2, 1, SeriesPlayTargetKind::next}},
        {"everything finished", {row(2, 2, 600, true, 1)}, {1, 1, SeriesPlayTargetKind::rewatch}},
    };
    // Some rows tell close cases apart. An unfinished row at 0 s is "next" and not "resume". Of
    // two unfinished rows the later update wins, 9 over 4, though S2E1 lies further on. With S1E1
    // and S1E2 finished, the next one crosses into S2E1. A single finished row on S2E2 is enough
    // for "rewatch" from S1E1, because nothing follows the furthest finished episode.
    for (const auto& c : cases) {
        // The numbers are added to the message by hand, so that a failure tells which episode was
        // chosen and not just that the targets differ.
        const SeriesPlayTarget got = seriesPlayTargetFor(series, c.rows);
        EXPECT_EQ(got, c.target) << c.name << ": S" << got.seasonNumber << "E" << got.episodeNumber;
    }
    // When season 0 is all there is, it is used after all: the preference for seasons above 0 must
    // not leave such a series without an episode to start.
    SeriesDetails specialsOnly;
    specialsOnly.seasons = {{0, QStringLiteral("Specials"), 3}};
    EXPECT_EQ(seriesPlayTargetFor(specialsOnly, {}), (SeriesPlayTarget{0, 1, SeriesPlayTargetKind::start}));
}

// The fraction is position over duration, held to at most 1: 300 s of 600 s gives 0.5, and 900 s
// of 600 s would be 1.5 but gives 1.0. In the other cases the answer is no value at all, which
// differs from a fraction of 0.
TEST(EpisodeProgress, AFractionOnlyForAStartedUnfinishedRowWithADuration)
{
    // The helper always sets a duration, so the row without one is made apart and its duration
    // taken away before the table copies it.
    WatchProgressRecord noDuration = row(1, 1, 30, false, 1);
    noDuration.duration.reset();
    WatchProgressRecord past = row(1, 1, 900, false, 1);
    const struct {
        const char* name;
        std::optional<WatchProgressRecord> row;
        std::optional<double> fraction;
    } cases[] = {
        {"no row", std::nullopt, std::nullopt},
        {"half-way", row(1, 1, 300, false, 1), 0.5},
        {"finished, even part-way", row(1, 1, 300, true, 1), std::nullopt},
        {"at 0", row(1, 1, 0, false, 1), std::nullopt},
        {"no duration", noDuration, std::nullopt},
        {"past the end", past, 1.0},
    };
    // The expected 0.5 and 1.0 are exact in binary, so plain equality is enough here; a case such
    // as 0.1 would need a tolerance.
    for (const auto& c : cases)
        EXPECT_EQ(episodeProgressFraction(c.row), c.fraction) << c.name;
}

// The filter's chips: each source of the ranked streams once, where its best stream ranks.
TEST(SourceFilter, EachSourceOnceInTheOrderItsBestStreamRanks)
{
    // Only the id and the name are filled in, the two values a filter entry is compared by here.
    // The rest of the candidate keeps its defaults.
    const auto stream = [](const char* source, const char* name) {
        PlaybackCandidate candidate;
        candidate.sourceId = QString::fromLatin1(source);
        candidate.sourceName = QString::fromLatin1(name);
        return candidate;
    };
    // The ranked list is walked in order and a source counts at its first stream. In the
    // interleaved case the ranks are xtream:p, m3u:a, xtream:p, addon:x; the third is a repeat,
    // which leaves xtream:p, m3u:a, addon:x. Neither the alphabet nor the number of streams moves
    // a source.
    const struct {
        const char* name;
        QList<PlaybackCandidate> ranked;
        QList<SourceFilterEntry> entries;
    } cases[] = {
        {"none", {}, {}},
        {"one source, two streams", {stream("m3u:a", "Films"), stream("m3u:a", "Films")}, {{"m3u:a", "Films"}}},
        {"interleaved sources",
         {stream("xtream:p", "Panel"), stream("m3u:a", "Films"), stream("xtream:p", "Panel"),
          stream("addon:x", "Add-on")},
         {{"xtream:p", "Panel"}, {"m3u:a", "Films"}, {"addon:x", "Add-on"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sourceFilterEntries(RankedCandidates{c.ranked}), c.entries) << c.name;
}

// A TV source row: how sure the match is in whole percent, and the doubt told below 0.9 only.
TEST(WhereToWatchRow, MatchScoreRoundsTheConfidenceAndDoubtStartsBelowNinety)
{
    // The cases sit on the edges: 0.9 itself carries no doubt while 0.89 does; 0.456 is 45.6
    // percent and rounds up to 46; 1.7 is held to 100. An unknown confidence reads "Match 0%" yet
    // has no doubt told, so the missing value has to be told apart from a low one before the
    // threshold is applied.
    const struct {
        const char* name;
        std::optional<double> confidence;
        QString match;
        QString uncertain;
    } cases[] = {
        {"certain", 1.0, QStringLiteral("Match 100%"), QString()},
        {"at the threshold", 0.9, QStringLiteral("Match 90%"), QString()},
        {"just below", 0.89, QStringLiteral("Match 89%"), QStringLiteral("Uncertain match")},
        {"rounded", 0.456, QStringLiteral("Match 46%"), QStringLiteral("Uncertain match")},
        {"out of range", 1.7, QStringLiteral("Match 100%"), QString()},
        {"unknown", std::nullopt, QStringLiteral("Match 0%"), QString()},
    };
    for (const auto& c : cases) {
        PlaybackCandidate candidate;
        candidate.candidateId = QStringLiteral("m3u:a:1");
        candidate.sourceId = QStringLiteral("m3u:a");
        candidate.sourceName = QStringLiteral("Films");
        candidate.label = QStringLiteral("Stream");
        candidate.qualityLabel = QStringLiteral("1080p");
        candidate.confidence = c.confidence;
        // The strings and the locale are passed in as English, so the expected texts don't depend
        // on the language of the machine running the test.
        const WhereToWatchSourceRow row =
            whereToWatchSourceRow(candidate, EnglishStrings::instance(), QLocale(QLocale::English));
        EXPECT_EQ(row.matchText(), c.match) << c.name;
        EXPECT_EQ(row.uncertain, c.uncertain) << c.name;
        // The same row is read again as a map of string keys. A key missing from a map gives an
        // empty value and not an error, so a renamed key would show up here as a wrong text.
        const QVariantMap shown = row.toVariant();
        EXPECT_EQ(shown.value(QStringLiteral("match")).toString(), c.match) << c.name;
        EXPECT_EQ(shown.value(QStringLiteral("id")).toString(), QStringLiteral("m3u:a:1")) << c.name;
        EXPECT_EQ(shown.value(QStringLiteral("sourceId")).toString(), QStringLiteral("m3u:a")) << c.name;
    }
}

// Hosts the series page and the player page in one small window over the scripted server. A test
// writes index entries or scripts other answers, calls openSeries, then drives the page by clicks,
// keys or its model. playingEpisode picks up the player's screen once an episode runs, and
// leavePlayer drops it and brings the page back. Items are found by their object names on each
// call, because the page is made again after the player.
class SeriesRun : public LiveChannelsRun {
public:
    // `sources`: the user's source list, when the test gives one.
    SeriesRun(const TempDir& files, std::shared_ptr<SourceSearchIndexStore> store,
              std::optional<SourceRecordList> sources = std::nullopt)
        : LiveChannelsRun(MpvEngine::headlessOptions(), overridesFor(files, store), std::move(sources))
        , index(std::move(store))
    {
        // The answers are scripted while the run is constructed, before a page can ask for them. A
        // test that needs something else for a path, such as a failure or a held answer, scripts
        // that path again before the request it is meant for.
        run.server.script("GET", "/tmdb/tv/1399", FakeResponse::json(kSeries));
        run.server.script("GET", "/tmdb/tv/1399/credits", FakeResponse::json("{}"));
        run.server.script("GET", "/tmdb/tv/1399/external_ids", FakeResponse::json(R"({"imdb_id": "tt0944947"})"));
        run.server.script("GET", "/tmdb/tv/1399/season/1", FakeResponse::json(kSeasonOne));
        run.server.script("GET", "/tmdb/tv/1399/season/2", FakeResponse::json(kSeasonTwo));
    }

    // Static because it is called while the base class is still being initialised, when this
    // object's own members don't exist yet. In the same initialiser list the store is first copied
    // into the overrides and then moved into `index`; the base comes before the members, so the
    // move cannot empty it too early.
    static std::vector<Override> overridesFor(const TempDir& files, std::shared_ptr<SourceSearchIndexStore> index)
    {
        // The source id given here is the one the index entries are written under, and the one the
        // play control test uses for its own source record.
        return playlistDiscoveryOverrides(files, std::move(index), QStringLiteral("m3u:shows"),
                                          QStringLiteral("Shows"));
    }

    // `themed`: the design theme follows the surface too, as the shell sets it.
    bool openSeries(const QString& surface, QSize size, bool themed = false)
    {
        // The root's `shown` decides which of the two loaders is active, and an inactive loader
        // destroys its page. A push of "/player" swaps the series page for the player; setting it
        // back makes a new series page. The navigator opens nothing else: it keeps a shell route
        // in `opened`, where the tests read it, and ignores goToLocation.
        if (!harness.loadData(R"(
import QtQuick
import Ostrel.Design
import Ostrel.Design.Focus
import Ostrel.Playback
Item {
    id: root
    property string surface
    property bool themed
    Component.onCompleted: if (root.themed) Theme.surface = root.surface
    property string shown: "series"
    property string opened
    // The shell's backdrop, which a TV page leaves uncovered while it loads.
    Rectangle { anchors.fill: parent; color: Theme.backdrop }
    readonly property QtObject navigator: QtObject {
        readonly property string surface: root.surface
        function push(location) { if (location === "/player") root.shown = "player" }
        function goOrPushShellRoute(location) { root.opened = location }
        function goToLocation(location) { }
        function back() { if (root.shown === "player") { root.shown = "series"; return true } return false }
        function canPopRoute() { return root.shown === "player" }
    }
    TvFocusShell {
        anchors.fill: parent
        tv: root.surface === "tv"
        RegionFocusGroup {
            anchors.fill: parent
            Loader {
                objectName: "page-loader"
                anchors.fill: parent
                focus: true
                active: root.shown === "series"
                source: "qrc:/Ostrel/Launcher/qml/SeriesDetailsScreen.qml"
                onLoaded: { item.route = { navigator: root.navigator, id: "1399", provider: "tmdb" }; forceActiveFocus() }
            }
        }
    }
    Loader {
        anchors.fill: parent
        active: root.shown === "player"
        source: "qrc:/Ostrel/Shell/qml/PlayerRoutePage.qml"
        onLoaded: { item.route = { navigator: root.navigator }; forceActiveFocus() }
    }
    ModalRouteLayer { anchors.fill: parent; z: 4 }
    // The notices of the page, as the app's root shows them.
    StatusNotice { anchors.fill: parent }
})",
                              {{QStringLiteral("surface"), surface}, {QStringLiteral("themed"), themed}}, size))
            return false;
        // Lets the loader finish before its status is read.
        harness.settle();
        QObject* loader = harness.find<QObject>(QStringLiteral("page-loader"));
        // A Loader's status 1 is Ready: the page's component was made. It says nothing about the
        // series' data, which comes later, so the tests go on to wait for an item such as an
        // episode card.
        return loader && loader->property("status").toInt() == 1;
    }
    // A missing item and an item without text both give an empty string, and a hidden item still
    // gives its text. Tests that care whether the text is on screen check visible() too.
    QString textOf(const QString& name)
    {
        QQuickItem* item = harness.find<QQuickItem>(name);
        return item ? item->property("text").toString() : QString();
    }
    bool click(const QString& name)
    {
        // Rows the page has just made again leave their old items to be deleted later, which the
        // scroll's wait may do: the item is looked up again once the page has scrolled.
        QPointer<QQuickItem> item = harness.find<QQuickItem>(name);
        // A hidden item is refused rather than clicked at, so a false here means that the control
        // isn't offered at the moment.
        if (!item || !item->isVisible())
            return false;
        scrollIntoView(item);
        // The QPointer turns null when the item is deleted during the scroll's wait. The new item
        // of the same name is then looked up and scrolled to, once; if that one goes as well, the
        // click gives up.
        if (!item) {
            item = harness.find<QQuickItem>(name);
            if (!item || !item->isVisible())
                return false;
            scrollIntoView(item);
            if (!item)
                return false;
        }
        // Waits for the entrance under the pointer to be over, since the centre computed next
        // would be off while the item still moves. The wait also ends when the item is deleted, so
        // that the check never gets a null item; the last test then tells the two endings apart.
        if (!waitUntil([&] { return !item || !QmlHarness::enteringUnderPointer(item); }) || !item)
            return false;
        // The centre is mapped through the item's parents, so scrolling and scaling are counted
        // in. The click is a real one at that point of the window: it reaches whatever lies on top
        // there, and a true result says that it was sent, not that this item took it.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(harness.window(), Qt::LeftButton, {}, centre.toPoint());
        harness.settle();
        return true;
    }
    // The page scrolls until the item is in the window, as a user would before clicking it.
    void scrollIntoView(QQuickItem* item)
    {
        // Items outside the page's scroller, such as those of a menu, a dialog or the notice, are
        // left where they are, as scrolling would not move them.
        auto* scroll = harness.find<QQuickItem>(QStringLiteral("series-detail:scroll"));
        if (!scroll || !scroll->isAncestorOf(item))
            return;
        // Both edges are measured from the top of the visible part, so a negative top is above the
        // view and a bottom beyond the scroller's height is below it.
        const qreal top = item->mapToItem(scroll, QPointF(0, 0)).y();
        const qreal bottom = item->mapToItem(scroll, QPointF(0, item->height())).y();
        const qreal contentY = scroll->property("contentY").toReal();
        // The scroll goes as far as needed plus 24. With contentY 300 and the item's top at -100,
        // the new contentY is 300 - 100 - 24 = 176, which puts the item 24 below the upper edge.
        // Near the start of the page the result is held at 0. An item already in view moves
        // nothing.
        if (top < 0)
            scroll->setProperty("contentY", std::max<qreal>(0, contentY + top - 24));
        else if (bottom > scroll->height())
            scroll->setProperty("contentY", contentY + bottom - scroll->height() + 24);
        harness.settle();
    }
    // The texts shown under an item, in the order of its children.
    QStringList shownTexts(const QString& name)
    {
        QStringList texts;
        // The walk goes depth first: an item's own text comes before those of its children. It is
        // a std::function so that it can call itself. A hidden item ends its branch, but a fully
        // transparent one doesn't, because visibility in Qt Quick doesn't include opacity.
        const std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
            if (!item->isVisible())
                return;
            if (item->inherits("QQuickText"))
                texts.append(item->property("text").toString());
            for (QQuickItem* child : item->childItems())
                collect(child);
        };
        // A name that isn't found gives an empty list, so a comparison with expected texts fails
        // plainly instead of crashing.
        if (QQuickItem* item = harness.find<QQuickItem>(name))
            collect(item);
        return texts;
    }
    bool visible(const QString& name)
    {
        // isVisible also takes the parents into account. It doesn't mean that the item is within
        // the window or opaque: a card scrolled out of view is still visible here.
        QQuickItem* item = harness.find<QQuickItem>(name);
        return item && item->isVisible();
    }
    // Answers an episode only when the engine is really playing and loading is over, which makes
    // it the condition to wait for before seeking or pausing.
    std::optional<int> playingEpisode()
    {
        QQuickItem* player = harness.find<QQuickItem>(QStringLiteral("player-route:screen"));
        // The lookup has a lasting effect: it stores the screen of the present player page, or
        // null when there is none. Code that uses run.screen relies on an earlier call that found
        // the player.
        screen = player ? player->property("screen").value<PlayerScreenModel*>() : nullptr;
        PlayerScaffoldState* state = screen ? screen->player() : nullptr;
        if (!state || !state->engine() || !state->engine()->isPlaying() || state->isLoading())
            return std::nullopt;
        const PlaybackRequest current = state->currentRequest();
        return current.progressKey ? current.progressKey->episodeNumber : std::nullopt;
    }
    void leavePlayer()
    {
        // Switching `shown` makes the loader destroy the player page. The screen pointer was taken
        // from that page, so it is cleared at once and not left pointing at something gone.
        harness.root()->setProperty("shown", QStringLiteral("series"));
        screen = nullptr;
        // Both ends are waited for: the app no longer has a current playback, and the server no
        // longer has live leases. Without this, the next start could meet what is left of the last
        // one.
        waitUntil([this] { return !run.container->read(currentPlaybackState) && run.server.liveLeases().isEmpty(); },
                  5000);
    }

    SeriesPageModel* series()
    {
        // The model is asked of the page each time. A pointer kept across the player page would
        // belong to a series page that has since been destroyed.
        QQuickItem* page = harness.find<QQuickItem>(QStringLiteral("route:series"));
        return page ? page->property("series").value<SeriesPageModel*>() : nullptr;
    }
    // The index counts the shown season's episodes from 0, so optionsOf(0) is episode 1, while
    // chooseOption and the object names use the episode number. The page must be open, because the
    // model is used without a check.
    QStringList optionsOf(int index)
    {
        QStringList names;
        for (const QVariant& entry : series()->episodeOptions(index))
            names.append(entry.toMap().value(QStringLiteral("option")).toString());
        return names;
    }
    bool focused(const QString& name)
    {
        // Reads the page items' own `focused` property rather than Qt's active focus. An item
        // without that property, like a missing one, counts as not focused.
        QQuickItem* item = harness.find<QQuickItem>(name);
        return item && item->property("focused").toBool();
    }
    // OK held down past the hold time, then let go.
    // OK held as on a remote: the key repeats while it is down.
    void holdOk()
    {
        // The key goes down and stays down for 700 ms, then four repeats follow 40 ms apart before
        // the release, about 860 ms in all. The repeats and the release arrive when the options
        // may already be open, so the check after this call also shows that the rest of the same
        // press neither picks an entry nor closes the menu.
        QTest::keyPress(harness.window(), Qt::Key_Return);
        QTest::qWait(700);
        for (int i = 0; i < 4; ++i) {
            // The last argument marks the event as an automatic repeat, which is how a held key
            // differs from several presses. It is sent straight to the window, where Qt passes it
            // on to the focused item.
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
            QCoreApplication::sendEvent(harness.window(), &repeat);
            QTest::qWait(40);
        }
        QTest::keyRelease(harness.window(), Qt::Key_Return);
        harness.settle();
    }
    QString notice()
    {
        // A notice that has gone but whose item still holds its words gives an empty string, so an
        // old message isn't taken for a new one.
        QQuickItem* text = harness.find<QQuickItem>(QStringLiteral("status-notice:text"));
        return text && text->isVisible() ? text->property("text").toString() : QString();
    }
    // Opens the options of the episode card by its control and picks one.
    bool chooseOption(int episode, const QString& option)
    {
        // The object name fixes season 1, so this helper works while that season is shown; the
        // episode is given by its number, not its index.
        QQuickItem* card = harness.find<QQuickItem>(QStringLiteral("episode:s1e%1").arg(episode));
        if (!card)
            return false;
        scrollIntoView(card);
        // A card still early in its entrance is not hovered yet.
        if (!waitUntil([&] { return !QmlHarness::enteringUnderPointer(card); }))
            return false;
        // Away first: a pointer that stays where the closed menu was hovers nothing.
        QTest::mouseMove(harness.window(), QPoint(1, 1));
        // The pointer enters the card 60 below its top, at mid-width, so that the card is hovered
        // before its options control is looked for. click() refuses a control that isn't visible.
        QTest::mouseMove(harness.window(), card->mapToScene(QPointF(card->width() / 2, 60)).toPoint());
        harness.settle();
        // The order matters and each step depends on the one before: the control opens the menu,
        // the menu must be showing, and then its entry is clicked. The first failure stops the
        // rest and gives false.
        return click(QStringLiteral("episode-options:%1").arg(episode)) && visible(QStringLiteral("episode-options")) &&
               click(QStringLiteral("episode-option:") + option);
    }

    // The same store that discovery searches, kept so that a test can write entries after the run
    // is made.
    std::shared_ptr<SourceSearchIndexStore> index;
};

// One season of two episodes in the playlist "m3u:shows"; answers the second one's file.
QString writeTwoEpisodes(SeriesRun& run)
{
    // Two different films stand for the two episodes, so the URL the player reports proves which
    // one was started.
    const QString first = MediaFixtures::shared().mp4RedOverBlue(30);
    const QString second = MediaFixtures::shared().mp4TwoAudio(30);
    // The write is waited for before the function returns. The callers open the page afterwards,
    // so its search for a stream finds the entries already there.
    ostrel::test::waitFor(run.index->writeEpisodeEntries(
        QStringLiteral("m3u:shows"),
        {episodeRow(QStringLiteral("m3u:shows"), 1, 1, first), episodeRow(QStringLiteral("m3u:shows"), 1, 2, second)}));
    return second;
}

TEST(SeriesPage, AnEpisodePlaysFromThePageAndThePageFollowsWhereTheViewerIs)
{
    // This test really plays its files, and the fixtures need ffmpeg to make them; without it the
    // test is skipped and not failed.
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    // The directory is declared before the run and so destroyed after it, as the run's index and
    // user data files lie inside.
    TempDir files;
    SeriesRun run(files,
                  std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
    const QString second = writeTwoEpisodes(run);

    ASSERT_TRUE(run.openSeries(QStringLiteral("desktop"), QSize(1280, 1100))) << qPrintable(run.harness.errors());
    // The second card is the sign that the season's list has come; the texts checked next depend
    // on it.
    ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("episode:s1e2")); }));
    // Nothing is watched yet, so the target is the start of season 1 and the label says "Play",
    // not "Resume".
    EXPECT_EQ(run.textOf(QStringLiteral("series:play")), QStringLiteral("Play S1E1"));
    EXPECT_EQ(run.textOf(QStringLiteral("series:episode-count")), QStringLiteral("2 episodes"));
    EXPECT_TRUE(run.visible(QStringLiteral("season:2"))) << "two seasons: the chips show";
    EXPECT_EQ(run.textOf(QStringLiteral("desktop-detail:meta")), QStringLiteral("Series · 2011 · 2 seasons · Drama"));
    // One header line: the title, the season chips, then the count.
    const auto box = [&](const QString& name) {
        // Gives a rectangle in window coordinates, so that items with different parents can be
        // compared. A missing item gives an empty rectangle.
        QQuickItem* item = run.harness.find<QQuickItem>(name);
        return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
    };
    const QRectF title = box(QStringLiteral("home:row:episodes:title"));
    const QRectF firstChip = box(QStringLiteral("season:1"));
    const QRectF lastChip = box(QStringLiteral("season:2"));
    const QRectF count = box(QStringLiteral("series:episode-count"));
    // The order is read from the edges, title before first chip and last chip before count, and
    // the common line from the vertical centres, which may differ by 2 because the items have
    // different heights.
    EXPECT_GT(firstChip.left(), title.right());
    EXPECT_GT(count.left(), lastChip.right());
    EXPECT_NEAR(firstChip.center().y(), title.center().y(), 2);
    EXPECT_NEAR(count.center().y(), title.center().y(), 2);
    // The up-next episode says so on its picture, not in its line.
    ASSERT_TRUE(run.visible(QStringLiteral("episode-upnext:1")));
    EXPECT_FALSE(run.visible(QStringLiteral("episode-upnext:2")));
    // The runtime from the season's answer ends the line, with no word about being next.
    EXPECT_EQ(run.textOf(QStringLiteral("episode-meta:1")), QStringLiteral("E1 · 42 min"));
    const QRectF badge = box(QStringLiteral("episode-upnext:1"));
    const QRectF card = box(QStringLiteral("episode:s1e1"));
    // The badge sits 10 in from the card's left and top edges.
    EXPECT_DOUBLE_EQ(badge.left() - card.left(), 10);
    EXPECT_DOUBLE_EQ(badge.top() - card.top(), 10);
    // The page's entrance has run its 1.04 s.
    QTest::qWait(1100);
    run.shot(QStringLiteral("SeriesPage"), QStringLiteral("desktop-ready"));

    // The second episode, chosen on the page, plays from its file; stopped part-way, the play
    // control resumes it.
    ASSERT_TRUE(run.click(QStringLiteral("episode:s1e2")));
    // Besides waiting for episode 2 to run, this call sets run.screen, which the following lines
    // use.
    ASSERT_TRUE(run.waitUntil([&] { return run.playingEpisode() == 2; })) << run.playerState();
    EXPECT_EQ(run.screen->player()->currentRequest().url, QUrl::fromLocalFile(second).toString());
    // Ten seconds into a film of 30 is clearly begun and far from finished, so the stored progress
    // is one to resume. The pause right after the seek keeps the position there; the wait allows a
    // second of difference and requires the engine to have stopped.
    run.screen->seekToSeconds(10);
    run.screen->togglePlay();
    ASSERT_TRUE(run.waitUntil([&] {
        return std::abs(run.screen->positionSeconds() - 10) < 1.0 && !run.screen->player()->engine()->isPlaying();
    }));
    run.leavePlayer();
    // The progress is saved after the player has gone and the page is new, so the label may first
    // be another one. Waiting for the final text covers both.
    ASSERT_TRUE(run.waitUntil([&] {
        return run.textOf(QStringLiteral("series:play")) == QStringLiteral("Resume S1E2");
    })) << run.textOf(QStringLiteral("series:play")).toStdString();
    run.shot(QStringLiteral("SeriesPage"), QStringLiteral("desktop-resume"));

    // Clearing the progress brings the play control back to the first episode.
    ASSERT_TRUE(run.click(QStringLiteral("detail:clearProgress")));
    // With its row cleared, S1E2 no longer counts as unfinished, and the choice falls back to the
    // first episode.
    ASSERT_TRUE(
        run.waitUntil([&] { return run.textOf(QStringLiteral("series:play")) == QStringLiteral("Play S1E1"); }));

    // The other season's chip shows its episodes.
    ASSERT_TRUE(run.click(QStringLiteral("season:2")));
    ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("episode:s2e1")); }));
    EXPECT_EQ(run.textOf(QStringLiteral("series:episode-count")), QStringLiteral("1 episode"));
    // The page was made again on the way back from the player: its picture once it has entered.
    ASSERT_TRUE(run.waitUntil(
        [&] { return QmlHarness::drawnWhole(run.harness.find<QQuickItem>(QStringLiteral("series:episodes"))); }));
    run.shot(QStringLiteral("SeriesPage"), QStringLiteral("desktop-season-2"));
}

TEST(SeriesPage, EpisodeOptionsMarkTheSeasonAndWhereToWatchPlaysTheStreamPicked)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    TempDir files;
    SeriesRun run(files,
                  std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
    // The second file's URL is kept to prove at the end which stream "View sources" started.
    const QString second = writeTwoEpisodes(run);
    ASSERT_TRUE(run.openSeries(QStringLiteral("desktop"), QSize(1280, 1100))) << qPrintable(run.harness.errors());
    ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("episode:s1e2")); }));

    // Episode 1 has no "earlier episodes" entry; nothing begun has no restart.
    EXPECT_EQ(run.optionsOf(0), (QStringList{QStringLiteral("toggleWatched"), QStringLiteral("seasonWatched"),
                                             QStringLiteral("sources")}));
    // Episode 2 has one before it, so "previousWatched" appears between the other two marks. The
    // order is compared too, since the TV test reaches an entry by counting key presses.
    EXPECT_EQ(run.optionsOf(1), (QStringList{QStringLiteral("toggleWatched"), QStringLiteral("previousWatched"),
                                             QStringLiteral("seasonWatched"), QStringLiteral("sources")}));

    // The first episode's menu hangs over the second one's card: a click on it is the menu's
    // only, and does not play the episode beneath.
    ASSERT_TRUE(run.chooseOption(1, QStringLiteral("toggleWatched")));
    ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("episode-watched:1")); }));
    // A click that fell through to the card would take a moment to show. The pause gives it that
    // time, as the two checks after it would pass too easily if made at once.
    QTest::qWait(300);
    EXPECT_EQ(run.harness.root()->property("shown").toString(), QStringLiteral("series"));
    EXPECT_FALSE(run.run.container->read(currentPlaybackState));
    // The mark is taken off again through the model, with index 0 for episode 1. The season must
    // be unmarked for the next step, whose notice counts two episodes marked.
    run.series()->runEpisodeOption(0, QStringLiteral("toggleWatched"));
    ASSERT_TRUE(run.waitUntil([&] { return !run.visible(QStringLiteral("episode-watched:1")); }));

    // The entry is chosen from episode 2 and marks episode 1 as well: the whole season, not the
    // episodes from there on.
    ASSERT_TRUE(run.chooseOption(2, QStringLiteral("seasonWatched")));
    ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("episode-watched:2")); }));
    EXPECT_TRUE(run.visible(QStringLiteral("episode-watched:1")));
    EXPECT_TRUE(run.waitUntil([&] { return run.notice() == QStringLiteral("2 episodes marked as watched"); }))
        << run.notice().toStdString();
    // The first option of a watched episode offers the opposite action under the same option name,
    // so the label is what has to change.
    EXPECT_EQ(run.series()->episodeOptions(0).first().toMap().value(QStringLiteral("label")).toString(),
              QStringLiteral("Mark unwatched"));
    QTest::qWait(1100); // the sections' entrance
    run.shot(QStringLiteral("SeriesPage"), QStringLiteral("desktop-season-watched"));
    // Marked again: nothing is left to mark.
    run.series()->runEpisodeOption(0, QStringLiteral("seasonWatched"));
    ASSERT_TRUE(run.waitUntil([&] { return run.notice() == QStringLiteral("Already all watched"); }))
        << run.notice().toStdString();
    // On a watched episode the toggle unmarks, and just that episode: the mark on the other one
    // isn't touched by this call.
    run.series()->runEpisodeOption(0, QStringLiteral("toggleWatched"));
    ASSERT_TRUE(run.waitUntil([&] { return !run.visible(QStringLiteral("episode-watched:1")); }));
    EXPECT_EQ(run.notice(), QStringLiteral("S1 E1 marked as unwatched"));

    // "View sources" lists the episode's stream; the one picked plays.
    ASSERT_TRUE(run.chooseOption(2, QStringLiteral("sources")));
    ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("detail:source:0")); }));
    // A dialog at most 640 wide and 0.82 of the window high, come in whole.
    QQuickItem* card = run.harness.find<QQuickItem>(QStringLiteral("detail:where-to-watch-card"));
    ASSERT_TRUE(card);
    // Opacity and scale both have to reach 1 first. Until then the dialog is still coming in, and
    // its source row would be clicked while moving.
    ASSERT_TRUE(run.waitUntil([&] { return card->opacity() == 1.0 && card->scale() == 1.0; }));
    // The window is 1280 wide, so the limit of 640 applies and not the room available. The height
    // may be less than its limit of 0.82 × 1100 = 902, hence the different comparison.
    EXPECT_EQ(card->width(), 640);
    EXPECT_LE(card->height(), 0.82 * run.harness.window()->height());
    EXPECT_EQ(card->property("radius").toDouble(), 24);
    run.shot(QStringLiteral("SeriesPage"), QStringLiteral("desktop-episode-sources"));
    ASSERT_TRUE(run.click(QStringLiteral("detail:source:0")));
    // Playing from the sources dialog goes the same way as from the card: the request must carry
    // the episode's number and the second file's URL.
    ASSERT_TRUE(run.waitUntil([&] { return run.playingEpisode() == 2; })) << run.playerState();
    EXPECT_EQ(run.screen->player()->currentRequest().url, QUrl::fromLocalFile(second).toString());
    run.leavePlayer();
}

// Signed out, an episode's marks ask to sign in through the app's notice, whose action opens the account.
TEST(SeriesPage, SignedOutAnEpisodesMarkAsksToSignInAndTheNoticeOpensTheAccount)
{
    // No stream is needed, so nothing is written to the index and no ffmpeg is asked for; the
    // episodes come from the scripted metadata alone.
    TempDir files;
    SeriesRun run(files,
                  std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
    // The session is ended before the page opens, so the page starts signed out and doesn't have
    // to follow a change.
    run.run.container->notifier(accountSessionState).setSession(std::nullopt);
    ASSERT_TRUE(run.openSeries(QStringLiteral("desktop"), QSize(1280, 1100))) << qPrintable(run.harness.errors());
    ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("episode:s1e1")); }));
    run.series()->runEpisodeOption(0, QStringLiteral("toggleWatched"));
    ASSERT_TRUE(run.waitUntil([&] { return run.notice() == QStringLiteral("Sign in to keep a list of your own."); }))
        << run.notice().toStdString();
    EXPECT_EQ(run.textOf(QStringLiteral("status-notice:action")), QStringLiteral("Log in"));
    // Asking to sign in replaces the mark: the episode must not look watched when nothing could be
    // stored for an account.
    EXPECT_FALSE(run.visible(QStringLiteral("episode-watched:1")));
    ASSERT_TRUE(run.click(QStringLiteral("status-notice:action")));
    // The host's navigator keeps the route it was asked to open, which is how the test sees the
    // account page being requested without having one. The notice closes with its action.
    EXPECT_EQ(run.harness.root()->property("opened").toString(), QStringLiteral("/settings/account"));
    EXPECT_FALSE(run.visible(QStringLiteral("status-notice:card")));
}

TEST(SeriesPage, OnAPhoneTheBodyFollowsTheHeaderAndAnEpisodesSourcesShowItsCode)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    const QString first = MediaFixtures::shared().mp4RedOverBlue(30);
    TempDir files;
    SeriesRun run(files,
                  std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
    // Just the first episode has a stream here. The second still gets its row, as the list follows
    // the season's metadata and not the index.
    ostrel::test::waitFor(run.index->writeEpisodeEntries(QStringLiteral("m3u:shows"),
                                                         {episodeRow(QStringLiteral("m3u:shows"), 1, 1, first)}));
    ASSERT_TRUE(run.openSeries(QStringLiteral("mobile"), QSize(412, 915))) << qPrintable(run.harness.errors());
    ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("episode:s1e2")); }));
    EXPECT_TRUE(run.visible(QStringLiteral("series:mobile-body")));
    // The phone's header (this series has no poster, so its title stands in the poster's place).
    EXPECT_TRUE(run.visible(QStringLiteral("mobile-detail:header")));
    EXPECT_TRUE(run.visible(QStringLiteral("mobile-detail:title-block")));
    EXPECT_FALSE(run.visible(QStringLiteral("detail:poster")));
    EXPECT_FALSE(run.visible(QStringLiteral("series:header"))) << "the desktop header is not the phone's";
    EXPECT_FALSE(run.visible(QStringLiteral("series:backdrop"))) << "nor its backdrop";
    EXPECT_EQ(run.textOf(QStringLiteral("series:play-mobile")), QStringLiteral("Play S1E1"));
    QTest::qWait(1100);
    run.shot(QStringLiteral("SeriesPage"), QStringLiteral("mobile-ready"));
    // Scrolled to its end, the page leaves the bottom inset and 32 under its last part.
    {
        // The loader's item is the page itself, whose bottom inset is set by hand in place of the
        // one a phone would give.
        QObject* page = run.harness.find<QObject>(QStringLiteral("page-loader"))->property("item").value<QObject*>();
        QQuickItem* scroll = run.harness.find<QQuickItem>(QStringLiteral("series-detail:scroll"));
        ASSERT_TRUE(page && scroll);
        // Two insets show that the space grows with the inset: 0 leaves 32 under the column and 20
        // leaves 52. A fixed margin would pass one of them and fail the other.
        for (const qreal inset : {0.0, 20.0}) {
            page->setProperty("safeBottom", inset);
            run.harness.settle();
            QQuickItem* column = scroll->property("contentItem").value<QQuickItem*>()->childItems().first();
            EXPECT_NEAR(scroll->property("contentHeight").toDouble() - column->height(), inset + 32, 0.01);
        }
        // The inset goes back to 0 so that the layout measured next is the plain one.
        page->setProperty("safeBottom", 0);
        run.harness.settle();
    }
    // The film's header: 0.52 of the screen's height, the poster and title 16 above its foot, the
    // backdrop at half the scroll's speed, the title gone under the pinned bar at the end.
    QQuickItem* header = run.harness.find<QQuickItem>(QStringLiteral("mobile-detail:header"));
    QQuickItem* block = run.harness.find<QQuickItem>(QStringLiteral("mobile-detail:header-block"));
    QQuickItem* backdrop = run.harness.find<QQuickItem>(QStringLiteral("detail:backdrop"));
    QQuickItem* body = run.harness.find<QQuickItem>(QStringLiteral("series:mobile-body"));
    QQuickItem* scroll = run.harness.find<QQuickItem>(QStringLiteral("series-detail:scroll"));
    QQuickItem* bar = run.harness.find<QQuickItem>(QStringLiteral("mobile-detail:bar"));
    ASSERT_TRUE(header && block && backdrop && body && scroll && bar);
    // Scene rectangles include the scroll, so header, backdrop and body can be compared while the
    // page moves.
    const auto scene = [](QQuickItem* item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    };
    // With a window 915 high the header is 475.8. The title block then ends at 459.8 and the body
    // begins at 491.8, 16 on either side of the header's foot.
    EXPECT_DOUBLE_EQ(header->height(), 0.52 * 915);
    EXPECT_DOUBLE_EQ(scene(block).bottom(), scene(header).bottom() - 16);
    EXPECT_NEAR(scene(body).top(), scene(header).bottom() + 16, 0.01) << "the body 16 below the header";
    EXPECT_DOUBLE_EQ(scene(backdrop).height(), header->height());
    EXPECT_EQ(run.textOf(QStringLiteral("detail:title")), QStringLiteral("Ostrel Show"));
    EXPECT_TRUE(run.visible(QStringLiteral("detail:favorite-mobile")));
    EXPECT_FALSE(bar->isVisible());
    // After 200 of scroll the backdrop stands at -100 and not at -200, as it moves half as far as
    // the content.
    scroll->setProperty("contentY", 200);
    run.harness.settle();
    EXPECT_DOUBLE_EQ(scene(backdrop).top(), -100) << "half the scroll's speed";
    // At 420 the header, 475.8 high, is almost gone. The title block has faded out completely and
    // the bar has taken its place, so the title isn't shown twice.
    scroll->setProperty("contentY", 420);
    run.harness.settle();
    EXPECT_NEAR(block->opacity(), 0.0, 1e-9);
    EXPECT_TRUE(bar->isVisible());
    run.shot(QStringLiteral("SeriesPage"), QStringLiteral("mobile-collapsed"));
    // Back at the top, since the rows and the header's menu are used from here on.
    scroll->setProperty("contentY", 0);
    run.harness.settle();

    // A watched row: its still dimmed under a check; the second's title may take two lines.
    EXPECT_FALSE(run.visible(QStringLiteral("detail:more-options"))) << "nothing to clear yet";
    // The mark is set through the model, because this part is about how a watched row looks and
    // not about the menu.
    run.series()->runEpisodeOption(0, QStringLiteral("toggleWatched"));
    ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("episode-watched:1")); }));
    QQuickItem* still = run.harness.find<QQuickItem>(QStringLiteral("episode-still:1"));
    QQuickItem* title = run.harness.find<QQuickItem>(QStringLiteral("episode-title:2"));
    ASSERT_TRUE(still && title);
    EXPECT_DOUBLE_EQ(still->opacity(), 0.45);
    EXPECT_EQ(title->property("maximumLineCount").toInt(), 2);
    QQuickItem* options = run.harness.find<QQuickItem>(QStringLiteral("episode-options:1"));
    ASSERT_TRUE(options);
    EXPECT_EQ(options->property("icon").toString(), QStringLiteral("icon.more"));
    EXPECT_DOUBLE_EQ(options->width(), 44);
    run.shot(QStringLiteral("SeriesPage"), QStringLiteral("mobile-watched-row"));
    // A row gives way under the finger while it is pressed, and comes back once the finger
    // slides off (which opens nothing).
    {
        QQuickItem* row = run.harness.find<QQuickItem>(QStringLiteral("episode:s1e2"));
        ASSERT_TRUE(row);
        run.scrollIntoView(row);
        const QPoint point = row->mapToScene(QPointF(row->width() / 3, row->height() / 2)).toPoint();
        // Press and release are sent apart, so that the state in between can be seen: the row
        // shrinks to 0.96 while held.
        QTest::mousePress(run.harness.window(), Qt::LeftButton, {}, point);
        EXPECT_TRUE(run.waitUntil([&] { return std::abs(row->scale() - 0.96) < 1e-6; })) << row->scale();
        const QPoint away = point + QPoint(0, 120);
        // The pointer leaves in two moves, 60 and then 120 below the press, so the row sees a
        // movement and not a jump. The release comes when the scale is back at 1, and outside the
        // row, where it is no tap.
        QTest::mouseMove(run.harness.window(), point + QPoint(0, 60));
        QTest::mouseMove(run.harness.window(), away);
        EXPECT_TRUE(run.waitUntil([&] { return row->scale() == 1.0; })) << row->scale();
        QTest::mouseRelease(run.harness.window(), Qt::LeftButton, {}, away);
        run.harness.settle();
    }
    // "More options" in the header holds "Clear progress", which takes the mark away.
    ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("detail:more-options")); }));
    ASSERT_TRUE(run.click(QStringLiteral("detail:more-options")));
    ASSERT_TRUE(run.visible(QStringLiteral("detail:more-option:clearProgress")));
    run.shot(QStringLiteral("SeriesPage"), QStringLiteral("mobile-more-options"));
    ASSERT_TRUE(run.click(QStringLiteral("detail:more-option:clearProgress")));
    // The cleared mark is waited for, as it goes through the user data store; the menu must be
    // closed by then.
    ASSERT_TRUE(run.waitUntil([&] { return !run.visible(QStringLiteral("episode-watched:1")); }));
    EXPECT_FALSE(run.visible(QStringLiteral("detail:more-menu")));

    // The row's options control opens the menu; "View sources" the episode's sheet.
    ASSERT_TRUE(run.click(QStringLiteral("episode-options:1")));
    ASSERT_TRUE(run.visible(QStringLiteral("episode-options")));
    EXPECT_TRUE(run.visible(QStringLiteral("episode-options:title")));
    EXPECT_EQ(run.textOf(QStringLiteral("episode-options:title")), QStringLiteral("Episode options"));
    run.shot(QStringLiteral("SeriesPage"), QStringLiteral("mobile-episode-options"));
    ASSERT_TRUE(run.click(QStringLiteral("episode-option:sources")));
    // The sheet's rows appear once discovery has found the stream, so the episode's code is
    // checked after the first of them.
    ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("detail:source:0")); }));
    EXPECT_TRUE(run.visible(QStringLiteral("detail:where-to-watch-episode")));
    run.shot(QStringLiteral("SeriesPage"), QStringLiteral("mobile-episode-sources"));
}

TEST(SeriesPage, OnTvHoldingOkOnAnEpisodeOpensItsOptionsWalkedByArrowKeysAndClearingAsksFirst)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    const QString first = MediaFixtures::shared().mp4RedOverBlue(30);
    TempDir files;
    SeriesRun run(files,
                  std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
    // The entry is written before the page opens. Episode 2 has no stream, yet it can still be
    // marked as watched.
    ostrel::test::waitFor(run.index->writeEpisodeEntries(QStringLiteral("m3u:shows"),
                                                         {episodeRow(QStringLiteral("m3u:shows"), 1, 1, first)}));
    ASSERT_TRUE(run.openSeries(QStringLiteral("tv"), QSize(1920, 1080), true)) << qPrintable(run.harness.errors());
    ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("episode:s1e2")); }));
    // The play control takes the focus by itself when the page is ready. Keys sent before that
    // would start from some other place, so the test waits.
    ASSERT_TRUE(run.waitUntil([&] { return run.focused(QStringLiteral("series:play")); }));
    run.harness.sendKey(Qt::Key_Right);
    EXPECT_TRUE(run.focused(QStringLiteral("detail:sources")));
    QTest::qWait(1100);
    run.shot(QStringLiteral("SeriesPage"), QStringLiteral("tv-ready"));
    // "Hold OK for options" sits in the row's header, 24 px after the season strip.
    QQuickItem* hint = run.harness.find<QQuickItem>(QStringLiteral("series:options-hint"));
    QQuickItem* strip = run.harness.find<QQuickItem>(QStringLiteral("series:season-strip"));
    QQuickItem* episodes = run.harness.find<QQuickItem>(QStringLiteral("series:episodes-rail"));
    ASSERT_TRUE(hint && strip && episodes);
    ASSERT_TRUE(hint->isVisible());
    // The rectangles are taken in scene coordinates, because hint, strip and rail don't share a
    // parent. The hint must be level with the strip within 2 and must end above the rail's top.
    const QRectF hintRect = hint->mapRectToScene(hint->boundingRect());
    const QRectF stripRect = strip->mapRectToScene(strip->boundingRect());
    EXPECT_NEAR(hintRect.center().y(), stripRect.center().y(), 2);
    EXPECT_NEAR(hintRect.left(), stripRect.right() + 24, 1);
    EXPECT_LE(hintRect.bottom(), episodes->mapRectToScene(episodes->boundingRect()).top());
    EXPECT_FALSE(run.visible(QStringLiteral("series:episode-count")));
    // The title area's line: the kind, the year, the season count, the rating, then the genres.
    EXPECT_EQ(run.shownTexts(QStringLiteral("detail:meta")),
              (QStringList{QStringLiteral("Series"), QStringLiteral("·  2011"), QStringLiteral("·  2 seasons"),
                           QStringLiteral("Drama")}));

    // A season still loading keeps the row's height with the loader, and no hint until its
    // episodes are listed.
    run.run.server.script("GET", "/tmdb/tv/1399/season/2",
                          FakeResponse::json(kSeasonTwo).withHeadGate(QByteArrayLiteral("season-2")));
    // Down is pressed at most three times, until one of the two chips has the focus. The limit
    // ends the loop if the focus never gets there, and the check after it then fails.
    for (int i = 0; i < 3 && !run.focused(QStringLiteral("season:1")) && !run.focused(QStringLiteral("season:2")); ++i)
        run.harness.sendKey(Qt::Key_Down);
    // Down may land on either chip; from the first one, a step to the right reaches the second.
    if (run.focused(QStringLiteral("season:1")))
        run.harness.sendKey(Qt::Key_Right);
    ASSERT_TRUE(run.focused(QStringLiteral("season:2")));
    run.harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("series:episodes-loading")); }));
    // The loader has the same height as in the test of failed seasons, so what lies below the row
    // doesn't jump when the episodes come.
    EXPECT_EQ(run.harness.find<QQuickItem>(QStringLiteral("series:episodes-loading"))->height(), 308);
    EXPECT_FALSE(run.visible(QStringLiteral("series:options-hint")));
    // The server has held the answer until now, which makes the loading state last as long as the
    // checks need. From here the episodes may arrive.
    run.run.server.http().release(QByteArrayLiteral("season-2"));
    ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("episode:s2e1")); }));
    EXPECT_TRUE(run.visible(QStringLiteral("series:options-hint")));
    EXPECT_FALSE(run.visible(QStringLiteral("series:episodes-loading")));
    // Back to season 1, whose first episode the rest of the test works on.
    run.harness.sendKey(Qt::Key_Left);
    ASSERT_TRUE(run.focused(QStringLiteral("season:1")));
    run.harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("episode:s1e1")); }));

    // Down from the action row reaches the episodes; OK held opens the first one's options.
    for (int i = 0; i < 4 && !run.focused(QStringLiteral("episode:s1e1")); ++i)
        run.harness.sendKey(Qt::Key_Down);
    ASSERT_TRUE(run.focused(QStringLiteral("episode:s1e1")));
    // The focused card, grown, stays whole inside its row.
    QTest::qWait(400);
    QQuickItem* card = run.harness.find<QQuickItem>(QStringLiteral("episode:s1e1"));
    QQuickItem* rail = run.harness.find<QQuickItem>(QStringLiteral("series:episodes-rail"));
    ASSERT_TRUE(card && rail);
    // The ring grows with the card, so its scene rectangle tells the card's real extent.
    // card->width() is the width before scaling, which is why the ring's must be larger.
    QQuickItem* ring = card->findChild<QQuickItem*>(QStringLiteral("focus-ring"));
    ASSERT_TRUE(ring);
    const QRectF grown = ring->mapRectToScene(ring->boundingRect());
    EXPECT_GT(grown.width(), card->width());
    // A rail that clips would cut off a ring reaching beyond it, so the whole grown rectangle has
    // to lie inside.
    EXPECT_TRUE(rail->mapRectToScene(rail->boundingRect()).contains(grown))
        << grown.x() << "," << grown.y() << " in " << rail->mapRectToScene(rail->boundingRect()).x() << ","
        << rail->mapRectToScene(rail->boundingRect()).y();
    run.shot(QStringLiteral("SeriesPage"), QStringLiteral("tv-episode-focused"));
    run.holdOk();
    ASSERT_TRUE(run.visible(QStringLiteral("episode-options")));
    EXPECT_EQ(run.harness.find<QQuickItem>(QStringLiteral("episode-options:heading"))->property("text").toString(),
              QStringLiteral("S1 E1 · Pilot"));
    run.shot(QStringLiteral("SeriesPage"), QStringLiteral("tv-episode-options"));
    // The second entry of episode 1 marks the season.
    run.harness.sendKey(Qt::Key_Down);
    // One step down from the first entry: episode 1 has no entry for earlier episodes, so its list
    // is the toggle, then the season. The mark on episode 2 proves that the season was marked and
    // not just the focused episode.
    run.harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("episode-watched:2")); }));
    EXPECT_FALSE(run.visible(QStringLiteral("episode-options")));
    // The keys are back on the card the options were opened from, made again with its mark.
    EXPECT_TRUE(run.waitUntil([&] { return run.focused(QStringLiteral("episode:s1e1")); }));
    // The rows are made again for the new marks, and the focus could be lost a moment after it
    // came back. The pause and the second check make sure that it stays.
    QTest::qWait(300);
    EXPECT_TRUE(run.focused(QStringLiteral("episode:s1e1")));
    // The toast is read from the app's state. Its title names the series, and its message counts
    // both episodes.
    ASSERT_TRUE(run.waitUntil([&] { return !run.run.container->read(appToastsSource).empty(); }));
    const std::vector<AppToast> toasts = run.run.container->read(appToastsSource);
    EXPECT_EQ(toasts.front().id, QStringLiteral("episode-options"));
    EXPECT_EQ(toasts.front().message, QStringLiteral("2 episodes marked as watched"));
    EXPECT_EQ(toasts.front().title, QStringLiteral("Ostrel Show"));
    run.shot(QStringLiteral("SeriesPage"), QStringLiteral("tv-season-watched"));

    // "Clear progress" asks first: Cancel keeps the marks, the confirm takes them away.
    const auto askToClear = [&] {
        // Walks to the control from wherever the focus is: up from an episode card, right along
        // the action row otherwise, in at most six steps. The lambda is used twice, first from the
        // card and then from the control itself, where the loop has nothing to do.
        for (int i = 0; i < 6 && !run.focused(QStringLiteral("detail:clearProgress")); ++i)
            run.harness.sendKey(run.focused(QStringLiteral("episode:s1e1")) ||
                                        run.focused(QStringLiteral("episode:s1e2"))
                                    ? Qt::Key_Up
                                    : Qt::Key_Right);
        ASSERT_TRUE(run.focused(QStringLiteral("detail:clearProgress")));
        run.harness.sendKey(Qt::Key_Return);
        ASSERT_TRUE(run.visible(QStringLiteral("detail:clear-dialog")));
        EXPECT_EQ(run.harness.find<QQuickItem>(QStringLiteral("confirm-dialog:title"))->property("text").toString(),
                  QStringLiteral("Clear progress?"));
        // Cancel has the focus when the dialog opens, so pressing OK a second time without reading
        // keeps the progress.
        EXPECT_TRUE(run.focused(QStringLiteral("detail:clear-cancel")));
        // The dialog is held by the TV surface's root.
        QQuickItem* root = run.harness.find<QQuickItem>(QStringLiteral("detail:clear-tv-root"));
        ASSERT_TRUE(root);
        EXPECT_TRUE(root->isAncestorOf(run.harness.find<QQuickItem>(QStringLiteral("confirm-dialog:title"))));
    };
    askToClear();
    run.shot(QStringLiteral("SeriesPage"), QStringLiteral("tv-clear-asked"));
    // This Return goes to Cancel. The focus has to come back to the control that asked, and the
    // marks are looked at after 300 ms, since a clearing would not show at once.
    run.harness.sendKey(Qt::Key_Return);
    EXPECT_FALSE(run.visible(QStringLiteral("detail:clear-dialog")));
    EXPECT_TRUE(run.focused(QStringLiteral("detail:clearProgress")));
    QTest::qWait(300);
    EXPECT_TRUE(run.visible(QStringLiteral("episode-watched:2")));
    askToClear();
    // The arrows stay in the dialog.
    run.harness.sendKey(Qt::Key_Right);
    ASSERT_TRUE(run.focused(QStringLiteral("detail:clear-confirm")));
    // Right on the last button must do nothing; otherwise the focus would move to the page behind
    // the dialog and the Return below would act there.
    run.harness.sendKey(Qt::Key_Right);
    EXPECT_TRUE(run.focused(QStringLiteral("detail:clear-confirm")));
    run.harness.sendKey(Qt::Key_Return);
    EXPECT_FALSE(run.visible(QStringLiteral("detail:clear-dialog")));
    EXPECT_TRUE(run.waitUntil([&] { return !run.visible(QStringLiteral("episode-watched:2")); }));
    run.shot(QStringLiteral("SeriesPage"), QStringLiteral("tv-cleared"));
}

// The player's engine starts while the episode's stream is found and its page is made, from
// each way the page starts an episode.
// On TV the season strip fades out over 24 px on each side that has seasons out of view.
TEST(SeriesPage, OnTvTheSeasonStripFadesOnTheSidesWithSeasonsOutOfView)
{
    // The fourteen seasons are built as JSON text. %1 becomes the comma before each season but the
    // first, and %2 stands twice and takes the number both times: the second piece is
    // ,{"season_number": 2, "name": "Season 2", "episode_count": 2}.
    QString seasons;
    for (int n = 1; n <= 14; ++n)
        seasons += QStringLiteral("%1{\"season_number\": %2, \"name\": \"Season %2\", \"episode_count\": 2}")
                       .arg(n > 1 ? QStringLiteral(",") : QString())
                       .arg(n);
    TempDir files;
    SeriesRun run(files,
                  std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
    // Takes the place of the two seasons scripted by the constructor, before the page asks. Season
    // 1 keeps its own answer, so its episodes still show.
    run.run.server.script("GET", "/tmdb/tv/1399",
                          FakeResponse::json(QStringLiteral(R"({"name": "Ostrel Show", "first_air_date": "2011-04-17",
        "number_of_seasons": 14, "genres": [], "images": {"logos": []}, "seasons": [%1]})")
                                                 .arg(seasons)
                                                 .toUtf8()));
    ASSERT_TRUE(run.openSeries(QStringLiteral("tv"), QSize(1280, 720), true)) << qPrintable(run.harness.errors());
    ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("episode:s1e2")); }));
    QTest::qWait(1100);
    QQuickItem* strip = run.harness.find<QQuickItem>(QStringLiteral("series:season-strip"));
    QQuickItem* fade = run.harness.find<QQuickItem>(QStringLiteral("tv-season-strip-fade"));
    QQuickItem* first = run.harness.find<QQuickItem>(QStringLiteral("season:1"));
    ASSERT_TRUE(strip && fade && first);
    // Checked first, because a strip that fits would have no side to fade, and the positions below
    // would mean nothing.
    ASSERT_GT(strip->property("contentWidth").toDouble(), strip->width() + 100) << "more seasons than room";
    // The edge is a share of the strip's width and not a length: in a strip 1200 wide, 24 would be
    // 0.02.
    EXPECT_DOUBLE_EQ(fade->property("edge").toDouble(), 24 / strip->width());
    // The selected chip is white: its left end shows at the strip's left edge until seasons
    // hide before it; the strip's right end, over a chip, fades out at the last pixels.
    const auto brightness = [&](qreal fromLeft) {
        // A value of 0 or more counts from the strip's left edge, a negative one from its right: 8
        // is 8 in from the left, -30 is 30 in from the right. The window is grabbed afresh each
        // time, so the answer fits the present scroll position, and the lightness runs from 0 for
        // black to 255 for white.
        const QRectF box = strip->mapRectToScene(QRectF(0, 0, strip->width(), strip->height()));
        const QImage picture = run.harness.grab();
        const QPointF at = fromLeft >= 0 ? QPointF(box.left() + fromLeft, box.center().y())
                                         : QPointF(box.right() + fromLeft, box.center().y());
        return picture.pixelColor(at.toPoint()).lightness();
    };
    struct Case {
        const char* name;
        qreal contentX;
        bool before;
        bool after;
    };
    // The furthest the strip can be scrolled, where its last season ends at the right edge.
    const qreal end = strip->property("contentWidth").toDouble() - strip->width();
    // The middle case scrolls by 12, less than the fade's 24, so season 1's chip still lies under
    // the left edge and its dimming can be measured there.
    for (const Case& c : {Case{"at the start", 0, false, true}, Case{"scrolled a little", 12, true, true},
                          Case{"at the end", end, true, false}}) {
        SCOPED_TRACE(c.name);
        strip->setProperty("contentX", c.contentX);
        run.harness.settle();
        EXPECT_EQ(strip->property("hiddenBefore").toBool(), c.before);
        EXPECT_EQ(strip->property("hiddenAfter").toBool(), c.after);
        EXPECT_EQ(run.visible(QStringLiteral("tv-season-strip-fade:before")), c.before);
        EXPECT_EQ(run.visible(QStringLiteral("tv-season-strip-fade:after")), c.after);
        run.shot(QStringLiteral("SeriesPage"), QStringLiteral("tv-season-strip-") + QString::number(int(c.contentX)));
        // Measured just for positions near the start: at the far end another chip, or a gap
        // between two, lies under the left edge. Faded, the white chip must be below 60 at 2 px
        // in; at rest it must be above 200 at 8 px in.
        if (c.contentX < 20) {
            // Season 1's chip, white, under the strip's first pixels.
            if (c.before)
                EXPECT_LT(brightness(2), 60) << "faded at the left edge";
            else
                EXPECT_GT(brightness(8), 200) << "no fade on the left";
        }
        // What lies at the right edge may be a chip or a gap, so no fixed value is asked for. The
        // last pixel just may not be lighter than one 30 further in, which lies outside the fade.
        if (c.after)
            EXPECT_LT(brightness(-1), brightness(-30) + 1) << "the right edge is faded or as dark";
    }
}

TEST(SeriesPage, EachEpisodeStartStartsThePlayersEngineBeforeItsPage)
{
    if (!MediaFixtures::ffmpegAvailable())
        GTEST_SKIP() << "ffmpeg is not installed";
    TempDir files;
    SeriesRun run(files,
                  std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
    writeTwoEpisodes(run);
    ASSERT_TRUE(run.openSeries(QStringLiteral("desktop"), QSize(1280, 1100))) << qPrintable(run.harness.errors());
    ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("episode:s1e2")); }));

    struct Case {
        const char* what;
        // Each press answers whether it could be carried out, so a control that isn't there fails
        // before the wait for the player.
        std::function<bool()> press;
        int episode;
    };
    // The play control first: once an episode has been watched part-way, it resumes that one.
    const QList<Case> cases = {
        {"the play control", [&] { return run.click(QStringLiteral("series:play")); }, 1},
        {"a stream picked from an episode's sources",
         [&] {
             // The sources are found after the dialog has opened, so its first row is waited for
             // between opening and clicking.
             return run.chooseOption(2, QStringLiteral("sources")) &&
                    run.waitUntil([&] { return run.visible(QStringLiteral("detail:source:0")); }) &&
                    run.click(QStringLiteral("detail:source:0"));
         },
         2},
        {"an episode's card", [&] { return run.click(QStringLiteral("episode:s1e2")); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, as the run is shared and earlier starts would otherwise be
        // counted again.
        run.preparedWhile.clear();
        ASSERT_TRUE(c.press());
        ASSERT_TRUE(run.waitUntil([&] { return run.playingEpisode() == c.episode; })) << run.playerState();
        // One entry, and that one "no player": the engine was prepared a single time for this
        // start, when there was no player page yet. A second preparation or a late one would
        // change the list.
        EXPECT_EQ(run.preparedWhile, QStringList{QStringLiteral("no player")});
        run.leavePlayer();
        // The page was destroyed for the player, so the next case needs its cards to be there
        // again.
        ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("episode:s1e2")); }));
        QTest::qWait(1100); // the page made again has its entrance to run
    }
}

} // namespace

// On desktop a season whose up-next episode is the fourth opens its rail with the third card
// first in view, (3 - 1) × 336 from its start (its index is 3); the season without it starts at
// its start.
TEST(SeriesPage, OnDesktopTheEpisodesRailOpensOnTheCardBeforeTheUpNextOne)
{
    TempDir files;
    SeriesRun run(files,
                  std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
    // Season 1 gets eight episodes instead of two, enough for the row to be wider than the window.
    // %1 stands twice in the text and takes the same number in both places.
    QStringList episodes;
    for (int n = 1; n <= 8; ++n)
        episodes << QStringLiteral(R"({"episode_number": %1, "name": "Part %1", "runtime": 40})").arg(n);
    run.run.server.script("GET", "/tmdb/tv/1399/season/1",
                          FakeResponse::json((QStringLiteral(R"({"season_number": 1, "episodes": [)") +
                                              episodes.join(u',') + QStringLiteral("]}"))
                                                 .toUtf8()));
    // The replacement meets season 1's count alone, since season 2's is 1, and keeps the details
    // in step with the eight episodes listed.
    run.run.server.script(
        "GET", "/tmdb/tv/1399",
        FakeResponse::json(QByteArray(kSeries).replace("\"episode_count\": 2", "\"episode_count\": 8")));
    // The rows are written through the store the page itself reads, before it opens, so the first
    // layout already knows the episode to watch next.
    const std::shared_ptr<LauncherProgress> progress = run.run.container->read(launcherProgressSource);
    ASSERT_TRUE(progress && progress->store);
    // Episodes 1 to 3 are finished and nothing is left part-way, so the choice is the one after
    // the furthest finished: episode 4.
    for (int n = 1; n <= 3; ++n) {
        ProgressWrite watched;
        watched.completed = true;
        watched.key =
            WatchProgressKey{QStringLiteral("tmdb"), QStringLiteral("episode"), QStringLiteral("tv:1399"), 1, n};
        // 2,400 s are the 40 minutes of the scripted runtime, and the position equals the
        // duration: watched to the end.
        watched.position = Micros(2'400'000'000);
        watched.duration = Micros(2'400'000'000);
        watched.snapshot.title = QStringLiteral("Ostrel Show");
        ostrel::test::waitFor(progress->store->savePlaybackProgress(watched));
    }

    ASSERT_TRUE(run.openSeries(QStringLiteral("desktop"), QSize(1280, 1100))) << qPrintable(run.harness.errors());
    ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("episode-upnext:4")); }))
        << run.textOf(QStringLiteral("series:play")).toStdString();
    QQuickItem* rail = run.harness.find<QQuickItem>(QStringLiteral("home:row:episodes"));
    ASSERT_TRUE(rail);
    auto* list = rail->property("list").value<QQuickItem*>();
    ASSERT_TRUE(list);
    // How far the row has moved from its first card.
    const auto offset = [&] {
        // A list with a left margin of 52 rests at contentX -52, so the margin is added to make
        // the start 0. Subtracting originX is needed because a ListView may shift its content's
        // origin as it makes items. A contentX of 620 with origin 0 gives 672.
        return list->property("contentX").toDouble() - list->property("originX").toDouble() +
               list->property("leftMargin").toDouble();
    };
    EXPECT_EQ(list->property("leftMargin").toDouble(), 52) << "the cards start at the page's margin";
    // Two cards of 336 are passed, so the third is first in view and the fourth, next to watch,
    // follows it.
    EXPECT_TRUE(run.waitUntil([&] { return offset() == 672; })) << offset();
    QTest::qWait(1100);
    run.shot(QStringLiteral("SeriesPage"), QStringLiteral("desktop-up-next-in-view"));

    // The pointer over the row shows its forward control; a click pages it on.
    QQuickItem* next = run.harness.find<QQuickItem>(QStringLiteral("home:row:episodes:next"));
    QQuickItem* previous = run.harness.find<QQuickItem>(QStringLiteral("home:row:episodes:previous"));
    ASSERT_TRUE(next && previous);
    EXPECT_FALSE(next->property("shown").toBool()) << "hidden until the pointer is over the row";
    QQuickItem* scroll = run.harness.find<QQuickItem>(QStringLiteral("series-detail:scroll"));
    ASSERT_TRUE(scroll);
    // Puts the row 400 below the top of the view, so that the pointer can be moved over it within
    // the window.
    scroll->setProperty("contentY", rail->mapToItem(scroll->childItems().first(), QPointF()).y() - 400);
    run.harness.settle();
    QTest::mouseMove(run.harness.window(), list->mapToScene({600, list->height() / 2}).toPoint());
    // Shown is set before the control has faded in; full opacity is waited for as well, so the
    // picture and the click meet it complete.
    ASSERT_TRUE(run.waitUntil([&] { return next->property("shown").toBool() && next->opacity() >= 1.0; }));
    EXPECT_TRUE(previous->property("shown").toBool()) << "the row is past its start";
    const QPoint onNext = next->mapToScene({next->width() / 2, next->height() / 2}).toPoint();
    QTest::mouseMove(run.harness.window(), onNext);
    run.harness.settle();
    run.shot(QStringLiteral("SeriesPage"), QStringLiteral("desktop-episodes-next-hovered"));
    // 82 % of the row on, or its end: eight cards 336 apart between two margins of 52.
    const double end = 8 * 336 - 16 + 2 * 52 - list->width();
    // For a list 1280 wide, a page on would be 672 + 1049.6 = 1721.6, while the end is 8 × 336 -
    // 16 + 104 - 1280 = 1496, so the row stops at 1496. The 16 is the gap that no card follows.
    const double wanted = std::min(672 + 0.82 * list->width(), end);
    QTest::mouseClick(run.harness.window(), Qt::LeftButton, Qt::NoModifier, onNext);
    EXPECT_TRUE(run.waitUntil([&] { return std::abs(offset() - wanted) < 0.5; })) << offset() << " " << wanted;
    EXPECT_TRUE(run.waitUntil([&] { return !next->property("shown").toBool(); }))
        << "eight cards end within a page and a half: the forward control goes at the end";
    run.harness.settle();
    EXPECT_TRUE(run.run.container->read(appToastsSource).empty()) << "the card under the control did not start";
    run.shot(QStringLiteral("SeriesPage"), QStringLiteral("desktop-episodes-paged"));

    ASSERT_TRUE(run.click(QStringLiteral("season:2")));
    ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("episode:s2e1")); }));
    // The offset of 672 belonged to season 1. Season 2 has a single card, which would be out of
    // view if the row kept it.
    EXPECT_TRUE(run.waitUntil([&] { return offset() == 0; })) << offset();
}

// A season slow to come, then failing: each surface keeps the episodes' place with its loader,
// then shows "Episodes unavailable" with a retry that brings the episodes in; on TV the page
// itself shows the details skeleton until the series comes.
TEST(SeriesPage, ASeasonLoadingOrFailedKeepsItsPlaceOnEachSurfaceAndItsRetryBringsItIn)
{
    // The table holds what differs between the surfaces: the name of the retry, the loader's
    // height and the name of the play control. The language varies as well, so the error's words
    // are checked in English and in French.
    const struct {
        const char* surface;
        QSize size;
        const char* retry;
        double loaderHeight; // 0: a line, not a block
        const char* play;
        OstrelLocale language;
    } cases[] = {
        {"desktop", {1280, 900}, "desktop-series:retry-episodes", 180, "series:play", OstrelLocale::en},
        {"tv", {1920, 1080}, "tv-series:retry-episodes", 308, "series:play", OstrelLocale::fr},
        {"mobile", {420, 900}, "series:retry-episodes-mobile", 0, "series:play-mobile", OstrelLocale::fr},
    };
    // A new directory and a new run for each surface keep the scripts, the held answers and the
    // stored data of one from reaching the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.surface);
        const QString surface = QString::fromLatin1(c.surface);
        const QString name = QStringLiteral("season-states-") + surface;
        const bool french = c.language == OstrelLocale::fr;
        TempDir files;
        SeriesRun run(files,
                      std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
        // Set before the page is opened, so its texts are made in this language from the start.
        AppLanguage::of(run.harness.engine()).setLanguage(c.language);
        // Two gates hold two answers separately: first the details, then season 1. Each state of
        // the page lasts until its gate is released, so the test needs no race against the
        // loading.
        run.run.server.script("GET", "/tmdb/tv/1399",
                              FakeResponse::json(kSeries).withHeadGate(QByteArrayLiteral("details")));
        // One script serves two states: while held, the season is loading; once released, it
        // answers 500 and the season has failed.
        run.run.server.script("GET", "/tmdb/tv/1399/season/1",
                              FakeResponse::json("{}", 500).withHeadGate(QByteArrayLiteral("season-1")));
        ASSERT_TRUE(run.openSeries(surface, c.size, surface == u"tv")) << qPrintable(run.harness.errors());
        // With the details still held, the TV page has nothing but its skeleton, whose header
        // takes 0.63 of the height, 680.4 of 1080.
        if (surface == u"tv") {
            ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("tv-detail:skeleton")); }));
            EXPECT_TRUE(run.visible(QStringLiteral("tv-detail:skeleton-card")));
            EXPECT_NEAR(run.harness.find<QQuickItem>(QStringLiteral("tv-detail:skeleton-header"))->height(),
                        0.63 * 1080, 0.01);
            QTest::qWait(400);
            run.shot(QStringLiteral("SeriesPage"), QStringLiteral("tv-details-loading"));
        }
        // The details may come now. Season 1 is still held, so the page leaves the skeleton and
        // shows its episodes as loading.
        run.run.server.http().release(QByteArrayLiteral("details"));

        ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("series:episodes-loading")); }));
        EXPECT_TRUE(run.waitUntil([&] { return !run.visible(QStringLiteral("tv-detail:skeleton")); }));
        if (c.loaderHeight > 0)
            EXPECT_EQ(run.harness.find<QQuickItem>(QStringLiteral("series:episodes-loading"))->height(),
                      c.loaderHeight);
        // The desktop's section keeps its title with the season chips beside it.
        const auto chipsBesideTheTitle = [&] {
            // The section's object name contains its translated title, so the lookup depends on
            // the language. The lambda is called while loading and again after the failure,
            // because the heading must stay the same in both.
            QQuickItem* title = run.harness.find<QQuickItem>(
                QStringLiteral("section-title:") + (french ? QStringLiteral("Épisodes") : QStringLiteral("Episodes")));
            QQuickItem* strip = run.harness.find<QQuickItem>(QStringLiteral("series:season-strip"));
            ASSERT_TRUE(title && strip);
            ASSERT_TRUE(title->isVisible() && strip->isVisible());
            const QRectF titleRect = title->mapRectToScene(title->boundingRect());
            const QRectF stripRect = strip->mapRectToScene(strip->boundingRect());
            EXPECT_NEAR(titleRect.center().y(), stripRect.center().y(), 1);
            // The strip is measured from the end of the title's text, by contentWidth, as the
            // title item may be wider than its words. The gap is at least 20, with half a pixel
            // allowed for rounding.
            EXPECT_GE(stripRect.left(), titleRect.left() + title->property("contentWidth").toReal() + 20 - 0.5);
            EXPECT_EQ(titleRect.left(), 52) << "the page's side margin";
        };
        if (surface == u"desktop")
            chipsBesideTheTitle();
        QTest::qWait(1100);
        run.shot(QStringLiteral("SeriesPage"), name + QStringLiteral("-loading"));

        run.run.server.http().release(QByteArrayLiteral("season-1"));
        ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("series:episodes-error")); }));
        EXPECT_FALSE(run.visible(QStringLiteral("series:episodes-loading")));
        // The words are looked for among the shown texts under the error, so the message may stand
        // beside others, such as the retry's label.
        EXPECT_TRUE(
            run.shownTexts(QStringLiteral("series:episodes-error"))
                .contains(french ? QStringLiteral("Épisodes indisponibles") : QStringLiteral("Episodes unavailable")));
        EXPECT_TRUE(run.visible(QString::fromLatin1(c.play))) << "the rest of the page stays usable";
        if (surface == u"desktop")
            chipsBesideTheTitle();
        run.scrollIntoView(run.harness.find<QQuickItem>(QStringLiteral("series:episodes-error")));
        run.shot(QStringLiteral("SeriesPage"), name + QStringLiteral("-failed"));

        // The good answer is scripted before the retry is pressed; otherwise the second request
        // would meet the failure again.
        run.run.server.script("GET", "/tmdb/tv/1399/season/1", FakeResponse::json(kSeasonOne));
        const QString retry = QString::fromLatin1(c.retry);
        // A TV has no pointer, so the retry must be reachable by arrows and answer to OK. On the
        // other surfaces it is clicked.
        if (surface == u"tv") {
            // Down from the play control reaches the retry of the episodes row.
            for (int i = 0; i < 4 && !run.focused(retry); ++i)
                run.harness.sendKey(Qt::Key_Down);
            ASSERT_TRUE(run.focused(retry));
            run.harness.sendKey(Qt::Key_Return);
        } else {
            ASSERT_TRUE(run.click(retry));
        }
        ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("episode:s1e2")); }));
        EXPECT_FALSE(run.visible(QStringLiteral("series:episodes-error")));
        EXPECT_FALSE(run.visible(QStringLiteral("series:episodes-loading")));
        if (surface == u"mobile") {
            // The phone's section gives the season's count at its right, in 40 % white.
            QQuickItem* section = run.harness.find<QQuickItem>(QStringLiteral("series:episodes"));
            ASSERT_TRUE(section);
            // Searched below this section alone, so that a like-named item of another section
            // isn't measured instead.
            auto* count = section->findChild<QQuickItem*>(QStringLiteral("details-section:trailing"));
            ASSERT_TRUE(count && count->isVisible());
            EXPECT_EQ(count->property("text").toString(),
                      french ? QStringLiteral("2 épisodes") : QStringLiteral("2 episodes"));
            EXPECT_NEAR(count->property("color").value<QColor>().alphaF(), 0.4, 0.01);
            // The count ends where the section ends, within half a pixel.
            EXPECT_NEAR(count->mapRectToScene(count->boundingRect()).right(),
                        section->mapRectToScene(section->boundingRect()).right(), 0.5);
            run.scrollIntoView(section);
            run.shot(QStringLiteral("SeriesPage"), name + QStringLiteral("-ready"));
        }
    }
}

// A series whose details cannot be read: each surface shows "Series unavailable" as a page (a
// section inside the desktop's frame) with its retry, which brings the series in.
TEST(SeriesPage, ASeriesThatCannotBeReadShowsItsErrorOnEachSurfaceAndItsRetryBringsItIn)
{
    // Density tells the two layouts of the error apart: "section" inside the desktop's frame,
    // "page" on TV and phone.
    const struct {
        const char* surface;
        QSize size;
        const char* density;
        OstrelLocale language;
    } cases[] = {
        {"desktop", {1280, 900}, "section", OstrelLocale::fr},
        {"tv", {1920, 1080}, "page", OstrelLocale::en},
        {"mobile", {420, 900}, "page", OstrelLocale::fr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.surface);
        const QString surface = QString::fromLatin1(c.surface);
        TempDir files;
        SeriesRun run(files,
                      std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())));
        AppLanguage::of(run.harness.engine()).setLanguage(c.language);
        // The details fail at once, without a gate: the loading state is covered by the test
        // above, and this one begins at the error.
        run.run.server.script("GET", "/tmdb/tv/1399", FakeResponse::json("{}", 500));
        ASSERT_TRUE(run.openSeries(surface, c.size, surface == u"tv")) << qPrintable(run.harness.errors());
        ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("series:retry-details")); }));
        QQuickItem* error = run.harness.find<QQuickItem>(QStringLiteral("detail:error"));
        ASSERT_TRUE(error && error->isVisible());
        EXPECT_TRUE(run.shownTexts(QStringLiteral("detail:error"))
                        .contains(c.language == OstrelLocale::fr ? QStringLiteral("Série indisponible")
                                                                 : QStringLiteral("Series unavailable")));
        EXPECT_EQ(error->property("density").toString(), QString::fromLatin1(c.density));
        // Both names are checked on each surface, as an absent item counts as not visible. A
        // series that couldn't be read offers nothing to play.
        EXPECT_FALSE(run.visible(QStringLiteral("series:play")));
        EXPECT_FALSE(run.visible(QStringLiteral("series:play-mobile")));
        QTest::qWait(400);
        run.shot(QStringLiteral("SeriesPage"), QStringLiteral("details-failed-") + surface);

        // Scripted before the retry, so that the request it makes gets the series. Season 1 was
        // scripted by the constructor and follows from there.
        run.run.server.script("GET", "/tmdb/tv/1399", FakeResponse::json(kSeries));
        if (surface == u"tv") {
            ASSERT_TRUE(run.waitUntil([&] { return run.focused(QStringLiteral("series:retry-details")); }))
                << "the retry is the page's way in";
            run.harness.sendKey(Qt::Key_Return);
        } else {
            ASSERT_TRUE(run.click(QStringLiteral("series:retry-details")));
        }
        ASSERT_TRUE(run.waitUntil([&] { return run.visible(QStringLiteral("episode:s1e2")); }));
        EXPECT_TRUE(run.waitUntil([&] { return !run.visible(QStringLiteral("detail:error")); }));
    }
}

// The play control follows the search of the episode to watch next: "Play S1E1" with where
// the stream comes from once one is found, else the search of the user's own sources by the
// series' title.
TEST(SeriesPage, ThePlayControlPlaysTheFoundStreamOrSearchesTheUsersSources)
{
    SourceRecord shows;
    shows.id = QStringLiteral("m3u:shows");
    shows.name = QStringLiteral("Shows");
    shows.type = SourceKind::m3u();
    shows.isActive = true;
    // The same source, switched off. The list isn't empty, yet the control must treat it like
    // having no source.
    SourceRecord off = shows;
    off.isActive = false;
    // A caption of nullptr and an empty one differ: on a phone nullptr means that no source line
    // may show, while an empty text on the desktop means that the caption is there to read but
    // says nothing.
    const struct {
        const char* surface;
        OstrelLocale language;
        // Whether a stream is found depends on the index, and what the user has on the list in the
        // next field. The discovery environment keeps its own active "m3u:shows" source, so the
        // two can be set independently.
        bool indexed;
        SourceRecordList sources;
        const char* label;
        const char* caption; // a prefix; on a phone the source line's, none when it has none
        bool enabled;
    } cases[] = {
        {"desktop", OstrelLocale::en, true, {shows}, "Play S1E1", "Shows", true},
        {"desktop", OstrelLocale::en, false, {shows}, "Search my sources", "Not found automatically.", true},
        {"desktop", OstrelLocale::en, false, {off}, "No source configured", "", false},
        {"tv", OstrelLocale::fr, true, {shows}, "Lire S1E1", "Shows", true},
        {"tv", OstrelLocale::fr, false, {shows}, "Chercher dans mes sources", "Pas trouvé automatiquement.", true},
        {"mobile", OstrelLocale::en, false, {shows}, "Search my sources", nullptr, true},
        {"mobile", OstrelLocale::fr, true, {shows}, "Lire S1E1", "Shows", true},
    };
    for (const auto& c : cases) {
        const QString surface = QString::fromLatin1(c.surface);
        // Surfaces appear more than once in the table, so the label is added to tell the cases
        // apart. One operand has to be a std::string, as two C strings can't be joined with a
        // plus.
        SCOPED_TRACE(std::string(c.surface) + " " + c.label);
        TempDir files;
        SeriesRun run(files,
                      std::make_shared<SourceSearchIndexStore>(SourceSearchIndexStore::fixedDirectory(files.path())),
                      c.sources);
        AppLanguage::of(run.harness.engine()).setLanguage(c.language);
        // Without this the index stays empty, and the search ends with no stream for S1E1.
        if (c.indexed)
            writeTwoEpisodes(run);
        ASSERT_TRUE(
            run.openSeries(surface, surface == u"mobile" ? QSize(420, 900) : QSize(1920, 1080), surface == u"tv"))
            << qPrintable(run.harness.errors());
        const QString play =
            surface == u"mobile" ? QStringLiteral("series:play-mobile") : QStringLiteral("series:play");
        const QString label = QString::fromUtf8(c.label);
        // The label changes when the search of the next episode has ended. After this wait the
        // control must no longer be busy.
        ASSERT_TRUE(run.waitUntil([&] { return run.textOf(play) == label; })) << run.textOf(play).toStdString();
        QQuickItem* button = run.harness.find<QQuickItem>(play);
        ASSERT_TRUE(button);
        EXPECT_FALSE(button->property("busy").toBool());
        // Drawn enabled, else a white label at 38 % on white at 6 %.
        EXPECT_NEAR(button->property("foreground").value<QColor>().alphaF(), c.enabled ? 1.0 : 0.38, 0.01);
        if (!c.enabled)
            EXPECT_NEAR(button->property("fill").value<QColor>().alphaF(), 0.06, 0.01);
        if (surface == u"mobile") {
            // The phone has no caption below the control. Its source line takes that part, and it
            // is left out when no stream was found.
            EXPECT_EQ(run.visible(QStringLiteral("series:source-line")), c.caption != nullptr);
            EXPECT_FALSE(run.visible(QStringLiteral("series:play-caption")));
            if (c.caption) {
                QQuickItem* line = run.harness.find<QQuickItem>(QStringLiteral("series:source-line"));
                EXPECT_TRUE(line->property("title").toString().startsWith(QString::fromUtf8(c.caption)))
                    << line->property("title").toString().toStdString();
                EXPECT_FALSE(line->property("actionable").toBool()) << "one stream: nothing more to open";
            }
        } else if (c.caption) {
            // The French captions contain letters outside ASCII, so the expected text is decoded
            // as UTF-8, the encoding of these literals.
            const QString caption = run.textOf(QStringLiteral("series:play-caption"));
            // Any text starts with an empty prefix, so the prefix check would prove nothing for
            // the source that is off; that case asks for an empty caption.
            if (*c.caption)
                EXPECT_TRUE(caption.startsWith(QString::fromUtf8(c.caption))) << caption.toStdString();
            else
                EXPECT_TRUE(caption.isEmpty()) << caption.toStdString();
        }
        QTest::qWait(1200); // the page's entrance
        run.shot(QStringLiteral("SeriesPage"), QStringLiteral("play-") + surface +
                                                   (c.indexed ? QStringLiteral("-found") : QStringLiteral("-search")));
        // The disabled control is still clicked at its centre: no route may be recorded and its
        // label must not change.
        if (!c.enabled) {
            ASSERT_TRUE(run.click(play));
            EXPECT_TRUE(run.harness.root()->property("opened").toString().isEmpty()) << "nothing to do";
            EXPECT_EQ(run.textOf(play), label);
        } else if (!c.indexed) {
            // On TV the control is pressed with OK, once the focus has come to it by itself.
            if (surface == u"tv") {
                ASSERT_TRUE(run.waitUntil([&] { return run.focused(play); }));
                run.harness.sendKey(Qt::Key_Return);
            } else {
                ASSERT_TRUE(run.click(play));
            }
            // The route carries the series' title as the query, with the space written as a plus:
            // "Ostrel Show" becomes "Ostrel+Show". The navigator in the host page records it and
            // opens nothing.
            EXPECT_TRUE(run.waitUntil([&] {
                return run.harness.root()->property("opened").toString() == QStringLiteral("/search?q=Ostrel+Show");
            })) << run.harness.root()->property("opened").toString().toStdString();
        }
    }
}
