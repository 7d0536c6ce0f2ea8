// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "settings/settings_state.h"

#include "clock/fake_clock.h"
#include "core/app_error_reporter.h"
#include "settings/app_language_state.h"
#include "settings/local_settings_store.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ostrel;
namespace keys = ostrel::settings_keys;

namespace {

// Runs the settings state over a preferences file in a temporary directory, with a fake clock and
// scheduler, and checks what it loads, what it sends and which language and surface follow from
// it. A test stores text through the fixture's preferences, builds a StateContainer whose
// repository wraps those same preferences, and waits for the settings future before it reads
// derived states. Changes go through a ContainerSettingsState and free setter functions, so the
// stored text and the container's value can be compared. A value written to the store directly is
// picked up by invalidating the state.
class CountingClient : public ProfileSettingsClient {
public:
    QCoro::Task<QJsonObject> sendJsonAuthorised(QString path, QJsonObject) override
    {
        // The tests look only at the recorded paths, so the body is dropped and the answer stays
        // empty.
        paths.append(path);
        co_return QJsonObject();
    }
    QStringList paths;
};

class SettingsStateTest : public ::testing::Test {
protected:
    Override repositoryOverride()
    {
        // The empty braces leave the sync queue and device id callbacks unset, so a change is
        // saved but no op is queued. The lambda uses the fixture's members, so the container must
        // not outlive the fixture.
        return settingsRepositorySource.overrideWith(
            [this](Ref&) { return SettingsRepository(preferences, reporter, {}, {}, clock); });
    }

    // The order of these members matters: the scheduler is built from the clock, and the
    // preferences from the directory, the scheduler and the clock. Destruction runs in reverse, so
    // the directory goes after the preferences that use it.
    test::TempDir dir;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    Preferences preferences{dir.file("preferences.json"), scheduler, clock};
    test::RecordingReporter reporter;
};

} // namespace

TEST_F(SettingsStateTest, LoadsThroughTheGivenRepositoryAndFollowsChanges)
{
    preferences.setText(keys::locale, "fr");
    StateContainer container(scheduler, {repositoryOverride()});
    const LocalSettings loaded = test::waitFor(container.future(settingsState));
    EXPECT_EQ(loaded.locale, OstrelLocale::fr);

    ContainerSettingsState state(container);
    test::waitFor(setSubtitleMode(&state, SubtitleMode::uiOnForeignAudio));
    EXPECT_EQ(container.read(settingsState).dataValue()->subtitleMode, SubtitleMode::uiOnForeignAudio);
    // The setter changes one field of the loaded record; had it started from a default record, the
    // locale would be lost here.
    EXPECT_EQ(container.read(settingsState).dataValue()->locale, OstrelLocale::fr);
    EXPECT_EQ(preferences.readText(keys::subtitleMode), "ui_on_foreign_audio");

    // A pulled field lands in the store; invalidating the state reads it back.
    test::waitFor(applySyncedSettingField(state.repository(), "locale_override", QJsonValue(QJsonValue::Null)));
    container.invalidateState(settingsState);
    // A synced null means no choice, so the "fr" stored at the start is gone after the reload.
    EXPECT_FALSE(test::waitFor(container.future(settingsState)).locale);
}

TEST_F(SettingsStateTest, TheRepositoryIsTheRunsPreferencesAndAContainerWithoutServicesFails)
{
    // The local object hides the fixture's reporter of the same name, so this one goes into the
    // services.
    class IgnoringReporter : public AppErrorReporter {
    public:
        void reportOperationFailure(std::exception_ptr, const QString&, const QVariantMap&, bool,
                                    const QStringList&) override
        {
        }
    } reporter;
    AppServices services{preferences, clock, scheduler, reporter, nullptr, nullptr, nullptr, nullptr};
    preferences.setText(keys::locale, "en");
    // No override is given here, so the repository has to be built from the services.
    StateContainer container(scheduler, {}, {}, ContainerServices::of(services));
    EXPECT_EQ(test::waitFor(container.future(settingsState)).locale, OstrelLocale::en);
    // Comparing addresses proves that the repository works on the same Preferences object and not
    // on a second one for the same file.
    EXPECT_EQ(&container.read(settingsRepositorySource).preferences(), &preferences);

    StateContainer bare(scheduler);
    // The missing services show up as an error value of the state; read() itself does not throw.
    EXPECT_TRUE(bare.read(settingsState).hasError());
    EXPECT_TRUE(
        bare.read(settingsState).errorMessage().startsWith("the state container was made without its services"));
}

