// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "core/app_wide_state.h"

#include "clock/fake_clock.h"
#include "preferences/preferences.h"
#include "support/temp_dir.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

using namespace ostrel;
using namespace ostrel::test;

namespace {

// Checks when a stored visitor id is reused or replaced, and which clock the app reads. The id
// cases are a table, each run against its own preferences file and fake clock, with a counting
// random source that reveals whether a new id was drawn. The clock test compares an empty override
// with the system clock, then installs a fake one.
QString isoOf(Micros instant)
{
    // Microseconds are cut to milliseconds, the finest step the ISO text holds.
    return QDateTime::fromMSecsSinceEpoch(instant.count() / 1000, Qt::UTC).toString(Qt::ISODateWithMs);
}

TEST(AnalyticsVisitorIdStore, KeepsAFreshWellFormedIdAndReplacesAnyOther)
{
    constexpr Micros day{24LL * 3600 * 1'000'000};
    struct Case {
        const char* name;
        std::optional<QString> id;
        std::optional<Micros> age; // none: no creation time stored
        bool kept;
    } cases[] = {
        {"fresh", "0123456789abcdef", day, true},
        {"394 days", "0123456789abcdef", 394 * day, true},
        {"395 days", "0123456789abcdef", 395 * day, false},
        {"created in the future", "0123456789abcdef", Micros(-1'000'000), false},
        {"capitals", "0123456789ABCDEF", day, false},
        {"too short", "0123456789abcde", day, false},
        {"no creation time", "0123456789abcdef", std::nullopt, false},
        {"nothing stored", std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        FakeClock clock;
        FakeScheduler scheduler(clock);
        Preferences preferences(dir.file("prefs.json"), scheduler, clock);
        if (c.id)
            preferences.setText(AnalyticsVisitorIdStore::kIdKey, *c.id);
        // The age is subtracted, so the case with minus one second stores a creation time one
        // second ahead of the clock.
        if (c.age)
            preferences.setText(AnalyticsVisitorIdStore::kCreatedAtKey, isoOf(clock.now() - *c.age));
        int draws = 0;
        AnalyticsVisitorIdStore store(preferences, clock, [&draws] {
            ++draws;
            // The leading zero byte shows that the hex text is padded to 16 digits.
            return quint64(0x00ab00cd00ef0012ULL);
        });
        const QString id = test::waitFor(store.ensureAnalyticsVisitorId());
        EXPECT_EQ(id, c.kept ? *c.id : QString("00ab00cd00ef0012")) << c.name;
        // A second call must return the same id; the draw count below then proves that a
        // replacement was stored and not drawn again.
        EXPECT_EQ(test::waitFor(store.ensureAnalyticsVisitorId()), id) << c.name;
        EXPECT_EQ(draws, c.kept ? 0 : 1) << c.name;
        EXPECT_EQ(preferences.readText(AnalyticsVisitorIdStore::kIdKey), id) << c.name;
        // A replacement restarts the age, so its creation time is the fake clock's present.
        if (!c.kept)
            EXPECT_EQ(preferences.readText(AnalyticsVisitorIdStore::kCreatedAtKey), isoOf(clock.now())) << c.name;
    }
    EXPECT_EQ(newAnalyticsVisitorId(1), "0000000000000001");
}

TEST(AppClockOverride, AnEmptyOverrideMeansTheSystemClock)
{
    FakeClock clock;
    FakeScheduler scheduler(clock);
    StateContainer container(scheduler);
    // Sampled before the reads, so either fallback to the system clock must give this instant or a
    // later one.
    const Micros before = Clock::system().now();
    EXPECT_GE(appClockNow(container.read(appClockOverride)), before);
    EXPECT_GE(appClockNow(AppClockFunction()), before);

    StateContainer replaced(scheduler, {appClockOverride.overrideWithValue([&clock] { return clock.now(); })});
    EXPECT_EQ(appClockNow(replaced.read(appClockOverride)), clock.now());
}

} // namespace
