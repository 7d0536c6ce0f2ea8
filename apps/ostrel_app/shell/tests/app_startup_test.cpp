// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/account_device_id.h"
#include "clock/fake_clock.h"
#include "core/app_error_reporter.h"
#include "core/app_process_values.h"
#include "core/log.h"
#include "folders/folders.h"
#include "preferences/preferences.h"
#include "settings/local_settings.h"
#include "shell/app_startup.h"
#include "shell/error_hooks.h"
#include "shell/error_report_options.h"
#include "shell/frame_flush_hook.h"
#include "shell/image_cache_folders.h"
#include "storage/database_factory.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"
#include "window/window_manager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

#include <memory>
#include <optional>

using namespace ostrel;

namespace {

// Keeps what the reporter is asked to send.
class RecordingReporter final : public AppErrorReporter {
public:
    // One report as plain values. The exception is already turned into its text, so a test can
    // compare strings and need not rethrow.
    struct Report {
        QString text;
        QString operation;
        QVariantMap extras;
        bool fatal = false;
    };
    // Appends instead of sending, in the order of the calls. The last parameter, the list of
    // texts, is left out of the record, so no test here can check it.
    void reportOperationFailure(std::exception_ptr error, const QString& operation, const QVariantMap& extras,
                                bool fatal, const QStringList&) override
    {
        reports.push_back({errorText(error), operation, extras, fatal});
    }
    // Tests pick reports by index, so the order of arrival is part of what they check.
    std::vector<Report> reports;
};

// A recording reporter, and the log captured for the test's life.
struct Recorders {
    RecordingReporter reporter;
    test::LogCapture log;
};

// Members are built from the top down: the redirected root needs the folder's path and the
// scheduler needs the clock. They go in reverse, so the redirection ends before the temporary
// folder is removed.
struct FolderFixture {
    test::TempDir dir;
    ScopedFoldersRoot root{dir.path()};
    FakeClock clock;
    FakeScheduler scheduler{clock};
};

} // namespace

// Two conditions have to hold together: the accepted version equals the current one exactly, and
// the crash report choice is not a refusal. The row with a trailing blank shows that the version
// is compared untrimmed, and the row without a setting shows that silence counts as a yes once the
// terms are accepted.
TEST(CrashReportConsent, NeedsTheCurrentLegalVersionAndAllowsWhenTheSettingIsAbsent)
{
    // An empty optional means that the key is not written at all, which differs from writing false
    // or an empty text.
    struct Case {
        const char* name;
        std::optional<QString> acceptedVersion;
        std::optional<bool> crashReports;
        bool expected;
    };
    const Case cases[] = {
        {"nothing accepted", std::nullopt, true, false},
        {"an older version", QStringLiteral("2025-01-15"), true, false},
        {"the version with a blank", QStringLiteral("2026-09-30 "), true, false},
        {"current, setting absent", QStringLiteral("2026-09-30"), std::nullopt, true},
        {"current, allowed", QStringLiteral("2026-09-30"), true, true},
        {"current, refused", QStringLiteral("2026-09-30"), false, false},
    };
    FolderFixture fixture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Preferences preferences(fixture.dir.file("preferences.json"), fixture.scheduler, fixture.clock);
        // The rows share one preferences file, so what the row before stored has to go first;
        // otherwise "setting absent" would find an old choice.
        preferences.clear();
        if (c.acceptedVersion)
            preferences.setText(QStringLiteral("settings.legal.acceptedVersion"), *c.acceptedVersion);
        if (c.crashReports)
            preferences.setBool(QStringLiteral("settings.privacy.crashReports"), *c.crashReports);
        EXPECT_EQ(test::waitFor(readCrashReportConsent(&preferences)), c.expected);
    }
}

