// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "bundle_info.h"
#include "fake_updater.h"
#include "host_services.h"
#include "main_window.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QJsonObject>

using namespace ostrel;

namespace {

// The factory keeps the address of the caller's pointer and writes through it when it runs, so
// that pointer must outlive the factory. If it is never run, `*made` keeps its old value, which is
// how a test can tell.
HostServices::UpdaterFactory fakeFactory(test::FakeUpdater** made)
{
    return [made](HostServices&, const BundleInfo&) {
        auto updater = std::make_unique<test::FakeUpdater>();
        *made = updater.get();
        // Ownership leaves with the return; `*made` only observes the updater and dangles once its
        // new owner destroys it.
        return updater;
    };
}

// Builds a fresh MethodChannel for each call, so the answer comes from whatever handler is
// registered under the channel's name at that moment, and waits for the reply.
MethodResult callChannel(const QString& method)
{
    return test::waitFor(MethodChannel(kDesktopUpdateChannel).invokeMethod(method));
}

} // namespace

TEST(HostServices, BuildsTheUpdaterOnlyWhenBothEntriesAreTexts)
{
    struct Case {
        const char* name;
        QJsonObject entries;
        std::optional<QString> feed;
    };
    const QString key = QStringLiteral("dGVzdC1rZXk=");
    // The first row also pins the trimming: a leading space and a trailing newline in the feed
    // must not reach feedAddress(). An empty `feed` stands for two expectations, no address and no
    // updater.
    const Case cases[] = {
        {"both",
         {{"SUFeedURL", " https://updates.example.test/feed.json\n"}, {"SUPublicEDKey", key}},
         QStringLiteral("https://updates.example.test/feed.json")},
        {"no feed", {{"SUPublicEDKey", key}}, std::nullopt},
        {"no key", {{"SUFeedURL", "https://updates.example.test/feed.json"}}, std::nullopt},
        {"feed blank once trimmed", {{"SUFeedURL", " \n\t"}, {"SUPublicEDKey", key}}, std::nullopt},
        {"key blank once trimmed",
         {{"SUFeedURL", "https://updates.example.test/feed.json"}, {"SUPublicEDKey", "  "}},
         std::nullopt},
        {"feed not a text", {{"SUFeedURL", 42}, {"SUPublicEDKey", key}}, std::nullopt},
        {"nothing", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at null for each row, so a pointer from an earlier row can't pass for a new
        // updater.
        test::FakeUpdater* made = nullptr;
        HostServices services(BundleInfo(c.entries), fakeFactory(&made));
        // Called directly rather than through start(), so this test needs no window.
        services.configureUpdater();
        EXPECT_EQ(services.feedAddress(), c.feed);
        EXPECT_EQ(services.updater() != nullptr, c.feed.has_value());
        // Checks the factory itself: it must not even run when an entry is missing, blank or not a
        // text.
        EXPECT_EQ(made != nullptr, c.feed.has_value());
    }
}

TEST(HostServices, TheDesktopUpdateChannelGivesItsFourAnswers)
{
    // Outlives the inner block, because a second HostServices is started on the same window after
    // the first is destroyed.
    MainWindow window;
    test::FakeUpdater* made = nullptr;
    {
        auto configured = std::make_unique<HostServices>(
            BundleInfo(QJsonObject{{"SUFeedURL", "https://updates.example.test/feed.json"}, {"SUPublicEDKey", "a2V5"}}),
            fakeFactory(&made));
        configured->start(&window);
        ASSERT_NE(made, nullptr);

        const MethodResult started = callChannel(QStringLiteral("checkForUpdates"));
        EXPECT_TRUE(started.isSuccess());
        EXPECT_FALSE(started.value().isValid()); // null
        EXPECT_EQ(made->checks, 1);

        // A method the handler doesn't know is told apart from an error, and the count below shows
        // it started no check.
        EXPECT_TRUE(callChannel(QStringLiteral("installUpdate")).isNotImplemented());
        EXPECT_EQ(made->checks, 1);
    }

    // The services is gone; its handler stays and says so.
    const MethodResult gone = callChannel(QStringLiteral("checkForUpdates"));
    ASSERT_TRUE(gone.isError());
    EXPECT_EQ(gone.errorCode(), QStringLiteral("unavailable"));
    EXPECT_EQ(gone.errorMessage(), QStringLiteral("Desktop updater is unavailable."));
    EXPECT_FALSE(gone.errorDetails().isValid());

    // With a feed but no key no updater is built, so `made` still holds the address of the
    // destroyed one and must not be read from here on.
    HostServices unconfigured(BundleInfo(QJsonObject{{"SUFeedURL", "https://updates.example.test/feed.json"}}),
                              fakeFactory(&made));
    unconfigured.start(&window);
    // The code changes from "unavailable" to this one because start() put a new handler in place
    // of the one left behind.
    const MethodResult missing = callChannel(QStringLiteral("checkForUpdates"));
    ASSERT_TRUE(missing.isError());
    EXPECT_EQ(missing.errorCode(), QStringLiteral("sparkle_not_configured"));
    EXPECT_EQ(missing.errorMessage(), QStringLiteral("Sparkle is not configured for this build."));
    EXPECT_FALSE(missing.errorDetails().isValid());
    EXPECT_TRUE(unconfigured.quitsWithLastWindow());
    EXPECT_TRUE(qGuiApp->quitOnLastWindowClosed());

    // Handlers outlast the services that set them, so this one is removed before another test in
    // the same process can meet it.
    MethodChannel(kDesktopUpdateChannel).setMethodCallHandler({});
}

TEST(HostServices, NoWindowOpensNoChannel)
{
    // Clears any leftover handler first; otherwise the check below could find one that
    // start(nullptr) never set.
    MethodChannel(kDesktopUpdateChannel).setMethodCallHandler({});
    // The braces matter: with parentheses this line would declare a function instead of an object.
    HostServices services{BundleInfo()};
    services.start(nullptr);
    EXPECT_FALSE(MethodChannel(kDesktopUpdateChannel).hasMethodCallHandler());
    EXPECT_TRUE(callChannel(QStringLiteral("checkForUpdates")).isNotImplemented());
}

TEST(BundleInfo, ReadsTheFileBesideTheProgramLeniently)
{
    test::TempDir dir;
    const QString good =
        dir.write("info.json", R"({"SUFeedURL": " https://u.example.test/f.json ", "SUPublicEDKey": 7})");
    const BundleInfo info = BundleInfo::load(good);
    EXPECT_EQ(info.text(kFeedUrlKey), QStringLiteral("https://u.example.test/f.json"));
    // The number 7 is not turned into the text "7"; it counts as absent, while the feed beside it
    // still reads.
    EXPECT_EQ(info.text(kPublicEdKeyKey), std::nullopt);

    // A missing file, cut-off JSON and a list at the top level all load as an info without texts
    // rather than failing.
    EXPECT_EQ(BundleInfo::load(dir.file("absent.json")).text(kFeedUrlKey), std::nullopt);
    EXPECT_EQ(BundleInfo::load(dir.write("damaged.json", "{\"SUFeedURL\": ")).text(kFeedUrlKey), std::nullopt);
    EXPECT_EQ(BundleInfo::load(dir.write("list.json", "[1]")).text(kFeedUrlKey), std::nullopt);
}
