// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// What the source operations and the maintenance jobs ask of their neighbours: the background
// source sync and the guide store. The app gives the real ones; each job is tested with its own.

#include "clock/clock.h"
#include "sources/source_record.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace ostrel {

class SourceSyncControl {
public:
    virtual ~SourceSyncControl() = default;
    // Now, or after `delay`; never fails (the controller logs).
    virtual void requestSourceSync(QString id, std::optional<Millis> delay = std::nullopt, bool force = false) = 0;
    // Starts or joins the source's sync; fails with its failure.
    virtual QCoro::Task<void> runSourceSync(QString id, bool force = false) = 0;
    virtual bool isSourceSyncInFlight(const QString& id) const = 0;
    virtual void clearSourceSyncBackoff(const QString& id) = 0;
    // Whether an unforced sync of the record is due now (one already in flight is not).
    virtual bool sourceSyncDue(const SourceRecord& record, bool withEpisodes) const = 0;
    // Cancels every pending request, retry and wait, and returns once no sync is running, so
    // that nothing writes to the catalogue files any more.
    virtual QCoro::Task<void> stopSourceSyncs() = 0;
    // The same for one source (switched off or removed): its pending request and retries go, a
    // queued sync is skipped, and a running one ends at its next batch (the old rows stay).
    // Returns once it no longer writes.
    virtual QCoro::Task<void> stopSourceSync(QString id) = 0;
};

class GuideControl {
public:
    virtual ~GuideControl() = default;
    // The guide's rows (meta, channels, programmes, matches).
    virtual QCoro::Task<void> deleteGuideData(QString guideId) = 0;
    // All guides when no id is given.
    virtual void invalidateGuideState(std::optional<QString> guideId) = 0;
    // Not awaited by callers.
    virtual void requestGuideRefresh(QString guideId, bool force = false) = 0;
    // Empties the in-memory maps, closes and forgets the database, deletes the guide folder.
    virtual QCoro::Task<void> resetGuideStore() = 0;
};

} // namespace ostrel
