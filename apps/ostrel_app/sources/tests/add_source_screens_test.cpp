// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/onboarding_progress.h"
#include "folders/folders.h"
#include "http/http_client.h"
#include "model/current_live_channel.h"
#include "playback/engine/mpv_engine.h"
#include "playback/player_scaffold.h"
#include "playback/player_screen_model.h"
#include "settings/settings_state.h"
#include "shell/tests/shell_fixture.h"
#include "source_server.h"
#include "sources/source_add_result_state.h"
#include "sources/source_exception.h"
#include "sources/source_list_ops.h"
#include "sources/source_state.h"
#include "sources/source_usage.h"
#include "sources/stremio/stremio_account.h"
#include "sources/tests/source_test_support.h"
#include "support/fake_http_server.h"
#include "support/fake_xtream_panel.h"
#include "support/ready_task.h"
#include "support/wait_for.h"
#include "sync/sync_op_queue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJSValue>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// Lets the app run (real HTTP, the indexing worker) until `done` holds; false after 60 s.
// The fake clock follows the real one, so that the app's own timers run but never ahead of the
// work they limit: turns that took no time would otherwise let the add result's time limit
// pass while a loaded machine still indexes.
template <typename Pred> bool waitUntil(ShellFixture& shell, Pred done)
{
    QElapsedTimer timer;
    timer.start();
    // The real milliseconds already handed to the fake clock. Each turn passes on only the
    // difference: with 20 followed and 35 elapsed, the scheduler advances by 15.
    qint64 followed = 0;
    // The condition is tested before the first turn, so one that already holds returns without
    // running events. It is then tested on every turn, which lets callers watch for something
    // brief by doing it inside the predicate.
    while (!done()) {
        if (timer.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const qint64 now = timer.elapsed();
        // A turn may end within the same millisecond as the one before; then there is nothing to
        // pass on.
        if (now > followed) {
            shell.scheduler.advance(Millis(now - followed));
            followed = now;
        }
    }
    return true;
}

// Keeps what a dialog's callback is called with.
class CallbackRecorder : public QObject {
    Q_OBJECT
public:
    // Called from the JavaScript function that callbackFor makes. The value is appended even when
    // it is null, so a call with null differs from no call at all.
    Q_INVOKABLE void record(const QVariant& value) { calls << value; }
    QVariantList calls;
};

// The desktop source dialogs over the shell's window, as the sources page holds them.
QObject* openDialogs(ShellFixture& shell)
{
    QQmlComponent component(&shell.harness.engine(), QUrl(QStringLiteral("qrc:/Ostrel/Sources/qml/SourceDialogs.qml")));
    auto* root = qobject_cast<QQuickItem*>(shell.harness.root());
    QObject* dialogs = component.createWithInitialProperties({}, qmlContext(root));
    // An expectation does not stop the function, so the component's errors are printed before a
    // failed creation goes any further.
    EXPECT_TRUE(dialogs) << component.errorString().toStdString();
    auto* item = qobject_cast<QQuickItem*>(dialogs);
    // The visual parent puts the dialogs into the window's scene; the QObject parent on the next
    // line makes the root delete them with itself.
    item->setParentItem(root);
    item->setParent(root);
    return dialogs;
}

// Makes a JavaScript function, as a dialog expects for its callback, that forwards its argument to
// the recorder. The outer function is evaluated once and called with the recorder, which the inner
// one then keeps. The recorder must outlive the callback, and a caller with a recorder on the
// stack must first give it C++ ownership, or the JavaScript engine could delete it.
QJSValue callbackFor(ShellFixture& shell, CallbackRecorder& recorder)
{
    QJSValue make =
        shell.harness.engine().evaluate(QStringLiteral("(function (r) { return function (v) { r.record(v) } })"));
    return make.call({shell.harness.engine().newQObject(&recorder)});
}

QCoro::Task<SourceRecordList> unreadableSourceList()
{
    throw SourceException(QStringLiteral("INVALID_RESPONSE"), QStringLiteral("unreadable list"));
    // Never reached, but the co_return makes this function a coroutine. The exception is therefore
    // kept in the task and appears when the task is awaited, not when the function is called.
    co_return SourceRecordList{};
}

// Two live channels and one film, which the outcomes below expect as "Channels=2" and "Movie=1".
// Only the list itself is read in those tests; its entries are not played.
const char* kPlaylist = "#EXTM3U\n"
                        "#EXTINF:-1 group-title=\"News\",News One\nhttp://127.0.0.1:1/live/1.ts\n"
                        "#EXTINF:-1 group-title=\"News\",News Two\nhttp://127.0.0.1:1/live/2.ts\n"
                        "#EXTINF:-1 group-title=\"Films\",A Film (2001)\nhttp://127.0.0.1:1/movie/3.mp4\n";

// Opens the app's screens over stores that belong to the fixture. A test may open several shells
// one after the other, and a source added in one is still stored for the next; the add-on account
// test relies on this. Usage events of all its shells collect in `usage`.
class AddSourceScreens : public ::testing::Test, public SourceStoreHarness {
protected:
    // The lambdas capture the fixture and run when the container builds a value, not here. Members
    // they read, such as addonAccountBase, must be set before that, and a shell must be gone
    // before the fixture is.
    std::vector<Override> overrides()
    {
        return {
            settingsRepositorySource.overrideWith(
                [this](Ref&) { return SettingsRepository(*preferences, reporter, {}, {}, clock); }),
            sourceSecretKeeperSource.overrideWith(
                [this](Ref&) { return std::make_shared<SourceSecretKeeper>(keychain); }),
            syncOpQueueSource.overrideWith(
                [](Ref&) { return SyncOpQueueCallback([](SyncOp) { return test::readyDone(); }); }),
            stremioAccountClientSource.overrideWith([this](Ref&) {
                return std::make_shared<StremioAccountClient>(
                    StremioAccountClient{std::make_shared<HttpClient>(), addonAccountBase});
            }),
            sourceUsageSink.overrideWithValue(
                SourceUsageSink([this](const SourceUsageEvent& event) { usage.push_back(event); })),
            // Channels play through the real engine, without sound.
            playerEngineFactorySource.overrideWithValue(PlayerEngineFactory([]() -> std::unique_ptr<PlaybackEngine> {
                MpvOptions options = MpvEngine::appOptions();
                options.append({{"ao", "null"}});
                return std::make_unique<MpvEngine>(options);
            })),
        };
    }

    std::unique_ptr<ShellFixture> open(AppSurface surface, const QString& location, bool withServices = false)
    {
        // Left empty unless services are asked for. When they are, they use the shell's own clock
        // and scheduler, so timers in the HTTP client follow the same fake time as the screens.
        ShellFixture::ServicesMaker services;
        if (withServices) {
            services = [this](Clock& shellClock, Scheduler& shellScheduler) {
                return std::make_unique<AppServices>(
                    AppServices{*preferences, shellClock, shellScheduler, reporter,
                                std::make_shared<HttpClient>(shellClock, shellScheduler), nullptr, nullptr, nullptr});
            };
        }
        auto shell = std::make_unique<ShellFixture>(surface, overrides(), QSize(1280, 720), services);
        EXPECT_TRUE(shell->loaded) << shell->harness.errors().toStdString();
        // The location is pushed over the start page, so going back has somewhere to lead. The
        // second that follows lets the page transition finish.
        shell->router().push(location);
        shell->advance(1000);
        return shell;
    }

    // An absent item gives "<missing name>" instead of an empty text. A failed comparison then
    // names the item, and a caller can recognise absence by the leading "<".
    static QString textOf(ShellFixture& shell, const char* name)
    {
        QQuickItem* item = shell.find(name);
        return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
    }

    // Sends the text as keys to the focused field, which adds to what it already holds. Tests
    // therefore clear a field through its property before typing a new value. The assertion leaves
    // only this function; the test itself goes on.
    static void type(ShellFixture& shell, const char* field, const QString& text)
    {
        QQuickItem* input = shell.find(field);
        ASSERT_TRUE(input) << field;
        input->forceActiveFocus();
        shell.harness.typeText(text);
    }

    // The state of the add result the router shows now: an earlier add's result page stays on
    // the stack below it.
    static SourceAddResultState* shownResult(ShellFixture& shell)
    {
        const QString prefix = QStringLiteral("/settings/sources/add-result/");
        const QString path = shell.state->path();
        if (!path.startsWith(prefix))
            return nullptr;
        QList<SourceAddResultState*> results;
        // A std::function, because the lambda has to call itself by name. It follows childItems,
        // the visual tree, where the pages of the stack are found whatever their QObject parents
        // are.
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName() == u"route:settings-sources-add-result")
                results << item->findChild<SourceAddResultState*>();
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(shell.harness.window()->contentItem());
        for (SourceAddResultState* result : results) {
            // findChild can give null for a page whose state does not exist yet, so the pointer is
            // tested before its id. Comparing the id with the end of the path picks the page on
            // top.
            if (result && result->sourceId() == path.mid(prefix.size()))
                return result;
        }
        return nullptr;
    }

    // The state of the result page in one line, for assertion messages. GoogleTest evaluates a
    // streamed message only when the assertion fails, so the walk through the tree costs nothing
    // on success.
    static std::string describe(ShellFixture& shell)
    {
        SourceAddResultState* result = shownResult(shell);
        if (!result)
            return "no result page at " + shell.state->path().toStdString();
        return QStringLiteral("title=%1 analysing=%2 outcome=%3 message=%4 progress=%5 details=%6")
            .arg(result->title())
            .arg(result->analysing())
            .arg(result->outcome(), result->message(), result->progressText(), result->details())
            .toStdString();
    }

    // The title once an outcome is settled, else empty.
    static QString settledTitle(ShellFixture& shell)
    {
        // The empty text never equals an expected title, so a wait on settledTitle goes on while
        // the page is absent or still analysing.
        SourceAddResultState* result = shownResult(shell);
        return result && result->settled() ? result->title() : QString();
    }

    // Whether some text item reads `text` where the user can see it (shown, not faded out).
    static bool showsText(ShellFixture& shell, const QString& text)
    {
        std::function<bool(QQuickItem*, qreal)> walk = [&](QQuickItem* item, qreal opacity) {
            // Opacity multiplies down the tree: an item at 0.05 in a parent at 0.1 has 0.005 and
            // counts as faded out, though neither value alone is below the limit. A hidden or
            // faded item ends the search in its whole subtree.
            opacity *= item->opacity();
            if (!item->isVisible() || opacity < 0.01)
                return false;
            if (item->property("text").toString() == text)
                return true;
            for (QQuickItem* child : item->childItems())
                if (walk(child, opacity))
                    return true;
            return false;
        };
        return walk(shell.harness.window()->contentItem(), 1.0);
    }

    // Gives the counts as "label=count" in the order the page shows them. Without a result page
    // the list holds one marker, so it is not empty, and a comparison fails with words that say
    // why.
    static QStringList countsOf(ShellFixture& shell)
    {
        QStringList out;
        SourceAddResultState* result = shownResult(shell);
        if (!result)
            return {QStringLiteral("<no result page>")};
        for (const QVariant& count : result->counts())
            out << count.toMap().value("label").toString() + "=" + count.toMap().value("count").toString();
        return out;
    }

    // Built from the harness's temporary directory. The harness is a base class, so `dir` exists
    // before this member is initialised and is removed after it.
    ScopedFoldersRoot root{dir.path()};
    // Shared by the secret keepers of all shells of a test, so a password stored through one shell
    // can be read through the next.
    std::shared_ptr<MemorySecureStore> keychain = std::make_shared<MemorySecureStore>();
    FakeHttpServer server;
    std::vector<SourceUsageEvent> usage;
    QString addonAccountBase = QStringLiteral("http://127.0.0.1:9");
};

