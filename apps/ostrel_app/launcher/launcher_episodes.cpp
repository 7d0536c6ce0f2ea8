// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "launcher/launcher_episodes.h"

#include "addons/candidate_ranking.h"
#include "core/app_process_values.h"
#include "core/app_services.h"
#include "episodes/episode_panel.h"
#include "launcher/playback_progress.h"
#include "launcher/player_launcher.h"
#include "playback/modal_route.h"
#include "settings/app_language_state.h"
#include "settings/settings_state.h"
#include "sources/source_state.h"

namespace ostrel {

namespace {

// Answers the player's requests for the next, previous or a picked episode by adapting the app's
// state holders to the two environment interfaces that the episode code works against.
// wireEpisodeCallbacks installs the callbacks: next and previous go to the EpisodeResolution
// inside LauncherEpisodes, while the picker shows a modal sheet over an EpisodePanelModel. The
// resolution's finder and the panel both end in tryResolveEp, which calls back into
// AppEpisodeResolutionEnvironment for streams, ranking, progress and texts. The free coroutines
// take shared pointers and keys by value, so these stay alive while a task is suspended. The
// StateContainer travels as a plain pointer and must outlive the tasks.
QCoro::Task<RankedCandidates> rankByTheSettings(StateContainer* container, QList<PlaybackCandidate> candidates)
{
    std::optional<LocalSettings> settings;
    SourceRecordList sources;
    // The order decides what survives a failure: if the settings cannot be read, the sources are
    // not asked for and stay empty, but if the sources fail, the settings already read are still
    // used.
    try {
        QCoro::Task<LocalSettings> readingSettings = container->future(settingsState);
        settings = co_await std::move(readingSettings);
        QCoro::Task<SourceRecordList> readingSources = container->future(sourceListState);
        sources = co_await std::move(readingSources);
    } catch (...) {
        // Ranked on the defaults.
    }
    // Read after the waits above, so a language changed in the meantime already counts for this
    // ranking.
    const QString language = languageCode(container->read(appLanguageState));
    co_return rankCandidates(std::move(candidates), {}, language, settings, sources, currentSurface());
}

QCoro::Task<std::optional<StreamDiscoveryResult>> discoverIn(StateContainer* container, EpisodeStreamQuery query,
                                                             Millis limit)
{
    QCoro::Task<std::optional<StreamDiscoveryResult>> waiting =
        awaitCompleteDiscovery(container, std::move(query), limit);
    co_return co_await std::move(waiting);
}

QCoro::Task<std::optional<EpisodeTexts>> textsOf(std::shared_ptr<LauncherEpisodes> episodes, WatchProgressKey key,
                                                 QString language)
{
    // A film, or an episode key without its season or number, has no entry to look up, so it is
    // answered without loading a season.
    if (!episodes || key.mediaType != QStringLiteral("episode") || !key.seasonNumber || !key.episodeNumber)
        co_return std::nullopt;
    // The season comes from the key through the ref, where seasonOf replaces it with the one it is
    // given. A failed load is not caught here and reaches whoever awaits the texts.
    QCoro::Task<SeasonDetails> loading =
        episodes->metadata->resolver->seasonDetails(seriesEpisodeRef(key, std::move(language)));
    const SeasonDetails season = co_await std::move(loading);
    // Matched by number, not by place in the list: for episode 5 the entry numbered 5 is taken
    // even if it stands first. An empty overview becomes no value, while the name is passed on as
    // it is. A season without that number gives no texts.
    for (const EpisodeDetails& episode : season.episodes)
        if (episode.episodeNumber == *key.episodeNumber)
            co_return EpisodeTexts{episode.name, episode.overview.isEmpty() ? std::nullopt
                                                                            : std::optional<QString>(episode.overview)};
    co_return std::nullopt;
}

// The resolution is owned by episodes, so the shared pointer held as a parameter keeps it alive
// until the answer arrives, even if the holder has been rebuilt by then. resolvePrevious relies on
// the same.
QCoro::Task<std::optional<PlaybackRequest>> resolveNext(std::shared_ptr<LauncherEpisodes> episodes,
                                                        PlaybackRequest request, QString language)
{
    QCoro::Task<std::optional<PlaybackRequest>> resolving =
        episodes->resolution->resolveNextEpisodeRequest(std::move(request), std::move(language));
    co_return co_await std::move(resolving);
}

QCoro::Task<std::optional<PlaybackRequest>> resolvePrevious(std::shared_ptr<LauncherEpisodes> episodes,
                                                            PlaybackRequest request, QString language)
{
    QCoro::Task<std::optional<PlaybackRequest>> resolving =
        episodes->resolution->resolvePreviousEpisodeRequest(std::move(request), std::move(language));
    co_return co_await std::move(resolving);
}

QCoro::Task<SeriesDetails> seriesOf(std::shared_ptr<LauncherEpisodes> episodes, WatchProgressKey key, QString language)
{
    QCoro::Task<SeriesDetails> loading =
        episodes->metadata->resolver->seriesDetails(seriesEpisodeRef(key, std::move(language)));
    co_return co_await std::move(loading);
}

// The season given takes the place of the key's own, which lets the panel show seasons other than
// the one playing. With a key in season 2 and a season of 3, season 3 is loaded.
QCoro::Task<SeasonDetails> seasonOf(std::shared_ptr<LauncherEpisodes> episodes, WatchProgressKey key, int season,
                                    QString language)
{
    QCoro::Task<SeasonDetails> loading =
        episodes->metadata->resolver->seasonDetails(seriesEpisodeRef(key, std::move(language)).inSeason(season));
    co_return co_await std::move(loading);
}

// Asks by provider and content id with the media type fixed to "episode", so the rows cover the
// whole series and not just the episode in the key.
QCoro::Task<QList<WatchProgressRecord>> progressOf(std::shared_ptr<LauncherProgress> progress, WatchProgressKey key)
{
    QCoro::Task<QList<WatchProgressRecord>> loading =
        progress->store->loadProgressForTitle(key.provider, QStringLiteral("episode"), key.contentId);
    co_return co_await std::move(loading);
}

QCoro::Task<std::optional<PlaybackRequest>> resolveInPanel(std::shared_ptr<EpisodeResolutionEnvironment> env,
                                                           PlaybackRequest request, int season, int episode)
{
    QCoro::Task<std::optional<PlaybackRequest>> resolving =
        tryResolveEp(std::move(env), std::move(request), season, episode);
    co_return co_await std::move(resolving);
}

// Resolution over the app's keyed discovery, progress and episode metadata, with the language
// of the moment it was built.
class AppEpisodeResolutionEnvironment final : public EpisodeResolutionEnvironment {
public:
    // Takes the holders' values once. A resolution that is already running therefore keeps the
    // progress and episode objects it started with, even if the app builds new ones meanwhile.
    explicit AppEpisodeResolutionEnvironment(StateContainer& container)
        : m_container(&container)
        , m_progress(container.read(launcherProgressSource))
        , m_episodes(container.read(launcherEpisodesSource))
        , m_language(languageCode(container.read(appLanguageState)))
    {
    }

