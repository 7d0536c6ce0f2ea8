// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "settings/settings_updates.h"

#include "clock/fake_clock.h"
#include "core/log.h"
#include "settings/local_settings_store.h"
#include "support/log_capture.h"
#include "support/ready_task.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/test_gate.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace ostrel;
namespace keys = ostrel::settings_keys;

namespace {

// Checks what the settings setters do with a change: publish the new record, save it, queue sync
// ops for the fields that differ and, for some settings, send the profile to the server. The
// setters work on FakeSettingsState, which hands out the fixture's repository and a fake client;
// the fixture's queue callback lists ops in queued and keeps the newest per key in outbox. start()
// stores and publishes the same record, so a test knows what the next change is compared with.
// Gates can hold the first queued op or the first send, which shows what later changes wait for.
class FakeProfileClient : public ProfileSettingsClient {
public:
    QCoro::Task<QJsonObject> sendJsonAuthorised(QString path, QJsonObject body) override
    {
        // Recorded before the wait and the throw, so a held or failed send still counts as a call.
        calls.push_back({path, body});
        // The call is already in the list, so a size of 1 means this is the first one. Later calls
        // pass freely, and one that overtook the held call would be seen in calls.
        if (gateFirst && calls.size() == 1)
            co_await gateFirst->wait();
        if (failWith)
            throw std::runtime_error(failWith->toStdString());
        co_return QJsonObject(answer); // a copy: QCoro moves from a returned lvalue
    }
    std::vector<std::pair<QString, QJsonObject>> calls;
    QJsonObject answer;
    std::optional<QString> failWith;
    // Not owned: the gate must live until the held task has ended. Null means that no call waits.
    test::TestGate* gateFirst = nullptr;
};

class FakeSettingsState : public SettingsState {
public:
    std::optional<LocalSettings> current() const override { return published; }
    void publish(const LocalSettings& settings) override
    {
        published = settings;
        publishCount += 1;
    }
    // Returned by value from whatever repo holds now, so a test can replace repo between two
    // changes and the next setter uses the new one. repo must not be null; the fixture's
    // constructor fills it.
    SettingsRepository repository() const override { return *repo; }
    bool isSignedIn() const override { return signedIn; }
    std::shared_ptr<ProfileSettingsClient> profileSettingsClient() const override { return client; }
    void refreshGuides() override { guideRefreshes += 1; }

