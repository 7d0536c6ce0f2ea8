// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// A live channel of an M3U source played from start to stop through the player page, the
// launcher and the real engine, against the fake makers' server and its one lease per account.
#include "launcher/tests/live_channels_run.h"
#include "live/live_channel_start.h"

#include "core/background_tasks.h"
#include "live/live_user_state.h"
#include "settings/settings_state.h"
#include "shell/shell_holders.h"
#include "shell/startup_gate.h"

#include <QQuickWindow>
#include <QTest>

using namespace ostrel;
using namespace ostrel::test;

namespace {

class LivePlayback : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!MediaFixtures::ffmpegAvailable())
            GTEST_SKIP() << "ffmpeg is needed to make the channels";
        run = std::make_unique<LiveChannelsRun>();
        ASSERT_EQ(run->channels.size(), 2);
        alpha = run->channels.at(0);
        beta = run->channels.at(1);
    }

    LivePlaybackStartResult start(const LiveChannelEntry& channel)
    {
        LivePlaybackStart start;
        start.channel = channel;
        return test::waitFor(startLivePlayback(run->run.container.get(), start));
    }

    // A run laid out for `surface`, its playlist the one active source.
    static std::unique_ptr<LiveChannelsRun> runOn(AppSurface surface)
    {
        SourceRecord playlist = SessionsRun::sourceRecord(QStringLiteral("src-m"), SourceKind::m3u());
        playlist.isActive = true;
        playlist.indexState = SourceIndexState::ready;
        return std::make_unique<LiveChannelsRun>(
            LiveChannelsRun::silentEngineOptions(),
            std::vector<Override>{
                shellSurfaceSource.overrideWithValue(surface), appSurfaceProvider.overrideWithValue(surface),
                activeSourceRecords.overrideWith([playlist](Ref&) { return readyValue(SourceRecordList{playlist}); })});
    }

    // The whole app frame at `size` on its Live page, its theatre's player found: the shell state,
    // or null when the frame or the player did not come.
    QObject* openLivePage(QSize size)
    {
        if (!run->harness.load(QUrl(QStringLiteral("qrc:/Ostrel/Shell/qml/Main.qml")), {}, size))
            return nullptr;
        QObject* shell = run->harness.root()->property("shellState").value<QObject*>();
        if (!shell)
            return nullptr;
        QMetaObject::invokeMethod(shell, "goOrPushShellRoute", Q_ARG(QString, QStringLiteral("/live")),
                                  Q_ARG(QVariant, QVariant()));
        const bool found = run->waitUntil([&] {
            QQuickItem* loader = run->harness.find<QQuickItem>(QStringLiteral("live:theater-player"));
            QObject* player = loader ? loader->property("item").value<QObject*>() : nullptr;
            run->screen = player ? player->property("screen").value<PlayerScreenModel*>() : nullptr;
            return run->screen != nullptr;
        });
        return found ? shell : nullptr;
    }

    std::unique_ptr<LiveChannelsRun> run;
    LiveChannelEntry alpha;
    LiveChannelEntry beta;
};