TEST_F(AddSourceScreens, AnXtreamPanelAddedFromTheTypeChoiceIsIndexedAndEndsOnSourceAddedWithItsCounts)
{
    // The three numbers come back in the counts and in the usage events below: 40 channels for the
    // add, 25 + 3 = 28 for the index, and 40 + 28 = 68 for the verdict.
    FakeXtreamPanel panel{server, FakeXtreamCatalogShape{.liveStreams = 40, .vodStreams = 25, .series = 3}};
    auto shell = open(AppSurface::desktop, QStringLiteral("/settings/sources/add"));
    ASSERT_TRUE(shell->find("route:settings-sources-add"));
    EXPECT_EQ(textOf(*shell, "add-source:title"), QStringLiteral("Add Source"));
    shell->shot(QStringLiteral("AddSourceScreens"), QStringLiteral("desktop-type-choice"));

    QQuickItem* xtream = shell->find("source-type:xtream");
    ASSERT_TRUE(xtream);
    // Focus and Return, not a click: the choice has to work from the keyboard.
    xtream->forceActiveFocus();
    shell->harness.sendKey(Qt::Key_Return);
    shell->advance(1000);
    EXPECT_EQ(shell->state->path(), QStringLiteral("/settings/sources/add/xtream"));
    ASSERT_TRUE(shell->find("xtream:base_url"));
    // The back control above the title leads back to the type choice.
    QMetaObject::invokeMethod(shell->find("add-form:back"), "activated");
    shell->advance(1000);
    EXPECT_EQ(shell->state->path(), QStringLiteral("/settings/sources/add"));
    shell->find("source-type:xtream")->forceActiveFocus();
    shell->harness.sendKey(Qt::Key_Return);
    shell->advance(1000);
    ASSERT_EQ(shell->state->path(), QStringLiteral("/settings/sources/add/xtream"));

    // A bad address is refused on the spot and nothing is stored.
    type(*shell, "xtream:name", QStringLiteral("Living room"));
    type(*shell, "xtream:base_url", QStringLiteral("ftp://") + panel.baseUrl().mid(7));
    type(*shell, "xtream:username", panel.username());
    type(*shell, "xtream:password", panel.password());
    // Return is sent while the password field has the focus and submits the form from there.
    shell->harness.sendKey(Qt::Key_Return);
    shell->advance(100);
    EXPECT_EQ(textOf(*shell, "form-error-note:text"),
              QStringLiteral("Invalid URL: it must start with http:// or https://"));
    // The panel has counted no request, so the refusal came from the form alone.
    EXPECT_EQ(panel.requestCount(QString()), 0);
    shell->shot(QStringLiteral("AddSourceScreens"), QStringLiteral("desktop-xtream-invalid-url"));

    QQuickItem* address = shell->find("xtream:base_url");
    // Only the address is cleared; the name, the user name and the password are still in place
    // from the refused attempt. The new address is typed with spaces around it, which must not
    // keep the add from working.
    address->setProperty("text", QString());
    type(*shell, "xtream:base_url", QStringLiteral("  ") + panel.baseUrl() + QStringLiteral("  "));
    QQuickItem* password = shell->find("xtream:password");
    password->forceActiveFocus();
    // The password stays masked.
    EXPECT_NE(password->property("displayText").toString(), panel.password());
    shell->harness.sendKey(Qt::Key_Return);
    // Two waits, because the two events are apart: the form leaves once the panel has accepted the
    // account, and the verdict with its counts follows when the catalogue is indexed.
    ASSERT_TRUE(waitUntil(*shell, [&] { return shell->state->path().startsWith(u"/settings/sources/add-result/"); }));
    shell->advance(1000);
    ASSERT_TRUE(waitUntil(*shell, [&] {
        // The title alone is not enough: the counts may arrive after it, and the comparison below
        // needs them.
        return textOf(*shell, "add-result:title") == u"Source added" && !countsOf(*shell).isEmpty();
    })) << describe(*shell);
    EXPECT_EQ(countsOf(*shell), (QStringList{"Movies=25", "Series=3", "Channels=40"}));
    // The add, the finished index (its films and series) and the verdict are each told once.
    EXPECT_EQ(usage, (std::vector<SourceUsageEvent>{{"add_ok", QStringLiteral("xtream"), 40.0},
                                                    {"index_completed", QStringLiteral("xtream"), 28.0},
                                                    {"add_result_viewed", QStringLiteral("xtream:success"), 68.0}}));
    EXPECT_TRUE(shell->find("add-result:explore"));
    EXPECT_TRUE(shell->find("add-result:sources"));
    shell->advance(1000);
    shell->shot(QStringLiteral("AddSourceScreens"), QStringLiteral("desktop-xtream-added"));

    // "Explore" leads home.
    QQuickItem* explore = shell->find("add-result:explore");
    explore->forceActiveFocus();
    shell->harness.sendKey(Qt::Key_Return);
    // Checked without advancing the clock: the path changes with the key press itself.
    EXPECT_EQ(shell->state->path(), QStringLiteral("/home"));
}