TEST_F(SettingsStateTest, ServicesDecideTheSendAndTheGuideRefresh)
{
    auto client = std::make_shared<CountingClient>();
    int refreshes = 0;
    bool signedIn = false;
    {
        StateContainer container(scheduler, {repositoryOverride()});
        ContainerSettingsState state(container);
        // The block asserts nothing: it passes if both setters run to their end without the
        // services. It leaves "en" stored for the next container.
        test::waitFor(setLocale(&state, OstrelLocale::en)); // no services: nothing sent
        test::waitFor(setEpgGuides(&state, {}));
    }
    StateContainer container(
        scheduler,
        {repositoryOverride(), settingsServicesSource.overrideWith([&](Ref&) {
             // The flag and the counter are captured by reference and declared before the
             // container, so they outlive it. Flipping signedIn later changes the outcome without
             // a new container.
             return SettingsServices{[&signedIn] { return signedIn; }, client, [&refreshes] { ++refreshes; }};
         })});
    ContainerSettingsState state(container);
    test::waitFor(setLocale(&state, OstrelLocale::fr));
    EXPECT_TRUE(client->paths.isEmpty()); // signed out
    signedIn = true;
    test::waitFor(setLocale(&state, OstrelLocale::en));
    EXPECT_EQ(client->paths, QStringList{"/v1/profile/settings"});
    // The paths are compared before this call because a guide change goes to the profile too and
    // would add to the list.
    test::waitFor(setEpgGuides(&state, {}));
    EXPECT_EQ(refreshes, 1);
}

TEST_F(SettingsStateTest, TheAppLanguageIsTheChosenOneElseThePlatformsAndFollowsTheSettings)
{
    struct Case {
        const char* platform;
        const char* stored; // "settings.locale", or none
        OstrelLocale expected;
    };
    // A readable stored choice wins over the platform: fr-CA with "en" gives en. Without one the
    // platform decides: en-GB gives en, while de-DE and iw-IL fall to fr. "klingon" is no known
    // locale and counts as no choice, so en-US gives en.
    for (const Case& c : {Case{"en-GB", nullptr, OstrelLocale::en}, Case{"de-DE", nullptr, OstrelLocale::fr},
                          Case{"iw-IL", nullptr, OstrelLocale::fr}, Case{"fr-CA", "en", OstrelLocale::en},
                          Case{"en-US", "fr", OstrelLocale::fr}, Case{"en-US", "klingon", OstrelLocale::en}}) {
        if (c.stored)
            preferences.setText(keys::locale, c.stored);
        else
            preferences.remove(keys::locale);
        StateContainer container(scheduler,
                                 {repositoryOverride(), platformLocaleState.overrideWithValue(QString(c.platform))});
        // Until the load ends the platform decides, so fr-CA with "en" stored would still read as
        // fr without this wait.
        test::waitFor(container.future(settingsState));
        EXPECT_EQ(container.read(appLanguageState), c.expected) << c.platform << " " << (c.stored ? c.stored : "-");
        EXPECT_EQ(container.read(appLocaleSource), localeOf(c.expected));
    }

    // While the settings load the platform decides; a choice made later is followed at once.
    preferences.remove(keys::locale);
    StateContainer container(scheduler,
                             {repositoryOverride(), platformLocaleState.overrideWithValue(QStringLiteral("fr-FR"))});
    std::vector<OstrelLocale> seen;
    // The last argument delivers the present value at once, which gives the first fr. The load
    // finds no stored choice, leaves the language at fr and so adds no entry.
    const Subscription follow = container.listen(
        appLanguageState, [&](OstrelLocale next) { seen.push_back(next); }, true);
    ContainerSettingsState state(container);
    test::waitFor(container.future(settingsState));
    test::waitFor(setLocale(&state, OstrelLocale::en));
    test::waitFor(setLocale(&state, std::nullopt));
    EXPECT_EQ(seen, (std::vector<OstrelLocale>{OstrelLocale::fr, OstrelLocale::en, OstrelLocale::fr}));
    EXPECT_EQ(container.read(platformLocaleState), "fr-FR");
}

TEST_F(SettingsStateTest, TheCurrentSurfaceIsTheOverrideElseDesktopAndMobileWhenUnreadable)
{
    for (const auto& [stored, expected] : {std::pair<const char*, AppSurface>{"tv", AppSurface::tv},
                                           {"mobile", AppSurface::mobile},
                                           {nullptr, AppSurface::desktop}}) {
        if (stored)
            preferences.setText(keys::surfaceOverride, stored);
        else
            preferences.remove(keys::surfaceOverride);
        StateContainer container(scheduler, {repositoryOverride()});
        // The surface is read once, without waiting, so the stored override has to be loaded
        // first.
        test::waitFor(container.future(settingsState));
        EXPECT_EQ(currentAppSurface(container), expected) << (stored ? stored : "-");
    }

    // A surface state that fails while it is read still gives a layout: the phone's.
    StateContainer broken(scheduler, {shellSurfaceSource.overrideWith(
                                         [](Ref&) -> AppSurface { throw std::runtime_error("unreadable"); })});
    // The fallback differs from the desktop result of a missing override, so the two cases cannot
    // be mistaken for each other.
    EXPECT_EQ(currentAppSurface(broken), AppSurface::mobile);
}