TEST(CrashReportConsent, AValueOfAnotherTypeOrNoStoreMeansNoConsent)
{
    FolderFixture fixture;
    Preferences preferences(fixture.dir.file("preferences.json"), fixture.scheduler, fixture.clock);
    preferences.setText(QStringLiteral("settings.legal.acceptedVersion"), QStringLiteral("2026-09-30"));
    // A value of another type reads as absent for the version, and so as no acceptance.
    preferences.setBool(QStringLiteral("settings.legal.acceptedVersion"), true);
    EXPECT_FALSE(test::waitFor(readCrashReportConsent(&preferences)));
    // A null store is a valid argument and gives no consent.
    EXPECT_FALSE(test::waitFor(readCrashReportConsent(nullptr)));

    // The same for the choice itself: only an absent choice or a true bool allows reports.
    preferences.setText(QStringLiteral("settings.legal.acceptedVersion"), QStringLiteral("2026-09-30"));
    preferences.setText(QStringLiteral("settings.privacy.crashReports"), QStringLiteral("true"));
    EXPECT_FALSE(test::waitFor(readCrashReportConsent(&preferences)));
    // The integer 1 is no true either: the stored type counts, not what the value could be
    // converted to.
    preferences.setInteger(QStringLiteral("settings.privacy.crashReports"), 1);
    EXPECT_FALSE(test::waitFor(readCrashReportConsent(&preferences)));
    // Removing the key is what tells a missing choice, which allows, from one of the wrong type,
    // which refuses.
    preferences.remove(QStringLiteral("settings.privacy.crashReports"));
    EXPECT_TRUE(test::waitFor(readCrashReportConsent(&preferences)));
}