TEST_F(AddSourceScreens, OutcomesOfPlaylistsAndRefusedPanels)
{
    server.route("GET", QStringLiteral("/list.m3u"), FakeResponse::text(kPlaylist));
    server.route("GET", QStringLiteral("/empty.m3u"), FakeResponse::text("#EXTM3U\n"));
    const QString origin = QString::fromLatin1(server.origin());
    // One way through the form and the verdict it must end in. For a playlist `mode` has no
    // effect, as only the panel uses it. The last three members have defaults, so most rows stop
    // at the title.
    struct Case {
        const char* name;
        const char* kind;
        QString address;
        FakeXtreamMode mode;
        QString title;
        bool french = false;
        AppSurface surface = AppSurface::desktop;
        // The message when it must be exactly this one.
        QString message = {};
    };
    // The panel has a server of its own, apart from the one that serves the two playlists.
    FakeHttpServer panelServer;
    FakeXtreamPanel panel{panelServer, FakeXtreamCatalogShape{.liveStreams = 2, .vodStreams = 1, .series = 0}};
    const std::vector<Case> cases = {
        {"m3u-added", "m3u", origin + "/list.m3u", FakeXtreamMode::normal, "Source added"},
        // An empty playlist is told as such, never as a refused link.
        {"m3u-empty", "m3u", origin + "/empty.m3u", FakeXtreamMode::normal, "We couldn't validate this source", false,
         AppSurface::desktop, QStringLiteral("This playlist doesn't contain anything we can play.")},
        {"m3u-empty-fr", "m3u", origin + "/empty.m3u", FakeXtreamMode::normal, "Impossible de valider cette source",
         true, AppSurface::desktop, QStringLiteral("Cette playlist ne contient aucun contenu exploitable.")},
        {"xtream-refused", "xtream", panel.baseUrl(), FakeXtreamMode::authZero, "We couldn't validate this source"},
        {"xtream-expired", "xtream", panel.baseUrl(), FakeXtreamMode::expired, "We couldn't validate this source"},
        {"xtream-unreachable", "xtream", QStringLiteral("http://127.0.0.1:1"), FakeXtreamMode::normal,
         "We couldn't validate this source"},
        {"xtream-refused-fr", "xtream", panel.baseUrl(), FakeXtreamMode::authZero, "Impossible de valider cette source",
         true},
        {"xtream-refused-tv", "xtream", panel.baseUrl(), FakeXtreamMode::authZero, "We couldn't validate this source",
         false, AppSurface::tv},
        {"m3u-added-mobile", "m3u", origin + "/list.m3u", FakeXtreamMode::normal, "Source added", false,
         AppSurface::mobile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one panel, so its mode is set each time; otherwise a case would inherit
        // the mode of the one before it. This must happen before the form is sent, since the panel
        // answers by its current mode.
        panel.setMode(c.mode);
        auto shell = open(c.surface, QStringLiteral("/settings/sources/add/") + c.kind);
        if (c.french) {
            // Switched after the page has opened, so the texts already on screen have to change as
            // well.
            AppLanguage::of(shell->harness.engine()).setLanguage(OstrelLocale::fr);
            shell->advance(100);
        }
        if (QString::fromLatin1(c.kind) == u"m3u") {
            type(*shell, "m3u:url", c.address);
        } else {
            type(*shell, "xtream:base_url", c.address);
            type(*shell, "xtream:username", panel.username());
            type(*shell, "xtream:password", panel.password());
        }
        shell->harness.sendKey(Qt::Key_Return);
        // The source exists all along: the pages sliding in and out never call it missing.
        const QString missing = c.french ? QStringLiteral("Source introuvable") : QStringLiteral("Source not found");
        bool missingShown = false;
        // Notes whether the message is visible now and always returns false. Written as `glimpse()
        // || condition`, it runs on every turn of a wait and leaves the decision to the condition.
        const auto glimpse = [&] {
            missingShown = missingShown || showsText(*shell, missing);
            return false;
        };
        ASSERT_TRUE(waitUntil(*shell, [&] {
            // Either the result page or an error in the form ends this wait. textOf starts with
            // "<" as long as the error note does not exist.
            return glimpse() || shell->find("route:settings-sources-add-result") != nullptr ||
                   !textOf(*shell, "form-error-note:text").startsWith(u"<");
        }));
        ASSERT_TRUE(waitUntil(*shell, [&] { return glimpse() || settledTitle(*shell) == c.title; }))
            << describe(*shell) << " / " << textOf(*shell, "form-error-note:text").toStdString();
        // Thirty steps of 16 ms cover 480 ms of the page transition frame by frame. A single long
        // advance would jump over a message that shows for only a few frames.
        for (int step = 0; step < 30; ++step) {
            shell->advance(16);
            glimpse();
        }
        EXPECT_FALSE(missingShown) << "\"" << missing.toStdString() << "\" shows while the source is added";
        shell->advance(1000);
        // Not every verdict has technical details, so the block runs only where their control
        // exists.
        if (c.surface == AppSurface::tv && shell->find("add-result:technical-details")) {
            // On TV the details open as plain text cut after eight lines.
            QMetaObject::invokeMethod(shell->find("add-result:technical-details"), "clicked");
            shell->advance(100);
            QQuickItem* details = shell->find("add-result:details-text-tv");
            ASSERT_TRUE(details && details->isVisible());
            EXPECT_EQ(details->property("maximumLineCount").toInt(), 8);
            EXPECT_FALSE(shell->find("add-result:details-text")->isVisible());
        }
        // The prefix takes in both "m3u-added" and "m3u-added-mobile" but not "m3u-empty". The
        // labels follow the number: one film is "Movie", two channels are "Channels". The other
        // cases need only some message.
        if (QLatin1String(c.name).startsWith(QLatin1String("m3u-added")))
            EXPECT_EQ(countsOf(*shell), (QStringList{"Movie=1", "Channels=2"}));
        else
            EXPECT_FALSE(textOf(*shell, "add-result:message").isEmpty());
        if (!c.message.isEmpty())
            EXPECT_EQ(textOf(*shell, "add-result:message"), c.message);
        shell->harness.settle(400);
        shell->shot(QStringLiteral("AddSourceScreens"), QStringLiteral("outcome-") + c.name);
    }
}

TEST_F(AddSourceScreens, WithoutTheFormsHandOverTheResultSaysSourceNotFound)
{
    // No form has handed over a source with this id, as when the address is opened directly. The
    // page must still load, with its state reporting that nothing was found.
    auto shell = open(AppSurface::desktop, QStringLiteral("/settings/sources/add-result/nope"));
    EXPECT_EQ(textOf(*shell, "add-result:title"), QStringLiteral("Source not found"));
    QQuickItem* page = shell->find("route:settings-sources-add-result");
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->findChild<SourceAddResultState*>()->found());
    shell->shot(QStringLiteral("AddSourceScreens"), QStringLiteral("not-found"));
}