TEST_F(LivePlayback, AChannelPlaysZapsAndStopsWithOneLeaseHeldThroughout)
{
    ASSERT_EQ(alpha.name, "Alpha");
    EXPECT_EQ(alpha.channelNumber, 1);
    ASSERT_TRUE(start(alpha).request);
    EXPECT_EQ(run->leaseLog(), QStringList{"start"});
    ASSERT_TRUE(run->openPage());
    ASSERT_TRUE(run->waitUntil([&] { return run->plays(alpha); })) << run->playerState();
    run->harness.settle(50);
    EXPECT_EQ(run->run.server.liveLeases().size(), 1);

    // Up zaps to the next channel of the group, down comes back; past the end it wraps around.
    // Zaps within the source keep the lease.
    struct Zap {
        Qt::Key key;
        LiveChannelEntry* to;
    } zaps[] = {{Qt::Key_Up, &beta}, {Qt::Key_Down, &alpha}, {Qt::Key_Down, &beta}, {Qt::Key_Up, &alpha}};
    for (const Zap& zap : zaps) {
        run->harness.sendKey(zap.key);
        ASSERT_TRUE(run->waitUntil([&] { return run->plays(*zap.to); }))
            << "zap to " << zap.to->name.toStdString() << ": " << run->playerState();
        EXPECT_EQ(run->playingId(), zap.to->id);
    }
    EXPECT_EQ(run->leaseLog(), QStringList{"start"});

    // A typed number opens its channel once the 1.6 s pause has passed; the number of the
    // channel on air changes nothing.
    run->harness.sendKey(Qt::Key_2);
    run->run.scheduler.advance(Millis(1599));
    run->harness.settle(20);
    EXPECT_EQ(run->playingId(), alpha.id);
    run->run.scheduler.advance(Millis(1));
    ASSERT_TRUE(run->waitUntil([&] { return run->plays(beta); }));
    run->harness.sendKey(Qt::Key_2);
    run->run.scheduler.advance(Millis(1600));
    run->harness.settle(50);
    EXPECT_EQ(run->playingId(), beta.id);
    EXPECT_EQ(run->screen->player()->currentRequest().url, beta.streamUrl.toString());

    // Each channel played is the last channel and heads the zap history.
    ASSERT_TRUE(run->waitUntil([&] {
        const auto last = test::waitFor(readLastLiveChannel(run->run.container->read(lastLiveChannelStore)));
        return last && last->channelId == beta.id;
    }));
    const QList<ZapHistoryEntry> history = test::waitFor(loadZapHistory(run->run.container->read(zapHistoryStore)));
    ASSERT_GE(history.size(), 2);
    EXPECT_EQ(history.at(0).channelId, beta.id);
    EXPECT_EQ(history.at(1).channelId, alpha.id);

    // The channel picker over the player: the pick plays at once, the picker stays open on
    // desktop, and closing it leaves the channel playing.
    const auto openPicker = [&]() -> QObject* {
        run->harness.sendKey(Qt::Key_C);
        if (!run->waitUntil([&] { return run->harness.find<QQuickItem>("live:channel-picker") != nullptr; }))
            return nullptr;
        auto* model = run->harness.find<QQuickItem>("live:channel-picker")->property("model").value<QObject*>();
        if (!model || !run->waitUntil([&] { return model->property("loading").toBool() == false; }))
            return nullptr;
        return model;
    };
    QObject* model = openPicker();
    ASSERT_TRUE(model);
    bool closed = false;
    QMetaObject::invokeMethod(model, "pick", Q_RETURN_ARG(bool, closed), Q_ARG(int, 0));
    EXPECT_FALSE(closed) << "the desktop picker stays open";
    ASSERT_TRUE(run->waitUntil([&] { return run->plays(alpha); }));
    EXPECT_TRUE(run->harness.find<QQuickItem>("live:channel-picker"));
    run->harness.sendKey(Qt::Key_Escape);
    ASSERT_TRUE(run->waitUntil([&] { return run->harness.find<QQuickItem>("live:channel-picker") == nullptr; }));
    EXPECT_EQ(run->screen->player()->currentRequest().url, alpha.streamUrl.toString()) << "the player stays";
    EXPECT_EQ(run->leaseLog(), QStringList{"start"});

    // Escape closes the player: the lease ends, nothing is open any more, the page leaves.
    run->harness.sendKey(Qt::Key_Escape);
    ASSERT_TRUE(run->waitUntil([&] { return run->run.server.liveLeases().isEmpty(); }));
    EXPECT_EQ(run->leaseLog(), (QStringList{"start", "stop"}));
    EXPECT_EQ(run->closes(), 1);
    EXPECT_EQ(run->run.container->read(currentPlaybackState), std::nullopt);
    EXPECT_EQ(run->run.container->read(currentLiveChannelState), std::nullopt);
    EXPECT_TRUE(run->run.reporter.appReports.isEmpty()) << run->run.reporter.appTexts.join("; ").toStdString();
}