// Feeds raw build texts in and compares the finished options. The rows differ from one another in
// few values, so a failing row points at its rule: defaults for blanks, the sample rate's limits,
// the tidying of the channel, or the address that switches reporting on.
TEST(ErrorReportOptions, TableOfBuildValues)
{
    struct Case {
        const char* name;
        PackageInfo package;
        // Filled in the order address, channel, distribution, sample rate. The rate is a text here
        // and becomes a number in the options.
        ErrorReportBuildValues build;
        QString release, environment, channel, dist;
        double sampleRate;
        bool enabled;
    };
    const Case cases[] = {
        {"blank version and build",
         {"", "  "},
         {"", "stable", "direct", "0.25"},
         "ostrel_app@0.0.0+0",
         "production",
         "stable",
         "linux-direct",
         0.25,
         false},
        {"version kept as given",
         {"1.4.0", "57"},
         {"", "", "", "0.25"},
         "ostrel_app@1.4.0+57",
         "production",
         "stable",
         "linux-direct",
         0.25,
         false},
        {"sample rate not a number",
         {"1.4.0", "57"},
         {"", "stable", "direct", "abc"},
         "ostrel_app@1.4.0+57",
         "production",
         "stable",
         "linux-direct",
         0.1,
         false},
        {"sample rate above one",
         {"1.4.0", "57"},
         {"", "stable", "direct", "1.7"},
         "ostrel_app@1.4.0+57",
         "production",
         "stable",
         "linux-direct",
         1.0,
         false},
        {"sample rate below zero",
         {"1.4.0", "57"},
         {"", "stable", "direct", "-3"},
         "ostrel_app@1.4.0+57",
         "production",
         "stable",
         "linux-direct",
         0.0,
         false},
        {"channel with a blank",
         {"1.4.0", "57"},
         {"", " Beta", "direct", "0.25"},
         "ostrel_app@1.4.0+57",
         "beta",
         "beta",
         "linux-direct",
         0.25,
         false},
        {"empty distribution",
         {"1.4.0", "57"},
         {"", "stable", "", "0.25"},
         "ostrel_app@1.4.0+57",
         "production",
         "stable",
         "linux-direct",
         0.25,
         false},
        {"an address enables",
         {"1.4.0", "57"},
         {" https://reports.example.test/7 ", "stable", "direct", "0.25"},
         "ostrel_app@1.4.0+57",
         "production",
         "stable",
         "linux-direct",
         0.25,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ErrorReportOptions options = buildErrorReportOptions(c.package, c.build, hostPlatformName());
        EXPECT_EQ(options.release, c.release);
        // The stable channel is reported as "production"; another channel gives its own name. "
        // Beta" is trimmed and lower-cased first, so both environment and channel read "beta". An
        // empty channel counts as stable.
        EXPECT_EQ(options.environment, c.environment);
        EXPECT_EQ(options.releaseChannel, c.channel);
        // Platform and distribution joined by a dash; an empty distribution counts as "direct",
        // which gives "linux-direct".
        EXPECT_EQ(options.dist, c.dist);
        EXPECT_EQ(options.platformName, QStringLiteral("linux"));
        // A rate outside 0 to 1 is pulled to the nearer end: "1.7" gives 1.0 and "-3" gives 0.0. A
        // text that is no number gives 0.1, not zero.
        EXPECT_DOUBLE_EQ(options.tracesSampleRate, c.sampleRate);
        // Reporting is on just in the row with an address, and the blanks around that address do
        // not hinder it.
        EXPECT_EQ(options.enabled, c.enabled);
    }
}

// The version, the surface and the user agent are values of the whole process, so the steps build
// on one another and their order matters.
TEST(AppVersionInfo, DefaultsBlankValuesAndBuildsTheUserAgentPerSurface)
{
    applyAppVersionInfo(PackageInfo{"", "  "});
    EXPECT_EQ(currentPlatformName(), QStringLiteral("linux"));
    EXPECT_EQ(currentAppVersion(), QStringLiteral("0.0.0"));
    EXPECT_EQ(currentVersionAndBuild(), QStringLiteral("0.0.0+0"));
    EXPECT_EQ(currentUserAgent(), QStringLiteral("Ostrel/0.0.0+0 (linux)"));

    test::waitFor(initAppVersionInfo(PackageInfo{"1.4.0", "57"}));
    EXPECT_EQ(currentUserAgent(), QStringLiteral("Ostrel/1.4.0+57 (linux)"));
    setCurrentSurface(AppSurface::tv);
    // The text is built again after each change of surface. On TV the platform part gets "tv" on
    // its end, "linux" becoming "linuxtv"; back on desktop the ending is gone.
    buildUserAgent();
    EXPECT_EQ(currentUserAgent(), QStringLiteral("Ostrel/1.4.0+57 (linuxtv)"));
    setCurrentSurface(AppSurface::desktop);
    buildUserAgent();
    EXPECT_EQ(currentUserAgent(), QStringLiteral("Ostrel/1.4.0+57 (linux)"));
    // Takes the surface back out of the process-wide values, so tests that run later in this
    // program do not inherit it.
    setCurrentSurface(std::nullopt);
}

TEST(AppStartup, TheTestRunIsMarkedByItsVariable)
{
    // The shared test main sets it; the value is read once.
    EXPECT_TRUE(isAppTestRun());
}

// Checks the pure rule and its effect on a real window for the same settings.
TEST(WindowMinimumSize, DependsOnTheSurfaceOverride)
{
    struct Case {
        std::optional<AppSurface> override;
        QSize expected;
    };
    const Case cases[] = {
        {std::nullopt, {720, 480}},
        {AppSurface::desktop, {720, 480}},
        {AppSurface::tv, {0, 0}},
        {AppSurface::mobile, {0, 0}},
    };
    // One window serves all rows, so the TV row after the desktop row also proves that a minimum
    // of 720 by 480 is taken off again, not just left unset.
    QQuickWindow window;
    WindowManager manager;
    manager.registerWindow(&window);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.override ? enumName(*c.override).toStdString() : std::string("none"));
        LocalSettings settings;
        settings.surfaceOverride = c.override;
        EXPECT_EQ(windowMinimumSizeFor(settings), c.expected);
        test::waitFor(applyWindowMinimumSize(&manager, settings));
        EXPECT_EQ(window.minimumSize(), c.expected);
    }
}

