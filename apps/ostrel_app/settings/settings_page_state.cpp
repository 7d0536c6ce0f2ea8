// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "settings/settings_page_state.h"

#include "account/account_session.h"
#include "account/profile_screens_environment.h"
#include "core/app_language.h"
#include "core/app_services.h"
#include "core/app_toasts.h"
#include "core/run_detached.h"
#include "settings/app_language_state.h"
#include "settings/profile_payload_codecs.h"
#include "settings/settings_labels.h"
#include "settings/settings_state.h"
#include "settings/settings_updates.h"

#include <QJsonObject>
#include <QPointer>
#include <QQmlEngine>

namespace ostrel {

namespace {

// Serves the settings pages: getters derive what is shown from the container's state, and choosers
// turn a user's choice into a change. A choice is parsed where it comes as text, usually compared
// with the stored value, then given to run as a function on SettingsState, which runChange
// executes detached from the page. A newly published record comes back through the watches in
// bind, whose signal makes the properties be read again. The one-device rule takes its own path,
// since it belongs to the account settings and not to LocalSettings.
QCoro::Task<void> runChange(StateContainer* container, std::function<QCoro::Task<void>(SettingsState*)> change)
{
    // The state and the change both stay in this coroutine's frame until the await ends, so the
    // pointer given to the change and the values its lambda captured remain valid throughout.
    ContainerSettingsState state(*container);
    QCoro::Task<void> changing = change(&state);
    co_await std::move(changing);
}

// Awaits the update and drops the record it returns, which gives the Task<void> that a Change must
// return.
QCoro::Task<void> changeFields(SettingsState* state, LocalSettingsChanges changes)
{
    QCoro::Task<LocalSettings> changing = updateLocalSettingsWith(state, changes);
    co_await std::move(changing);
}

QVariantList rulesToVariant(const std::vector<SortingRule>& rules)
{
    QVariantList list;
    for (const SortingRule& rule : rules)
        list.append(sortingRuleToJson(rule).toVariantMap());
    return list;
}

// The inverse of SettingsPageState::nextEpisodeMode: the three names must stay the same in both.
// Any other text gives none, which chooseNextEpisodeMode ignores.
std::optional<NextEpisodeMode> modeFromName(const QString& name)
{
    if (name == QLatin1String("atEnd"))
        return NextEpisodeMode::atEnd;
    if (name == QLatin1String("beforeEnd"))
        return NextEpisodeMode::beforeEnd;
    if (name == QLatin1String("off"))
        return NextEpisodeMode::off;
    return std::nullopt;
}

} // namespace

// All properties share the one changed signal, so each source that a getter depends on has to be
// hooked up here, or its properties go stale on the page.
void SettingsPageState::bind()
{
    watch(settingsState, &SettingsPageState::changed);
    watch(appLanguageState, &SettingsPageState::changed);
    watch(accountSessionState, &SettingsPageState::changed);
    watch(activeProfileState, &SettingsPageState::changed);
    watch(accountSettingsSource, &SettingsPageState::changed);
    // The labels are in the language of the engine that shows them.
    if (QQmlEngine* engine = qmlEngine(this))
        connect(&AppLanguage::of(*engine), &AppLanguage::languageChanged, this, &SettingsPageState::changed);
}

// None while the page is detached or no record is loaded. Getters go through value(), which then
// falls back to a default LocalSettings, while run refuses to write in that state.
std::optional<LocalSettings> SettingsPageState::current() const
{
    if (!isAttached())
        return std::nullopt;
    return read(settingsState).dataValue();
}

const OstrelL10n& SettingsPageState::l10n() const { return l10nOf(this); }

bool SettingsPageState::accountSettingsKnown() const { return isAttached() && read(accountSettingsSource).has_value(); }

// False also when the account settings are unknown; accountSettingsKnown tells that case from a
// rule that is off.
bool SettingsPageState::oneDevicePlayback() const
{
    const std::optional<AccountSettings> account = isAttached() ? read(accountSettingsSource) : std::nullopt;
    return account && account->limitPlaybackToOneDevice;
}

namespace {

QCoro::Task<void> switchOneDevice(StateContainer* container, bool limit, OstrelLocale language)
{
    // Taken before the await, as the container may be destroyed during it. A null lifeline
    // afterwards means the container pointer must no longer be used; an empty notice means there
    // is nothing to show.
    const QPointer<QObject> lifeline = container->lifeline();
    const QString notice = co_await toggleOneDevicePlayback(container, limit, language);
    if (!lifeline || notice.isEmpty())
        co_return;
    AppToast toast;
    toast.id = QStringLiteral("settings:one-device");
    toast.title = notice;
    showAppToast(container->notifier(appToastsSource), std::move(toast));
}

} // namespace

void SettingsPageState::setOneDevicePlayback(bool limit)
{
    if (!isAttached() || !accountSettingsKnown())
        return;
    // The coroutine gets the container and the language, never the page, so the request and its
    // notice don't depend on the page staying open. The language is therefore the one in use when
    // the switch was made.
    StateContainer* c = &container();
    runDetached(c->services<AppServices>().reporter, QStringLiteral("one_device_playback"),
                switchOneDevice(c, limit, l10n().language()));
}

void SettingsPageState::run(const QString& label, Change change)
{
    // Without a loaded record the choosers compare against defaults, so a change could be made on
    // values that were never stored; it is dropped here instead.
    if (!isAttached() || !current())
        return;
    StateContainer* c = &container();
    runDetached(c->services<AppServices>().reporter, label, runChange(c, std::move(change)));
}

QString SettingsPageState::locale() const
{
    const std::optional<OstrelLocale> chosen = value().locale;
    return chosen ? enumName(*chosen) : QString();
}

QString SettingsPageState::systemLanguageName() const
{
    // Each language is named in itself, so the text is not translated. Anything other than French
    // shows as English, as does a detached page.
    const OstrelLocale system = isAttached() ? appLanguageOf(QStringView(read(platformLocaleState))) : OstrelLocale::en;
    return system == OstrelLocale::fr ? QStringLiteral("Français") : QStringLiteral("English");
}

QString SettingsPageState::audioLanguageCode() const { return value().preferredAudioLanguageCode.value_or(QString()); }

QString SettingsPageState::audioLanguageLabel() const
{
    // The ostrel:: prefix is needed: inside the class the plain name finds this method, which
    // hides the free function.
    return ostrel::audioLanguageLabel(l10n(), value().preferredAudioLanguageCode);
}

QString SettingsPageState::subtitleMode() const { return enumName(value().subtitleMode); }

QString SettingsPageState::subtitleModeLabel() const { return ostrel::subtitleModeLabel(l10n(), value().subtitleMode); }

QString SettingsPageState::nextEpisodeMode() const
{
    switch (nextEpisodeModeOf(value())) {
    case NextEpisodeMode::atEnd:
        return QStringLiteral("atEnd");
    case NextEpisodeMode::beforeEnd:
        return QStringLiteral("beforeEnd");
    case NextEpisodeMode::off:
        break;
    }
    return QStringLiteral("off");
}

QString SettingsPageState::nextEpisodeSummary() const { return nextEpisodeSummaryText(l10n(), value()); }

// The list is built from the stored offset, just as in chooseOffset, so a row's index means the
// same choice in both.
QVariantList SettingsPageState::offsetChoices() const
{
    const NextEpisodeOffset stored = value().nextEpisodeOffset;
    QVariantList list;
    for (const NextEpisodeOffset& choice : nextEpisodeOffsetChoices(stored))
        list.append(QVariantMap{{QStringLiteral("label"), nextEpisodeOffsetLabel(l10n(), choice)},
                                {QStringLiteral("selected"), choice == stored}});
    return list;
}

QString SettingsPageState::videoFit() const { return enumName(value().defaultVideoFit); }

QString SettingsPageState::decoderPreference() const { return enumName(value().decoderPreference); }

QVariantList SettingsPageState::sortingRules() const
{
    // A local copy, since value() returns a temporary and the rules are read by reference. A
    // stored but empty list is returned empty; the default three appear only when no list is
    // stored.
    const LocalSettings settings = value();
    if (settings.sortingRules)
        return rulesToVariant(*settings.sortingRules);
    return rulesToVariant({{SortingCriterion::language, std::nullopt},
                           {SortingCriterion::quality, std::nullopt},
                           {SortingCriterion::confidence, std::nullopt}});
}

bool SettingsPageState::signedIn() const { return isAttached() && read(accountSessionState).has_value(); }

QString SettingsPageState::heroName() const
{
    if (!isAttached())
        return {};
    if (const std::optional<AccountProfile> profile = read(activeProfileState))
        return profile->name;
    return heroEmail();
}

QString SettingsPageState::heroEmail() const
{
    if (!isAttached())
        return {};
    const std::optional<AccountSession> session = read(accountSessionState);
    return session ? session->user.email.value_or(QString()) : QString();
}

// Falls back from the profile's key to the account e-mail, then to an empty text, in the same
// order as heroName.
QString SettingsPageState::heroAvatarKey() const
{
    if (!isAttached())
        return {};
    if (const std::optional<AccountProfile> profile = read(activeProfileState))
        return profile->avatarKey;
    return heroEmail();
}

void SettingsPageState::chooseLocale(const QString& locale)
{
    const std::optional<OstrelLocale> next =
        locale.isEmpty() ? std::nullopt : enumFromName<OstrelLocale>(QStringView(locale));
    // Two cases give none and must be kept apart: "" is a real choice, to follow the system, while
    // an unknown name is ignored. So "fr" stores French, "" clears the stored locale, and a name
    // that matches no member changes nothing.
    if (!locale.isEmpty() && !next)
        return;
    if (next == value().locale)
        return;
    run(QStringLiteral("settings_locale"), [next](SettingsState* state) { return setLocale(state, next); });
}

void SettingsPageState::chooseAudioLanguage(const QString& code)
{
    // The code is normalized before the comparison, so another spelling of the stored language
    // writes nothing. Two empty optionals compare equal too, so choosing "" again is also skipped.
    const std::optional<QString> next = code.isEmpty() ? std::nullopt : normalizeLanguageCode(QStringView(code));
    if (next == value().preferredAudioLanguageCode)
        return;
    run(QStringLiteral("settings_audio_language"),
        [next](SettingsState* state) { return setPreferredAudioLanguage(state, next); });
}

void SettingsPageState::chooseSubtitleMode(const QString& mode)
{
    const std::optional<SubtitleMode> next = enumFromName<SubtitleMode>(QStringView(mode));
    if (!next || *next == value().subtitleMode)
        return;
    run(QStringLiteral("settings_subtitle_mode"),
        [next = *next](SettingsState* state) { return setSubtitleMode(state, next); });
}

void SettingsPageState::chooseNextEpisodeMode(const QString& mode)
{
    const std::optional<NextEpisodeMode> next = modeFromName(mode);
    if (!next || *next == nextEpisodeModeOf(value()))
        return;
    // Off has its own setter; the other two modes are stored as a timing. "beforeEnd" becomes
    // NextEpisodeTiming::beforeEnd and "atEnd" becomes NextEpisodeTiming::end.
    if (*next == NextEpisodeMode::off) {
        run(QStringLiteral("settings_next_episode"), [](SettingsState* state) { return turnAutoplayOff(state); });
        return;
    }
    const NextEpisodeTiming timing =
        *next == NextEpisodeMode::beforeEnd ? NextEpisodeTiming::beforeEnd : NextEpisodeTiming::end;
    run(QStringLiteral("settings_next_episode"),
        [timing](SettingsState* state) { return setNextEpisodeTiming(state, timing); });
}

void SettingsPageState::chooseOffset(int index)
{
    const std::vector<NextEpisodeOffset> choices = nextEpisodeOffsetChoices(value().nextEpisodeOffset);
    // The bounds come first, since the last test indexes the vector: with 4 choices, -1 and 4
    // return before it is reached. Picking the stored offset writes nothing.
    if (index < 0 || index >= int(choices.size()) || choices[size_t(index)] == value().nextEpisodeOffset)
        return;
    run(QStringLiteral("settings_next_episode_offset"),
        [offset = choices[size_t(index)]](SettingsState* state) { return setNextEpisodeOffset(state, offset); });
}

void SettingsPageState::chooseVideoFit(const QString& fit)
{
    const std::optional<DefaultVideoFit> next = enumFromName<DefaultVideoFit>(QStringView(fit));
    if (!next || *next == value().defaultVideoFit)
        return;
    run(QStringLiteral("settings_video_fit"),
        [next = *next](SettingsState* state) { return updateSettingFromPlayer(state, next); });
}

void SettingsPageState::setAdaptive(bool enabled)
{
    if (enabled == value().adaptiveStreaming)
        return;
    run(QStringLiteral("settings_adaptive"),
        [enabled](SettingsState* state) { return setAdaptiveStreaming(state, enabled); });
}

void SettingsPageState::chooseDecoder(const QString& preference)
{
    const std::optional<PlayerDecoderPreference> next = enumFromName<PlayerDecoderPreference>(QStringView(preference));
    if (!next || *next == value().decoderPreference)
        return;
    run(QStringLiteral("settings_decoder"),
        [next = *next](SettingsState* state) { return setDecoderPreference(state, next); });
}

void SettingsPageState::setSurround(bool enabled)
{
    if (enabled == value().surroundSoundEnabled)
        return;
    run(QStringLiteral("settings_surround"),
        [enabled](SettingsState* state) { return setSurroundSound(state, enabled); });
}

void SettingsPageState::setAdultContent(bool shown)
{
    if (shown == value().showAdultContent)
        return;
    run(QStringLiteral("settings_adult_content"),
        [shown](SettingsState* state) { return setShowAdultContent(state, shown); });
}

void SettingsPageState::saveUserAgent(const QString& text)
{
    // Trimmed before it is captured, so a text of spaces alone is saved as empty. There is no
    // comparison with the stored value here: each save starts a change.
    const QString trimmed = text.trimmed();
    run(QStringLiteral("settings_user_agent"),
        [trimmed](SettingsState* state) { return setUserAgent(state, trimmed); });
}

void SettingsPageState::saveSortingRules(const QVariant& rules)
{
    // Null leaves this empty, which restores the default order; a list fills it, even with no
    // entries. An entry that parseSortingRule rejects is skipped and the others keep their order,
    // so three entries with a bad second one give the first and the third.
    std::optional<std::vector<SortingRule>> next;
    if (rules.isValid() && !rules.isNull()) {
        next.emplace();
        for (const QVariant& item : rules.toList()) {
            if (std::optional<SortingRule> rule = parseSortingRule(QJsonObject::fromVariantMap(item.toMap())))
                next->push_back(*rule);
        }
    }
    run(QStringLiteral("settings_sorting_rules"),
        [next](SettingsState* state) { return setSortingRules(state, next); });
}

void SettingsPageState::setAudienceMeasurement(bool on)
{
    if (on == value().audienceMeasurement)
        return;
    run(QStringLiteral("settings_audience"),
        [on](SettingsState* state) { return changeFields(state, {.audienceMeasurement = on}); });
}

void SettingsPageState::setCrashReports(bool on)
{
    if (on == value().crashReports)
        return;
    // The setter is copied into the change and so lives as long as the change runs. When none was
    // given, the switch is only stored, through changeFields.
    const auto setter = read(settingsServicesSource).setCrashReports;
    run(QStringLiteral("settings_crash_reports"), [on, setter](SettingsState* state) {
        return setter ? setter(state, on) : changeFields(state, {.crashReports = on});
    });
}

QVariantList SettingsPageState::languageRows(const QString& query) const
{
    // Normalized so that it can match the codes of the table. With no stored language it is empty
    // and equals no code, so no row is selected.
    const std::optional<QString> stored = normalizeLanguageCode(value().preferredAudioLanguageCode);
    QVariantList rows;
    for (const LanguageEntry* entry : languagesMatching(query)) {
        const QString code = entry->code.toString();
        rows.append(QVariantMap{{QStringLiteral("code"), code},
                                {QStringLiteral("title"), languageDisplayName(*entry)},
                                {QStringLiteral("description"), code},
                                {QStringLiteral("selected"), stored == code}});
    }
    return rows;
}

} // namespace ostrel
