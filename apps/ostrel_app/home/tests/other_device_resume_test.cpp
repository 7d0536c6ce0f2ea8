// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The continue-watching hint that a title was last watched on another device of the account.

#include "home/other_device_resume.h"

#include "core/ostrel_l10n.h"
#include "home/home_feed.h"

#include <gtest/gtest.h>

using namespace ostrel;

namespace {

// A fixed current time handed to every call that needs one, so ages come out the same on each run.
// It is large enough that subtracting a few hours stays well above zero.
const Micros kNow = std::chrono::hours(500'000);

// The age is given instead of a timestamp: hours(2) sets updatedAt to two hours before kNow. An
// empty origin stands for a row written on this device.
WatchProgressRecord watched(const QString& id, std::optional<QString> origin, Micros ago, bool completed = false)
{
    WatchProgressRecord r;
    r.key = WatchProgressKey{QStringLiteral("tmdb"), QStringLiteral("movie"), id, std::nullopt, std::nullopt};
    r.originDevice = std::move(origin);
    r.updatedAt = kNow - ago;
    r.completed = completed;
    return r;
}

SyncDevice device(const char* id, std::optional<QString> label, std::optional<QString> platform,
                  std::optional<QString> surface = std::nullopt)
{
    SyncDevice d;
    d.deviceId = QString::fromLatin1(id);
    d.label = std::move(label);
    d.platform = std::move(platform);
    d.surface = std::move(surface);
    return d;
}

// In the last case row 3 is the newest at one minute but comes from this device, so it is passed
// over. Of the other two, one hour beats two hours and "2" wins, although "1" stands first in the
// list.
TEST(OtherDeviceResume, TheLatestUnfinishedTitleOfAnotherDeviceWithinSixHours)
{
    using std::chrono::hours;
    using std::chrono::minutes;
    const QString here = QStringLiteral("dev-here");
    const struct {
        const char* name;
        QList<WatchProgressRecord> rows;
        const char* expected; // content id, or none
    } cases[] = {
        {"watched here", {watched("1", here, minutes(5))}, nullptr},
        {"no origin (a local write)", {watched("1", std::nullopt, minutes(5))}, nullptr},
        {"seven hours ago", {watched("1", QStringLiteral("dev-tv"), hours(7))}, nullptr},
        {"finished there", {watched("1", QStringLiteral("dev-tv"), minutes(5), true)}, nullptr},
        {"the latest of two",
         {watched("1", QStringLiteral("dev-tv"), hours(2)), watched("2", QStringLiteral("dev-mac"), hours(1)),
          watched("3", here, minutes(1))},
         "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<WatchProgressRecord> found = otherDeviceCandidate(c.rows, here, kNow);
        // A missing result is turned into an empty id, so the check fails with a readable message
        // instead of dereferencing an empty optional.
        if (c.expected)
            EXPECT_EQ(found ? found->key.contentId : QString(), QString::fromLatin1(c.expected));
        else
            EXPECT_FALSE(found);
    }
}

TEST(OtherDeviceResume, DevicesAreNamedByPlatformElseByLabel)
{
    // The platform is matched despite its padding and capitals, and it wins over the label.
    EXPECT_EQ(resumeDeviceLabel(device("a", QStringLiteral("Ostrel Mac"), QStringLiteral(" MacOS "))), "Mac");
    // The surface takes part in the name: android with tv gives "Android TV".
    EXPECT_EQ(resumeDeviceLabel(device("b", {}, QStringLiteral("android"), QStringLiteral("tv"))), "Android TV");
    // For tizen the label is used, without its leading "Ostrel ".
    EXPECT_EQ(resumeDeviceLabel(device("c", QStringLiteral("Ostrel Living room"), QStringLiteral("tizen"))),
              "Living room");
    // With no label to fall back on, the raw platform string is shown.
    EXPECT_EQ(resumeDeviceLabel(device("d", {}, QStringLiteral("webos"))), "webos");
    EXPECT_EQ(resumeDeviceLabel(device("e", {}, {})), std::nullopt);

    const OstrelL10n& en = loadL10nForLocale(u"en");
    const OstrelL10n& fr = loadL10nForLocale(u"fr");
    const QList<WatchProgressRecord> rows{watched("603", QStringLiteral("b"), std::chrono::minutes(90))};
    const std::optional<OtherDeviceResume> resume = otherDeviceResume(
        rows, QStringLiteral("here"), {device("b", {}, QStringLiteral("android"), QStringLiteral("tv"))}, kNow);
    ASSERT_TRUE(resume);
    const ContinueWatchingEntry entry{QStringLiteral("603"), {}, rows[0]};
    // Ages are cut down to whole hours, so 90 minutes reads as 1 hour.
    EXPECT_EQ(otherDeviceLine(en, entry, resume, kNow), "On Android TV · 1 hour ago");
    EXPECT_EQ(otherDeviceLine(fr, entry, resume, kNow), "Sur Android TV · il y a 1 heure");
    // Moves now to 30 seconds after the row's update, which is under a minute.
    EXPECT_EQ(otherDeviceLine(en, entry, resume, kNow - std::chrono::minutes(90) + std::chrono::seconds(30)),
              "On Android TV · just now");
    // Reuses the record of 603 under the id 550, so the line must depend on the entry's own id,
    // not on its record.
    const ContinueWatchingEntry other{QStringLiteral("550"), {}, rows[0]};
    EXPECT_EQ(otherDeviceLine(en, other, resume, kNow), std::nullopt);
    // A device the list does not know.
    const std::optional<OtherDeviceResume> unknown = otherDeviceResume(rows, QStringLiteral("here"), {}, kNow);
    // An unlisted device still yields a hint, with generic wording in place of the name.
    EXPECT_EQ(otherDeviceLine(fr, entry, unknown, kNow), "Sur un autre appareil · il y a 1 heure");
}

} // namespace