TEST(MainWindowSetUp, LeavesOldStatesThenShowsTheTitledWindowMaximised)
{
    QQuickWindow window;
    // An odd position and full screen give the set-up something to undo; a fresh window would pass
    // some of the checks below by itself.
    window.setGeometry(40, 40, 800, 600);
    window.setWindowStates(Qt::WindowFullScreen);
    WindowManager manager;
    manager.registerWindow(&window);
    // As on a bare X server: nothing maximises for the app.
    manager.setWindowManagerProbe([] { return false; });

    // Texts shared with their owner, as the preferences share theirs with the settings read
    // from them: the set-up must hand them back untouched.
    const QString agent = QStringLiteral("Agent/") + QString::number(12);
    LocalSettings settings;
    // Copying a QString shares its buffer, so `agent` and the settings now count as two owners.
    settings.userAgent = agent;
    test::waitFor(setUpMainWindow(&manager, settings));
    EXPECT_EQ(settings.userAgent, QStringLiteral("Agent/12"));
    // isDetached is true when a text has a single owner. With the settings' copy alive it must be
    // false; if the set-up released one share too many, the count would fall from two to one and
    // this would turn true.
    EXPECT_FALSE(agent.isDetached()) << "a copy of the settings was freed once too often";

    EXPECT_EQ(window.title(), QStringLiteral("Ostrel"));
    EXPECT_TRUE(window.flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(manager.titleBarStyle(), TitleBarStyle::hidden);
    EXPECT_TRUE(manager.windowButtonsVisible());
    EXPECT_FALSE(window.windowStates().testFlag(Qt::WindowFullScreen));
    EXPECT_TRUE(window.windowStates().testFlag(Qt::WindowMaximized));
    // The probe said that no window manager is there to do the resizing, so the set-up has to give
    // the window the screen's free area itself. The maximised flag alone would not show that.
    EXPECT_EQ(window.geometry(), window.screen()->availableGeometry());
    EXPECT_EQ(window.minimumSize(), QSize(720, 480));
    EXPECT_TRUE(window.isVisible());

    manager.unmaximize();
    EXPECT_FALSE(manager.isMaximized());
}

TEST(WindowManagerReady, WaitsForTheHostsWindow)
{
    WindowManager manager;
    bool ready = false;
    // The task starts while no window is registered, and the flag tells whether it has finished.
    // The event pass that follows gives it a chance to end too early.
    auto task = test::markWhenDone(ensureWindowManagerReady(&manager), &ready);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ready);
    QQuickWindow window;
    manager.registerWindow(&window);
    // Registering the window is the one thing that changed, so it is what lets the waiting task
    // finish.
    test::waitFor(std::move(task));
    EXPECT_TRUE(ready);
}