TEST_F(LivePlayback, AStartRefusedByAnotherDeviceLeavesNothingPlayingAndASecondTryTakesTheLease)
{
    ASSERT_TRUE(start(alpha).request);
    // Another channel from outside the player: the lease is released before the next is asked.
    ASSERT_TRUE(start(beta).request);
    EXPECT_EQ(run->leaseLog(), (QStringList{"start", "stop", "start"}));
    test::waitFor(stopLivePlayback(run->run.container.get(), false));
    EXPECT_EQ(run->leaseLog(), (QStringList{"start", "stop", "start", "stop"}));

    run->run.server.setDeviceName(QStringLiteral("living-room"), QStringLiteral("Salon TV"));
    run->run.server.addForeignLease(QStringLiteral("living-room"), QStringLiteral("Kids"));
    const LivePlaybackStartResult refused = start(alpha);
    ASSERT_TRUE(refused.error);
    EXPECT_FALSE(refused.request);
    EXPECT_EQ(run->run.container->read(currentPlaybackState), std::nullopt);
    EXPECT_EQ(run->run.container->read(currentLiveChannelState), std::nullopt);
    EXPECT_EQ(run->run.container->read(activePlaybackSourceMap).value("player_main"), QString());
    EXPECT_EQ(run->events.last(),
              (AnalyticsEvent{"playback", "fail", QStringLiteral("bootstrap:PLAYBACK_CONFLICT"), {}}));
    for (const auto& [language, title, text] :
         {std::tuple{OstrelLocale::en, QStringLiteral("Playing on “Salon TV”"),
                     QStringLiteral("Kids is already watching on another device. Your account is limited to one "
                                    "device at a time.")},
          std::tuple{OstrelLocale::fr, QStringLiteral("Lecture sur « Salon TV »"),
                     QStringLiteral("Kids regarde déjà sur un autre appareil. Ton compte est limité à un seul "
                                    "appareil à la fois.")}}) {
        const LivePlaybackErrorDialog dialog = livePlaybackErrorDialog(l10nForLanguage(language), refused.error, {});
        EXPECT_EQ(dialog.title, title);
        EXPECT_EQ(dialog.text, text);
    }

    // Once the other device lets its lease lapse, the same channel starts and plays.
    run->run.clock.advance(std::chrono::minutes(10));
    const LivePlaybackStartResult retaken = start(alpha);
    ASSERT_TRUE(retaken.request) << "the lease is taken again";
    EXPECT_EQ(run->run.server.liveLeases().size(), 1);
    ASSERT_TRUE(run->openPage());
    ASSERT_TRUE(run->waitUntil([&] { return run->plays(alpha); }));
    EXPECT_EQ(run->playingId(), alpha.id);
}

TEST_F(LivePlayback, AnotherSourceIsChosenFromTheListAndPlays)
{
    // The channel is offered by another source too.
    PlaybackCandidate other;
    other.candidateId = QStringLiteral("beta-elsewhere");
    other.sourceId = QStringLiteral("src-x");
    other.sourceName = QStringLiteral("Panel");
    other.streamUri = beta.streamUrl.toString();
    other.title = QStringLiteral("Alpha (panel)");
    other.mediaKind = MediaKind::live;
    other.protocol = StreamProtocol::hlsManifest;
    run->run.container->notifier(playbackAlternatives).setState({other});
    ASSERT_TRUE(start(alpha).request);
    ASSERT_TRUE(run->openPage());
    ASSERT_TRUE(run->waitUntil([&] { return run->plays(alpha); })) << run->playerState();
    ASSERT_TRUE(run->screen->canChangeSource());

    // Closed without a choice: the player stays on what it plays.
    // The sheet is a modal route: made when it opens, gone when it closes.
    const auto shown = [&] {
        auto* sheet = run->harness.find<QQuickItem>("player:other-sources");
        return sheet && sheet->isVisible();
    };
    run->screen->changeSource();
    ASSERT_TRUE(run->waitUntil(shown));
    EXPECT_EQ(run->harness.find<QQuickItem>("player:other-sources-title")->property("text").toString(),
              "Try another source");
    run->shot("LivePlayback.AnotherSourceIsChosenFromTheListAndPlays", "other-sources");
    // Half the height at first; its grip drags it between 30 % and 92 %.
    auto* layer = run->harness.find<QQuickItem>("player:other-sources");
    auto* card = run->harness.find<QQuickItem>("player:other-sources-card");
    auto* grip = run->harness.find<QQuickItem>("player:other-sources-grip");
    ASSERT_TRUE(layer && card && grip && grip->isVisible());
    const double full = layer->height();
    EXPECT_DOUBLE_EQ(card->height(), 0.5 * full);
    const struct {
        int by;
        double height;
    } drags[] = {{-100, 0.5 * full + 100}, {-2000, 0.92 * full}, {2000, 0.3 * full}};
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.by);
        const QPoint from = grip->mapToScene(QPointF(grip->width() / 2, grip->height() / 2)).toPoint();
        QTest::mousePress(run->harness.window(), Qt::LeftButton, {}, from);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(run->harness.window(), from + QPoint(0, drag.by * step / 10));
        QTest::mouseRelease(run->harness.window(), Qt::LeftButton, {}, from + QPoint(0, drag.by));
        run->harness.settle();
        EXPECT_NEAR(card->height(), drag.height, 2);
    }
    run->shot("LivePlayback.AnotherSourceIsChosenFromTheListAndPlays", "other-sources-low");
    run->harness.sendKey(Qt::Key_Escape);
    ASSERT_TRUE(run->waitUntil([&] { return !shown(); }));
    EXPECT_EQ(run->screen->player()->currentRequest().url, alpha.streamUrl.toString());

    // Chosen: the other source plays and the lease moves to it.
    run->screen->changeSource();
    ASSERT_TRUE(run->waitUntil(shown));
    run->harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(run->waitUntil([&] { return run->plays(beta); })) << run->playerState();
    EXPECT_EQ(run->screen->player()->currentRequest().sourceId, QStringLiteral("src-x"));
    ASSERT_TRUE(run->waitUntil(
        [&] { return run->run.container->read(activePlaybackSourceMap).value("player_main") == "src-x"; }));
    EXPECT_EQ(run->leaseLog(), (QStringList{"start", "stop", "start"}));
    EXPECT_EQ(run->run.server.liveLeases().size(), 1);
}