TEST_F(AddSourceScreens, OnTvContinueWithoutWaitingIgnoresPressesForTheFirstMomentThenSettlesStillLoading)
{
    // A panel that never answers its lists keeps the analysis going.
    auto panelServer = std::make_unique<FakeHttpServer>();
    // The server is held by a unique_ptr so that the test can close it before the shell goes. The
    // slow mode has to be set before the form is sent, because the check starts then.
    FakeXtreamPanel panel{*panelServer, FakeXtreamCatalogShape{.liveStreams = 2, .vodStreams = 1, .series = 0}};
    panel.setTrickle(1, std::chrono::milliseconds(2000));
    panel.setMode(FakeXtreamMode::slowTrickle);
    auto shell = open(AppSurface::tv, QStringLiteral("/settings/sources/add/xtream"));
    // The page starts in the name field, which keeps the spaces typed into it.
    ASSERT_TRUE(shell->find("xtream:name")->hasActiveFocus());
    shell->harness.typeText(QStringLiteral("Living"));
    shell->harness.sendKey(Qt::Key_Space);
    shell->harness.typeText(QStringLiteral("room"));
    EXPECT_EQ(textOf(*shell, "xtream:name"), QStringLiteral("Living room"));
    // Emptied again, so the source gets the default name. The id expected below,
    // src_my_xtream_source_ and a suffix, is made from that name.
    shell->find("xtream:name")->setProperty("text", QString());
    type(*shell, "xtream:base_url", panel.baseUrl());
    type(*shell, "xtream:username", panel.username());
    type(*shell, "xtream:password", panel.password());
    shell->harness.sendKey(Qt::Key_Return);
    // On TV the form leaves at once for the result screen, which analyses.
    shell->advance(0);
    ASSERT_TRUE(shell->state->path().startsWith(u"/settings/sources/add-result/src_my_xtream_source_"))
        << shell->state->path().toStdString();
    // The first press on "skip" comes 600 ms after the form was sent and must change nothing; the
    // second comes at 900 ms and must settle the outcome. The moment in which presses are ignored
    // therefore has to end between the two.
    shell->advance(600);
    QQuickItem* page = shell->find("route:settings-sources-add-result");
    ASSERT_TRUE(page);
    // There is only one result page in this test, so the state can be taken straight from it
    // without comparing ids.
    auto* result = page->findChild<SourceAddResultState*>();
    EXPECT_TRUE(result->analysing()) << result->outcome().toStdString() << " " << result->message().toStdString();
    shell->shot(QStringLiteral("AddSourceScreens"), QStringLiteral("tv-analysing"));
    QMetaObject::invokeMethod(shell->find("add-result:skip"), "clicked");
    EXPECT_TRUE(result->analysing());
    shell->advance(300);
    QMetaObject::invokeMethod(shell->find("add-result:skip"), "clicked");
    // The outcome is set within the click itself, with no time advanced in between.
    EXPECT_EQ(result->outcome(), QStringLiteral("timeout"));
    ASSERT_FALSE(usage.empty());
    // A verdict given before the lists have arrived has no count to report, hence the empty
    // optional in place of a number.
    EXPECT_EQ(usage.back(), (SourceUsageEvent{"add_result_viewed", QStringLiteral("xtream:timeout"), std::nullopt}));
    EXPECT_EQ(textOf(*shell, "add-result:title"), QStringLiteral("Still loading in the background"));
    shell->advance(1000);
    shell->shot(QStringLiteral("AddSourceScreens"), QStringLiteral("tv-timeout"));

    // The check runs on real-time deadlines, past the test: closing the panel ends it while the
    // screens' container is still there for the add to finish into.
    const std::shared_ptr<SourceAddCall> call = result->pendingValue().value<PendingSourceAdd>().validation;
    ASSERT_TRUE(call);
    // The shared pointer above was taken first, so the call can still be asked whether it is done
    // after its server is gone. Closing the server cuts the pending request, which lets the check
    // end without waiting for its deadline.
    panelServer.reset();
    EXPECT_TRUE(waitUntil(*shell, [&] { return call->isDone(); }));
}

