// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "sources/source_issues.h"

#include "sources/source_errors.h"
#include "sources/source_state.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace ostrel {

// Works out which active sources have an empty or failed index and which of those the user has not
// yet seen in their present state. What was seen is a map from source id to status key, so an
// acknowledged source is listed again once its key changes. The notifier loads that map from the
// preferences, drops the entries of sources that are ready again, and writes a changed map back as
// JSON text. The free functions only turn values into new values; the notifier and the
// acknowledger hold the state.
bool sourceIndexNeedsAttention(const SourceRecord& record)
{
    return record.indexState == SourceIndexState::empty || record.indexState == SourceIndexState::error;
}

// Looks at the index state alone: a record that is switched off would be listed too, so the caller
// must pass active records.
SourceRecordList sourcesNeedingAttentionOf(const SourceRecordList& activeRecords)
{
    SourceRecordList needing;
    for (const SourceRecord& record : activeRecords) {
        if (sourceIndexNeedsAttention(record))
            needing.append(record);
    }
    return needing;
}

SourceRecordList unacknowledgedSourceIssuesOf(const SourceRecordList& needingAttention,
                                              const std::optional<SourceIssueSeenMap>& seen,
                                              const std::function<bool(const QString&)>& isHeldBack)
{
    SourceRecordList open;
    for (const SourceRecord& record : needingAttention) {
        // An empty function holds nothing back.
        if (!isHeldBack || !isHeldBack(record.id))
            open.append(record);
    }
    // An unset map means "not known yet", unlike an empty one: going on here would list issues
    // that were acknowledged in an earlier run.
    if (open.isEmpty() || !seen)
        return {};
    // An entry hides its source only while the stored key equals the present one.
    open.removeIf([&seen](const SourceRecord& record) {
        const auto found = seen->constFind(record.id);
        return found != seen->constEnd() && *found == sourceStatusKey(record);
    });
    return open;
}

SourceIssueSeenMap readSourceIssueSeenMap(const Preferences& preferences)
{
    const std::optional<QString> text = preferences.readText(kSourceIssueSeenMapKey);
    if (!text || text->isEmpty())
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    // Damaged text parses to a null document, which is not an object, so it leaves here as well.
    if (!document.isObject())
        return {};
    SourceIssueSeenMap seen;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isString())
            seen.insert(it.key(), it.value().toString());
    }
    return seen;
}

// The insert replaces an older key, so there is one entry for each source. Sources that need no
// attention keep the entry they have.
SourceIssueSeenMap acknowledgedSourceIssues(SourceIssueSeenMap seen, const SourceRecordList& sources)
{
    for (const SourceRecord& record : sources) {
        if (sourceIndexNeedsAttention(record))
            seen.insert(record.id, sourceStatusKey(record));
    }
    return seen;
}

// Only the ready state clears an entry. A source in another state keeps it, so returning to the
// same status key does not list the issue again.
SourceIssueSeenMap prunedSourceIssues(SourceIssueSeenMap seen, const SourceRecordList& sources)
{
    for (const SourceRecord& record : sources) {
        if (record.indexState == SourceIndexState::ready)
            seen.remove(record.id);
    }
    return seen;
}

// The order counts: the same sources in another order give another signature. An empty list gives
// an empty text.
QString sourceIssueSignature(const SourceRecordList& sources)
{
    QStringList parts;
    for (const SourceRecord& record : sources)
        parts.append(record.id + u'=' + sourceStatusKey(record));
    return parts.join(u',');
}

QCoro::Task<SourceIssueSeenMap> SourceIssueSeenNotifier::build(Ref ref)
{
    m_preferences = ref.watch(preferencesAccess);
    SourceIssueSeenMap seen;
    try {
        if (m_preferences)
            seen = readSourceIssueSeenMap(*m_preferences);
    } catch (...) {
        seen = {};
    }
    // Sources that are ready again lose their entry: now, and whenever the active list changes.
    if (const std::optional<SourceRecordList> active = ref.read(activeSourceRecords).dataValue()) {
        if (!seen.isEmpty()) {
            SourceIssueSeenMap pruned = prunedSourceIssues(seen, *active);
            // Only the stored text is brought up to date here; the pruned map itself becomes the
            // state through the co_return below.
            if (pruned != seen)
                write(pruned);
            seen = std::move(pruned);
        }
    }
    // A change without data (still loading, or failed) prunes nothing.
    ref.listen(activeSourceRecords, [this](AsyncValue<SourceRecordList> next) {
        if (const std::optional<SourceRecordList> records = next.dataValue())
            pruneSeenSourceIssues(*records);
    });
    co_return seen;
}

SourceIssueSeenMap SourceIssueSeenNotifier::current() const
{
    if (const std::optional<SourceIssueSeenMap> value = state().dataValue())
        return *value;
    // The map is read from the preferences at once: until the build answers, read it the same way.
    return m_preferences ? readSourceIssueSeenMap(*m_preferences) : SourceIssueSeenMap{};
}

void SourceIssueSeenNotifier::acknowledgeSourceIssues(const SourceRecordList& sources)
{
    const SourceIssueSeenMap seen = current();
    save(seen, acknowledgedSourceIssues(seen, sources));
}

void SourceIssueSeenNotifier::pruneSeenSourceIssues(const SourceRecordList& sources)
{
    const SourceIssueSeenMap seen = current();
    if (seen.isEmpty())
        return;
    save(seen, prunedSourceIssues(seen, sources));
}

void SourceIssueSeenNotifier::save(const SourceIssueSeenMap& current, SourceIssueSeenMap next)
{
    if (current == next)
        return;
    // Must come before the next line, which moves the map away.
    write(next);
    setState(AsyncValue<SourceIssueSeenMap>::data(std::move(next)));
}

void SourceIssueSeenNotifier::write(const SourceIssueSeenMap& seen)
{
    // The pointer clears itself when the preferences object is destroyed; a change then lives in
    // memory only.
    if (!m_preferences)
        return;
    QJsonObject object;
    for (auto it = seen.constBegin(); it != seen.constEnd(); ++it)
        object.insert(it.key(), it.value());
    try {
        m_preferences->setText(kSourceIssueSeenMapKey,
                               QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    } catch (...) {
        // The acknowledgement then holds for this run only.
    }
}

QCoro::Task<SourceRecordList> buildSourcesNeedingAttention(Ref ref)
{
    const SourceRecordList active = co_await ref.future(activeSourceRecords);
    co_return sourcesNeedingAttentionOf(active);
}

SourceIssueAcknowledger::SourceIssueAcknowledger(Scheduler& scheduler, Acknowledge acknowledge)
    : m_scheduler(scheduler)
    , m_acknowledge(std::move(acknowledge))
{
}

// Stops a callback that is still waiting in the scheduler; it looks at this flag before it acts.
SourceIssueAcknowledger::~SourceIssueAcknowledger() { *m_alive = false; }

void SourceIssueAcknowledger::shown(const SourceRecordList& needingAttention)
{
    const QString signature = sourceIssueSignature(needingAttention);
    // No signature is held before the first call, so that call goes through even for an empty
    // list.
    if (m_signature == signature)
        return;
    m_signature = signature;
    std::weak_ptr<bool> alive = m_alive;
    Acknowledge acknowledge = m_acknowledge;
    // The lambda holds copies and a weak pointer, never this object, because it may run after the
    // destructor.
    m_scheduler.singleShot(Millis(0), [alive, acknowledge, needingAttention] {
        const std::shared_ptr<bool> still = alive.lock();
        if (still && *still && acknowledge)
            acknowledge(needingAttention);
    });
}

} // namespace ostrel