TEST_F(LivePlayback, OnTvTheOtherSourcesAreADialogWithCancel)
{
    PlaybackCandidate other;
    other.candidateId = QStringLiteral("elsewhere");
    other.sourceId = QStringLiteral("src-x");
    other.streamUri = beta.streamUrl.toString();
    other.title = QStringLiteral("Alpha (panel)");
    other.mediaKind = MediaKind::live;
    run->run.container->notifier(playbackAlternatives).setState({other});
    AppLanguage::of(run->harness.engine()).setLanguage(OstrelLocale::fr);
    ASSERT_TRUE(start(alpha).request);
    ASSERT_TRUE(run->openPage(QStringLiteral("tv")));
    const auto shown = [&] {
        auto* sheet = run->harness.find<QQuickItem>("player:other-sources");
        return sheet && sheet->isVisible();
    };
    run->screen->changeSource();
    ASSERT_TRUE(run->waitUntil(shown));
    auto* card = run->harness.find<QQuickItem>("player:other-sources-card");
    EXPECT_LE(card->width(), 620);
    EXPECT_LE(card->height(), 540 * 0.8);
    EXPECT_EQ(run->harness.find<QQuickItem>("player:other-sources-title")->property("text").toString(),
              "Essayer une autre source");
    auto* cancel = run->harness.find<QQuickItem>("player:other-sources-cancel");
    ASSERT_TRUE(cancel && cancel->isVisible());
    EXPECT_EQ(cancel->property("text").toString(), "Annuler");
    EXPECT_FALSE(run->harness.find<QQuickItem>("player:other-sources-close")->isVisible());
    run->shot("LivePlayback.OnTvTheOtherSourcesAreADialogWithCancel", "tv-dialog");
    QMetaObject::invokeMethod(cancel, "clicked");
    ASSERT_TRUE(run->waitUntil([&] { return !shown(); }));
    EXPECT_EQ(run->screen->player()->currentRequest().url, alpha.streamUrl.toString());
}

