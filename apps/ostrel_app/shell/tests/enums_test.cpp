// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "account/account_enums.h"
#include "addons/addons_enums.h"
#include "core/core_enums.h"
#include "design_enums.h"
#include "guide/guide_enums.h"
#include "model/live_enums.h"
#include "playback/playback_enums.h"
#include "settings/settings_enums.h"
#include "settings/settings_maintenance.h"
#include "shell/shell_enums.h"
#include "sources/sources_enums.h"
#include "storage/storage_enums.h"
#include "sync/sync_enums.h"
#include "titles/titles_enums.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace ostrel;

namespace {

// Collects the member names in the order enumValues yields them, so comparing the result with a
// literal list checks spelling, order and number of members at once.
template <typename E> QStringList namesOf()
{
    QStringList names;
    for (E value : enumValues<E>())
        names.append(enumName(value));
    return names;
}

// Does the same for the wire texts, so it can be instantiated only for an enum that enumWireText
// accepts.
template <typename E> QStringList textsOf()
{
    QStringList texts;
    for (E value : enumValues<E>())
        texts.append(enumWireText(value));
    return texts;
}

// Empty fixture that just carries the enum type; googletest runs the typed test below once for
// each type in AllEnums. An enum gets this coverage only by being listed there, so a new one has
// to be added by hand.
template <typename E> class EveryEnum : public ::testing::Test {
};

using AllEnums = ::testing::Types<
    AppSurface, OstrelLocale, AppActivityCategory, AppUpdatePlatform, AppUpdateDistribution, AppUpdateAvailability,
    AppUpdateTransport, AppUpdateInstallPhase, priv::LegalPage, priv::AppNotificationKind, priv::ActivityPillPhase,
    priv::BackAction, OnboardingFlowPath, ProfileBootStatus, RememberedProtectedProfileMode, priv::AccountFormMode,
    priv::PasswordResetStep, priv::DeviceQrPhase, priv::OnboardingHeadlineTone, priv::ProfileSelectionPageMode,
    SourceIndexState, priv::SourceAddResultOutcome, MaintenanceOutcome, SourceIndexWaitReason,
    OstrelSearchSuggestionKind, MediaKind, StreamProtocol, PlaybackLanguageSignal, PlaybackMatchKind, SourceLineKind,
    SeriesPlayTargetKind, priv::EpisodeOption, priv::TvDetailPhase, EpgSyncState, EpgGuideKind, LiveDefaultView,
    priv::LiveTheaterIdleKind, PlaybackFailureKind, PlayerEscapeAction, PlayerControlsVisibilityState,
    PlayerControlsRevealReason, PlayerTapZone, ForceDecoder, priv::UpNextMode, priv::PlayerVideoFitMode, NoStreamReason,
    SortingCriterion, priv::StremioAddonImportStatus, SyncState, SyncScope, SyncEntity, SyncAction, SyncOpStatus,
    StartupProfileSyncStatus, PlaybackLeaseKind, SimklFeature, priv::WizardStep, PlayerDecoderPreference,
    DefaultVideoFit, SubtitleMode, NextEpisodeTiming, priv::NextEpisodeChoice, priv::SettingsSection, BrandTone,
    BrandLogoMode, BrandLoaderSize, OstrelStateTone, OstrelStateDensity, OstrelActionTone, OstrelDesktopActionTone,
    OstrelNoteTone, OstrelSourceFilterSurface>;
TYPED_TEST_SUITE(EveryEnum, AllEnums);

// Checks both directions of the conversion for each member. Looking a name up must give back the
// same member, so two members of one enum sharing a name would fail here, as one of them would
// come back as the other.
TYPED_TEST(EveryEnum, NamesAndTextsRoundTrip)
{
    using E = TypeParam;
    const QString type = enum_detail::toQString(enumTypeName<E>());
    ASSERT_FALSE(type.isEmpty());
    // Without this an enum with no members would pass, since the loop below would have nothing to
    // check. ASSERT ends the run for that type, while the EXPECT checks in the loop carry on and
    // report further members.
    ASSERT_GT(enumCount<E>(), 0u);
    for (E value : enumValues<E>()) {
        const QString name = enumName(value);
        EXPECT_FALSE(name.isEmpty());
        // A member such as delete_ carries the underscore because the bare word is a C++ keyword;
        // the mark must not reach the name, which is "delete".
        EXPECT_FALSE(name.endsWith(u'_')) << name.toStdString();
        EXPECT_EQ(enumFromName<E>(QStringView(name)), value) << name.toStdString();
        // The full text is the type name, a dot and the member name, as in
        // "SyncState.pendingUpsert".
        EXPECT_EQ(enumText(value), type + u'.' + name);
        // The branch is discarded at compile time for enums without wire texts, so the calls
        // inside need not compile for them.
        if constexpr (OstrelTextEnum<E>) {
            EXPECT_EQ(enumFromWireText<E>(QStringView(enumWireText(value))), value);
        }
    }
    // Input that matches no member gives an empty optional rather than a first or default member;
    // an empty string and an absent optional are treated the same way.
    EXPECT_FALSE(enumFromName<E>(u"").has_value());
    EXPECT_FALSE(enumFromName<E>(u"no such member").has_value());
    EXPECT_FALSE(enumFromName<E>(std::optional<QString>()).has_value());
}

// Two underscores are handled differently. Enums in the priv namespace show a leading one on the
// type name, as in "_BackAction.pop", while the trailing one on a member is dropped, so
// ForceDecoder::auto_ reads "ForceDecoder.auto".
TEST(Enums, TextFormsKeepPrivateUnderscoresAndDropKeywordMarks)
{
    EXPECT_EQ(enumText(SyncState::pendingUpsert), u"SyncState.pendingUpsert"_qs);
    EXPECT_EQ(enumText(priv::BackAction::pop), u"_BackAction.pop"_qs);
    EXPECT_EQ(enumText(priv::LegalPage::notice), u"_LegalPage.notice"_qs);
    EXPECT_EQ(enumText(ForceDecoder::auto_), u"ForceDecoder.auto"_qs);
    EXPECT_EQ(enumText(SyncAction::delete_), u"SyncAction.delete"_qs);
    EXPECT_EQ(enumText(PlaybackLanguageSignal::explicit_), u"PlaybackLanguageSignal.explicit"_qs);
    EXPECT_EQ(enumText(priv::WizardStep::export_), u"_WizardStep.export"_qs);
    EXPECT_EQ(enumText(PlaybackLeaseKind::playerMain), u"PlaybackLeaseKind.playerMain"_qs);
    EXPECT_EQ(enumText(BrandTone::mono), u"BrandTone.mono"_qs);
    // The lookup takes the name without its mark too, so "private" finds private_.
    EXPECT_EQ(enumFromName<AppUpdateDistribution>(u"private"), AppUpdateDistribution::private_);
}

// Pins literal names and texts, which the round trip above can't do: a renamed member would still
// round trip. The lists compare element by element, so adding, removing or moving a member fails
// until the list here is changed as well.
TEST(Enums, OrderFixedMembersAndTheirTexts)
{
    EXPECT_EQ(namesOf<AppSurface>(), (QStringList{u"mobile"_qs, u"desktop"_qs, u"tv"_qs}));
    EXPECT_EQ(namesOf<OstrelLocale>(), (QStringList{u"fr"_qs, u"en"_qs}));
    EXPECT_EQ(namesOf<AppUpdateInstallPhase>(),
              (QStringList{u"idle"_qs, u"preparing"_qs, u"downloading"_qs, u"verifying"_qs, u"openingInstaller"_qs,
                           u"waitingUserAction"_qs, u"completed"_qs, u"failed"_qs}));
    EXPECT_EQ(textsOf<AppUpdateTransport>(),
              (QStringList{u"apk"_qs, u"play_store"_qs, u"sparkle"_qs, u"appinstaller"_qs, u"manual_installer"_qs,
                           u"store_redirect"_qs}));
    EXPECT_EQ(textsOf<AppUpdateDistribution>(), (QStringList{u"private"_qs, u"play"_qs, u"direct"_qs, u"store"_qs}));
    EXPECT_EQ(textsOf<SyncEntity>(),
              (QStringList{u"favorite"_qs, u"progress"_qs, u"live_group"_qs, u"setting"_qs, u"live_last_channel"_qs,
                           u"zap_history"_qs, u"epg_binding"_qs, u"source"_qs, u"profile"_qs, u"account_flag"_qs,
                           u"simkl_connection"_qs}));
    EXPECT_EQ(textsOf<SimklFeature>(), (QStringList{u"scrobbling"_qs, u"history_import"_qs, u"history_export"_qs,
                                                    u"playback_import"_qs, u"watchlist"_qs, u"ratings"_qs}));
    EXPECT_EQ(textsOf<PlaybackFailureKind>(), (QStringList{u"unreachable"_qs, u"refused"_qs, u"gone"_qs,
                                                           u"unsupported"_qs, u"interrupted"_qs, u"unknown"_qs}));
    EXPECT_EQ(namesOf<PlaybackMatchKind>(), (QStringList{u"tmdbExact"_qs, u"titleFallback"_qs}));
    EXPECT_EQ(namesOf<SortingCriterion>(),
              (QStringList{u"language"_qs, u"quality"_qs, u"fileSize"_qs, u"sourcePriority"_qs, u"confidence"_qs}));
    EXPECT_EQ(namesOf<SyncState>(), (QStringList{u"synced"_qs, u"pendingUpsert"_qs, u"pendingDelete"_qs}));
    // The wire text is the snake case form of the member name, so playerMain gives "player_main"
    // while its enumText form keeps the camel case.
    EXPECT_EQ(enumWireText(PlaybackLeaseKind::playerMain), u"player_main"_qs);
    EXPECT_EQ(enumWireText(SubtitleMode::uiOnForeignAudio), u"ui_on_foreign_audio"_qs);
    EXPECT_EQ(enumWireText(NextEpisodeTiming::beforeEnd), u"before_end"_qs);

    // Each reveal reason maps to a visibility state of its own, so the state still tells what
    // brought the controls up.
    EXPECT_EQ(controlsVisibilityFor(PlayerControlsRevealReason::pointerActivity),
              PlayerControlsVisibilityState::visibleByPointerActivity);
    EXPECT_EQ(controlsVisibilityFor(PlayerControlsRevealReason::windowRefocus),
              PlayerControlsVisibilityState::visibleByWindowRefocus);
    // Carries a member over to another enum by its name, so both enums must spell the member
    // alike.
    EXPECT_EQ(enumByName<OstrelSourceFilterSurface>(AppSurface::tv), OstrelSourceFilterSurface::tv);
    EXPECT_EQ(enumByName<OstrelSourceFilterSurface>(AppSurface::mobile), OstrelSourceFilterSurface::mobile);
}

// Readers of stored text fall into two groups: some return an empty optional for text they don't
// know, others a fixed default. Matching is exact, so a change of case counts as unknown text.
TEST(Enums, StoredTextsWithTheirFallbacks)
{
    EXPECT_EQ(surfaceOverrideFromStored(u"tv"_qs), AppSurface::tv);
    EXPECT_EQ(surfaceOverrideFromStored(u"Desktop"_qs), std::nullopt);
    EXPECT_EQ(surfaceOverrideFromStored(u"phone"_qs), std::nullopt);
    EXPECT_EQ(surfaceOverrideFromStored(std::nullopt), std::nullopt);
    EXPECT_EQ(localeChoiceFromStored(u"en"_qs), OstrelLocale::en);
    EXPECT_EQ(localeChoiceFromStored(u"de"_qs), std::nullopt);

    EXPECT_EQ(onboardingFlowPathFromStored(u"signUp"), OnboardingFlowPath::signUp);
    // This setting is stored under the member name, not in snake case, so "sign_up" is unknown and
    // gives none.
    EXPECT_EQ(onboardingFlowPathFromStored(u"sign_up"), OnboardingFlowPath::none);
    EXPECT_EQ(rememberedProtectedProfileModeFromStored(u"returnToSelector"),
              RememberedProtectedProfileMode::returnToSelector);
    // Text that differs only in case, like empty text, falls back to asking for the PIN rather
    // than to the selector.
    EXPECT_EQ(rememberedProtectedProfileModeFromStored(u"returntoselector"), RememberedProtectedProfileMode::promptPin);
    EXPECT_EQ(rememberedProtectedProfileModeFromStored(u""), RememberedProtectedProfileMode::promptPin);

    EXPECT_EQ(liveDefaultViewFromStored(u"guide"), LiveDefaultView::guide);
    EXPECT_EQ(liveDefaultViewFromStored(u"grid"), LiveDefaultView::channels);
    EXPECT_EQ(epgGuideKindFromStored(u"custom"), EpgGuideKind::custom);
    EXPECT_EQ(epgGuideKindFromStored(u"Custom"), std::nullopt);
    EXPECT_EQ(sortingCriterionFromStored(u"quality"), SortingCriterion::quality);
    EXPECT_EQ(sortingCriterionFromStored(u"Quality"), std::nullopt);

    EXPECT_EQ(defaultVideoFitFromStored(u"zoom"), DefaultVideoFit::zoom);
    EXPECT_EQ(defaultVideoFitFromStored(u"huge"), DefaultVideoFit::fit);
    EXPECT_EQ(subtitleModeFromStored(u"ui_on_foreign_audio"), SubtitleMode::uiOnForeignAudio);
    // Here the stored form is the wire text, the reverse of the onboarding path: the member name
    // itself is unknown and gives off. The next episode timing below behaves the same way, with
    // end as its default.
    EXPECT_EQ(subtitleModeFromStored(u"uiOnForeignAudio"), SubtitleMode::off);
    EXPECT_EQ(parseNextEpisodeTimingMode(u"before_end"), NextEpisodeTiming::beforeEnd);
    EXPECT_EQ(parseNextEpisodeTimingMode(u"beforeEnd"), NextEpisodeTiming::end);

    EXPECT_EQ(syncEntityFromWire(u"live_group"), SyncEntity::liveGroup);
    EXPECT_EQ(syncEntityFromWire(u"liveGroup"), std::nullopt);
    EXPECT_EQ(syncEntityFromWire(u"Favorite"), std::nullopt);
    EXPECT_EQ(syncActionFromStored(u"delete"), SyncAction::delete_);
    // Unknown or empty action text reads as put, so a deletion needs the exact text "delete".
    EXPECT_EQ(syncActionFromStored(u"DELETE"), SyncAction::put);
    EXPECT_EQ(syncActionFromStored(u""), SyncAction::put);
    EXPECT_EQ(syncOpStatusFromWire(u"superseded"), SyncOpStatus::superseded);
    // An unknown status stays empty instead of turning into some known one, so the caller has to
    // handle that case.
    EXPECT_EQ(syncOpStatusFromWire(u"ok"), std::nullopt);
}

// The legacy flag counts only when no preference is stored at all. A stored but unknown value such
// as "gpu" still counts as present, so with the flag set it gives auto_ and not forceSoftware.
TEST(Enums, DecoderPreferenceHonoursTheOlderSwitchOnlyWhenAbsent)
{
    struct Case {
        std::optional<QString> preference;
        std::optional<bool> legacy;
        PlayerDecoderPreference expected;
    };
    // With no preference, an absent flag and a false one both give auto_; only true selects
    // software decoding.
    const Case cases[] = {
        {std::nullopt, std::nullopt, PlayerDecoderPreference::auto_},
        {std::nullopt, false, PlayerDecoderPreference::auto_},
        {std::nullopt, true, PlayerDecoderPreference::forceSoftware},
        {u"forceHardware"_qs, true, PlayerDecoderPreference::forceHardware},
        {u"auto"_qs, true, PlayerDecoderPreference::auto_},
        {u"gpu"_qs, true, PlayerDecoderPreference::auto_},
        {u"forceSoftware"_qs, std::nullopt, PlayerDecoderPreference::forceSoftware},
    };
    for (const Case& c : cases) {
        // The message identifies the failing row, as all rows share one check. An absent flag
        // prints as 0, the same as false.
        EXPECT_EQ(decoderPreferenceFromStored(c.preference, c.legacy), c.expected)
            << c.preference.value_or(u"(absent)"_qs).toStdString() << " legacy " << c.legacy.value_or(false);
    }
}

// Goes through all sync entities and compares the complete set of account scoped ones, so an
// entity that changes scope fails here whichever way it moves. The other seven, favorite among
// them, must stay out of the list.
TEST(Enums, SyncScopes)
{
    QStringList accountKinds;
    for (SyncEntity kind : enumValues<SyncEntity>()) {
        if (isAccountScoped(kind))
            accountKinds.append(syncEntityWire(kind));
    }
    EXPECT_EQ(accountKinds, (QStringList{u"source"_qs, u"profile"_qs, u"account_flag"_qs, u"simkl_connection"_qs}));
    // The word profile has two roles: as an entity it is account scoped and appears in the list
    // above, as a scope it is where favorite belongs. Both have the wire text "profile", so the
    // text alone doesn't tell them apart.
    EXPECT_EQ(syncScopeOf(SyncEntity::favorite), SyncScope::profile);
    EXPECT_EQ(enumWireText(SyncScope::profile), u"profile"_qs);
}

} // namespace
