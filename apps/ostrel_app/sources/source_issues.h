// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Sources that need attention (switched on, and their last indexing left them empty or in
// error), and which of them the user has already seen: the home screen's banner lists the
// others, and the sources list acknowledges what it shows. An acknowledgement holds for one
// status of the source and survives restarts.

#include "preferences/preferences.h"
#include "sources/source_record.h"
#include "state/state_container.h"

#include <QMap>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace ostrel {

inline const QString kSourceIssueSeenMapKey = QStringLiteral("ostrel_source_issue_seen");

// Source id -> the status key the user saw.
using SourceIssueSeenMap = QMap<QString, QString>;

bool sourceIndexNeedsAttention(const SourceRecord& record);
// The records (already the active ones) whose index is empty or in error, in order.
SourceRecordList sourcesNeedingAttentionOf(const SourceRecordList& activeRecords);
// Of the sources needing attention, those neither held back (waiting for playback, backing off
// after a connection-limit refusal) nor seen with their present status. Empty while the seen
// map has no value yet.
SourceRecordList unacknowledgedSourceIssuesOf(const SourceRecordList& needingAttention,
                                              const std::optional<SourceIssueSeenMap>& seen,
                                              const std::function<bool(const QString& sourceId)>& isHeldBack);

// The stored map: a missing, damaged or non-object value reads as empty; entries whose value is
// not a text are dropped.
SourceIssueSeenMap readSourceIssueSeenMap(const Preferences& preferences);
// The map with every given source in need of attention set to its status key.
SourceIssueSeenMap acknowledgedSourceIssues(SourceIssueSeenMap seen, const SourceRecordList& sources);
// The map without the entries of the given sources that are ready again (sources missing from
// the list keep theirs).
SourceIssueSeenMap prunedSourceIssues(SourceIssueSeenMap seen, const SourceRecordList& sources);
// "<id>=<status key>" of each source, joined by ",".
QString sourceIssueSignature(const SourceRecordList& sources);

// The seen map of the running app, read once from the preferences and written back on change.
class SourceIssueSeenNotifier : public AsyncNotifier<SourceIssueSeenMap> {
public:
    void acknowledgeSourceIssues(const SourceRecordList& sources);
    void pruneSeenSourceIssues(const SourceRecordList& sources);

protected:
    QCoro::Task<SourceIssueSeenMap> build(Ref ref) override;

private:
    SourceIssueSeenMap current() const;
    // Nothing when equal; otherwise the new value, then the stored text (a failed write is
    // ignored: the value holds for this run).
    void save(const SourceIssueSeenMap& current, SourceIssueSeenMap next);
    void write(const SourceIssueSeenMap& seen);

    QPointer<Preferences> m_preferences;
};
inline const AsyncNotifierHolder<SourceIssueSeenNotifier> sourceIssueSeenMap{"sourceIssueSeenMap"};

// Active sources whose index is empty or in error.
QCoro::Task<SourceRecordList> buildSourcesNeedingAttention(Ref ref);
inline const FutureHolder<SourceRecordList> sourcesNeedingAttention{
    "sourcesNeedingAttention", [](Ref& ref) { return buildSourcesNeedingAttention(ref); }};

// What the sources list wraps around its content: when the list of sources needing attention
// it is given differs from the last one (by signature), it acknowledges that list after the
// current frame, unless it has gone by then.
class SourceIssueAcknowledger {
public:
    using Acknowledge = std::function<void(const SourceRecordList&)>;
    SourceIssueAcknowledger(Scheduler& scheduler, Acknowledge acknowledge);
    ~SourceIssueAcknowledger();

    void shown(const SourceRecordList& needingAttention);

private:
    Scheduler& m_scheduler;
    Acknowledge m_acknowledge;
    std::optional<QString> m_signature;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace ostrel
