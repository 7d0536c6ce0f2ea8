// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The whole window before the signed-in app: each start-up state shows its screen, and keys
// lead a first run from the legal consent through the onboarding to the shell.
#include "account/account_session.h"
#include "clock/fake_clock.h"
#include "core/app_error.h"
#include "core/app_language.h"
#include "design_context.h"
#include "preferences/preferences.h"
#include "settings/local_settings_store.h"
#include "settings/settings_state.h"
#include "shell/account_bootstrap.h"
#include "shell/app_root_state.h"
#include "shell/app_shell_state.h"
#include "shell/desktop_top_bar_count.h"
#include "shell/shell_holders.h"
#include "shell/startup_gate.h"
#include "shell/startup_profile_sync.h"
#include "sources/auth_pages_state.h"
#include "state/state_container.h"
#include "support/log_capture.h"
#include "support/qml_harness.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "updates/app_update_state.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QQuickItem>

#include <functional>
#include <memory>

using namespace ostrel;

namespace {

// Settings that cannot be read the first `failures` times.
class FlakySettings : public SettingsNotifier {
public:
    // The counter belongs to the test, so the count holds whether a retry builds this notifier
    // again or makes a new one. It must outlive the notifier.
    explicit FlakySettings(int* failures)
        : m_failures(failures)
    {
    }

protected:
    QCoro::Task<LocalSettings> build(Ref ref) override
    {
        // Counted down before the throw: with a counter of 1 the first build fails and the second
        // loads.
        if (*m_failures > 0) {
            --*m_failures;
            throw DataFormatError("the settings file is unreadable");
        }
        // Once the failures are used up, the real load runs, so a retry ends with the settings
        // that are actually stored.
        QCoro::Task<LocalSettings> loading = SettingsNotifier::build(ref);
        co_return co_await std::move(loading);
    }

private:
    int* m_failures;
};

// Fails like FlakySettings, for the detection of the surface. The pointer is copied into the
// coroutine, so it doesn't matter if the lambda that called it is gone, but the counter itself
// must live on.
QCoro::Task<AppSurface> flakySurface(int* failures)
{
    if (*failures > 0) {
        --*failures;
        throw ProgramError(QStringLiteral("no display answered"));
    }
    co_return AppSurface::desktop;
}

// Writes one line per item, indented two spaces a level, with object name and class; an item at
// depth 2 starts after four spaces. Used in failure messages to show what was on screen. The item
// must not be null.
QString dump(QQuickItem* item, int depth = 0)
{
    QString out = QString(depth * 2, QLatin1Char(' ')) + item->objectName() + QLatin1Char(' ') +
                  QString::fromLatin1(item->metaObject()->className()) + QLatin1Char('\n');
    for (QQuickItem* child : item->childItems())
        out += dump(child, depth + 1);
    return out;
}

void acceptTerms(Preferences& preferences)
{
    // The version has to be the one the app stores on acceptance; the first-run test reads the
    // same text back after pressing Accept. When the terms change, both places must follow.
    preferences.setText(settings_keys::legalAcceptedVersion, QStringLiteral("2026-09-30"));
}

void completeOnboarding(Preferences& preferences)
{
    // Holds only the flag; the record the app writes at the end of an onboarding also names the
    // path taken.
    preferences.setText(QStringLiteral("onboarding.progress.v2"), QStringLiteral("{\"completed\":true}"));
}

// The app's root in an offscreen window over a real preferences file.
struct GateFixture {
    // Sets up everything the root reads before its QML loads. The settings override captures this
    // fixture, so a fixture must stay where it was built and must not be copied or moved. The
    // preferences are only referred to, and have to outlive it.
    GateFixture(Preferences& preferences, AppSurface surface, std::vector<Override> more = {},
                QSize size = QSize(1280, 720), AppUpdateState update = {})
    {
        // The shell's surface is fixed by value, but appSurfaceProvider is left alone, so its
        // detection still runs and can be tested or made to fail.
        std::vector<Override> overrides = {
            shellSurfaceSource.overrideWithValue(surface),
            settingsRepositorySource.overrideWith(
                [this, &preferences](Ref&) { return SettingsRepository(preferences, reporter, {}, {}, clock); }),
        };
        overrides.insert(overrides.end(), more.begin(), more.end());
        container = std::make_unique<StateContainer>(scheduler, std::move(overrides));
        // What the update check answered.
        container->notifier(appUpdateStateLoader).publish(std::move(update));
        // Container, time and language must be in place before the load below, because bindings
        // are evaluated while the QML is being created.
        container->attach(harness.engine());
        // Puts the design's time on the fake clock, so fades and moves go on only when a test
        // advances the scheduler.
        DesignContext::of(&harness.engine())->useTime(clock, scheduler);
        // Fixes the language whatever the machine uses; the "en" passed to the document opener
        // further down comes from here.
        AppLanguage::of(harness.engine()).setLanguage(OstrelLocale::en);
        // A failed load doesn't stop here: `loaded` stays false or `root` null, and it is for the
        // test to check them before use.
        loaded = harness.load(QUrl(QStringLiteral("qrc:/Ostrel/Shell/qml/AppRoot.qml")), {}, size);
        if (harness.root())
            root = harness.root()->findChild<AppRootState*>();
    }