TEST_F(AddSourceScreens, DesktopDialogsAddAndEditASourceAndHandTheirEndToTheCaller)
{
    server.route("GET", QStringLiteral("/list.m3u"), FakeResponse::text(kPlaylist));
    FakeHttpServer panelServer;
    FakeXtreamPanel panel{panelServer, FakeXtreamCatalogShape{.liveStreams = 2, .vodStreams = 1, .series = 0}};
    auto shell = open(AppSurface::desktop, QStringLiteral("/settings/sources"));
    QObject* dialogs = openDialogs(*shell);
    CallbackRecorder added;
    CallbackRecorder rejected;
    CallbackRecorder edited;
    // The recorders live on the stack and have no parent. An object handed to newQObject in that
    // state would belong to the JavaScript engine, whose garbage collector could then delete it;
    // C++ ownership prevents that.
    QJSEngine::setObjectOwnership(&added, QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(&rejected, QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(&edited, QJSEngine::CppOwnership);

    // Add: the type choice, then the form of the chosen type in the same card.
    QMetaObject::invokeMethod(dialogs, "openAdd", Q_ARG(QVariant, QVariant::fromValue(callbackFor(*shell, added))));
    shell->advance(300);
    ASSERT_TRUE(dialogs->property("opened").toBool());
    QQuickItem* card = shell->find("source-dialog:card");
    ASSERT_TRUE(card);
    // An upper bound only: the card may be narrower than 720, but it must not fill the window of
    // 1280.
    EXPECT_LE(card->width(), 720);
    ASSERT_TRUE(shell->find("source-type:m3u"));
    shell->harness.settle(250);
    shell->shot(QStringLiteral("AddSourceScreens"), QStringLiteral("dialog-type-choice"));
    shell->find("source-type:m3u")->forceActiveFocus();
    shell->harness.sendKey(Qt::Key_Return);
    shell->advance(300);
    // In the card, back from the form is the type choice again.
    QMetaObject::invokeMethod(shell->find("add-form:back"), "activated");
    shell->advance(300);
    ASSERT_TRUE(shell->find("source-type:m3u")->isVisible());
    shell->find("source-type:m3u")->forceActiveFocus();
    shell->harness.sendKey(Qt::Key_Return);
    shell->advance(300);
    type(*shell, "m3u:url", QString::fromLatin1(server.origin()) + QStringLiteral("/list.m3u"));
    shell->harness.settle(250);
    shell->shot(QStringLiteral("AddSourceScreens"), QStringLiteral("dialog-m3u-form"));
    shell->harness.sendKey(Qt::Key_Return);
    // The callback is what ends the dialog for its caller, so its first call is awaited and not a
    // change of path, which does not happen here.
    ASSERT_TRUE(waitUntil(*shell, [&] { return !added.calls.isEmpty(); }));
    // A healthy new source ends with null, the page stays where it was and the card is gone.
    EXPECT_TRUE(added.calls.first().isNull()) << added.calls.first().toString().toStdString();
    EXPECT_EQ(shell->state->path(), QStringLiteral("/settings/sources"));
    shell->advance(300);
    EXPECT_FALSE(dialogs->property("opened").toBool());
    // The form is taken out of the tree, not just hidden, so its fields must not be found any
    // more.
    EXPECT_FALSE(shell->find("m3u:url"));

    // A refused Xtream account ends with the stored source's id.
    panel.setMode(FakeXtreamMode::authZero);
    QMetaObject::invokeMethod(dialogs, "openAdd", Q_ARG(QVariant, QVariant::fromValue(callbackFor(*shell, rejected))));
    shell->advance(300);
    shell->find("source-type:xtream")->forceActiveFocus();
    shell->harness.sendKey(Qt::Key_Return);
    shell->advance(300);
    type(*shell, "xtream:base_url", panel.baseUrl());
    type(*shell, "xtream:username", panel.username());
    type(*shell, "xtream:password", panel.password());
    shell->harness.sendKey(Qt::Key_Return);
    // A refused account is still stored. The callback gives its id, where a healthy source gave
    // null, and the edit below opens the stored record by it.
    ASSERT_TRUE(waitUntil(*shell, [&] { return !rejected.calls.isEmpty(); }));
    const QString rejectedId = rejected.calls.first().toString();
    EXPECT_TRUE(rejectedId.startsWith(u"src_my_xtream_source_")) << rejectedId.toStdString();

    // Edit: the card holds the stored values; closing it by hand calls nothing back. (Saving
    // starts the source's purge and re-sync, which would outlive this test.)
    QMetaObject::invokeMethod(dialogs, "openEdit", Q_ARG(QVariant, rejectedId),
                              Q_ARG(QVariant, QVariant::fromValue(callbackFor(*shell, edited))));
    // The stored values arrive after the dialog has opened, so the user name has to be awaited.
    // The address is compared only once the form is filled.
    ASSERT_TRUE(waitUntil(*shell, [&] { return textOf(*shell, "xtream:username") == panel.username(); }));
    EXPECT_EQ(textOf(*shell, "xtream:base_url"), panel.baseUrl());
    shell->advance(300);
    shell->harness.settle(250);
    shell->shot(QStringLiteral("AddSourceScreens"), QStringLiteral("dialog-edit"));
    QMetaObject::invokeMethod(shell->find("source-dialog:close"), "clicked");
    shell->advance(300);
    EXPECT_FALSE(dialogs->property("opened").toBool());
    EXPECT_TRUE(edited.calls.isEmpty());
}

TEST_F(AddSourceScreens, TheEditPageOffersRetryWhenTheSourceListFailsToLoad)
{
    int attempts = 0;
    std::vector<Override> more = overrides();
    // The first build of the list fails and later ones use the real builder. The counter is
    // captured by reference, so it has to live as long as the shell; it also shows how often the
    // list was read.
    more.push_back(sourceListState.overrideWith(
        [&attempts](Ref& ref) { return attempts++ == 0 ? unreadableSourceList() : buildSourceList(ref); }));
    // Built directly, because open() passes the fixture's overrides and takes no additional ones.
    ShellFixture shell(AppSurface::desktop, more);
    ASSERT_TRUE(shell.loaded);
    shell.router().push(QStringLiteral("/settings/sources/nope/edit"));
    shell.advance(1000);
    ASSERT_TRUE(waitUntil(shell, [&] {
        QQuickItem* error = shell.find("source-edit:error");
        return error && error->isVisible();
    }));
    // The text follows the error code INVALID_RESPONSE; the exception's own words, "unreadable
    // list", are not shown.
    EXPECT_EQ(shell.find("source-edit:error")->property("message").toString(),
              QStringLiteral("This address doesn't answer in a supported format. Check the URL."));
    shell.shot(QStringLiteral("AddSourceScreens"), QStringLiteral("edit-load-error"));
    QQuickItem* retry = shell.find("source-edit:retry");
    ASSERT_TRUE(retry);
    retry->forceActiveFocus();
    shell.harness.sendKey(Qt::Key_Return);
    // Read again: the list loads, and the source is not in it.
    ASSERT_TRUE(waitUntil(shell, [&] { return !shell.find("source-edit:error")->isVisible(); }));
    shell.advance(100);
    // Exactly two: the failed reading and the one that Retry asked for.
    EXPECT_EQ(attempts, 2);
    EXPECT_FALSE(shell.find("edit-form")->isVisible());
}

TEST_F(AddSourceScreens, AnAddonIsAddedFromItsManifestAndOneWithNothingToOfferIsRefusedInPlace)
{
    server.route("GET", QStringLiteral("/good/manifest.json"),
                 FakeResponse::json(R"({"id":"x","name":"Open Films","version":"1.0.0","resources":["stream"],
                                        "types":["movie"]})"));
    // A manifest that can be read but offers only metadata. It gets as far as the check for
    // streams or a catalogue and fails there, with NO_USABLE_RESOURCE.
    server.route("GET", QStringLiteral("/meta/manifest.json"),
                 FakeResponse::json(R"({"id":"y","name":"Meta","version":"1.0.0","resources":["meta"]})"));
    const QString origin = QString::fromLatin1(server.origin());
    auto shell = open(AppSurface::desktop, QStringLiteral("/settings/sources/add/stremio"));
    EXPECT_EQ(textOf(*shell, "add-form:title"), QStringLiteral("Stremio Addon"));

    type(*shell, "addon:url", origin + QStringLiteral("/meta/manifest.json"));
    shell->harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(waitUntil(*shell, [&] { return !textOf(*shell, "form-error-note:text").isEmpty(); }));
    // validateStremioAddon puts a French sentence into its result whatever the language is. The
    // English text here shows that the form words the error code and does not repeat that
    // sentence.
    EXPECT_EQ(textOf(*shell, "form-error-note:text"),
              QStringLiteral("This addon offers neither streams nor a catalogue."));
    shell->harness.settle(400);
    shell->shot(QStringLiteral("AddSourceScreens"), QStringLiteral("addon-refused"));

    // The refused address has to be cleared first, or the new one would be typed after it.
    shell->find("addon:url")->setProperty("text", QString());
    type(*shell, "addon:url", origin + QStringLiteral("/good/manifest.json"));
    shell->harness.sendKey(Qt::Key_Return);
    // Stored under the id made of its address, and the page goes to the source's own page.
    const QString expected = addonSourceId(origin + QStringLiteral("/good"));
    ASSERT_TRUE(waitUntil(*shell, [&] {
        return shell->state->path() == QStringLiteral("/settings/sources/") + expected;
    })) << shell->state->path().toStdString();
    // Read from the store and not from the screen, to show what was really written under the
    // expected id.
    const std::optional<SourceRecord> stored =
        test::waitFor(shell->container->read(sourceRecordsStoreHolder)->findSourceRecord(expected));
    ASSERT_TRUE(stored);
    // No name was typed, so it comes from the manifest.
    EXPECT_EQ(stored->name, QStringLiteral("Open Films"));
    // The address is stored without "/manifest.json", the same form from which the id was made.
    EXPECT_EQ(stored->configValues.value(QStringLiteral("baseUrl")), origin + QStringLiteral("/good"));
    EXPECT_EQ(stored->health, QStringLiteral("healthy"));
    shell->advance(500);
    shell->harness.settle(400);
    shell->shot(QStringLiteral("AddSourceScreens"), QStringLiteral("addon-added-detail"));
}

TEST(SourceIdSlug, AnEmptyFrenchNameGivesTheFrenchDefaultAndTheTimeInMicroseconds)
{
    // The forms use the localised default name; the id takes it lower-cased and joined by "_".
    EXPECT_EQ(sourceIdSlug(QStringLiteral("Ma source Xtream"), Micros(1767225600123456)),
              QStringLiteral("src_ma_source_xtream_1767225600123456"));
    // Letters outside a-z and signs act as separators, a run of them gives one "_", and none stay
    // at the ends. "Télé" gives t and l, "d'été" gives d and t, hence t_l_d_t before the time.
    EXPECT_EQ(sourceIdSlug(QStringLiteral("  Télé d'été !! "), Micros(7)), QStringLiteral("src_t_l_d_t_7"));
}

TEST(AddonImportRows, NameTheTypesShowTheStatusAndToggleOnlySupportedAddons)
{
    QmlHarness harness;
    // Set before loading, so that the English expectations do not depend on the language of the
    // machine.
    AppLanguage::of(harness.engine()).setLanguage(OstrelLocale::en);
    ASSERT_TRUE(harness.loadData(R"(
import QtQuick
import Ostrel.Sources
Rectangle {
    color: "#0B0C10"
    property int toggles: 0
    Column {
        x: 24; y: 24; width: 600; spacing: 12
        Row {
            SignInModeSegment { objectName: "mode-email"; width: 200; label: "Email & password"; selected: true; side: "left" }
            SignInModeSegment { objectName: "mode-key"; width: 200; label: "Auth key"; side: "right" }
        }
        AddonImportRow { objectName: "row-new"; width: 600; name: "Films+"; resourceTypes: ["movie", "SERIES", "tv"]
                         selected: true; onToggled: toggles++ }
        AddonImportRow { objectName: "row-present"; width: 600; name: "Known"; resourceTypes: ["movie"]; status: "present"
                         onToggled: toggles++ }
        AddonImportRow { objectName: "row-unsupported"; width: 600; name: "Odd"; status: "unsupported"
                         isLast: true; onToggled: toggles++ }
    }
}
)",
                                 {}, QSize(660, 320)))
        << harness.errors().toStdString();
    QQuickItem* fresh = harness.find("row-new");
    QQuickItem* unsupported = harness.find("row-unsupported");
    ASSERT_TRUE(fresh && unsupported);
    // The types are matched without regard to case: "SERIES" becomes "Series". The entry "tv" is
    // only given a capital, and it stays "Tv" in French further down.
    EXPECT_EQ(fresh->property("subtitle").toString(), QStringLiteral("Movie · Series · Tv"));
    EXPECT_EQ(unsupported->property("subtitle").toString(), QString());
    auto badgeOf = [](QQuickItem* row) {
        QQuickItem* badge = QmlHarness::findVisual(row, QStringLiteral("addon-import-row:badge"));
        return badge ? badge->property("label").toString() : QStringLiteral("<none>");
    };
    // This row sets no status in the QML above, so "new" is the default.
    EXPECT_EQ(badgeOf(fresh), QStringLiteral("New"));
    EXPECT_EQ(badgeOf(harness.find("row-present")), QStringLiteral("Present"));
    EXPECT_EQ(badgeOf(unsupported), QStringLiteral("Unsupported"));
    EXPECT_FALSE(QmlHarness::findVisual(unsupported, QStringLiteral("addon-import-row:check"))->isVisible());
    // A divider under each row but the last.
    EXPECT_TRUE(QmlHarness::findVisual(fresh, QStringLiteral("section-divider"))->isVisible());
    EXPECT_FALSE(QmlHarness::findVisual(unsupported, QStringLiteral("section-divider"))->isVisible());
    harness.savePng(QStringLiteral(OSTREL_SCREENSHOT_DIR) + QStringLiteral("/AddSourceScreens/addon-import-rows.png"));

    // Activating an unsupported add-on does nothing; a supported one toggles.
    unsupported->forceActiveFocus();
    // The key is sent to a row that can hold the focus, so the count of 0 comes from the row's own
    // refusal and not from a key that went elsewhere. The same key on the supported row then
    // brings the one counter to 1.
    harness.sendKey(Qt::Key_Return);
    EXPECT_EQ(harness.root()->property("toggles").toInt(), 0);
    fresh->forceActiveFocus();
    harness.sendKey(Qt::Key_Return);
    EXPECT_EQ(harness.root()->property("toggles").toInt(), 1);

    // The rows are not loaded again: their subtitles and badges have to follow the language while
    // they are shown.
    AppLanguage::of(harness.engine()).setLanguage(OstrelLocale::fr);
    harness.settle();
    EXPECT_EQ(fresh->property("subtitle").toString(), QStringLiteral("Film · Série · Tv"));
    EXPECT_EQ(badgeOf(unsupported), QStringLiteral("Non supporté"));
    EXPECT_EQ(badgeOf(fresh), QStringLiteral("Nouveau"));
}

// Records what a screen asks of its page stack.
class NavigatorRecorder : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void push(const QString& location) { pushed << location; }
    // Called by name from QML, so the name and parameters must match what the screen uses. The
    // second argument is accepted but not recorded.
    Q_INVOKABLE void goToLocation(const QString& location, const QVariant& = {}) { went << location; }
    QStringList pushed;
    QStringList went;
};

