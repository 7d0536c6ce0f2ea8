// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "guide/guide_matching.h"

#include "guide/guide_channel_names.h"

#include <QSet>

#include <algorithm>

namespace ostrel {
namespace {

// Pairs live channels with guide channels by id, by exact normalised name and by a fuzzy score.
// buildGuideChannelIndex() prepares a guide's names, matchChannelsToGuide() collects candidates
// per channel from that index, and mergeGuideCandidates() joins the candidates of several guides
// into one ordered, capped list. Index and lookups must use the same normalising and stripping,
// since the hashes only find equal strings. The fuzzy step tallies shared tokens through the
// index's postings, so that only promising entries are scored in full.
QStringList tokensOf(const QString& text) { return text.isEmpty() ? QStringList() : text.split(QLatin1Char(' ')); }

QString valueOr(const std::optional<QString>& value) { return value.value_or(QString()); }

} // namespace

// The NUL between the fields keeps id "a" with name "bc" apart from id "ab" with name "c". A
// missing guide id or name gives the same identity as an empty one.
QString channelMatchIdentity(const LiveChannelMatchInput& input)
{
    const QChar nul(u'\0');
    return input.channelId + nul + input.name + nul + valueOr(input.guideChannelId) + nul +
           valueOr(input.guideChannelName);
}

GuideChannelIndex buildGuideChannelIndex(const QList<GuideChannelRow>& rows)
{
    GuideChannelIndex index;
    for (const GuideChannelRow& row : rows) {
        if (row.channelId.isEmpty())
            continue;
        for (const QString& name : row.displayNames.split(QLatin1Char('\n'))) {
            if (name.trimmed().isEmpty())
                continue;
            const QString n = normalizeChannelName(name);
            // The first row to use a name keeps it; later rows with the same name don't replace
            // its channel.
            if (!index.byName.contains(n))
                index.byName.insert(n, row.channelId);
            const QString s = stripQualityTokens(n);
            // A stripped name gets one entry only. If "TF1 HD" comes first and "TF1 FHD" later,
            // both strip to "tf1" and the entry keeps the first row's channel.
            if (s.isEmpty() || index.byStrippedName.contains(s))
                continue;
            index.byStrippedName.insert(s, row.channelId);
            // The place the entry takes when it is appended below; nothing may be added to the
            // entries in between.
            const int position = int(index.entries.size());
            GuideChannelIndexEntry entry{s, tokensOf(s), row.channelId};
            // A token repeated within a name posts the entry only once. The postings of each token
            // are therefore strictly ascending, which the binary search in scoreFuzzyCandidates()
            // relies on.
            QSet<QString> seen;
            for (const QString& token : entry.tokens)
                if (!seen.contains(token)) {
                    seen.insert(token);
                    index.tokenIndex[token].push_back(position);
                }
            index.entries.push_back(std::move(entry));
        }
    }
    return index;
}

namespace {

// The distinct tokens of a name in order of first appearance with their counts, how many of
// its tokens the index knows, and the anchor: the known once-only token with the longest
// postings, whose entries are taken whole rather than tallied.
struct FuzzyTokenPlan {
    QList<QString> distinct;
    QHash<QString, int> counts;
    int hits = 0;
    // Points into the index's token table, so a plan is valid only while that index exists
    // unchanged.
    const std::vector<int>* anchorPostings = nullptr;
    QString anchor;
};

FuzzyTokenPlan planFuzzyTokens(const QStringList& tokens, const GuideChannelIndex& index)
{
    FuzzyTokenPlan plan;
    for (const QString& token : tokens) {
        if (!plan.counts.contains(token))
            plan.distinct.append(token);
        ++plan.counts[token];
    }
    for (const QString& token : plan.distinct) {
        const auto found = index.tokenIndex.constFind(token);
        if (found == index.tokenIndex.constEnd())
            continue;
        // Repeats count: if "canal" is known, "canal canal" gives two hits.
        plan.hits += plan.counts.value(token);
        // The scorer adds exactly one for the anchor, so a repeated token would be counted too
        // low. Taking the longest postings saves the most tallying; on a tie the earlier token
        // stays.
        if (plan.counts.value(token) == 1 && (!plan.anchorPostings || found->size() > plan.anchorPostings->size())) {
            plan.anchorPostings = &*found;
            plan.anchor = token;
        }
    }
    return plan;
}

} // namespace

// Answers 100 for equal names and -1 for no match. Otherwise each shared token gives 20 points and
// containment another 20, less the length gap and 5 per token of difference. "canal sport" against
// "canal sport 360" gets 40 + 20 - 4 - 5 = 51.
int fuzzyNameScore(const QString& a, const QStringList& tokensOfA, const GuideChannelIndexEntry& entry)
{
    const QString& b = entry.strippedName;
    if (a.isEmpty() || b.isEmpty())
        return -1;
    if (a == b)
        return 100;
    int shared = 0;
    // A token repeated in the first name counts each time; the tally in scoreFuzzyCandidates()
    // counts the same way, and the two must agree.
    for (const QString& token : tokensOfA)
        if (entry.tokens.contains(token))
            ++shared;
    const int m = int(std::min(tokensOfA.size(), entry.tokens.size()));
    if (m == 0)
        return -1;
    // Compares characters, not tokens, so "sport" is contained in "sports" although they share no
    // token.
    const bool contains = a.contains(b) || b.contains(a);
    // Without containment the shared count must reach the shorter name's token count: "france 2"
    // and "france 3" share one of two and are refused.
    if (!contains && shared < m)
        return -1;
    const int lengthGap = int(std::min<qsizetype>(std::abs(a.size() - b.size()), 20));
    const int countGap = int(std::abs(tokensOfA.size() - entry.tokens.size()));
    return 20 * shared + (contains ? 20 : 0) - lengthGap - 5 * countGap;
}

namespace {

// The entries sharing at least two tokens or the anchor, scored in index order, but only those that could
// still reach the 50 points a match needs and beat the best so far. An entry's shared token
// count is its tally plus one when it holds the anchor, which bounds its score from above.
void scoreFuzzyCandidates(const QString& name, const QStringList& tokens, const GuideChannelIndex& index, int& best,
                          std::optional<QString>& key)
{
    const FuzzyTokenPlan plan = planFuzzyTokens(tokens, index);
    const auto& [distinct, counts, hits, anchorPostings, anchor] = plan;
    // With one known token an entry can share only that one, so it gets at most 20 + 20 = 40
    // points.
    if (hits < 2)
        return;
    // Kept per thread to spare an allocation for each name. Between calls every tally is zero and
    // the touched list is empty; the tally never shrinks, so it may be longer than the current
    // index.
    thread_local std::vector<int> tally;
    thread_local std::vector<int> touched;
    if (tally.size() < index.entries.size())
        tally.resize(index.entries.size(), 0);
    for (const QString& token : distinct) {
        // The longest postings are never walked; whether an entry holds the anchor is looked up
        // below, only for entries that another token touched.
        if (anchorPostings && token == anchor)
            continue;
        const auto found = index.tokenIndex.constFind(token);
        if (found == index.tokenIndex.constEnd())
            continue;
        const int count = counts.value(token);
        for (int position : *found) {
            // A zero tally means a first visit, so each position is listed once.
            if (tally[size_t(position)] == 0)
                touched.push_back(position);
            tally[size_t(position)] += count;
        }
    }
    // Entries holding only the anchor share one token: at most 40 points, never a match.
    std::sort(touched.begin(), touched.end());
    const qsizetype tokenCount = tokens.size();
    for (int position : touched) {
        const int t = tally[size_t(position)];
        const bool hasAnchor =
            anchorPostings && std::binary_search(anchorPostings->begin(), anchorPostings->end(), position);
        if (t < 2 && !hasAnchor)
            continue;
        const GuideChannelIndexEntry& entry = index.entries[size_t(position)];
        const int shared = t + (hasAnchor ? 1 : 0);
        // Takes containment for granted, which avoids the string search for entries that can't
        // win. The 100 points for equal names lie outside this bound, but bestFuzzyGuideChannel()
        // has already returned for those.
        const int bound = 20 * shared + 20 -
                          int(std::min<qsizetype>(std::abs(name.size() - entry.strippedName.size()), 20)) -
                          5 * int(std::abs(tokenCount - entry.tokens.size()));
        if (bound < 50 || bound <= best)
            continue;
        const int score = fuzzyNameScore(name, tokens, entry);
        // Strictly greater, so on equal scores the entry earlier in the index wins, and so does a
        // name tried earlier.
        if (score > best) {
            best = score;
            key = entry.key;
        }
    }
    // Clears only what was touched, so the cost doesn't grow with the index; a count left behind
    // would distort the next name's scores.
    for (int position : touched)
        tally[size_t(position)] = 0;
    touched.clear();
}

} // namespace

std::optional<QString> bestFuzzyGuideChannel(const QStringList& names, const GuideChannelIndex& index)
{
    if (names.isEmpty() || index.entries.empty())
        return std::nullopt;
    int best = -1;
    std::optional<QString> key;
    for (const QString& name : names) {
        if (name.isEmpty())
            continue;
        // An equal stripped name ends the search at once, even when an earlier name already has a
        // fuzzy score.
        const auto exact = index.byStrippedName.constFind(name);
        if (exact != index.byStrippedName.constEnd())
            return *exact;
        scoreFuzzyCandidates(name, tokensOf(name), index, best, key);
    }
    // The bound can let through entries whose real score is lower: "sport canal" against "canal
    // sport" is bounded at 60 but gets 40, so a key may be set without being good enough.
    if (best < 50)
        return std::nullopt;
    return key;
}

QList<GuideCandidate> matchChannelToGuide(const LiveChannelMatchInput& input, const GuideChannelIndex& index)
{
    QList<GuideCandidate> candidates;
    // A channel found in several ways is listed once, under the strategy that found it first, so
    // the order of the steps below decides its rank.
    const auto add = [&candidates](const QString& key, GuideMatchStrategy strategy) {
        for (const GuideCandidate& present : candidates)
            if (present.key == key)
                return;
        candidates.append({key, strategy});
    };
    // The id is taken as given, only trimmed, and isn't looked up in the index.
    const QString guideId = valueOr(input.guideChannelId).trimmed();
    if (!guideId.isEmpty())
        add(guideId, GuideMatchStrategy::guideChannelId);

    const QString guideName = valueOr(input.guideChannelName);
    const QString normalizedGuideName = guideName.isEmpty() ? QString() : normalizeChannelName(guideName);
    const QString normalizedName = normalizeChannelName(input.name);
    if (!guideName.trimmed().isEmpty()) {
        const auto found = index.byName.constFind(normalizedGuideName);
        if (found != index.byName.constEnd())
            add(*found, GuideMatchStrategy::nameLookup);
    }
    if (const auto found = index.byName.constFind(normalizedName); found != index.byName.constEnd())
        add(*found, GuideMatchStrategy::nameLookup);

    QStringList names;
    const auto addName = [&names](const QString& n) {
        if (n.isEmpty())
            return;
        // Both forms are tried, the full one first: "tf1 hd" adds "tf1 hd" and "tf1". A name made
        // only of quality words keeps just its full form.
        for (const QString& form : {n, stripQualityTokens(n)})
            if (!form.isEmpty() && !names.contains(form))
                names.append(form);
    };
    addName(normalizedGuideName);
    addName(normalizedName);
    if (const std::optional<QString> fuzzy = bestFuzzyGuideChannel(names, index))
        add(*fuzzy, GuideMatchStrategy::fuzzy);
    return candidates;
}

GuideCandidates matchChannelsToGuide(const QList<LiveChannelMatchInput>& inputs, const GuideChannelIndex& index)
{
    GuideCandidates result;
    for (const LiveChannelMatchInput& input : inputs) {
        QList<GuideCandidate> candidates = matchChannelToGuide(input, index);
        // Channels without candidates are left out, which mergeGuideCandidates() treats as nothing
        // found in that guide.
        if (!candidates.isEmpty())
            result.insert(input.channelId, std::move(candidates));
    }
    return result;
}

bool guideSeesChannel(const GuideMatchSource& guide, const LiveChannelMatchInput& input)
{
    // A guide without a source serves the channels of every source.
    return !guide.sourceId || input.sourceId == guide.sourceId;
}

QHash<QString, QList<GuideChannelPair>> mergeGuideCandidates(const QList<LiveChannelMatchInput>& inputs,
                                                             const QList<GuideMatchSource>& guides,
                                                             const QHash<QString, GuideCandidates>& perGuide,
                                                             const QHash<QString, GuideChannelPair>& bindings)
{
    QHash<QString, QList<GuideChannelPair>> merged;
    constexpr GuideMatchStrategy order[] = {GuideMatchStrategy::guideChannelId, GuideMatchStrategy::nameLookup,
                                            GuideMatchStrategy::fuzzy};
    for (const LiveChannelMatchInput& input : inputs) {
        // The user's binding stands alone: no matched pair is added as a fallback, and its guide
        // needn't be in the list.
        if (const auto bound = bindings.constFind(input.channelId); bound != bindings.constEnd()) {
            merged.insert(input.channelId, {*bound});
            continue;
        }
        QList<GuideChannelPair> pairs;
        // Strategy is the outer loop, so an id match in the last guide still ranks before a name
        // match in the first. Within one strategy the order of the guides decides.
        for (GuideMatchStrategy strategy : order)
            for (const GuideMatchSource& guide : guides) {
                const auto results = perGuide.constFind(guide.guideId);
                if (results == perGuide.constEnd())
                    continue;
                const auto candidates = results->constFind(input.channelId);
                if (candidates == results->constEnd())
                    continue;
                for (const GuideCandidate& candidate : *candidates) {
                    if (candidate.strategy != strategy)
                        continue;
                    GuideChannelPair pair{guide.guideId, candidate.key};
                    if (!pairs.contains(pair))
                        pairs.append(std::move(pair));
                }
            }
        if (pairs.isEmpty())
            continue;
        // Cutting after the ordering drops the weakest pairs.
        if (pairs.size() > kMaxGuidePairsPerChannel)
            pairs.resize(kMaxGuidePairsPerChannel);
        merged.insert(input.channelId, std::move(pairs));
    }
    return merged;
}

} // namespace ostrel