TEST_F(LivePlayback, OnTvTheRailStaysOnLiveWhileAChannelPlaysAndLeftOpensTheChannels)
{
    const QString test = QStringLiteral("LivePlayback.OnTvTheRailStaysOnLiveWhileAChannelPlaysAndLeftOpensTheChannels");
    run =
        std::make_unique<LiveChannelsRun>(LiveChannelsRun::silentEngineOptions(),
                                          std::vector<Override>{shellSurfaceSource.overrideWithValue(AppSurface::tv),
                                                                appSurfaceProvider.overrideWithValue(AppSurface::tv)});
    alpha = run->channels.at(0);
    beta = run->channels.at(1);
    ASSERT_TRUE(start(alpha).request);
    // The whole app frame: the TV shell, the page stack and the picker layer above it.
    ASSERT_TRUE(run->harness.load(QUrl(QStringLiteral("qrc:/Ostrel/Shell/qml/Main.qml")), {}, QSize(1280, 720)))
        << qPrintable(run->harness.errors());
    QObject* shell = run->harness.root()->property("shellState").value<QObject*>();
    ASSERT_TRUE(shell);
    QMetaObject::invokeMethod(shell, "goOrPushShellRoute", Q_ARG(QString, QStringLiteral("/player")),
                              Q_ARG(QVariant, QVariant()));
    QQuickItem* player = nullptr;
    ASSERT_TRUE(run->waitUntil([&] {
        player = run->harness.find<QQuickItem>(QStringLiteral("player-route:screen"));
        return player != nullptr;
    }));
    run->screen = player->property("screen").value<PlayerScreenModel*>();
    ASSERT_TRUE(run->waitUntil([&] { return run->plays(alpha); })) << run->playerState();

    // The rail stays, collapsed beside the picture, with Live as the current section.
    QQuickItem* rail = run->harness.find<QQuickItem>(QStringLiteral("tv-rail"));
    ASSERT_TRUE(rail);
    EXPECT_TRUE(rail->isVisible());
    EXPECT_TRUE(run->harness.find<QQuickItem>(QStringLiteral("rail:live"))->property("selected").toBool());
    EXPECT_FALSE(run->harness.find<QQuickItem>(QStringLiteral("rail:home"))->property("selected").toBool());
    EXPECT_GE(player->mapToScene(QPointF(0, 0)).x(), 80);
    run->shot(test, QStringLiteral("playing"));

    // Once the controls have gone the keys stay with the player, not the rail.
    QObject* shellKeys = run->harness.find<QObject>(QStringLiteral("tv-shell:keys"));
    const auto hideControls = [&] {
        run->run.scheduler.advance(Millis(10000));
        ASSERT_TRUE(run->waitUntil([&] { return !run->screen->player()->controlsVisible(); }));
        // Past the shell's settle time for lost focus, in both clocks.
        run->run.scheduler.advance(Millis(1000));
        QTest::qWait(300);
        run->harness.settle(5);
        EXPECT_FALSE(shellKeys->property("railFocused").toBool());
    };
    // Right brings the controls back with the keys on them.
    hideControls();
    run->harness.sendKey(Qt::Key_Right);
    ASSERT_TRUE(run->waitUntil([&] {
        QQuickItem* focused = run->harness.window()->activeFocusItem();
        return run->screen->player()->controlsVisible() && focused &&
               focused->objectName() == QStringLiteral("player:play-pause");
    })) << run->playerState()
        << " focus on "
        << qPrintable(run->harness.window()->activeFocusItem() ? run->harness.window()->activeFocusItem()->objectName()
                                                               : QStringLiteral("nothing"))
        << (run->screen->player()->controlsVisible() ? " controls shown" : " controls hidden");
    run->shot(test, QStringLiteral("controls-back"));
    const auto opens = [&](const LiveChannelEntry& channel) {
        return run->screen->player()->currentRequest().url == channel.streamUrl.toString();
    };
    // Once the controls have gone, Left opens the channels and they keep the keys.
    hideControls();
    run->harness.sendKey(Qt::Key_Left);
    QQuickItem* picker = nullptr;
    ASSERT_TRUE(run->waitUntil([&] {
        QQuickItem* loader = run->harness.find<QQuickItem>(QStringLiteral("live:player-picker"));
        picker = loader ? loader->property("item").value<QQuickItem*>() : nullptr;
        return picker && picker->isVisible();
    }));
    // It lists the channels of the one playing.
    ASSERT_TRUE(run->waitUntil([&] {
        auto* row = run->harness.find<QQuickItem>(QStringLiteral("player:live-channel-picker:channel:") + alpha.id);
        return row && row->isVisible();
    }));
    QQuickItem* panel = run->harness.find<QQuickItem>(QStringLiteral("live:picker-panel"));
    ASSERT_TRUE(run->waitUntil([&] { return panel->x() == 0; }));
    // The keys stay out of the rail; where they land inside the picker is its own test's.
    EXPECT_FALSE(run->harness.find<QQuickItem>(QStringLiteral("tv-shell:keys"))->property("railFocused").toBool());
    // Over the whole window its title keeps clear of the window's own buttons.
    QQuickItem* title = run->harness.find<QQuickItem>(QStringLiteral("live:picker-title"));
    EXPECT_TRUE(run->waitUntil([&] {
        return !title->mapRectToScene(QRectF(0, 0, title->width(), title->height())).intersects(QRectF(0, 0, 120, 68));
    }));
    run->shot(test, QStringLiteral("picker-open"));
    // Back closes the channels; the same channel plays on.
    run->harness.sendKey(Qt::Key_Escape);
    ASSERT_TRUE(run->waitUntil([&] { return !run->harness.find<QQuickItem>(QStringLiteral("live:channel-picker")); }));
    EXPECT_EQ(run->playingId(), alpha.id);
    EXPECT_EQ(shell->property("path").toString(), QStringLiteral("/player"));

    // The player has the keys back: once the controls go, Up zaps instead of moving the rail.
    hideControls();
    run->harness.sendKey(Qt::Key_Up);
    ASSERT_TRUE(run->waitUntil([&] { return opens(beta); })) << run->playerState();
    EXPECT_FALSE(shellKeys->property("railFocused").toBool());
    EXPECT_EQ(run->harness.window()->activeFocusItem()->objectName(), QStringLiteral("player:tv-keys"));
}