TEST_F(AddSourceScreens, TheOnboardingStepCountsTheSourcesAndEndsTheStepByItsPath)
{
    auto shell = open(AppSurface::desktop, QStringLiteral("/settings/sources"));
    NavigatorRecorder navigator;
    QJSEngine::setObjectOwnership(&navigator, QJSEngine::CppOwnership);
    QQmlComponent component(&shell->harness.engine(),
                            QUrl(QStringLiteral("qrc:/Ostrel/Sources/qml/OnboardingSourcesScreen.qml")));
    auto* root = qobject_cast<QQuickItem*>(shell->harness.root());
    // The screen gets a route whose navigator is the recorder. Its requests are written down and
    // not carried out, so the page stays and one test can press several of its buttons.
    QObject* created = component.createWithInitialProperties(
        {{QStringLiteral("route"),
          QVariantMap{{QStringLiteral("navigator"), QVariant::fromValue<QObject*>(&navigator)}}}},
        qmlContext(root));
    ASSERT_TRUE(created) << component.errorString().toStdString();
    auto* page = qobject_cast<QQuickItem*>(created);
    page->setParentItem(root);
    page->setParent(root);
    // No page stack lays this page out, so the test gives it the window's size and, with the z
    // value below, puts it above the sources page that the shell has open.
    page->setSize(root->size());
    page->setZ(50);
    shell->advance(300);

    // No source: the invitation, "Add source" and "Later" only.
    EXPECT_EQ(textOf(*shell, "onboarding-sources:subtitle"), QStringLiteral("Use your own M3U link or Xtream login."));
    EXPECT_TRUE(shell->find("onboarding-sources:add"));
    EXPECT_FALSE(shell->find("onboarding-sources:continue"));
    EXPECT_FALSE(shell->find("onboarding-sources:step")->isVisible());
    shell->harness.settle(250);
    shell->shot(QStringLiteral("AddSourceScreens"), QStringLiteral("onboarding-no-source"));
    QMetaObject::invokeMethod(shell->find("onboarding-sources:add"), "clicked");
    EXPECT_EQ(navigator.pushed, QStringList{QStringLiteral("/settings/sources/add")});

    // One healthy source (in any letter case) and one that is not.
    SourceRecordsStore records = store();
    SourceRecord good;
    good.id = QStringLiteral("src_a");
    good.name = QStringLiteral("Living room");
    good.type = SourceKind::xtream();
    good.health = QStringLiteral("HEALTHY");
    // Written past the app's own add, so the list on screen does not know of it until
    // sourceListState is invalidated on the next line.
    test::waitFor(records.upsertSourceRecord(good));
    shell->container->invalidateState(sourceListState);
    ASSERT_TRUE(
        waitUntil(*shell, [&] { return textOf(*shell, "onboarding-sources:subtitle") == u"1 configured source"; }));
    // Copied from the first record, so the id must change: an upsert under the same id would
    // replace that record. The sort order of 1 puts it second, at health-1.
    SourceRecord bad = good;
    bad.id = QStringLiteral("src_b");
    bad.name = QStringLiteral("Old playlist");
    bad.type = SourceKind::m3u();
    bad.health = QStringLiteral("unhealthy");
    bad.sortOrder = 1;
    test::waitFor(records.upsertSourceRecord(bad));
    shell->container->invalidateState(sourceListState);
    ASSERT_TRUE(
        waitUntil(*shell, [&] { return textOf(*shell, "onboarding-sources:subtitle") == u"2 configured sources"; }));
    // "HEALTHY" in capitals must count as healthy too, which is what this row shows beside the
    // unhealthy one.
    EXPECT_TRUE(shell->find("onboarding-sources:health-0")->property("healthy").toBool());
    EXPECT_FALSE(shell->find("onboarding-sources:health-1")->property("healthy").toBool());
    EXPECT_TRUE(shell->find("onboarding-sources:continue"));
    EXPECT_TRUE(shell->find("onboarding-sources:add-more")->isVisible());
    EXPECT_TRUE(shell->find("onboarding-sources:later"));
    shell->harness.settle(250);
    shell->shot(QStringLiteral("AddSourceScreens"), QStringLiteral("onboarding-two-sources"));
    AppLanguage::of(shell->harness.engine()).setLanguage(OstrelLocale::fr);
    shell->advance(100);
    EXPECT_EQ(textOf(*shell, "onboarding-sources:subtitle"), QStringLiteral("2 sources configurées"));
    AppLanguage::of(shell->harness.engine()).setLanguage(OstrelLocale::en);

    // Outside sign-up, "Continue" completes the onboarding.
    QSignalSpy finished(page->property("step").value<QObject*>(), SIGNAL(onboardingFinished()));
    QMetaObject::invokeMethod(shell->find("onboarding-sources:continue"), "clicked");
    EXPECT_EQ(finished.count(), 1);
    // Read back from the preferences, so the step must have stored its progress and not only
    // emitted its signal.
    const OnboardingProgress done = readOnboardingProgress(*preferences);
    EXPECT_TRUE(done.sourcesVisited);
    EXPECT_TRUE(done.completed);

    // On the sign-up path the step shows its place and "Later" leads to the profiles.
    writeOnboardingProgress(*preferences, OnboardingProgress{.flowPath = OnboardingFlowPath::signUp});
    // The progress written just before names only the path, so the flags left by "Continue" are
    // gone. What is read after "Later" was therefore set by that press.
    shell->advance(100);
    EXPECT_TRUE(shell->find("onboarding-sources:step")->isVisible());
    QMetaObject::invokeMethod(shell->find("onboarding-sources:later"), "clicked");
    EXPECT_EQ(navigator.went, QStringList{QStringLiteral("/profiles")});
    const OnboardingProgress signUp = readOnboardingProgress(*preferences);
    EXPECT_TRUE(signUp.sourcesVisited);
    // Visited but not completed: on this path the profiles still follow, and only the other path
    // ends with the sources.
    EXPECT_FALSE(signUp.completed);
    // The page is a child of the shell's root and would be deleted with it, after `navigator`,
    // which was declared later than the shell and is destroyed before it. Deleting the page here
    // keeps it from holding a dead navigator.
    delete created;
}