    QCoro::Task<std::optional<StreamDiscoveryResult>> discover(EpisodeStreamQuery query, Millis limit) override
    {
        return discoverIn(m_container, std::move(query), limit);
    }
    QCoro::Task<RankedCandidates> rank(QList<PlaybackCandidate> candidates) override
    {
        return rankByTheSettings(m_container, std::move(candidates));
    }
    void rememberAlternatives(QString candidateId, QList<PlaybackCandidate> alternatives) override
    {
        // The namespace must be written out: inside the class the plain name finds this member,
        // which hides the free function.
        ostrel::rememberAlternatives(*m_container, candidateId, std::move(alternatives));
    }
    QCoro::Task<std::optional<Micros>> loadEpisodeProgress(WatchProgressKey key) override
    {
        return resumePositionOf(m_progress, std::move(key));
    }
    QCoro::Task<std::optional<EpisodeTexts>> lookUpEpisodeInfo(WatchProgressKey key) override
    {
        return textsOf(m_episodes, std::move(key), m_language);
    }
    Scheduler& scheduler() override { return m_container->scheduler(); }

private:
    // Not owned: the container has to outlive this environment and the tasks it hands out.
    StateContainer* m_container;
    std::shared_ptr<LauncherProgress> m_progress;
    std::shared_ptr<LauncherEpisodes> m_episodes;
    // Used for the episode's texts. The ranking does not take it, as rankByTheSettings reads the
    // current language itself.
    QString m_language;
};

// The panel of the request's series over the app's episode metadata and progress.
class AppEpisodePanelEnvironment final : public EpisodePanelEnvironment {
public:
    // Fixes the series, language and starting request for the life of one panel. The scheduler is
    // kept by address and must outlive the environment.
    AppEpisodePanelEnvironment(std::shared_ptr<LauncherEpisodes> episodes, std::shared_ptr<LauncherProgress> progress,
                               WatchProgressKey key, QString language,
                               std::shared_ptr<EpisodeResolutionEnvironment> resolution, PlaybackRequest request,
                               Scheduler& scheduler)
        : m_episodes(std::move(episodes))
        , m_progress(std::move(progress))
        , m_key(std::move(key))
        , m_language(std::move(language))
        , m_resolution(std::move(resolution))
        , m_request(std::move(request))
        , m_scheduler(&scheduler)
    {
    }

