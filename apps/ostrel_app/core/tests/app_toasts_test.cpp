// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "core/app_toasts.h"

#include "clock/fake_clock.h"

#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace std::chrono_literals;

namespace {

// Drives the toast list through a real state container whose timers run on a fake clock, so expiry
// is checked without waiting. Tests change the list through the notifier and read it back as ids,
// in the order the container holds them. Builder texts are checked on plain toast values, without
// the container.
class AppToastsTest : public ::testing::Test {
protected:
    static AppToast toast(const QString& id, const QString& title = {})
    {
        AppToast made;
        made.id = id;
        made.title = title;
        return made;
    }

    QStringList shownIds() const
    {
        QStringList ids;
        for (const AppToast& shown : container.read(appToastsSource))
            ids.append(shown.id);
        return ids;
    }

    FakeClock clock;
    FakeScheduler scheduler{clock};
    // Mutable because the const shownIds() reads through it. The declaration order matters too:
    // the scheduler takes the clock, the container takes the scheduler, and the notifier reference
    // comes from the container.
    mutable StateContainer container{scheduler};
    AppToastsNotifier& toasts = container.notifier(appToastsSource);
};

} // namespace

TEST_F(AppToastsTest, NewestFirstAtMostFourAndReshowingMovesToTheTop)
{
    for (const QString id : {"a", "b", "c", "d", "e"})
        showAppToast(toasts, toast(id));
    EXPECT_EQ(shownIds(), QStringList({"e", "d", "c", "b"}));

    showAppToast(toasts, toast("c", "again"));
    // Reshowing "c" replaces its entry instead of adding a fifth, so "b" is not pushed out.
    EXPECT_EQ(shownIds(), QStringList({"c", "e", "d", "b"}));
    EXPECT_EQ(container.read(appToastsSource).front().title, "again");
}

TEST_F(AppToastsTest, EachToastLeavesWhenItsTimeIsUpAndReshowingRestartsIt)
{
    showAppToast(toasts, toast("short"), 2s);
    showAppToast(toasts, toast("default"));
    scheduler.advance(1500ms);
    showAppToast(toasts, toast("short"), 2s); // restarts at 1.5 s: now due at 3.5 s
    scheduler.advance(1000ms);
    // At 2.5 s the first "short" timer, due at 2 s, would already have removed the toast had
    // reshowing not cancelled or outdated it.
    EXPECT_EQ(shownIds(), QStringList({"short", "default"}));
    scheduler.advance(1600ms); // 4.1 s
    EXPECT_TRUE(shownIds().isEmpty());

    showAppToast(toasts, toast("gone"));
    dismissAppToast(toasts, "gone");
    EXPECT_TRUE(shownIds().isEmpty());
    // Dismissing must also drop the toast's timer; an empty list alone would not show that.
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(AppToastsTest, BuildersWinOverPlainTextsWhenTheyGiveOne)
{
    AppToast built = toast("x", "plain");
    built.titleBuilder = [](const OstrelL10n& l10n) { return l10n.text("Built", "Construit"); };
    EXPECT_EQ(built.titleFor(FrenchStrings::instance()), "Construit");
    EXPECT_EQ(built.titleFor(EnglishStrings::instance()), "Built");
    EXPECT_EQ(built.messageFor(EnglishStrings::instance()), "");

    // A builder that has nothing to say leaves the stored text.
    AppToast silent = toast("y", "stored title");
    silent.message = QStringLiteral("stored message");
    // One builder returns a null string and the other an empty one; both must fall back to the
    // stored text.
    silent.titleBuilder = [](const OstrelL10n&) { return QString(); };
    silent.messageBuilder = [](const OstrelL10n&) { return QStringLiteral(""); };
    EXPECT_EQ(silent.titleFor(EnglishStrings::instance()), "stored title");
    EXPECT_EQ(silent.messageFor(FrenchStrings::instance()), "stored message");
}
