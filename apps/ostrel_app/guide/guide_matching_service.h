// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include "clock/clock.h"
#include "guide/guide_bindings.h"
#include "guide/guide_matching.h"
#include "guide/guide_matching_job.h"
#include "guide/now_next.h"
#include "storage/catalog_store_base.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>

#include <memory>
#include <optional>

namespace ostrel {

class GuideStore;

// A guide's per-channel candidates, by channel identity (empty lists included), kept in the
// guide store until the guide is refreshed or a binding changes.
struct GuideMatchCandidates {
    QHash<QString, QList<GuideCandidate>> byIdentity;
};

// Builds a guide's channel index in a background worker.
QCoro::Task<std::shared_ptr<const GuideChannelIndex>> buildGuideChannelIndexInWorker(QList<GuideChannelRow> rows);

// Each channel's candidates in the index, in the channels' order, from a background worker.
QCoro::Task<QList<QList<GuideCandidate>>> matchChannelsInWorker(QList<LiveChannelMatchInput> channels,
                                                                std::shared_ptr<const GuideChannelIndex> index);

// Runs the match job in its background worker ("epg-coverage") on a connection of its own.
QCoro::Task<MatchJobResult> runChannelMatchJob(MatchJobInput input);

// Resolves live channels to guide channels (bindings first, then matching) over the guide
// store's caches, answers now/next and runs the coverage job. One per app, beside the store.
class GuideMatchService {
public:
    // Without a bindings store no channel is bound.
    GuideMatchService(std::shared_ptr<GuideStore> store, std::shared_ptr<ChannelGuideBindingStore> bindings);
    ~GuideMatchService();
    GuideMatchService(const GuideMatchService&) = delete;
    GuideMatchService& operator=(const GuideMatchService&) = delete;

    const std::shared_ptr<GuideStore>& store() const { return m_store; }
    const std::shared_ptr<ChannelGuideBindingStore>& bindingStore() const { return m_bindings; }

    // The profile's bindings, cached for the account and profile they belong to; one load runs at
    // a time and a failed one is not kept.
    QCoro::Task<QHash<QString, ChannelGuideBinding>> loadBindings();
    // After a binding changed here or arrived by sync: bindings and matches are read again.
    void resetBindingsAndMatches();

    // Saves or removes through the bindings store, then resets the caches.
    QCoro::Task<void> saveBinding(ChannelGuideBinding binding);
    QCoro::Task<void> removeBinding(QString channelId);

    QCoro::Task<QHash<QString, QList<GuideChannelPair>>> guideKeysForChannels(QList<GuideMatchSource> guides,
                                                                              QList<LiveChannelMatchInput> inputs);
    QCoro::Task<GuideProgrammeLists> nextProgrammesForChannels(QList<GuideChannelPair> pairs, Micros at);
    QCoro::Task<QHash<QString, NowNextProgrammes>> nowNextForChannels(QList<LiveChannelMatchInput> inputs,
                                                                      QList<GuideMatchSource> guides, Micros at);

    // Rewrites the stored matches for these channels (jobs run one after another).
    QCoro::Task<GuideCoverage> computeGuideCoverage(QList<LiveChannelMatchInput> inputs,
                                                    QList<GuideMatchSource> guides);
    QCoro::Task<GuideCoverage> channelMatchCoverage();
    // Channels of the last coverage job of this run; 0 until one ran.
    int channelTotal() const { return m_channelTotal; }

private:
    QCoro::Task<GuideCoverage> coverageStep(QList<LiveChannelMatchInput> inputs, QList<GuideMatchSource> guides);

    std::shared_ptr<GuideStore> m_store;
    std::shared_ptr<ChannelGuideBindingStore> m_bindings;
    std::optional<QHash<QString, ChannelGuideBinding>> m_bindingsCache;
    UserDataScope m_bindingsScope; // whose bindings the cache holds
    AsyncLock m_bindingsTurn;
    quint64 m_bindingsGeneration = 0;
    QSet<QString> m_matchedGuides; // guides whose candidates this service put in the store
    AsyncLock m_coverageTurn;
    int m_channelTotal = 0;
};

} // namespace ostrel