    QCoro::Task<SeriesDetails> seriesDetails() override { return seriesOf(m_episodes, m_key, m_language); }
    QCoro::Task<SeasonDetails> seasonDetails(int season) override
    {
        return seasonOf(m_episodes, m_key, season, m_language);
    }
    QCoro::Task<QList<WatchProgressRecord>> progressRows() override { return progressOf(m_progress, m_key); }
    QCoro::Task<std::optional<PlaybackRequest>> resolveEpisode(int season, int episode) override
    {
        // Passes a copy of the stored request, so a second pick in the same panel starts from the
        // same request as the first.
        return resolveInPanel(m_resolution, m_request, season, episode);
    }
    Scheduler& scheduler() override { return *m_scheduler; }

private:
    std::shared_ptr<LauncherEpisodes> m_episodes;
    std::shared_ptr<LauncherProgress> m_progress;
    WatchProgressKey m_key;
    QString m_language;
    std::shared_ptr<EpisodeResolutionEnvironment> m_resolution;
    PlaybackRequest m_request;
    Scheduler* m_scheduler;
};

} // namespace

std::shared_ptr<EpisodeResolutionEnvironment> appEpisodeResolution(StateContainer& container)
{
    return std::make_shared<AppEpisodeResolutionEnvironment>(container);
}

// Opens the panel and waits for the sheet to close. The answer is empty when the request has no
// progress key, when the page is gone before or after the sheet, or when the sheet closes without
// an answer.
QCoro::Task<std::optional<PlaybackRequest>> showEpisodeChooser(StateContainer* container, PlayerLaunchHooks hooks,
                                                               bool tv, QString language, PlaybackRequest request)
{
    // An unset mounted hook counts as a page that is still there. The key must be checked first,
    // as it is dereferenced below to name the series.
    if (!request.progressKey || (hooks.mounted && !hooks.mounted()))
        co_return std::nullopt;
    const WatchProgressKey key = *request.progressKey;
    const std::shared_ptr<LauncherEpisodes> episodes = container->read(launcherEpisodesSource);
    const std::shared_ptr<LauncherProgress> progress = container->read(launcherProgressSource);

    auto environment = std::make_shared<AppEpisodePanelEnvironment>(
        episodes, progress, key, language, appEpisodeResolution(*container), request, container->scheduler());
    // Deleted later: the sheet closes from the panel's own signal and still reads it while it goes.
    const std::unique_ptr<EpisodePanelModel, void (*)(EpisodePanelModel*)> panel(
        new EpisodePanelModel(request, std::move(environment)), [](EpisodePanelModel* model) { model->deleteLater(); });

    ModalRoute route;
    route.source = QUrl(QStringLiteral("qrc:/Ostrel/Episodes/qml/EpisodePanel.qml"));
    // The sheet only borrows the panel, which stays owned by this coroutine while it waits for the
    // route to close.
    route.properties = {{QStringLiteral("panel"), QVariant::fromValue<QObject*>(panel.get())},
                        {QStringLiteral("tv"), tv}};
    route.options.backgroundColor = QStringLiteral("transparent");
    route.options.scrollControlled = true;
    route.options.useRootNavigator = true;
    QCoro::Task<std::optional<QVariant>> presenting = presentModalRoute(container, std::move(route));
    const std::optional<QVariant> answer = co_await std::move(presenting);
    // The route's answer tells just that something was picked, and its value is not looked at. The
    // request itself is taken from the panel, which must therefore still exist here.
    std::optional<PlaybackRequest> chosen = answer ? panel->resolvedRequest() : std::nullopt;
    // The page may have gone while the sheet was open, and a request chosen for it is then
    // dropped.
    if (hooks.mounted && !hooks.mounted())
        co_return std::nullopt;
    co_return chosen;
}

// Reads uiLanguage and isTv from the config at once, so both must be filled in before this call;
// later changes to the config do not reach the callbacks.
void wireEpisodeCallbacks(StateContainer& container, PlayerScaffoldConfig& config, PlayerLaunchHooks hooks)
{
    StateContainer* c = &container;
    const std::shared_ptr<LauncherEpisodes> episodes = container.read(launcherEpisodesSource);
    const QString language = config.uiLanguage;
    // The lambda hands its captures to a named coroutine instead of being one itself. Parameters
    // are copied into the coroutine's frame, while a lambda's captures die with the lambda, which
    // could happen while the task is suspended.
    config.episodes.nextEpisode = [episodes, language](PlaybackRequest request) {
        return resolveNext(episodes, std::move(request), language);
    };
    config.episodes.previousEpisode = [episodes, language](PlaybackRequest request) {
        return resolvePrevious(episodes, std::move(request), language);
    };
    config.episodes.episodePicker = [c, hooks, tv = config.isTv, language](PlaybackRequest request) {
        return showEpisodeChooser(c, hooks, tv, language, std::move(request));
    };
}

std::shared_ptr<LauncherEpisodes> buildLauncherEpisodes(Ref& ref)
{
    StateContainer* container = &ref.container();
    auto episodes = std::make_shared<LauncherEpisodes>();
    // The resolver and clock below are reached through this metadata. It is declared before the
    // resolution in LauncherEpisodes, so on destruction the resolution goes first.
    episodes->metadata = ref.watch(episodeMetadataSource);
    Clock& clock = *episodes->metadata->clock;
    // Makes its environment when called, not now: the environment's constructor reads
    // launcherEpisodesSource, the very value still being built here. This also gives each search
    // the language of its own moment.
    EpisodeResolution::EpisodeRequestFinder find = [container](PlaybackRequest request, int season, int episode) {
        return tryResolveEp(appEpisodeResolution(*container), std::move(request), season, episode);
    };
    episodes->resolution = std::make_unique<EpisodeResolution>(*episodes->metadata->resolver, clock, std::move(find));
    return episodes;
}

} // namespace ostrel
