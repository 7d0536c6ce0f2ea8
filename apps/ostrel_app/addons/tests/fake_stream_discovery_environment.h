// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "addons/stream_discovery.h"

#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace ostrel::test {

// Discovery's environment over plain members a test sets: the sources, settings and index as
// values, and the streams of add-ons and panels through functions (none answers nothing).
class FakeStreamDiscoveryEnvironment final : public StreamDiscoveryEnvironment {
    // The exception travels inside the returned task and is thrown when the task is awaited. The
    // co_await is what makes this function a coroutine; without it the rethrow would leave
    // sources() directly, before the caller had a task. The pointer is taken by value so the
    // coroutine keeps its own reference.
    static QCoro::Task<SourceRecordList> failWith(std::exception_ptr failure)
    {
        co_await ready(SourceRecordList{});
        std::rethrow_exception(failure);
    }

public:
    QCoro::Task<SourceRecordList> sources() const override
    {
        // A null exception pointer tests false, so by default the list is returned.
        if (sourcesFailure)
            return failWith(sourcesFailure);
        return ready(sourceList);
    }
    QCoro::Task<LocalSettings> settings() const override { return ready(localSettings); }
    // Returns a reference to the member, so it is valid only as long as this fake lives.
    const SourceModulesByKind& modules() const override { return sourceModules; }
    std::shared_ptr<SourceSearchIndexStore> index() const override { return searchIndex; }
    QCoro::Task<QList<PlaybackCandidate>> addonEpisodeCandidates(SourceRecord source,
                                                                 AddonEpisodeAsk ask) const override
    {
        // An empty std::function must not be called, as that throws std::bad_function_call; hence
        // the test and the empty answer. The arguments are this method's own copies and can be
        // moved on.
        if (addonEpisodes)
            return addonEpisodes(std::move(source), std::move(ask));
        return ready(QList<PlaybackCandidate>{});
    }
    QCoro::Task<QList<PlaybackCandidate>> addonMovieCandidates(SourceRecord source, AddonMovieAsk ask) const override
    {
        if (addonMovies)
            return addonMovies(std::move(source), std::move(ask));
        return ready(QList<PlaybackCandidate>{});
    }
    QCoro::Task<QList<CatalogEntry>> xtreamSeriesEpisodes(SourceRecord source, qint64 seriesId, QString name,
                                                          std::optional<QString> tmdbOrImdbId) const override
    {
        if (xtreamEpisodes)
            return xtreamEpisodes(std::move(source), seriesId, std::move(name), std::move(tmdbOrImdbId));
        return ready(QList<CatalogEntry>{});
    }
    void recordSourceFailure(const SourceRecord& source, std::exception_ptr) const override
    {
        // The exception is dropped and only the id is kept. Each call appends, so a source that
        // fails twice is listed twice.
        failedSources.append(source.id);
    }

    // The arguments are ignored here and in the next two lookups: whatever title is asked for gets
    // the same preset answer.
    QCoro::Task<QStringList> aliases(QString, QString) const override { return ready(titleAliases); }
    QCoro::Task<SeriesLookup> seriesLookup(QString, int, bool) const override { return ready(series); }
    QCoro::Task<std::optional<QString>> movieImdbId(QString) const override { return ready(movieImdb); }

    bool demoMode() const override { return demo; }
    QString appLanguage() const override { return language; }
    std::optional<AppSurface> surface() const override { return appSurface; }
    QStringList connectivity() const override { return links; }
    AppErrorReporter* reporter() const override { return errorReporter; }

    // Sources
    SourceRecordList sourceList;
    // Set: reading the source list fails with it, and with it the whole discovery.
    std::exception_ptr sourcesFailure;
    LocalSettings localSettings;
    SourceModulesByKind sourceModules;
    // Null until a test sets it, and index() passes that null on.
    std::shared_ptr<SourceSearchIndexStore> searchIndex;
    std::function<QCoro::Task<QList<PlaybackCandidate>>(SourceRecord, AddonEpisodeAsk)> addonEpisodes;
    std::function<QCoro::Task<QList<PlaybackCandidate>>(SourceRecord, AddonMovieAsk)> addonMovies;
    std::function<QCoro::Task<QList<CatalogEntry>>(SourceRecord, qint64, QString, std::optional<QString>)>
        xtreamEpisodes;
    // Mutable because the failure is recorded from a const method.
    mutable QStringList failedSources;

    // Titles
    QStringList titleAliases;
    SeriesLookup series;
    std::optional<QString> movieImdb;

    // Run
    bool demo = false;
    QString language = QStringLiteral("en");
    std::optional<AppSurface> appSurface;
    QStringList links;
    // Not owned: a test that sets a reporter has to keep it alive while discovery runs.
    AppErrorReporter* errorReporter = nullptr;

private:
    // Taking the value by copy puts it in the coroutine's own frame, so changing a member later
    // does not alter a task already handed out.
    template <typename T> static QCoro::Task<T> ready(T value) { co_return std::move(value); }
};

} // namespace ostrel::test
