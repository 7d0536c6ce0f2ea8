// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "core/ostrel_l10n.h"
#include "updates/update_banner.h"
#include "updates/update_texts.h"

#include <gtest/gtest.h>

using namespace ostrel;

namespace {

// Checks when the update reminder and the update banner are due, and which texts go with each
// state, with no server or container involved. Both tests start from the state built here, an
// offer of version 2.1.0, build 120, and change the availability, the phase or the transport from
// there. The first runs a table of states through the two visibility functions, and the second
// follows one state through the phases of an installation and reads its texts.
AppUpdateState offer(AppUpdateAvailability availability, AppUpdateInstallPhase phase = AppUpdateInstallPhase::idle)
{
    AppUpdateState state;
    state.snapshot.manifest.targetVersion = QStringLiteral("2.1.0");
    state.snapshot.manifest.targetBuild = 120;
    state.snapshot.manifest.transport = AppUpdateTransport::sparkle;
    state.snapshot.availability = availability;
    state.installPhase = phase;
    return state;
}

TEST(UpdateBanner, TheReminderComesOnceForAnOptionalBuildAndTheBannerOnlyWhileOrAfterInstalling)
{
    using P = AppUpdateInstallPhase;
    using A = AppUpdateAvailability;
    // The memory is written in the order of its members: the build already reminded of, whether a
    // dialog is open, and the build whose banner was closed. So {120, false, {}} means reminded of
    // build 120, and {{}, false, 120} means its banner was closed.
    struct Case {
        const char* name;
        AppUpdateState state;
        UpdateNoticeMemory memory;
        bool tv;
        bool reminder;
        bool banner;
    };
    // Dismissed and offered build are both 120, which is what makes isDismissed() true.
    AppUpdateState setAside = offer(A::optional);
    setAside.snapshot.dismissedBuild = 120;
    // Closing the banner hides a failed installation but not a running download, and a TV shows
    // the download but not the failure. A required update gets neither reminder nor banner, even
    // while it downloads.
    const std::vector<Case> cases = {
        {"optional, idle", offer(A::optional), {}, false, true, false},
        {"already reminded", offer(A::optional), {120, false, {}}, false, false, false},
        {"a dialog is open", offer(A::optional), {{}, true, {}}, false, false, false},
        {"set aside in the settings", setAside, {}, false, false, false},
        {"required", offer(A::required), {}, false, false, false},
        {"none", offer(A::none), {}, false, false, false},
        {"downloading", offer(A::optional, P::downloading), {}, false, false, true},
        {"downloading on TV", offer(A::optional, P::downloading), {}, true, false, true},
        {"failed", offer(A::optional, P::failed), {}, false, false, true},
        {"failed on TV", offer(A::optional, P::failed), {}, true, false, false},
        {"failed, banner closed", offer(A::optional, P::failed), {{}, false, 120}, false, false, false},
        {"downloading, banner closed", offer(A::optional, P::downloading), {{}, false, 120}, false, false, true},
        {"waiting for the user, set aside",
         [&] {
             // Works on a copy, because the row above needs setAside in its idle phase. Waiting
             // for the user is not one of the phases isBusy() counts, so the dismissed build keeps
             // the banner away.
             AppUpdateState s = setAside;
             s.installPhase = P::waitingUserAction;
             return s;
         }(),
         {},
         false,
         false,
         false},
        {"required, downloading", offer(A::required, P::downloading), {}, false, false, false},
    };
    // Both questions are put to every state, so a row that expects one notice also proves that the
    // other stays away.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(updateReminderDue(c.state, c.memory), c.reminder);
        EXPECT_EQ(updateBannerShown(c.state, c.memory, c.tv), c.banner);
    }
}

TEST(UpdateTexts, BannerDialogAndActionTextsFollowThePhaseAndTheTransport)
{
    const OstrelL10n& en = l10nForLanguage(OstrelLocale::en);
    const OstrelL10n& fr = l10nForLanguage(OstrelLocale::fr);
    // One state is changed step by step from here on, so each expectation depends on the
    // assignments before it.
    AppUpdateState state = offer(AppUpdateAvailability::optional, AppUpdateInstallPhase::downloading);
    EXPECT_EQ(updateBannerText(en, state), QStringLiteral("Downloading Ostrel 2.1.0…"));
    EXPECT_EQ(updateBannerText(fr, state), QStringLiteral("Téléchargement de Ostrel 2.1.0…"));
    EXPECT_EQ(updateActionLabel(en, state, true), QStringLiteral("Downloading"));
    state.installPhase = AppUpdateInstallPhase::waitingUserAction;
    // Set together with the phase, as for an installer that has handed over to the user: the
    // action then offers another check instead of the installation.
    state.awaitingUser = true;
    EXPECT_EQ(updateBannerText(en, state),
              QStringLiteral("Follow the update window, Ostrel restarts when it is done."));
    EXPECT_EQ(updateActionLabel(en, state, false), QStringLiteral("Check again"));
    state.installPhase = AppUpdateInstallPhase::failed;
    // Taken back, since a failed installation is to offer the update again and not another check.
    state.awaitingUser = false;
    EXPECT_EQ(updateBannerText(fr, state), QStringLiteral("Mise à jour interrompue"));
    EXPECT_EQ(updateActionLabel(en, state, false), QStringLiteral("Update now"));
    state.snapshot.manifest.transport = AppUpdateTransport::storeRedirect;
    EXPECT_EQ(updateInstallLabel(en, state.manifest().transport), QStringLiteral("Open store"));
    EXPECT_EQ(updateDialogTitle(fr, state), QStringLiteral("Ostrel 2.1.0 est disponible"));
    EXPECT_EQ(updateDialogMessage(en, AppUpdateTransport::manualInstaller),
              QStringLiteral("Download it, then drag Ostrel into Applications."));
    // With no update on offer the same action turns into a plain check.
    EXPECT_EQ(updateActionLabel(en, offer(AppUpdateAvailability::none), false), QStringLiteral("Check now"));
}

} // namespace