namespace {

// Makes the file together with its missing parent folders. ASSERT_TRUE needs a function that
// returns void, and a failure leaves this helper, not the test that called it.
void touch(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(LegacyImagePurge, DeletesTheLeftoversWithoutAWord)
{
    FolderFixture fixture;
    Recorders recorders;
    const QString support = Folders::applicationSupport();
    const QString folder = Folders::temporary() + QStringLiteral("/libCachedImageData");
    touch(folder + QStringLiteral("/nested/image.bin"));
    touch(support + QStringLiteral("/libCachedImageData.db"));
    touch(support + QStringLiteral("/libCachedImageData.json"));
    // Lies in the image cache now in use, so the purge must tell it from the old leftovers.
    const QString current = test::waitFor(imageCacheDirectory()) + QStringLiteral("/kept.png");
    touch(current);

    test::waitFor(purgeLegacyImageCache());

    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(QFileInfo::exists(support + QStringLiteral("/libCachedImageData.db")));
    EXPECT_FALSE(QFileInfo::exists(support + QStringLiteral("/libCachedImageData.json")));
    EXPECT_TRUE(QFileInfo::exists(current));
    // A purge that works writes nothing to the log; the capture began before the files were made.
    EXPECT_TRUE(recorders.log.lines().isEmpty()) << recorders.log.lines().join('\n').toStdString();
}

// The old cache folder is missing here, though the temporary folder that would hold it can be
// made. That is no failure, so the purge goes on to the files.
TEST(LegacyImagePurge, WithoutTheFolderTheFilesStillGo)
{
    FolderFixture fixture;
    const QString db = Folders::applicationSupport() + QStringLiteral("/libCachedImageData.db");
    touch(db);
    purgeLegacyImageCacheNow();
    EXPECT_FALSE(QFileInfo::exists(db));
}

TEST(LegacyImagePurge, TheFirstFailureEndsItSilently)
{
    FolderFixture fixture;
    Recorders recorders;
    const QString support = Folders::applicationSupport();
    touch(support + QStringLiteral("/libCachedImageData.db"));
    // A folder under a file's name cannot be removed as a file: the purge stops there.
    touch(support + QStringLiteral("/libCachedImageData.db-journal/inside"));
    touch(support + QStringLiteral("/libCachedImageData.json"));

    purgeLegacyImageCacheNow();

    // What is left shows the order: the database went first, the journal's name stopped the purge,
    // and the JSON file after it was not reached.
    EXPECT_FALSE(QFileInfo::exists(support + QStringLiteral("/libCachedImageData.db")));
    EXPECT_TRUE(QFileInfo::exists(support + QStringLiteral("/libCachedImageData.db-journal/inside")));
    EXPECT_TRUE(QFileInfo::exists(support + QStringLiteral("/libCachedImageData.json")));
    EXPECT_TRUE(recorders.log.lines().isEmpty());
}

TEST(LegacyImagePurge, AMissingTemporaryFolderStopsBeforeTheFiles)
{
    FolderFixture fixture;
    const QString json = Folders::applicationSupport() + QStringLiteral("/libCachedImageData.json");
    touch(json);
    // The cache folder's place is taken by a file, so the temporary folder cannot exist.
    touch(fixture.dir.path() + QStringLiteral("/cache"));
    // The failure stays inside the purge, and the JSON file left behind shows that the folder step
    // comes before the files.
    EXPECT_NO_THROW(purgeLegacyImageCacheNow());
    EXPECT_TRUE(QFileInfo::exists(json));
}

TEST(ImageCacheDirectory, IsInTheUsersCacheFolderAndCreatedOnDemand)
{
    FolderFixture fixture;
    const QString expected = QDir(fixture.dir.path()).absoluteFilePath(QStringLiteral("cache/ostrelImages"));
    EXPECT_EQ(test::waitFor(imageCacheDirectory()), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    // Missing again (the cache was cleared): created again; existing: no error.
    QDir(expected).removeRecursively();
    // The first call makes the folder again and the second finds it there; both return the same
    // path.
    EXPECT_EQ(ensureImageCacheDirectory(), expected);
    EXPECT_EQ(ensureImageCacheDirectory(), expected);
    // A plain file takes the place of the cache folder under a second root. The path is written
    // out in full, as the folders still point at the first root here.
    touch(fixture.dir.path() + QStringLiteral("/blocked/cache"));
    ScopedFoldersRoot blocked(fixture.dir.path() + QStringLiteral("/blocked"));
    // Unlike the purge, this function lets the error out, since its caller needs a folder that
    // exists.
    EXPECT_THROW(ensureImageCacheDirectory(), FoldersError);
}

TEST(DatabaseFactory, OpensAndDeletesAFileWithItsCompanions)
{
    const DatabaseFactory factory;
    test::TempDir dir;
    const QString path = dir.file("factory.db");
    {
        // The inner block closes the database before its file is deleted, and the CREATE TABLE
        // makes sure that something was written.
        Database db = factory.open(path);
        db.exec("CREATE TABLE t (x INTEGER)");
    }
    EXPECT_TRUE(QFileInfo::exists(path));
    factory.deleteDatabase(path);
    EXPECT_FALSE(QFileInfo::exists(path));
    // Deleting a database that is already gone counts as done.
    EXPECT_NO_THROW(factory.deleteDatabase(path));
}

TEST(AccountDeviceId, CreatedOnceFromTheClockThenReadTrimmed)
{
    FolderFixture fixture;
    Preferences preferences(fixture.dir.file("preferences.json"), fixture.scheduler, fixture.clock);
    // A stored text of blanks counts as no id, so a new one is made and written over it.
    preferences.setText(kAccountDeviceIdKey, QStringLiteral("   "));
    const QString created = accountDeviceId(preferences, fixture.clock);
    // The id is a fixed prefix followed by the clock's microseconds.
    EXPECT_EQ(created, QStringLiteral("ostrel-") + QString::number(fixture.clock.nowMicros()));
    EXPECT_EQ(preferences.readText(QStringLiteral("account.device_id.v1")), created);
    EXPECT_EQ(cachedAccountDeviceId(), created);

    // Five microseconds later a newly made id would differ, so getting the same one proves that it
    // was read back.
    fixture.clock.advance(Micros(5));
    EXPECT_EQ(accountDeviceId(preferences, fixture.clock), created);
    preferences.setText(kAccountDeviceIdKey, QStringLiteral(" ostrel-42 \n"));
    EXPECT_EQ(accountDeviceId(preferences, fixture.clock), QStringLiteral("ostrel-42"));
    // The cached copy follows what was last read, not what was first created.
    EXPECT_EQ(cachedAccountDeviceId(), QStringLiteral("ostrel-42"));
}

TEST(ErrorHooks, FrameworkAndPlatformErrorsReachTheReporter)
{
    Recorders recorders;
    QQmlError error;
    error.setUrl(QUrl(QStringLiteral("qrc:/Ostrel/Shell/qml/Main.qml")));
    error.setLine(3);
    error.setColumn(5);
    error.setDescription(QStringLiteral("TypeError: Cannot read property 'x' of undefined"));
    reportFrameworkError(recorders.reporter, {error});

    // True means that the error was dealt with. Platform errors are reported as fatal, framework
    // errors are not.
    EXPECT_TRUE(
        reportPlatformError(recorders.reporter, std::make_exception_ptr(std::runtime_error("escaped")), {"frame 1"}));

    ASSERT_EQ(recorders.reporter.reports.size(), 2u);
    const auto& framework = recorders.reporter.reports[0];
    EXPECT_EQ(framework.operation, kFrameworkErrorOperation);
    EXPECT_EQ(framework.text, error.description());
    EXPECT_EQ(framework.extras.value("library").toString(), QStringLiteral("qml"));
    EXPECT_EQ(framework.extras.value("context").toString(), QStringLiteral("qrc:/Ostrel/Shell/qml/Main.qml:3:5"));
    EXPECT_FALSE(framework.fatal);
    const auto& platform = recorders.reporter.reports[1];
    EXPECT_EQ(platform.operation, QStringLiteral("platform_dispatcher"));
    EXPECT_EQ(platform.text, QStringLiteral("escaped"));
    EXPECT_TRUE(platform.fatal);

    // Takes the process-wide handler away, so the dispatch below has nobody to ask and returns
    // false.
    setPlatformErrorHandler({});
    EXPECT_FALSE(dispatchPlatformError(std::make_exception_ptr(std::runtime_error("nobody"))));
    // Installed on an engine, both hooks report to the given reporter until taken back.
    QQmlEngine engine;
    installErrorHooks(engine, recorders.reporter);
    EXPECT_TRUE(dispatchPlatformError(std::make_exception_ptr(std::runtime_error("handled"))));
    // The warning signal is emitted by hand, in place of a script that fails in the engine.
    emit engine.warnings({error});
    ASSERT_EQ(recorders.reporter.reports.size(), 4u);
    EXPECT_EQ(recorders.reporter.reports[2].operation, QStringLiteral("platform_dispatcher"));
    EXPECT_EQ(recorders.reporter.reports[3].operation, kFrameworkErrorOperation);
    clearErrorHooks(engine);
    EXPECT_FALSE(dispatchPlatformError(std::make_exception_ptr(std::runtime_error("nobody"))));
    emit engine.warnings({error});
    // The count is still 4, so neither the dispatch nor the signal reached the reporter after the
    // hooks were cleared.
    EXPECT_EQ(recorders.reporter.reports.size(), 4u);
}

TEST(FrameFlushHook, RunsOnePassAfterAFrameAndNothingWithoutARoot)
{
    QQuickItem* currentRoot = nullptr;
    int passes = 0;
    // The hook asks for the root through a callback, and the lambda holds `currentRoot` by
    // reference, so the test can change the root between frames without a new hook.
    FrameFlushHook hook([&] { return currentRoot; }, [&](QQuickItem&) { ++passes; });

    hook.frameDrawn();
    QCoreApplication::processEvents();
    EXPECT_EQ(passes, 0); // no root yet

    QQuickItem detached;
    currentRoot = &detached;
    hook.frameDrawn();
    QCoreApplication::processEvents();
    EXPECT_EQ(passes, 0); // a root outside any window

    QQuickWindow window;
    detached.setParentItem(window.contentItem());
    hook.frameDrawn();
    hook.frameDrawn(); // a second frame before the pass ran queues nothing more
    QCoreApplication::processEvents();
    EXPECT_EQ(passes, 1);
    // The window was declared after the item and so is destroyed before it; the item is taken out
    // of the scene first.
    detached.setParentItem(nullptr);
}