    // Treats a hidden item like a missing one. Visibility in Qt Quick includes the parents', so an
    // item within a hidden page isn't found either.
    QQuickItem* find(const char* name) const
    {
        QQuickItem* item = harness.find<QQuickItem>(QString::fromLatin1(name));
        return item && item->isVisible() ? item : nullptr;
    }
    bool shows(const char* name) const { return find(name) != nullptr; }
    // Runs the app (and the fake clock, 10 ms a turn) until `done` holds; false after 5 s.
    bool waitUntil(const std::function<bool()>& done)
    {
        // Measures real time, as a limit on the fake clock would depend on the very loop it should
        // stop.
        QElapsedTimer timer;
        timer.start();
        // The condition is tried first, so one that already holds costs no turn and moves no time.
        while (!done()) {
            if (timer.elapsed() > 5000)
                return false;
            // Waits at most 10 ms for real events, such as the loading of QML.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            // Without this step, timers and animations on the fake clock would stand still and the
            // conditions that wait for them would run into the limit.
            scheduler.advance(Millis(10));
        }
        return true;
    }
    bool waitFor(const char* name)
    {
        return waitUntil([&] { return shows(name); });
    }
    bool focused(const char* name) const
    {
        QQuickItem* item = find(name);
        // Active focus is what decides where keys go; an item can have focus within its scope and
        // still not receive them.
        return item && item->hasActiveFocus();
    }
    // Tab until the control has focus (at most ten presses).
    bool tabTo(const char* name)
    {
        // Presses nothing if the control already has the focus.
        for (int i = 0; i < 10 && !focused(name); ++i) {
            harness.sendKey(Qt::Key_Tab);
            // Lets the focus move before it is looked at again; otherwise the loop could press
            // once too often and pass the control.
            harness.settle();
        }
        return focused(name);
    }
    void shot(const QString& test, const QString& name)
    {
        // The veil over a new gate has faded and the entrances have settled.
        QQuickItem* veil = harness.find<QQuickItem>(QStringLiteral("gate-veil"));
        // The result is ignored: if the veil is missing or never fades, the picture is still taken
        // after the limit.
        waitUntil([&] { return veil && veil->opacity() == 0.0; });
        QQuickItem* pages = harness.find<QQuickItem>(QStringLiteral("gate:page-stack"));
        // A screen without a page stack counts as being at rest, so this returns at once.
        waitUntil([&] { return !pages || !pages->property("moving").toBool(); });
        // One more second of fake time for the entrances, which have no property to wait on here.
        scheduler.advance(Millis(1000));
        harness.settle();
        // One directory per test, made when first needed.
        const QString dir = QStringLiteral(OSTREL_SCREENSHOT_DIR) + QLatin1Char('/') + test;
        QDir().mkpath(dir);
        harness.savePng(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    // Destroyed from the bottom up: the container first, then the harness with its engine, then
    // the reporter, the scheduler and the clock that the others refer to. The clock must also come
    // before the scheduler built on it.
    FakeClock clock;
    FakeScheduler scheduler{clock};
    test::RecordingReporter reporter;
    test::QmlHarness harness;
    std::unique_ptr<StateContainer> container;
    bool loaded = false;
    // Belongs to the QML tree; null when the load failed.
    AppRootState* root = nullptr;
};

// Stored preferences that outlive a window, so two fixtures in a row can act as two starts of the
// app. They have their own clock, which a fixture's waiting does not move. The directory comes
// first, since the file's path is taken from it.
struct Prefs {
    test::TempDir dir;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    Preferences preferences{dir.file("preferences.json"), scheduler, clock};
};

// One account with a single profile. The ids "u1" and "p1" are repeated in the session and in the
// remembered-profile key of the cases below, and must agree.
AccountBootstrap bootstrapWithProtectedProfile()
{
    AccountBootstrap bootstrap;
    bootstrap.user.id = QStringLiteral("u1");
    AccountProfile kid;
    kid.id = QStringLiteral("p1");
    kid.name = QStringLiteral("Kid");
    // The protection is why a remembered profile still leads to the selection screen.
    kid.isProtected = true;
    bootstrap.profiles = {kid};
    return bootstrap;
}

} // namespace

TEST(GateScreens, EachStartUpStateShowsItsScreen)
{
    AppUpdateState required;
    required.snapshot.availability = AppUpdateAvailability::required;
    // `stored` runs before the window exists, `after` once it is loaded and may be empty. `kind`
    // is the gate's own name for the state, `shows` an object name on its screen. `update` stands
    // last with a default, so most rows can leave it out.
    struct Case {
        const char* name;
        std::function<void(Preferences&)> stored;
        std::vector<Override> overrides;
        std::function<void(StateContainer&)> after;
        const char* kind;
        const char* shows;
        AppUpdateState update = {};
    };
    // The rows also fix which state wins. Consent beats a required update, and the update beats an
    // unfinished onboarding: the third row has accepted the terms but not done the onboarding, and
    // still gets the update screen.
    const std::vector<Case> cases = {
        {"first start", [](Preferences&) {}, {}, {}, "consent", "legal:consent"},
        {"consent comes before a required update", [](Preferences&) {}, {}, {}, "consent", "legal:consent", required},
        {"a required update",
         [](Preferences& p) { acceptTerms(p); },
         {},
         {},
         "updateRequired",
         "route:update-required",
         required},
        {"onboarding not done", [](Preferences& p) { acceptTerms(p); }, {}, {}, "onboarding", "route:landing"},
        {"the older record of a done onboarding",
         [](Preferences& p) {
             acceptTerms(p);
             // Only the older key is written, so the gate has to accept it without the newer one.
             p.setText(QStringLiteral("onboarding.progress.v1"), QStringLiteral("{\"completed\":true}"));
         },
         {},
         {},
         "mainApp",
         "route:home"},
        {"signed out, onboarding done",
         [](Preferences& p) {
             acceptTerms(p);
             completeOnboarding(p);
         },
         {},
         {},
         "mainApp",
         "route:home"},
        {"signed in, remembered protected profile",
         [](Preferences& p) {
             acceptTerms(p);
             completeOnboarding(p);
             // The key ends in the user's id, so the choice is looked up for the account that
             // signs in.
             p.setText(QStringLiteral("account.remembered_profile.u1"), QStringLiteral("p1"));
         },
         {accountBootstrapState.overrideWithValue(bootstrapWithProtectedProfile())},
         [](StateContainer& c) {
             // Signs in after the window has loaded, so the gate has to follow a change and not
             // just its first reading.
             c.notifier(accountSessionState).setSession(AccountSession{{"u1", std::nullopt}});
         },
         "profileBoot",
         "route:profiles-select"},
        {"signed in with a chosen profile whose sync failed but is usable",
         [](Preferences& p) {
             acceptTerms(p);
             completeOnboarding(p);
         },
         {accountBootstrapState.overrideWithValue(bootstrapWithProtectedProfile())},
         [](StateContainer& c) {
             // Session, profile and sync result all concern the same user and profile. The sync
             // carries an error next to a snapshot, and that snapshot is enough to open the app.
             c.notifier(accountSessionState).setSession(AccountSession{{"u1", std::nullopt}});
             c.notifier(activeProfileState).setState(bootstrapWithProtectedProfile().profiles.front());
             ProfileSnapshot snapshot;
             snapshot.profile = bootstrapWithProtectedProfile().profiles.front();
             c.notifier(startupProfileSyncState)
                 .markStartupProfileSyncUsable(snapshot, std::make_exception_ptr(ProgramError(QStringLiteral("x"))));
         },
         "mainApp",
         "route:home"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh preferences and a fresh window for each row, so nothing stored by one case reaches
        // the next.
        Prefs prefs;
        // Must come before the fixture, as start-up reads these values.
        c.stored(prefs.preferences);
        GateFixture f(prefs.preferences, AppSurface::desktop, c.overrides, QSize(1280, 720), c.update);
        ASSERT_TRUE(f.loaded) << f.harness.errors().toStdString();
        ASSERT_NE(f.root, nullptr);
        // Calling an empty std::function would throw.
        if (c.after)
            c.after(*f.container);
        // On a timeout the message tells which of the three inputs the gate was still waiting for.
        ASSERT_TRUE(f.waitFor(c.shows)) << f.root->gateKind().toStdString() << " update loading "
                                        << f.container->read(appUpdateStateLoader).isLoading() << " surface "
                                        << f.container->read(appSurfaceProvider).hasData() << " settings "
                                        << f.container->read(settingsState).hasData();
        // Compared only once the screen is visible, because the gate may pass through other states
        // on its way.
        EXPECT_EQ(f.root->gateKind(), QLatin1String(c.kind));
    }
}

TEST(GateScreens, AFirstRunAcceptsTheTermsOnceThenTheOnboardingLeadsToTheShell)
{
    Prefs prefs;
    int versionWrites = 0;
    // The comparison counts as 0 or 1, so only changes to the accepted version add up.
    QObject::connect(&prefs.preferences, &Preferences::changed,
                     [&](const QString& key) { versionWrites += key == settings_keys::legalAcceptedVersion; });
    {
        // The block closes the first window before the second start below, while the preferences
        // live on.
        GateFixture f(prefs.preferences, AppSurface::desktop);
        ASSERT_TRUE(f.loaded) << f.harness.errors().toStdString();
        ASSERT_TRUE(f.waitFor("legal:consent"));
        ASSERT_TRUE(f.waitFor("legal:accept")) << dump(f.harness.window()->contentItem()).toStdString();
        // No top bar yet: the window's title strip moves the window.
        EXPECT_EQ(f.container->read(desktopTopBarCount), 0);
        // The focus has to arrive by itself, without a Tab, so that a first run can go on with a
        // single key.
        ASSERT_TRUE(f.waitUntil([&] { return f.focused("legal:accept"); }))
            << (f.harness.window()->activeFocusItem() ? dump(f.harness.window()->activeFocusItem()).toStdString()
                                                      : std::string("none"));
        // Pressed twice without a pause, like an impatient user: the terms must still be stored
        // only once.
        f.harness.sendKey(Qt::Key_Return);
        f.harness.sendKey(Qt::Key_Return);
        ASSERT_TRUE(f.waitFor("route:landing")) << f.root->gateKind().toStdString();
        EXPECT_EQ(versionWrites, 1);
        EXPECT_EQ(prefs.preferences.readText(settings_keys::legalAcceptedVersion), QStringLiteral("2026-09-30"));
        // Only its presence is checked, as the text depends on the time of acceptance.
        EXPECT_TRUE(prefs.preferences.readText(settings_keys::legalAcceptedAt).has_value());

        // Without an account: the sources step, then later.
        ASSERT_TRUE(f.tabTo("landing:guest"));
        f.harness.sendKey(Qt::Key_Return);
        ASSERT_TRUE(f.waitFor("route:onboarding-sources"));
        ASSERT_TRUE(f.waitFor("onboarding-sources:later"));
        ASSERT_TRUE(f.tabTo("onboarding-sources:later"));
        f.harness.sendKey(Qt::Key_Return);
        ASSERT_TRUE(f.waitFor("route:home")) << f.root->gateKind().toStdString();
        EXPECT_EQ(f.root->gateKind(), QStringLiteral("mainApp"));
        const std::optional<QString> progress = prefs.preferences.readText(QStringLiteral("onboarding.progress.v2"));
        ASSERT_TRUE(progress.has_value());
        // Compares with compact JSON, so a space after the colon would make this fail.
        EXPECT_TRUE(progress->contains(QStringLiteral("\"completed\":true")));
        EXPECT_TRUE(progress->contains(QStringLiteral("\"flowPath\":\"guest\"")));
        EXPECT_EQ(f.container->read(desktopTopBarCount), 1) << "the shell's bar moves the window now";
    }
    // The next start goes straight to the shell.
    GateFixture again(prefs.preferences, AppSurface::desktop);
    ASSERT_TRUE(again.waitFor("route:home")) << again.root->gateKind().toStdString();
    EXPECT_FALSE(again.shows("legal:consent"));
    // Still 1: a start with accepted terms doesn't store them again.
    EXPECT_EQ(versionWrites, 1);
}

TEST(GateScreens, UnreadableSettingsOfferARetryThatLoadsThemAgain)
{
    Prefs prefs;
    // Terms and onboarding are already done, so once the settings load nothing stands between the
    // retry and the home screen.
    acceptTerms(prefs.preferences);
    completeOnboarding(prefs.preferences);
    // One failure only: the first load throws and the retry succeeds.
    int failures = 1;
    GateFixture f(prefs.preferences, AppSurface::desktop,
                  {settingsState.overrideWith([&failures] { return std::make_shared<FlakySettings>(&failures); })});
    ASSERT_TRUE(f.waitFor("boot:retry-settings")) << f.root->gateKind().toStdString();
    EXPECT_EQ(f.root->gateKind(), QStringLiteral("settingsError"));
    // The text of the error reaches the screen unchanged.
    EXPECT_EQ(f.root->settingsErrorText(), QStringLiteral("the settings file is unreadable"));
    ASSERT_TRUE(f.tabTo("boot:retry-settings"));
    // Taken after the focus has arrived, so the picture shows the button as selected.
    f.shot(QStringLiteral("GateScreens"), QStringLiteral("settings-error"));
    f.harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(f.waitFor("route:home")) << f.root->gateKind().toStdString();
}

TEST(GateScreens, ASurfaceThatCannotBeDetectedOffersARetry)
{
    Prefs prefs;
    acceptTerms(prefs.preferences);
    completeOnboarding(prefs.preferences);
    int failures = 1;
    // The fixture still gives the shell a fixed surface; only the detection fails, and that alone
    // must hold the app back.
    GateFixture f(prefs.preferences, AppSurface::desktop,
                  {appSurfaceProvider.overrideWith([&failures](Ref&) { return flakySurface(&failures); })});
    ASSERT_TRUE(f.waitFor("boot:retry-surface")) << f.root->gateKind().toStdString();
    // The shell must not appear behind the error.
    EXPECT_FALSE(f.shows("desktop-shell"));
    ASSERT_TRUE(f.tabTo("boot:retry-surface"));
    f.shot(QStringLiteral("GateScreens"), QStringLiteral("surface-error"));
    f.harness.sendKey(Qt::Key_Return);
    ASSERT_TRUE(f.waitFor("desktop-shell"));
    EXPECT_FALSE(f.shows("boot:retry-surface"));
}

// The resolved surface and its log line follow the stored override; without one the
// surface is detected (always the desktop here).
TEST(GateScreens, TheResolvedSurfaceFollowsTheOverrideAndTheLogSaysWhich)
{
    struct Case {
        const char* stored; // nullptr: no override
        AppSurface surface;
        const char* line;
    } cases[] = {{nullptr, AppSurface::desktop, "Surface resolved: AppSurface.desktop (auto-detected)"},
                 {"tv", AppSurface::tv, "Surface resolved: AppSurface.tv (override)"},
                 {"mobile", AppSurface::mobile, "Surface resolved: AppSurface.mobile (override)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        // Capturing starts before the window is built, because the line is written during
        // start-up.
        test::LogCapture log;
        Prefs prefs;
        acceptTerms(prefs.preferences);
        completeOnboarding(prefs.preferences);
        // No key at all is the case for detection; an empty text would be a different one.
        if (c.stored)
            prefs.preferences.setText(QStringLiteral("settings.surfaceOverride"), QLatin1String(c.stored));
        GateFixture f(prefs.preferences, c.surface);
        ASSERT_TRUE(f.waitUntil([&] { return f.container->read(appSurfaceProvider).hasData(); }));
        // Read only after hasData() held, as there is nothing to dereference before.
        EXPECT_EQ(*f.container->read(appSurfaceProvider).dataValue(), c.surface);
        EXPECT_TRUE(log.contains(QLatin1String(c.line))) << log.lines().join(QLatin1Char('\n')).toStdString();
        // With an override, the detected desktop must not turn up in the log, not even for a
        // moment before the override applies. Without one it is the expected line, so the check is
        // skipped.
        EXPECT_FALSE(c.stored && log.contains(QStringLiteral("AppSurface.desktop")));
    }
}

// Walks the same first steps on three surfaces. They part in two places: how the legal documents
// open, and whether there is a way on without an account.
TEST(GateScreens, ConsentAndOnboardingOnEachSurface)
{
    struct Case {
        const char* name;
        AppSurface surface;
        QSize size;
    };
    for (const Case& c :
         {Case{"desktop", AppSurface::desktop, QSize(1280, 720)}, Case{"mobile", AppSurface::mobile, QSize(420, 800)},
          Case{"tv", AppSurface::tv, QSize(1280, 720)}}) {
        SCOPED_TRACE(c.name);
        Prefs prefs;
        // Declared before the fixture, whose opener writes to it by reference. The opener notes
        // page and language in place of starting a browser.
        QStringList opened;
        GateFixture f(prefs.preferences, c.surface,
                      {legalDocumentOpenerSource.overrideWithValue(LegalDocumentOpener(
                          [&](const QString& page, const QString& language) { opened << page + u':' + language; }))},
                      c.size);
        ASSERT_TRUE(f.waitFor("legal:accept"));
        ASSERT_TRUE(f.waitUntil([&] { return f.focused("legal:accept"); }));
        // The button exists on the TV only, where the sentence's links can't be clicked.
        EXPECT_EQ(f.shows("legal:view-terms"), c.surface == AppSurface::tv);
        f.shot(QStringLiteral("GateScreens"), QStringLiteral("%1-consent").arg(QLatin1String(c.name)));
        if (c.surface == AppSurface::tv) {
            // "View the terms" opens the document panel; closing it gives the focus back to it.
            f.harness.sendKey(Qt::Key_Down);
            // Waits for the focus before the next key, which would otherwise still go to Accept.
            ASSERT_TRUE(f.waitUntil([&] { return f.focused("legal:view-terms"); }));
            f.harness.sendKey(Qt::Key_Return);
            ASSERT_TRUE(f.waitFor("legal-panel:sheet"));
            f.harness.sendKey(Qt::Key_Escape);
            ASSERT_TRUE(f.waitUntil([&] { return !f.shows("legal-panel:sheet"); }));
            ASSERT_TRUE(f.waitUntil([&] { return f.focused("legal:view-terms"); }));
            f.harness.sendKey(Qt::Key_Up);
            // Back on Accept, so both branches meet the Return below with the same focus.
            ASSERT_TRUE(f.waitUntil([&] { return f.focused("legal:accept"); }));
        } else {
            // Off TV the sentence's links open the document in the browser.
            QQuickItem* sentence = f.harness.find<QQuickItem>(QStringLiteral("legal:sentence"));
            ASSERT_TRUE(sentence);
            // Raises the text's signal directly, which spares finding the link's position. It runs
            // in the same thread, so the list is already filled on the next line.
            QMetaObject::invokeMethod(sentence, "linkActivated", Q_ARG(QString, QStringLiteral("terms")));
            EXPECT_EQ(opened, QStringList{QStringLiteral("terms:en")});
            EXPECT_FALSE(f.shows("legal-panel:sheet"));
        }
        // Accept has the focus on all three surfaces, so one press is enough.
        f.harness.sendKey(Qt::Key_Return);
        ASSERT_TRUE(f.waitFor("route:landing"));
        f.shot(QStringLiteral("GateScreens"), QStringLiteral("%1-landing").arg(QLatin1String(c.name)));
        if (c.surface == AppSurface::tv) {
            // The TV landing is the sign-in with a phone (its keys are tried against the account
            // server in the sign-in screens' tests); there is no way on without an account.
            EXPECT_TRUE(f.shows("route:qr"));
            EXPECT_FALSE(f.shows("landing:guest"));
            continue;
        }
        // Reached by the desktop and mobile cases only.
        ASSERT_TRUE(f.tabTo("landing:guest"));
        f.harness.sendKey(Qt::Key_Return);
        ASSERT_TRUE(f.waitFor("onboarding-sources:later"));
        f.shot(QStringLiteral("GateScreens"), QStringLiteral("%1-sources").arg(QLatin1String(c.name)));
    }
}