TEST_F(LivePlayback, OnTheDesktopLivePageThePlayerHasTheKeysAndItsPickerTakesClicksAndKeys)
{
    const QString test =
        QStringLiteral("LivePlayback.OnTheDesktopLivePageThePlayerHasTheKeysAndItsPickerTakesClicksAndKeys");
    run = runOn(AppSurface::desktop);
    alpha = run->channels.at(0);
    beta = run->channels.at(1);
    ASSERT_TRUE(start(alpha).request);
    // The whole app frame: the desktop shell, the Live page with its theatre, the modal layer.
    QObject* shell = openLivePage(QSize(1280, 720));
    ASSERT_TRUE(shell) << qPrintable(run->harness.errors());
    ASSERT_TRUE(run->waitUntil([&] { return run->plays(alpha); })) << run->playerState();
    const auto focusedName = [&] {
        QQuickItem* item = run->harness.window()->activeFocusItem();
        return item ? item->objectName() : QString();
    };

    // A background task's pill sits in the top bar: off the player's top row, the channel name
    // at its right and the search field.
    run->run.container->notifier(backgroundTasksSource)
        .setState({BackgroundTaskNotice{QStringLiteral("sync:epg:g"), QStringLiteral("Guide sync of Ma liste"),
                                        AppActivityCategory::epg}});
    QQuickItem* pill = nullptr;
    ASSERT_TRUE(run->waitUntil([&] {
        pill = run->harness.find<QQuickItem>(QStringLiteral("activity-pill"));
        return pill && pill->isVisible();
    }));
    run->harness.settle(5);
    run->shot(test, QStringLiteral("activity-pill"));
    const QRectF pillRect = pill->mapRectToScene(QRectF(0, 0, pill->width(), pill->height()));
    for (const char* name : {"player:overlay-live-channels", "live:theater-title", "desktop-header:search"}) {
        QQuickItem* item = run->harness.find<QQuickItem>(QString::fromLatin1(name));
        ASSERT_TRUE(item) << name;
        const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        ASSERT_FALSE(rect.isEmpty()) << name;
        EXPECT_FALSE(pillRect.intersects(rect)) << "the pill at y " << pillRect.y() << " covers " << name;
    }

    // The keys reach the player: Space pauses and plays again, Up zaps.
    EXPECT_EQ(focusedName(), QStringLiteral("player:desktop-keys"));
    run->harness.sendKey(Qt::Key_Space);
    ASSERT_TRUE(run->waitUntil([&] { return !run->screen->playing(); })) << qPrintable(focusedName());
    run->harness.sendKey(Qt::Key_Space);
    ASSERT_TRUE(run->waitUntil([&] { return run->screen->playing(); }));
    run->harness.sendKey(Qt::Key_Up);
    ASSERT_TRUE(run->waitUntil([&] { return run->plays(beta); })) << run->playerState();

    // "Channels" in the controls opens the picker over the player.
    QQuickItem* channels = run->harness.find<QQuickItem>(QStringLiteral("player:overlay-live-channels"));
    ASSERT_TRUE(channels);
    const QPoint button = channels->mapToScene(QPointF(channels->width() / 2, channels->height() / 2)).toPoint();
    QTest::mouseMove(run->harness.window(), button + QPoint(30, 30));
    QTest::mouseMove(run->harness.window(), button);
    ASSERT_TRUE(run->waitUntil([&] { return run->screen->player()->controlsVisible() && channels->opacity() == 1.0; }));
    QTest::mouseClick(run->harness.window(), Qt::LeftButton, {}, button);
    QQuickItem* panel = nullptr;
    ASSERT_TRUE(run->waitUntil([&] {
        panel = run->harness.find<QQuickItem>(QStringLiteral("live:picker-panel"));
        return panel && panel->x() == 0;
    }));
    const QString row = QStringLiteral("player:live-channel-picker:channel:");
    ASSERT_TRUE(run->waitUntil([&] {
        QQuickItem* item = run->harness.find<QQuickItem>(row + alpha.id);
        return item && item->isVisible();
    }));
    run->harness.settle(5);
    run->shot(test, QStringLiteral("picker-open"));
    // Over the whole window the picker's close button keeps off the top bar's search field.
    const auto sceneRect = [&](const char* name) {
        QQuickItem* item = run->harness.find<QQuickItem>(QString::fromLatin1(name));
        return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
    };
    const QRectF close = sceneRect("live:picker-close");
    const QRectF search = sceneRect("desktop-header:search");
    ASSERT_FALSE(close.isEmpty());
    ASSERT_FALSE(search.isEmpty());
    EXPECT_FALSE(close.intersects(search)) << "the close button at y " << close.y() << " sits over the search field";
    const auto clickOn = [&](const QString& name) {
        QQuickItem* item = run->harness.find<QQuickItem>(name);
        ASSERT_TRUE(item) << qPrintable(name);
        QTest::mouseClick(run->harness.window(), Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        run->harness.settle(5);
    };
    const auto pickerOpen = [&] {
        return run->harness.find<QQuickItem>(QStringLiteral("live:channel-picker")) != nullptr;
    };

    const auto keyRow = [&] {
        QQuickItem* list = run->harness.find<QQuickItem>(QStringLiteral("live:picker-channels"));
        QQuickItem* item = list ? list->property("currentItem").value<QQuickItem*>() : nullptr;
        return item ? item->objectName() : QString();
    };
    // A click on a group shows it, a click on a channel plays it; the picker stays open.
    const QString group = QStringLiteral("player:live-channel-picker:group:");
    QQuickItem* groupTile = nullptr;
    std::function<void(QQuickItem*)> findGroup = [&](QQuickItem* at) {
        if (at->objectName().startsWith(group) && at->isVisible())
            groupTile = at;
        for (QQuickItem* child : at->childItems())
            findGroup(child);
    };
    findGroup(run->harness.window()->contentItem());
    ASSERT_TRUE(groupTile) << "no group in the picker";
    clickOn(groupTile->objectName());
    EXPECT_TRUE(pickerOpen());
    // Opened on the channel playing, the keys start on its row; a click takes them to the row
    // clicked, from which Down goes on.
    EXPECT_EQ(keyRow(), row + beta.id);
    clickOn(row + alpha.id);
    ASSERT_TRUE(run->waitUntil([&] { return run->plays(alpha); })) << run->playerState();
    EXPECT_TRUE(pickerOpen());
    EXPECT_EQ(run->playingId(), alpha.id);
    EXPECT_EQ(keyRow(), row + alpha.id) << "the keys stayed on the row they were on before the click";
    run->harness.sendKey(Qt::Key_Escape);
    ASSERT_TRUE(run->waitUntil([&] { return !pickerOpen(); }));

    // By keys: opened again, the keys start on the channel playing; Down moves to the next row
    // and Enter plays it, the picker still open.
    const auto openByKey = [&] {
        run->harness.sendKey(Qt::Key_C);
        return run->waitUntil([&] {
            QQuickItem* list = run->harness.find<QQuickItem>(QStringLiteral("live:picker-channels"));
            return list && list->property("count").toInt() == 2;
        });
    };
    ASSERT_TRUE(openByKey());
    run->harness.settle(5);
    EXPECT_EQ(keyRow(), row + alpha.id);
    run->harness.sendKey(Qt::Key_Down);
    run->harness.settle(5);
    run->harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(run->waitUntil([&] { return run->plays(beta); })) << qPrintable(focusedName());
    EXPECT_TRUE(pickerOpen());
    run->harness.sendKey(Qt::Key_Escape);
    ASSERT_TRUE(run->waitUntil([&] { return !pickerOpen(); }));
    ASSERT_TRUE(openByKey());
    ASSERT_TRUE(run->waitUntil([&] {
        QQuickItem* panel = run->harness.find<QQuickItem>(QStringLiteral("live:picker-panel"));
        return panel && panel->x() == 0;
    }));
    run->harness.settle(5);
    EXPECT_EQ(keyRow(), row + beta.id) << "the keys start on the channel playing, not on the first row";
    run->shot(test, QStringLiteral("picker-keys"));

    // Escape closes it and the player has the keys again.
    run->harness.sendKey(Qt::Key_Escape);
    ASSERT_TRUE(run->waitUntil([&] { return !pickerOpen(); }));
    EXPECT_EQ(shell->property("path").toString(), QStringLiteral("/live"));
    run->harness.sendKey(Qt::Key_Space);
    EXPECT_TRUE(run->waitUntil([&] { return !run->screen->playing(); })) << qPrintable(focusedName());
}

// A name as panels send it, with a country prefix and a quality tag: the theatre's title names
// the channel as the player's card below it does.
TEST_F(LivePlayback, TheTheatresTitleNamesTheChannelAsThePlayersCardDoes)
{
    run = runOn(AppSurface::desktop);
    LiveChannelEntry named = run->channels.at(0);
    named.name = QStringLiteral("FR| TF1 HD");
    ASSERT_TRUE(start(named).request);
    QObject* shell = openLivePage(QSize(1280, 720));
    ASSERT_TRUE(shell) << qPrintable(run->harness.errors());
    ASSERT_TRUE(run->waitUntil([&] { return run->plays(named); })) << run->playerState();
    QQuickItem* title = run->harness.find<QQuickItem>(QStringLiteral("live:theater-title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("TF1"));
}

TEST_F(LivePlayback, OnMobileInAWindowThePictureKeepsOffTheWindowsButtonsAndTheTitleOffChannels)
{
    const QString test =
        QStringLiteral("LivePlayback.OnMobileInAWindowThePictureKeepsOffTheWindowsButtonsAndTheTitleOffChannels");
    run = runOn(AppSurface::mobile);
    // A name as long as real channels have, in a phone-sized window.
    LiveChannelEntry named = run->channels.at(0);
    named.name = QStringLiteral("France Télévisions Info Direct");
    ASSERT_TRUE(start(named).request);
    QObject* shell = openLivePage(QSize(412, 860));
    ASSERT_TRUE(shell) << qPrintable(run->harness.errors());
    ASSERT_TRUE(run->waitUntil([&] { return run->plays(named); })) << run->playerState();
    QQuickItem* channels = run->harness.find<QQuickItem>(QStringLiteral("player:overlay-live-channels"));
    QQuickItem* title = run->harness.find<QQuickItem>(QStringLiteral("live:theater-title"));
    ASSERT_TRUE(channels && title);
    QTest::mouseMove(run->harness.window(), QPoint(200, 120));
    QTest::mouseMove(run->harness.window(), QPoint(210, 130));
    ASSERT_TRUE(run->waitUntil([&] { return run->screen->player()->controlsVisible() && channels->opacity() == 1.0; }));
    run->harness.settle(5);
    run->shot(test, QStringLiteral("controls"));
    const QRectF button = channels->mapRectToScene(QRectF(0, 0, channels->width(), channels->height()));
    const QRectF name = title->mapRectToScene(QRectF(0, 0, title->width(), title->height()));
    EXPECT_FALSE(title->property("text").toString().isEmpty());
    EXPECT_FALSE(button.intersects(name))
        << "\"Channels\" ends at x " << button.right() << ", the title starts at x " << name.left();
    // The window's own buttons (top left, up to x 120 and y 48) stay off the picture.
    QQuickItem* stage = run->harness.find<QQuickItem>(QStringLiteral("live:theater-stage"));
    ASSERT_TRUE(stage);
    const QRectF picture = stage->mapRectToScene(QRectF(0, 0, stage->width(), stage->height()));
    EXPECT_FALSE(picture.intersects(QRectF(0, 0, 120, 48))) << "the picture starts at y " << picture.top();
}

} // namespace