    // Empty stands for settings that are still loading.
    std::optional<LocalSettings> published;
    int publishCount = 0;
    std::unique_ptr<SettingsRepository> repo;
    bool signedIn = true;
    std::shared_ptr<FakeProfileClient> client = std::make_shared<FakeProfileClient>();
    int guideRefreshes = 0;
};

// QJsonDocument takes only an array or an object at the top, so the value is wrapped in an array
// and the outer brackets are cut off again: null becomes "[null]" and then "null". Object keys
// come out sorted, so the expected texts list them alphabetically.
QString compact(const QJsonValue& value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// "setting|field_key=subtitle_mode {"value":"off"}"
QString describe(const SyncOp& op)
{
    // An op without data is described like one whose data is null, with "null" at the end.
    return op.coalesceKey() + " " + compact(op.data ? QJsonValue(*op.data) : QJsonValue());
}

class SettingsUpdatesTest : public ::testing::Test {
protected:
    SettingsUpdatesTest()
    {
        // Built in the constructor body, when all members exist, because the queue callback writes
        // to fixture members declared after state.
        state.repo = std::make_unique<SettingsRepository>(
            preferences, reporter, queueCallback(), [] { return QString("ostrel-42"); }, clock);
    }

    SyncOpQueueCallback queueCallback()
    {
        return [this](SyncOp op) { return queueOp(this, std::move(op)); };
    }

    // A static function and not a coroutine lambda: a lambda's captures live in the lambda object,
    // which may be gone when the coroutine resumes, while the parameters here are kept in the
    // coroutine's own frame.
    static QCoro::Task<void> queueOp(SettingsUpdatesTest* self, SyncOp op)
    {
        // Listed before the gate and put into the outbox after it, so a held op shows as started
        // but not yet as kept.
        self->queued.push_back(op);
        if (self->gateQueue && self->queued.size() == 1)
            co_await self->gateQueue->wait();
        // A later op with the same key replaces the earlier one, so an older op that finished last
        // would win. The interleaving test relies on this.
        self->outbox[op.coalesceKey()] = op;
    }

    // Starts from a stored and published record.
    void start(const LocalSettings& settings)
    {
        // Saving through the store function queues no op, so queued holds only what the tested
        // setter adds.
        test::waitFor(saveLocalSettings(*state.repo, settings));
        // Assigned directly and not through publish(), so publishCount counts the setters'
        // publications only.
        state.published = settings;
    }

    QStringList queuedDescriptions() const
    {
        QStringList lines;
        for (const SyncOp& op : queued)
            lines.append(describe(op));
        return lines;
    }

    test::TempDir dir;
    FakeClock clock;
    FakeScheduler scheduler{clock};
    Preferences preferences{dir.file("preferences.json"), scheduler, clock};
    test::RecordingReporter reporter;
    FakeSettingsState state;
    std::vector<SyncOp> queued;
    std::map<QString, SyncOp> outbox; // coalesced by key, as the sync queue keeps it
    // Set by a test to hold the first queued op; null lets ops pass. Not owned, so the gate must
    // outlive the held task.
    test::TestGate* gateQueue = nullptr;
};

} // namespace

// A row starts from its own record, runs one setter and names the exact ops in order. Queueing and
// sending are separate: the offset queues an op but sends nothing, while choosing the present
// subtitle mode again sends the profile but queues nothing. The rows that send are those whose
// setter touches a field of the profile body, which a later test spells out.
TEST_F(SettingsUpdatesTest, EachChangeQueuesExactlyItsOps)
{
    // The two empty optionals are left out of the guide's JSON in the "guides" row and are not
    // written as null.
    const GuideLink guide{"usr_9", EpgGuideKind::custom, std::nullopt, "http://g/e.xml", std::nullopt, true};
    LocalSettings autoplayOff;
    autoplayOff.autoplayNextEpisode = false;
    LocalSettings withAgent;
    withAgent.userAgent = "VLC/3.0";
    LocalSettings withRules;
    withRules.sortingRules = std::vector<SortingRule>{{SortingCriterion::language, "fr"}};
    LocalSettings withAudio;
    withAudio.preferredAudioLanguageCode = "de";

    struct Row {
        const char* name;
        LocalSettings start;
        // Returns the setter's task, which the loop runs to its end before it checks anything.
        std::function<QCoro::Task<void>(SettingsState&)> change;
        QStringList ops;
        // True if the setter makes one call to the profile client, whether or not it queues an op.
        bool sent;
    };
    // Clearing differs by field: an empty user agent queues the default's own text, while cleared
    // sorting rules queue null and an empty rule list queues []. Language codes are normalised
    // first, so "GER" is queued as "de" and "english" as null. Choosing a timing while autoplay is
    // off also turns autoplay on, hence two ops with autoplay first, and a send that the timing
    // alone does not cause.
    const Row rows[] = {
        {"user agent alone is an account flag",
         {},
         [](SettingsState& s) { return setUserAgent(&s, "VLC/3.0"); },
         {R"(account_flag|flag_key=user_agent {"value":"VLC/3.0"})"},
         false},
        {"an empty user agent restores the default",
         withAgent,
         [](SettingsState& s) { return setUserAgent(&s, ""); },
         {R"(account_flag|flag_key=user_agent {"value":"IPTVSmartersPro"})"},
         false},
        {"sorting rules from none to an empty list",
         {},
         [](SettingsState& s) { return setSortingRules(&s, std::vector<SortingRule>{}); },
         {R"(setting|field_key=sorting_rules {"value":[]})"},
         true},
        {"sorting rules cleared",
         withRules,
         [](SettingsState& s) { return setSortingRules(&s, std::nullopt); },
         {R"(setting|field_key=sorting_rules {"value":null})"},
         true},
        {"sorting rules with a value",
         {},
         [](SettingsState& s) {
             return setSortingRules(&s, std::vector<SortingRule>{{SortingCriterion::quality, "4K"}});
         },
         {R"(setting|field_key=sorting_rules {"value":[{"criterion":"quality","value":"4K"}]})"},
         true},
        {"locale",
         {},
         [](SettingsState& s) { return setLocale(&s, OstrelLocale::fr); },
         {R"(setting|field_key=locale_override {"value":"fr"})"},
         true},
        {"audio language normalised",
         {},
         [](SettingsState& s) { return setPreferredAudioLanguage(&s, "GER"); },
         {R"(setting|field_key=preferred_audio_language_code {"value":"de"})"},
         true},
        {"audio language that does not normalise clears it",
         withAudio,
         [](SettingsState& s) { return setPreferredAudioLanguage(&s, "english"); },
         {R"(setting|field_key=preferred_audio_language_code {"value":null})"},
         true},
        {"subtitles",
         {},
         [](SettingsState& s) { return setSubtitleMode(&s, SubtitleMode::uiOnForeignAudio); },
         {R"(setting|field_key=subtitle_mode {"value":"ui_on_foreign_audio"})"},
         true},
        {"offset",
         {},
         [](SettingsState& s) {
             // The flag marks the number as a percentage, so 10 is queued as the text "10%".
             return setNextEpisodeOffset(&s, {10, true});
         },
         {R"(setting|field_key=next_episode_offset {"value":"10%"})"},
         false},
        {"timing while autoplay is on",
         {},
         [](SettingsState& s) { return setNextEpisodeTiming(&s, NextEpisodeTiming::beforeEnd); },
         {R"(setting|field_key=next_episode_timing {"value":"before_end"})"},
         false},
        {"timing while autoplay is off",
         autoplayOff,
         [](SettingsState& s) { return setNextEpisodeTiming(&s, NextEpisodeTiming::beforeEnd); },
         {R"(setting|field_key=autoplay_next_episode {"value":true})",
          R"(setting|field_key=next_episode_timing {"value":"before_end"})"},
         true},
        {"autoplay off",
         {},
         [](SettingsState& s) { return turnAutoplayOff(&s); },
         {R"(setting|field_key=autoplay_next_episode {"value":false})"},
         true},
        {"fit from the player",
         {},
         [](SettingsState& s) { return updateSettingFromPlayer(&s, DefaultVideoFit::zoom); },
         {R"(setting|field_key=default_video_fit {"value":"zoom"})"},
         true},
        {"adaptive streaming",
         {},
         [](SettingsState& s) { return setAdaptiveStreaming(&s, false); },
         {R"(setting|field_key=adaptive_streaming {"value":false})"},
         true},
        {"adult content",
         {},
         [](SettingsState& s) { return setShowAdultContent(&s, true); },
         {R"(setting|field_key=show_adult_content {"value":true})"},
         false},
        {"guides",
         {},
         [guide](SettingsState& s) { return setEpgGuides(&s, {guide}); },
         {R"(setting|field_key=epg_guides {"value":[{"enabled":true,"id":"usr_9","kind":"custom","url":"http://g/e.xml"}]})"},
         true},
        {"surround is local only", {}, [](SettingsState& s) { return setSurroundSound(&s, true); }, {}, false},
        {"decoder is local only",
         {},
         [](SettingsState& s) { return setDecoderPreference(&s, PlayerDecoderPreference::forceSoftware); },
         {},
         false},
        {"the same value again queues nothing",
         {},
         [](SettingsState& s) { return setSubtitleMode(&s, SubtitleMode::off); },
         {},
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // One fixture serves all the rows, so the store, the op list and the calls are emptied
        // before start() writes the row's record. Otherwise a value or an op from the row before
        // would show up in this one.
        preferences.clear();
        queued.clear();
        state.client->calls.clear();
        start(row.start);
        test::waitFor(row.change(state));
        EXPECT_EQ(queuedDescriptions(), row.ops);
        EXPECT_EQ(state.client->calls.size(), row.sent ? 1u : 0u);
        // The new record is published and stored (an empty rule list reads back as none).
        ASSERT_TRUE(state.published);
        LocalSettings expected = *state.published;
        // Only the copy is adjusted. The published record may keep its empty list, which is what
        // lets the op carry [] and not null.
        if (expected.sortingRules && expected.sortingRules->empty())
            expected.sortingRules.reset();
        EXPECT_EQ(readLocalSettings(*state.repo), expected);
    }
}

TEST_F(SettingsUpdatesTest, OpsCarryIdTimeDeviceAndPut)
{
    start({});
    test::waitFor(setLocale(&state, OstrelLocale::en));
    ASSERT_EQ(queued.size(), 1u);
    const SyncOp& op = queued.front();
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(op.opId).hasMatch());
    EXPECT_EQ(op.kind, SyncEntity::setting);
    EXPECT_EQ(op.action, SyncAction::put);
    // Exact equality holds because the clock is fake and the test does not move it.
    EXPECT_EQ(op.createdAt, clock.now());
    // The id comes from the callback that the fixture's constructor gives to the repository.
    EXPECT_EQ(op.deviceId, "ostrel-42");
    // The op names the field by its synced name, locale_override, which is not the key the local
    // store uses.
    EXPECT_EQ(op.identity.toJson(), (QJsonObject{{"field_key", "locale_override"}}));
}

TEST_F(SettingsUpdatesTest, SettingsSyncFieldsDifferBetweenNullAndEmptyList)
{
    // Unset lists and set but empty lists are different values: going from one to the other is a
    // change for both lists and gives two ops.
    LocalSettings none;
    LocalSettings empty;
    empty.sortingRules = std::vector<SortingRule>{};
    empty.guides = std::vector<GuideLink>{};
    // Two equal records give no op at all, even with lists unset on both sides.
    EXPECT_EQ(settingsChangeOps(none, none, Micros(0), std::nullopt).size(), 0u);
    const std::vector<SyncOp> ops = settingsChangeOps(none, empty, Micros(0), std::nullopt);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(describe(ops[0]), R"(setting|field_key=sorting_rules {"value":[]})");
    EXPECT_EQ(describe(ops[1]), R"(setting|field_key=epg_guides {"value":[]})");
    // Without a device id the op is still made and its device id stays empty.
    EXPECT_FALSE(ops[0].deviceId);
}

TEST_F(SettingsUpdatesTest, EveryFieldChangedQueuesInTheFixedOrder)
{
    // Fourteen fields are changed and fourteen ops expected, in the same order in both lists. A
    // new synced field needs an entry in each. Surround sound and the decoder are left out because
    // they are local only and queue nothing.
    LocalSettings next;
    next.userAgent = "UA";
    next.locale = OstrelLocale::en;
    next.preferredAudioLanguageCode = "it";
    next.autoplayNextEpisode = false;
    next.nextEpisodeTiming = NextEpisodeTiming::beforeEnd;
    next.nextEpisodeOffset = {30, false};
    next.subtitleMode = SubtitleMode::uiOnForeignAudio;
    next.sortingRules = std::vector<SortingRule>{{SortingCriterion::confidence, std::nullopt}};
    next.guides = std::vector<GuideLink>{};
    next.adaptiveStreaming = false;
    next.showAdultContent = true;
    next.liveDefaultView = LiveDefaultView::guide;
    next.liveAutoPlayOnEntry = true;
    next.defaultVideoFit = DefaultVideoFit::stretch;
    QStringList fields;
    for (const SyncOp& op : settingsChangeOps(LocalSettings(), next, Micros(0), std::nullopt))
        fields.append(op.identity.keyText());
    // The texts hold only the identity part of the key, so the user agent shows as flag_key and
    // the others as field_key.
    EXPECT_EQ(fields,
              (QStringList{"flag_key=user_agent", "field_key=locale_override",
                           "field_key=preferred_audio_language_code", "field_key=autoplay_next_episode",
                           "field_key=next_episode_timing", "field_key=next_episode_offset", "field_key=subtitle_mode",
                           "field_key=sorting_rules", "field_key=epg_guides", "field_key=adaptive_streaming",
                           "field_key=show_adult_content", "field_key=live_default_view",
                           "field_key=live_auto_play_on_entry", "field_key=default_video_fit"}));
}

TEST_F(SettingsUpdatesTest, WithoutSyncScopeTheChangeIsSavedAndNothingQueued)
{
    // The empty callbacks stand for a run without sync. Only the repository is replaced, so the
    // client and the sign-in stay as they were.
    state.repo = std::make_unique<SettingsRepository>(preferences, reporter, SyncOpQueueCallback(),
                                                      SettingsRepository::DeviceIdCallback(), clock);
    start({});
    test::waitFor(setLocale(&state, OstrelLocale::fr));
    EXPECT_TRUE(queued.empty());
    EXPECT_EQ(preferences.readText(keys::locale), "fr");
    // The send does not depend on the queue: the profile goes out even when no op can be queued.
    EXPECT_EQ(state.client->calls.size(), 1u);
}

TEST_F(SettingsUpdatesTest, SignedOutSavesAndQueuesButSendsNothing)
{
    // Being signed out stops only the call to the server; the save and the queued op come as
    // usual.
    state.signedIn = false;
    start({});
    test::waitFor(setLocale(&state, OstrelLocale::fr));
    EXPECT_EQ(queued.size(), 1u);
    EXPECT_TRUE(state.client->calls.empty());
    EXPECT_EQ(preferences.readText(keys::locale), "fr");
}

TEST_F(SettingsUpdatesTest, ProfileSettingsCarryTheEightFields)
{
    // The trailing underscore keeps the variable from hiding the fixture's start().
    LocalSettings start_;
    start_.guides = std::vector<GuideLink>{{"src-1", EpgGuideKind::sourceOwn, "src-1", {}, {}, true}};
    start(start_);
    state.client->answer = QJsonObject{{"subtitle_mode", "ui_on_foreign_audio"}, {"autoplay_next_episode", false}};
    test::waitFor(setLocale(&state, OstrelLocale::fr));
    ASSERT_EQ(state.client->calls.size(), 1u);
    EXPECT_EQ(state.client->calls[0].first, "/v1/profile/settings");
    // The body carries all eight fields whichever one changed, and unset ones are sent as null and
    // not left out. The changed locale is already in it, so the new record is sent and not the old
    // one.
    EXPECT_EQ(
        compact(state.client->calls[0].second),
        R"({"adaptive_streaming":true,"autoplay_next_episode":true,"default_video_fit":"fit",)"
        R"("epg_guides":[{"enabled":true,"id":"src-1","kind":"sourceOwn","source_id":"src-1"}],)"
        R"("locale_override":"fr","preferred_audio_language_code":null,"sorting_rules":null,"subtitle_mode":"off"})");

    // Called directly because the setter's task returns nothing, so the parsed answer cannot be
    // seen through it.
    const ProfilePreferencesPatch answer = test::waitFor(sendProfileSettings(state.client, *state.published));
    // The has flags tell a field that the answer names from one it leaves out: subtitle_mode is in
    // the answer, locale_override is not.
    EXPECT_TRUE(answer.hasSubtitleMode);
    EXPECT_EQ(answer.subtitleMode, SubtitleMode::uiOnForeignAudio);
    EXPECT_FALSE(answer.autoplayNextEpisode);
    EXPECT_FALSE(answer.hasLocale);
}

TEST_F(SettingsUpdatesTest, AFailedSendIsLoggedAndTheLocalChangeKept)
{
    // The capture has to exist before the setter runs, or the line would be missed.
    test::LogCapture log;
    state.client->failWith = "server away";
    start({});
    // waitFor throws what the task throws, so getting past this line shows that the send error
    // stopped inside the setter.
    test::waitFor(setSubtitleMode(&state, SubtitleMode::uiOnForeignAudio));
    const QStringList lines = log.lines();
    EXPECT_TRUE(lines.contains("[Ostrel][settings] Remote settings sync failed (local kept): server away"))
        << lines.join('\n').toStdString();
    EXPECT_EQ(preferences.readText(keys::subtitleMode), "ui_on_foreign_audio");
    EXPECT_EQ(state.published->subtitleMode, SubtitleMode::uiOnForeignAudio);
    // The op stays queued although the direct send failed, so the change is not lost to the sync.
    EXPECT_EQ(queued.size(), 1u);
}

TEST_F(SettingsUpdatesTest, AFailedQueueReachesTheCaller)
{
    // The callback returns a task that has already failed. Unlike a failed send, this error is
    // passed on to the caller of the setter.
    state.repo = std::make_unique<SettingsRepository>(
        preferences, reporter, [](SyncOp) { return test::readyFailure(std::runtime_error("outbox closed")); },
        SettingsRepository::DeviceIdCallback(), clock);
    start({});
    EXPECT_THROW(test::waitFor(setLocale(&state, OstrelLocale::fr)), std::runtime_error);
    EXPECT_EQ(preferences.readText(keys::locale), "fr"); // saved before queueing
    // The failed step let go of its turn: the next change goes through.
    state.repo = std::make_unique<SettingsRepository>(preferences, reporter, queueCallback(),
                                                      SettingsRepository::DeviceIdCallback(), clock);
    test::waitFor(setLocale(&state, OstrelLocale::en));
    // Only the second change is listed: the first went to the failing callback, which records
    // nothing.
    EXPECT_EQ(queuedDescriptions(), QStringList{R"(setting|field_key=locale_override {"value":"en"})"});
}

TEST_F(SettingsUpdatesTest, SettersChangeTheStoredRecordWhileTheStateIsStillLoading)
{
    LocalSettings stored;
    stored.subtitleMode = SubtitleMode::uiOnForeignAudio;
    test::waitFor(saveLocalSettings(*state.repo, stored));
    // An empty published record makes the setter take its starting point from the store.
    state.published.reset();
    test::waitFor(setShowAdultContent(&state, true));
    ASSERT_TRUE(state.published);
    // Had the setter started from a default record, the stored subtitle mode would have been
    // replaced by off.
    EXPECT_EQ(state.published->subtitleMode, SubtitleMode::uiOnForeignAudio);
    EXPECT_TRUE(state.published->showAdultContent);
}

TEST_F(SettingsUpdatesTest, GuidesRefreshAfterTheyChange)
{
    start({});
    // The braces give an empty list and not an unset one, as the checks on guides below show.
    test::waitFor(setEpgGuides(&state, {}));
    EXPECT_EQ(state.guideRefreshes, 1);
    ASSERT_TRUE(state.published->guides);
    EXPECT_TRUE(state.published->guides->empty());
}

// Three quick changes whose steps interleave: the first one's queueing is held while the
// others are published. Saves and queued ops must still follow the order of the calls, so the
// coalesced outbox and the store both end with the newest record.
TEST_F(SettingsUpdatesTest, InterleavedChangesNeverStoreOrQueueAnOlderRecordLast)
{
    test::TestGate gate;
    gateQueue = &gate;
    start({});

    // A QCoro task runs as soon as it is called, up to its first real wait. By the time the call
    // returns, the first change is published and saved and stands at the gate in queueOp.
    QCoro::Task<void> first = setSubtitleMode(&state, SubtitleMode::uiOnForeignAudio);
    ASSERT_EQ(gate.waiting(), 1); // held inside its first queued op
    // Both calls also run at once, but only as far as publishing; their save and queue steps wait
    // for the turn the first one holds.
    QCoro::Task<void> second = setSubtitleMode(&state, SubtitleMode::off);
    QCoro::Task<void> third = setLocale(&state, OstrelLocale::fr);
    // Published at once, in call order, while the first is still held.
    EXPECT_EQ(state.publishCount, 3);
    EXPECT_EQ(state.published->subtitleMode, SubtitleMode::off);
    EXPECT_EQ(state.published->locale, OstrelLocale::fr);
    // The later saves wait for the held step.
    EXPECT_EQ(preferences.readText(keys::subtitleMode), "ui_on_foreign_audio");
    // The store still holds only the first change: neither "off" nor the locale has been written.
    EXPECT_FALSE(preferences.contains(keys::locale));

    // Opened before the waits below, which could not end while the gate is shut.
    gate.open();
    // Tasks cannot be copied, so each is moved into waitFor.
    test::waitFor(std::move(first));
    test::waitFor(std::move(second));
    test::waitFor(std::move(third));

    // Two of the three ops share a key, and both are still queued, in the order of the calls.
    EXPECT_EQ(queuedDescriptions(), (QStringList{R"(setting|field_key=subtitle_mode {"value":"ui_on_foreign_audio"})",
                                                 R"(setting|field_key=subtitle_mode {"value":"off"})",
                                                 R"(setting|field_key=locale_override {"value":"fr"})"}));
    // Had the held op been kept after the later one, the outbox would end with
    // "ui_on_foreign_audio" and disagree with the store.
    EXPECT_EQ(describe(outbox.at("setting|field_key=subtitle_mode")),
              R"(setting|field_key=subtitle_mode {"value":"off"})");
    const LocalSettings stored = readLocalSettings(*state.repo);
    EXPECT_EQ(stored, *state.published);
    EXPECT_EQ(stored.subtitleMode, SubtitleMode::off);
    EXPECT_EQ(stored.locale, OstrelLocale::fr);
}

TEST_F(SettingsUpdatesTest, ProfileSettingsAreSentInCallOrder)
{
    test::TestGate gate;
    // This gate holds the first send and not the first queued op, so the local steps of both
    // changes can finish while the server call is still open.
    state.client->gateFirst = &gate;
    start({});

    QCoro::Task<void> first = setLocale(&state, OstrelLocale::fr);
    QCoro::Task<void> second = setLocale(&state, OstrelLocale::en);
    // One call is recorded although both setters have run: the first was listed before it stopped
    // at the gate.
    ASSERT_EQ(state.client->calls.size(), 1u); // the second send waits for the first
    EXPECT_EQ(preferences.readText(keys::locale), "en"); // local saves do not wait for the server

    gate.open();
    test::waitFor(std::move(first));
    test::waitFor(std::move(second));
    ASSERT_EQ(state.client->calls.size(), 2u);
    EXPECT_EQ(state.client->calls[0].second.value("locale_override"), "fr");
    // The newest locale reaches the server last, so server and store end with the same value.
    // Sends running side by side could end in the other order.
    EXPECT_EQ(state.client->calls[1].second.value("locale_override"), "en");
}