TEST_F(AddSourceScreens, APlaylistLinkOfAnXtreamPanelOffersTheXtreamAddWithThePasswordAsTypedToTheEnd)
{
    FakeXtreamPanel panel{server, FakeXtreamCatalogShape{.liveStreams = 3, .vodStreams = 2, .series = 0}};
    auto shell = open(AppSurface::desktop, QStringLiteral("/settings/sources/add/m3u"));
    // Typed key by key and without a scheme: the card shows once the account is named, before
    // the password is complete.
    type(*shell, "m3u:url",
         panel.baseUrl().mid(7) + QStringLiteral("/get.php?username=") + panel.username() +
             QStringLiteral("&password=") + panel.password() + QStringLiteral("&type=m3u_plus&output=ts"));
    QQuickItem* hint = shell->find("xtream-link-hint");
    ASSERT_TRUE(hint && hint->isVisible());
    // The link changes with each key typed, but the suggestion may be reported only once.
    EXPECT_EQ(std::count_if(usage.begin(), usage.end(),
                            [](const SourceUsageEvent& e) { return e.action == u"xtream_suggestion_shown"; }),
              1);
    shell->harness.settle(250);
    shell->shot(QStringLiteral("AddSourceScreens"), QStringLiteral("m3u-xtream-hint"));
    // Leads straight to an add with the account taken from the link; no further form is filled in.
    // The add succeeds only if the password is the whole one, although the card appeared while it
    // was still being typed.
    QMetaObject::invokeMethod(shell->find("xtream-link-hint:use"), "clicked");
    ASSERT_TRUE(waitUntil(*shell, [&] { return settledTitle(*shell) == u"Source added"; })) << describe(*shell);
    // The panel has no series, and a count of zero is left out, not listed as "Series=0".
    EXPECT_EQ(countsOf(*shell), (QStringList{"Movies=2", "Channels=3"}));
    EXPECT_EQ(usage.front().action, QStringLiteral("xtream_suggestion_shown"));
    EXPECT_EQ(usage.at(1).action, QStringLiteral("xtream_suggestion_accepted"));
}

} // namespace

namespace {

// The first item under `item` whose object name starts with `prefix`.
QQuickItem* findByPrefix(QQuickItem* item, const QString& prefix)
{
    if (!item)
        return nullptr;
    // The item itself is tested before its children, so the outermost match wins. A hidden match
    // is passed over, but its children are still searched.
    if (item->objectName().startsWith(prefix) && item->isVisible())
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findByPrefix(child, prefix))
            return found;
    }
    return nullptr;
}

} // namespace

// The local source server's panel and playlist, added through the screens by keys as a person
// would, then a channel of the playlist chosen on the Live page plays through the engine.
TEST_F(AddSourceScreens, TheSourceServersPanelAndPlaylistAreAddedByKeysAndAChannelPlays)
{
    tools::SourceServerOptions options;
    options.username = QStringLiteral("demo");
    // The space and the plus sign need care in a query string, where a bare "+" can be read as a
    // space. A mistake in encoding either would make the panel refuse the account.
    options.password = QStringLiteral("pa ss+word");
    options.mediaSeconds = 4;
    tools::SourceServer sources(options);
    ASSERT_TRUE(sources.isListening());
    const QString test = QStringLiteral("AddSourceScreens.TheSourceServersPanelAndPlaylist");

    // With services this time, since the test goes on from the add forms to the Live page and the
    // player.
    auto shell = open(AppSurface::desktop, QStringLiteral("/settings/sources/add/xtream"), true);
    type(*shell, "xtream:name", QStringLiteral("Local panel"));
    type(*shell, "xtream:base_url", sources.origin());
    type(*shell, "xtream:username", options.username);
    type(*shell, "xtream:password", options.password);
    shell->harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(waitUntil(*shell, [&] { return settledTitle(*shell) == u"Source added"; })) << describe(*shell);
    EXPECT_EQ(countsOf(*shell), (QStringList{"Movies=8", "Series=5", "Channels=12"}));
    shell->advance(1000);
    shell->harness.settle(400);
    shell->shot(test, QStringLiteral("panel-added"));

    shell->router().push(QStringLiteral("/settings/sources/add/m3u"));
    shell->advance(1000);
    type(*shell, "m3u:url", sources.playlistUrl());
    shell->harness.sendKey(Qt::Key_Return);
    // The first result page is still on the stack with the same title. settledTitle looks at the
    // page whose id is in the path, so the wait cannot end on the earlier verdict.
    ASSERT_TRUE(waitUntil(*shell, [&] { return settledTitle(*shell) == u"Source added"; })) << describe(*shell);
    // The same numbers as for the panel: the server offers one catalogue in both forms.
    EXPECT_EQ(countsOf(*shell), (QStringList{"Movies=8", "Series=5", "Channels=12"}));
    shell->advance(1000);
    shell->harness.settle(400);
    shell->shot(test, QStringLiteral("playlist-added"));

    // Live in the header opens the Live page and its channel picker; Return on a channel plays it
    // in the theatre.
    QQuickItem* live = shell->find("desktop-header:live");
    ASSERT_TRUE(live);
    live->forceActiveFocus();
    shell->harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(waitUntil(*shell, [&] { return shell->state->path() == u"/live"; }))
        << shell->state->path().toStdString();
    // The channel's id follows this prefix in the row's object name. It is cut out below and
    // compared with the channel that plays.
    const QString rowPrefix = QStringLiteral("player:live-channel-picker:channel:");
    QQuickItem* row = nullptr;
    // The predicate also stores the row it finds, so after a successful wait `row` points to the
    // item to press.
    const bool listed = waitUntil(*shell, [&] {
        row = findByPrefix(shell->harness.window()->contentItem(), rowPrefix);
        return row != nullptr;
    });
    // Gathers what helps to explain an empty picker: a picture and the names of the items with
    // "live" in them, hidden ones marked. FAIL then leaves the test, so `row` is not used while
    // null.
    if (!listed) {
        shell->shot(test, QStringLiteral("live-page"));
        QStringList names;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName().contains(QLatin1String("live")))
                names << item->objectName() + (item->isVisible() ? QString() : QStringLiteral("(hidden)"));
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(shell->harness.window()->contentItem());
        FAIL() << shell->state->path().toStdString() << " " << names.join(u' ').toStdString();
    }
    const QString channelId = row->objectName().mid(rowPrefix.size());
    shell->advance(500);
    shell->harness.settle(400);
    shell->shot(test, QStringLiteral("live-picker"));
    row->forceActiveFocus();
    shell->harness.sendKey(Qt::Key_Return);
    // The player comes into being step by step, so each link from the loader to the engine can
    // still be null and is tested before the next. It is not enough that something plays: the
    // channel must be the chosen one, loading must be over, and the address must belong to this
    // server.
    const auto playing = [&] {
        const auto current = shell->container->read(currentLiveChannelState);
        QQuickItem* loader = shell->find("live:theater-player");
        QObject* screen = loader ? loader->property("item").value<QObject*>() : nullptr;
        auto* model = screen ? screen->property("screen").value<PlayerScreenModel*>() : nullptr;
        PlayerScaffoldState* player = model ? model->player() : nullptr;
        return current && current->channel.id == channelId && player && player->engine() &&
               player->engine()->isPlaying() && !player->isLoading() &&
               player->currentRequest().url.startsWith(sources.origin());
    };
    ASSERT_TRUE(waitUntil(*shell, playing));
    shell->advance(500);
    shell->shot(test, QStringLiteral("channel-playing"));
}

