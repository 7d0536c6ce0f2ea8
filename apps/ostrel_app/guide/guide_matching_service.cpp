// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "guide/guide_matching_service.h"

#include "guide/guide_store.h"
#include "worker/worker.h"

#include <QDateTime>

namespace ostrel {
namespace {

// Rounds towards the earlier millisecond on both sides of zero, where plain division would round
// negatives up: 1999 µs gives 1, -1 µs gives -1, -1000 µs gives -1 and -1001 µs gives -2.
qint64 floorMillis(Micros at)
{
    const qint64 us = at.count();
    return us >= 0 ? us / 1000 : -((-us + 999) / 1000);
}

// Keys the result by the channel id stored in the binding, not by the key of the incoming hash.
QHash<QString, GuideChannelPair> bindingPairs(const QHash<QString, ChannelGuideBinding>& bindings)
{
    QHash<QString, GuideChannelPair> pairs;
    for (const ChannelGuideBinding& binding : bindings)
        pairs.insert(binding.channelId, {binding.guideId, binding.guideChannelKey});
    return pairs;
}

// Releases an AsyncLock when the scope ends, also through an exception.
struct TurnRelease {
    // Held by reference, so the lock must outlive the scope; the locks used here are members of
    // the service. Create this object just after acquire() has completed, since its destructor
    // releases unconditionally.
    AsyncLock& lock;
    ~TurnRelease() { lock.release(); }
};

} // namespace

namespace {

// Built outside the coroutines that run them: the lifetime check takes the parameters of a
// lambda written in a coroutine for the coroutine's own.
auto channelIndexJob(QList<GuideChannelRow> rows)
{
    // The rows move into the closure, so the job owns its data and refers to nothing in the
    // caller.
    return [rows = std::move(rows)](WorkerContext<NoProgress>&) {
        return std::shared_ptr<const GuideChannelIndex>(
            std::make_shared<const GuideChannelIndex>(buildGuideChannelIndex(rows)));
    };
}

} // namespace

// The worker object is a local of the coroutine, so it stays alive in the coroutine's frame until
// the result has been awaited.
QCoro::Task<std::shared_ptr<const GuideChannelIndex>> buildGuideChannelIndexInWorker(QList<GuideChannelRow> rows)
{
    Worker<std::shared_ptr<const GuideChannelIndex>> job(QStringLiteral("epg-index"), channelIndexJob(std::move(rows)));
    QCoro::Task<std::shared_ptr<const GuideChannelIndex>> result = job.result();
    co_return co_await std::move(result);
}

namespace {

// Returns one candidate list per channel, in input order, because the caller pairs them up by
// position. A null index still gives a list for each channel, just an empty one.
auto channelMatchJob(QList<LiveChannelMatchInput> channels, std::shared_ptr<const GuideChannelIndex> index)
{
    return [channels = std::move(channels), index = std::move(index)](WorkerContext<NoProgress>&) {
        QList<QList<GuideCandidate>> found;
        found.reserve(channels.size());
        for (const LiveChannelMatchInput& channel : channels)
            found.append(index ? matchChannelToGuide(channel, *index) : QList<GuideCandidate>());
        return found;
    };
}

} // namespace

QCoro::Task<QList<QList<GuideCandidate>>> matchChannelsInWorker(QList<LiveChannelMatchInput> channels,
                                                                std::shared_ptr<const GuideChannelIndex> index)
{
    Worker<QList<QList<GuideCandidate>>> job(QStringLiteral("epg-match"),
                                             channelMatchJob(std::move(channels), std::move(index)));
    QCoro::Task<QList<QList<GuideCandidate>>> result = job.result();
    co_return co_await std::move(result);
}

namespace {

// Takes a database path rather than a connection, so that the job opens its own inside the worker.
auto matchJob(MatchJobInput input)
{
    return [input = std::move(input)](WorkerContext<NoProgress>&) {
        Database db = guide_schema::openForWorker(input.databasePath);
        // The connection closes with `db`, also when the job throws.
        return rebuildChannelMatches(db, input);
    };
}

} // namespace

QCoro::Task<MatchJobResult> runChannelMatchJob(MatchJobInput input)
{
    Worker<MatchJobResult> job(QStringLiteral("epg-coverage"), matchJob(std::move(input)));
    QCoro::Task<MatchJobResult> result = job.result();
    co_return co_await std::move(result);
}

GuideMatchService::GuideMatchService(std::shared_ptr<GuideStore> store,
                                     std::shared_ptr<ChannelGuideBindingStore> bindings)
    : m_store(std::move(store))
    , m_bindings(std::move(bindings))
{
}

GuideMatchService::~GuideMatchService() = default;

// Without a binding store there are simply no bindings. Otherwise the cache is tried before and
// after waiting for the turn, so callers that arrive together share one load instead of each
// starting their own.
QCoro::Task<QHash<QString, ChannelGuideBinding>> GuideMatchService::loadBindings()
{
    if (!m_bindings)
        co_return {};
    // A copy: co_return moves from a non-const lvalue, which would empty the cache. Another
    // account or profile has bindings of its own.
    if (m_bindingsCache && m_bindingsScope == m_bindings->scope())
        co_return std::as_const(*m_bindingsCache);
    co_await m_bindingsTurn.acquire();
    TurnRelease release{m_bindingsTurn};
    // Taken before the load and stored with its result. If the account or profile changes
    // meanwhile, the cached entry carries the old scope, fails the comparison on the next call and
    // is loaded again.
    const UserDataScope scope = m_bindings->scope();
    // Another caller may have loaded them while this one waited.
    if (m_bindingsCache && m_bindingsScope == scope)
        co_return std::as_const(*m_bindingsCache);
    // Detects a reset during the load: if this is 4 here and a save makes it 5 before the answer
    // arrives, the answer goes to this caller but isn't cached.
    const quint64 generation = m_bindingsGeneration;
    QCoro::Task<QHash<QString, ChannelGuideBinding>> loading = m_bindings->loadChannelGuideBindings();
    QHash<QString, ChannelGuideBinding> loaded = co_await std::move(loading);
    // A reset during the load means the answer may already be out of date.
    if (generation == m_bindingsGeneration) {
        m_bindingsCache = loaded;
        m_bindingsScope = scope;
    }
    co_return loaded;
}

// Forgets the bindings and the stored candidates of the guides matched since the last reset. The
// raised generation also stops a load already under way from putting older bindings back into the
// cache.
void GuideMatchService::resetBindingsAndMatches()
{
    m_bindingsCache.reset();
    ++m_bindingsGeneration;
    for (const QString& guideId : std::as_const(m_matchedGuides))
        m_store->dropMatchCandidates(guideId);
    m_matchedGuides.clear();
}

// Resets after the store has confirmed the change, so a load that overlaps the save can't leave
// the earlier bindings cached. If saving throws, the caches stay as they were.
QCoro::Task<void> GuideMatchService::saveBinding(ChannelGuideBinding binding)
{
    if (!m_bindings)
        throw ProgramError(QStringLiteral("no user-data store for guide bindings"));
    QCoro::Task<void> saving = m_bindings->saveChannelGuideBinding(std::move(binding));
    co_await std::move(saving);
    resetBindingsAndMatches();
}

// Follows the same order as saveBinding: the caches are dropped once the removal has succeeded,
// and an exception leaves them untouched.
QCoro::Task<void> GuideMatchService::removeBinding(QString channelId)
{
    if (!m_bindings)
        throw ProgramError(QStringLiteral("no user-data store for guide bindings"));
    QCoro::Task<void> removing = m_bindings->removeChannelGuideBinding(std::move(channelId));
    co_await std::move(removing);
    resetBindingsAndMatches();
}

// Collects candidates guide by guide, from the store's cache where possible and from a worker
// otherwise, and merges them with the bindings at the end. Bindings play no part in the cached
// candidates.
QCoro::Task<QHash<QString, QList<GuideChannelPair>>>
GuideMatchService::guideKeysForChannels(QList<GuideMatchSource> guides, QList<LiveChannelMatchInput> inputs)
{
    QCoro::Task<QHash<QString, ChannelGuideBinding>> loadingBindings = loadBindings();
    const QHash<QString, GuideChannelPair> bindings = bindingPairs(co_await std::move(loadingBindings));
    QHash<QString, GuideCandidates> perGuide;
    for (const GuideMatchSource& guide : guides) {
        if (perGuide.contains(guide.guideId))
            continue;
        QList<LiveChannelMatchInput> channels;
        for (const LiveChannelMatchInput& input : inputs)
            if (guideSeesChannel(guide, input))
                channels.append(input);
        if (channels.isEmpty())
            continue;
        QCoro::Task<std::optional<Micros>> askingTime = m_store->guideUpdatedAt(guide.guideId);
        // A guide without an update time has nothing to match against and is left out before its
        // channels are loaded.
        if (!co_await std::move(askingTime))
            continue;
        QCoro::Task<std::shared_ptr<const GuideChannelIndex>> loadingIndex =
            m_store->loadGuideChannels(guide.guideId, &buildGuideChannelIndexInWorker);
        const std::shared_ptr<const GuideChannelIndex> index = co_await std::move(loadingIndex);
        // The local shared pointer keeps this cache object alive through the wait for the worker
        // below, even if the store lets go of it in the meantime.
        std::shared_ptr<GuideMatchCandidates> cache = m_store->matchCandidates(guide.guideId);
        if (!cache) {
            cache = std::make_shared<GuideMatchCandidates>();
            m_store->setMatchCandidates(guide.guideId, cache);
        }
        // Remembered so that resetBindingsAndMatches knows which guides have candidates to drop.
        m_matchedGuides.insert(guide.guideId);
        // Channels not matched yet (a first now/next: hundreds) are matched in a worker, one
        // of each identity.
        QList<LiveChannelMatchInput> unmatched;
        QSet<QString> asked;
        for (const LiveChannelMatchInput& channel : channels) {
            const QString identity = channelMatchIdentity(channel);
            if (!cache->byIdentity.contains(identity) && !asked.contains(identity)) {
                asked.insert(identity);
                unmatched.append(channel);
            }
        }
        if (!unmatched.isEmpty()) {
            QCoro::Task<QList<QList<GuideCandidate>>> matching = matchChannelsInWorker(unmatched, index);
            const QList<QList<GuideCandidate>> found = co_await std::move(matching);
            // Results belong to channels by position. Empty lists are stored too, so a channel
            // that matches nothing isn't sent to the worker again on the next call.
            for (qsizetype i = 0; i < unmatched.size() && i < found.size(); ++i)
                cache->byIdentity.insert(channelMatchIdentity(unmatched.at(i)), found.at(i));
        }
        // Creates the guide's entry even when no channel matches, which lets the check at the top
        // of the loop skip a repeated guide.
        GuideCandidates& results = perGuide[guide.guideId];
        for (const LiveChannelMatchInput& channel : channels) {
            const QList<GuideCandidate> found = cache->byIdentity.value(channelMatchIdentity(channel));
            if (!found.isEmpty())
                results.insert(channel.channelId, found);
        }
    }
    co_return mergeGuideCandidates(inputs, guides, perGuide, bindings);
}

namespace {

// The closure owns the pairs because the query runs after this function has returned.
auto nextProgrammesQuery(QList<GuideChannelPair> pairs, qint64 atMs)
{
    return [pairs = std::move(pairs), atMs](Database& d) { return readNextProgrammes(d, pairs, atMs); };
}

} // namespace

// With no pairs it returns before asking for the database. The time is floored to whole
// milliseconds for the query.
QCoro::Task<GuideProgrammeLists> GuideMatchService::nextProgrammesForChannels(QList<GuideChannelPair> pairs, Micros at)
{
    if (pairs.isEmpty())
        co_return {};
    const qint64 atMs = floorMillis(at);
    QCoro::Task<SqliteExecutor*> opening = m_store->guideDatabase();
    SqliteExecutor* db = co_await std::move(opening);
    QCoro::Task<GuideProgrammeLists> reading = db->run(nextProgrammesQuery(std::move(pairs), atMs));
    co_return co_await std::move(reading);
}

// Resolves channels to guide pairs, reads the programmes of those pairs, then picks now and next
// per channel. No inputs, no guides or no resolved pairs give an empty result without a programme
// query.
QCoro::Task<QHash<QString, NowNextProgrammes>>
GuideMatchService::nowNextForChannels(QList<LiveChannelMatchInput> inputs, QList<GuideMatchSource> guides, Micros at)
{
    if (inputs.isEmpty() || guides.isEmpty())
        co_return {};
    // Both lists are passed as copies; the inputs are needed again for pickNowNext.
    QCoro::Task<QHash<QString, QList<GuideChannelPair>>> resolving = guideKeysForChannels(guides, inputs);
    const QHash<QString, QList<GuideChannelPair>> keys = co_await std::move(resolving);
    if (keys.isEmpty())
        co_return {};
    QList<GuideChannelPair> pairs;
    // Two channels that resolve to the same guide channel need its programmes read once; the keys
    // hash still links both of them to it.
    QSet<GuideChannelPair> seen;
    for (const QList<GuideChannelPair>& list : keys)
        for (const GuideChannelPair& pair : list)
            if (!seen.contains(pair)) {
                seen.insert(pair);
                pairs.append(pair);
            }
    QCoro::Task<GuideProgrammeLists> reading = nextProgrammesForChannels(std::move(pairs), at);
    const GuideProgrammeLists programmes = co_await std::move(reading);
    co_return pickNowNext(inputs, keys, programmes, at);
}

QCoro::Task<GuideCoverage> GuideMatchService::computeGuideCoverage(QList<LiveChannelMatchInput> inputs,
                                                                   QList<GuideMatchSource> guides)
{
    // Jobs run one after another, whatever the outcome of the one before.
    co_await m_coverageTurn.acquire();
    // Lives until the awaited step has finished or thrown, so the next job starts after that. The
    // step may wait for the bindings turn meanwhile, which is a separate lock.
    TurnRelease release{m_coverageTurn};
    QCoro::Task<GuideCoverage> step = coverageStep(std::move(inputs), std::move(guides));
    co_return co_await std::move(step);
}

// Gathers plain values for the worker, runs the job, then takes its indexes and counts back into
// the service. An exception on the way leaves the stored channel total unchanged.
QCoro::Task<GuideCoverage> GuideMatchService::coverageStep(QList<LiveChannelMatchInput> inputs,
                                                           QList<GuideMatchSource> guides)
{
    QCoro::Task<QHash<QString, ChannelGuideBinding>> loadingBindings = loadBindings();
    MatchJobInput job;
    job.bindings = bindingPairs(co_await std::move(loadingBindings));
    for (const GuideMatchSource& guide : guides) {
        QCoro::Task<std::optional<Micros>> askingTime = m_store->guideUpdatedAt(guide.guideId);
        if (co_await std::move(askingTime))
            job.guidesWithData.insert(guide.guideId);
    }
    QCoro::Task<QString> opening = m_store->openGuideDatabase();
    job.databasePath = co_await std::move(opening);
    job.guides = std::move(guides);
    job.inputs = std::move(inputs);
    job.nowMs = floorMillis(m_store->clock().now());
    // Copied now because the job is moved into the worker call two statements below.
    const int total = int(job.inputs.size());
    const qint64 nowMs = job.nowMs;
    QCoro::Task<MatchJobResult> running = runChannelMatchJob(std::move(job));
    const MatchJobResult result = co_await std::move(running);
    m_channelTotal = total;
    // Hands over the indexes the job built so they needn't be built again. One is kept when the
    // store knows the guide's update time and holds no index for it yet; an existing index isn't
    // replaced.
    for (auto it = result.indexes.constBegin(); it != result.indexes.constEnd(); ++it)
        if (m_store->cachedUpdatedAt(it.key()) && !m_store->cachedChannelIndex(it.key()))
            m_store->cacheChannelIndex(it.key(), it.value());

    GuideCoverage coverage;
    coverage.totalChannels = total;
    coverage.matchedByGuide = result.matchedByGuide;
    // The job writes at most one row per channel, so no channel is counted under two guides: 3 in
    // one and 5 in another make 8 matched channels.
    for (int matched : result.matchedByGuide)
        coverage.matchedChannels += matched;
    // Uses the job's own timestamp, the one written to its rows, so a later read of the stored
    // matches reports the same time.
    coverage.measuredAt = QDateTime::fromMSecsSinceEpoch(nowMs, Qt::UTC);
    co_return coverage;
}

namespace {

auto coverageQuery(int total)
{
    return [total](Database& d) { return ostrel::channelMatchCoverage(d, total); };
}

} // namespace

// Reads the figures from the stored matches without running a job. The table doesn't hold the
// channel total, so that comes from the last job that completed in this service.
QCoro::Task<GuideCoverage> GuideMatchService::channelMatchCoverage()
{
    QCoro::Task<SqliteExecutor*> opening = m_store->guideDatabase();
    SqliteExecutor* db = co_await std::move(opening);
    // Copied into a local so that the query carries the number itself and doesn't reach into the
    // service.
    const int total = m_channelTotal;
    QCoro::Task<GuideCoverage> reading = db->run(coverageQuery(total));
    co_return co_await std::move(reading);
}

} // namespace ostrel