// The add-on account of the local source server: signed in with its e-mail and password (a
// wrong password first), its add-ons listed with their status, and the new one imported as a
// source, on each surface. The list of a second visit says the add-on is there already.
TEST_F(AddSourceScreens, AnAddonAccountsAddonsAreImportedOnEverySurface)
{
    tools::SourceServerOptions options;
    options.password = QStringLiteral("secret");
    options.addonAccountEmail = QStringLiteral("ana@example.com");
    options.mediaSeconds = 2;
    tools::SourceServer sources(options);
    ASSERT_TRUE(sources.isListening());
    // Set before a shell is opened, because the override of the account client puts this address
    // into the client it builds.
    addonAccountBase = sources.origin();
    const QString test = QStringLiteral("AddSourceScreens.AddonAccountImport");

    // The order matters. The desktop comes first and imports the add-on; the mobile and TV rounds
    // use the same stores and must find it there already.
    for (const auto& [surface, name] : {std::pair{AppSurface::desktop, "desktop"},
                                        std::pair{AppSurface::mobile, "mobile"}, std::pair{AppSurface::tv, "tv"}}) {
        SCOPED_TRACE(name);
        auto shell = open(surface, QStringLiteral("/settings/sources/import/stremio"), true);
        ASSERT_TRUE(shell->find("route:settings-sources-import"));
        shell->harness.settle(200);
        shell->shot(test, QString::fromLatin1(name) + QStringLiteral("-1-credentials"));
        if (surface == AppSurface::tv) {
            // The remote goes down from the mode chips through the two fields to "Continue".
            QStringList walked;
            // Three presses for three stops, so a control that is skipped or that holds the focus
            // shows up as a wrong name in the list. Where nothing has the focus, an empty name is
            // recorded.
            for (int i = 0; i < 3; ++i) {
                shell->harness.sendKey(Qt::Key_Down);
                shell->harness.settle(50);
                QQuickItem* focused = shell->harness.window()->activeFocusItem();
                walked.append(focused ? focused->objectName() : QString());
            }
            EXPECT_EQ(walked,
                      (QStringList{"stremio-import:email", "stremio-import:password", "stremio-import:continue"}));
        }

        type(*shell, "stremio-import:email", options.addonAccountEmail);
        type(*shell, "stremio-import:password", QStringLiteral("wrong"));
        // The failed sign-in must leave the page on its first step with the fields in place, as
        // the second attempt below uses them again.
        QMetaObject::invokeMethod(shell->find("stremio-import:continue"), "clicked");
        ASSERT_TRUE(waitUntil(*shell, [&] { return shell->find("stremio-import:error")->isVisible(); }));
        EXPECT_EQ(shell->find("stremio-import:error")->property("message").toString(),
                  u"Stremio didn't accept this email or password."_qs);

        // Only the password is replaced. The address from the refused attempt is still in its
        // field.
        shell->find("stremio-import:password")->setProperty("text", QString());
        type(*shell, "stremio-import:password", options.password);
        QMetaObject::invokeMethod(shell->find("stremio-import:continue"), "clicked");
        // Sign-in and the reading of the list follow each other without another press, so the
        // first row is the sign that both have ended.
        ASSERT_TRUE(waitUntil(*shell, [&] {
            QQuickItem* row = shell->find("stremio-import:row:0");
            return row && row->isVisible();
        }));
        QQuickItem* row = shell->find("stremio-import:row:0");
        EXPECT_EQ(row->property("name").toString(), u"Ostrel local add-on"_qs);
        EXPECT_EQ(row->property("subtitle").toString(), u"Movie · Series"_qs);
        const bool first = surface == AppSurface::desktop;
        // From the second surface on, the status comes from the stored sources: the account lists
        // the same add-on, but it is already there.
        EXPECT_EQ(row->property("status").toString(), first ? u"new"_qs : u"present"_qs);
        shell->harness.settle(200);
        shell->shot(test, QString::fromLatin1(name) + QStringLiteral("-2-addons"));
        if (!first) {
            // importCount counts selected rows that are new, and here there is none, so the button
            // has to be disabled. The rest of the round is about the import and applies only to
            // the first surface.
            EXPECT_FALSE(shell->find("stremio-import:import")->isEnabled());
            continue;
        }
        EXPECT_EQ(shell->find("stremio-import:import")->property("text").toString(), u"Import (1)"_qs);
        QMetaObject::invokeMethod(shell->find("stremio-import:import"), "clicked");
        ASSERT_TRUE(waitUntil(*shell, [&] {
            QQuickItem* summary = shell->find("stremio-import:summary");
            return summary && summary->isVisible();
        }));
        EXPECT_EQ(shell->find("stremio-import:summary")->property("message").toString(), u"1 addon(s) imported."_qs);
        // Taken from the list state, not from the summary, to show that the import also reached
        // the app's sources. The id is worked out from the add-on's address, so the check does not
        // depend on the name.
        const SourceRecordList records = test::waitFor(shell->container->future(sourceListState));
        EXPECT_TRUE(std::any_of(records.begin(), records.end(), [&](const SourceRecord& record) {
            return record.id == stremioSourceIdFor(sources.addonUrl());
        }));
        shell->harness.settle(200);
        shell->shot(test, QString::fromLatin1(name) + QStringLiteral("-3-imported"));
        QMetaObject::invokeMethod(shell->find("stremio-import:done"), "clicked");
        ASSERT_TRUE(waitUntil(*shell, [&] { return shell->state->path() == u"/settings/sources"; }));
    }
}

#include "add_source_screens_test.moc"
